/*
 * Builds what leaves the front desk about assembly templates: data packets for the server's desk
 * calls and SQL texts for the template manager. For a save, a header and the sheet rows, or the
 * header alone, are written into a freshly created packet that sendTemplate passes on; the
 * part-type order takes the same two steps. The SQL builders mostly just return text for the
 * caller to run, while newTemplateNumber and hasDefaultTemplate query at once and answer with an
 * empty optional when the query fails.
 */
#include "assembly/sheet/DeskTemplates.h"
#include "assembly/sheet/DeskQueries.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlText.h"
#include "platform/types/Currency.h"
#include <QDate>
#include <QSet>

namespace qm::desk {

using sql::quote;

namespace {

const QString kNumberTime = QStringLiteral("yyyyMMddHHmmss");

// Fills the header fields of the row being appended, so the caller must have called append() and
// must post() afterwards. Both packet shapes go through here, and zt tells them apart: 0 marks a
// template line, 1 a header sent alone.
void writeHeader(DataSet& packet, const TemplateHeader& h, int zt)
{
    packet.setValue(QStringLiteral("Style_ID"), Value(h.id));
    packet.setValue(QStringLiteral("Style_Name"), Value(h.name.trimmed()));
    packet.setValue(QStringLiteral("Style_Public"), Value(h.isPublic));
    packet.setValue(QStringLiteral("Style_Default"), Value(h.isDefault));
    packet.setValue(QStringLiteral("U_Name"), Value(h.owner));
    packet.setValue(QStringLiteral("Style_bz"), Value(h.remark.trimmed()));
    packet.setValue(QStringLiteral("zt"), Value(qint64(zt)));
}

}   // namespace

void createTemplatePacket(DataSet& packet)
{
    // The old fields are dropped before the new ones are defined, so one DataSet can be filled
    // again and again without keeping rows or columns of the previous packet.
    packet.close();
    packet.clearFieldDefs();
    packet.addFieldDef(QStringLiteral("Style_ID"), FieldType::String, 20);
    packet.addFieldDef(QStringLiteral("Style_Name"), FieldType::String, 100);
    packet.addFieldDef(QStringLiteral("Style_Public"), FieldType::Boolean);
    packet.addFieldDef(QStringLiteral("Style_Default"), FieldType::Boolean);
    packet.addFieldDef(QStringLiteral("U_Name"), FieldType::String, 20);
    packet.addFieldDef(QStringLiteral("Style_bz"), FieldType::String, 800);
    packet.addFieldDef(QStringLiteral("Style_P_ID"), FieldType::String, 50);
    packet.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 50);
    packet.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    packet.addFieldDef(QStringLiteral("sl"), FieldType::Float);
    packet.addFieldDef(QStringLiteral("Style_Content"), FieldType::String, 100);
    packet.addFieldDef(QStringLiteral("zt"), FieldType::Integer);
    packet.createDataSet();
}

bool fillTemplateLines(DataSet& packet, const TemplateHeader& header, const ConfigSheet& rows)
{
    createTemplatePacket(packet);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString type = rows.cell(r, ColType).trimmed();
        // Only the type decides whether a row goes in. A row with a type but no part is kept with
        // an empty P_ID, so the template remembers that slot; a row with a part but no type is
        // left out.
        if (type.isEmpty()) continue;
        packet.append();
        writeHeader(packet, header, 0);
        packet.setValue(QStringLiteral("Style_P_ID"), Value(type));
        packet.setValue(QStringLiteral("P_ID"), Value(rows.cell(r, ColId).trimmed()));
        packet.setValue(QStringLiteral("dj"), Value(Currency::fromDouble(cellNumber(rows.cell(r, ColPrice)))));
        packet.setValue(QStringLiteral("sl"), Value(cellNumber(rows.cell(r, ColQty))));
        packet.setValue(QStringLiteral("Style_Content"), Value(rows.cell(r, ColNote).trimmed()));
        packet.post();
    }
    return !packet.isEmpty();
}

void fillTemplateHeader(DataSet& packet, const TemplateHeader& header)
{
    createTemplatePacket(packet);
    packet.append();
    writeHeader(packet, header, 1);
    packet.setValue(QStringLiteral("Style_P_ID"), Value(QString()));
    packet.setValue(QStringLiteral("P_ID"), Value(QString()));
    packet.setValue(QStringLiteral("dj"), Value(Currency()));
    packet.setValue(QStringLiteral("sl"), Value(0.0));
    packet.setValue(QStringLiteral("Style_Content"), Value(QString()));
    packet.post();
}

