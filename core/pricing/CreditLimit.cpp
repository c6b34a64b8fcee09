/*
 * Decides whether a sale brings the customer's debt to the credit limit, and words the question or
 * refusal that follows.
 */
#include "core/pricing/CreditLimit.h"

namespace qm::pricing {

namespace {

// Leaves the bracket open; both callers close it with "]元".
QString reached(qm::Currency limit) { return QStringLiteral("欠款金额已经达到该客户的信用额度[") + limit.toString(); }

}   // namespace

CreditLimitStep creditLimitStep(int setupXyed, qm::Currency limit, qm::Currency balance, qm::Currency owing)
{
    const qm::Currency none;
    // Reaching the limit is enough: limit 1000, balance 900 and owing 100 does not pass here.
    if (limit == none || balance < none || balance + owing < limit) return CreditLimitStep::Pass;
    switch (setupXyed) {
    case int(CreditLimitMode::Ask):
        return CreditLimitStep::Ask;
    case int(CreditLimitMode::Refuse):
        return CreditLimitStep::Refuse;
    default:
        return CreditLimitStep::Pass;
    }
}

QString creditLimitQuestion(qm::Currency limit) { return reached(limit) + QStringLiteral("]元，是否确定继续?"); }

QString creditLimitRefusal(qm::Currency limit) { return reached(limit) + QStringLiteral("]元，该单据不能保存。"); }

}   // namespace qm::pricing
