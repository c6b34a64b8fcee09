/*
 * Converts doubles, amounts, dates and times to text and back, laying out the characters itself.
 * std::to_chars yields a double's digits in scientific form, and two helpers split that into
 * digits and a power of ten: general and fixed work on 15 rounded digits, Currency on the shortest
 * decimal. An amount takes another path: a format string is cut into a pattern, Currency rounds,
 * and integer division splits the raw count. The date and time parsers check the length first,
 * because the readers beneath them index fixed positions unchecked.
 */
#include "platform/types/Format.h"
#include "platform/types/DecimalDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace qm::detail {

SignificantDigits significantDigits(double value, int precision)
{
    SignificantDigits r;
    r.negative = std::signbit(value);
    char buf[64];
    // to_chars does the rounding. Its precision counts digits after the point, hence the minus
    // one: 2.675 at precision 15 gives "2.67500000000000e+00", fifteen digits with exponent 0.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   precision - 1);
    // "d.ddde+XX" or "de+XX"
    const char* p = buf;
    const char* end = res.ptr;
    while (p < end && *p != 'e') {
        if (*p != '.') r.digits[r.count++] = *p;
        ++p;
    }
    if (p < end) {
        ++p;
        int e = 0;
        std::from_chars(*p == '+' ? p + 1 : p, end, e);
        r.exponent = e;
    }
    return r;
}

// Without a precision, to_chars writes the fewest digits that read back as the same double. Each
// fraction digit then lowers the exponent by one: "2.675e+00" leaves mantissa 2675 and exponent 0
// - 3 = -3.
ShortestDecimal shortestDecimal(double value)
{
    ShortestDecimal r;
    r.negative = std::signbit(value);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    int fractionDigits = 0;
    bool afterPoint = false;
    while (p < end && *p != 'e') {
        if (*p == '.') {
            afterPoint = true;
        } else {
            r.mantissa = r.mantissa * 10 + std::uint64_t(*p - '0');
            if (afterPoint) ++fractionDigits;
        }
        ++p;
    }
    int e = 0;
    if (p < end) {
        ++p;
        std::from_chars(*p == '+' ? p + 1 : p, end, e);
    }
    r.exponent = e - fractionDigits;
    return r;
}

}   // namespace qm::detail

namespace qm::fmt {

namespace {

QString nonFinite(double value)
{
    // NaN must be tested first: it compares false with zero and would come out as "INF".
    if (std::isnan(value)) return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

void appendTwo(std::string& s, int v)
{
    s.push_back(char('0' + v / 10 % 10));
    s.push_back(char('0' + v % 10));
}

// The sign goes before the padding, so year -44 gives "-0044". Years past 9999 keep all their
// digits. Both kinds of text are too long for parseDate to read back.
void appendYear(std::string& s, int y)
{
    if (y < 0) {
        s.push_back('-');
        y = -y;
    }
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, y);
    for (auto n = res.ptr - buf; n < 4; ++n) s.push_back('0');
    s.append(buf, res.ptr);
}

// The caller must ensure that from + count lies within the text. Only ASCII digits pass; on
// failure out may hold the digits read so far.
bool digitsAt(const QString& t, int from, int count, int& out)
{
    out = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9') return false;
        out = out * 10 + (c - u'0');
    }
    return true;
}

// Reads positions 0 to 9 and ignores what follows, so parseDateTime can pass its whole text. The
// checks stop at the first failure, so y, m and d are all set when isValid sees them.
std::optional<QDate> dateAt(const QString& t)
{
    int y, m, d;
    if (!digitsAt(t, 0, 4, y) || t.at(4) != u'-' || !digitsAt(t, 5, 2, m) || t.at(7) != u'-' || !digitsAt(t, 8, 2, d))
        return std::nullopt;
    if (!QDate::isValid(y, m, d)) return std::nullopt;
    return QDate(y, m, d);
}

std::optional<QTime> timeAt(const QString& t, int from)
{
    int h, m, s;
    if (!digitsAt(t, from, 2, h) || t.at(from + 2) != u':' || !digitsAt(t, from + 3, 2, m) || t.at(from + 5) != u':'
        || !digitsAt(t, from + 6, 2, s))
        return std::nullopt;
    if (!QTime::isValid(h, m, s)) return std::nullopt;
    return QTime(h, m, s);
}

}   // namespace

