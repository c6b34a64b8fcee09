#pragma once
// Which payment kind each money account is (Settlement.Fk_Lx), and what follows from it: the
// head column (FK_*) that carries the money a document took through the account, and the
// account each part of a sale paid in several kinds moves. The posting engine and the
// migration that brought older account sets to this rule both use these functions, so that a
// document booked now and one booked before read alike.
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"
#include <QString>
#include <vector>

namespace qm::schema {

enum class PaymentKind {
    Cash = 1,
    BankCard = 2,
    StoredValue = 3,
    Voucher = 4,
    Points = 5,
    Alipay = 6,
    WeChat = 7,
    ScanPay = 8,
    Other1 = 9,
    Other2 = 10,
};

// An account without a kind of its own is of the kind its name means (现金 cash, 银行卡 bank
// card, 支付宝, 微信, …); one of another name is of this kind: money through a shop's own
// account (a bank account, most often) counts with the bank-card takings.
inline constexpr PaymentKind kDefaultPaymentKind = PaymentKind::BankCard;

// Writes that kind into every account without one of its own.
bool presetAccountKinds(sql::Database& db, QString* error);

// The statement that sets a sales-side head's FK_* from the money through its account (ss):
// the column of its account's kind takes it, the others 0; a head naming no account keeps 0.
// `where` selects the heads (native SQLite, on PJ_CK's columns), `params` its parameters.
QString paymentColumnsSql(const QString& where);

// One part of a sale: the amount paid in a kind.
struct PaymentPart {
    PaymentKind kind;
    qm::Currency amount;
};

// Where a part goes.
struct PartMovement {
    QString account;   // the account's own spelling
    PaymentKind kind;
    qm::Currency amount;
};

// The accounts a sale's parts move. The stored-value and points parts move none (the top-up
// brought that money in). Each other part goes to the named account when that is of the
// part's kind, else to the first account of its kind, else to the named account; a part with
// no account to go to moves none. *onNamed is what the named account takes (the head's ss),
// *others the parts that go to other accounts, each its own movement.
bool salePartMovements(sql::Database& db, const QString& named, const std::vector<PaymentPart>& parts,
                       qm::Currency* onNamed, std::vector<PartMovement>* others, QString* error);

// Brings the heads already there to the rule: back-office heads get their FK_* from ss, and a
// counter sale whose parts belong to other accounts than its named one keeps on its head what
// its named account takes and moves each other part on its own (PJ_CK_Fk). The caller numbers
// the movements and sets the balances afterwards (renumberMovements).
bool settleSalePayments(sql::Database& db, QString* error);

}   // namespace qm::schema
