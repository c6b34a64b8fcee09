/*
 * Builds the SQL text and server packets for cash and bank movements and checks entries before
 * they are sent. The summary and the ledger are unions over the same sources under one sign rule:
 * money coming into an account is positive, money leaving it negative. A source or condition
 * changed in one has to be changed in the other, or the totals no longer match the rows. Apart
 * from repairOrdersKept(), the functions here do not talk to the server; they return values for
 * the forms to use.
 */
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/cashflow/MoneyLogic.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QStringList>
#include <array>

namespace qm::cashflow {

namespace {

// Year first with fixed widths, so comparing these texts gives the same order as comparing the
// dates.
QString day(const QDate& d) { return sql::quote(d.toString(QStringLiteral("yyyy-MM-dd"))); }

// " where left(col,10)>='d1' and left(col,10)<='d2'"
QString period(const QString& column, const AccountFilter& f)
{
    // Both ends are included. Cutting to ten characters drops the time; otherwise an entry at
    // 18:05 on the last day would compare greater than that day and fall out.
    return QStringLiteral(" where left(%1,10)>=%2 and left(%1,10)<=%3").arg(column, day(f.from), day(f.to));
}

// The joiner is " where " for a select without a condition and " and " after period(). With all
// accounts chosen nothing is added, so the statement has to be valid without this piece.
QString accountIs(const QString& column, const AccountFilter& f, const char* joiner)
{
    if (f.allAccounts) return {};
    return QString::fromLatin1(joiner) + column + QStringLiteral("=") + sql::quote(f.account);
}

// The order must match the values listed in movementPacket(), which are paired with these fields
// by position. The number is the width of a text field and 0 for money.
constexpr std::array<members::PacketField, 10> kMovementFields{{
    {"mc", FieldType::String, 50},
    {"je", FieldType::Currency, 0},
    {"rq", FieldType::String, 20},
    {"Personnel_Name", FieldType::String, 20},
    {"bz", FieldType::String, 100},
    {"U_Name", FieldType::String, 20},
    {"sm", FieldType::String, 100},
    {"t_id", FieldType::String, 20},
    {"Chain_name", FieldType::String, 100},
    {"t_je", FieldType::Currency, 0},
}};

// Paired by position with the values in transferPacket(). One row holds both legs, with its own
// account and amount for each.
constexpr std::array<members::PacketField, 11> kTransferFields{{
    {"mc_c", FieldType::String, 50},
    // 50 like mc_c: at 20 a longer receiving account got nothing.
    {"mc_r", FieldType::String, 50},
    {"je_c", FieldType::Currency, 0},
    {"je_r", FieldType::Currency, 0},
    {"rq", FieldType::String, 20},
    {"Personnel_Name", FieldType::String, 20},
    {"bz", FieldType::String, 100},
    {"U_Name", FieldType::String, 20},
    {"sm", FieldType::String, 100},
    {"t_id", FieldType::String, 20},
    {"Chain_name", FieldType::String, 100},
}};

}   // namespace

QString accountSummarySql(const AccountFilter& f)
{
    // Each part gives one amount per account, already signed, and the outer select adds them up:
    // an opening 1000, sales of 300 and purchases of 200 give 1000 + 300 - 200 = 1100. The opening
    // money from Settlement has no date condition, so it counts for any period.
    QStringList parts = {
        QStringLiteral(" select Settlement,-sum(SF) AS zJE from pj_rk") + period(QStringLiteral("Date_Time"), f)
            + QStringLiteral(" group by Settlement"),
        QStringLiteral(" select Settlement,sum(SS) AS zJE from pj_ck") + period(QStringLiteral("Date_Time"), f)
            + QStringLiteral(" group by Settlement"),
        // The parts of counter sales paid into another account than the head's.
        QStringLiteral(" select Settlement,sum(je) AS zJE from PJ_CK_Fk") + period(QStringLiteral("Date_Time"), f)
            + QStringLiteral(" group by Settlement"),
        QStringLiteral(" select Settlement,S_Money as zje from Settlement"),
        QStringLiteral(" select mc as Settlement,sum(je) as zje from Xj_Yh_jl") + period(QStringLiteral("rq"), f)
            + QStringLiteral(" group by mc"),
        QStringLiteral(" select Settlement,-sum(je) as zje from Fy_Sr_jl") + period(QStringLiteral("rq"), f)
            + QStringLiteral(" and zt=0 group by Settlement"),
        QStringLiteral(" select Settlement,sum(je) as zje from Fy_Sr_jl") + period(QStringLiteral("rq"), f)
            + QStringLiteral(" and zt=1 group by Settlement"),
        QStringLiteral(" select Settlement,sum(M_M_Money) as zje from M_Money")
            + period(QStringLiteral("M_DataTime"), f) + QStringLiteral(" group by Settlement"),
    };
    // Added only when the table exists; naming a missing table would make the whole statement
    // fail, not just this part.
    if (f.repairs)
        parts << QStringLiteral(" select Wxjl_Qj_Fkfs as Settlement,sum(Wxjl_Qj_je) as zje from Wxjl")
                + period(QStringLiteral("Wxjl_Qj_Qjrq"), f)
                + QStringLiteral(" and Wxjl_Khwxzt=3 group by Wxjl_Qj_Fkfs");
    // Each part starts with a space, which separates it from the " union all" before it.
    QString s = QStringLiteral(" select Settlement,sum(zje) as je from (") + parts.join(QStringLiteral(" union all"));
    s += QStringLiteral(" ) as t");
    // One condition outside is enough, because each part has already renamed its account column to
    // Settlement. The ledger has no outer select and filters each part by the source's own column
    // name.
    s += accountIs(QStringLiteral("Settlement"), f, " where ");
    return s + QStringLiteral(" group by Settlement");
}

QString accountLedgerSql(const AccountFilter& f)
{
    // Each part must yield the same nine columns in the same order, since a union matches them by
    // position and takes the names from the first select. The opening row has an empty rq and no
    // date condition, so it appears for any period. An empty T_ID marks a row that cannot be
    // changed or deleted from the ledger.
    QStringList parts = {
        QStringLiteral(
            " select Settlement,'' as rq,'' as jrrq,S_Money as zje,'' as Personnel_Name,'期初建账' as sm,'' as bz,"
            "'' as T_ID,dqje from Settlement")
            + accountIs(QStringLiteral("Settlement"), f, " where "),
        QStringLiteral(" select mc as Settlement,rq,jrrq,je as zje,Personnel_Name,sm,bz,T_ID,dqje from Xj_Yh_jl")
            + period(QStringLiteral("rq"), f) + accountIs(QStringLiteral("mc"), f, " and "),
        QStringLiteral(
            " select Settlement,Date_Time as rq,rk_jrrq as jrrq,-SF AS zJE,Personnel_Name,sm,bz,'' as T_ID,dqje"
            " from pj_rk")
            + period(QStringLiteral("Date_Time"), f) + accountIs(QStringLiteral("Settlement"), f, " and "),
        QStringLiteral(
            " select Settlement,Date_Time as rq,ck_jrrq as jrrq,SS AS zJE,Personnel_Name,sm,bz,'' as T_ID,dqje"
            " from pj_ck")
            + period(QStringLiteral("Date_Time"), f) + accountIs(QStringLiteral("Settlement"), f, " and "),
        QStringLiteral(
            " select Settlement,Date_Time as rq,ck_jrrq as jrrq,je AS zJE,Personnel_Name,sm,bz,id as T_ID,dqje"
            " from PJ_CK_Fk")
            + period(QStringLiteral("Date_Time"), f) + accountIs(QStringLiteral("Settlement"), f, " and "),
        QStringLiteral(
            " select Settlement,rq,jrrq,-je as zje,Personnel_Name,'费用支出' as sm,bz,'' as T_ID,dqje from Fy_Sr_jl")
            + period(QStringLiteral("rq"), f) + QStringLiteral(" and zt=0")
            + accountIs(QStringLiteral("Settlement"), f, " and "),
        QStringLiteral(
            " select Settlement,rq,jrrq,je as zje,Personnel_Name,'其它收入' as sm,bz,'' as T_ID,dqje from Fy_Sr_jl")
            + period(QStringLiteral("rq"), f) + QStringLiteral(" and zt=1")
            + accountIs(QStringLiteral("Settlement"), f, " and "),
        QStringLiteral(" select Settlement,M_DataTime as rq,M_DataTime as jrrq,M_M_Money AS zJE,'' as Personnel_Name,"
                       "'会员交费' as sm,M_M_bz as bz,'' as T_ID,dqje from M_Money")
            + period(QStringLiteral("M_DataTime"), f) + accountIs(QStringLiteral("Settlement"), f, " and "),
    };
    if (f.repairs)
        parts << QStringLiteral(
                     " select Wxjl_Qj_Fkfs as Settlement,Wxjl_Qj_Qjrq as rq,Wxjl_Qj_Qjrq as jrrq,Wxjl_Qj_je as zje,"
                     "Wxjl_Qj_jbr as Personnel_Name,'维修结算' as sm,'' as bz,Wxjl_ID as T_ID,dqje from Wxjl")
                + period(QStringLiteral("Wxjl_Qj_Qjrq"), f) + QStringLiteral(" and Wxjl_Khwxzt=3")
                + accountIs(QStringLiteral("Wxjl_Qj_Fkfs"), f, " and ");
    // The rows come unsorted; the window orders them with its own index on rq.
    return parts.join(QStringLiteral(" union all"));
}

// Looks for the table Wxjl in sysobjects, SQL Server's list of objects. A failed call, a nonzero
// result, a packet that does not load and an empty answer each give false, which keeps the repair
// parts out of both unions.
bool repairOrdersKept()
{
    // Asked quietly: an account set that cannot answer has no repair orders to count, and the
    // window opens without a message.
    PublicState& s = pub();
    OleVariant packet;
    QString error;
    const std::optional<int> r = callServerQuiet(
        [&] {
            return s._Server->GetSearchData(s.Client_Database, s.Result_Str,
                                            QStringLiteral("select count(*) from sysobjects where name='Wxjl'"),
                                            packet);
        },
        &error);
    if (!r || *r != 0) return false;
    DataSet count;
    try {
        packet.loadInto(count);
    } catch (const std::exception&) {
        return false;
    }
    // count(*) returns one row, so the number in it decides: 0 means there is no such table.
    return !count.isEmpty() && count.value(0).toInt() > 0;
}

// The first two letters tell the kind, and their case matters. An empty id fits neither prefix and
// is Other.
MovementKind movementKind(const QString& tId)
{
    if (tId.startsWith(QLatin1String("CR"))) return MovementKind::DepositOrWithdrawal;
    if (tId.startsWith(QLatin1String("ZZ"))) return MovementKind::Transfer;
    return MovementKind::Other;
}

QString transferLegsSql(const QString& tId)
{
    // mc is renamed so that the dialog can read the account under the same field name as in the
    // ledger.
    return QStringLiteral("select mc as Settlement,je from Xj_Yh_jl where t_id=") + sql::quote(tId);
}

QString deleteMovementSql(const QString& tId)
{
    // Matches by t_id alone. The two legs of a transfer share their id, so they are deleted
    // together.
    return QStringLiteral("delete from Xj_Yh_jl where t_id=") + sql::quote(tId);
}

QString movementDeletedLog(const QString& account, const QString& amountText)
{
    return QStringLiteral("删除出入款:[账户名称") + account + QStringLiteral("];[金额") + amountText
        + QStringLiteral("元]");
}

QString movementRefusal(const MovementInput& in, int* field)
{
    // The numbers are places in the caller's list of boxes, counted from 1. The amount is not
    // checked here, since a text that could not be read arrives as zero; the form tests the text
    // itself.
    return firstRefusal({{in.account.isEmpty(), 1, QStringLiteral("账户名称不能为空，请选择！")},
                         {in.employee.isEmpty(), 2, kNoEmployee}},
                        field);
}

rpc::Variant movementPacket(const MovementInput& in, const QString& operatorName)
{
    // The form delivers the amount as typed and the kind gives the sign: a withdrawal of 200 is
    // sent as -200.
    const Currency je = in.deposit ? in.amount : -in.amount;
    // The last value is the old signed amount when a movement is changed: turning a withdrawal of
    // 200 into 150 sends je -150 and t_je -200. A new movement has no id and sends zero there.
    return members::oneRow(kMovementFields,
                           {in.account, Value(je), in.date.toString(QStringLiteral("yyyy-MM-dd")), in.employee,
                            in.remark, operatorName,
                            in.account + (in.deposit ? QStringLiteral("入款") : QStringLiteral("出款")), in.tId,
                            QString(), Value(in.tId.isEmpty() ? Currency() : in.oldAmount)});
}

QString transferRefusal(const TransferInput& in, int* field)
{
    // The tests for empty accounts stand before the comparison, because two empty boxes are also
    // equal and would otherwise get the message about identical accounts.
    return firstRefusal({{in.from.isEmpty(), 1, QStringLiteral("出款账户不能为空，请选择！")},
                         {in.to.isEmpty(), 2, QStringLiteral("入款账户不能为空，请选择！")},
                         {in.from == in.to, 1, QStringLiteral("出款账户与入款账户不能相同，请选择！")},
                         {in.employee.isEmpty(), 3, kNoEmployee}},
                        field);
}

rpc::Variant transferPacket(const TransferInput& in, const QString& operatorName)
{
    // The paying leg is negative and the receiving leg positive, so 500 becomes -500 and 500 and
    // the total over all accounts stays the same. openTransfer() relies on these signs to tell the
    // accounts apart. Unlike movementPacket(), no old amount is sent for a change, just the id.
    return members::oneRow(kTransferFields,
                           {in.from, in.to, Value(-in.amount), Value(in.amount),
                            in.date.toString(QStringLiteral("yyyy-MM-dd")), in.employee, in.remark, operatorName,
                            QString(), in.tId, QString()});
}

}   // namespace qm::cashflow
