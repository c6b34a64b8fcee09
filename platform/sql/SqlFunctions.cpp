#include "platform/sql/SqlFunctions.h"

#include "platform/types/Currency.h"
#include "platform/types/DecimalDigits.h"
#include <QTimeZone>
#include <QUuid>
#include <cmath>
#include <charconv>
#include <cstring>
#include <new>
#include <stdexcept>
#include <sqlite3.h>

namespace qm::sql {

namespace {

// The character of UTF-8 text starting at s[i] (a lead byte), when it is three bytes long.
char32_t threeByteChar(const char* s, int n, int i)
{
    const auto u = [s](int k) { return static_cast<unsigned char>(s[k]); };
    if (i + 2 >= n || (u(i) & 0xF0) != 0xE0 || (u(i + 1) & 0xC0) != 0x80 || (u(i + 2) & 0xC0) != 0x80) return 0;
    return char32_t((u(i) & 0x0F) << 12 | (u(i + 1) & 0x3F) << 6 | (u(i + 2) & 0x3F));
}

// Kana and the CJK ideographs have no case: Qt's folding leaves them as they are.
bool caseless(char32_t c) { return c >= 0x3040 && c <= 0x9FFF; }

}   // namespace

int compareText(const char* a, int na, const char* b, int nb)
{
    while (na > 0 && a[na - 1] == ' ') --na;
    while (nb > 0 && b[nb - 1] == ' ') --nb;
    // The same bytes are the same text: a grouping or a join compares equal keys most of the
    // time, and the case folding below would copy both sides for nothing.
    if (na == nb && std::memcmp(a, b, size_t(na)) == 0) return 0;
    const int n = std::min(na, nb);
    // Equal bytes are equal characters, which fold alike; at the first bytes that differ the
    // order is decided there when both characters are ASCII letters or signs, or both are
    // caseless (Chinese names and warehouses), as Qt's folding would decide it. Anything
    // else takes Qt's folding of the whole texts.
    for (int i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        if (!((x | y) & 0x80)) {
            if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
            if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
            if (x != y) return x < y ? -1 : 1;
            continue;
        }
        int start = i;
        while (start > 0 && (static_cast<unsigned char>(a[start]) & 0xC0) == 0x80) --start;
        const char32_t cx = threeByteChar(a, na, start), cy = threeByteChar(b, nb, start);
        if (caseless(cx) && caseless(cy)) return cx < cy ? -1 : 1;
        const int r = QString::compare(QString::fromUtf8(a, na), QString::fromUtf8(b, nb), Qt::CaseInsensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    // One is the other's start: the longer is greater, unless what it has more folds to
    // nothing, which Qt's folding never does.
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

QString searchFold(const QString& text)
{
    // One character at a time, as likeMatch folds them (a pair of surrogates stays as it is).
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = text[i].toCaseFolded();
    return out;
}

std::optional<qm::Currency> moneyInRange(double value)
{
    // The bound first keeps Currency's own refusal (an exception) off every ordinary path.
    if (!std::isfinite(value) || std::fabs(value) > 922337203685477.0) return std::nullopt;
    try {
        return qm::Currency::fromDouble(value);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

bool moneyUnitsInRange(std::int64_t units) { return units <= 922337203685477 && units >= -922337203685477; }

std::optional<QDateTime> parseDateText(const QString& text)
{
    const QString s = text.trimmed();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    qsizetype i = 0;
    auto num = [&](int maxDigits, int& out) {
        int k = 0;
        out = 0;
        while (i < s.size() && k < maxDigits && s[i].isDigit()) {
            out = out * 10 + s[i].digitValue();
            ++i;
            ++k;
        }
        return k;
    };
    if (s.size() == 8 && num(8, y) == 8) {   // yyyymmdd
        d = y % 100;
        mo = y / 100 % 100;
        y /= 10000;
    } else {
        i = 0;
        if (num(4, y) != 4 || i >= s.size() || (s[i] != '-' && s[i] != '/' && s[i] != '.')) return std::nullopt;
        const QChar sep = s[i++];
        if (num(2, mo) == 0 || i >= s.size() || s[i] != sep) return std::nullopt;
        ++i;
        if (num(2, d) == 0) return std::nullopt;
        if (i < s.size()) {
            if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
            while (i < s.size() && (s[i] == ' ' || s[i] == 'T')) ++i;
            if (num(2, h) == 0 || i >= s.size() || s[i] != ':') return std::nullopt;
            ++i;
            if (num(2, mi) == 0) return std::nullopt;
            if (i < s.size() && s[i] == ':') {
                ++i;
                if (num(2, sec) == 0) return std::nullopt;
                if (i < s.size() && s[i] == '.') {
                    ++i;
                    int frac = 0;
                    const int k = num(3, frac);
                    ms = k == 1 ? frac * 100 : k == 2 ? frac * 10 : frac;
                    while (i < s.size() && s[i].isDigit()) ++i;
                }
            }
            if (i != s.size()) return std::nullopt;
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString formatDateText(const QDateTime& dt)
{
    if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

QString textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* c, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(c, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void fail(sqlite3_context* c, const QString& message)
{
    const QByteArray b = message.toUtf8();
    sqlite3_result_error(c, b.constData(), int(b.size()));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool isNumber(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// A text as SQL Server converts it to a number ('' is 0); nullopt when it is not one.
std::optional<double> textNumber(const QString& s, bool* integral = nullptr)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) {
        if (integral) *integral = true;
        return 0.0;
    }
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) {
        if (integral) *integral = true;
        return double(i);
    }
    const double d = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    if (integral) *integral = false;
    return d;
}

// UTF-8 helpers: characters, not bytes.
int utf8Chars(const unsigned char* p, int n)
{
    int c = 0;
    for (int i = 0; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) ++c;
    return c;
}
int utf8Offset(const unsigned char* p, int n, int chars)   // byte offset of character number chars
{
    int c = 0;
    for (int i = 0; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            if (c == chars) return i;
            ++c;
        }
    }
    return n;
}

void fnLeft(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    const sqlite3_int64 k = sqlite3_value_int64(a[1]);
    if (k < 0) return fail(c, "Invalid length parameter passed to the left function.");
    const auto* p = sqlite3_value_text(a[0]);
    const int n = sqlite3_value_bytes(a[0]);
    const int e = utf8Offset(p, n, int(std::min<sqlite3_int64>(k, n)));
    sqlite3_result_text(c, reinterpret_cast<const char*>(p), e, SQLITE_TRANSIENT);
}

void fnRight(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    const sqlite3_int64 k = sqlite3_value_int64(a[1]);
    if (k < 0) return fail(c, "Invalid length parameter passed to the right function.");
    const auto* p = sqlite3_value_text(a[0]);
    const int n = sqlite3_value_bytes(a[0]);
    const int total = utf8Chars(p, n);
    const int skip = k >= total ? 0 : total - int(k);
    const int b = utf8Offset(p, n, skip);
    sqlite3_result_text(c, reinterpret_cast<const char*>(p) + b, n - b, SQLITE_TRANSIENT);
}

void fnLen(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    const auto* p = sqlite3_value_text(a[0]);
    int n = sqlite3_value_bytes(a[0]);
    while (n > 0 && p[n - 1] == ' ') --n;   // len() does not count trailing blanks
    sqlite3_result_int(c, utf8Chars(p, n));
}

void fnCharindex(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc > 2 && isNull(a[2]))) return sqlite3_result_null(c);
    const QString find = textArg(a[0]), in = textArg(a[1]);
    qsizetype from = argc > 2 ? qsizetype(std::max<sqlite3_int64>(1, sqlite3_value_int64(a[2]))) - 1 : 0;
    if (find.isEmpty()) return sqlite3_result_int(c, 0);
    const qsizetype at = in.indexOf(find, from, Qt::CaseInsensitive);
    sqlite3_result_int64(c, at < 0 ? 0 : at + 1);
}

void fnSpace(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    const sqlite3_int64 n = sqlite3_value_int64(a[0]);
    if (n < 0) return sqlite3_result_null(c);
    resultText(c, QString(qsizetype(std::min<sqlite3_int64>(n, 8000)), ' '));
}

void fnReplicate(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    const sqlite3_int64 n = sqlite3_value_int64(a[1]);
    if (n < 0) return sqlite3_result_null(c);
    // as SQL Server's varchar: at most 8,000 characters
    const QString unit = textArg(a[0]);
    if (unit.isEmpty()) return resultText(c, unit);
    const sqlite3_int64 times = std::min<sqlite3_int64>(n, 8000 / unit.size() + 1);
    resultText(c, unit.repeated(qsizetype(times)).left(8000));
}

void fnStr(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    const double d = sqlite3_value_double(a[0]);
    const int len = argc > 1 ? std::clamp(sqlite3_value_int(a[1]), 0, 8000) : 10;
    const int dec = argc > 2 ? std::clamp(sqlite3_value_int(a[2]), 0, 16) : 0;
    QString s = QString::number(d, 'f', dec);
    if (s.size() > len) s = QString(len, '*');
    resultText(c, s.rightJustified(len, ' '));
}

void fnNewid(sqlite3_context* c, int, sqlite3_value**)
{
    resultText(c, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

std::optional<QDateTime> dateArg(sqlite3_value* v)
{
    if (isNumber(v)) {   // a number is days since 1900-01-01, as SQL Server reads it
        const double days = sqlite3_value_double(v);
        const QDateTime base(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
        return base.addMSecs(qint64(std::llround(days * 86400000.0)));
    }
    return parseDateText(textArg(v));
}

constexpr const char* BadDate = "Conversion failed when converting date and/or time from character string.";

qint64 weekIndex(const QDate& d)   // weeks start on Sunday
{
    const qint64 j = d.toJulianDay() + 1;   // Julian day 0 is a Monday; +1 puts Sunday at 0
    return j >= 0 ? j / 7 : (j - 6) / 7;
}

void fnDatediff(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(c);
    const QString unit = textArg(a[0]);
    const auto x = dateArg(a[1]), y = dateArg(a[2]);
    if (!x || !y) return fail(c, BadDate);
    const QDate d1 = x->date(), d2 = y->date();
    const QTime t1 = x->time(), t2 = y->time();
    const qint64 days = d1.daysTo(d2);
    qint64 r = 0;
    if (unit == "year") r = d2.year() - d1.year();
    else if (unit == "quarter") r = (d2.year() * 4 + (d2.month() - 1) / 3) - (d1.year() * 4 + (d1.month() - 1) / 3);
    else if (unit == "month") r = (d2.year() * 12 + d2.month()) - (d1.year() * 12 + d1.month());
    else if (unit == "day" || unit == "dayofyear" || unit == "weekday") r = days;
    else if (unit == "week") r = weekIndex(d2) - weekIndex(d1);
    else if (unit == "hour") r = days * 24 + t2.hour() - t1.hour();
    else if (unit == "minute") r = (days * 24 + t2.hour() - t1.hour()) * 60 + t2.minute() - t1.minute();
    else if (unit == "second")
        r = ((days * 24 + t2.hour() - t1.hour()) * 60 + t2.minute() - t1.minute()) * 60 + t2.second() - t1.second();
    else if (unit == "millisecond") r = x->msecsTo(*y);
    else return fail(c, "unknown date part " + unit);
    sqlite3_result_int64(c, r);
}

void fnDateadd(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(c);
    const QString unit = textArg(a[0]);
    const qint64 n = sqlite3_value_int64(a[1]);
    const auto x = dateArg(a[2]);
    if (!x) return fail(c, BadDate);
    QDateTime r;
    if (unit == "year") r = x->addYears(int(n));
    else if (unit == "quarter") r = x->addMonths(int(n * 3));
    else if (unit == "month") r = x->addMonths(int(n));
    else if (unit == "day" || unit == "dayofyear" || unit == "weekday") r = x->addDays(n);
    else if (unit == "week") r = x->addDays(n * 7);
    else if (unit == "hour") r = x->addSecs(n * 3600);
    else if (unit == "minute") r = x->addSecs(n * 60);
    else if (unit == "second") r = x->addSecs(n);
    else if (unit == "millisecond") r = x->addMSecs(n);
    else return fail(c, "unknown date part " + unit);
    resultText(c, formatDateText(r));
}

qint64 datePart(const QString& unit, const QDateTime& x, bool* ok)
{
    *ok = true;
    const QDate d = x.date();
    if (unit == "year") return d.year();
    if (unit == "quarter") return (d.month() - 1) / 3 + 1;
    if (unit == "month") return d.month();
    if (unit == "day") return d.day();
    if (unit == "dayofyear") return d.dayOfYear();
    if (unit == "weekday") return d.dayOfWeek() % 7 + 1;   // Sunday = 1
    if (unit == "week") return weekIndex(d) - weekIndex(QDate(d.year(), 1, 1)) + 1;
    if (unit == "hour") return x.time().hour();
    if (unit == "minute") return x.time().minute();
    if (unit == "second") return x.time().second();
    if (unit == "millisecond") return x.time().msec();
    *ok = false;
    return 0;
}

void fnDatepart(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[1])) return sqlite3_result_null(c);
    const auto x = dateArg(a[1]);
    if (!x) return fail(c, BadDate);
    bool ok = false;
    const qint64 r = datePart(textArg(a[0]), *x, &ok);
    if (!ok) return fail(c, "unknown date part " + textArg(a[0]));
    sqlite3_result_int64(c, r);
}

template <int Part> void fnYmd(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    const auto x = dateArg(a[0]);
    if (!x) return fail(c, BadDate);
    sqlite3_result_int(c, Part == 0 ? x->date().year() : Part == 1 ? x->date().month() : x->date().day());
}

// ---- values between the steps of a chain

// A value as SQLite holds it, taken from an argument or handed from one step of a chain to the
// next (qm_steps).
struct Num {
    enum class Kind : std::uint8_t { Null, Int, Real, Text };
    Kind kind = Kind::Null;
    sqlite3_int64 i = 0;
    double d = 0;
    QString text;

    static Num whole(sqlite3_int64 v)
    {
        Num n;
        n.kind = Kind::Int;
        n.i = v;
        return n;
    }
    static Num real(double v)
    {
        Num n;
        n.kind = Kind::Real;
        n.d = v;
        return n;
    }
    static Num ofText(QString s)
    {
        Num n;
        n.kind = Kind::Text;
        n.text = std::move(s);
        return n;
    }
    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Int || kind == Kind::Real; }
};

Num numOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Num::whole(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Num::real(sqlite3_value_double(v));
    default:
        return Num::ofText(textArg(v));
    }
}

void resultNum(sqlite3_context* c, const Num& n)
{
    switch (n.kind) {
    case Num::Kind::Null:
        return sqlite3_result_null(c);
    case Num::Kind::Int:
        return sqlite3_result_int64(c, n.i);
    case Num::Kind::Real:
        return sqlite3_result_double(c, n.d);
    case Num::Kind::Text:
        return resultText(c, n.text);
    }
}

// What ends a step: its statement fails with the text, as SQL Server words it.
struct StepError {
    QString message;
};

// ---- exact decimals
//
// SQL Server computes decimal and numeric values exactly, at a scale each operation's types
// decide. Here such a value travels between functions as the double nearest to it, which
// stands for exactly one decimal of up to 15 significant digits: the shortest decimal that
// reads back as the double is the value. Each step takes its operands as those decimals,
// computes on scaled 128-bit integers and hands on the double nearest the exact result, so
// 0.1 + 0.2 is the double of 0.3 and compares equal to the literal 0.3.

__extension__ typedef __int128 i128;

struct Exact {
    i128 units = 0;   // the value times 10^scale
    int scale = 0;
};

constexpr int kMaxDecimalDigits = 38;

i128 pow10Exact(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// a / b, half away from zero; b != 0.
i128 quotientAway(i128 a, i128 b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    const bool negative = a < 0;
    const i128 m = negative ? -a : a;
    i128 q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return negative ? -q : q;
}

int digitCount(i128 v)
{
    if (v < 0) v = -v;
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// The value at the given scale, half away from zero when decimals are dropped; false past
// 38 digits.
bool atScale(Exact& x, int scale)
{
    if (scale < x.scale) {
        x.units = quotientAway(x.units, pow10Exact(x.scale - scale));
    } else if (scale > x.scale) {
        if (scale - x.scale > kMaxDecimalDigits) return false;
        if (__builtin_mul_overflow(x.units, pow10Exact(scale - x.scale), &x.units)) return false;
    }
    x.scale = scale;
    return digitCount(x.units) <= kMaxDecimalDigits;
}

std::optional<Exact> exactOfDouble(double d)
{
    if (!std::isfinite(d)) return std::nullopt;
    // Most values are amounts of at most four decimals: below 1e10 the doubles lie far closer
    // together than 0.0001, so a whole number of ten-thousandths that reads back as this
    // double is its value.
    if (std::fabs(d) < 1e10) {
        const double units = std::nearbyint(d * 10000.0);
        if (units / 10000.0 == d) return Exact{i128(units), 4};
    }
    const detail::ShortestDecimal s = detail::shortestDecimal(d);
    Exact x{i128(s.mantissa), 0};
    if (s.exponent < 0) {
        x.scale = -s.exponent;
        if (x.scale > kMaxDecimalDigits) return std::nullopt;
    } else if (!atScale(x, 0) || s.exponent > kMaxDecimalDigits - 17
               || __builtin_mul_overflow(x.units, pow10Exact(s.exponent), &x.units)) {
        return std::nullopt;
    }
    if (s.negative) x.units = -x.units;
    return x;
}

// "12", "-0.125", " 3.50 ": the decimal as written; anything else (an exponent) by way of
// its double.
std::optional<Exact> exactOfText(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    Exact x;
    int digits = 0;
    bool point = false, any = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c.unicode() < '0' || c.unicode() > '9') break;
        any = true;
        if (digits > 0 || c != '0') ++digits;
        if (digits > kMaxDecimalDigits) return std::nullopt;
        x.units = x.units * 10 + (c.unicode() - '0');
        if (point) ++x.scale;
    }
    if (i == t.size() && any) {
        if (negative) x.units = -x.units;
        return x;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? exactOfDouble(d) : std::nullopt;
}

std::optional<Exact> exactOf(const Num& v)
{
    switch (v.kind) {
    case Num::Kind::Int:
        return Exact{i128(v.i), 0};
    case Num::Kind::Real:
        return exactOfDouble(v.d);
    default:
        return exactOfText(v.text);
    }
}
std::optional<Exact> exactOf(sqlite3_value* v) { return exactOf(numOf(v)); }

// The same value without the zeros its decimals end in: 12.5000 as 12.5.
Exact trimmed(Exact x)
{
    while (x.scale > 0 && x.units % 10 == 0) {
        x.units /= 10;
        --x.scale;
    }
    return x;
}

// The double nearest the exact value.
double nearestDouble(const Exact& x)
{
    const i128 magnitude = x.units < 0 ? -x.units : x.units;
    if (magnitude < (i128(1) << 53) && x.scale <= 22) {
        // both exact as doubles, so the one division rounds correctly
        static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        return double(x.units) / powers[x.scale];
    }
    char text[64];
    char* p = text + sizeof text;
    i128 m = magnitude;
    do {
        *--p = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    const std::size_t n = std::size_t(text + sizeof text - p);
    std::string s(p, n);
    s += 'e';
    s += std::to_string(-x.scale);
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return x.units < 0 ? -d : d;
}

void resultExact(sqlite3_context* c, const Exact& x) { sqlite3_result_double(c, nearestDouble(x)); }

constexpr const char* kNumericOverflow = "Arithmetic overflow error converting expression to data type numeric.";

double doubleOf(const Num& v)
{
    return v.kind == Num::Kind::Int ? double(v.i) : v.kind == Num::Kind::Real ? v.d : textNumber(v.text).value_or(0.0);
}
double doubleOf(sqlite3_value* v)
{
    return isNumber(v) ? sqlite3_value_double(v) : textNumber(textArg(v)).value_or(0.0);
}

// One exact step: a + b and a - b at the larger scale, a * b and a / b rounded half away from
// zero to the scale SQL Server gives the step (a quotient at least six decimals). Operands
// without the zeros their decimals end in; one that no decimal of 38 digits holds (1e300) makes
// the step a float's.
Num decimalStep(char op, const Num& a, const Num& b, int scale)
{
    if (a.isNull() || b.isNull()) return {};
    const std::optional<Exact> ex = exactOf(a), ey = exactOf(b);
    if (!ex || !ey) {
        for (const Num* v : {&a, &b})
            if (!v->isNumber() && !textNumber(v->text))
                throw StepError{"Error converting data type varchar to numeric."};
        const double x = doubleOf(a), y = doubleOf(b);
        if (op == '/' && y == 0) throw StepError{"Divide by zero error encountered."};
        return Num::real(op == '+' ? x + y : op == '-' ? x - y : op == '*' ? x * y : x / y);
    }
    Exact x = trimmed(*ex), y = trimmed(*ey);
    if (op == '+' || op == '-') {
        const int s = std::max(x.scale, y.scale);
        Exact r{0, s};
        if (!atScale(x, s) || !atScale(y, s)
            || (op == '+' ? __builtin_add_overflow(x.units, y.units, &r.units)
                          : __builtin_sub_overflow(x.units, y.units, &r.units))
            || digitCount(r.units) > kMaxDecimalDigits)
            throw StepError{kNumericOverflow};
        return Num::real(nearestDouble(r));
    }
    if (op == '*') {
        Exact r{0, x.scale + y.scale};
        if (__builtin_mul_overflow(x.units, y.units, &r.units)) throw StepError{kNumericOverflow};
        if (r.scale > scale && !atScale(r, scale)) throw StepError{kNumericOverflow};
        if (digitCount(r.units) > kMaxDecimalDigits) throw StepError{kNumericOverflow};
        return Num::real(nearestDouble(r));
    }
    if (y.units == 0) throw StepError{"Divide by zero error encountered."};
    // x / y at `scale` decimals: x.units * 10^(scale - x.scale + y.scale) / y.units. Where that
    // passes 128 bits the quotient is taken at fewer decimals: past the 17th digit they no
    // longer change the double it is handed on as.
    for (int s = scale; s >= 0; --s) {
        const int shift = s - x.scale + y.scale;
        i128 num = x.units, den = y.units;
        if (shift >= 0) {
            if (shift > kMaxDecimalDigits || __builtin_mul_overflow(num, pow10Exact(shift), &num)) continue;
        } else if (-shift > kMaxDecimalDigits || __builtin_mul_overflow(den, pow10Exact(-shift), &den)) {
            return Num::real(0);   // smaller than the scale shows
        }
        return Num::real(nearestDouble(Exact{quotientAway(num, den), s}));
    }
    throw StepError{kNumericOverflow};
}

// round(x, n) and round(x, n, f) as SQL Server's: half away from zero at n decimals (n < 0
// rounds to tens, hundreds ...), or cut there when f is not 0; an integer stays an integer.
void fnRound(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(c);
    const int n = std::clamp(sqlite3_value_int(a[1]), -kMaxDecimalDigits, kMaxDecimalDigits);
    const bool cut = argc > 2 && !isNull(a[2]) && sqlite3_value_int(a[2]) != 0;
    std::optional<Exact> x = exactOf(a[0]);
    if (!x) {
        if (!isNumber(a[0]) && !textNumber(textArg(a[0])))
            return fail(c, "Error converting data type varchar to float.");
        return sqlite3_result_double(c, doubleOf(a[0]));   // past what a decimal holds: no decimals left to round
    }
    if (n < x->scale) {
        const i128 unit = pow10Exact(x->scale - n);
        i128 q = cut ? x->units / unit : quotientAway(x->units, unit);
        if (n < 0) {
            if (__builtin_mul_overflow(q, pow10Exact(-n), &q)) return fail(c, kNumericOverflow);
            *x = Exact{q, 0};
        } else {
            *x = Exact{q, n};
        }
    }
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER && x->scale == 0 && x->units >= INT64_MIN && x->units <= INT64_MAX)
        return sqlite3_result_int64(c, sqlite3_int64(x->units));
    resultExact(c, *x);
}

bool bitOf(sqlite3_context* c, sqlite3_value* v, int* out)
{
    if (isNumber(v)) {
        *out = sqlite3_value_double(v) != 0 ? 1 : 0;
        return true;
    }
    const QString s = textArg(v).trimmed();
    if (s.compare("true", Qt::CaseInsensitive) == 0) {
        *out = 1;
        return true;
    }
    if (s.compare("false", Qt::CaseInsensitive) == 0) {
        *out = 0;
        return true;
    }
    if (const auto d = textNumber(s)) {
        *out = *d != 0 ? 1 : 0;
        return true;
    }
    fail(c, QString("Conversion failed when converting the varchar value '%1' to data type bit.").arg(s));
    return false;
}

void fnBit(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    int b = 0;
    if (bitOf(c, a[0], &b)) sqlite3_result_int(c, b);
}

void fnBitnot(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    int b = 0;
    if (bitOf(c, a[0], &b)) sqlite3_result_int(c, 1 - b);
}

// Money: four decimals, half away from zero, kept as the double nearest the exact figure.
// What a money column cannot hold (beyond about ±9.2e14, or no finite number) is refused
// here, while it is written or converted, so that no stored value makes its column unreadable.
// `what` names the column written; *error gets the refusal.
std::optional<double> moneyOf(const Num& v, const QString& what, QString* error)
{
    auto outOfRange = [&](const QString& value) {
        *error = what.isEmpty() ? QStringLiteral("金额超出范围：%1 不能转换为金额！").arg(value)
                                : QStringLiteral("金额超出范围：%1 不能写入 %2！").arg(value, what);
        return std::nullopt;
    };
    if (v.kind == Num::Kind::Int) {
        if (!moneyUnitsInRange(v.i)) return outOfRange(QString::number(v.i));
        return double(v.i);
    }
    if (v.kind == Num::Kind::Real) {
        const std::optional<qm::Currency> m = moneyInRange(v.d);
        if (!m) return outOfRange(QString::number(v.d, 'g', 15));
        return double(m->raw()) / 10000.0;
    }
    const QString s = v.text.trimmed();
    if (s.isEmpty()) return 0.0;
    if (const auto m = qm::Currency::parse(s)) return double(m->raw()) / 10000.0;
    if (textNumber(s)) return outOfRange(s.left(40));
    *error =
        QString("Cannot convert a char value to money. The char value '%1' has incorrect syntax.").arg(s.left(200));
    return std::nullopt;
}

bool moneyOf(sqlite3_context* c, sqlite3_value* v, double* out, const QString& what = QString())
{
    QString error;
    const std::optional<double> m = moneyOf(numOf(v), what, &error);
    if (!m) {
        fail(c, error);
        return false;
    }
    *out = *m;
    return true;
}

// qm_money(value) and, for a write, qm_money(value, 'the column').
void fnMoney(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    double d = 0;
    if (moneyOf(c, a[0], &d, argc > 1 ? textArg(a[1]) : QString())) sqlite3_result_double(c, d);
}

// A write to a float column (a quantity) keeps a finite number; to an integer column one that
// 64 bits hold. qm_store_float(value, 'the column'), qm_store_int(value, 'the column').
void fnStoreFloat(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_type(a[0]) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(a[0])))
        return fail(
            c, QStringLiteral("数值超出范围：%1 不能写入 %2！").arg(sqlite3_value_double(a[0])).arg(textArg(a[1])));
    sqlite3_result_value(c, a[0]);
}

// An integer column keeps a whole number: a fraction written to it is cut toward zero, as SQL
// Server converts a decimal or a float to int, so that what is read and computed from it later
// is an int's (7.5 written is 7, and 7 / 2 of it is 3).
void fnStoreInt(sqlite3_context* c, int, sqlite3_value** a)
{
    if (sqlite3_value_numeric_type(a[0]) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(a[0]);
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return fail(c, QStringLiteral("数值超出范围：%1 不能写入 %2！").arg(d).arg(textArg(a[1])));
        return sqlite3_result_int64(c, sqlite3_int64(std::trunc(d)));
    }
    sqlite3_result_value(c, a[0]);
}

void fnNz(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3_value* v = a[0];
    if (isNumber(v) && sqlite3_value_double(v) == 0) return fail(c, "Divide by zero error encountered.");
    if (sqlite3_value_type(v) == SQLITE_TEXT)
        if (const auto d = textNumber(textArg(v)); d && *d == 0) return fail(c, "Divide by zero error encountered.");
    sqlite3_result_value(c, v);
}

// What SQLite's own + - * / % make of a text: its leading number ('12abc' is 12, 'abc' 0), a
// whole one when it has neither a point nor an exponent and 64 bits hold it.
Num sqliteNumber(const QString& text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && text[i].isSpace()) ++i;
    const qsizetype from = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const auto digit = [&](qsizetype k) { return k < n && text[k].unicode() >= '0' && text[k].unicode() <= '9'; };
    bool whole = true, any = false;
    while (digit(i)) {
        ++i;
        any = true;
    }
    if (i < n && text[i] == '.') {
        whole = false;
        ++i;
        while (digit(i)) {
            ++i;
            any = true;
        }
    }
    if (any && i < n && (text[i] == 'e' || text[i] == 'E')) {
        const qsizetype e = i + ((i + 1 < n && (text[i + 1] == '+' || text[i + 1] == '-')) ? 2 : 1);
        if (digit(e)) {
            whole = false;
            i = e;
            while (digit(i)) ++i;
        }
    }
    if (!any) return Num::whole(0);
    const QStringView number = QStringView(text).mid(from, i - from);
    bool ok = false;
    if (whole) {
        const qlonglong v = number.toLongLong(&ok);
        if (ok) return Num::whole(v);
    }
    return Num::real(number.toDouble());
}

// A double as SQLite turns it into a whole number: past 64 bits the nearest bound.
sqlite3_int64 sqliteWhole(double d)
{
    if (std::isnan(d)) return 0;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    return sqlite3_int64(d);
}

// What SQLite's own a op b gives: two whole numbers give a whole one (a quotient cut toward
// zero, as SQL Server's int division), and go on in floating point past 64 bits, which *wide
// then says; a division by zero is NULL.
Num sqliteStep(char op, Num a, Num b, bool* wide)
{
    if (a.isNull() || b.isNull()) return {};
    if (a.kind == Num::Kind::Text) a = sqliteNumber(a.text);
    if (b.kind == Num::Kind::Text) b = sqliteNumber(b.text);
    if (a.kind == Num::Kind::Int && b.kind == Num::Kind::Int) {
        sqlite3_int64 r = 0;
        switch (op) {
        case '+':
            if (!__builtin_add_overflow(a.i, b.i, &r)) return Num::whole(r);
            break;
        case '-':
            if (!__builtin_sub_overflow(a.i, b.i, &r)) return Num::whole(r);
            break;
        case '*':
            if (!__builtin_mul_overflow(a.i, b.i, &r)) return Num::whole(r);
            break;
        case '/':
            if (b.i == 0) return {};
            if (b.i != -1 || a.i != INT64_MIN) return Num::whole(a.i / b.i);
            break;
        default:
            if (b.i == 0) return {};
            return Num::whole(a.i % (b.i == -1 ? 1 : b.i));
        }
        *wide = true;
    }
    const double x = a.kind == Num::Kind::Int ? double(a.i) : a.d, y = b.kind == Num::Kind::Int ? double(b.i) : b.d;
    double r = 0;
    switch (op) {
    case '+':
        r = x + y;
        break;
    case '-':
        r = x - y;
        break;
    case '*':
        r = x * y;
        break;
    case '/':
        if (y == 0) return {};
        r = x / y;
        break;
    default: {
        const sqlite3_int64 ix = sqliteWhole(x), iy = sqliteWhole(y);
        if (iy == 0) return {};
        r = double(ix % (iy == -1 ? 1 : iy));
    }
    }
    if (std::isnan(r)) return {};
    return Num::real(r);
}

// An int step: SQLite's, and a result no int holds is SQL Server's overflow error; a bigint
// step refuses what passes 64 bits.
Num intStep(char op, const Num& a, const Num& b, bool bigint)
{
    bool wide = false;
    const Num r = sqliteStep(op, a, b, &wide);
    if (bigint) {
        if (wide) throw StepError{"Arithmetic overflow error converting expression to data type bigint."};
        return r;
    }
    if ((r.kind == Num::Kind::Int && (r.i > INT32_MAX || r.i < INT32_MIN))
        || (r.kind == Num::Kind::Real && (r.d > INT32_MAX || r.d < INT32_MIN)))
        throw StepError{"Arithmetic overflow error converting expression to data type int."};
    return r;
}

// A money step: SQLite's, rounded to four places as SQL Server's money rounds every step
// (cast(10 as money)/3*3 is 9.9999).
Num moneyStep(char op, const Num& a, const Num& b)
{
    bool wide = false;
    const Num r = sqliteStep(op, a, b, &wide);
    if (r.isNull()) return r;
    QString error;
    const std::optional<double> m = moneyOf(r, QString(), &error);
    if (!m) throw StepError{error};
    return Num::real(*m);
}

// SQL Server's + and - where the values decide: texts join, numbers add, a date moves by a
// number of days, a numeric text counts as its number.
enum class Operand : std::uint8_t { Int, Real, Text, Date };
Operand classify(const Num& v, sqlite3_int64* i, double* d, QDateTime* dt)
{
    switch (v.kind) {
    case Num::Kind::Int:
        *i = v.i;
        *d = double(v.i);
        return Operand::Int;
    case Num::Kind::Real:
        *d = v.d;
        return Operand::Real;
    default:
        break;
    }
    if (const auto t = parseDateText(v.text)) {
        *dt = *t;
        return Operand::Date;
    }
    return Operand::Text;
}

Num valuesStep(const Num& a, const Num& b, bool plus)
{
    if (a.isNull() || b.isNull()) return {};
    sqlite3_int64 i1 = 0, i2 = 0;
    double d1 = 0, d2 = 0;
    QDateTime t1, t2;
    const QString &s1 = a.text, &s2 = b.text;
    Operand k1 = classify(a, &i1, &d1, &t1), k2 = classify(b, &i2, &d2, &t2);
    const bool text1 = k1 == Operand::Text || k1 == Operand::Date, text2 = k2 == Operand::Text || k2 == Operand::Date;
    if (plus && text1 && text2) return Num::ofText(s1 + s2);
    // a date and a number of days
    if (k1 == Operand::Date && !text2) {
        const double days = plus ? d2 : -d2;
        return Num::ofText(formatDateText(t1.addMSecs(qint64(std::llround(days * 86400000.0)))));
    }
    if (plus && k2 == Operand::Date && !text1)
        return Num::ofText(formatDateText(t2.addMSecs(qint64(std::llround(d1 * 86400000.0)))));
    auto toNumber = [&](Operand& k, sqlite3_int64& i, double& d, const QString& s) {
        if (k != Operand::Text && k != Operand::Date) return true;
        bool integral = false;
        const auto n = textNumber(s, &integral);
        if (!n) return false;
        d = *n;
        k = integral ? Operand::Int : Operand::Real;
        i = sqlite3_int64(*n);
        return true;
    };
    if (!toNumber(k1, i1, d1, s1) || !toNumber(k2, i2, d2, s2)) {
        const QString bad = text1 && !textNumber(s1) ? s1 : s2;
        throw StepError{QString("Conversion failed when converting the varchar value '%1' to data type int.").arg(bad)};
    }
    if (k1 == Operand::Int && k2 == Operand::Int) {
        sqlite3_int64 r = 0;
        if (plus ? __builtin_add_overflow(i1, i2, &r) : __builtin_sub_overflow(i1, i2, &r))
            throw StepError{"Arithmetic overflow error converting expression to data type bigint."};
        return Num::whole(r);
    }
    return Num::real(plus ? d1 + d2 : d1 - d2);
}

// qm_steps(x1, x2, ... xn, 'plan'): x1 op x2 op ... xn from left to right, a step of the plan
// for each op: the operator (+ - * / %), then how the step computes: i an int step, checked
// for SQL Server's overflow; l a bigint step; d an exact decimal step, a product or quotient
// with the scale of its result after the d ("*d4", "/d13"); m a money step; a a + or - the
// values decide; n SQLite's own operator. The translator writes a chain of one precedence level as one call, so that a
// long chain nests no deeper than a short one; operands are evaluated before the first step.
void fnSteps(sqlite3_context* c, int argc, sqlite3_value** a)
{
    static const char* const malformed = "qm_steps: the plan does not match the operands";
    if (argc < 3) return fail(c, malformed);
    const auto* plan = sqlite3_value_text(a[argc - 1]);
    const int size = sqlite3_value_bytes(a[argc - 1]);
    int at = 0;
    Num acc = numOf(a[0]);
    try {
        for (int k = 1; k < argc - 1; ++k) {
            if (!plan || at + 2 > size) return fail(c, malformed);
            const char op = char(plan[at]), kind = char(plan[at + 1]);
            at += 2;
            int scale = 0, digits = 0;
            for (; at < size && plan[at] >= '0' && plan[at] <= '9'; ++at, ++digits)
                scale = scale * 10 + (plan[at] - '0');
            const bool known = op == '+' || op == '-' || op == '*' || op == '/' || op == '%';
            const bool fits = (kind == 'i' || kind == 'l' || kind == 'm') ? digits == 0
                : kind == 'd' ? op != '%' && digits <= 2 && scale <= kMaxDecimalDigits
                : kind == 'a' ? (op == '+' || op == '-') && digits == 0
                : kind == 'n' ? digits == 0
                              : false;
            if (!known || !fits) return fail(c, malformed);
            if (acc.isNull()) continue;   // NULL at a step is NULL at the end
            const Num x = numOf(a[k]);
            switch (kind) {
            case 'i':
                acc = intStep(op, acc, x, false);
                break;
            case 'l':
                acc = intStep(op, acc, x, true);
                break;
            case 'd':
                acc = decimalStep(op, acc, x, scale);
                break;
            case 'm':
                acc = moneyStep(op, acc, x);
                break;
            case 'n': {
                bool wide = false;
                acc = sqliteStep(op, acc, x, &wide);
                break;
            }
            default:
                acc = valuesStep(acc, x, op == '+');
                break;
            }
        }
    } catch (const StepError& e) {
        return fail(c, e.message);
    }
    if (at != size) return fail(c, malformed);
    resultNum(c, acc);
}

// qm_decmul(a, b, scale): one exact product rounded half away from zero to the scale. The
// ledger's line-amount triggers name it, in the account sets as they are stored.
void fnDecMul(sqlite3_context* c, int, sqlite3_value** a)
{
    try {
        resultNum(c, decimalStep('*', numOf(a[0]), numOf(a[1]), sqlite3_value_int(a[2])));
    } catch (const StepError& e) {
        fail(c, e.message);
    }
}

QString numberText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT) return QString::number(sqlite3_value_double(v), 'g', 15);
    return textArg(v);
}

void fnConvert(sqlite3_context* c, int argc, sqlite3_value** a)
{
    const QString type = textArg(a[0]);
    sqlite3_value* v = a[1];
    if (isNull(v)) return sqlite3_result_null(c);
    const int style = argc > 2 && !isNull(a[2]) ? sqlite3_value_int(a[2]) : 0;
    const QString base = type.section('(', 0, 0).trimmed();
    int n = -1, scale = -1;
    if (type.contains('(')) {
        const QString args = type.section('(', 1).section(')', 0, 0);
        bool ok = false;
        n = args.section(',', 0, 0).toInt(&ok);
        if (!ok) n = -1;
        scale = args.contains(',') ? args.section(',', 1, 1).toInt() : -1;
    }
    if (base.contains("char") || base == "text" || base == "ntext") {
        QString s;
        if (sqlite3_value_type(v) == SQLITE_TEXT && style != 0) {
            if (const auto dt = parseDateText(textArg(v))) {
                switch (style) {
                case 120:
                case 20:
                    s = dt->toString("yyyy-MM-dd HH:mm:ss");
                    break;
                case 121:
                case 21:
                    s = dt->toString("yyyy-MM-dd HH:mm:ss.zzz");
                    break;
                case 23:
                    s = dt->toString("yyyy-MM-dd");
                    break;
                case 111:
                    s = dt->toString("yyyy/MM/dd");
                    break;
                case 112:
                    s = dt->toString("yyyyMMdd");
                    break;
                case 102:
                    s = dt->toString("yyyy.MM.dd");
                    break;
                case 108:
                case 8:
                    s = dt->toString("HH:mm:ss");
                    break;
                case 101:
                    s = dt->toString("MM/dd/yyyy");
                    break;
                case 103:
                    s = dt->toString("dd/MM/yyyy");
                    break;
                default:
                    s = formatDateText(*dt);
                }
            } else {
                s = textArg(v);
            }
        } else {
            s = numberText(v);
        }
        const int limit = n > 0 ? n : 30;
        if (s.size() > limit) s.truncate(limit);
        if (base == "char" || base == "nchar") s = s.leftJustified(n > 0 ? n : 1, ' ');
        return resultText(c, s);
    }
    if (base == "int" || base == "integer" || base == "bigint" || base == "smallint" || base == "tinyint") {
        if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_int64(c, sqlite3_value_int64(v));
        if (sqlite3_value_type(v) == SQLITE_FLOAT) {
            const double d = std::trunc(sqlite3_value_double(v));
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
                return fail(c, "Arithmetic overflow error converting expression to data type int.");
            return sqlite3_result_int64(c, sqlite3_int64(d));
        }
        bool integral = false;
        const auto d = textNumber(textArg(v), &integral);
        if (!d || !integral)
            return fail(c,
                        QString("Conversion failed when converting the varchar value '%1' to data type int.")
                            .arg(textArg(v).left(200)));
        if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18)
            return fail(c, "Arithmetic overflow error converting expression to data type int.");
        return sqlite3_result_int64(c, sqlite3_int64(*d));
    }
    if (base == "money" || base == "smallmoney") {
        double d = 0;
        if (moneyOf(c, v, &d)) sqlite3_result_double(c, d);
        return;
    }
    if (base == "decimal" || base == "numeric") {
        // decimal(p, s): the value rounded half away from zero to s decimals, refused when its
        // whole part needs more than p - s digits; decimal alone is decimal(18, 0).
        const int precision = n > 0 ? std::min(n, kMaxDecimalDigits) : 18;
        const int s = std::clamp(scale < 0 ? 0 : scale, 0, precision);
        std::optional<Exact> x = exactOf(v);
        if (!x) {
            if (!isNumber(v) && !textNumber(textArg(v)))
                return fail(c, "Error converting data type varchar to numeric.");
            const double d = doubleOf(v);
            if (!std::isfinite(d)) return fail(c, "Arithmetic overflow error converting float to data type numeric.");
            return sqlite3_result_double(c, d);   // past 38 digits no decimals are left to round
        }
        if (x->scale > s) atScale(*x, s);
        // The widest, decimal(38, s), is what a write to a money column goes through: what
        // passes what the column holds is refused there, naming the column.
        if (precision < kMaxDecimalDigits && digitCount(x->units) > precision - s + x->scale)
            return fail(c, "Arithmetic overflow error converting numeric to data type numeric.");
        if (s == 0 && x->scale == 0 && x->units >= INT64_MIN && x->units <= INT64_MAX)
            return sqlite3_result_int64(c, sqlite3_int64(x->units));
        return resultExact(c, *x);
    }
    if (base == "float" || base == "real") {
        if (isNumber(v)) return sqlite3_result_double(c, sqlite3_value_double(v));
        if (const auto t = textNumber(textArg(v))) return sqlite3_result_double(c, *t);
        return fail(c, "Error converting data type varchar to float.");
    }
    if (base == "bit") {
        int b = 0;
        if (bitOf(c, v, &b)) sqlite3_result_int(c, b);
        return;
    }
    if (base.contains("date") || base == "time") {
        const auto dt = dateArg(v);
        if (!dt) return fail(c, BadDate);
        if (base == "date") return resultText(c, dt->toString("yyyy-MM-dd"));
        return resultText(c, formatDateText(*dt));
    }
    fail(c, "convert to '" + type + "' is not supported");
}

void fnCeiling(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) return sqlite3_result_int64(c, sqlite3_value_int64(a[0]));
    sqlite3_result_double(c, std::ceil(sqlite3_value_double(a[0])));
}
void fnFloor(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) return sqlite3_result_int64(c, sqlite3_value_int64(a[0]));
    sqlite3_result_double(c, std::floor(sqlite3_value_double(a[0])));
}

