/*
 * Builds the SQL for the sales summary in four groupings, adds the resulting groups up into one
 * row per key, and builds the statement for the ledger lines behind a chosen row. summaryFields
 * declares the target columns, summarySql returns groups of one kind each (4 sale, 5 return), fold
 * merges a key's groups, and detailSql reads the key back from the summary. The steps are tied
 * together by field names given as strings, so a renamed column must change in each of them.
 */
#include "backoffice/reports/SalesSummary.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::reports::sales {

namespace {

constexpr auto text = textField;
constexpr auto number = quantityField;
constexpr auto money = moneyField;
// Sale value, cost and profit of the lines of a group.
const QString kFigures = QStringLiteral(
    " sum(Line_je) as je, sum(cb * Unit_SL) as cb, sum(Line_je) - sum(cb * Unit_SL) as lr");

}   // namespace

// The names must stay those that fold writes and detailSql looks up. Goods have only the net
// amount zje, because their fold adds sales and returns into one field; the other tabs also keep
// xsje and thje apart.
QList<FieldDef> summaryFields(Tab tab)
{
    switch (tab) {
    case ByGoods:
        return {text("spid", 50), text("spmc", 100), text("dw", 20), text("gg", 50), text("splx", 50), number("xssl"),
                number("thsl"),   money("dj"),       money("zje"),   number("zsl"),  money("cb"),      money("lr")};
    case ByType:
        return {text("splx", 50), number("xssl"), money("xsje"),    number("thsl"), money("thje"),
                number("zsl"),    money("zje"),   text("lxid", 20), money("cb"),    money("lr")};
    case ByCustomer:
        return {text("khmc", 200), number("xssl"), money("xsje"),    number("thsl"), money("thje"),
                number("zsl"),     money("zje"),   text("khid", 20), money("cb"),    money("lr")};
    case ByStaff:
        return {text("ygmc", 50), text("ygid", 20), number("xssl"), money("xsje"), number("thsl"),
                money("thje"),    money("zje"),     number("zsl"),  money("cb"),   money("lr")};
    }
    return {};
}

std::optional<QString> summarySql(Tab tab, const ReportFilter& f)
{
    // Worked out before the source is chosen, so a filter refused here yields no statement on the
    // sums path either.
    const std::optional<QString> where = summaryConditions(f);
    if (!where) return std::nullopt;
    // Ordered by key, then kind: a key's first group is its sales when it has any.
    switch (tab) {
    case ByGoods:
        // Both goods statements must return the same column names, because fold finds cksl, thsl,
        // zje, cb and lr by name and cannot tell which of the two ran.
        if (sumsServe(f)) {
            const std::optional<QString> sums = sumConditions(f);
            if (!sums) return std::nullopt;
            // The same groups from the sums: a unit's first line is its key's oldest row.
            return QStringLiteral("select StockChange.P_ID, P_Name, P_Type, NoteName, T_P_Unit, StockChange.zt,"
                                  " sum(case when StockChange.zt = 4 then StockChange.sl else 0 end) as cksl,"
                                  " sum(case when StockChange.zt = 5 then StockChange.asl else 0 end) as thsl,"
                                  " case when sum(StockChange.asl) = 0 then 0 else sum(StockChange.aje) / "
                                  "sum(StockChange.asl) end as dj,"
                                  " sum(StockChange.je) as zje, sum(StockChange.cb) as cb, sum(StockChange.je) - "
                                  "sum(StockChange.cb) as lr")
                + kGoodsSumJoin + kTypeJoin + QStringLiteral(" where ") + *sums
                + QStringLiteral(" group by StockChange.P_ID, P_Name, P_Type, NoteName, T_P_Unit, StockChange.zt"
                                 " order by StockChange.P_ID, StockChange.zt, min(StockChange.first_id)");
        }
        // abs makes the returned quantity thsl positive, while zje keeps the stored sign. dj is an
        // average weighted by quantity: lines of 2 for 20.00 and 3 for 45.00 give 65 / 5 = 13. The
        // case avoids a division by zero when a group has no quantity.
        return QStringLiteral("select StockChange.P_ID, P_Name, P_Type, NoteName, T_P_Unit, StockChange.zt,"
                              " sum(case when StockChange.zt = 4 then sl else 0 end) as cksl,"
                              " sum(case when StockChange.zt = 5 then abs(sl) else 0 end) as thsl,"
                              " case when sum(abs(sl)) = 0 then 0 else sum(abs(Line_je)) / sum(abs(sl)) end as dj,"
                              " sum(Line_je) as zje, sum(cb * Unit_SL) as cb, sum(Line_je) - sum(cb * Unit_SL) as lr")
            + kLedgerJoin + kTypeJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by StockChange.P_ID, P_Name, P_Type, NoteName, T_P_Unit, StockChange.zt"
                             " order by StockChange.P_ID, StockChange.zt, min(StockChange.auto_id)");
    case ByType:
        return QStringLiteral("select NoteName as splx, StockChange.zt, Child_Num, sum(sl) as sl,") + kFigures
            + kLedgerJoin + kTypeJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by NoteName, StockChange.zt, Child_Num"
                             " order by Child_Num, StockChange.zt, min(StockChange.auto_id)");
    case ByCustomer:
        // isnull turns a missing name into an empty one, so both get the kNoCard label. arg runs
        // before the conditions are appended; afterwards it would also replace a %1 standing in
        // the filter's text.
        return QStringLiteral("select DW_ID as khid,"
                              " case when isnull(DW_Name, '') = '' then %1 else DW_Name end as khmc,"
                              " StockChange.zt, sum(sl) as sl,")
                   .arg(sql::quote(kNoCard))
            + kFigures + kLedgerJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by DW_ID, DW_Name, StockChange.zt"
                             " order by DW_ID, StockChange.zt, min(StockChange.auto_id)");
    case ByStaff:
        // Grouping is by the stored name, so null and empty names form separate groups, yet both
        // come out as kNoStaff, and that label is the key the fold works with.
        return QStringLiteral(
                   "select case when isnull(Personnel_Name, '') = '' then %1 else Personnel_Name end as ygmc,"
                   " StockChange.zt, sum(sl) as sl,")
                   .arg(sql::quote(kNoStaff))
            + kFigures + kLedgerJoin + QStringLiteral(" where ") + *where
            + QStringLiteral(" group by Personnel_Name, StockChange.zt"
                             " order by Personnel_Name, StockChange.zt, min(StockChange.auto_id)");
    }
    return std::nullopt;
}

