/*
 * Composes the SQL text for the fcwx register and runs none of it; callers execute the returned
 * statement. Text goes through sql::quote and dates through day(), while day counts and ids go in
 * as bare digits. The update takes its remark from savedDescription, so the remark and the state
 * are decided together.
 */
#include "backoffice/repair/PartsRegister.h"
#include "backoffice/members/MemberQueries.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::repair {

namespace {

// A day without a time, as insert and update store it, so the list's upper bound includes entries
// of the last day itself.
QString day(const QDate& d) { return sql::quote(d.toString(QStringLiteral("yyyy-MM-dd"))); }

}   // namespace

QString saleCustomerSql(const QString& partnerId)
{
    return QStringLiteral("select C_id,C_name,C_Linkman,C_Tel from CustomerBasic where C_ID=") + sql::quote(partnerId);
}

// A new entry starts as kInRepair; the finished state is written through updateEntrySql.
QString insertEntrySql(const RegisterEntry& e)
{
    return QStringLiteral("insert into fcwx (DW_Name,Linkman,Tel,P_ID,Date_Time,WX_Date,WX_BZ,WX_ZT,U_Name,ch)"
                          " values (%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
        .arg(sql::quote(e.customer), sql::quote(e.contact), sql::quote(e.phone), sql::quote(e.goodsId),
             day(e.registered), QString::number(e.days), sql::quote(e.description), sql::quote(kInRepair),
             sql::quote(e.operatorName))
        .arg(sql::quote(e.serial));
}

// The inner join leaves out an entry whose goods id has no row in PartBasic.
QString registerListSql(const RegisterFilter& f)
{
    QString sql = QStringLiteral(
                      "select fcwx.id,DW_Name,Linkman,Tel,fcwx.P_ID,Date_Time,WX_Date,WX_BZ,WX_ZT,U_Name,P_Name,"
                      "P_NameShort,P_Unit,P_Type,P_Specifications,P_Brand,P_Address,ch from fcwx inner join"
                      " PartBasic on fcwx.P_ID=PartBasic.P_ID where Date_Time>=%1 and Date_Time<=%2")
                      .arg(day(f.from), day(f.to));
    sql += members::containsAny({QStringLiteral("DW_Name")}, f.customer.trimmed());
    sql += members::containsAny(
        {QStringLiteral("fcwx.P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"), QStringLiteral("ch")},
        f.goods.trimmed());
    // Ordered by id, so changing an entry's date does not move it in the list.
    return sql + QStringLiteral(" order by fcwx.id desc");
}

QString savedDescription(const QString& description, bool done, const QDate& today)
{
    // No earlier mark is looked for: saving a finished entry again adds a further one.
    if (!done) return description;
    return description + QStringLiteral("\n\r") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("; ")
        + kRepairDone;
}

QString updateEntrySql(qint64 id, const QDate& date, int days, const QString& description, bool done,
                       const QDate& today)
{
    return QStringLiteral("update fcwx set Date_Time=%1,WX_Date=%2,WX_BZ=%3,WX_ZT=%4 where id=%5")
        .arg(day(date), QString::number(days), sql::quote(savedDescription(description, done, today)),
             sql::quote(done ? kRepairDone : kInRepair), QString::number(id));
}

}   // namespace qm::repair