// sum(): whole ten-thousandths add up exactly as integers; anything finer falls back to a
// compensated float sum. All integers give an integer, as SQL Server's sum of int does.
struct SumState {
    sqlite3_int64 count;
    sqlite3_int64 ints;
    sqlite3_int64 raw;   // ten-thousandths
    double floatSum, comp;
    // SQLite hands out zeroed memory for the state, so every flag starts as false
    bool notAllInt, inexact, intOverflow;
};

void addFloat(SumState* s, double d)
{
    const double t = s->floatSum + d;
    if (std::fabs(s->floatSum) >= std::fabs(d)) s->comp += (s->floatSum - t) + d;
    else s->comp += (d - t) + s->floatSum;
    s->floatSum = t;
}

void sumStep(sqlite3_context* c, int, sqlite3_value** a)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(c, sizeof(SumState)));
    if (!s) return sqlite3_result_error_nomem(c);
    sqlite3_value* v = a[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return;
    ++s->count;
    double d = 0;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_value_int64(v);
        d = double(i);
        if (__builtin_add_overflow(s->ints, i, &s->ints)) s->intOverflow = true;
        sqlite3_int64 r = 0;
        if (!s->inexact
            && (__builtin_mul_overflow(i, sqlite3_int64(10000), &r) || __builtin_add_overflow(s->raw, r, &s->raw)))
            s->inexact = true;
    } else {
        d = type == SQLITE_FLOAT ? sqlite3_value_double(v) : textNumber(textArg(v)).value_or(0.0);
        s->notAllInt = true;
        if (!s->inexact) {
            const double scaled = d * 10000.0;
            const double near = std::round(scaled);
            if (std::fabs(scaled) < 9.0e15 && std::fabs(scaled - near) <= std::fabs(scaled) * 1e-15 + 1e-9) {
                if (__builtin_add_overflow(s->raw, sqlite3_int64(near), &s->raw)) s->inexact = true;
            } else {
                s->inexact = true;
            }
        }
    }
    addFloat(s, d);
}

