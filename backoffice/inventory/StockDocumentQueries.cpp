/*
 * Builds the SQL for serial entry, bundling, recipes and the stock document lists, and does the
 * line arithmetic on the DataSet behind a document grid. The SQL builders run nothing: they return
 * text for the caller to execute. Warehouse and text conditions come from warehouseRule and
 * textRule, shared with the stock views. A textRule result is either empty or starts with " and ",
 * so it is placed right after a complete condition. The two line functions write through the
 * DataSet's cursor and do not put it back.
 */
#include "backoffice/inventory/StockDocumentQueries.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"
#include "core/docs/DocumentPackets.h"

namespace qm::inventory {

QString serialEntrySql(const QString& typed, const QString& warehouse, bool exactOnly)
{
    // The match and the order by both use this trimmed copy, so stray blanks cannot make them
    // disagree.
    const QString text = typed.trimmed();
    // The condition starts with " and " because it is appended straight after the quoted warehouse
    // name.
    const QString match = exactOnly ? QStringLiteral(" and StockChange.ch = ") + sql::quote(text)
                                    : textRule(text, {QStringLiteral("StockChange.ch")});
    // One arg call with several strings replaces in a single pass, so a typed "%1" stays text. The
    // case expression ranks an equal serial 0 and others 1: for "a12", "A12" comes before an older
    // "XA12".
    return QStringLiteral(
               "select top 1 StockChange.P_ID, PartBasic.P_Unit as T_P_Unit, PartBasic.P_Name, PartBasic.P_Brand,"
               " StockChange.ch, StockChange.ys, StockChange.Dj as dj, StockChange.pz, PartBasic.Kc_SP, PartBasic.P_Gn "
               "as p_gn,"
               " 1 as sl, 1 as dzl, StockChange.Dj as zje, ' ' as bz"
               " from StockChange join PartBasic on PartBasic.P_ID = StockChange.P_ID"
               " where %1 and StockChange.W_Name = %2%3"
               " order by case when upper(StockChange.ch) = upper(%4) then 0 else 1 end, StockChange.auto_id")
        .arg(inStockSerialRule(), sql::quote(warehouse), match, sql::quote(text));
}

QString assemblyGoodsSql(const QString& text, const QString& warehouse)
{
    // The warehouse condition sits in the on clause. In the where clause it would drop goods that
    // have no Stock row there; here they stay, with quantity and cost 0.
    return QStringLiteral("select PartBasic.P_ID, P_Name, P_NameShort, P_Type, P_Tm as p_tm, P_Unit, P_Brand,"
                          " isnull(Stock.Part_SL, 0) as Part_SL, P_RetailPrice, P_Costing, isnull(Stock.Part_CB, 0) as "
                          "Part_CB, P_Address"
                          " from PartBasic left join Stock on Stock.P_ID = PartBasic.P_ID and Stock.W_Name = %1"
                          " where PartBasic.P_StopUse = 0%2 order by PartBasic.P_ID")
        .arg(sql::quote(warehouse),
             textRule(text.trimmed(),
                      {QStringLiteral("PartBasic.P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                       QStringLiteral("P_Tm")}));
}

QString recipeSql(const QString& product, int kind)
{
    // The number is filled in first and the quoted text last, so a "%2" inside a product code is
    // not taken for a placeholder.
    return QStringLiteral("select CfKb.P_ID_2 as P_ID, P_Name, P_Type, P_Unit, P_Tm as p_tm, P_Brand, CfKb.sl"
                          " from CfKb join PartBasic on PartBasic.P_ID = CfKb.P_ID_2"
                          " where CfKb.zt = %1 and CfKb.P_ID_1 = %2 order by CfKb.id")
        .arg(kind)
        .arg(sql::quote(product));
}

QString stockDocumentsSql(StockDocumentList list, const StockDocumentFilter& f)
{
    const bool transfers = list == StockDocumentList::Transfers;
    // warehouseRule reads just these two members, so the rest of the StockFilter keeps its
    // defaults.
    StockFilter warehouses;
    warehouses.warehouseItems = f.warehouseItems;
    warehouses.warehouseIndex = f.warehouseIndex;
    // Cutting Date_Time to ten characters drops the time, so documents of the last day count in
    // full.
    QString where = QStringLiteral("left(Date_Time, 10) between %1 and %2 and %3")
                        .arg(sql::quote(f.from.toString(QStringLiteral("yyyy-MM-dd"))),
                             sql::quote(f.to.toString(QStringLiteral("yyyy-MM-dd"))),
                             warehouseRule(QStringLiteral("W_Name"), warehouses));
    // The list takes the Zt 7 side of a transfer, while stockDocumentLinesSql takes the Zt 8 side.
    // Otherwise, kind 1 becomes Zt 9 and kind 2 becomes Zt 10.
    if (transfers) {
        where += QStringLiteral(" and Zt = 7");
        if (!f.receivingWarehouse.isEmpty())
            where += QStringLiteral(" and w_name_kcdb = ") + sql::quote(f.receivingWarehouse);
    } else {
        where += f.kind == 0 ? QStringLiteral(" and Zt in (9, 10)") : QStringLiteral(" and Zt = %1").arg(f.kind + 8);
    }
    if (!f.employee.isEmpty()) where += QStringLiteral(" and Personnel_Name = ") + sql::quote(f.employee);
    // Every row of one side of a document carries the same kind, date, warehouses, employee and
    // remark, so the document is its kind, date and number: grouped in the order of the kind-and-
    // date index, the rows stream into their documents without a sort, and only the documents
    // are sorted for the list.
    const QString shown = transfers
        ? QStringLiteral("id, max(Ztsm) as Ztsm, Date_Time, max(W_Name) as W_Name,"
                         " max(w_name_kcdb) as w_name_kcdb, max(Personnel_Name) as Personnel_Name,"
                         " max(InvoiceNO) as InvoiceNO")
        : QStringLiteral("id, Zt, max(Ztsm) as Ztsm, Date_Time, max(W_Name) as W_Name,"
                         " max(Personnel_Name) as Personnel_Name, max(InvoiceNO) as InvoiceNO");
    // The sign is removed per row before summing: rows of -2 at 10 and -3 at 20 give zsl 5 and zje
    // 80.
    return QStringLiteral("select %1, sum(abs(Sl)) as zsl, sum(abs(Sl) * Dj) as zje from StockChange where %2"
                          " group by Zt, Date_Time, id order by Date_Time desc, id desc")
        .arg(shown, where);
}

QString stockDocumentLinesSql(StockDocumentList list, const QString& number)
{
    const bool transfers = list == StockDocumentList::Transfers;
    // Transfer rows keep their stored sign, as Zt 8 already fixes the side; the other documents
    // are found by number alone.
    return QStringLiteral(
               "select StockChange.P_ID, P_Name, P_Type, P_Unit as T_P_Unit, P_Brand, T_P_Tm, Dj as dj, dzl, ch,"
               " ys, pz, StockChange.bz, %1 as sl, %2 as zje"
               " from StockChange join PartBasic on PartBasic.P_ID = StockChange.P_ID"
               " where StockChange.id = %3%4 order by StockChange.auto_id")
        .arg(transfers ? QStringLiteral("Sl") : QStringLiteral("abs(Sl)"),
             transfers ? QStringLiteral("Line_je") : QStringLiteral("abs(Line_je)"), sql::quote(number),
             transfers ? QStringLiteral(" and Zt = 8") : QString());
}

bool applyTypedNumber(DataSet& lines, int row, const QString& field, const QString& text)
{
    // Parsing comes first, so text that is no number leaves both the cursor and the row untouched.
    const std::optional<Currency> typed = Currency::parse(text);
    if (!typed) return false;
    // Grid rows count from 0, record numbers from 1.
    lines.setRecNo(row + 1);
    const bool price = field.compare(QLatin1String("dj"), Qt::CaseInsensitive) == 0;
    // True here means that the text was a number, not that the line changed.
    if (!price && !lines.fieldByName(QStringLiteral("ch")).asString().trimmed().isEmpty()) return true;
    lines.edit();
    lines.setValue(price ? QStringLiteral("dj") : QStringLiteral("sl"), typed->toDouble());
    // The amount depends on the value just set and must be written before post closes the edit.
    docs::setLineAmount(lines, false);
    lines.post();
    return true;
}

void recomputeTotals(DataSet& lines, double quantity)
{
    // The cursor ends on the last line. With sl 2 and a product quantity of 5, zsl becomes 10.
    for (int r = 0; r < lines.recordCount(); ++r) {
        lines.setRecNo(r + 1);
        lines.edit();
        lines.setValue(QStringLiteral("zsl"), lines.fieldByName(QStringLiteral("sl")).asFloat() * quantity);
        lines.post();
    }
}

}   // namespace qm::inventory
