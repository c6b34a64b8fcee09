#pragma once
// The courier of a sales document changed after it was booked (快递单查询, the return's courier
// dialog): name, fee and waybill, and the document's cost, which carries the fee.
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::posting {

// Sets the courier of the PJ_CK document `number`: no courier (empty) clears name, fee and
// waybill. XS_CB moves by the fee's change, read from the stored row inside the caller's
// transaction (never from the client's figures). The partner's balance and the accounts do
// not move: the fee is the shop's cost, not the customer's debt. Refused: an unknown document,
// a negative or too large fee, a text wider than its column.
bool changeCourierFee(sql::Database& db, const QString& number, const QString& courier, qm::Currency fee,
                      const QString& waybill, QString* error);

}   // namespace qm::posting
