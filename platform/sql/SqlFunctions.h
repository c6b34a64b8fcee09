#pragma once
// The collation and the SQL Server functions SQLite lacks, registered on a connection.
#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

namespace qm::sql {

// Registers the collation QM_CI and every qm_* function the translator emits, plus exact
// sum() and SQL Server's avg(). Returns an SQLite result code.
int registerDialect(sqlite3* db);

// Text compare as the shop's SQL Server collation does it: letter case and trailing blanks
// do not count.
int compareText(const char* a, int na, const char* b, int nb);

// Date texts as the system writes them ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", also with "/" or
// "T", fractions of seconds, or "yyyymmdd"); nullopt when the text is not a date.
std::optional<QDateTime> parseDateText(const QString& text);
// "yyyy-mm-dd hh:mm:ss", or "yyyy-mm-dd" at midnight.
QString formatDateText(const QDateTime& dt);

} // namespace qm::sql
