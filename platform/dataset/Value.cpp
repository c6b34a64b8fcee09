/*
 * Converts a data set cell from whichever kind it holds to the type a caller asks for, and
 * compares two cells. Each conversion switches on kind() and reads the matching alternative of
 * m_v. None of them reports failure: null, unreadable text and kinds with no sensible meaning give
 * an empty, zero, false or invalid result, so a caller who must tell null from zero has to check
 * the kind first. Text is read through the helpers at the top and the fmt parsers.
 */
#include "platform/dataset/Value.h"
#include "platform/types/Format.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

// Day 0 of the date serial numbers that a date field's AsFloat gives (1899-12-30).
constexpr qint64 kSerialEpochJulianDay = 2415019;
constexpr double kMsPerDayReal = 86400000.0;

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3). The limits lie just inside the qint64
// range of about 9.22e18, because llround has no defined result beyond it; larger values saturate
// and NaN becomes 0.
qint64 roundToInt(double d)
{
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return std::llround(d);
}

// Words are matched in any case; other text is true only if it parses as a non-zero number, so
// "-1" is true, while "0" and unreadable text are false.
bool textIsTrue(const QString& s)
{
    const QString t = s.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"t", Qt::CaseInsensitive) == 0
        || t.compare(u"yes", Qt::CaseInsensitive) == 0 || t.compare(u"y", Qt::CaseInsensitive) == 0)
        return true;
    const auto n = fmt::parseNumber(t);
    return n && *n != 0;
}

// The fuller form is tried first; a date alone is turned into a date-time by wallClock. Text that
// fits neither gives an invalid QDateTime.
QDateTime textToDateTime(const QString& s)
{
    const QString t = s.trimmed();
    if (auto dt = fmt::parseDateTime(t)) return *dt;
    if (auto d = fmt::parseDate(t)) return fmt::wallClock(*d);
    return QDateTime();
}

}   // namespace

QString Value::toString() const
{
    // With no default, a compiler that checks enum switches can point out a newly added Kind that
    // is not handled here.
    switch (kind()) {
    case Kind::Null:
        return QString();
    case Kind::String:
        return std::get<QString>(m_v);
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_v));
    case Kind::Float:
        return fmt::general(std::get<double>(m_v));
    case Kind::Currency:
        return std::get<qm::Currency>(m_v).toString();
    case Kind::Boolean:
        return std::get<bool>(m_v) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::DateTime: {
        const QDateTime& dt = std::get<QDateTime>(m_v);
        if (!dt.isValid()) return QString();
        // A time of exactly midnight is left out, so the text of such a date-time looks the same
        // as that of a plain date.
        if (dt.time().msecsSinceStartOfDay() == 0) return fmt::date(dt.date());
        return fmt::dateTime(dt);
    }
    case Kind::Bytes:
        return QString::fromUtf8(std::get<QByteArray>(m_v));
    }
    return QString();
}

qint64 Value::toInt() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::String: {
        const QString t = std::get<QString>(m_v).trimmed();
        bool ok = false;
        // Whole numbers are read directly, since a double is exact only up to 2^53:
        // 9007199254740993 would come back as 9007199254740992.
        const qint64 i = t.toLongLong(&ok);
        if (ok) return i;
        const auto n = fmt::parseNumber(t);
        return n ? roundToInt(*n) : 0;
    }
    case Kind::Integer:
        return std::get<qint64>(m_v);
    case Kind::Float:
        return roundToInt(std::get<double>(m_v));
    case Kind::Currency:
        // Rounded to whole units before the division, which alone would cut 2.75 down to 2 instead
        // of giving 3.
        return std::get<qm::Currency>(m_v).rounded(0).raw() / qm::Currency::Scale;
    case Kind::Boolean:
        return std::get<bool>(m_v) ? 1 : 0;
    case Kind::DateTime:
    case Kind::Bytes:
        return 0;
    }
    return 0;
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null:
        return 0;
    case Kind::String:
        return fmt::parseNumber(std::get<QString>(m_v)).value_or(0.0);
    case Kind::Integer:
        return double(std::get<qint64>(m_v));
    case Kind::Float:
        return std::get<double>(m_v);
    case Kind::Currency:
        return std::get<qm::Currency>(m_v).toDouble();
    case Kind::Boolean:
        return std::get<bool>(m_v) ? 1 : 0;
    case Kind::DateTime: {
        const QDateTime& dt = std::get<QDateTime>(m_v);
        if (!dt.isValid()) return 0;
        // Whole days since the epoch plus the fraction of the day gone: 1900-01-01 18:00 is
        // 2415021 - 2415019 + 0.75 = 2.75. An invalid date-time gives 0, the same as midnight on
        // the epoch day.
        return double(dt.date().toJulianDay() - kSerialEpochJulianDay)
            + dt.time().msecsSinceStartOfDay() / kMsPerDayReal;
    }
    case Kind::Bytes:
        return 0;
    }
    return 0;
}

qm::Currency Value::toCurrency() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::String:
        return qm::Currency::parse(std::get<QString>(m_v)).value_or(qm::Currency());
    case Kind::Integer:
        return qm::Currency::fromInt(std::get<qint64>(m_v));
    case Kind::Float:
        return qm::Currency::fromDouble(std::get<double>(m_v));
    case Kind::Currency:
        return std::get<qm::Currency>(m_v);
    case Kind::Boolean:
        return qm::Currency::fromInt(std::get<bool>(m_v) ? 1 : 0);
    case Kind::DateTime:
    case Kind::Bytes:
        return {};
    }
    return {};
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null:
        return false;
    case Kind::String:
        return textIsTrue(std::get<QString>(m_v));
    case Kind::Integer:
        return std::get<qint64>(m_v) != 0;
    case Kind::Float:
        return std::get<double>(m_v) != 0;
    case Kind::Currency:
        // Tests the raw amount, so a fraction that toInt() rounds to 0 still counts as true.
        return std::get<qm::Currency>(m_v).raw() != 0;
    case Kind::Boolean:
        return std::get<bool>(m_v);
    case Kind::DateTime:
    case Kind::Bytes:
        return false;
    }
    return false;
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::String:
        return textToDateTime(std::get<QString>(m_v));
    case Kind::DateTime:
        return std::get<QDateTime>(m_v);
    default:
        return QDateTime();
    }
}

QByteArray Value::toBytes() const
{
    switch (kind()) {
    case Kind::Null:
        return QByteArray();
    // Blobs are returned as they are; going through toString() would replace bytes that are not
    // valid UTF-8.
    case Kind::Bytes:
        return std::get<QByteArray>(m_v);
    case Kind::String:
        return std::get<QString>(m_v).toUtf8();
    default:
        return toString().toUtf8();
    }
}

// Kinds must match before contents are compared, so an integer 1 does not equal a float 1.0. This
// check also guarantees that the second getIf below finds a QDateTime.
bool operator==(const Value& a, const Value& b)
{
    if (a.m_v.index() != b.m_v.index()) return false;
    if (const auto* x = a.getIf<QDateTime>()) {
        const QDateTime& y = *b.getIf<QDateTime>();
        // Two invalid date-times are equal; one invalid and one valid are not.
        if (!x->isValid() || !y.isValid()) return x->isValid() == y.isValid();
        // Compares the wall clock, not the instant as QDateTime's own operator does: 10:00 UTC
        // equals 10:00 local time on the same date.
        return x->date() == y.date() && x->time() == y.time();
    }
    return a.m_v == b.m_v;
}

}   // namespace qm
