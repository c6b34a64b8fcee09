#pragma once
// Money as an exact count of ten-thousandths, the way the shop's figures are kept.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace qm {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // Rounds half away from zero to the nearest ten-thousandth, taking the double as the
    // shortest decimal that reads back as it (2.675 is 2.675, not 2.67499999...).
    // Throws std::overflow_error beyond about 9.2e14 or for NaN and infinities.
    static Currency fromDouble(double value);
    // Accepts "12", "-12.3456", " 12.5 ", "1e3"; more than four decimals round half away from zero.
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }

    // Half away from zero (the usual shop rounding) to the given number of decimals (0..4).
    Currency rounded(int decimals) const;
    // Banker's rounding (half to even), as the runtime's own rounding of currency does.
    Currency roundedBankers(int decimals) const;
    Currency truncated(int decimals) const;
    // The amount in cents, half away from zero: how a document's figures are compared.
    std::int64_t cents() const { return rounded(2).raw() / (Scale / 100); }

    // General format: at most four decimals, no trailing zeros, "." as decimal point ("12.5", "-0.0001", "100").
    QString toString() const;
    // Fixed number of decimals (0..4), half away from zero: toFixed(2) gives "12.50".
    QString toFixed(int decimals) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency& operator+=(Currency o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    constexpr Currency& operator-=(Currency o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }
    // Money times a quantity or a factor; the product rounds half away from zero to a ten-thousandth.
    // The factor counts as its shortest decimal, and the product is exact before that rounding
    // (12.35 x 3.3 = 40.755). Out of range throws std::overflow_error.
    Currency operator*(double factor) const;
    Currency operator*(std::int64_t factor) const { return fromRaw(m_raw * factor); }
    // Money divided by a count or a quantity, rounded half away from zero to a ten-thousandth.
    // Division by zero throws std::domain_error, a result out of range std::overflow_error.
    Currency operator/(double divisor) const;

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    std::int64_t m_raw = 0;
};

}   // namespace qm