bool sendTemplate(DataSet& packet)
{
    PublicState& s = pub();
    // The packet is converted once, before the call. The lambda holds v by reference and runs
    // inside callServerChecked, while v is still in scope.
    const rpc::Variant v = rpc::Variant::packet(packet.data());
    return callServerChecked([&] { return s._Server.desk()->Update_Style(s.Client_Database, s.Result_Str, v); });
}

void fillPartTypeOrder(DataSet& packet, const QStringList& types)
{
    packet.close();
    packet.clearFieldDefs();
    packet.addFieldDef(QStringLiteral("p_id"), FieldType::String, 50);
    packet.addFieldDef(QStringLiteral("P_Index"), FieldType::Integer);
    packet.createDataSet();
    for (int i = 0; i < types.size(); ++i) {
        packet.append();
        packet.setValue(QStringLiteral("p_id"), Value(types.at(i).trimmed()));
        // Positions count from 1, so CPU, 内存 are sent as 1 and 2. A blank type is not skipped and
        // takes a number too; firstBlankType lets a caller find it beforehand.
        packet.setValue(QStringLiteral("P_Index"), Value(qint64(i + 1)));
        packet.post();
    }
}

bool sendPartTypeOrder(DataSet& packet)
{
    PublicState& s = pub();
    const rpc::Variant v = rpc::Variant::packet(packet.data());
    return callServerChecked([&] { return s._Server.desk()->Update_Style_Access(s.Client_Database, s.Result_Str, v); });
}

int firstBlankType(const QStringList& types)
{
    for (int i = 0; i < types.size(); ++i)
        if (types.at(i).trimmed().isEmpty()) return i;
    return -1;
}

QString templateNumberAt(const QDateTime& at) { return QStringLiteral("MB") + at.toString(kNumberTime); }

std::optional<QString> newTemplateNumber(const QDateTime& now)
{
    // The numbers taken from this second on, within the hour: the first second not among them.
    constexpr int kSeconds = 3600;
    DataSet taken;
    // The digits run from year to second at fixed width, so comparing numbers as text compares
    // their times. For 10:00:00 on 5 March 2026 the range is 'MB20260305100000' up to, but not
    // including, 'MB20260305110000', which is exactly the 3600 numbers the loop below can try.
    // Distinct is needed because a template has one row per line, all with the same number.
    if (!Select_SQL(QStringLiteral("select distinct Style_ID from Style where Style_ID>=%1 and Style_ID<%2")
                        .arg(quote(templateNumberAt(now)), quote(templateNumberAt(now.addSecs(kSeconds)))),
                    taken))
        return std::nullopt;
    QSet<QString> used;
    if (taken.active())
        for (taken.first(); !taken.eof(); taken.next()) used.insert(taken.value(0).toString());
    // If the numbers ending in 100000 and 100001 are taken, the third pass returns the one ending
    // in 100002. A number may therefore lie a little ahead of the clock.
    for (int s = 0; s < kSeconds; ++s) {
        const QString id = templateNumberAt(now.addSecs(s));
        if (!used.contains(id)) return id;
    }
    return templateNumberAt(now.addSecs(kSeconds));
}

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

QString lineColumns()
{
    return QStringLiteral(
        "Style_ID,Style.P_ID,P_Name,Style_P_ID,P_Type,P_Brand,P_Unit,dj,sl,(dj*sl) as zje,Style_Content");
}

}   // namespace

