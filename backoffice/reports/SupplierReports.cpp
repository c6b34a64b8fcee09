/*
 * Builds the SQL for the supplier reports and merges three results into one goods table. The goods
 * sales report uses supplierLookupSql first, then the purchase, sales and stock statements with
 * the id found, then foldGoodsSales; goodsMovementsSql supplies its detail. Goods are tied to a
 * supplier through the codes it ever delivered or took back, not through the units sold. The event
 * and serial statements stand alone and serve the plain lists.
 */
#include "backoffice/reports/SupplierReports.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/StockQueries.h"
#include "platform/sql/SqlDatabase.h"

#include <QHash>

namespace qm::reports::supplier {

namespace {

// The goods the supplier ever delivered or took back, whatever the date.
QString suppliedGoods(const QString& supplierId)
{
    // Meant to be placed inside "P_ID in (...)". Having no date condition, it lets sales and stock
    // include goods whose last delivery lies before the chosen period.
    return QStringLiteral("select P_ID from StockChange where Zt in (2, 3) and DW_ID = %1").arg(sql::quote(supplierId));
}

// The free text over the serial and the goods, trimmed.
QString serialTextRule(const ReportFilter& f, const QString& serial)
{
    // The column names assume a statement that joins PartBasic, as both serial statements do.
    return inventory::textRule(f.text.trimmed(),
                               {serial, QStringLiteral("PartBasic.P_ID"), QStringLiteral("PartBasic.P_Name"),
                                QStringLiteral("PartBasic.P_NameShort")});
}

// The supplier as typed, blanks and all, against the purchase line's name.
QString serialSupplierRule(const ReportFilter& f)
{
    // With no supplier typed the rule is empty and all suppliers are listed. The alias t must be
    // the purchase line in the statement this is appended to.
    if (f.partner.isEmpty()) return {};
    return QStringLiteral(" and t.DW_Name = %1").arg(sql::quote(f.partner));
}

}   // namespace

// Matches the whole name exactly, not a part of it. The caller picks the two columns by name, so
// their order is free.
QString supplierLookupSql(const QString& name)
{
    return QStringLiteral("select Provide_id, Provide_Name from ProvideBasic where Provide_Name = %1")
        .arg(sql::quote(name));
}

// Grouping by the names, unit and type as well as the code means that one goods code can give
// several rows, for instance if its lines carry two different supplier names. The order by puts
// the row with the earliest ledger line first within a code, and foldGoodsSales relies on that
// order when it chooses the row for the sales.
QString goodsPurchasesSql(const QString& supplierId, const ReportFilter& f)
{
    return QStringLiteral("select DW_ID, DW_Name, StockChange.P_ID, P_Name, P_Unit, P_Type, sum(sl) as jhsl,"
                          " sum(Line_je) as jhzje")
        + kLedgerJoin + QStringLiteral(" where StockChange.Zt in (2, 3) and ") + periodRule(f)
        + QStringLiteral(" and DW_ID = %1").arg(sql::quote(supplierId)) + goodsTextRule(f)
        + QStringLiteral(" group by DW_ID, DW_Name, StockChange.P_ID, P_Name, P_Unit, P_Type"
                         " order by StockChange.P_ID, min(StockChange.auto_id)");
}

// Counts all sales of the goods in the period, from whichever supplier the units came, since the
// link is only the goods code. Sales of 500 with a cost of 320 give a profit of 180.
QString goodsSalesSql(const QString& supplierId, const ReportFilter& f)
{
    return QStringLiteral("select StockChange.P_ID, P_Name, P_Unit, P_Type, sum(sl) as xssl, sum(Line_je) as xszje,"
                          " sum(Unit_SL * cb) as xscb, sum(Line_je) - sum(Unit_SL * cb) as xslr")
        + kLedgerJoin + QStringLiteral(" where StockChange.Zt in (4, 5) and ") + periodRule(f)
        + QStringLiteral(" and StockChange.P_ID in (%1)").arg(suppliedGoods(supplierId)) + goodsTextRule(f)
        + QStringLiteral(" group by StockChange.P_ID, P_Name, P_Unit, P_Type order by StockChange.P_ID");
}

// Takes no filter: stock is what the table holds now, whatever the period. Quantity and value are
// added over all Stock rows of a code, which gives the fold one row per code.
QString goodsStockSql(const QString& supplierId)
{
    return QStringLiteral(
               "select P_ID, sum(Part_SL) as kcsl, sum(Part_SL * Part_CB) as kczje from Stock where P_ID in (%1)"
               " group by P_ID")
        .arg(suppliedGoods(supplierId));
}

// Declares the table that foldGoodsSales fills by name; a field missing here would have no place
// to be written to. Quantities and amounts use different field types, in line with the double and
// Currency values of the fold.
QList<FieldDef> goodsSalesFields()
{
    return {textField("spid", 50),  textField("spmc", 100),  textField("dw", 20),   textField("gg", 50),
            textField("ghsid", 20), textField("ghsmc", 200), quantityField("jhsl"), moneyField("jhzje"),
            quantityField("xssl"),  moneyField("xszje"),     quantityField("kcsl"), moneyField("kczje"),
            moneyField("xslr"),     moneyField("xscb")};
}

// Writes a row for each purchase group, then adds the sales to those rows or appends new ones. The
// summary must already be declared with goodsSalesFields. Goods that have stock but neither
// purchases nor sales in the period get no row.
void foldGoodsSales(const DataSet& purchases, const DataSet& sales, const DataSet& stock, const QString& supplierId,
                    const QString& supplierName, DataSet& summary)
{
    QHash<QString, std::pair<double, Currency>> stockOf;
    // An inactive data set counts as empty, so the fold also works with a part that was never
    // opened; the two loops below do the same.
    for (int r = 0; stock.active() && r < stock.recordCount(); ++r) {
        const GroupRow g(stock, r);
        stockOf.insert(g.text(QStringLiteral("P_ID")),
                       {g.number(QStringLiteral("kcsl")), g.money(QStringLiteral("kczje"))});
    }
    QHash<QString, int> firstRow;   // spid -> recNo of its first row
    // Fills the goods and stock fields of the record being appended and sets all purchase and
    // sales figures to zero. It must therefore run before the real figures are written, or it
    // would wipe them.
    const auto setGoods = [&](const GroupRow& g) {
        const QString id = g.text(QStringLiteral("P_ID"));
        summary.setValue(QStringLiteral("spid"), id);
        summary.setValue(QStringLiteral("spmc"), g[QStringLiteral("P_Name")]);
        summary.setValue(QStringLiteral("dw"), g[QStringLiteral("P_Unit")]);
        summary.setValue(QStringLiteral("gg"), g[QStringLiteral("P_Type")]);
        // Goods without a stock row get zero quantity and value instead of empty fields.
        const auto s = stockOf.value(id, {0.0, Currency()});
        summary.setValue(QStringLiteral("kcsl"), s.first);
        summary.setValue(QStringLiteral("kczje"), s.second);
        // The zeros stay wherever one side is missing: purchased but unsold goods show sales of 0,
        // and sold goods without a purchase show purchases of 0.
        for (const char* f : {"xssl", "jhsl"}) summary.setValue(QString::fromLatin1(f), 0.0);
        for (const char* f : {"xszje", "xscb", "xslr", "jhzje"}) summary.setValue(QString::fromLatin1(f), Currency());
        return id;
    };
    for (int r = 0; purchases.active() && r < purchases.recordCount(); ++r) {
        const GroupRow g(purchases, r);
        summary.append();
        const QString id = setGoods(g);
        summary.setValue(QStringLiteral("ghsid"), g[QStringLiteral("DW_ID")]);
        summary.setValue(QStringLiteral("ghsmc"), g[QStringLiteral("DW_Name")]);
        summary.setValue(QStringLiteral("jhsl"), g.number(QStringLiteral("jhsl")));
        summary.setValue(QStringLiteral("jhzje"), g.money(QStringLiteral("jhzje")));
        summary.post();
        // Only the first row of a code is remembered. If a code has rows 1 and 2, its sales go to
        // row 1 alone, so the footer doesn't count them twice. The record number is taken after
        // post, when the row is in place.
        if (!firstRow.contains(id)) firstRow.insert(id, summary.recNo());
    }
    for (int r = 0; sales.active() && r < sales.recordCount(); ++r) {
        const GroupRow g(sales, r);
        const QString id = g.text(QStringLiteral("P_ID"));
        const auto found = firstRow.constFind(id);
        if (found != firstRow.constEnd()) {
            // Moves back to the purchase row and edits it, leaving its purchase and stock figures
            // as they are.
            summary.setRecNo(*found);
            summary.edit();
        } else {
            // Sold in the period but not purchased in it. The sales statement returns no supplier
            // columns, so the id and name come from the parameters.
            summary.append();
            setGoods(g);
            summary.setValue(QStringLiteral("ghsid"), supplierId);
            summary.setValue(QStringLiteral("ghsmc"), supplierName);
        }
        // Both branches leave the record open for writing, so the figures and the post are shared.
        summary.setValue(QStringLiteral("xssl"), g.number(QStringLiteral("xssl")));
        for (const char* f : {"xszje", "xscb", "xslr"})
            summary.setValue(QString::fromLatin1(f), g.money(QString::fromLatin1(f)));
        summary.post();
    }
}

// Restricts by goods code, kind and period but not by supplier, so with purchases included the
// detail can also show deliveries from others.
QString goodsMovementsSql(const QString& goodsId, const ReportFilter& f, Movements which)
{
    // The list is chosen from fixed texts, so it can go into the statement without quoting.
    const char* kinds = which == Movements::Purchases ? "2, 3" : which == Movements::Sales ? "4, 5" : "2, 3, 4, 5";
    return QStringLiteral("select Auto_ID, id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, P_Unit, Dj, dzl, sl,"
                          " Line_je as zje, Date_Time, U_Name, W_Name, DW_Name, Personnel_Name, Compare_ZW, ch, ys")
        + kLedgerJoin + QStringLiteral(" where ") + keyRule(QStringLiteral("StockChange.p_id"), goodsId)
        + QStringLiteral(" and StockChange.Zt in (%1) and ").arg(QLatin1String(kinds)) + periodRule(f);
}

// The open amount qk is worked out from the stored columns, not from the two case results above
// it: 1000 due, 600 paid, 50 let off and 100 from prepayment leave 250.
QString eventsSql(const ReportFilter& f)
{
    QString sql =
        QStringLiteral(
            "select id, Date_Time, Provide_id, Provide_Name, W_Name, InvoiceNO, YF_je,"
            // A payment shows what it paid and let off; those amounts sit on the
            // documents it settled, so its own debt stays the stored figures'.
            " case when Dj_zt = 3 and sm <> '期初建账' then sf else SF_je end as SF_je,"
            " case when Dj_zt = 3 and sm <> '期初建账' then YH else YH_je end as YH_je, yfk_je,"
            " YF_je - SF_je - YH_je - yfk_je as qk, Personnel_Name, Settlement, bz, Dj_zt, sm,"
            " case Dj_zt when 1 then '采购进货' when 2 then '采购退货' when 3 then '我方付款' else '' end as sjlx"
            " from PJ_RK where ")
        + periodRule(f);
    // Item 0 adds no condition; from 1 on the item number is itself the Dj_zt value, as in the
    // case that names the events.
    if (f.kindItem > 0) sql += QStringLiteral(" and Dj_zt = %1").arg(f.kindItem);
    return sql + partnerRule(f, QStringLiteral("Provide_Name")) + QStringLiteral(" order by Date_Time desc");
}

// Line t is the purchase and gives date, price and supplier; the second StockChange is joined by
// serial and goods code. Empty serials are left out, as otherwise all lines of a goods code
// without serials would match each other. The age zl counts the day of arrival: received today
// gives 1, yesterday 2.
QString serialsInStockSql(const ReportFilter& f)
{
    // A sale row keeps in T_SL what was not returned: only inbound rows tell a unit in stock.
    return QStringLiteral(
               "select StockChange.P_ID as p_id, PartBasic.P_Name as p_name, t.ch, t.Date_Time as date_time,"
               " t.Dj as dj, t.DW_ID as dw_id, t.DW_Name as dw_name, t.ys,"
               " DATEDIFF(Day, CAST(t.Date_Time as datetime), getdate()) + 1 as zl"
               " from StockChange t inner join StockChange on StockChange.ch = t.ch and StockChange.P_ID = t.P_ID"
               " inner join PartBasic on PartBasic.P_ID = StockChange.P_ID"
               " where t.Zt = 2 and t.ch <> '' and ")
        + inventory::inStockSerialRule() + serialSupplierRule(f) + serialTextRule(f, QStringLiteral("t.ch"));
}

// Pairs the purchase line t with the sale of the same serial and goods code, so one row shows both
// dates and both prices. The purchase must have T_SL = 0 and the sale a positive quantity. The
// period names its column in full because both sides have a Date_Time, and it is the sale date
// that counts.
QString serialsSoldSql(const ReportFilter& f)
{
    return QStringLiteral(
               "select StockChange.P_ID as p_id, PartBasic.P_Name as p_name, t.ch, t.Date_Time as jhrq, t.Dj as jhdj,"
               " t.DW_ID as dw_id, t.DW_Name as dw_name, t.ys, StockChange.Date_Time as xsrq, StockChange.Dj as xsdj,"
               " StockChange.id, StockChange.W_Name as w_name"
               " from StockChange t inner join StockChange on StockChange.ch = t.ch and StockChange.P_ID = t.P_ID"
               " inner join PartBasic on PartBasic.P_ID = StockChange.P_ID"
               " where t.Zt = 2 and t.ch <> '' and t.T_SL = 0 and StockChange.Zt = 4 and StockChange.Sl > 0"
               " and StockChange.ch <> '' and ")
        + periodRule(f, QStringLiteral("StockChange.Date_Time")) + serialSupplierRule(f)
        + serialTextRule(f, QStringLiteral("t.ch"));
}

}   // namespace qm::reports::supplier
