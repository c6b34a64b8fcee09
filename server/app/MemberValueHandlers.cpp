// A member card's stored value and points: the top-up (hyxx_hycz), a change of points by hand
// (Update_Hyjf_BD) and the admin's reset of every member's points or spending
// (Delete_Hy_jf_je). Each checks everything before its first write and leaves a row behind
// every figure it moves, so that a card's balance and points trace to M_Money and M_Integral.
#include "server/app/MethodDispatcher.h"
#include "server/app/HandlerTools.h"
#include "server/app/PostingHandlers.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "server/posting/AccountBook.h"
#include "server/posting/Ledger.h"
#include "server/posting/PacketReader.h"
#include "server/posting/Posting.h"
#include <cmath>
#include <optional>

namespace qm::server {

namespace {

using posting::PacketReader;
using qm::Currency;
using qm::Value;
using qm::sql::Database;
using qm::sql::Result;

// Shown when a change by hand would take a member below zero points.
const QString kTooFewPoints = QStringLiteral("会员积分小于要减少的积分，请重新输入！");

// What the handlers need to know before they write. It is a snapshot for checking only: the
// updates add to the column in SQL and never store a figure worked out from this copy.
struct Member {
    bool disabled = false;
    Currency money;
    qint64 points = 0;
};

// The member's row, or none (with *error set when the query itself failed).
std::optional<Member> member(Database& db, const QString& id, QString* error)
{
    // The column order matters, as the fields below are taken by position: 0 is the state, 1 the
    // balance, 2 the points. A true M_State means the member is disabled.
    const Result r = db.queryNative(QStringLiteral("select M_State, M_Money, M_Integral from Member where M_ID = ?1"),
                                    {id});
    // A failed query and an unknown member both return none, and only the error text tells them
    // apart. Callers therefore pass in an empty error and test it before the result; otherwise a
    // database failure would be reported as a member that does not exist.
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    if (r.packet.rows.empty()) return std::nullopt;
    const auto& row = r.packet.rows[0];
    return Member{row[0].toBool(), row[1].toCurrency(), row[2].toInt()};
}

// Adds the operator's line to UseLog. The handlers call it as their last write, so the line is
// added only once the figures it describes have been written.
bool log(Database& db, const posting::Operator& op, const QString& text, QString* error)
{
    return posting::execute(db, QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                            {posting::nowText(), op.name, text}, error);
}

// A field that must be there and hold a number; none (error set) otherwise.
std::optional<Currency> amount(const PacketReader& p, const char* field, const QString& caption, QString* error)
{
    // Reads row 0 without checking that there is one, so requireOneRow must have passed first.
    const std::optional<Currency> n = p.money(0, QString::fromLatin1(field));
    if (!n)
        *error =
            QStringLiteral("%1[%2]不是正确的金额！").arg(caption, p.value(0, QString::fromLatin1(field)).toString());
    return n;
}

// Tops up a card in a fixed order: balance, document number, M_Money row, account booking, log.
// Each step runs only if the one before it succeeded, and the first failure refuses the call with
// that step's error.
int hyxxHycz(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("会员储值数据包");
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "v1", what, &p, &error) || !p.require({"m_id", "ssje", "yhje", "fkfs"}, what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    const QString id = p.text(0, QStringLiteral("m_id"));
    const QString account = p.text(0, QStringLiteral("fkfs"));
    // The remark is optional: a packet without the column counts as one with an empty remark,
    // while the four columns named in require must be there.
    const QString remark = p.has(QStringLiteral("bz")) ? p.text(0, QStringLiteral("bz")) : QString();
    const std::optional<Currency> received = amount(p, "ssje", QStringLiteral("实收金额"), &error);
    if (!received) return c.refuse(error);
    const std::optional<Currency> bonus = amount(p, "yhje", QStringLiteral("赠送金额"), &error);
    if (!bonus) return c.refuse(error);

    if (id.isEmpty()) return c.refuse(QStringLiteral("会员编号不能为空！"));
    const std::optional<Member> m = member(db, id, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!m) return c.refuse(QStringLiteral("会员编号[%1]不存在！").arg(id));
    if (m->disabled) return c.refuse(QStringLiteral("会员[%1]已禁用，不能储值！").arg(id));
    if (account.isEmpty()) return c.refuse(QStringLiteral("请先选择收款账户！"));
    qint64 accounts = 0;
    if (!posting::countRows(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {account},
                            &accounts, &error))
        return c.refuse(error);
    if (accounts == 0) return c.refuse(QStringLiteral("收款账户[%1]不存在！").arg(account));
    // Each part is tested by itself because the sum can hide a negative: -50 received with a bonus
    // of 80 gives 30 and would pass the next check.
    if (*received < Currency() || *bonus < Currency())
        return c.refuse(QStringLiteral("实收金额和赠送金额不能为负数！"));
    // With negatives ruled out, this refuses only 0 plus 0. A top-up that is all bonus, such as 0
    // received and 20 given, goes through.
    if (*received + *bonus <= Currency()) return c.refuse(QStringLiteral("储值金额必须大于0！"));
    if (*received > kLargest || *bonus > kLargest) return c.refuse(QStringLiteral("储值金额不能超过999999999！"));
    if (remark.size() > 100) return c.refuse(QStringLiteral("交费备注超过100个字符！"));

    // The card gets what was paid and the bonus; the account only what was paid.
    QString number;
    if (!posting::execute(db, QStringLiteral("update Member set M_Money = M_Money + ?2 where M_ID = ?1"),
                          {id, *received + *bonus}, &error)
        || !posting::nextNumber(db, QStringLiteral("CZ"), &number, &error))
        return c.refuse(error);
    // Paid and bonus amounts go into separate columns: 100 paid with a bonus of 20 raises the card
    // by 120 but is recorded as 100 and 20. The result is kept because the booking below needs the
    // new row's id.
    const Result row = db.execNative(
        QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement,"
                       " U_Name, M_M_bz, Chain_ID, dqje) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)"),
        {number, id, posting::nowText(), *received, *bonus, account, op.name, remark, op.chainId});
    if (!row.ok) return c.refuse(row.error);
    if (!posting::AccountBook(db).book(posting::Movement::TopUp, row.lastInsertId, nullptr, &error)
        || !log(db, op,
                QStringLiteral("会员储值：%1，单号：%2，实收：%3，赠送：%4，账户：%5")
                    .arg(id, number, received->toFixed(2), bonus->toFixed(2), account),
                &error))
        return c.refuse(error);
    c.set("djid", rpc::Variant(Value(number)));
    c.setReply(QString());
    return 0;
}

// Applies a signed change of points: a positive number adds, a negative one takes away. The same
// number goes to the card and to the M_Integral row, which keeps the two in step.
int updateHyjfBd(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("积分变动数据包");
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "v1", what, &p, &error) || !p.require({"M_id", "M_Integral"}, what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    const QString id = p.text(0, QStringLiteral("M_id"));
    const QString remark = p.has(QStringLiteral("Integral_bz")) ? p.text(0, QStringLiteral("Integral_bz")) : QString();
    // Kept as text so that the refusal can quote exactly what was sent.
    const QString changeText = p.value(0, QStringLiteral("M_Integral")).toString().trimmed();
    const std::optional<double> n = qm::fmt::parseNumber(changeText);
    // Infinity equals its own truncation, so the whole-number test alone would let it through.
    // 12.0 is accepted, 12.5 is not.
    if (!n || !std::isfinite(*n) || *n != std::trunc(*n))
        return c.refuse(QStringLiteral("积分变动[%1]必须是整数！").arg(changeText));
    // Must come before the cast below, since converting a double outside the range of qint64 is
    // undefined behaviour. The limit holds in both directions.
    if (std::abs(*n) > 999999999.0) return c.refuse(QStringLiteral("积分变动不能超过999999999！"));
    const qint64 change = qint64(*n);
    if (change == 0) return c.refuse(QStringLiteral("积分变动不能为0！"));
    if (remark.size() > 100) return c.refuse(QStringLiteral("积分备注超过100个字符！"));
    if (id.isEmpty()) return c.refuse(QStringLiteral("会员编号不能为空！"));
    const std::optional<Member> m = member(db, id, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!m) return c.refuse(QStringLiteral("会员编号[%1]不存在！").arg(id));
    // With 50 points, a change of -50 leaves 0 and passes; -80 would leave -30 and is refused.
    if (m->points + change < 0) return c.refuse(kTooFewPoints);

    if (!posting::execute(db, QStringLiteral("update Member set M_Integral = M_Integral + ?2 where M_ID = ?1"),
                          {id, change}, &error)
        || !posting::execute(db,
                             QStringLiteral("insert into M_Integral (M_ID, Date_Time, Integral, U_Name, Integral_bz)"
                                            " values (?1, ?2, ?3, ?4, ?5)"),
                             {id, posting::nowText(), change, op.name, remark}, &error)
        || !log(db, op, QStringLiteral("会员积分变动：%1，积分：%2，备注：%3").arg(id).arg(change).arg(remark), &error))
        return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// Resets points, spending or both for all members, as the two flags ask. With neither set, nothing
// is written or logged and the call still succeeds.
int deleteHyJfJe(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    if (op.name != QStringLiteral("admin")) return c.refuse(QStringLiteral("该功能只能admin用户操作！"));
    const bool jf = c.arg("jf").value().toBool(), je = c.arg("je").value().toBool();
    QString error;
    // A count stays 0 when its part was not asked for, and the log line then shows that 0.
    qint64 points = 0, spending = 0;
    // The order is essential: count, write history, then clear. Once the points are 0 the
    // condition matches nobody, so a later insert would add no rows. A member with 350 points gets
    // a row of -350.
    if (jf) {
        // Each member who had points gets the row that takes them off, so the history still
        // adds up to the card.
        if (!posting::countRows(db, QStringLiteral("select count(*) from Member where M_Integral <> 0"), {}, &points,
                                &error)
            || !posting::execute(
                db,
                QStringLiteral("insert into M_Integral (M_ID, Date_Time, Integral, U_Name, Integral_bz)"
                               " select M_ID, ?1, -M_Integral, ?2, '积分清零' from Member where M_Integral <> 0"),
                {posting::nowText(), op.name}, &error)
            || !posting::execute(db, QStringLiteral("update Member set M_Integral = 0 where M_Integral <> 0"), {},
                                 &error))
            return c.refuse(error);
    }
    // Spending gets no row per member here; the log line with the number of members is its trace.
    // The count must come before the update, which leaves nothing to count.
    if (je) {
        if (!posting::countRows(db, QStringLiteral("select count(*) from Member where M_Consume <> 0"), {}, &spending,
                                &error)
            || !posting::execute(db, QStringLiteral("update Member set M_Consume = 0 where M_Consume <> 0"), {},
                                 &error))
            return c.refuse(error);
    }
    if ((jf || je)
        && !log(db, op,
                QStringLiteral("清除会员信息：积分%1（%2个会员），消费金额%3（%4个会员）")
                    .arg(jf ? QStringLiteral("已清除") : QStringLiteral("未清除"))
                    .arg(points)
                    .arg(je ? QStringLiteral("已清除") : QStringLiteral("未清除"))
                    .arg(spending),
                &error))
        return c.refuse(error);
    c.setReply(QString());
    return 0;
}

}   // namespace

void registerMemberValueHandlers(MethodDispatcher& d)
{
    // The strings are the names callers use, so they must stay as they are even if the C++
    // functions are renamed.
    registerPostingMethod(d, "hyxx_hycz", hyxxHycz);
    registerPostingMethod(d, "Update_Hyjf_BD", updateHyjfBd);
    registerPostingMethod(d, "Delete_Hy_jf_je", deleteHyJfJe);
}

}   // namespace qm::server