QString templateListSql(const TemplateFilter& f, const QString& operatorName)
{
    // The first ten characters within the period: from the first day on, before the day after
    // the last. The list holds a row per template with its total, in the order of its index.
    const QDate to = QDate::fromString(f.to, kDate);
    // The end is exclusive: a last day of 2026-03-31 becomes Date_Time<'2026-04-01', so a template
    // made at 18:20 on the 31st is still listed. Comparing with the last day itself would lose all
    // but its first instant. A text that is no date goes in as it stands.
    const QString end = to.isValid() ? to.addDays(1).toString(kDate) : f.to;
    const QString header = QStringLiteral(
        "Style_ID,Style_Name,Style_NameShort,Date_Time,Style_Public,Style_Default,U_Name,Style_bz");
    // All four values enter through one arg call, which substitutes in a single pass. With chained
    // calls, a %1 or %2 inside an already inserted literal would be replaced as well.
    QString out = QStringLiteral("select %1,zje from StyleList where Date_Time>=%2 and Date_Time<%3 and %4")
                      .arg(header, quote(f.from), quote(end), templateVisibility(operatorName));
    const QString t = f.search.trimmed();
    if (!t.isEmpty()) {
        QStringList any;
        for (const char* c : {"Style_ID", "Style_Name", "Style_NameShort", "Style_bz"})
            any << sql::endsWithRule(QLatin1String(c), t);
        // The parentheses keep the or-ed search terms together; without them a match on a later
        // column would bypass the period and the visibility rule, since and binds tighter than or.
        out += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    return out + QStringLiteral(" order by ") + header;
}

QString templateLinesByIdSql(const QString& id)
{
    // The left join keeps lines whose P_ID is empty or no longer in PartBasic; their part columns
    // come back null.
    return QStringLiteral("select %1 from Style left join PartBasic on Style.P_ID=PartBasic.P_ID where Style_ID=%2 "
                          "order by Style.id")
        .arg(lineColumns(), quote(id));
}

QString templatePrintSql(const QString& id)
{
    // In SQL Server, joining a string with null gives null by default, so without isnull a part
    // with no brand would lose its whole p_nr. With it, a part named X and no brand prints as
    // "X/".
    return QStringLiteral(
               "select Style_ID,Style.P_ID,P_Name,Style_P_ID as P_LX,P_Type,P_Brand,P_Unit,dj,sl,(dj*sl) as zje,"
               "Style_Content as Bxsm,'' as u_name,P_Name+'/'+isnull(P_Brand,'') as p_nr from Style left join "
               "PartBasic on Style.P_ID=PartBasic.P_ID where Style_ID=%1 order by Style.id")
        .arg(quote(id));
}

QString deleteTemplateSql(const QString& id)
{
    return QStringLiteral("delete from Style where Style_ID=%1").arg(quote(id));
}

QString pasteTemplateSql(const QString& from, const QString& newId, const QString& time)
{
    // Owner and public flag are copied, but Style_Default is written as 0, so pasting an
    // operator's default template does not give that operator a second one. The select runs in id
    // order, the order in which the line and print queries read a template back.
    return QStringLiteral("insert into Style "
                          "(Style_ID,Style_Name,Style_NameShort,Date_Time,Style_Public,Style_Default,U_Name,Style_bz,"
                          "Style_P_ID,P_ID,dj,sl,Style_Content) select "
                          "%1,Style_Name,Style_NameShort,%2,Style_Public,0,U_Name,Style_bz,"
                          "Style_P_ID,P_ID,dj,sl,Style_Content from Style where Style_ID=%3 order by id")
        .arg(quote(newId), quote(time), quote(from));
}

QString templateFlagSql(const QString& id, TemplateFlag flag, bool set)
{
    // The value -1 counts as set because the flag is tested as <>0, as hasDefaultTemplate does.
    return QStringLiteral("update Style set %1=%2 where Style_ID=%3")
        .arg(flag == TemplateFlag::Public ? QStringLiteral("Style_Public") : QStringLiteral("Style_Default"),
             set ? QStringLiteral("-1") : QStringLiteral("0"), quote(id));
}

std::optional<bool> hasDefaultTemplate(const QString& operatorName, const QString& exceptId)
{
    QString text =
        QStringLiteral("select count(*) from Style where u_name=%1 and Style_Default<>0").arg(quote(operatorName));
    // Leaving one template out lets a caller ask about the others without that template's own flag
    // giving a yes.
    if (!exceptId.isEmpty()) text += QStringLiteral(" and Style_ID<>") + quote(exceptId);
    DataSet ds;
    if (!Select_SQL(text, ds)) return std::nullopt;
    // The count is of rows, not templates: one default template of five lines gives 5. Only "more
    // than 0" has a meaning here.
    return ds.active() && !ds.isEmpty() && ds.value(0).toInt() > 0;
}

}   // namespace qm::desk