void sumFinal(sqlite3_context* c)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(c, 0));
    if (!s || s->count == 0) return sqlite3_result_null(c);
    if (!s->notAllInt) {
        if (s->intOverflow) return fail(c, "Arithmetic overflow error converting expression to data type bigint.");
        return sqlite3_result_int64(c, s->ints);
    }
    if (!s->inexact) return sqlite3_result_double(c, double(s->raw) / 10000.0);
    sqlite3_result_double(c, s->floatSum + s->comp);
}

void avgFinal(sqlite3_context* c)
{
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(c, 0));
    if (!s || s->count == 0) return sqlite3_result_null(c);
    if (!s->notAllInt && !s->intOverflow) return sqlite3_result_int64(c, s->ints / s->count);   // int average is an int
    if (!s->inexact) {
        const qm::Currency total = qm::Currency::fromRaw(s->raw);
        return sqlite3_result_double(c, double((total / double(s->count)).raw()) / 10000.0);
    }
    sqlite3_result_double(c, (s->floatSum + s->comp) / double(s->count));
}

// SQL Server's LIKE: % and _, the sets [abc], [a-c] and [^a] ([_] and [%] match those
// characters), an optional escape character; letters match without regard to case.
bool likeMatch(const QString& pattern, const QString& text, QChar escape)
{
    struct Item {
        enum Kind { Any, One, Set } kind;
        QString chars;   // One: the character; Set: pairs of range bounds
        bool negated = false;
    };
    std::vector<Item> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            items.push_back({Item::One, QString(pattern[++i].toCaseFolded())});
        } else if (c == '%') {
            if (items.empty() || items.back().kind != Item::Any) items.push_back({Item::Any, QString()});
        } else if (c == '_') {
            items.push_back({Item::Set, QString(), true});   // a negated empty set: any one character
        } else if (c == '[' && pattern.indexOf(']', i + 2) > i) {
            const qsizetype close = pattern.indexOf(']', i + 2);
            Item set{Item::Set, QString()};
            qsizetype k = i + 1;
            if (pattern[k] == '^' && close > k + 1) {
                set.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                const QChar lo = pattern[k].toCaseFolded();
                if (k + 2 < close && pattern[k + 1] == '-') {
                    set.chars += lo;
                    set.chars += pattern[k + 2].toCaseFolded();
                    k += 2;
                } else {
                    set.chars += lo;
                    set.chars += lo;
                }
            }
            items.push_back(std::move(set));
            i = close;
        } else {
            items.push_back({Item::One, QString(c.toCaseFolded())});
        }
    }
    auto matchesOne = [](const Item& it, QChar ch) {
        if (it.kind == Item::One) return it.chars[0] == ch;
        bool in = false;
        for (qsizetype k = 0; k + 1 < it.chars.size() && !in; k += 2) in = ch >= it.chars[k] && ch <= it.chars[k + 1];
        return in != it.negated;
    };
    // Every item but % takes one character: the usual wildcard walk, going back to the last %.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    const qsizetype n = text.size(), m = qsizetype(items.size());
    while (t < n) {
        const QChar ch = text[t].toCaseFolded();
        if (p < m && items[std::size_t(p)].kind == Item::Any) {
            starP = p++;
            starT = t;
        } else if (p < m && matchesOne(items[std::size_t(p)], ch)) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < m && items[std::size_t(p)].kind == Item::Any) ++p;
    return p == m;
}

