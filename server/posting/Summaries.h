#pragma once
// The ledger's summaries (server/schema/LedgerSummaries.h) against the ledger itself, and the
// heads' sums by partner (server/schema/HeadSummaries.h) against the heads.
#include <QString>
#include <vector>

namespace qm::sql {
class Database;
}

namespace qm::posting {

// Every key whose summary row differs from the ledger's rows of that key (a row missing on
// either side included), one text each; empty when they agree.
std::vector<QString> summaryViolations(sql::Database& db);

} // namespace qm::posting
