/*
 * Supplies the texts, SQL statements, checks and packet behind the expense and income windows,
 * without touching a widget or the server. sideOf() gives the fixed description of one kind, and
 * most other functions take it to choose captions, the zt number or messages. The name table Fy_Sr
 * marks the kind by text, while the record table Fy_Sr_jl marks it by 0 or 1, so the two must not
 * be mixed up. Text values are quoted through sql::quote() before they enter a statement.
 */
#include "backoffice/cashflow/ExpenseLogic.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/cashflow/MoneyLogic.h"
#include "platform/sql/SqlDatabase.h"
#include <array>

namespace qm::cashflow {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Fills MoneySide by position, so the lines must follow the order of its members. Nearly all are
// strings, and two swapped lines would still compile and merely show the wrong text.
MoneySide makeSide(Kind kind)
{
    const bool out = kind == Kind::Expense;
    MoneySide s{
        kind,
        out ? 0 : 1,
        out ? U("费用") : U("收入"),
        out ? U("F_Money_Out") : U("F_Money_In"),
        out ? U("费用支出") : U("其它收入"),
        out ? U("F_Money_OutAdd") : U("F_Money_InAdd"),
        out ? U("添加支出费用") : U("添加其它收入"),
        out ? U("修改费用支出") : U("修改其它收入"),
        out ? U("费用名称：") : U("收入名称："),
        out ? U("付款金额：") : U("收款金额："),
        out ? U("付款方式：") : U("收款方式："),
        out ? U("支出费用") : U("其它收入"),
        out ? U("费用汇总") : U("收入汇总"),
        out ? U("费用明细") : U("收入明细"),
        out ? U("费用名称") : U("收入名称"),
        out ? U("付款金额") : U("收款金额"),
        out ? U("付款方式") : U("收款方式"),
        out ? U("添加支出") : U("添加收入"),
        out ? U("修改支出") : U("修改收入"),
        out ? U("删除支出") : U("删除收入"),
        out ? U("费用名称不能为空，请选择！") : U("收入名称不能为空，请选择！"),
        out ? U("付款方式不能为空，请选择！") : U("收款方式不能为空，请选择！"),
        out ? U("是否要删除该费用支出记录?") : U("是否要删除该其它收入记录?"),
        out ? U("删除费用支出:[费用名称") : U("删除费用收入:[收入名称"),
        out ? U("];[付款金额") : U("];[收入金额"),
        out ? rights::ChangeExpense : rights::ChangeOtherIncome,
        out ? rights::DeleteExpense : rights::DeleteOtherIncome,
        out ? U("费用设置") : U("收入设置"),
        out ? U("  F2-添加支出 F3-导出 F4-打印 Esc-退出") : U("  F2-添加收入 F3-导出 F4-打印 Esc-退出"),
    };
    return s;
}

// Compares the first ten characters as text, which works because yyyy-MM-dd sorts in date order.
// Both ends count: with an end date of 2024-03-31, a value "2024-03-31 18:20:00" is cut to
// "2024-03-31" and still included.
QString periodCondition(const QString& column, const QDate& from, const QDate& to)
{
    return QStringLiteral(" and left(%1,10)>=%2 and left(%1,10)<=%3")
        .arg(column, sql::quote(from.toString(QStringLiteral("yyyy-MM-dd"))),
             sql::quote(to.toString(QStringLiteral("yyyy-MM-dd"))));
}

// Shared by the summary and the detail statement, so both select the same records. It begins with
// a blank because it is appended directly to the table name, and an empty name adds no condition.
QString recordWhere(const MoneySide& side, const RecordFilter& f)
{
    QString s = QStringLiteral(" where zt=%1").arg(side.zt) + periodCondition(QStringLiteral("rq"), f.from, f.to);
    if (!f.name.isEmpty()) s += QStringLiteral(" and mc=") + sql::quote(f.name);
    return s;
}

// The order is tied to the value list in recordPacket(), which is matched by position; a field
// added or moved here needs the same change there.
constexpr std::array<members::PacketField, 12> kRecordFields{{
    {"add", FieldType::Integer, 0},
    {"mc", FieldType::String, 50},
    {"je", FieldType::Currency, 0},
    {"rq", FieldType::String, 20},
    {"Personnel_Name", FieldType::String, 20},
    // 50 as the account names themselves: at 20 a longer name reached no account.
    {"Settlement", FieldType::String, 50},
    {"bz", FieldType::String, 100},
    {"zt", FieldType::Integer, 0},
    {"U_Name", FieldType::String, 20},
    {"dqje", FieldType::Currency, 0},
    {"Chain_name", FieldType::String, 100},
    {"id", FieldType::Integer, 0},
}};

}   // namespace

