#pragma once
// Decimal digits of a double without the C library's locale (printf follows LC_NUMERIC, which
// Qt sets from the environment). Shared by the number texts and by Currency.
#include <cstdint>

namespace qm::detail {

// |value| as `count` significant digits d1 d2 ... and the power of ten of d1:
// |value| = d1.d2d3... x 10^exponent. Zero gives the digit "0" and exponent 0.
// `value` must be finite; precision is 1..17.
struct SignificantDigits {
    char digits[24];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};
SignificantDigits significantDigits(double value, int precision);

// The shortest decimal that reads back as the same double: |value| = mantissa x 10^exponent,
// mantissa below 10^17. `value` must be finite.
struct ShortestDecimal {
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool negative = false;
};
ShortestDecimal shortestDecimal(double value);

}   // namespace qm::detail
