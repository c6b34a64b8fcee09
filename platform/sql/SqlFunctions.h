#pragma once
// The collation and the SQL Server functions SQLite lacks, registered on a connection.
#include "platform/types/Currency.h"
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

struct sqlite3;

namespace qm::sql {

// Registers the collation QM_CI and every qm_* function the translator emits, plus exact
// sum() and SQL Server's avg(). Returns an SQLite result code.
int registerDialect(sqlite3* db);

// Money as a column holds it: nullopt past Currency's range (about ±9.2e14) or for what is no
// finite number; never throws.
std::optional<qm::Currency> moneyInRange(double value);
// Whole units a money column holds.
bool moneyUnitsInRange(std::int64_t units);
// The bounds a value past them reads as.
constexpr qm::Currency kLargestMoney = qm::Currency::fromRaw(INT64_MAX);
constexpr qm::Currency kSmallestMoney = qm::Currency::fromRaw(-INT64_MAX);

// Text compare as the shop's SQL Server collation does it: letter case and trailing blanks
// do not count.
int compareText(const char* a, int na, const char* b, int nb);

// A text as the substring indexes hold it (qm_fold() in SQL): every character folded as LIKE
// folds it, so that a part the LIKE finds is a part of the folded text, and nothing else is.
QString searchFold(const QString& text);

// Date texts as the system writes them ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", also with "/" or
// "T", fractions of seconds, or "yyyymmdd"); nullopt when the text is not a date.
std::optional<QDateTime> parseDateText(const QString& text);
// "yyyy-mm-dd hh:mm:ss", or "yyyy-mm-dd" at midnight.
QString formatDateText(const QDateTime& dt);

}   // namespace qm::sql
