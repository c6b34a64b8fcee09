#include "platform/types/Currency.h"
#include "platform/types/DecimalDigits.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace qm {

namespace {

// 128-bit intermediates keep products of money and a 17-digit factor exact.
__extension__ typedef __int128 i128;

constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000};

i128 pow10i(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// a / b rounded half away from zero; b > 0.
i128 divRoundAway(i128 a, i128 b)
{
    const bool neg = a < 0;
    const i128 m = neg ? -a : a;
    i128 q = m / b;
    if ((m % b) * 2 >= b) ++q;
    return neg ? -q : q;
}

Currency checked(i128 raw, const char* what)
{
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error(std::string("Currency overflow in ") + what);
    return Currency::fromRaw(std::int64_t(raw));
}

// The decimal a double stands for, times 10^shift, rounded half away from zero. Beyond the
// 128-bit range the result is a sure overflow; below it, zero.
i128 scaledDecimal(const detail::ShortestDecimal& d, int shift, bool& overflow)
{
    overflow = false;
    const int e = d.exponent + shift;
    i128 m = i128(d.mantissa);
    if (d.mantissa == 0) return 0;
    i128 r;
    if (e >= 0) {
        if (e > 20) {   // mantissa >= 1, so >= 10^21 ten-thousandths: out of range anyway
            overflow = true;
            return 0;
        }
        r = m * pow10i(e);
    } else {
        if (-e > 36) return 0;
        r = divRoundAway(m, pow10i(-e));
    }
    return d.negative ? -r : r;
}

// Rounds raw to a multiple of 10^(4 - decimals).
std::int64_t roundRaw(std::int64_t raw, int decimals, bool bankers)
{
    decimals = std::max(0, std::min(decimals, 4));
    const std::int64_t unit = kPow10[4 - decimals];
    if (unit == 1) return raw;
    std::int64_t q = raw / unit;
    const std::int64_t r = raw % unit;
    const std::int64_t twice = (r < 0 ? -r : r) * 2;
    const std::int64_t away = raw < 0 ? -1 : 1;
    if (twice > unit || (twice == unit && (!bankers || q % 2 != 0))) q += away;
    return q * unit;
}

QString rawText(std::int64_t raw, int decimals, bool trimZeros)
{
    const bool neg = raw < 0;
    // Magnitude as unsigned so that the most negative value prints too.
    const std::uint64_t mag = neg ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    const std::uint64_t units = mag / 10000;
    std::uint64_t frac = mag % 10000;
    std::string s;
    s.reserve(28);
    if (neg && mag != 0) s.push_back('-');
    s.append(std::to_string(units));
    int digits = decimals;
    frac /= std::uint64_t(kPow10[4 - decimals]);
    if (trimZeros) {
        while (digits > 0 && frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
    }
    if (digits > 0) {
        std::string f = std::to_string(frac);
        s.push_back('.');
        s.append(std::size_t(digits) - f.size(), '0');
        s.append(f);
    }
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}   // namespace

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value)) throw std::overflow_error("Currency from a value that is not a number");
    // Most amounts carry at most four decimals. When a whole number of ten-thousandths reads
    // back as exactly this double it is also what the shortest decimal gives: below 1e10 the
    // doubles lie far closer together than 0.0001, so no other such number (and no shorter
    // decimal) can read back as the same double.
    if (std::fabs(value) < 1e10) {
        const double units = std::nearbyint(value * 10000.0);
        if (units / 10000.0 == value) return Currency::fromRaw(std::int64_t(units));
    }
    bool overflow = false;
    const i128 raw = scaledDecimal(detail::shortestDecimal(value), 4, overflow);
    if (overflow) throw std::overflow_error("Currency overflow in fromDouble");
    return checked(raw, "fromDouble");
}