// Goods are folded here because their statement gives sold and returned quantities in columns of
// their own, and the names need GoodsNames. The other tabs deliver sl and je per kind and go
// through foldInOut, set up by salesFold.
void fold(Tab tab, const DataSet& groups, DataSet& summary)
{
    if (tab == ByGoods) {
        const auto in = [&summary](const char* f) { return summary.fieldIndex(QString::fromLatin1(f)); };
        const auto from = [&groups](const char* f) { return groups.fieldIndex(QString::fromLatin1(f)); };
        const int sold = in("xssl"), returned = in("thsl"), net = in("zsl");
        const int soldGroup = from("cksl"), returnedGroup = from("thsl");
        const std::pair<int, int> sums[] = {{in("zje"), from("zje")}, {in("cb"), from("cb")}, {in("lr"), from("lr")}};
        const GoodsNames names(summary, groups);
        foldGroups(groups, QStringLiteral("P_ID"), kKinds, summary, QStringLiteral("spid"),
                   [&](DataSet& row, const GroupRow& g, bool isNew) {
                       if (isNew) names.set(row, g);
                       // Whatever is not kind 4 is taken as a return, so a kind added to kKinds
                       // needs its own branch. Net quantity is sold less returned: 10 sold and 3
                       // returned give xssl 10, thsl 3 and zsl 7.
                       if (g.kind() == 4) {
                           const double q = g.at(soldGroup).toDouble();
                           addNumber(row, sold, q);
                           addNumber(row, net, q);
                       } else {
                           const double q = g.at(returnedGroup).toDouble();
                           addNumber(row, returned, q);
                           addNumber(row, net, -q);
                       }
                       // Amounts are added without a change of sign because return lines are
                       // stored negative: 100.00 sold and -30.00 returned give zje 70.00.
                       for (const auto& [to, field] : sums) addMoney(row, to, g.at(field).toCurrency());
                   });
        return;
    }
    InOutFold s;
    switch (tab) {
    case ByType:
        s.groupKey = QStringLiteral("Child_Num");
        s.summaryKey = QStringLiteral("lxid");
        s.names = {qMakePair(QStringLiteral("splx"), QStringLiteral("splx"))};
        break;
    case ByCustomer:
        s.groupKey = QStringLiteral("khid");
        s.summaryKey = QStringLiteral("khid");
        s.names = {qMakePair(QStringLiteral("khmc"), QStringLiteral("khmc"))};
        break;
    // The staff name is both the key and the shown text, so no name pair is needed.
    default:
        s.groupKey = QStringLiteral("ygmc");
        s.summaryKey = QStringLiteral("ygmc");
        break;
    }
    foldInOut(groups, summary, salesFold(s.groupKey, s.summaryKey, s.names));
}

InOutFold salesFold(const QString& groupKey, const QString& summaryKey, const QList<QPair<QString, QString>>& names)
{
    InOutFold s;
    s.groupKey = groupKey;
    s.summaryKey = summaryKey;
    s.names = names;
    s.inKind = 4;
    s.outKind = 5;
    s.inQty = QStringLiteral("xssl");
    s.inAmount = QStringLiteral("xsje");
    s.outQty = QStringLiteral("thsl");
    s.outAmount = QStringLiteral("thje");
    s.outSign = -1;   // return lines are stored negative
    s.sums = {QStringLiteral("cb"), QStringLiteral("lr")};
    return s;
}

// The key comes from the summary's current row, so the summary must stand on the chosen row before
// the call.
QString detailSql(Tab tab, const ReportFilter& f, const DataSet& summary)
{
    const auto key = [&summary](const char* field) { return summary.value(QString::fromLatin1(field)).toString(); };
    switch (tab) {
    case ByGoods:
        return reports::detailSql(keyRule(QStringLiteral("StockChange.p_id"), key("spid")), f);
    case ByType:
        return reports::detailSql(keyRule(QStringLiteral("P_Specifications"), key("lxid")), f);
    case ByCustomer:
        return reports::detailSql(keyRule(QStringLiteral("DW_id"), key("khid")), f);
    case ByStaff: {
        const QString name = key("ygmc");
        // kNoStaff exists only as a label made by the summary statement, so it is turned back into
        // an empty key before the rule is built.
        return reports::detailSql(keyRule(QStringLiteral("Personnel_Name"), name == kNoStaff ? QString() : name), f);
    }
    }
    return {};
}

}   // namespace qm::reports::sales
