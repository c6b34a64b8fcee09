#pragma once
// The ledger's summaries: per-day (and per-month and per-year) sums of StockChange kept by the
// table's own triggers, so that every row any writer adds, changes or removes moves them in
// the same transaction, and a report over a year reads a year of keys, not every line.
//
// LedgerGoodsSum (kinds 1-5): one row per level (`lv` 0 day, 1 month, 2 year, `rq` the day,
// month or year as text), kind, goods, warehouse and line unit; `n` rows, `sl` Σ Sl, `asl`
// Σ|Sl|, `je` Σ Line_je (the row's stored line amount, lineAmount of Dj, Sl and dzl), `aje`
// Σ|Line_je|, `cb` Σ Cb × Unit_SL, `first_id` the oldest row's auto_id.
// LedgerDaySum (every kind): one row per day, kind, warehouse, branch and operator; `n`, `sl`,
// `je`, `aje`, `pje` Σ Dj × Sl, `paje` Σ Dj × |Sl|, `cb`.
// LedgerPartnerSum (kinds 4 and 5 of documents not "LS"): by level as LedgerGoodsSum, kind,
// partner code and name; `n`, `sl`, `je`, `cb`, `first_id`.
// Key columns hold '' where the ledger has NULL; a key without rows is removed.
#include <QString>
#include <QStringList>
#include <vector>

namespace qm::sql {
class Database;
}

namespace qm::schema {

// Keeps the ledger's line amounts (pricing::keepLineAmounts), creates the tables when missing,
// (re)creates their triggers and fills them from the ledger.
bool buildLedgerSummaries(sql::Database& db, QString* error);
// The same without filling them: the triggers made again over sums that already agree.
bool keepLedgerSummaries(sql::Database& db, QString* error);

// A booking that writes many rows may hold the sums (posting::HeldSums): while LedgerSumsHeld
// has its row 0, the insert trigger sets each new ledger row aside there instead of moving the
// seven sums a row, and a row set aside that is changed or taken out moves nothing. These
// statements, run in the booking's transaction, add the rows set aside to each summary a key
// at a time and empty the table.
QStringList addHeldSums();

// A summary table: its key columns and figure columns in their order, and the native SQLite
// statement that groups the ledger's rows into what it must hold, the same columns in the same
// order (for the invariant and the rebuild).
struct SummaryTable {
    QString table;
    QStringList keys;
    QStringList figures;
    QString fromLedger;
};
std::vector<SummaryTable> ledgerSummaries();

}   // namespace qm::schema
