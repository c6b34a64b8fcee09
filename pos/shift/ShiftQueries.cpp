/*
 * Builds the SQL text for one operator's counter sales in a period, and turns the answers into the
 * handover's figures. Nothing here runs a statement: the caller takes a period from one of the two
 * period functions, passes it to a statement builder, executes the text and gives the opened sets
 * to readHandoverTotals. The builders share the fragments at the top, which are joined by plain
 * concatenation. A statement's own text therefore ends in "where" or "and", kCounterLines ends in
 * "and", and the optional filters bring their own leading " and".
 */
#include "pos/shift/ShiftQueries.h"
#include "pos/checkout/Checkout.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QStringList>

namespace qm::pos {

namespace {

QString text(const QDateTime& t) { return fmt::dateTime(t); }

// The operator's counter rows of the period in the table (or alias) given.
QString shiftRows(const QString& table, const QString& operatorName, const ShiftPeriod& period)
{
    // All four values go in with one arg() call, which replaces in a single pass, so an operator
    // name containing "%3" stays as it is. The columns carry the table's name because the goods
    // statements join a second table.
    return QStringLiteral(" %1.id like 'LS%' and %1.U_Name=%2 and %1.Date_Time>=%3 and %1.Date_Time<=%4")
        .arg(table, sql::quote(operatorName), sql::quote(text(period.from)), sql::quote(text(period.to)));
}

// Sale lines and the lines taken back at the counter.
const QString kCounterLines = QStringLiteral(" StockChange.Zt in (4,5) and");

QString anyContains(const QStringList& columns, const QString& search)
{
    // An empty search must add no text at all, as empty parentheses would not parse.
    if (search.isEmpty()) return {};
    QStringList rules;
    for (const QString& c : columns) rules << containsRule(c, search);
    // The parentheses keep the "or" inside the filter. Without them "and" would bind tighter, and
    // a match in a later column would bring in rows of other operators and periods.
    return QStringLiteral(" and (") + rules.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString inCategories(const QString& categories)
{
    // The list is inserted as it stands, so the caller must have quoted each code already.
    return categories.isEmpty() ? QString() : QStringLiteral(" and PartBasic.P_Specifications in (%1)").arg(categories);
}

Currency money(const DataSet& ds, const char* field)
{
    // A sum that could not be read counts as zero, so one failed query still leaves a complete set
    // of totals.
    return ds.active() && !ds.isEmpty() ? ds.valueIfAny(QString::fromLatin1(field)).toCurrency() : Currency();
}

}   // namespace

ShiftPeriod shiftPeriod(HeldPreset preset, const QDate& today)
{
    // Bounds are whole seconds and both are included, so 23:59:59 takes in the last second of the
    // day.
    const QTime start(0, 0, 0), end(23, 59, 59);
    QDate first = today, last = today;
    switch (preset) {
    case HeldPreset::Today:
        break;
    case HeldPreset::Yesterday:
        // The one preset that also moves the end; the others run to the end of today.
        first = last = today.addDays(-1);
        break;
    case HeldPreset::ThisWeek:
        // dayOfWeek() is 1 for Monday and 7 for Sunday. Wednesday 16 December 2026 gives 1 - 3 =
        // -2 days, Monday the 14th; a Sunday goes back six days.
        first = today.addDays(1 - today.dayOfWeek());
        break;
    case HeldPreset::ThisMonth:
        first = QDate(today.year(), today.month(), 1);
        break;
    case HeldPreset::ThisYear:
        first = QDate(today.year(), 1, 1);
        break;
    case HeldPreset::All:
        first = QDate(2000, 1, 1);
        break;
    }
    return {fmt::wallClock(first, start), fmt::wallClock(last, end)};
}

ShiftPeriod openingShiftPeriod(const QString& DLsj, const QDateTime& now)
{
    // Rebuilding the time from its parts drops the milliseconds: 14:03:27.845 becomes 14:03:27.
    const QDateTime to = fmt::wallClock(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const std::optional<QDateTime> from = fmt::parseDateTime(DLsj);
    return {from ? *from : fmt::wallClock(now.date()), to};
}

QString handoverTotalsSql(const QString& operatorName, const ShiftPeriod& period)
{
    // Sums without "group by" give one row even when no sale matches; they are null then, and
    // isnull makes them 0. The short aliases are the names readHandoverTotals looks up.
    return QStringLiteral("select isnull(sum(YS_je),0) as ys,isnull(sum(SS_je),0) as ss,isnull(sum(YH_je),0) as yh,"
                          "isnull(sum(FK_Xj),0) as xj,isnull(sum(FK_Czk),0) as czk,isnull(sum(FK_Xyk),0) as xyk,"
                          "isnull(sum(FK_Djq),0) as djq,isnull(sum(fk_jf),0) as jf,isnull(sum(FK_Zfb),0) as zfb,"
                          "isnull(sum(FK_Wx),0) as wx,isnull(sum(FK_Qt1),0) as qt1,isnull(sum(FK_Qt2),0) as qt2 "
                          "from PJ_CK where PJ_CK.Dj_zt=1 and")
        + shiftRows(QStringLiteral("PJ_CK"), operatorName, period);
}

QString handoverSummarySql(const QString& operatorName, const ShiftPeriod& period)
{
    // The unit is part of the grouping, so goods sold both by piece and by box take two rows. A
    // product sold twice and returned once shows a zsl of 1.
    return QStringLiteral(
               "select StockChange.P_ID,P_Name,P_Type,P_Brand,T_P_Unit as P_Unit,sum(sl) as zsl,sum(Line_je) as zje "
               "from StockChange,PartBasic where StockChange.P_ID=PartBasic.P_ID and")
        + kCounterLines + shiftRows(QStringLiteral("StockChange"), operatorName, period)
        + QStringLiteral(" group by StockChange.P_ID,P_Name,P_Type,T_P_Unit,P_Brand");
}

QString handoverDetailSql(const QString& operatorName, const ShiftPeriod& period)
{
    // zhj is the unit price after the discount rate: a dj of 1299 at a dzl of 0.9 gives 1169.1. No
    // order is asked for, so the rows come as the database yields them.
    return QStringLiteral(
               "select StockChange.id,Zt,Ztsm,StockChange.P_ID,P_Name,T_P_Unit as P_Unit,Dj,sl,dj*dzl as zhj,"
               "Line_je as zje,dzl,StockChange.Date_Time,StockChange.U_Name,W_Name,DW_Name,DW_id,Personnel_Name "
               "from StockChange,PartBasic where StockChange.P_ID=PartBasic.P_ID and")
        + kCounterLines + shiftRows(QStringLiteral("StockChange"), operatorName, period);
}

HandoverTotals readHandoverTotals(const DataSet& totals, const DataSet& summary)
{
    HandoverTotals t;
    t.ys = money(totals, "ys");
    t.ss = money(totals, "ss");
    t.yh = money(totals, "yh");
    t.xj = money(totals, "xj");
    t.czk = money(totals, "czk");
    t.xyk = money(totals, "xyk");
    t.djq = money(totals, "djq");
    t.jf = money(totals, "jf");
    t.zfb = money(totals, "zfb");
    t.wx = money(totals, "wx");
    t.qt1 = money(totals, "qt1");
    t.qt2 = money(totals, "qt2");
    if (summary.active()) {
        // A negative index means the set has no zsl column; the loop is then skipped and the
        // quantity stays 0. Rows of 1, 3 and 1 add up to 5.
        const int f = summary.fieldIndex(QStringLiteral("zsl"));
        for (int row = 0; f >= 0 && row < summary.recordCount(); ++row)
            t.quantity += summary.valueAt(row, f).toDouble();
    }
    return t;
}

QString recordsSql(RecordsPage page, const QString& operatorName, const ShiftPeriod& period, const QString& search,
                   const QString& categories)
{
    switch (page) {
    case RecordsPage::Sales:
        return QStringLiteral(
                   "select id,Date_Time,C_id,C_Name,W_Name,Personnel_Name,YS_je,SS_je,YH_je,FK_Xj,FK_Czk,FK_Xyk,FK_Djq,"
                   "FK_Zfb,FK_Wx,FK_Qt1,FK_Qt2,BZ,Dj_zt from PJ_CK where PJ_CK.Dj_zt=1 and")
            + shiftRows(QStringLiteral("PJ_CK"), operatorName, period)
            + anyContains({QStringLiteral("C_id"), QStringLiteral("id"), QStringLiteral("C_Name")}, search)
            + QStringLiteral(" order by Date_Time desc");
    case RecordsPage::GoodsSummary:
        // The left join keeps goods whose category code has no row in Part_Class, with an empty
        // NoteName. The search applies before the grouping, so looking for a sale number sums that
        // sale's lines alone.
        return QStringLiteral("select StockChange.P_ID,P_Name,T_P_Unit,P_Type,P_Brand,NoteName,sum(sl) as "
                              "xssl,sum(Line_je) as xsje "
                              "from StockChange inner join PartBasic on StockChange.P_ID=PartBasic.P_ID "
                              "left join Part_Class on Part_Class.Child_Num=PartBasic.P_Specifications where")
            + kCounterLines + shiftRows(QStringLiteral("StockChange"), operatorName, period)
            + anyContains({QStringLiteral("StockChange.P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                           QStringLiteral("StockChange.id"), QStringLiteral("p_tm")},
                          search)
            + inCategories(categories)
            + QStringLiteral(" group by StockChange.P_ID,P_Name,P_Type,NoteName,T_P_Unit,P_Brand");
    case RecordsPage::GoodsJournal:
        // Sorted on auto_id rather than Date_Time, so changing a line's time does not move its
        // row.
        return QStringLiteral(
                   "select "
                   "StockChange.id,StockChange.Date_Time,DW_ID,DW_Name,W_Name,StockChange.P_ID,P_Name,T_P_Unit,dj,"
                   "dzl,dj*dzl as zhj,sl,Line_je as zje,ch,Zt,Ztsm,StockChange.U_Name,Personnel_Name "
                   "from StockChange inner join PartBasic on StockChange.P_ID=PartBasic.P_ID where")
            + kCounterLines + shiftRows(QStringLiteral("StockChange"), operatorName, period)
            + anyContains({QStringLiteral("StockChange.P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                           QStringLiteral("StockChange.id"), QStringLiteral("p_tm"), QStringLiteral("DW_id"),
                           QStringLiteral("DW_Name")},
                          search)
            + inCategories(categories) + QStringLiteral(" order by StockChange.auto_id desc");
    }
    // Reached only by a value outside the enum; every page returns above.
    return {};
}

}   // namespace qm::pos