// Both descriptions are built on first use and live until the program ends, which lets the windows
// hold a plain reference to theirs.
const MoneySide& sideOf(Kind kind)
{
    static const MoneySide expense = makeSide(Kind::Expense);
    static const MoneySide income = makeSide(Kind::Income);
    return kind == Kind::Expense ? expense : income;
}

QString nameListSql(const QString& kindText)
{
    // The kind is the text here, for example "费用", and not the number used for records.
    return QStringLiteral("select * from Fy_Sr where zt=") + sql::quote(kindText);
}

QString nameUseCountSql(const QString& name)
{
    return QStringLiteral(" select count(mc) from Fy_Sr_jl where mc=") + sql::quote(name);
}

QString deleteNameSql(qint64 id) { return QStringLiteral("delete from fy_sr where id=%1").arg(id); }

// Gives one row per name with its total as zje, the column the summary grid shows.
QString recordSummarySql(const MoneySide& side, const RecordFilter& f)
{
    return QStringLiteral(" select mc,sum(je) as zje from Fy_Sr_jl") + recordWhere(side, f)
        + QStringLiteral(" group by mc");
}

// Newest record date first; all columns are read because changing and deleting need the id as well
// as the displayed fields.
QString recordDetailSql(const MoneySide& side, const RecordFilter& f)
{
    return QStringLiteral(" select * from Fy_Sr_jl") + recordWhere(side, f) + QStringLiteral(" order by rq desc");
}

QString deleteRecordSql(qint64 id) { return QStringLiteral("delete from Fy_Sr_jl where id=%1").arg(id); }

// Joins the pieces without adding separators, since the brackets are part of logHead and
// logAmount. The amount goes in exactly as the caller passes it.
QString recordDeletedLog(const MoneySide& side, const QString& name, const QString& amountText)
{
    return side.logHead + name + side.logAmount + amountText + QStringLiteral("元]");
}

// Tests only for empty choices, and the first one found decides message and field. The amount is
// not looked at here; the entry dialog checks its text beforehand.
QString recordRefusal(const MoneySide& side, const RecordInput& in, int* field)
{
    return firstRefusal({{in.name.isEmpty(), 1, side.emptyName},
                         {in.employee.isEmpty(), 2, kNoEmployee},
                         {in.account.isEmpty(), 3, side.emptyAccount}},
                        field);
}

// Builds the single row in the order of kRecordFields. The "add" field is 0 for a new record and 1
// for a change: id 37 sends 1 with id 37, id 0 sends 0 with id 0. dqje goes out as an empty value.
rpc::Variant recordPacket(const MoneySide& side, const RecordInput& in, const QString& operatorName,
                          const QString& branchName)
{
    return members::oneRow(kRecordFields,
                           {Value(in.id != 0 ? 1 : 0), in.name, Value(in.amount),
                            in.date.toString(QStringLiteral("yyyy-MM-dd")), in.employee, in.account, in.remark,
                            Value(side.zt), operatorName, Value(), branchName, Value(in.id)});
}

}   // namespace qm::cashflow
