/*
 * Builds the SQL text behind the debt, buying and birthday reminders; nothing here runs a
 * statement. Each builder starts from a fixed select and appends the conditions of the chosen
 * option, so an appended piece begins with " and ". The current day comes in as a parameter, and
 * stored dates are compared as text.
 */
#include "backoffice/reports/Reminders.h"
#include "core/util/Calendar.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::reports::remind {

namespace {

// debtsSql uses this both as the column qk and in the test above zero, so the amount listed is the
// amount tested.
const QString kOwing = QStringLiteral("(PJ_CK.YS_je-PJ_CK.SS_je-PJ_CK.YH_je-PJ_CK.yfk_je)");

// The "mm-dd" of a day as a member of that calendar keeps his birthday.
QString monthDay(const QDate& day, bool lunar)
{
    return lunar ? FormatDate(day, 1) : day.toString(QStringLiteral("MM-dd"));
}

// From `from` to `to` as "mm-dd" texts, both included; a range past the year's end wraps.
QString birthdayRange(const QString& from, const QString& to)
{
    // Both ends must be zero-padded "mm-dd", or text order would not be calendar order.
    if (from <= to)
        return QStringLiteral(" and M_Birthday >= %1 and M_Birthday <= %2").arg(sql::quote(from), sql::quote(to));
    // From 12-30 to 01-02 no text lies between the ends, so either condition is enough; the
    // brackets keep the "or" from undoing the conditions before it.
    return QStringLiteral(" and (M_Birthday >= %1 or M_Birthday <= %2)").arg(sql::quote(from), sql::quote(to));
}

QString birthdayPart(bool lunar, BirthdayOption option, int days, const QDate& today)
{
    QString range;
    switch (option) {
    case BirthdayOption::Today:
        range = birthdayRange(monthDay(today, lunar), monthDay(today, lunar));
        break;
    // Without the limit, 370 days from 1 March in a common year would end on 6 March and read as
    // the short range 03-01 to 03-06.
    case BirthdayOption::WithinDays:
        // A year or more ahead holds every birthday of either calendar.
        if (days < 354) range = birthdayRange(monthDay(today, lunar), monthDay(today.addDays(days), lunar));
        break;
    case BirthdayOption::InDays: {
        const QString d = monthDay(today.addDays(days), lunar);
        range = birthdayRange(d, d);
        break;
    }
    }
    // Empty birthdays are excluded because an empty text sorts before "01-02" and would pass the
    // second half of a wrapped range.
    return QStringLiteral(
               "select M_ID, M_Name, M_Tel, '生日提醒' as lx, %1+M_Birthday as Remind_bz, M_Money, M_Consume,"
               " M_Integral, M_Address, M_Bz from Member where BirState = %2 and M_Birthday <> ''")
               .arg(sql::quote(lunar ? QStringLiteral("农历") : QStringLiteral("公历")))
               .arg(lunar ? 1 : 0)
        + range;
}

}   // namespace

QString debtsSql(DebtOption option, int days, const QDate& today)
{
    const QString t = sql::quote(fmt::date(today));
    QString when;
    switch (option) {
    case DebtOption::Today:
        when = QStringLiteral(" and left(HK_Date_Time,10) = %1").arg(t);
        break;
    case DebtOption::Overdue:
        when = QStringLiteral(" and left(HK_Date_Time,10) < %1").arg(t);
        break;
    case DebtOption::All:
        break;
    case DebtOption::WithinDays:
        // Today itself is left out: on 10 May with 3 days the range is 11 to 13 May.
        when = QStringLiteral(" and left(HK_Date_Time,10) > %1 and left(HK_Date_Time,10) <= %2")
                   .arg(t, sql::quote(fmt::date(today.addDays(days))));
        break;
    }
    // The inner join drops heads whose customer has no record; arg() fills both places of %1
    // before the dates are appended.
    return QStringLiteral("select PJ_CK.id, PJ_CK.Date_Time, PJ_CK.C_id, PJ_CK.C_Name, PJ_CK.W_Name, PJ_CK.InvoiceNO,"
                          " CustomerBasic.C_Tel, CustomerBasic.C_Linkman, CustomerBasic.C_Address, %1 as qk,"
                          " PJ_CK.Personnel_Name, PJ_CK.Settlement, PJ_CK.bz, PJ_CK.Dj_zt, PJ_CK.HK_Date_Time"
                          " from PJ_CK inner join CustomerBasic on PJ_CK.C_id = CustomerBasic.C_ID"
                          " where PJ_CK.Dj_zt in (1,4) and %1 > 0")
               .arg(kOwing)
        + when;
}

QString buyingSql(const BuyingFilter& f, const QDate& today)
{
    // The left join keeps customers without a single head; they get an empty rq and a zje of 0.
    QString sql = QStringLiteral(
        "select c.C_ID, c.C_Name, c.C_Linkman, c.C_Tel, c.C_Address, c.C_BZ, isnull(t.rq,'') as rq,"
        " isnull(t.zje,0) as zje from CustomerBasic c left join (select C_id, max(Date_Time) as rq,"
        " sum(YS_je-YH_je) as zje from PJ_CK group by C_id) t on c.C_ID = t.C_id where c.C_Stop = 0");
    // With 30 days on 31 May the limit is 1 May: a last head of 30 April is listed, one of 1 May
    // is not.
    if (f.notSince)
        sql += QStringLiteral(" and (left(isnull(t.rq,''),10) < %1 or isnull(t.rq,'') = '')")
                   .arg(sql::quote(fmt::date(today.addDays(-f.days))));
    if (f.below) sql += QStringLiteral(" and isnull(t.zje,0) < %1").arg(f.amount.toString());
    return sql;
}

QString birthdaysSql(BirthdayOption option, int days, const QDate& today)
{
    // The halves ask for different BirState values, so "union all" lists no member row twice.
    return birthdayPart(false, option, days, today) + QStringLiteral(" union all ")
        + birthdayPart(true, option, days, today);
}

}   // namespace qm::reports::remind
