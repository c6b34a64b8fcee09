/*
 * Builds the SQL for the sales query pages, a document's lines, the waybill query and the courier
 * update, and fills two client-side data sets: category totals and the undo packet. The ledger
 * pages are put together from shared pieces: a select list, the joins, then a where clause made of
 * sharedRules and categoryRule. The statements are returned as text for the caller to run. The
 * Categories page needs a second step: its grouped rows go through addCategoryTotals into a data
 * set that createCategoryTotals has prepared.
 */
#include "backoffice/documents/SalesQuery.h"
#include "backoffice/inventory/StockQueries.h"
#include "core/print/U_Print.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <cmath>

namespace qm::documents {

namespace {

// The server computes qk, what is still open, and lr, the profit. With YS_je 100, SS_je 60, YH_je
// 10 and yfk_je 0, qk is 30. In SQL a null in one of the operands makes the whole result null.
const QString kHeadColumns = QStringLiteral(
    "id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, FK_Xj, FK_Czk, FK_Xyk, FK_Djq, u_name, ck_jrrq, XS_CB, th_zt, "
    "YS_je, SS_je, YH_je, yfk_je, YS_je-SS_je-YH_je-yfk_je as qk, Personnel_Name, Settlement, bz, Dj_zt, "
    "YS_je-XS_CB-YH_je as lr, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID, Kdmc, Kdje, Kddh");

QString dateRule(const QString& column, const QDate& from, const QDate& to)
{
    // Compares the first ten characters as text, which orders like dates because yyyy-MM-dd runs
    // from year to day. Cutting off the time makes both ends inclusive: a document at 23:50 on the
    // last day still matches.
    return QStringLiteral("left(%1,10) between %2 and %3")
        .arg(column, sql::quote(from.toString(QStringLiteral("yyyy-MM-dd"))),
             sql::quote(to.toString(QStringLiteral("yyyy-MM-dd"))));
}

inventory::StockFilter warehouses(const SalesQueryFilter& f)
{
    // Carries over just the two warehouse fields, the part of the filter that warehouseRule is
    // called for; the rest of the StockFilter keeps its defaults.
    inventory::StockFilter w;
    w.warehouseItems = f.warehouseItems;
    w.warehouseIndex = f.warehouseIndex;
    return w;
}

QStringList goodsTextColumns()
{
    return {QStringLiteral("StockChange.P_ID"),      QStringLiteral("PartBasic.P_Name"),
            QStringLiteral("PartBasic.P_NameShort"), QStringLiteral("StockChange.id"),
            QStringLiteral("PartBasic.P_Tm"),        QStringLiteral("PartBasic.P_Brand")};
}

}   // namespace

// Both join texts begin with a blank because they are appended straight to a select list.
// kClassJoin refers to PartBasic, so it has to come after kLedgerJoin.
const QString kLedgerJoin = QStringLiteral(
    " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID");
// As an inner join it drops goods whose P_Specifications has no row in Part_Class, so Summary and
// Categories can leave out goods that Flow lists.
const QString kClassJoin = QStringLiteral(
    " inner join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications");

// Returns conditions without a leading "where" or "and"; the caller supplies it. The date rule
// comes first and is always present, so each later rule can start with " and ". The prefix
// includes its dot, as in "StockChange.", or is empty for a single table.
QString sharedRules(const SalesQueryFilter& f, const QString& prefix, const QString& partnerColumn,
                    const QStringList& textColumns)
{
    // Unqualified, so that the range on the date reaches its index (no joined table has one).
    QString w = dateRule(QStringLiteral("Date_Time"), f.from, f.to);
    // The partner has to equal the column after trimming, whereas the free text goes to textRule
    // with the list of columns to search.
    if (!f.partner.trimmed().isEmpty())
        w += QStringLiteral(" and %1 = %2").arg(partnerColumn, sql::quote(f.partner.trimmed()));
    w += inventory::textRule(f.text, textColumns);
    if (!f.chainId.isEmpty()) w += QStringLiteral(" and %1Chain_ID = %2").arg(prefix, sql::quote(f.chainId));
    if (!f.employee.isEmpty()) w += QStringLiteral(" and %1Personnel_Name = %2").arg(prefix, sql::quote(f.employee));
    // Added even for index 0, since that choice still means the operator's own warehouses.
    w += QStringLiteral(" and ") + inventory::warehouseRule(prefix + QStringLiteral("W_Name"), warehouses(f));
    return w;
}

std::optional<QString> categoryRule(const SalesQueryFilter& f)
{
    // The selection enters the statement unquoted, so this check has to come before its use. The
    // result has three cases: nullopt for a selection that is not a list of codes, an empty text
    // for no restriction, or a condition such as " and PartBasic.P_Specifications in
    // ('01','0102')".
    if (!inventory::isCategorySelection(f.categories)) return std::nullopt;
    return f.categories.isEmpty() ? QString()
                                  : QStringLiteral(" and PartBasic.P_Specifications in (%1)").arg(f.categories);
}

std::optional<QString> salesQuerySql(SalesPage page, const SalesQueryFilter& f)
{
    // Handled before the category check because PJ_CK holds document heads without goods: the
    // category selection has no effect here, and a malformed one does not stop this page. Both
    // values go into one arg call, which replaces in a single pass, so a "%1" typed by the user is
    // not taken for a placeholder.
    if (page == SalesPage::Documents) {
        return QStringLiteral("select %1 from PJ_CK where Dj_zt in (1,2) and %2 order by Date_Time desc")
            .arg(kHeadColumns,
                 sharedRules(f, QString(), QStringLiteral("C_Name"),
                             {QStringLiteral("InvoiceNO"), QStringLiteral("id"), QStringLiteral("bz"),
                              QStringLiteral("Kddh")}));
    }
    const std::optional<QString> categories = categoryRule(f);
    if (!categories) return std::nullopt;
    const QString category = *categories;
    QStringList text = goodsTextColumns();
    // The serial is searched on the Flow page alone, which also shows it for each ledger row.
    if (page == SalesPage::Flow) text << QStringLiteral("StockChange.ch");
    const QString where = QStringLiteral(" where StockChange.Zt in (4,5) and ")
        + sharedRules(f, QStringLiteral("StockChange."), QStringLiteral("StockChange.DW_Name"), text) + category;
    switch (page) {
    case SalesPage::Summary:
        // Profit is summed per row as amount minus cost times quantity: 2 units sold for 30 at
        // cost 10 give 10. Rows stored with negative quantity and amount reduce the sums. Every
        // column outside the sums has to be repeated in the group by.
        return QStringLiteral("select StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, "
                              "PartBasic.P_Unit, "
                              "sum(StockChange.Sl) as xssl, sum(StockChange.Sl*StockChange.Cb) as xscb, "
                              "sum(StockChange.Line_je) as xsje, "
                              "sum(StockChange.Line_je-StockChange.Cb*StockChange.Sl) as lr")
            + kLedgerJoin + kClassJoin + where
            + QStringLiteral(" group by StockChange.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, "
                             "PartBasic.P_Unit");
    case SalesPage::Flow:
        // The amounts carry their type, so that the server streams the rows as it reads them
        // instead of reading them twice to learn the types from the values.
        return QStringLiteral(
                   "select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, "
                   "StockChange.T_P_Unit, StockChange.dzl, StockChange.Dj as dj, StockChange.Sl as sl, "
                   "StockChange.Line_je as zje, "
                   "convert(money, StockChange.Line_je-StockChange.Cb*StockChange.Sl) as lr, "
                   "StockChange.Date_Time, "
                   "StockChange.U_Name, StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, "
                   "StockChange.bz, StockChange.ch, StockChange.pz, StockChange.ys, StockChange.Cb as cb, "
                   "StockChange.jrrq")
            + kLedgerJoin + where + QStringLiteral(" order by StockChange.auto_id desc");
    case SalesPage::Categories:
        // Grouping by kind as well gives a category up to two rows, one for Zt 4 and one for Zt 5;
        // addCategoryTotals merges them into one.
        return QStringLiteral("select Part_Class.NoteName as splx, StockChange.Zt as zt, sum(StockChange.Sl) as sl, "
                              "sum(StockChange.Line_je) as je")
            + kLedgerJoin + kClassJoin + where + QStringLiteral(" group by Part_Class.NoteName, StockChange.Zt");
    // Already answered above; the case keeps the switch complete for the enum.
    case SalesPage::Documents:
        break;
    }
    return std::nullopt;
}

QString documentLinesSql(const QString& number, int djZt)
{
    const bool returned = djZt == 2;   // a return lists its lines positive
    const QString quantity = returned ? QStringLiteral("abs(StockChange.Sl)") : QStringLiteral("StockChange.Sl");
    const QString amount = returned ? QStringLiteral("abs(StockChange.Line_je)")
                                    : QStringLiteral("StockChange.Line_je");
    // The arg call applies to this literal alone, before the joins and the quoted number are
    // appended, so a percent sign in the number is left as it is.
    return QStringLiteral(
               "select StockChange.auto_id as Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, "
               "StockChange.P_ID, "
               "PartBasic.P_Name, StockChange.T_P_Unit as P_Unit, StockChange.Dj as dj, %1 as sl, "
               "%2 as zje, StockChange.dzl, StockChange.Date_Time, StockChange.U_Name, "
               "StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, StockChange.Compare_ZW, "
               "StockChange.ch, StockChange.pz, StockChange.ys, StockChange.bz, PartBasic.P_Brand")
               .arg(quantity, amount)
        + kLedgerJoin + QStringLiteral(" where StockChange.id = ") + sql::quote(number)
        + QStringLiteral(" order by StockChange.auto_id");
}

void createCategoryTotals(DataSet& totals, const CategoryColumns& c)
{
    // Closing and clearing the definitions first lets the same data set be rebuilt for the next
    // query without leftover rows or doubled fields.
    totals.close();
    totals.clearFieldDefs();
    totals.addFieldDef(QStringLiteral("splx"), FieldType::String, 50);
    totals.addFieldDef(c.quantity, FieldType::Float);
    totals.addFieldDef(c.amount, FieldType::Currency);
    totals.addFieldDef(QStringLiteral("thsl"), FieldType::Float);
    totals.addFieldDef(QStringLiteral("thje"), FieldType::Currency);
    totals.addFieldDef(QStringLiteral("zsl"), FieldType::Float);
    totals.addFieldDef(QStringLiteral("zje"), FieldType::Currency);
    totals.createDataSet();
}

// Pairs with the two-argument addCategoryTotals: both have to use the same CategoryColumns, as the
// quantity and amount fields are found by the names given there.
void createCategoryTotals(DataSet& totals) { createCategoryTotals(totals, kSalesCategories); }

// Merges the grouped rows into one row per category. It adds to what `totals` already holds, so
// createCategoryTotals has to run before each new result or the figures count twice. For a
// category with a kind 4 row of 10 units and 500, and a kind 5 row of -2 and -100, the result is
// xssl 10, xsje 500, thsl 2, thje 100, zsl 8 and zje 400.
void addCategoryTotals(const DataSet& grouped, DataSet& totals, const CategoryColumns& c)
{
    const int splx = grouped.fieldIndex(QStringLiteral("splx"));
    const int zt = grouped.fieldIndex(QStringLiteral("zt"));
    const int sl = grouped.fieldIndex(QStringLiteral("sl"));
    const int je = grouped.fieldIndex(QStringLiteral("je"));
    const int name = totals.fieldIndex(QStringLiteral("splx"));
    for (int r = 0; r < grouped.recordCount(); ++r) {
        const QString category = grouped.valueAt(r, splx).toString();
        // Whatever is not the main kind is treated as a return, so `grouped` may hold just the
        // main kind and its returns.
        const bool main = grouped.valueAt(r, zt).toInt() == c.kind;
        const double quantity = grouped.valueAt(r, sl).toDouble();
        const Currency amount = grouped.valueAt(r, je).toCurrency();
        // Returns count as positive quantities and amounts whatever their stored sign.
        const double q = main ? quantity : std::abs(quantity);
        // The main kind keeps its sign; returns lose theirs, so that the net columns below can
        // subtract them however they were stored.
        const Currency a = main ? amount : (amount < Currency() ? -amount : amount);
        int found = -1;
        for (int t = 0; t < totals.recordCount() && found < 0; ++t)
            if (totals.valueAt(t, name).toString() == category) found = t;
        if (found < 0) {
            if (c.appendNew) totals.append();
            else totals.insert();
            totals.setValue(QStringLiteral("splx"), category);
            // The new row starts at zero because the additions below read each field before
            // writing it; a category without returns then shows 0.
            for (const QString& f : {c.quantity, QStringLiteral("thsl"), QStringLiteral("zsl")})
                totals.setValue(f, 0.0);
            for (const QString& f : {c.amount, QStringLiteral("thje"), QStringLiteral("zje")})
                totals.setValue(f, Currency());
        } else {
            // valueAt counts rows from 0 but setRecNo from 1, hence the added one.
            totals.setRecNo(found + 1);
            totals.edit();
        }
        auto add = [&](const QString& f, double v) { totals.setValue(f, totals.value(f).toDouble() + v); };
        auto addMoney = [&](const QString& f, Currency v) { totals.setValue(f, totals.value(f).toCurrency() + v); };
        add(main ? c.quantity : QStringLiteral("thsl"), q);
        addMoney(main ? c.amount : QStringLiteral("thje"), a);
        // Net figures: the main kind adds and a return subtracts its positive value.
        add(QStringLiteral("zsl"), main ? q : -q);
        addMoney(QStringLiteral("zje"), main ? a : -a);
        totals.post();
    }
}

void addCategoryTotals(const DataSet& grouped, DataSet& totals)
{
    addCategoryTotals(grouped, totals, kSalesCategories);
}

void buildUndoPacket(DataSet& packet, const QString& number, int djZt, const QString& warehouse,
                     const QString& operatorName, Currency due, const QString& reason)
{
    // Rebuilt from scratch on each call, so the packet holds exactly one row. The text fields are
    // defined with sizes 20, 50, 20 and 200, which bound the number, warehouse, operator and
    // reason.
    packet.close();
    packet.clearFieldDefs();
    packet.addFieldDef(QStringLiteral("id"), FieldType::String, 20);
    packet.addFieldDef(QStringLiteral("Dj_zt"), FieldType::Integer);
    packet.addFieldDef(QStringLiteral("W_Name"), FieldType::String, 50);
    packet.addFieldDef(QStringLiteral("u_name"), FieldType::String, 20);
    packet.addFieldDef(QStringLiteral("YF_je"), FieldType::Currency);
    packet.addFieldDef(QStringLiteral("bz"), FieldType::String, 200);
    packet.createDataSet();
    packet.append();
    packet.setValue(QStringLiteral("id"), number);
    packet.setValue(QStringLiteral("Dj_zt"), djZt);
    packet.setValue(QStringLiteral("W_Name"), warehouse);
    packet.setValue(QStringLiteral("u_name"), operatorName);
    packet.setValue(QStringLiteral("YF_je"), due);
    packet.setValue(QStringLiteral("bz"), reason);
    packet.post();
}

QString waybillQuerySql(const WaybillFilter& f)
{
    // A document counts as shipped when its courier name Kdmc is neither null nor empty.
    QString sql = QStringLiteral("select %1 from PJ_CK where Dj_zt in (1,2) and isnull(Kdmc,'') <> '' and %2")
                      .arg(kHeadColumns, dateRule(QStringLiteral("Date_Time"), f.from, f.to));
    if (!f.customer.trimmed().isEmpty()) sql += QStringLiteral(" and C_Name = ") + sql::quote(f.customer.trimmed());
    if (!f.courier.trimmed().isEmpty()) {
        const QString t = sql::quote(f.courier);
        // Looks the typed text up in the courier table and keeps documents whose Kdmc is one of
        // the names found. charindex searches for plain text, so a typed % or _ is no wildcard.
        // The single arg call fills all three %1 places with the same literal, and does not touch
        // the customer condition already in `sql`.
        sql += QStringLiteral(" and Kdmc in (select Kdxx_Mc from Kdxx where charindex(%1, Kdxx_Mc) > 0 or "
                              "charindex(%1, isnull(Kdxx_Mcjm,'')) > 0 or charindex(%1, isnull(Kdxx_Lxdh,'')) > 0)")
                   .arg(t);
    }
    return sql + QStringLiteral(" order by Date_Time desc");
}

QString balanceAfterReturn(Currency balance, Currency refundOwed)
{
    // With 300 owed before and 80 still to be refunded, the text is made for 220; a refund larger
    // than the debt gives a negative balance.
    return print::customerBalanceText(balance - refundOwed);
}

// Takes the old fee out before adding the new one, so repeated changes do not pile up fees in the
// cost. A cost of 120 with old fee 10 and new fee 15 becomes 125, or 110 without a courier. The
// cost and oldFee have to come from the same state of the document.
Currency newCost(const CourierChange& c) { return c.courier.isEmpty() ? c.cost - c.oldFee : c.cost - c.oldFee + c.fee; }

QString courierUpdateSql(const CourierChange& c)
{
    // Without a courier the fee and waybill in `c` are ignored, as newCost ignores the fee, so
    // Kdje and XS_CB stay consistent. Amounts go in as unquoted numbers with four decimals.
    const bool none = c.courier.isEmpty();
    return QStringLiteral("update PJ_CK set Kdmc = %1, Kdje = %2, XS_CB = %3, Kddh = %4 where id = %5")
        .arg(sql::quote(c.courier), none ? QStringLiteral("0") : c.fee.toFixed(4), newCost(c).toFixed(4),
             sql::quote(none ? QString() : c.waybill), sql::quote(c.number));
}

}   // namespace qm::documents
