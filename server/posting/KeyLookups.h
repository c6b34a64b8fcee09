#pragma once
// The engine's look-ups of a unit by its serial and of an upload by its counter's own number.
// Those keys are empty on most rows (nine in ten ledger rows name no serial, online counter
// sales no local number), so their indexes hold only the rows where they are not empty, and
// SQLite reads such an index only for a statement that repeats its condition: each statement
// here says "ch <> ''" (or "POS_LocalID <> ''") beside the key it asks for. Their callers pass
// a key that is never empty. The plan test runs every one of them.
#include <QString>

namespace qm::posting::lookups {

// The open lot of a serial unit, oldest first: ?1 serial, ?2 warehouse or '' for any, ?3 goods
// or '' for any. auto_id.
QString serialLotSql();
// How many rows of a serial keep anything open (a lot, or a sale or lending not taken back):
// ?1 serial. count.
QString serialOpenSql();
// The sale row a returned serial unit settles: ?1 serial, ?2 goods, ?3 the sale it returns or
// ''. auto_id, Cb, DW_ID.
QString serialSaleRowSql();
// The same for a unit the counter takes back without naming its sale, the newest first: ?1
// serial, ?2 goods. auto_id, T_SL, Cb.
QString serialCounterSaleRowSql();
// Where a unit of a price protection stands, in stock before sold: ?1 goods, ?2 serial. W_Name, Zt.
QString serialPlaceSql();
// A reversal's lots of serial units, each with whether another row of the same goods holds
// that serial open: ?1 the document reversed. P_ID, ch, taken.
QString serialsReopenedSql();

// An upload's earlier booking under another key: ?1 the counter's number, ?2 the digest. Number.
QString uploadOfLocalNumberSql();
// Whether the counter kept its own number for the sale: ?1 the number. Number.
QString localNumberKeptSql();
// The number the server gave the counter's sale, the newest first: ?1 the counter's number. Number.
QString localNumberBookedAsSql();

}   // namespace qm::posting::lookups