void fnFold(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    resultText(c, searchFold(textArg(a[0])));
}

void fnLike(sqlite3_context* c, int argc, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || (argc == 3 && isNull(a[2]))) return sqlite3_result_null(c);
    const QString escape = argc == 3 ? textArg(a[2]) : QString();
    if (argc == 3 && escape.size() != 1) return fail(c, "The escape of LIKE must be one character");
    sqlite3_result_int(c, likeMatch(textArg(a[0]), textArg(a[1]), escape.isEmpty() ? QChar() : escape[0]) ? 1 : 0);
}

// replace() finds without regard to case, as under the database's collation.
void fnReplace(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(c);
    QString s = textArg(a[0]);
    const QString find = textArg(a[1]);
    if (!find.isEmpty()) s.replace(find, textArg(a[2]), Qt::CaseInsensitive);
    resultText(c, s);
}

// Bytes as SQL Server stores the value: a character of the shop's code page (GBK) takes two
// bytes unless it is ASCII; int 4, money and float 8.
void fnDatalength(sqlite3_context* c, int, sqlite3_value** a)
{
    switch (sqlite3_value_type(a[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(c);
    case SQLITE_INTEGER:
        return sqlite3_result_int(c, 4);
    case SQLITE_FLOAT:
        return sqlite3_result_int(c, 8);
    case SQLITE_BLOB:
        return sqlite3_result_int(c, sqlite3_value_bytes(a[0]));
    default:
        break;
    }
    int bytes = 0;
    for (const QChar ch : textArg(a[0])) bytes += ch.unicode() < 0x80 ? 1 : ch.isLowSurrogate() ? 0 : 2;
    sqlite3_result_int(c, bytes);
}

void fnStuff(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0]) || isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(c);
    QString s = textArg(a[0]);
    const qint64 start = sqlite3_value_int64(a[1]), length = sqlite3_value_int64(a[2]);
    if (start < 1 || start > s.size() || length < 0) return sqlite3_result_null(c);
    s.replace(qsizetype(start - 1), qsizetype(std::min<qint64>(length, s.size() - start + 1)),
              isNull(a[3]) ? QString() : textArg(a[3]));
    resultText(c, s);
}

