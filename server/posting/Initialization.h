#pragma once
// Clearing an account set back to its settings (Update_Initialization), in the caller's
// transaction: mode 1 every document and movement (the opening stock and debts stay), 2 that and
// the master data, 3 that with the stock as it stands booked as opening stock, 4 the closed
// documents of a period (stock and balances stay as they were).
#include "server/posting/Posting.h"
#include <QString>

namespace qm::posting {

// The operator's right and the dates of mode 4 are checked by the caller.
bool initializeAccountSet(sql::Database& db, const Operator& op, int mode, const QString& from, const QString& to,
                          QString* error);

}   // namespace qm::posting
