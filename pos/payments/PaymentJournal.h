#pragma once
// The payment journal log/payments.log in the program folder: one line per attempt and per
// result of every payment the counter charges, so that a payment the sale lost can be found
// again. Tab-separated: time, channel, order number or trace, code (its last four digits),
// amount, result, operator. No key, token or merchant id is ever written.
#include "platform/types/Currency.h"
#include <QString>

namespace qm::pos {

void journalPayment(const QString& channel, const QString& reference, const QString& code, Currency amount,
                    const QString& result, const QString& operatorName);

// "****" + the last four characters: how codes appear in journals and logs.
QString maskedCode(const QString& code);

QString paymentJournalPath();

}   // namespace qm::pos
