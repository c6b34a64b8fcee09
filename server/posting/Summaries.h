#pragma once
// The ledger's summaries (server/schema/LedgerSummaries.h) against the ledger itself, the
// heads' sums by partner (server/schema/HeadSummaries.h) against the heads, and a booking's hold
// on the ledger's summaries.
#include <QString>
#include <vector>

namespace qm::sql {
class Database;
}

namespace qm::posting {

// Every key whose summary row differs from the ledger's rows of that key (a row missing on
// either side included), one text each; empty when they agree.
std::vector<QString> summaryViolations(sql::Database& db);

// A document's ledger rows summed once a key instead of once a row and summary: between
// hold() and release() the ledger's insert trigger sets each new row aside, and release()
// adds them to the sums, in the caller's transaction, so that a fault between the rows and
// the sums rolls both back. A hold inside another is the outer one's. Left without release()
// (a booking refused halfway), the rows set aside are summed all the same, so that a caller
// that goes on without rolling back still finds the sums agreeing with the ledger.
class HeldSums {
public:
    explicit HeldSums(sql::Database& db) : m_db(db) {}
    HeldSums(const HeldSums&) = delete;
    HeldSums& operator=(const HeldSums&) = delete;
    ~HeldSums();
    bool hold(QString* error);
    bool release(QString* error);

private:
    sql::Database& m_db;
    bool m_owner = false;
};

}   // namespace qm::posting
