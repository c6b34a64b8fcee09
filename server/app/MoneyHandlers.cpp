// The shop's own money: expense and income names (Update_Money_FyZc_Mc), expense and income
// records (Update_Money_FyZc), deposits and withdrawals (Update_Money_XjYh) and transfers
// between accounts (Update_Money_XjYh_zz). Every check comes before the first write, and each
// record goes through the account book, so that the account's balance, the record's balance-
// after and every later one stay true; a change is the old record taken out and the new one
// booked under the same id or number.
#include "server/app/MethodDispatcher.h"
#include "server/app/HandlerTools.h"
#include "server/app/PostingHandlers.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "server/posting/AccountBook.h"
#include "server/posting/Ledger.h"
#include "server/posting/PacketReader.h"
#include "server/posting/Posting.h"
#include <optional>

namespace qm::server {

namespace {

using posting::AccountBook;
using posting::Movement;
using posting::PacketReader;
using qm::Currency;
using qm::Value;
using qm::sql::Database;
using qm::sql::Result;

// Given when the amount stored under a number is no longer the one the client sent as the old
// amount.
const QString kChangedMeanwhile = QStringLiteral("该记录已被修改，请重新查询！");

// The two kinds of name and record.
struct Kind {
    // The two tables spell the kind differently: records hold the number, names hold the text.
    // Both columns are called zt, so a query must bind the form that belongs to its table.
    int code;           // Fy_Sr_jl.zt
    const char* text;   // Fy_Sr.zt
};
// Both lookups below hand out pointers into this array, which lasts as long as the program, so
// callers may keep them without owning anything.
constexpr Kind kKinds[] = {{0, "费用"}, {1, "收入"}};

// Matches the whole text exactly, so the caller trims first; anything but the two kinds gives
// nullptr, which the caller must refuse before using the result.
const Kind* kindOfText(const QString& text)
{
    for (const Kind& k : kKinds)
        if (text == QString::fromUtf8(k.text)) return &k;
    return nullptr;
}

// Takes the full 64-bit number from the packet, so a large value is not cut down to 0 or 1 on its
// way to the comparison. Any other code gives nullptr.
const Kind* kindOfCode(qint64 code)
{
    for (const Kind& k : kKinds)
        if (k.code == code) return &k;
    return nullptr;
}

QString U(const char* s) { return QString::fromUtf8(s); }

// The account as Settlement spells it; none (error empty) when there is no such account.
std::optional<QString> account(Database& db, const QString& name, QString* error)
{
    // A failed query and a missing account both end in nullopt; only the error text tells them
    // apart. Callers therefore test error first and the value second, which works because every
    // earlier failure has already returned and left error empty.
    const auto row = firstRow(db, QStringLiteral("select Settlement from Settlement where Settlement = ?1"), {name},
                              error);
    if (!row) return std::nullopt;
    // Callers write this stored spelling into the records instead of the client's, so that a
    // record's account matches its Settlement row.
    return (*row)[0].toString();
}

// A text field of at most `width` characters, trimmed; none (error set) when longer.
std::optional<QString> field(const PacketReader& p, const char* name, int width, const QString& caption, QString* error)
{
    const QString f = QString::fromLatin1(name);
    // A missing column reads as empty, which lets a client leave out t_id, sm or bz. Where a value
    // is compulsory, the caller checks for emptiness itself.
    const QString v = p.has(f) ? p.text(0, f) : QString();
    // QString counts UTF-16 units: with width 50, a text of 50 Chinese characters passes and 51 is
    // refused, while a character outside the basic plane counts as two.
    if (v.size() > width) {
        *error = QStringLiteral("%1超过%2个字符！").arg(caption).arg(width);
        return std::nullopt;
    }
    return v;
}

// A money field; none (error set) when it is no amount or out of range.
std::optional<Currency> money(const PacketReader& p, const char* name, const QString& caption, QString* error)
{
    const std::optional<Currency> c = p.money(0, QString::fromLatin1(name));
    if (!c) {
        *error =
            QStringLiteral("%1[%2]不是正确的金额！").arg(caption, p.value(0, QString::fromLatin1(name)).toString());
        return std::nullopt;
    }
    // The limit itself is still accepted, on both sides of zero. Negative amounts must pass here,
    // because money leaving an account is sent as a negative amount.
    if (*c > kLargest || *c < -kLargest) {
        *error = QStringLiteral("%1不能超过999999999！").arg(caption);
        return std::nullopt;
    }
    return c;
}

// The date as "yyyy-mm-dd"; none (error set) when it is not one.
std::optional<QString> date(const PacketReader& p, QString* error)
{
    const QString text = p.has(QStringLiteral("rq")) ? p.text(0, QStringLiteral("rq")) : QString();
    // A missing rq arrives here as empty text and goes through the same check as a mistyped date.
    const std::optional<QDate> d = qm::fmt::parseDate(text);
    if (!d || !d->isValid()) {
        *error = QStringLiteral("日期[%1]不正确！").arg(text);
        return std::nullopt;
    }
    // The date is written out anew from the parsed value, so the records hold one form whatever
    // form the client sent.
    return qm::fmt::date(*d);
}

// What every record of these methods carries besides its amount.
struct Common {
    QString date;
    QString employee;
    QString remark;
};

// Fills c only after all three parts have passed; on false, error holds the refusal and c is
// untouched. The employee is compulsory, the remark may be empty.
bool readCommon(const PacketReader& p, Common* c, QString* error)
{
    const std::optional<QString> d = date(p, error);
    if (!d) return false;
    const std::optional<QString> employee = field(p, "Personnel_Name", 50, QStringLiteral("经办人"), error);
    if (!employee) return false;
    if (employee->isEmpty()) return posting::fail(error, QStringLiteral("经办人不能为空，请选择！"));
    const std::optional<QString> remark = field(p, "bz", 100, QStringLiteral("备注"), error);
    if (!remark) return false;
    *c = {*d, *employee, *remark};
    return true;
}

// ---- Update_Money_FyZc_Mc

int updateMoneyFyZcMc(CallContext& c, const posting::Operator&)
{
    Database& db = *c.db;
    const Kind* kind = kindOfText(c.text("zt").trimmed());
    if (!kind) return c.refuse(QStringLiteral("类别[%1]不正确，只能是费用或收入！").arg(c.text("zt")));
    // Serves twice: as the value stored in Fy_Sr.zt and as the noun in the refusals below.
    const QString what = U(kind->text);
    const QString name = c.text("mc").trimmed();
    const QString remark = c.text("bz");
    // Id 0 asks for a new name, a positive id changes the name stored under it.
    const qint64 id = c.integer("id");
    if (name.isEmpty()) return c.refuse(what + QStringLiteral("名称不能为空！"));
    if (name.size() > 50) return c.refuse(what + QStringLiteral("名称超过50个字符！"));
    if (remark.size() > 200) return c.refuse(QStringLiteral("备注超过200个字符！"));
    if (id < 0) return c.refuse(QStringLiteral("编号[%1]不正确！").arg(id));
    QString error;
    // Leaving out the record's own id lets a change of the remark alone keep its name: saving id 7
    // under its old name finds no other row and passes. The same name under the other kind is no
    // clash.
    const auto taken = firstRow(db, QStringLiteral("select id from Fy_Sr where zt = ?1 and mc = ?2 and id <> ?3"),
                                {what, name, id}, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (taken) return c.refuse(QStringLiteral("%1名称[%2]已经存在！").arg(what, name));
    if (id == 0) {
        if (!posting::execute(db, QStringLiteral("insert into Fy_Sr (mc, zt, bz) values (?1, ?2, ?3)"),
                              {name, what, remark}, &error))
            return c.refuse(error);
        c.setReply(QString());
        return 0;
    }
    // The kind is part of the search, so the id of an income name sent as an expense is answered
    // as not existing rather than changed.
    const auto old = firstRow(db, QStringLiteral("select mc from Fy_Sr where id = ?1 and zt = ?2"), {id, what}, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!old) return c.refuse(QStringLiteral("该%1名称不存在，请重新查询！").arg(what));
    // Taken before the update overwrites it, since the records can only be found by the old name.
    // If their update then fails, the refusal rolls the new name back too, and names and records
    // stay in step.
    const QString oldName = (*old)[0].toString();
    // The records name it by text: those of its own kind follow a rename, an income record of
    // the same name keeps the expense name it was given.
    if (!posting::execute(db, QStringLiteral("update Fy_Sr set mc = ?1, bz = ?2 where id = ?3"), {name, remark, id},
                          &error)
        || (oldName != name
            && !posting::execute(db, QStringLiteral("update Fy_Sr_jl set mc = ?1 where mc = ?2 and zt = ?3"),
                                 {name, oldName, qint64(kind->code)}, &error)))
        return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// ---- Update_Money_FyZc

int updateMoneyFyZc(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("费用收入数据包");
    // Starts on an empty packet that readPacket replaces with the client's.
    PacketReader p{qm::PacketContent{}};
    QString error;
    // The order matters: columns are checked once the packet could be read, and the single row
    // last. Every later read takes row 0 and relies on all three.
    if (!readPacket(c, "v1", what, &p, &error)
        || !p.require({"add", "mc", "je", "rq", "Personnel_Name", "Settlement", "zt"}, what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    // 0 books a new record, 1 replaces the one stored under id.
    const qint64 add = p.integer(0, QStringLiteral("add"));
    if (add != 0 && add != 1) return c.refuse(QStringLiteral("add[%1]不正确，只能是0或1！").arg(add));
    const Kind* kind = kindOfCode(p.integer(0, QStringLiteral("zt")));
    if (!kind) return c.refuse(QStringLiteral("zt[%1]不正确，只能是0或1！").arg(p.text(0, QStringLiteral("zt"))));
    const QString noun = U(kind->text);
    // Only a change uses the id; for a new record it is ignored and the database gives one.
    const qint64 id = p.has(QStringLiteral("id")) ? p.integer(0, QStringLiteral("id")) : 0;
    const std::optional<QString> name = field(p, "mc", 50, noun + QStringLiteral("名称"), &error);
    if (!name) return c.refuse(error);
    if (name->isEmpty()) return c.refuse(noun + QStringLiteral("名称不能为空，请选择！"));
    const std::optional<Currency> amount = money(p, "je", QStringLiteral("金额"), &error);
    if (!amount) return c.refuse(error);
    const std::optional<QString> accountName = field(p, "Settlement", 50, QStringLiteral("账户名称"), &error);
    if (!accountName) return c.refuse(error);
    if (accountName->isEmpty())
        return c.refuse(kind->code == 0 ? QStringLiteral("付款方式不能为空，请选择！")
                                        : QStringLiteral("收款方式不能为空，请选择！"));
    Common common;
    if (!readCommon(p, &common, &error)) return c.refuse(error);

    // The name must already exist under the same kind, and its stored spelling goes into the
    // record. updateMoneyFyZcMc finds records by that text when a name is changed.
    const auto item = firstRow(db, QStringLiteral("select mc from Fy_Sr where zt = ?1 and mc = ?2"), {noun, *name},
                               &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!item) return c.refuse(QStringLiteral("%1名称[%2]不存在！").arg(noun, *name));
    const std::optional<QString> into = account(db, *accountName, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!into) return c.refuse(QStringLiteral("账户[%1]不存在！").arg(*accountName));
    AccountBook book(db);
    // A change is a removal followed by a fresh insert, so the record's entry time, operator and
    // chain name become those of the change, not of the first booking.
    if (add == 1) {
        const auto old = firstRow(db, QStringLiteral("select zt from Fy_Sr_jl where id = ?1"), {id}, &error);
        if (!error.isEmpty()) return c.refuse(error);
        // The stored kind must match the one sent: an expense cannot be turned into an income by a
        // change.
        if (!old || (*old)[0].toInt() != kind->code)
            return c.refuse(QStringLiteral("该%1记录不存在，请重新查询！").arg(noun));
        // Has to come before the insert, which uses the same id again. Should a later step fail,
        // the refusal rolls this removal back as well.
        if (!book.remove(Movement::ExpenseIncome, id, &error)) return c.refuse(error);
    }
    // A change keeps its id, so that the list finds the record it changed.
    const Result r = db.execNative(
        QStringLiteral(
            "insert into Fy_Sr_jl (id, mc, je, rq, jrrq, Personnel_Name, Settlement, bz, zt, U_Name, Chain_name,"
            " dqje) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0)"),
        {add == 1 ? Value(id) : Value(), (*item)[0].toString(), *amount, common.date, posting::nowText(),
         common.employee, *into, common.remark, qint64(kind->code), op.name, op.chainName});
    if (!r.ok) return c.refuse(r.error);
    // The book is given only the row's id, so the row has to be in the table first; it was
    // inserted with dqje 0.
    if (!book.book(Movement::ExpenseIncome, r.lastInsertId, nullptr, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// ---- Update_Money_XjYh, Update_Money_XjYh_zz

struct Leg {
    QString account;
    // Signed: below zero for money leaving the account, above zero for money coming in.
    Currency amount;
};

// The stored legs of a movement number (one for a deposit or withdrawal, two for a transfer).
bool storedLegs(Database& db, const QString& number, std::vector<std::pair<qint64, Leg>>* legs, QString* error)
{
    // Ordering by id returns the legs as bookLegs wrote them, for a transfer the paying account
    // first. An unknown number is no error here: it leaves legs empty, and the callers check the
    // count they expect.
    const Result r = db.queryNative(QStringLiteral("select id, mc, je from Xj_Yh_jl where t_id = ?1 order by id"),
                                    {number});
    if (!r.ok) return posting::fail(error, r.error);
    // The row id is kept beside each leg because the account book removes an entry by id, not by
    // movement number.
    for (const auto& row : r.packet.rows) legs->push_back({row[0].toInt(), {row[1].toString(), row[2].toCurrency()}});
    return true;
}

// Writes and books the legs under one number; the old legs of a change go first.
bool bookLegs(Database& db, const posting::Operator& op, const QString& number, const std::vector<Leg>& legs,
              const Common& common, const QString& text, const std::vector<std::pair<qint64, Leg>>& old, QString* error)
{
    AccountBook book(db);
    // All old legs are taken out before a new one is booked, so the new balances do not build on
    // the old amounts, even when the accounts have changed.
    for (const auto& [id, leg] : old)
        if (!book.remove(Movement::AccountEntry, id, error)) return false;
    // Each leg is inserted and booked before the next. The rows get new ids; what a change keeps
    // is the number in t_id. If the second leg of a transfer fails, the caller refuses and the
    // rollback takes the first one with it.
    for (const Leg& leg : legs) {
        const Result r = db.execNative(
            QStringLiteral(
                "insert into Xj_Yh_jl (t_id, mc, je, rq, jrrq, Personnel_Name, sm, bz, U_Name, Chain_name, dqje)"
                " values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0)"),
            {number, leg.account, leg.amount, common.date, posting::nowText(), common.employee, text, common.remark,
             op.name, op.chainName});
        if (!r.ok) return posting::fail(error, r.error);
        if (!book.book(Movement::AccountEntry, r.lastInsertId, nullptr, error)) return false;
    }
    return true;
}

// One signed amount stands for both directions. An empty t_id books a new entry; a filled one
// replaces the single leg stored under that number, provided its amount is still the one the
// client knew.
int updateMoneyXjYh(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("出入款数据包");
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "v1", what, &p, &error) || !p.require({"mc", "je", "rq", "Personnel_Name"}, what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    const std::optional<QString> accountName = field(p, "mc", 50, QStringLiteral("账户名称"), &error);
    if (!accountName) return c.refuse(error);
    if (accountName->isEmpty()) return c.refuse(QStringLiteral("账户名称不能为空，请选择！"));
    const std::optional<Currency> amount = money(p, "je", QStringLiteral("金额"), &error);
    if (!amount) return c.refuse(error);
    const std::optional<QString> number = field(p, "t_id", 20, QStringLiteral("单号"), &error);
    if (!number) return c.refuse(error);
    // The amount before the change, as the client knows it. It is compared only when t_id names a
    // record.
    const std::optional<Currency> was = money(p, "t_je", QStringLiteral("原金额"), &error);
    if (!was) return c.refuse(error);
    const std::optional<QString> sent = field(p, "sm", 100, QStringLiteral("说明"), &error);
    if (!sent) return c.refuse(error);
    Common common;
    if (!readCommon(p, &common, &error)) return c.refuse(error);
    const std::optional<QString> into = account(db, *accountName, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!into) return c.refuse(QStringLiteral("账户[%1]不存在！").arg(*accountName));

    std::vector<std::pair<qint64, Leg>> old;
    QString id = *number;
    if (id.isEmpty()) {
        // The number is drawn only after every check on the client's data has passed.
        if (!posting::nextNumber(db, QStringLiteral("CR"), &id, &error)) return c.refuse(error);
    } else {
        // The prefix keeps transfers, numbered ZZ, from being changed here as if they had one leg.
        if (!id.startsWith(QStringLiteral("CR"), Qt::CaseInsensitive))
            return c.refuse(QStringLiteral("单号[%1]不是出入款记录！").arg(id));
        if (!storedLegs(db, id, &old, &error)) return c.refuse(error);
        if (old.size() != 1) return c.refuse(QStringLiteral("出入款记录[%1]不存在，请重新查询！").arg(id));
        // With 100.00 stored and 100.00 sent as t_je the change goes on; if another till has made
        // it 80.00 meanwhile, the call is refused and that change is kept.
        if (old[0].second.amount != *was) return c.refuse(kChangedMeanwhile);
    }
    // Without a text from the client, one is made from the account and the sign: -50 gives the
    // account name with 出款, while 50 and also 0 give it with 入款.
    const QString text = sent->isEmpty()
        ? *into + (*amount < Currency() ? QStringLiteral("出款") : QStringLiteral("入款"))
        : *sent;
    if (!bookLegs(db, op, id, {{*into, *amount}}, common, text, old, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// The client sends both amounts, and they become two legs under one number, the payer's and the
// payee's. A change replaces both legs together.
int updateMoneyXjYhZz(CallContext& c, const posting::Operator& op)
{
    Database& db = *c.db;
    const QString what = QStringLiteral("转账数据包");
    PacketReader p{qm::PacketContent{}};
    QString error;
    if (!readPacket(c, "v1", what, &p, &error)
        || !p.require({"mc_c", "mc_r", "je_c", "je_r", "rq", "Personnel_Name"}, what, &error)
        || !p.requireOneRow(what, &error))
        return c.refuse(error);
    const std::optional<QString> from = field(p, "mc_c", 50, QStringLiteral("出款账户"), &error);
    if (!from) return c.refuse(error);
    const std::optional<QString> to = field(p, "mc_r", 50, QStringLiteral("入款账户"), &error);
    if (!to) return c.refuse(error);
    if (from->isEmpty()) return c.refuse(QStringLiteral("出款账户不能为空，请选择！"));
    if (to->isEmpty()) return c.refuse(QStringLiteral("入款账户不能为空，请选择！"));
    const std::optional<Currency> out = money(p, "je_c", QStringLiteral("出款金额"), &error);
    if (!out) return c.refuse(error);
    const std::optional<Currency> in = money(p, "je_r", QStringLiteral("入款金额"), &error);
    if (!in) return c.refuse(error);
    // The two legs must cancel out, with the outgoing one not above zero: -200 with 200 passes,
    // while -200 with 150, or 200 with -200, is refused.
    if (*out != -*in || *out > Currency())
        return c.refuse(QStringLiteral("出款金额[%1]与入款金额[%2]不符！").arg(out->toFixed(2), in->toFixed(2)));
    const std::optional<QString> number = field(p, "t_id", 20, QStringLiteral("单号"), &error);
    if (!number) return c.refuse(error);
    Common common;
    if (!readCommon(p, &common, &error)) return c.refuse(error);
    const std::optional<QString> payer = account(db, *from, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!payer) return c.refuse(QStringLiteral("出款账户[%1]不存在！").arg(*from));
    const std::optional<QString> payee = account(db, *to, &error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!payee) return c.refuse(QStringLiteral("入款账户[%1]不存在！").arg(*to));
    // Compared after the lookup, so two spellings that lead to the same Settlement row count as
    // one account.
    if (*payer == *payee) return c.refuse(QStringLiteral("出款账户与入款账户不能相同，请选择！"));

    std::vector<std::pair<qint64, Leg>> old;
    QString id = *number;
    if (id.isEmpty()) {
        if (!posting::nextNumber(db, QStringLiteral("ZZ"), &id, &error)) return c.refuse(error);
    } else {
        if (!id.startsWith(QStringLiteral("ZZ"), Qt::CaseInsensitive))
            return c.refuse(QStringLiteral("单号[%1]不是转账记录！").arg(id));
        if (!storedLegs(db, id, &old, &error)) return c.refuse(error);
        // A transfer has exactly two legs; any other count, including none for an unknown number,
        // is refused before anything is removed.
        if (old.size() != 2) return c.refuse(QStringLiteral("转账记录[%1]不存在，请重新查询！").arg(id));
    }
    // Built from the accounts as stored on every call, so a change of account also renews the
    // text.
    const QString text = QStringLiteral("转账:") + *payer + QStringLiteral("→") + *payee;
    if (!bookLegs(db, op, id, {{*payer, *out}, {*payee, *in}}, common, text, old, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

}   // namespace

// These functions take the operator besides the call, which a plain Handler does not;
// registerPostingMethod bridges the two. Until this has run, the dispatcher has no work for the
// four methods and refuses them as not offered.
void registerMoneyHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Update_Money_FyZc_Mc", updateMoneyFyZcMc);
    registerPostingMethod(d, "Update_Money_FyZc", updateMoneyFyZc);
    registerPostingMethod(d, "Update_Money_XjYh", updateMoneyXjYh);
    registerPostingMethod(d, "Update_Money_XjYh_zz", updateMoneyXjYhZz);
}

}   // namespace qm::server