std::optional<Currency> Currency::parse(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool neg = false;
    if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) {
        neg = t.at(i) == u'-';
        ++i;
    }
    // Significant digits go into an exact 128-bit mantissa; beyond 30 of them only the
    // exponent keeps count. A dropped tail can never turn a rounding: the remainder is a
    // whole number of units below a power of ten, so it is at least two units short of half.
    i128 mant = 0;
    int digitCount = 0;
    int exp10 = 0;
    bool anyDigit = false;
    auto isDigit = [&](qsizetype k) { return k < n && t.at(k).unicode() >= u'0' && t.at(k).unicode() <= u'9'; };
    auto takeDigit = [&](int dgt, bool fraction) {
        anyDigit = true;
        if (mant == 0 && dgt == 0) {
            if (fraction) --exp10;
            return;
        }
        if (digitCount < 30) {
            mant = mant * 10 + dgt;
            ++digitCount;
            if (fraction) --exp10;
        } else if (!fraction) {
            ++exp10;
        }
    };
    while (isDigit(i)) takeDigit(t.at(i++).unicode() - u'0', false);
    if (i < n && t.at(i) == u'.') {
        ++i;
        while (isDigit(i)) takeDigit(t.at(i++).unicode() - u'0', true);
    }
    if (!anyDigit) return std::nullopt;
    if (i < n && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (t.at(i) == u'+' || t.at(i) == u'-')) {
            eneg = t.at(i) == u'-';
            ++i;
        }
        if (!isDigit(i)) return std::nullopt;
        int e = 0;
        while (isDigit(i)) {
            if (e < 100000) e = e * 10 + (t.at(i).unicode() - u'0');
            ++i;
        }
        exp10 += eneg ? -e : e;
    }
    if (i != n) return std::nullopt;
    if (mant == 0) return Currency();
    const int e = exp10 + 4;
    i128 raw;
    if (e >= 0) {
        // Scaling up only grows the value: anything past the 64-bit range already is out.
        if (e > 19 || mant > (i128(1) << 63)) return std::nullopt;
        raw = mant * pow10i(e);
    } else if (-e > 36) {
        raw = 0;
    } else {
        const i128 div = pow10i(-e);
        raw = mant / div;
        const i128 rem = mant % div;
        if (rem * 2 >= div)   // half away from zero
            ++raw;
    }
    if (neg) raw = -raw;
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return fromRaw(std::int64_t(raw));
}

Currency Currency::rounded(int decimals) const { return fromRaw(roundRaw(m_raw, decimals, false)); }

Currency Currency::roundedBankers(int decimals) const { return fromRaw(roundRaw(m_raw, decimals, true)); }

Currency Currency::truncated(int decimals) const
{
    decimals = std::max(0, std::min(decimals, 4));
    const std::int64_t unit = kPow10[4 - decimals];
    return fromRaw(m_raw / unit * unit);
}

QString Currency::toString() const { return rawText(m_raw, 4, true); }

QString Currency::toFixed(int decimals) const
{
    decimals = std::max(0, std::min(decimals, 4));
    return rawText(roundRaw(m_raw, decimals, false), decimals, false);
}

Currency Currency::operator*(double factor) const
{
    if (!std::isfinite(factor)) throw std::overflow_error("Currency multiplied by a value that is not a number");
    const auto d = detail::shortestDecimal(factor);
    // raw x mantissa stays below 2^127: |raw| < 2^63 and mantissa < 10^17 < 2^57.
    i128 product = i128(m_raw) * i128(d.mantissa);
    if (d.negative) product = -product;
    i128 r;
    if (d.exponent >= 0) {
        // A product already past the 64-bit range only grows; checking first keeps the
        // 128-bit multiplication from overflowing.
        const i128 mag = product < 0 ? -product : product;
        if (product != 0 && (d.exponent > 18 || mag > i128(std::numeric_limits<std::int64_t>::max())))
            throw std::overflow_error("Currency overflow in multiplication");
        r = product * pow10i(d.exponent);
    } else if (-d.exponent > 37) {
        r = 0;
    } else {
        r = divRoundAway(product, pow10i(-d.exponent));
    }
    return checked(r, "multiplication");
}

Currency Currency::operator/(double divisor) const
{
    if (!std::isfinite(divisor)) throw std::overflow_error("Currency divided by a value that is not a number");
    if (divisor == 0) throw std::domain_error("Currency division by zero");
    const auto d = detail::shortestDecimal(divisor);
    // raw / (mantissa x 10^e) = raw x 10^-e / mantissa
    i128 num = m_raw;
    i128 den = i128(d.mantissa);
    if (d.exponent < 0) {
        if (-d.exponent > 19) {
            if (m_raw != 0) throw std::overflow_error("Currency overflow in division");
            return Currency();
        }
        num *= pow10i(-d.exponent);
    } else if (d.exponent > 0) {
        // |raw| < 10^19, so a divisor of 10^20 or more leaves less than half a unit.
        if (d.exponent >= 20) return Currency();
        den *= pow10i(d.exponent);
    }
    if (d.negative) num = -num;
    return checked(divRoundAway(num, den), "division");
}

}   // namespace qm
