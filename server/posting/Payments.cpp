/*
 * Books receipts from customers and payments to suppliers, and deletes them again. Both sides
 * share one flow: sideOf picks the table names, columns and words from which the statements are
 * built. A booking checks its head, settles the ticked documents with one link row each, inserts
 * its own head row of kind 3, then moves the account and settles the partner's balance. Deletion
 * reads those link rows to give the same amounts back. Refusals can come after rows were written,
 * so the caller must hold a transaction and roll it back on false.
 */
#include "server/posting/Payments.h"
#include "server/posting/PostingTools.h"
#include "server/posting/InputRules.h"
#include "server/posting/AccountBook.h"
#include "server/posting/Ledger.h"

#include <QDate>

namespace qm::posting {

using sql::Database;
using sql::Result;

namespace {

// The names are pasted into SQL text, so they must stay constants from this file; values go in as
// bound parameters. The tables in sideOf fill the fields by position, and as all but the last are
// plain strings, two swapped entries would still compile.
struct PartnerWords {
    const char* head;      // PJ_CK / PJ_RK
    const char* partner;   // C_id / Provide_id
    const char* name;
    const char* due;    // YS_je / YF_je
    const char* paid;   // SS_je / SF_je
    const char* cash;   // ss / sf
    const char* op;
    const char* entered;
    const char* links;   // KHFk / GhsFk
    const char* linkPartner;
    const char* master;
    const char* masterKey;
    const char* prefix;
    const char* noun;   // 收款单 / 付款单
    const char* partnerNoun;
    const char* ordinaryText;
    const char* prepaidText;
    int accountSign;   // receipts come into the account, payments leave it
};

const PartnerWords& sideOf(PartnerSide s)
{
    static const PartnerWords customer{"PJ_CK",  "C_id",    "C_Name", "YS_je", "SS_je",         "ss",
                                       "U_Name", "ck_jrrq", "KHFk",   "C_ID",  "CustomerBasic", "C_ID",
                                       "SK",     "收款单",  "客户",   "收款",  "预收款",        1};
    static const PartnerWords supplier{
        "PJ_RK",      "Provide_id",   "Provide_Name", "YF_je", "SF_je",  "sf",     "u_name", "rk_jrrq", "GhsFk",
        "Provide_id", "ProvideBasic", "Provide_id",   "FK",    "付款单", "供货商", "付款",   "预付款",  -1};
    return s == PartnerSide::Customer ? customer : supplier;
}

// What a document still owes, as SQL: 100 due with 30 paid, 5 discount and 10 in yfk_je leaves 55.
// The text has no parentheses of its own, so wrap it before using it inside a larger expression.
QString outstanding(const PartnerWords& s)
{
    return QStringLiteral("%1 - %2 - YH_je - yfk_je").arg(L(s.due), L(s.paid));
}

bool checkHead(Database& db, const PartnerWords& s, const PaymentHead& h, QString* error)
{
    if (h.partnerId.isEmpty()) return fail(error, QStringLiteral("请选择%1！").arg(L(s.partnerNoun)));
    qint64 n = 0;
    if (!countRows(db, QStringLiteral("select count(*) from %1 where %2 = ?1").arg(L(s.master), L(s.masterKey)),
                   {h.partnerId}, &n, error))
        return false;
    if (!n) return fail(error, QStringLiteral("%1 %2 不存在！").arg(L(s.partnerNoun), h.partnerId));
    // Only the first ten characters are tested, so a time of day may follow the date.
    if (!QDate::fromString(h.date.left(10), QStringLiteral("yyyy-MM-dd")).isValid())
        return fail(error, QStringLiteral("单据日期[%1]不正确！").arg(h.date));
    // A document without money needs no payment method: an amount of 0 with a discount of 5 just
    // writes off 5 of debt.
    if (h.settlement.isEmpty()) {
        if (h.amount != qm::Currency()) return fail(error, QStringLiteral("请选择付款方式！"));
    } else {
        if (!countRows(db, QStringLiteral("select count(*) from Settlement where Settlement = ?1"), {h.settlement}, &n,
                       error))
            return false;
        if (!n) return fail(error, QStringLiteral("付款方式 %1 不存在！").arg(h.settlement));
    }
    if (h.prepayment) {
        if (h.amount < qm::Currency()) return fail(error, QStringLiteral("%1金额不能为负数！").arg(L(s.prepaidText)));
        // A prepayment skips settleRows, so there is no document whose debt a discount could
        // lower.
        if (h.discount != qm::Currency())
            return fail(error, QStringLiteral("%1不能有优惠金额！").arg(L(s.prepaidText)));
    }
    return true;
}

// Inclusive, with the bounds in either order, because a debt can be negative: for 0 and -80, -50
// passes and 20 does not. A debt of 0 admits only 0.
bool between(qm::Currency v, qm::Currency a, qm::Currency b)
{
    return a <= b ? (v >= a && v <= b) : (v >= b && v <= a);
}

// Each ticked document, read again now: another workstation may have collected first.
bool settleRows(Database& db, const PartnerWords& s, const PaymentHead& h, const std::vector<PaymentRow>& rows,
                const QString& number, const QString& now, QString* error)
{
    // Totals of the ticked rows alone, held against the head's figures after the loop.
    qm::Currency repaid, discount;
    for (const PaymentRow& row : rows) {
        if (!row.ticked) continue;
        const Result r = db.queryNative(QStringLiteral("select %1, Dj_zt, ifnull(sm, ''), %2 from %3 where id = ?1")
                                            .arg(L(s.partner), outstanding(s), L(s.head)),
                                        {row.number});
        if (!r.ok) return fail(error, r.error);
        if (r.packet.rows.empty()) return fail(error, QStringLiteral("单据 %1 不存在！").arg(row.number));
        const auto& d = r.packet.rows[0];
        if (d[0].toString() != h.partnerId)
            return fail(error, QStringLiteral("单据 %1 不是该%2的单据！").arg(row.number, L(s.partnerNoun)));
        // Kind 3 is also what postPayment writes, so only its opening-balance rows (期初建账) can be
        // settled; a receipt or payment cannot settle another.
        const int kind = int(d[1].toInt());
        if (kind != 1 && kind != 2 && !(kind == 3 && d[2].toString() == QStringLiteral("期初建账")))
            return fail(error, QStringLiteral("单据 %1 不能结算！").arg(row.number));
        const qm::Currency owes = d[3].toCurrency();
        // The debt is read after earlier rows were written, so a document ticked twice is caught:
        // of 100 owed, a first 60 leaves 40 and a second 60 is refused.
        if (!between(row.repaid + row.discount, qm::Currency(), owes))
            return fail(error,
                        QStringLiteral("单据 %1 的还款金额 %2 超出了现在的欠款 %3！")
                            .arg(row.number, (row.repaid + row.discount).toFixed(2), owes.toFixed(2)));
        // The document and its link row get the same two amounts, and deletePayment relies on that
        // when it subtracts the link's figures. yfk 0 marks the link as an ordinary settlement,
        // the kind it looks for.
        if (!execute(db,
                     QStringLiteral("update %1 set %2 = %2 + ?1, YH_je = YH_je + ?2 where id = ?3")
                         .arg(L(s.head), L(s.paid)),
                     {row.repaid, row.discount, row.number}, error)
            || !execute(
                db,
                QStringLiteral(
                    "insert into %1 (Fk_ID, FkTo_ID, zt, %2, Fk_je, YH_je, Settlement, Date_Time, fk_jrrq, yfk) "
                    "values (?1, ?2, 3, ?3, ?4, ?5, ?6, ?7, ?8, 0)")
                    .arg(L(s.links), L(s.linkPartner)),
                {number, row.number, h.partnerId, row.repaid, row.discount, h.settlement, h.date, now}, error))
            return false;
        repaid += row.repaid;
        discount += row.discount;
    }
    // With no row ticked, this lets through only a document whose amount and discount are both
    // zero. The refusal comes after the updates above, which the caller has to roll back.
    if (repaid != h.amount || discount != h.discount)
        return fail(error,
                    QStringLiteral("所选单据的还款合计 %1、优惠合计 %2 与本单的 %3、%4 不符！")
                        .arg(repaid.toFixed(2), discount.toFixed(2), h.amount.toFixed(2), h.discount.toFixed(2)));
    return true;
}

}   // namespace

bool postPayment(Database& db, const Operator& op, const PaymentHead& h, const std::vector<PaymentRow>& rows,
                 QString* number, QString* error)
{
    const PartnerWords& s = sideOf(h.side);
    if (!input::payment(db, h, rows, error) || !checkHead(db, s, h, error)) return false;
    QString id;
    // The number is needed before settling, as every link row carries it in Fk_ID.
    if (!nextNumber(db, L(s.prefix), &id, error)) return false;
    const QString now = nowText();
    if (!h.prepayment && !settleRows(db, s, h, rows, id, now, error)) return false;
    // A prepayment is the row's own credit: what it took in, owed by nobody.
    const qm::Currency ownPaid = h.prepayment ? h.amount : qm::Currency();
    // The due column is 0. A prepayment of 200 puts 200 in the paid column, so its outstanding
    // figure is -200, a credit. An ordinary payment puts 0 there, since its money already counts
    // on the settled documents; the amount goes to the cash column and the discount to YH, neither
    // of which the outstanding figure reads.
    const Result head = db.execNative(
        QStringLiteral("insert into %1 (id, Date_Time, %2, %3, %4, %5, YH_je, yfk_je, %6, YH, Personnel_Name, "
                       "Settlement, bz, sm, %7, Chain_ID, %8, Dj_zt, dqje) values (?1, ?2, ?3, ?4, 0, ?5, 0, 0, "
                       "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 3, 0)")
            .arg(L(s.head), L(s.partner), L(s.name), L(s.due), L(s.paid), L(s.cash), L(s.op), L(s.entered)),
        {id, h.date, h.partnerId, h.partnerName, ownPaid, h.amount, h.discount, h.employee, h.settlement, h.remark,
         L(h.prepayment ? s.prepaidText : s.ordinaryText), op.name, op.chainId, now});
    if (!head.ok) return fail(error, head.error);
    // The money goes in on a receipt and out on a payment (ss / sf of the head).
    AccountBook book(db);
    // The account book finds the head by its row id, so the insert must come first. The payment
    // columns are filled only for receipts, and only once the booking has succeeded.
    if (!book.book(s.accountSign > 0 ? Movement::SaleSide : Movement::PurchaseSide, head.lastInsertId, nullptr, error)
        || (s.accountSign > 0 && !book.fillPaymentColumns(id, error)))
        return false;
    // No amount is handed over, so this runs after the documents and the head have their final
    // figures.
    if (!settlePartnerBalance(db, h.side, h.partnerId, error)) return false;
    if (number) *number = id;
    return true;
}

// All refusals come before the first write. Then the settled documents get their amounts back, the
// links and the head go, and the balance is settled.
bool deletePayment(Database& db, const Operator& op, PartnerSide side, const QString& number, QString* error)
{
    const PartnerWords& s = sideOf(side);
    const Result r = db.queryNative(
        QStringLiteral("select Dj_zt, ifnull(sm, ''), %1 from %2 where id = ?1").arg(L(s.partner), L(s.head)),
        {number});
    if (!r.ok) return fail(error, r.error);
    if (r.packet.rows.empty()) return fail(error, QStringLiteral("单据 %1 不存在！").arg(number));
    const auto& head = r.packet.rows[0];
    if (head[0].toInt() != 3) return fail(error, QStringLiteral("单据 %1 不是%2，不能删除！").arg(number, L(s.noun)));
    if (head[1].toString() == QStringLiteral("期初建账"))
        return fail(error, QStringLiteral("期初建账的单据不能删除！"));
    // Kept now because the head row is gone by the time the balance is settled.
    const QString partner = head[2].toString();
    // A link with yfk 1 means that another document has drawn on this prepayment; deleting it
    // would leave that deduction without its source. One such document is enough to name in the
    // refusal.
    const Result used = db.queryNative(
        QStringLiteral("select FkTo_ID from %1 where Fk_ID = ?1 and yfk = 1 order by id limit 1").arg(L(s.links)),
        {number});
    if (!used.ok) return fail(error, used.error);
    if (!used.packet.rows.empty())
        return fail(error,
                    QStringLiteral("%1 %2 的%3已经被单据 %4 扣除，不能删除！")
                        .arg(L(s.noun), number, L(s.prepaidText), used.packet.rows[0][0].toString()));
    // The amounts come from the links, not from the head, which holds only totals. A link pointing
    // at the document itself is left out, as that row is about to be deleted.
    const Result paid = db.queryNative(
        QStringLiteral("select FkTo_ID, Fk_je, YH_je from %1 where Fk_ID = ?1 and yfk = 0 and FkTo_ID <> ?1")
            .arg(L(s.links)),
        {number});
    if (!paid.ok) return fail(error, paid.error);
    // Exact reverse of settleRows: a link of 60 repaid and 5 discount raises the document's debt
    // by 65 again.
    for (const auto& link : paid.packet.rows)
        if (!execute(db,
                     QStringLiteral("update %1 set %2 = %2 - ?1, YH_je = YH_je - ?2 where id = ?3")
                         .arg(L(s.head), L(s.paid)),
                     {link[1].toCurrency(), link[2].toCurrency(), link[0].toString()}, error))
            return false;
    // Deleting the head takes its money back out of the account (the account book's trigger).
    if (!execute(db, QStringLiteral("delete from %1 where Fk_ID = ?1").arg(L(s.links)), {number}, error)
        || !execute(db, QStringLiteral("delete from %1 where id = ?1").arg(L(s.head)), {number}, error)
        || !settlePartnerBalance(db, side, partner, error))
        return false;
    // The log entry is part of the deletion: if it cannot be written, the whole call reports
    // failure.
    return execute(db, QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                   {nowText(), op.name, QStringLiteral("删除%1：%2").arg(L(s.noun), number)}, error);
}

}   // namespace qm::posting
