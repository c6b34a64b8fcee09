/*
 * Holds the alarm's rules apart from its windows: it composes SQL text and fills data sets, but
 * runs no statement itself. The list that stockAlarmSql describes is what alarmDocumentLines later
 * reads, and the two are tied by the lx column, whose text decides which document a row goes to.
 * The header function supplies the values that accompany those lines.
 */
#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/inventory/StockQueries.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::inventory {

// With an upper limit of 100, a total of 120 is listed and a total of exactly 100 is not, since
// both comparisons are strict.
QString stockAlarmSql(AlarmKind kind, const QString& text)
{
    // Only goods with a limit can alarm, and few have one: their stock is summed goods by goods
    // through the stock's goods index, once whatever the kinds (a goods without stock rows has
    // no total and never alarms). Each kind asked for is a row of its own that a goods joins
    // when its total lies beyond that kind's limit, so a goods beyond both is listed under each.
    QStringList kinds;
    // All passes both tests and gets two rows in k; Upper or Lower passes one, so k is never
    // empty. The number n drives both the join condition and the sort that puts upper alarms
    // first.
    if (kind != AlarmKind::Lower) kinds << QStringLiteral("select 1 as n, %1 as lx").arg(sql::quote(kAboveUpper));
    if (kind != AlarmKind::Upper) kinds << QStringLiteral("select 2 as n, %1 as lx").arg(sql::quote(kBelowLower));
    // Both markers are replaced in one arg call, so percent signs in the search text are not
    // mistaken for the second marker.
    return QStringLiteral(
               "select t.p_id, p_name, P_Unit, P_Type, t.sl, P_StockUp, P_StockDown, k.lx, Lately_PurchasePrice,"
               " P_TM from (select P_ID as p_id, P_Name, P_Unit, P_Type, P_StockUp, P_StockDown,"
               " Lately_PurchasePrice, P_Tm, (select sum(Part_SL) from Stock where Stock.P_ID = PartBasic.P_ID)"
               " as sl from PartBasic where (P_StockUp <> 0 or P_StockDown <> 0)%1) t inner join (%2) k on"
               " (k.n = 1 and t.sl > P_StockUp and P_StockUp <> 0) or (k.n = 2 and t.sl < P_StockDown and"
               " P_StockDown <> 0) order by k.n, t.p_id")
        .arg(textRule(text,
                      {QStringLiteral("P_ID"), QStringLiteral("p_name"), QStringLiteral("P_NameShort"),
                       QStringLiteral("P_tm")}),
             kinds.join(QStringLiteral(" union all ")));
}

// The goods code is inserted last, so nothing in it can be taken for a marker still to be filled.
// A limit of 0 switches that alarm off.
QString alarmLimitSql(bool upper, const QString& goodsId, qint64 limit)
{
    return QStringLiteral("update PartBasic set %1=%2 where P_ID=%3")
        .arg(upper ? QStringLiteral("P_StockUp") : QStringLiteral("P_StockDown"))
        .arg(limit)
        .arg(sql::quote(goodsId));
}

// A stock of 3 under a lower limit of 10 gives a receipt line of 7; a stock of 120 over an upper
// limit of 100 gives a return line of 20.
void alarmDocumentLines(const DataSet& list, AlarmDocument document, DataSet& lines)
{
    // The columns are created before the list is checked, so the caller gets an empty set with the
    // right layout even from an inactive list.
    docs::createLines(lines, docs::PacketLayout::StockAlarmLines);
    if (!list.active()) return;
    const bool receipt = document == AlarmDocument::Receipt;
    const QString wanted = receipt ? kBelowLower : kAboveUpper;
    // Reads by row number, which leaves the list's current record, and with it the selected row,
    // where it is.
    auto at = [&list](int row, const char* field) { return list.valueAt(row, list.fieldIndex(QLatin1String(field))); };
    for (int r = 0; r < list.recordCount(); ++r) {
        if (at(r, "lx").toString() != wanted) continue;
        const double stock = at(r, "sl").toDouble();
        const double quantity = receipt ? at(r, "P_StockDown").toDouble() - stock
                                        : stock - at(r, "P_StockUp").toDouble();
        lines.append();
        lines.setValue(QStringLiteral("P_ID"), at(r, "p_id"));
        lines.setValue(QStringLiteral("P_Name"), at(r, "p_name"));
        lines.setValue(QStringLiteral("T_P_Unit"), at(r, "P_Unit"));
        lines.setValue(QStringLiteral("dj"), at(r, "Lately_PurchasePrice").toDouble());
        lines.setValue(QStringLiteral("sl"), quantity);
        lines.setValue(QStringLiteral("zje"), 0.0);
        for (const char* empty : {"bz", "ys", "ch", "pz", "p_gn"}) lines.setValue(QLatin1String(empty), QString());
        lines.setValue(QStringLiteral("Kc_SP"), 0);
        lines.setValue(QStringLiteral("dzl"), 1.0);
        lines.post();
    }
    lines.first();
}

// The day is passed in rather than read here, and zt carries the enum's value, 2 for a receipt and
// 3 for a return.
QHash<QString, Value> alarmDocumentHeader(AlarmDocument document, const QDate& today)
{
    const PublicState& s = pub();
    return {{QStringLiteral("rq"), today.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("bz"), QStringLiteral("报警生成单据")},
            {QStringLiteral("U_name"), s.U_Name},
            {QStringLiteral("u_id"), s.Uses_ID},
            {QStringLiteral("Chain_ID"), s.Chain_ID},
            {QStringLiteral("Print"), false},
            {QStringLiteral("zt"), int(document)}};
}

}   // namespace qm::inventory
