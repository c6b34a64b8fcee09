#pragma once
// The purchase receipt (JH) and the purchase return (CT) on top of postDocument: what the
// purchase side checks and keeps beyond every other document.
#include "server/posting/Documents.h"

namespace qm::posting {

// A receipt: every line's discount factor above 0; the serials that cannot arrive (a row of
// them still open anywhere, or typed twice on the receipt) all named at once with
// result->code 1 and result->serials; then the booking, the head's caption "采购入库" with no
// return yet, and each goods' latest purchase price = its price on this receipt.
bool postReceipt(sql::Database& db, const Operator& op, const DocumentHead& head,
                 const std::vector<DocumentLine>& lines, PostResult* result, QString* error);

// A return to the supplier. No prepayment, no owing below 0. The receipt it returns (TH_ID,
// or the one its temporary source names in DD_ID) must be this supplier's, not yet returned,
// and cover the lines: per goods no more than it brought, serials only from it. The lots of
// that receipt are drawn first; the receipt is marked returned.
bool postPurchaseReturn(sql::Database& db, const Operator& op, const DocumentHead& head,
                        const std::vector<DocumentLine>& lines, PostResult* result, QString* error);

}   // namespace qm::posting