void fnReverse(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    const QString s = textArg(a[0]);
    QString r;
    r.reserve(s.size());
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()) {
            r += s[i - 1];
            r += s[i--];
        } else {
            r += s[i];
        }
    }
    resultText(c, r);
}

// SQL Server's isnumeric: 1 for what converts to some numeric type, signs, a currency sign,
// thousands commas and an exponent included ('-' and '$' alone count, as there).
void fnIsnumeric(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_int(c, 0);
    if (isNumber(a[0])) return sqlite3_result_int(c, 1);
    QString t = textArg(a[0]).trimmed();
    if (t.isEmpty()) return sqlite3_result_int(c, 0);
    if (t[0] == '$' || t[0] == QChar(0xA5)) t.remove(0, 1);
    if (!t.isEmpty() && (t[0] == '+' || t[0] == '-')) t.remove(0, 1);
    bool digits = false, dot = false;
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit() && ch.unicode() < 0x80) digits = true;
        else if (ch == ',' && !dot) continue;
        else if (ch == '.' && !dot) dot = true;
        else break;
    }
    if (i < t.size()) {
        if (!digits || (t[i] != 'e' && t[i] != 'E' && t[i] != 'd' && t[i] != 'D')) return sqlite3_result_int(c, 0);
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= t.size()) return sqlite3_result_int(c, 0);
        for (; i < t.size(); ++i)
            if (!t[i].isDigit() || t[i].unicode() >= 0x80) return sqlite3_result_int(c, 0);
    }
    sqlite3_result_int(c, 1);
}