QString general(double value)
{
    if (!std::isfinite(value)) return nonFinite(value);
    if (value == 0) return QStringLiteral("0");
    const auto sd = detail::significantDigits(value, 15);
    int n = sd.count;
    while (n > 1 && sd.digits[n - 1] == '0') --n;
    const int e = sd.exponent;
    std::string s;
    s.reserve(32);
    if (sd.negative) s.push_back('-');
    // The exponent is the one after rounding to 15 digits, so 999999999999999.9 becomes 1 with
    // exponent 15 and prints as "1E15".
    if (e >= 15 || e < -5) {
        s.push_back(sd.digits[0]);
        if (n > 1) {
            s.push_back('.');
            s.append(sd.digits + 1, sd.digits + n);
        }
        s.push_back('E');
        s.append(std::to_string(e));
    } else if (e >= 0) {
        for (int i = 0; i <= e; ++i) s.push_back(i < n ? sd.digits[i] : '0');
        if (n > e + 1) {
            s.push_back('.');
            s.append(sd.digits + e + 1, sd.digits + n);
        }
    } else {
        s.append("0.");
        s.append(std::size_t(-e - 1), '0');
        s.append(sd.digits, sd.digits + n);
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value)) return nonFinite(value);
    decimals = std::max(0, std::min(decimals, 30));
    const auto sd = detail::significantDigits(value, 15);
    // Digits of the integer part and `decimals` fraction digits, as one decimal integer.
    const int intDigits = sd.exponent + 1;
    // For 2.675 and two decimals keep is 3: "267" is held, and the next digit, 5, rounds it to
    // "268". Small values can make keep zero or negative.
    const int keep = intDigits + decimals;   // significant digits kept before rounding
    std::string digits;
    if (keep > 0) {
        digits.reserve(std::size_t(keep) + 1);
        for (int i = 0; i < keep; ++i) digits.push_back(i < sd.count ? sd.digits[i] : '0');
    }
    // At keep == 0 the first digit itself decides: 0.005 to two decimals holds no digit, rounds up
    // to "1" and is padded to "001", giving "0.01". A negative keep means less than a tenth of the
    // last place, which rounds to zero.
    const bool roundUp = keep >= 0 && keep < sd.count && sd.digits[keep] >= '5';
    if (roundUp) {
        int i = int(digits.size()) - 1;
        // The carry runs left through the nines, and past the front it needs a new digit: 9.999 to
        // two decimals goes from "999" to "1000", printed as "10.00".
        while (i >= 0 && digits[std::size_t(i)] == '9') {
            digits[std::size_t(i)] = '0';
            --i;
        }
        if (i >= 0) ++digits[std::size_t(i)];
        else digits.insert(digits.begin(), '1');
    }
    // Leading zeros so that there is at least one integer digit.
    if (digits.size() < std::size_t(decimals) + 1)
        digits.insert(digits.begin(), std::size_t(decimals) + 1 - digits.size(), '0');
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string s;
    s.reserve(digits.size() + 2);
    if (sd.negative && !zero) s.push_back('-');
    const std::size_t intLen = digits.size() - std::size_t(decimals);
    s.append(digits, 0, intLen);
    if (decimals > 0) {
        s.push_back('.');
        s.append(digits, intLen, std::string::npos);
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

std::optional<double> parseNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 400) return std::nullopt;
    char buf[408];
    qsizetype n = 0;
    qsizetype i = 0;
    if (t.at(0) == u'+' || t.at(0) == u'-') {
        if (t.at(0) == u'-') buf[n++] = '-';
        ++i;
    }
    // The first character of the number proper must be a digit or the point: this keeps out
    // "inf", "nan" and a second sign, which from_chars would take.
    if (i >= t.size() || !(t.at(i).isDigit() || t.at(i) == u'.')) return std::nullopt;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        // QChar::isDigit above also accepts digits of other scripts; they are stopped here, before
        // the narrowing to char.
        if (c > 0x7f) return std::nullopt;
        buf[n++] = char(c);
    }
    double v = 0;
    const auto res = std::from_chars(buf, buf + n, v, std::chars_format::general);
    // The end pointer must reach the last character: "12abc" and "0x10" stop early and are
    // refused.
    if (res.ec != std::errc() || res.ptr != buf + n) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString date(const QDate& d)
{
    if (!d.isValid()) return QString();
    std::string s;
    s.reserve(10);
    appendYear(s, d.year());
    s.push_back('-');
    appendTwo(s, d.month());
    s.push_back('-');
    appendTwo(s, d.day());
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString time(const QTime& t)
{
    if (!t.isValid()) return QString();
    std::string s;
    s.reserve(8);
    appendTwo(s, t.hour());
    s.push_back(':');
    appendTwo(s, t.minute());
    s.push_back(':');
    appendTwo(s, t.second());
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString dateTime(const QDateTime& dt)
{
    if (!dt.isValid()) return QString();
    return date(dt.date()) + u' ' + time(dt.time());
}

std::optional<QDate> parseDate(const QString& text)
{
    if (text.size() != 10) return std::nullopt;
    return dateAt(text);
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    if (text.size() != 19 || text.at(10) != u' ') return std::nullopt;
    const auto d = dateAt(text);
    if (!d) return std::nullopt;
    const auto t = timeAt(text, 11);
    if (!t) return std::nullopt;
    return wallClock(*d, *t);
}

std::optional<QTime> parseTime(const QString& text)
{
    if (text.size() != 8) return std::nullopt;
    return timeAt(text, 0);
}

namespace {

struct Pattern {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 1;
    int minDec = 0;
    int maxDec = 0;
};

// Takes the first unbroken run of number characters that holds a digit place; later digit places
// stay in the suffix as plain text. "#,##0.00" gives grouping, minInt 1, minDec 2 and maxDec 2.
std::optional<Pattern> parsePattern(const QString& format)
{
    const auto isNumChar = [](QChar c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; };
    qsizetype start = -1;
    for (qsizetype i = 0; i < format.size(); ++i)
        if (format.at(i) == u'#' || format.at(i) == u'0') {
            start = i;
            break;
        }
    if (start < 0) return std::nullopt;
    // A "," or "." just before the first digit place belongs to the number too (".00").
    while (start > 0 && isNumChar(format.at(start - 1))) --start;
    qsizetype end = start;
    while (end < format.size() && isNumChar(format.at(end))) ++end;
    Pattern p;
    p.prefix = format.left(start);
    p.suffix = format.mid(end);
    const QString num = format.mid(start, end - start);
    const qsizetype dot = num.indexOf(u'.');
    const QString intPart = dot < 0 ? num : num.left(dot);
    const QString decPart = dot < 0 ? QString() : num.mid(dot + 1);
    p.grouping = intPart.contains(u',');
    p.minInt = int(intPart.count(u'0'));
    p.minDec = int(decPart.count(u'0'));
    // A Currency holds four decimals, so both limits stop there: "0.000000" gives minDec and
    // maxDec 4.
    p.maxDec = std::min(4, p.minDec + int(decPart.count(u'#')));
    p.minDec = std::min(p.minDec, p.maxDec);
    return p;
}

// A comma goes where the number of digits left is a multiple of three: 1234567 gets one before
// index 1 and one before index 4. The test i > 0 keeps 123456 from starting with a comma.
QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += u',';
        out += digits.at(i);
    }
    return out;
}

}   // namespace

