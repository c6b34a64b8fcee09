/*
 * Builds the SQL for the staff analysis and turns four query results into a commission table.
 * summarySql, linesSql and commissionLinesSql are complete reads over the ledger join. The
 * commission tab instead needs staffSql, totalsSql, lineCommissionsSql and bracketsSql to be run
 * first and their results handed to foldCommission together. That fold reads them by column
 * position, so the select lists and the fold have to change in step. Totals and line commissions
 * are matched by staff name, brackets by staff id.
 */
#include "backoffice/reports/StaffReports.h"
#include "backoffice/reports/SalesSummary.h"
#include "platform/sql/SqlDatabase.h"

#include <QHash>
#include <cmath>
#include <cstdint>

namespace qm::reports::staff {

namespace {

constexpr auto text = textField;
constexpr auto money = moneyField;

// A percentage of an amount to the nearest ten-thousandth, an exact half to the even one,
// from the exact product.
Currency percentOf(Currency amount, Currency percent)
{
    // raw × raw / 100 counts in 10^-10; 10^6 of them make a ten-thousandth.
    const long double exact = static_cast<long double>(amount.raw()) * static_cast<long double>(percent.raw()) / 1e6L;
    // Floor rather than truncation keeps rest between 0 and 1 for negative amounts too: -1.5 gives
    // whole -2 and rest 0.5, and since -2 is even it stays.
    const long double whole = std::floor(exact);
    const long double rest = exact - whole;
    std::int64_t q = static_cast<std::int64_t>(whole);
    // Raw 50 (0.0050) at 1 percent gives 0.5, and q = 0 is even, so the result is 0; raw 150 gives
    // 1.5, and q = 1 is odd, so it becomes 2.
    if (rest > 0.5L || (rest == 0.5L && q % 2 != 0)) ++q;
    return Currency::fromRaw(q);
}

// One commission step. The amount is a percentage when the bracket is of kind 0 and a sum of money
// when it is of kind 1, so it can't be read without knowing the kind it was looked up under.
struct Bracket {
    Currency from, to, amount;
    QString text;
};

}   // namespace

// The result starts with " and ", so it must follow another condition in the where clause. A
// chosen name is taken as it is, even if that person is no longer active; the Personnel_Stop test
// applies only when nobody is chosen.
QString staffCondition(const QString& chosen, const QString& column)
{
    // Both values go in through one arg call, so a "%1" inside a name is not taken for a
    // placeholder.
    if (!chosen.isEmpty()) return QStringLiteral(" and %1 = %2").arg(column, sql::quote(chosen));
    return QStringLiteral(" and %1 in (select Personnel_Name from PersonnelBasic where Personnel_Stop = 0)")
        .arg(column);
}

// Grouping by zt as well as name gives a member up to two rows, one for kind 4 and one for kind 5.
// Profit is the line amounts less unit cost times Unit_SL.
std::optional<QString> summarySql(const ReportFilter& f)
{
    // No statement at all is returned when the goods type in the filter is not accepted, so
    // callers must check the optional before running it.
    if (!goodsTypeAccepted(f)) return std::nullopt;
    return QStringLiteral("select case when isnull(Personnel_Name, '') = '' then %1 else Personnel_Name end as ygmc,"
                          " StockChange.zt, sum(sl) as sl, sum(Line_je) as je, sum(cb * Unit_SL) as cb,"
                          " sum(Line_je) - sum(cb * Unit_SL) as lr")
               .arg(sql::quote(sales::kNoStaff))
        + kLedgerJoin + QStringLiteral(" where ") + periodRule(f) + QStringLiteral(" and StockChange.Zt in (4, 5)")
        + goodsTypeRule(f) + staffCondition(f.staff)
        + QStringLiteral(" group by Personnel_Name, StockChange.zt order by Personnel_Name, StockChange.zt, "
                         "min(StockChange.auto_id)");
}

// The same conditions as summarySql but without grouping, newest line first, so for one filter
// these are the lines its sums are made of.
std::optional<QString> linesSql(const ReportFilter& f)
{
    if (!goodsTypeAccepted(f)) return std::nullopt;
    return QStringLiteral(
               "select id, StockChange.Zt, Ztsm, StockChange.P_ID, P_Name, T_P_Unit, dzl, Dj, sl, Line_je as zje,"
               " Line_je - cb * Unit_SL as lr, Date_Time, StockChange.U_Name, W_Name, DW_Name, Personnel_Name,"
               " StockChange.bz")
        + kLedgerJoin + QStringLiteral(" where ") + periodRule(f) + QStringLiteral(" and StockChange.Zt in (4, 5)")
        + goodsTypeRule(f) + staffCondition(f.staff) + QStringLiteral(" order by Date_Time desc");
}

// foldCommission reads these columns by position: 0 the mode, 1 the percentage, 2 the name, 3 the
// id. As in staffCondition, a chosen name is found even when the member is stopped.
QString staffSql(const ReportFilter& f)
{
    const QString who = f.staff.isEmpty() ? QStringLiteral("Personnel_Stop = 0")
                                          : QStringLiteral("Personnel_Name = %1").arg(sql::quote(f.staff));
    return QStringLiteral(
               "select Personnel_Tc, Personnel_Tc_Je, Personnel_Name, Personnel_id from PersonnelBasic where ")
        + who;
}

// Sales are ys_je less the discount yh_je, and profit takes the cost xs_cb off as well: 1000 with
// a discount of 100 and a cost of 600 gives 900 and 300.
QString totalsSql(const ReportFilter& f)
{
    return QStringLiteral(
               "select Personnel_Name, sum(ys_je - yh_je) as ze, sum(ys_je - yh_je - xs_cb) as lr from PJ_CK where ")
        + periodRule(f) + QStringLiteral(" and Dj_zt in (1, 2)") + staffCondition(f.staff)
        + QStringLiteral(" group by Personnel_Name");
}

// Reads StockChange alone, without the ledger join, so its columns need no table prefix.
QString lineCommissionsSql(const ReportFilter& f)
{
    return QStringLiteral("select Personnel_Name, sum(tcje) as tc from StockChange where ") + periodRule(f)
        + QStringLiteral(" and Zt in (4, 5)") + staffCondition(f.staff) + QStringLiteral(" group by Personnel_Name");
}

// The order by id matters: foldCommission takes the first bracket that fits, so where brackets
// overlap the lowest id wins. All members' brackets are read, whatever the filter.
QString bracketsSql()
{
    return QStringLiteral("select Personnel_id, tc_zt, Tc_SX, Tc_XX, Tc_JE, Tc_bz from Personnel_Tc order by id");
}

QList<FieldDef> commissionFields()
{
    return {text("ygmc", 50), text("ygid", 20), money("xsje"),   money("xslr"),
            text("tcms", 50), money("tcje"),    text("bz", 200), {QStringLiteral("tczt"), FieldType::Integer, 0}};
}

// Every staff row yields exactly one commission row, also for members without sales or with mode
// 0; names absent from the totals or line commissions get default amounts.
void foldCommission(const DataSet& staff, const DataSet& totals, const DataSet& lineCommissions,
                    const DataSet& brackets, DataSet& commission)
{
    declare(commission, commissionFields());
    // Name to sales (first) and profit (second). totalsSql groups by name, so an insert has no
    // earlier entry of the same name to replace.
    QHash<QString, QPair<Currency, Currency>> totalOf;
    for (int r = 0; r < totals.recordCount(); ++r)
        totalOf.insert(totals.valueAt(r, 0).toString(),
                       {totals.valueAt(r, 1).toCurrency(), totals.valueAt(r, 2).toCurrency()});
    QHash<QString, Currency> lineOf;
    for (int r = 0; r < lineCommissions.recordCount(); ++r)
        lineOf.insert(lineCommissions.valueAt(r, 0).toString(), lineCommissions.valueAt(r, 1).toCurrency());
    // The brackets of a staff member and kind (0 percentages, 1 fixed amounts), as entered. The
    // staff member is matched by code in code: a name with a quote needs no quoting.
    QHash<QString, QList<Bracket>> bracketsOf;
    // The line feed keeps id and kind apart: without it, id 1 with kind 10 and id 11 with kind 0
    // would share the key "110".
    for (int r = 0; r < brackets.recordCount(); ++r)
        bracketsOf[brackets.valueAt(r, 0).toString() + QLatin1Char('\n') + brackets.valueAt(r, 1).toString()].append(
            {brackets.valueAt(r, 2).toCurrency(), brackets.valueAt(r, 3).toCurrency(),
             brackets.valueAt(r, 4).toCurrency(), brackets.valueAt(r, 5).toString()});
    // Both ends of a bracket are inclusive. With 0 to 1000 entered before 1000 to 5000, sales of
    // exactly 1000 take the first. The returned pointer leads into bracketsOf, which must not
    // change while it is in use.
    const auto bracketFor = [&bracketsOf](const QString& id, int kind, Currency amount) -> const Bracket* {
        const auto it = bracketsOf.constFind(id + QLatin1Char('\n') + QString::number(kind));
        if (it == bracketsOf.constEnd()) return nullptr;
        for (const Bracket& b : *it)
            if (b.from <= amount && amount <= b.to) return &b;
        return nullptr;
    };
    const QString outside = QStringLiteral("销售金额不在提成等级中");
    for (int r = 0; r < staff.recordCount(); ++r) {
        const int mode = int(staff.valueAt(r, 0).toInt());
        const Currency percent = staff.valueAt(r, 1).toCurrency();
        const QString name = staff.valueAt(r, 2).toString();
        const QString id = staff.valueAt(r, 3).toString();
        const auto total = totalOf.value(name);
        Currency amount;
        QString how = QStringLiteral("不提成");
        QString note;
        switch (mode) {
        case 1:
            how = QStringLiteral("按商品销售提成");
            amount = lineOf.value(name).roundedBankers(4);
            break;
        // Both modes choose the bracket by sales, never by profit. For sales of 12000 in a bracket
        // with amount 3, mode 2 gives 360 and mode 4 gives 3.
        case 2:
        case 4: {
            how = mode == 2 ? QStringLiteral("按销售额分等级百分比提成") : QStringLiteral("按销售额分等级固定金额提成");
            const Bracket* b = bracketFor(id, mode == 2 ? 0 : 1, total.first);
            note = b ? b->text : outside;
            // With no fitting bracket the amount keeps its default and the note says that the
            // sales lie outside the brackets.
            if (b) amount = mode == 2 ? percentOf(total.first, b->amount) : b->amount;
            break;
        }
        case 3:
            how = QStringLiteral("按销售利润百分比提成");
            amount = percentOf(total.second, percent);
            note = QStringLiteral("按销售利润的") + percent.toString() + QStringLiteral("%提成");
            break;
        // Mode 0 and any unknown mode keep the "不提成" text and the default amount set before the
        // switch.
        default:
            break;
        }
        commission.append();
        commission.setValue(QStringLiteral("ygmc"), name);
        commission.setValue(QStringLiteral("xsje"), total.first);
        commission.setValue(QStringLiteral("xslr"), total.second);
        commission.setValue(QStringLiteral("tcms"), how);
        commission.setValue(QStringLiteral("tcje"), amount);
        commission.setValue(QStringLiteral("bz"), note);
        commission.setValue(QStringLiteral("tczt"), mode);
        commission.post();
    }
}

// Uses the kinds and period of lineCommissionsSql and, like it, ignores the goods type, so the
// tcje values listed are those summed for this member. Here zje is dj * sl, while linesSql shows
// the recorded Line_je.
QString commissionLinesSql(const ReportFilter& f, const QString& name)
{
    return QStringLiteral("select StockChange.P_ID, P_Name, P_Unit, dj, sl, dj * sl as zje, tcje") + kLedgerJoin
        + QStringLiteral(" where StockChange.Zt in (4, 5) and Personnel_Name = %1 and ").arg(sql::quote(name))
        + periodRule(f);
}

}   // namespace qm::reports::staff
