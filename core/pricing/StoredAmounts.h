#pragma once
// The line amount stored with every line a store keeps (the ledger StockChange, the temporary
// documents TempSheet, on the server and in the counter's local file): what a line was booked
// with, read by every list, report and print instead of multiplying price, quantity and
// discount again in floating point, which gives 3 × 94.35 at 0.559 as 158.22 where the booking
// and its due say 158.23.
#include <QString>

namespace qm::sql {
class Database;
}

namespace qm::pricing {

// The column of a line table that holds lineAmount(Dj, Sl, dzl).
inline constexpr const char* kLineAmountColumn = "Line_je";

// lineAmount(price, quantity, discount) as an SQLite expression over the exact decimal
// functions every connection has (platform/sql): the quantity and the discount as the decimals
// they show, multiplied exactly, then the price, rounded half away from zero to a
// ten-thousandth. NULL when an operand is NULL. The same figure as lineAmount wherever quantity
// × discount has at most fifteen significant digits (past them lineAmount takes the binary
// product, which a shop's figures never reach).
QString lineAmountSql(const QString& price, const QString& quantity, const QString& discount);

// Keeps the stored amount of `table` (with Dj, Sl, dzl and kLineAmountColumn): a row added
// without one (by SQL: the demo rows, a file of an older program, a test) gets it by
// lineAmountSql, a row whose price, quantity or discount changes gets it again, and every row
// still without one gets it now. The writers that book lines write it themselves with
// lineAmount; the triggers (named qm_…) write what a client text cannot.
bool keepLineAmounts(sql::Database& db, const QString& table, QString* error);

}   // namespace qm::pricing
