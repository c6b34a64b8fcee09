/*
 * Writes the statements for the receipt and return query pages and for purchase orders, and folds
 * grouped category rows into totals. purchaseQuerySql picks the statement by page: the document
 * list reads PJ_RK alone, while the goods pages share one condition over StockChange rows with Zt
 * 2 or 3. The Categories page takes a second step: its result goes through
 * addPurchaseCategoryTotals into a data set prepared by createPurchaseCategoryTotals. Nothing here
 * runs a query; the callers execute the text.
 */
#include "backoffice/documents/PurchaseQuery.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::documents {

namespace {

// Creating and filling the totals both use this one description, so the column names cannot drift
// apart.
const CategoryColumns kPurchaseCategories{QStringLiteral("jhsl"), QStringLiteral("jhje"), 2, true};

// The columns handed to sharedRules for the goods pages. Summary gets the five common ones,
// Categories also the brand, and Flow both the brand and ch.
QStringList goodsText(SalesPage page)
{
    QStringList t = {QStringLiteral("StockChange.P_ID"), QStringLiteral("PartBasic.P_Name"),
                     QStringLiteral("PartBasic.P_NameShort"), QStringLiteral("StockChange.id"),
                     QStringLiteral("PartBasic.P_Tm")};
    if (page == SalesPage::Flow || page == SalesPage::Categories) t << QStringLiteral("PartBasic.P_Brand");
    if (page == SalesPage::Flow) t << QStringLiteral("StockChange.ch");
    return t;
}

}   // namespace

std::optional<QString> purchaseQuerySql(SalesPage page, const SalesQueryFilter& f, bool picking)
{
    if (page == SalesPage::Documents) {
        // The open amount qk is derived, not stored: with YF_je 1000, SF_je 600, YH_je 50 and
        // yfk_je 100 it is 250. Both placeholders are filled by a single arg call, so a percent
        // sequence inside the rules is not expanded a second time.
        return QStringLiteral(
                   "select id, Date_Time, Provide_id, Provide_Name, W_Name, InvoiceNO, u_name, TH_Zt, rk_jrrq, YF_je, "
                   "SF_je, YH_je, yfk_je, YF_je-SF_je-YH_je-yfk_je as qk, Personnel_Name, Settlement, bz, Dj_zt "
                   "from PJ_RK where Dj_zt in (%1) and %2 order by Date_Time desc")
            .arg(picking ? QStringLiteral("1") : QStringLiteral("1,2"),
                 sharedRules(f, QString(), QStringLiteral("Provide_Name"),
                             {QStringLiteral("InvoiceNO"), QStringLiteral("id"), QStringLiteral("bz")}));
    }
    // Checked only after the document list has returned, so an unusable category selection stops
    // the goods pages but not that list. The rule is appended directly to the condition and must
    // therefore bring its own connecting "and".
    const std::optional<QString> category = categoryRule(f);
    if (!category) return std::nullopt;
    const QString where = QStringLiteral(" where StockChange.Zt in (2,3) and ")
        + sharedRules(f, QStringLiteral("StockChange."), QStringLiteral("StockChange.DW_Name"), goodsText(page))
        + *category;
    switch (page) {
    // The average price weighs rows by absolute quantity, while the quantity and the amount are
    // net. Sl 10 at Dj 5 and Sl -2 at Dj 8 give rkje 66 / 12 = 5.5, rksl 8 and zje 34. The class
    // join appears twice because tables joined inside the derived table g are not visible outside
    // it, and the outer select needs NoteName.
    case SalesPage::Summary:
        // The database refuses a goods whose rows sum to no quantity (division by zero), and
        // the query reports it: there is no average price to show.
        // Summed per goods code first, the goods' texts joined to the sums: grouping the month's
        // rows by the texts as well costs several times as much.
        return QStringLiteral(
                   "select g.P_ID, PartBasic.P_Name, PartBasic.P_Type, Part_Class.NoteName, "
                   "PartBasic.P_Unit as T_P_Unit, g.rksl, g.rkje, g.zje from (select StockChange.P_ID as P_ID, "
                   "sum(StockChange.Sl) as rksl, "
                   "sum(StockChange.Dj*abs(StockChange.Sl))/sum(abs(StockChange.Sl)) as rkje, "
                   "sum(StockChange.Dj*StockChange.Sl) as zje")
            + kLedgerJoin + kClassJoin + where
            + QStringLiteral(" group by StockChange.P_ID) g inner join PartBasic on PartBasic.P_ID = g.P_ID")
            + kClassJoin;
    case SalesPage::Flow:
        return QStringLiteral(
                   "select StockChange.id, StockChange.Zt, StockChange.Ztsm, StockChange.P_ID, PartBasic.P_Name, "
                   "StockChange.T_P_Unit, StockChange.Dj as dj, StockChange.Sl as sl, "
                   "StockChange.Dj*StockChange.Sl as zje, StockChange.Date_Time, StockChange.U_Name, "
                   "StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, StockChange.ch, "
                   "StockChange.ys, StockChange.pz, StockChange.jrrq")
            + kLedgerJoin + where + QStringLiteral(" order by StockChange.auto_id desc");
    // Grouping by Zt as well keeps receipts and returns apart, so a category can come back as two
    // rows; addPurchaseCategoryTotals brings them together in one.
    case SalesPage::Categories:
        return QStringLiteral(
                   "select Part_Class.NoteName as splx, StockChange.Zt as zt, sum(abs(StockChange.Sl)) as sl, "
                   "sum(abs(StockChange.Line_je)) as je")
            + kLedgerJoin + kClassJoin + where + QStringLiteral(" group by Part_Class.NoteName, StockChange.Zt");
    // This page has already returned above; the case only completes the switch.
    case SalesPage::Documents:
        break;
    }
    return std::nullopt;
}