bool isGeneralFormat(const QString& format)
{
    return format.isEmpty() || format.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
}

QString number(Currency amount, const QString& format)
{
    if (isGeneralFormat(format)) return amount.toString();
    const auto p = parsePattern(format);
    if (!p) return format;
    // Rounding comes before the split so that a carry reaches the integer part: 9.999 under "0.00"
    // becomes raw 100000, whole 10 and frac 0. The sign is read from the rounded amount too.
    const Currency r = amount.rounded(p->maxDec);
    const bool negative = r.raw() < 0;
    const std::int64_t absRaw = negative ? -r.raw() : r.raw();
    const std::int64_t whole = absRaw / Currency::Scale;
    std::int64_t frac = absRaw % Currency::Scale;

    // A zero integer part starts empty, so minInt decides whether it shows: 0.5 gives "0.5" under
    // "0.##" but ".5" under "#.##".
    QString intDigits = whole == 0 ? QString() : QString::number(whole);
    while (intDigits.size() < p->minInt) intDigits.prepend(u'0');
    if (p->grouping) intDigits = group(intDigits);

    // Padding to four digits keeps the place values: 12.05 has frac 500, which must read "0500"
    // for left(2) to give "05". The places cut off are zeros, since the amount is already rounded
    // to maxDec.
    QString decDigits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0')).left(p->maxDec);
    while (decDigits.size() > p->minDec && decDigits.endsWith(u'0')) decDigits.chop(1);

    QString text = p->prefix + intDigits;
    if (!decDigits.isEmpty()) text += u'.' + decDigits;
    text += p->suffix;
    if (negative) text.prepend(u'-');
    return text;
}

QDateTime wallClock(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

}   // namespace qm::fmt
