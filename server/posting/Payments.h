#pragma once
// Money a partner pays (customer receipt, SK) or is paid (supplier payment, FK) outside a
// goods document: one PJ_CK / PJ_RK row of Dj_zt 3, spread over the partner's open documents
// by links (KHFk / GhsFk, zt 3), or kept as a prepayment (the row's own negative outstanding).
// Works inside the caller's transaction; refuses before it writes anything.
#include "server/posting/Posting.h"

#include <vector>

namespace qm::posting {

struct PaymentHead {
    PartnerSide side = PartnerSide::Customer;
    QString partnerId;
    QString partnerName;
    qm::Currency amount;       // fkje: through the account
    qm::Currency discount;     // yhje
    QString settlement;        // fkfs
    QString employee;          // ygmc
    QString date;              // rq
    QString remark;            // bz
    bool prepayment = false;   // Yfk
};

// One open document of the partner as the dialog lists it; only ticked rows count.
struct PaymentRow {
    bool ticked = false;
    QString number;
    qm::Currency repaid;     // hkje
    qm::Currency discount;   // yhje
};

// Books the receipt or payment. An ordinary one needs every ticked row to name an open
// document of this partner (sale/receipt, return, or opening balance) with hkje + yhje
// between 0 and what it owes now, and the ticked sums to equal the head's; a prepayment
// ignores the rows, has no discount and is never negative.
bool postPayment(sql::Database& db, const Operator& op, const PaymentHead& head, const std::vector<PaymentRow>& rows,
                 QString* number, QString* error);

// Deletes a receipt or payment and undoes it: the documents it paid owe again, the account
// and the partner's balance follow, a log line names the operator. Refused for any other
// document, an opening balance, and a prepayment that a document has deducted.
bool deletePayment(sql::Database& db, const Operator& op, PartnerSide side, const QString& number, QString* error);

}   // namespace qm::posting