void fnMoneyText(sqlite3_context* c, int, sqlite3_value** a)
{
    if (isNull(a[0])) return sqlite3_result_null(c);
    double d = 0;
    if (!moneyOf(c, a[0], &d)) return;
    const double cents = std::round(d * 100.0);   // half away from zero
    resultText(c, QString::number(cents / 100.0, 'f', 2));
}

int collate(void*, int na, const void* a, int nb, const void* b)
{
    // A collation cannot fail its statement: when the folding cannot be made (no memory) the
    // bytes decide, which still orders every text the same way each time.
    try {
        return compareText(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
    } catch (...) {
        const int r = std::memcmp(a, b, size_t(std::min(na, nb)));
        return r != 0 ? (r < 0 ? -1 : 1) : (na == nb ? 0 : (na < nb ? -1 : 1));
    }
}

// Nothing may unwind through SQLite's frames: it would leave the statement half run and the
// connection inside its transaction. Every function registered here reports what it raises
// as its statement's error instead.
void failFromException(sqlite3_context* c)
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(c);
    } catch (const std::overflow_error&) {
        fail(c, QStringLiteral("金额超出范围"));
    } catch (const std::exception& e) {
        fail(c, QStringLiteral("SQL function failed: %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        fail(c, QStringLiteral("SQL function failed"));
    }
}

template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* c, int argc, sqlite3_value** a) noexcept
{
    try {
        F(c, argc, a);
    } catch (...) {
        failFromException(c);
    }
}

