/*
 * Builds the purchase summary in two stages: one statement groups the ledger lines by key and
 * kind, then a fold merges those groups into one row per key. The same tab value has to be passed
 * at each stage, since it picks the columns, the statement, the fold and the detail lookup
 * together. The column names are the link between them: the fold writes the declared names, and
 * the detail lookup reads the key back from the folded row. Nothing is stored here, so the caller
 * runs the statements and keeps both data sets.
 */
#include "backoffice/reports/PurchaseSummary.h"

namespace qm::reports::purchase {

namespace {

constexpr auto text = textField;
constexpr auto number = quantityField;
constexpr auto money = moneyField;

}   // namespace

// Each list must hold the names that fold writes for the same tab, and the key column detailSql
// reads: spid, lxid or ghsid. An unlisted tab gives an empty list.
QList<FieldDef> summaryFields(Tab tab)
{
    switch (tab) {
    case ByGoods:
        return {text("spid", 50), text("spmc", 100), text("dw", 20), text("gg", 50), text("splx", 50),
                number("jhsl"),   number("thsl"),    money("dj"),    money("zje"),   number("zsl")};
    case ByType:
        return {text("splx", 50), number("jhsl"), money("jhje"), number("thsl"),
                money("thje"),    number("zsl"),  money("zje"),  text("lxid", 20)};
    case BySupplier:
        return {text("ghsmc", 200), number("jhsl"), money("jhje"), number("thsl"),
                money("thje"),      number("zsl"),  money("zje"),  text("ghsid", 20)};
    }
    return {};
}

// A refused filter ends here as nullopt before any text is built, so the result must be tested
// before use.
std::optional<QString> summarySql(Tab tab, const ReportFilter& f)
{
    const std::optional<QString> where = summaryConditions(f);
    if (!where) return std::nullopt;
    // The groups come ordered by key, then kind: the first group of a key is its purchases
    // when it has any. An average over no quantity is 0.
    switch (tab) {
    case ByGoods:
        // Grouping by zt leaves one of rksl and thsl at 0 in each group. dj is weighted by
        // quantity: 2 units at 10 and 3 at 20 give 80 / 5 = 16.
        return QStringLiteral("select StockChange.P_ID, P_Name, P_Type, NoteName, T_P_Unit, StockChange.zt,"
                              " sum(case when StockChange.zt = 2 then sl else 0 end) as rksl,"
                              " sum(case when StockChange.zt = 3 then abs(sl) else 0 end) as thsl,"
                              " case when sum(abs(sl)) = 0 then 0 else sum(dj * abs(sl)) / sum(abs(sl)) end as dj")
            + kLedgerJoin + kTypeJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by StockChange.P_ID, P_Name, P_Type, NoteName, T_P_Unit, StockChange.zt"
                             " order by StockChange.P_ID, StockChange.zt, min(StockChange.auto_id)");
    case ByType:
        // Both kinds come out as positive sums, so zt is the only thing that still tells a return
        // from a purchase.
        return QStringLiteral("select NoteName as splx, StockChange.zt, Child_Num, sum(abs(sl)) as sl,"
                              " sum(abs(Line_je)) as je")
            + kLedgerJoin + kTypeJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by NoteName, StockChange.zt, Child_Num"
                             " order by Child_Num, StockChange.zt, min(StockChange.auto_id)");
    case BySupplier:
        return QStringLiteral("select DW_ID as ghsid, DW_Name as ghsmc, StockChange.zt, sum(abs(sl)) as sl,"
                              " sum(abs(Line_je)) as je")
            + kLedgerJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by DW_ID, DW_Name, StockChange.zt"
                             " order by DW_ID, StockChange.zt, min(StockChange.auto_id)");
    }
    return std::nullopt;
}

void fold(Tab tab, const DataSet& groups, DataSet& summary)
{
    switch (tab) {
    case ByGoods:
        // zje at the lines' own prices, without the discount: each group's quantity times its
        // average price. The names and the shown average are the first group's.
        foldGroups(groups, QStringLiteral("P_ID"), kKinds, summary, QStringLiteral("spid"),
                   [names = GoodsNames(summary, groups)](DataSet& row, const GroupRow& g, bool isNew) {
                       const bool purchase = g.kind() == 2;
                       // Returns count negative. A group of 10 bought at 5 and one of 2 returned
                       // at 5.5 fold to jhsl 10, thsl 2, zsl 8 and zje 50 - 11 = 39.
                       const double q = purchase ? g.number(QStringLiteral("rksl")) : -g.number(QStringLiteral("thsl"));
                       const Currency dj = g.money(QStringLiteral("dj"));
                       if (isNew) names.set(row, g);
                       const QString in = purchase ? QStringLiteral("jhsl") : QStringLiteral("thsl");
                       // Adds rather than assigns, because goods recorded under two names give two
                       // groups of one kind. The second minus turns a return's q positive again
                       // for thsl.
                       row.setValue(in, row.value(in).toDouble() + (purchase ? q : -q));
                       row.setValue(QStringLiteral("zsl"), row.value(QStringLiteral("zsl")).toDouble() + q);
                       row.setValue(QStringLiteral("zje"), row.value(QStringLiteral("zje")).toCurrency() + dj * q);
                   });
        return;
    case ByType:
    case BySupplier: {
        InOutFold s;
        const bool byType = tab == ByType;
        // The type key changes its name on the way, from Child_Num in the groups to lxid in the
        // summary; the supplier key is ghsid in both.
        s.groupKey = byType ? QStringLiteral("Child_Num") : QStringLiteral("ghsid");
        s.summaryKey = byType ? QStringLiteral("lxid") : QStringLiteral("ghsid");
        s.names = {byType ? qMakePair(QStringLiteral("splx"), QStringLiteral("splx"))
                          : qMakePair(QStringLiteral("ghsmc"), QStringLiteral("ghsmc"))};
        s.inKind = 2;
        s.outKind = 3;
        s.inQty = QStringLiteral("jhsl");
        s.inAmount = QStringLiteral("jhje");
        s.outQty = QStringLiteral("thsl");
        s.outAmount = QStringLiteral("thje");
        s.outSign = 1;
        foldInOut(groups, summary, s);
        return;
    }
    }
}

// Takes the key from the summary's current row, so the summary must stand on the wanted row. Pass
// the filter the summary was made with, or the lines won't add up to it.
QString detailSql(Tab tab, const ReportFilter& f, const DataSet& summary)
{
    switch (tab) {
    case ByGoods:
        return reports::detailSql(
            keyRule(QStringLiteral("StockChange.p_id"), summary.value(QStringLiteral("spid")).toString()), f);
    case ByType:
        // lxid was filled from Child_Num, so lines are matched by the type's number and not by its
        // displayed name.
        return reports::detailSql(
            keyRule(QStringLiteral("P_Specifications"), summary.value(QStringLiteral("lxid")).toString()), f);
    case BySupplier:
        return reports::detailSql(keyRule(QStringLiteral("DW_id"), summary.value(QStringLiteral("ghsid")).toString()),
                                  f);
    }
    return {};
}

}   // namespace qm::reports::purchase
