/*
 * Writes the SQL for the member list, the spending reports and the tracking list, and collects
 * phone numbers from a loaded list. The statements grow by appending: optional rules come from
 * containsAny with their own leading " and ", or as nothing when the filter is empty, so they can
 * only follow an existing condition. Text and dates pass through quote before they enter a
 * statement.
 */
#include "backoffice/members/MemberQueries.h"
#include "platform/sql/SqlText.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::members {

namespace {

using qm::sql::quote;

QString day(const QDate& d) { return qm::fmt::date(d); }

// Starts without "and", so the caller's text must end in "where" or "and". Only the first ten
// characters of Date_Time are compared, so both end days count in full, whatever the time of day.
QString period(const SpendingFilter& f)
{
    return QStringLiteral(" left(id,2)='LS' and DW_ID<>'' and left(Date_Time,10)>=%1 and left(Date_Time,10)<=%2")
        .arg(quote(day(f.from)), quote(day(f.to)));
}

QString memberRule(const SpendingFilter& f)
{
    return containsAny({QStringLiteral("DW_ID"), QStringLiteral("DW_Name")}, f.member);
}

}   // namespace

QString containsAny(const QStringList& columns, const QString& text)
{
    if (text.isEmpty()) return {};
    QStringList any;
    for (const QString& c : columns) any << sql::containsRule(c, text);
    // The brackets hold the alternatives together; without them an "or" would let rows past the
    // conditions that stand before it.
    return QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString memberListSql(const MemberSearch& s)
{
    // The condition on M_ID also gives the optional " and" parts below something to follow.
    QString sql = QStringLiteral(" select * from Member where M_ID<>''");
    sql += containsAny(
        {QStringLiteral("M_ID"), QStringLiteral("M_Name"), QStringLiteral("M_NameShort"), QStringLiteral("M_Tel")},
        s.text.trimmed());
    if (!s.type.isEmpty()) sql += QStringLiteral(" and M_Type=") + quote(s.type);
    if (!s.withDisabled) sql += QStringLiteral(" and M_State=0");
    if (!s.chainId.isEmpty()) sql += QStringLiteral(" and Chain_id=") + quote(s.chainId);
    return sql;
}

QString spendingDetailSql(const SpendingFilter& f)
{
    QString sql = QStringLiteral(" select id,StockChange.P_ID,P_Name,T_P_Unit,DW_ID,DW_Name,Dj,sl,dzl,Line_je as zje,"
                                 "dj*dzl as zhj,Date_Time,InvoiceNO from PartBasic,StockChange where "
                                 "PartBasic.P_ID=StockChange.P_ID and")
        + period(f) + memberRule(f);
    sql += containsAny({QStringLiteral("StockChange.P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                        QStringLiteral("StockChange.id"), QStringLiteral("P_TM")},
                       f.goods.trimmed());
    return sql + QStringLiteral(" order by Date_Time desc");
}

// Grouping by number and name together gives a member whose entries carry two names two rows.
QString spendingSummarySql(const SpendingFilter& f)
{
    return QStringLiteral(" select DW_ID,DW_Name,sum(sl) as xssl,sum(Line_je) as xsje,sum(cb*Unit_SL) as xscb,"
                          "sum(Line_je-cb*Unit_SL) as lr from StockChange where")
        + period(f) + memberRule(f) + QStringLiteral(" group by DW_ID,DW_Name");
}

QString trackingSql(Tracking t, int days, double amount, const QDate& today)
{
    const QString base = QStringLiteral(" select * from member");
    switch (t) {
    case Tracking::NotBought:
        // With 30 days and today 31 March, the limit is 1 March, that day included. Members
        // without a purchase date are listed as well. A further condition added behind the "or"
        // would need brackets around this one.
        return base
            + QStringLiteral(" where left(End_Rq,10)<=%1 or End_Rq is null").arg(quote(day(today.addDays(-days))));
    case Tracking::Expiring:
        // Today counts and the far end does not: with 30 days from 1 March, the last expiry listed
        // is 30 March.
        return base
            + QStringLiteral(" where End_Data<%1 and End_Data>=%2")
                  .arg(quote(day(today.addDays(days))), quote(day(today)));
    case Tracking::LowBalance:
        return base + QStringLiteral(" where M_Money<=") + qm::fmt::fixed2(amount);
    }
    return base;
}

QStringList listedPhones(const DataSet& members, const QString& field)
{
    QStringList phones;
    // A closed data set or a missing field ends in an empty list. Numbers that occur twice are
    // kept twice.
    const int tel = members.active() ? members.fieldIndex(field) : -1;
    if (tel < 0) return phones;
    // Read in place: the cursor, and the row the grid shows, stay where they are.
    for (int r = 0; r < members.recordCount(); ++r) {
        const QString phone = members.valueAt(r, tel).toString().trimmed();
        if (!phone.isEmpty()) phones << phone;
    }
    return phones;
}

}   // namespace qm::members