template <void (*F)(sqlite3_context*)> void guardedFinal(sqlite3_context* c) noexcept
{
    try {
        F(c);
    } catch (...) {
        failFromException(c);
    }
}

}   // namespace

int registerDialect(sqlite3* db)
{
    int rc = sqlite3_create_collation(db, "QM_CI", SQLITE_UTF8, nullptr, collate);
    struct Fn {
        const char* name;
        int args;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    static const Fn fns[] = {
        {"qm_left", 2, guarded<fnLeft>, true},
        {"qm_right", 2, guarded<fnRight>, true},
        {"qm_len", 1, guarded<fnLen>, true},
        {"qm_charindex", 2, guarded<fnCharindex>, true},
        {"qm_charindex", 3, guarded<fnCharindex>, true},
        {"qm_space", 1, guarded<fnSpace>, true},
        {"qm_replicate", 2, guarded<fnReplicate>, true},
        {"qm_str", 1, guarded<fnStr>, true},
        {"qm_str", 2, guarded<fnStr>, true},
        {"qm_str", 3, guarded<fnStr>, true},
        {"qm_newid", 0, guarded<fnNewid>, false},
        {"qm_datediff", 3, guarded<fnDatediff>, true},
        {"qm_dateadd", 3, guarded<fnDateadd>, true},
        {"qm_datepart", 2, guarded<fnDatepart>, true},
        {"year", 1, guarded<fnYmd<0>>, true},
        {"month", 1, guarded<fnYmd<1>>, true},
        {"day", 1, guarded<fnYmd<2>>, true},
        {"qm_bit", 1, guarded<fnBit>, true},
        {"qm_bitnot", 1, guarded<fnBitnot>, true},
        {"qm_money", 1, guarded<fnMoney>, true},
        {"qm_money", 2, guarded<fnMoney>, true},
        {"qm_store_float", 2, guarded<fnStoreFloat>, true},
        {"qm_store_int", 2, guarded<fnStoreInt>, true},
        {"qm_nz", 1, guarded<fnNz>, true},
        {"qm_steps", -1, guarded<fnSteps>, true},
        {"qm_decmul", 3, guarded<fnDecMul>, true},
        {"qm_convert", 2, guarded<fnConvert>, true},
        {"qm_convert", 3, guarded<fnConvert>, true},
        {"ceiling", 1, guarded<fnCeiling>, true},
        {"floor", 1, guarded<fnFloor>, true},
        {"like", 2, guarded<fnLike>, true},
        {"like", 3, guarded<fnLike>, true},
        {"replace", 3, guarded<fnReplace>, true},
        {"datalength", 1, guarded<fnDatalength>, true},
        {"stuff", 4, guarded<fnStuff>, true},
        {"reverse", 1, guarded<fnReverse>, true},
        {"isnumeric", 1, guarded<fnIsnumeric>, true},
        {"qm_moneytext", 1, guarded<fnMoneyText>, true},
        {"round", 2, guarded<fnRound>, true},
        {"round", 3, guarded<fnRound>, true},
        {"qm_fold", 1, guarded<fnFold>, true},
    };
    for (const Fn& f : fns)
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, f.name, f.args,
                                            SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr, f.f,
                                            nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                        guarded<sumStep>, guardedFinal<sumFinal>, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                        guarded<sumStep>, guardedFinal<avgFinal>, nullptr);
    return rc;
}

}   // namespace qm::sql
