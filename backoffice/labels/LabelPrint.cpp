/*
 * Turns goods rows into label texts and builds the SQL that lists goods and changes their label
 * counts. Rows pass through build, which repeats a label once per unit of count; fillDataSet then
 * writes those labels as records whose fields carry the names from variables. The statement
 * functions only return text, so running it is up to the caller. Nothing is kept between calls
 * except the constant name list.
 */
#include "backoffice/labels/LabelPrint.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace qm::labels {

namespace {

// Text that yields no number prints as 0 with two decimals, so a bad price never holds back a
// label.
QString price(const QString& text)
{
    const std::optional<double> v = fmt::parseNumber(text.trimmed());
    return fmt::fixed2(v ? *v : 0);
}

}   // namespace

Run build(const std::vector<Goods>& rows, int content, int limit)
{
    Run run;
    for (const Goods& g : rows) {
        // The negated test drops a NaN count as well as zero and negative ones.
        if (!(g.count > 0)) continue;
        QString tm;
        switch (content) {
        case int(Content::Barcode):
            // Leaves before wanted grows, so goods without a barcode are not counted as asked for.
            if (g.barcode.trimmed().isEmpty()) continue;
            tm = g.barcode;
            break;
        case int(Content::GoodsCode):
            tm = g.id;
            break;
        case int(Content::BarcodeElseCode):
            tm = g.barcode.trimmed().isEmpty() ? g.id : g.barcode;
            break;
        default:
            // The mode is the same for every row, so the run is still empty here.
            return run;
        }
        // Fractions are cut: 2.7 gives two labels, 0.5 none.
        const int n = int(std::floor(g.count));
        run.wanted += n;
        const Label label{g.id,   g.name, tm,      price(g.retail), price(g.member),
                          g.unit, g.type, g.model, g.origin,        g.category};
        // The limit stops the labels but not wanted: counts 3 and 4 with limit 5 give 3 + 2 labels
        // and wanted 7, which shows the caller that 2 are left over.
        for (int i = 0; i < n && int(run.labels.size()) < limit; ++i) run.labels.push_back(label);
    }
    return run;
}

const QStringList& variables()
{
    static const QStringList names{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("条码"),
                                   QStringLiteral("单价"),     QStringLiteral("会员价"),   QStringLiteral("单位"),
                                   QStringLiteral("规格"),     QStringLiteral("型号"),     QStringLiteral("产地"),
                                   QStringLiteral("类型")};
    return names;
}

void fillDataSet(const std::vector<Label>& labels, DataSet& out)
{
    out.close();
    out.clearFieldDefs();
    for (const QString& v : variables()) out.addFieldDef(v, FieldType::String, 200);
    out.createDataSet();
    for (const Label& l : labels) {
        out.append();
        // Must keep the order of variables(), because the loop pairs name and value by index
        // alone.
        const QString values[] = {l.spid, l.spmc, l.tm, l.xsdj, l.hydj, l.dw, l.gg, l.xh, l.sccs, l.lx};
        for (int i = 0; i < 10; ++i) out.setValue(variables()[i], Value(values[i]));
        out.post();
    }
    out.first();
}

QString goodsQuery(const QString& categoryCodes, const QString& search, bool onlyWithCount)
{
    QString sql = QStringLiteral(
        " select p_id,p_name,P_Type,P_Tm,P_Brand,P_Unit,P_Address,P_RetailPrice,P_Member_Price,NoteName,TM_SL,p_pz"
        " from PartBasic,Part_Class where PartBasic.P_Specifications=Part_Class.Child_Num and P_StopUse=0 and Kc_SP=0");
    if (!categoryCodes.isEmpty())
        sql += QStringLiteral(" and P_Specifications in (") + categoryCodes + QLatin1Char(')');
    const QString text = search.trimmed();
    if (!text.isEmpty()) {
        // Only the emptiness test uses the trimmed text; blanks typed around a word stay in the
        // pattern.
        const QString like = sql::quote(QLatin1Char('%') + search + QLatin1Char('%'));
        sql += QStringLiteral(
                   " and (P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Tm like %1 or P_Brand like %1)")
                   .arg(like);
    }
    if (onlyWithCount) sql += QStringLiteral(" and TM_SL<>0");
    return sql;
}

bool isWholeCount(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

QString countStatement(const QString& count, const QString& goodsId)
{
    // Trimmed as in isWholeCount, so " 3 " passes there and is stored without its blanks. Both
    // values go into one arg call, so a "%2" inside the first is not replaced.
    return QStringLiteral("update PartBasic set tm_sl=%1 where p_id=%2")
        .arg(sql::quote(count.trimmed()), sql::quote(goodsId));
}

QString clearStatement(const QString& goodsId)
{
    if (goodsId.isEmpty()) return QStringLiteral("update PartBasic set tm_sl=0");
    return QStringLiteral("update PartBasic set tm_sl=0 where p_id=%1").arg(sql::quote(goodsId));
}

QStringList layouts(const QString& folder)
{
    QStringList out;
    // QDir::Files keeps out folders, even one named like a layout.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        if (f.suffix().compare(QLatin1String("qmr"), Qt::CaseInsensitive) == 0) out << f.fileName();
    return out;
}

}   // namespace qm::labels