// The number alone selects the rows, without a test on Zt, so one statement serves receipts and
// returns. A row with Sl -3 and Dj 12 is listed as sl 3 and zje 36.
QString purchaseLinesSql(const QString& number)
{
    return QStringLiteral(
               "select StockChange.auto_id as Auto_ID, StockChange.id, StockChange.Zt, StockChange.Ztsm, "
               "StockChange.P_ID, "
               "PartBasic.P_Name, PartBasic.P_Unit, StockChange.Dj as dj, abs(StockChange.Sl) as sl, "
               "StockChange.Dj*abs(StockChange.Sl) as zje, StockChange.Date_Time, StockChange.U_Name, "
               "StockChange.W_Name, StockChange.DW_Name, StockChange.Personnel_Name, StockChange.Compare_ZW, "
               "StockChange.ch, StockChange.ys, StockChange.pz, StockChange.bz, PartBasic.P_Brand")
        + kLedgerJoin + QStringLiteral(" where StockChange.id = ") + sql::quote(number)
        + QStringLiteral(" order by StockChange.auto_id");
}

void createPurchaseCategoryTotals(DataSet& totals) { createCategoryTotals(totals, kPurchaseCategories); }

// The totals must come from createPurchaseCategoryTotals, whose columns this fills.
void addPurchaseCategoryTotals(const DataSet& grouped, DataSet& totals)
{
    addCategoryTotals(grouped, totals, kPurchaseCategories);
}

QString supplierSql(const QString& supplierId)
{
    return QStringLiteral("select * from ProvideBasic where ")
        + (supplierId.isEmpty() ? QStringLiteral("mr <> 0") : QStringLiteral("Provide_id = ") + sql::quote(supplierId));
}

QString purchaseOrdersSql(const QString& from, const QString& to, const QString& text, bool received)
{
    // The same text serves as select list and group by list, because SQL demands that each column
    // outside a sum be grouped. A column added here lands in both, so it must be a plain column
    // without alias or aggregate. An order comes back as one row as long as its lines agree in all
    // these columns.
    const QString head = QStringLiteral(
        "TempSheet.id, TempSheet.W_Name, TempSheet.Provide_id, ProvideBasic.Provide_Name, TempSheet.Date_Time,"
        " TempSheet.Personnel_Name, TempSheet.Settlement, TempSheet.U_Name, TempSheet.JhRQ, TempSheet.Temp_DateTime,"
        " TempSheet.yfje, TempSheet.SaveZT, ProvideBasic.Provide_Linkman, ProvideBasic.Provide_Tel,"
        " ProvideBasic.Provide_Address, ProvideBasic.Provide_Money, TempSheet.dj_bz");
    // Comparing only the first ten characters drops the time of day, so a row stamped 2024-03-31
    // 18:20 still falls into a period ending 2024-03-31.
    QString sql = QStringLiteral("select ") + head
        + QStringLiteral(", sum(TempSheet.Line_je) as zje, sum(TempSheet.sl) as zsl from TempSheet"
                         " inner join ProvideBasic on TempSheet.Provide_id = ProvideBasic.Provide_id"
                         " where TempSheet.zt=22 and left(TempSheet.Date_Time,10) between ")
        + sql::quote(from) + QStringLiteral(" and ") + sql::quote(to);
    // One arg call fills all four places marked %1. It applies to this fragment alone, not to the
    // statement built so far, so the typed text and the dates cannot disturb each other's
    // placeholders.
    if (!text.isEmpty()) {
        const QString like = sql::quote(QLatin1Char('%') + text + QLatin1Char('%'));
        sql += QStringLiteral(" and (TempSheet.Provide_id like %1 or ProvideBasic.Provide_Name like %1"
                              " or ProvideBasic.Provide_NameShort like %1 or ProvideBasic.Provide_Tel like %1)")
                   .arg(like);
    }
    if (!received) sql += QStringLiteral(" and TempSheet.SaveZT=0");
    return sql + QStringLiteral(" group by ") + head;
}

QString purchaseOrderLinesSql(const QString& number)
{
    return QStringLiteral(
               "select TempSheet.P_ID, P_Name, P_Type, T_P_Unit, P_Brand, T_P_Tm, dj, sl, dj*sl as zje, ch, ys, pz,"
               " TempSheet.bz from TempSheet inner join PartBasic on TempSheet.P_ID = PartBasic.P_ID"
               " where TempSheet.zt = 22 and TempSheet.id = ")
        + sql::quote(number) + QStringLiteral(" order by TempSheet.auto_id");
}

// Picks the same rows as purchaseOrderLinesSql but leaves out P_Type and T_P_Tm, and delivers the
// goods' P_Unit under the name T_P_Unit. Ordering by auto_id keeps the lines in the sequence of
// their row numbers.
QString purchaseOrderSourceSql(const QString& number)
{
    return QStringLiteral(
               "select TempSheet.P_ID, p_name as P_Name, SL as sl, DJ as dj, TempSheet.bz, P_Unit as T_P_Unit, ch, ys,"
               " pz, dj*sl as zje, P_Brand from TempSheet inner join PartBasic on TempSheet.P_ID = PartBasic.P_ID"
               " where TempSheet.zt = 22 and TempSheet.id = ")
        + sql::quote(number) + QStringLiteral(" order by TempSheet.auto_id");
}

}   // namespace qm::documents
