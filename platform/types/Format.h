#pragma once
// Texts of numbers, dates and times as the system writes and reads them. Every function here
// is independent of the machine's locale: "." is always the decimal point and dates are always
// "yyyy-mm-dd", whatever the operator's regional settings say.
#include "platform/types/Currency.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace qm::fmt {

// General format: at most 15 significant digits, no trailing zeros, no thousands separator.
// Magnitudes from 0.00001 up to 15 integer digits print plainly ("0.3", "123456789.125");
// others use an exponent ("1E15", "1.5E-7"). NaN and infinities print "NAN", "INF", "-INF".
QString general(double value);

// The "0.00" format: the value is first taken to 15 significant digits (so 2.675 is 2.675 and
// not 2.67499999...), then rounded half away from zero. A result that rounds to zero never
// carries a sign: -0.004 gives "0.00".
QString fixed(double value, int decimals);
inline QString fixed2(double value) { return fixed(value, 2); }

// An amount under a display format, as a template's reference or a grid's column shows it:
//   "" or "general"   the amount's own text (12.5, 100, 0)
//   "0.00"            two decimals, half away from zero ("12.50")
//   "#,##0.00"        with thousands separators ("1,234.50")
//   "0.##"            at most two decimals, no trailing zeros ("12.5")
//   "￥0.00", "0.00元" text before and after the number is kept
// At most four decimals are kept; a format without digit places prints as it stands, like a
// literal. Zero is never printed with a minus sign.
QString number(Currency amount, const QString& format);
bool isGeneralFormat(const QString& format);

// "12", "-3.5", " 1e3 ", ".5", "+2": the whole text (spaces around it aside) must be one number.
// No thousands separators, no "inf"/"nan", no hexadecimal. Out of the double range: nullopt.
std::optional<double> parseNumber(const QString& text);

QString date(const QDate& d);            // "yyyy-mm-dd"; "" for an invalid date
QString dateTime(const QDateTime& dt);   // "yyyy-mm-dd hh:mm:ss" of the wall-clock fields
QString time(const QTime& t);            // "hh:mm:ss"

// Strict: exactly the shape above, digits where digits go, a real calendar date and clock time.
std::optional<QDate> parseDate(const QString& text);
std::optional<QDateTime> parseDateTime(const QString& text);   // the result has no zone (held as Qt::UTC)
std::optional<QTime> parseTime(const QString& text);

// Dates and times of the system are wall-clock values without a zone. They are held as
// Qt::UTC so that no daylight-saving rule of the machine can move or reject them.
QDateTime wallClock(const QDate& d, const QTime& t = QTime(0, 0));

}   // namespace qm::fmt
