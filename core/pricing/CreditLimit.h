#pragma once
// The customer's credit limit on a sales document: the one rule the sale and exchange forms warn
// with and the posting engine refuses by, inside the booking's transaction, so that a second
// workstation or any other caller cannot sell past it.
#include "platform/types/Currency.h"
#include <QString>

namespace qm::pricing {

// Sys_Setup.Setup_Xyed: what a document that reaches the limit meets. Any other value: nothing.
enum class CreditLimitMode { Ask = 0, Refuse = 1 };

enum class CreditLimitStep {
    Pass,     // no limit, a customer in credit, below the limit, or a mode that holds nothing
    Ask,      // the operator decides (the form asks; the server books what was sent)
    Refuse,   // not saved
};

// `limit` is CustomerBasic.C_Xyed (0: none); `balance` what the customer owes before this
// document (below 0: he has paid in advance, and is never held); `owing` what this document
// leaves owing (due − paid − discount − prepayment deducted). The limit is reached when the
// two together come to it.
CreditLimitStep creditLimitStep(int setupXyed, qm::Currency limit, qm::Currency balance, qm::Currency owing);

// "欠款金额已经达到该客户的信用额度[1000]元，是否确定继续?" and "…，该单据不能保存。"
QString creditLimitQuestion(qm::Currency limit);
QString creditLimitRefusal(qm::Currency limit);

}   // namespace qm::pricing
