/*
 * Turns values into printed text under a pattern such as "#,##0.00". formatValue deals with nulls,
 * yes/no formats, general formats and blank text first, then has the value converted to a Currency
 * and passes it to formatNumber. That function rounds and assembles the digits as the parsed
 * pattern asks, working on the integer raw amount instead of a double. A value that cannot become
 * an amount prints as its own text, so formatting does not fail.
 */
#include "platform/report/NumberFormat.h"

#include <cmath>

namespace qm::report {
namespace {

// A parsed pattern: "¥#,##0.0#" gives prefix "¥", grouping, minInt 1, minDec 1 and maxDec 2.
struct Pattern {
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 1;
    int minDec = 0;
    int maxDec = 0;
};

std::optional<Pattern> parsePattern(const QString& format)
{
    const auto isNumChar = [](QChar c) {
        return c == u'#' || c == u'0' || c == u',' || c == u'.';
    };
    qsizetype start = -1;
    for (qsizetype i = 0; i < format.size(); ++i)
        if (format.at(i) == u'#' || format.at(i) == u'0') {
            start = i;
            break;
        }
    if (start < 0)
        return std::nullopt;
    // A "," or "." just before the first digit place belongs to the number too (".00").
    while (start > 0 && isNumChar(format.at(start - 1)))
        --start;
    qsizetype end = start;
    while (end < format.size() && isNumChar(format.at(end)))
        ++end;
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
    // Capped at 4 because a Currency carries four decimals; "0.000000" ends up with both limits at
    // 4.
    p.maxDec = std::min(4, p.minDec + int(decPart.count(u'#')));
    p.minDec = std::min(p.minDec, p.maxDec);
    return p;
}

QString group(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: for "1234567" before the 2
        // and the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

std::optional<Currency> asAmount(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        return Currency::fromInt(v.toInt());
    case Value::Kind::Currency:
        return v.toCurrency();
    case Value::Kind::Float: {
        const double d = v.toDouble();
        // Beyond what ten-thousandths can hold the general text is the honest answer.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e14)
            return std::nullopt;
        return Currency::fromDouble(d);
    }
    case Value::Kind::String:
        return Currency::parse(v.toString().trimmed());
    default:
        return std::nullopt;
    }
}

bool isGeneral(const QString& format)
{
    return format.isEmpty() || format.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString formatNumber(Currency amount, const QString& format)
{
    if (isGeneral(format))
        return amount.toString();
    const auto p = parsePattern(format);
    if (!p)
        return format;   // a pattern without digit places prints as it stands, like a literal
    // Rounding comes before the sign is taken, so -0.001 under "0.00" prints "0.00" and not
    // "-0.00".
    const Currency r = amount.rounded(p->maxDec);
    const bool negative = r.raw() < 0;
    const std::int64_t absRaw = negative ? -r.raw() : r.raw();
    const std::int64_t whole = absRaw / Currency::Scale;
    std::int64_t frac = absRaw % Currency::Scale;

    // A zero whole part starts out empty, so "#.##" prints 0.5 as ".5", while "0.##" pads it to
    // "0.5".
    QString intDigits = whole == 0 ? QString() : QString::number(whole);
    while (intDigits.size() < p->minInt)
        intDigits.prepend(u'0');
    // After padding, so that filled zeros are grouped too: 5 under "0,000" gives "0,005".
    if (p->grouping)
        intDigits = group(intDigits);

    // The fraction is padded to four digits before cutting; 0.05 is 500 ten-thousandths, "0500",
    // and two places give "05".
    QString decDigits = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0')).left(p->maxDec);
    while (decDigits.size() > p->minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);

    QString text = p->prefix + intDigits;
    if (!decDigits.isEmpty())
        text += u'.' + decDigits;
    text += p->suffix;
    // The sign precedes the prefix: "-¥5.00".
    if (negative)
        text.prepend(u'-');
    return text;
}

QString formatValue(const Value& value, const QString& format)
{
    if (value.isNull())
        return {};
    // Tested before the general and numeric formats, so a semicolon makes the format a yes/no pair
    // for values of other kinds too.
    if (const qsizetype semi = format.indexOf(u';'); semi >= 0)
        return value.toBool() ? format.left(semi) : format.mid(semi + 1);
    if (isGeneral(format)) {
        // Money held as text by the caller already is its own text.
        if (value.kind() == Value::Kind::Currency)
            return value.toCurrency().toString();
        return value.toString();
    }
    if (value.kind() == Value::Kind::String && value.toString().trimmed().isEmpty())
        return value.toString();
    const auto amount = asAmount(value);
    if (!amount)
        return value.toString();
    return formatNumber(*amount, format);
}

} // namespace qm::report
