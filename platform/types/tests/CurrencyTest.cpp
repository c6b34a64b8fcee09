/*
 * Checks Currency's conversions, rounding, arithmetic and text forms. Most tests run a table of
 * raw ten-thousandths against expected raw counts or texts, which keeps the comparisons exact, and
 * stream the input to name the row that failed. Two tests work without expected figures: one sets
 * fromDouble against parse on the shortest decimal's text, the other sends toString and toFixed
 * back through parse.
 */
#include "platform/types/Currency.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using qm::Currency;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Both routes through fromDouble are in the table: 2.675 is a whole 26750 ten-thousandths and
// returns early, whereas 0.1 + 0.2 is 0.30000000000000004, fails the read-back and reaches 3000
// through its shortest decimal.
TEST(Currency, FromDoubleRoundsHalfAwayFromZeroOnTheDecimalMeant)
{
    struct Case {
        double in;
        std::int64_t raw;
    } cases[] = {
        {0.00005, 1},
        {-0.00005, -1},
        {0.00004999, 0},
        {-0.00004999, 0},
        {2.675, 26750},
        {1.0 / 3, 3333},
        {2.0 / 3, 6667},
        {-2.0 / 3, -6667},
        {0.1 + 0.2, 3000},
        {1.00005, 10001},
        {-1.00005, -10001},
        {9e14, 9000000000000000000},
        {-9e14, -9000000000000000000},
        {922337203685477.5, 9223372036854775000},
        {0.0, 0},
        {-0.0, 0},
        {1e-30, 0},
        {123456789.12345, 1234567891235},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
}

// A double converts as the shortest decimal that reads back as it, whether or not that
// decimal has four places or fewer: the neighbours of such amounts, the amounts themselves and
// values where the doubles grow sparse must all agree with parsing that decimal's text.
TEST(Currency, FromDoubleAgreesWithTheShortestDecimalText)
{
    auto viaText = [](double v) {
        char buf[400];
        // With no precision given, fixed notation writes the shortest decimal without an exponent.
        // parse then rounds from the text, so the two results come from separate code.
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        return Currency::parse(QString::fromLatin1(buf, res.ptr - buf)).value().raw();
    };
    std::vector<double> values;
    // The bases lie on both sides of 1e10, where fromDouble's shortcut ends. Near 922337203685477
    // doubles are 0.125 apart, so three steps up end at .375, still below the limit of .5807.
    for (double base :
         {0.0001, 0.0003, 0.1, 0.25, 1.0, 2.675, 9.9999, 10.0, 999.9999, 1234.5678, 123456789.1234, 999999999.9999,
          9999999999.9999, 10000000000.0, 12345678901.2345, 99999999999999.9, 922337203685477.0}) {
        for (double v : {base, -base}) {
            values.push_back(v);
            double up = v, down = v;
            for (int k = 0; k < 3; ++k) {
                up = std::nextafter(up, HUGE_VAL);
                down = std::nextafter(down, -HUGE_VAL);
                values.push_back(up);
                values.push_back(down);
            }
        }
    }
    // The division is the one the shortcut checks with, so these values take it. A step of 7 runs
    // through all ten last digits.
    for (std::int64_t units = -200000; units <= 200000; units += 7) values.push_back(double(units) / 10000.0);
    for (double v : values) EXPECT_EQ(Currency::fromDouble(v).raw(), viaText(v)) << std::to_string(v);
}

TEST(Currency, FromDoubleRefusesWhatItCannotHold)
{
    // Different guards refuse these: 1e15 gives raw 10^19 and fails the 64-bit range check, 1e300
    // has too large an exponent, and NaN and infinity fail isfinite.
    for (double bad : {1e15, -1e15, 1e300, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Currency::fromDouble(bad), std::overflow_error) << bad;
}

TEST(Currency, TextForms)
{
    struct Case {
        std::int64_t raw;
        int decimals;
        const char* fixed;
        const char* general;
    } cases[] = {
        {26750, 2, "2.68", "2.675"},   // 2.675 is held exactly, so it rounds up
        {-26750, 2, "-2.68", "-2.675"},
        {-40, 2, "0.00", "-0.004"},   // never "-0.00"
        {-50, 2, "-0.01", "-0.005"},
        {49, 2, "0.00", "0.0049"},
        {125000, 2, "12.50", "12.5"},
        {25000, 0, "3", "2.5"},
        {-25000, 0, "-3", "-2.5"},
        {3333, 4, "0.3333", "0.3333"},
        {1000000, 4, "100.0000", "100"},
        {0, 2, "0.00", "0"},
        {-1, 4, "-0.0001", "-0.0001"},
        {-1, 3, "0.000", "-0.0001"},
        {kMax, 4, "922337203685477.5807", "922337203685477.5807"},
        {kMin, 4, "-922337203685477.5808", "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        const Currency m = Currency::fromRaw(c.raw);
        // toFixed rounds the raw count before printing: -40 to two decimals becomes 0 and so loses
        // its sign, while -50 is an exact half and becomes -100, "-0.01".
        EXPECT_EQ(m.toFixed(c.decimals), QString::fromLatin1(c.fixed)) << c.raw;
        EXPECT_EQ(m.toString(), QString::fromLatin1(c.general)) << c.raw;
    }
    // A product of exactly held 2.675 and a factor of one still rounds up to 2.68.
    EXPECT_EQ((Currency::fromDouble(2.675) * 1.0).toFixed(2), QStringLiteral("2.68"));
}

// A document's figures are compared in cents: half a cent goes away from zero, exactly.
TEST(Currency, CentsRoundHalfAwayFromZero)
{
    const struct {
        // Raw 123450 is 12.345: rounding to two decimals gives 123500, and dividing by 100 gives
        // 1235 cents.
        std::int64_t raw;
        std::int64_t cents;
    } cases[] = {{123450, 1235}, {123449, 1234}, {-123450, -1235}, {-123449, -1234},
                 {50, 1},        {49, 0},        {-50, -1},        {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(Currency::fromRaw(c.raw).cents(), c.cents) << c.raw;
}

TEST(Currency, RoundingModes)
{
    struct Case {
        std::int64_t raw;
        int decimals;
        // With three decimals the unit is 10. Raw 25 is two units and an exact half, so away gives
        // 30 and bankers stays at the even 20; raw 35 has three units, an odd number, so both give
        // 40. Division truncates towards zero, so negative amounts mirror the positive ones.
        std::int64_t away, bankers, truncated;
    } cases[] = {
        {25, 3, 30, 20, 20},   // 0.0025: an exact half
        {35, 3, 40, 40, 30},   // 0.0035: half to the even neighbour is up
        {-25, 3, -30, -20, -20},
        {-35, 3, -40, -40, -30},
        {12399, 2, 12400, 12400, 12300},
        {-12399, 2, -12400, -12400, -12300},
        {12550, 1, 13000, 13000, 12000},   // 1.255 to one decimal: more than half
        {12350, 1, 12000, 12000, 12000},   // 1.235 to one decimal: less than half
        {15000, 0, 20000, 20000, 10000},
        {25000, 0, 30000, 20000, 20000},
        {-25000, 0, -30000, -20000, -20000},
        {12345, 4, 12345, 12345, 12345},
    };
    for (const auto& c : cases) {
        const Currency m = Currency::fromRaw(c.raw);
        EXPECT_EQ(m.rounded(c.decimals).raw(), c.away) << c.raw << " to " << c.decimals;
        EXPECT_EQ(m.roundedBankers(c.decimals).raw(), c.bankers) << c.raw << " to " << c.decimals;
        EXPECT_EQ(m.truncated(c.decimals).raw(), c.truncated) << c.raw << " to " << c.decimals;
    }
}

TEST(Currency, ArithmeticIsExact)
{
    // Ten dimes make a unit exactly, which a double does not.
    Currency sum;
    for (int i = 0; i < 10; ++i) sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromInt(1));

    struct Case {
        std::int64_t raw;
        // A double even where the table says 3, so each row goes through operator*(double) and not
        // the integer overload.
        double factor;
        std::int64_t product;
    } products[] = {
        {123500, 3.3, 407550},    // 12.35 x 3.3 = 40.755
        {123500, 0.85, 104975},   // a discount factor
        {1000, 3, 3000},          // 0.1 x 3
        {-10000, 0.00005, -1},    // -0.00005 rounds away from zero
        {10000, 0.00005, 1},
        {10000, 0.00004, 0},
        {9000000000000000000, 1.0, 9000000000000000000},
        {9000000000000000000, -1.0, -9000000000000000000},
        {33333, 1.0 / 3, 11111},   // 3.3333 x 0.333333333333333 = 1.11109999...
        {26750, 1e-20, 0},
    };
    for (const auto& c : products)
        EXPECT_EQ((Currency::fromRaw(c.raw) * c.factor).raw(), c.product) << c.raw << " x " << c.factor;

    struct Div {
        std::int64_t raw;
        double divisor;
        // The divisor also counts as its shortest decimal: 407550 / 3.3 is worked as 4075500 / 33
        // = 123500, which undoes the first product above. 1e25 is past the exponent limit and
        // gives zero at once.
        std::int64_t quotient;
    } quotients[] = {
        {10000, 3, 3333}, {20000, 3, 6667}, {-20000, 3, -6667}, {10000, 0.5, 20000},
        {1, 2, 1},        {-1, 2, -1},      {10000, 1e25, 0},   {407550, 3.3, 123500},
    };
    for (const auto& c : quotients)
        EXPECT_EQ((Currency::fromRaw(c.raw) / c.divisor).raw(), c.quotient) << c.raw << " / " << c.divisor;
}

TEST(Currency, ArithmeticRefusesOverflowAndDivisionByZero)
{
    const Currency big = Currency::fromRaw(9000000000000000000);
    // This and the next line fail on different halves of one guard: 2.0 because 1.8 x 10^19 is
    // past the 64-bit range, 1e30 because its exponent is above 18.
    EXPECT_THROW(big * 2.0, std::overflow_error);
    EXPECT_THROW(big * 1e30, std::overflow_error);
    EXPECT_THROW(big / 0.5, std::overflow_error);
    EXPECT_THROW(Currency::fromInt(1) / 1e-30, std::overflow_error);
    EXPECT_THROW(Currency::fromInt(1) / 0.0, std::domain_error);
    EXPECT_THROW(Currency::fromInt(1) * std::nan(""), std::overflow_error);
    // Zero is exempt from the exponent guard, since it stays zero at this scale too.
    EXPECT_EQ((Currency() * 1e30).raw(), 0);
}

TEST(Currency, ParseOddTexts)
{
    struct Case {
        const char* text;
        // nullopt marks a text that parse must refuse. Too large a number is refused ("1e400"),
        // but too small a one is zero ("1e-400").
        std::optional<std::int64_t> raw;
    } cases[] = {
        {"12", 120000},
        {"-12.3456", -123456},
        {" 12.5 ", 125000},
        {"1e3", 10000000},
        {"1E-2", 100},
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.000049999", 0},
        {"1.23456789", 12346},
        {"+5", 50000},
        {".5", 5000},
        {"5.", 50000},
        {"-0", 0},
        {"000012.50", 125000},
        {"0.000000000000000000000000000000000001", 0},
        {"922337203685477.5807", kMax},
        {"-922337203685477.5808", kMin},
        {"922337203685477.5808", std::nullopt},
        {"12345678901234567890123456789012345", std::nullopt},
        {"1e400", std::nullopt},
        {"1e-400", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,000", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {"12 34", std::nullopt},
        {"--1", std::nullopt},
        {"\xef\xbc\x91\xef\xbc\x92", std::nullopt},   // full-width digits
        {"12元", std::nullopt},
    };
    for (const auto& c : cases) {
        // Some rows go beyond ASCII, so the bytes must be decoded as UTF-8 for parse to see each
        // full-width digit as one character and refuse it.
        const auto got = Currency::parse(QString::fromUtf8(c.text));
        // ASSERT leaves the test on a mismatch, so below it a value in got means that c.raw has
        // one to dereference.
        ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Currency, TextRoundTrip)
{
    for (std::int64_t raw : {std::int64_t(0), std::int64_t(1), std::int64_t(-1), std::int64_t(26750),
                             std::int64_t(-123456789), kMax, kMin, std::int64_t(1000000)}) {
        const Currency c = Currency::fromRaw(raw);
        // Both forms keep all four decimals and differ only in trailing zeros; with fewer decimals
        // raw 1 would be lost. An empty result compares unequal to c, so a refused text fails as
        // well. kMin comes back because parse applies the sign before its range check.
        EXPECT_EQ(Currency::parse(c.toString()), c) << raw;
        EXPECT_EQ(Currency::parse(c.toFixed(4)), c) << raw;
    }
}

}   // namespace
