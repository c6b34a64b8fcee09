/*
 * Pins down the exact text that the qm::fmt functions write for numbers, amounts, dates and times,
 * and which texts their parsers accept or refuse. The tests walk tables of inputs and expected
 * results, so a new case is usually one more row. The fixture changes the process-wide default
 * locale around each test, and the instantiation at the end runs the whole suite once per locale.
 * The expected texts do not depend on the parameter, so a row that passes under one locale and
 * fails under the other points to a regional setting leaking in.
 */
#include "platform/types/Format.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace fmt = qm::fmt;

namespace {

// Every case runs once under the C locale and once with a default locale that writes
// "1.234,5", to show that no text here follows the machine's regional settings.
class FormatTest : public ::testing::TestWithParam<QLocale::Language> {
protected:
    // The default locale is global to the process. It is put back to C in TearDown, or the last
    // one set would leak into other tests of the same binary.
    void SetUp() override { QLocale::setDefault(QLocale(GetParam(), QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Fifteen significant digits are kept: 0.1 + 0.2 is 0.30000000000000004 as a double and comes out
// as 0.3. In these rows plain notation runs from 0.00001 to just below 1e15; beyond that the
// exponent has a capital E, no plus sign and no padding zero. Negative zero loses its sign.
TEST_P(FormatTest, General)
{
    struct Case {
        double in;
        const char* out;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789.125, "123456789.125"},
        {-0.004, "-0.004"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {1.5e20, "1.5E20"},
        {100, "100"},
        {-0.0, "0"},
        {0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1234567.0, "1234567"},
        {-2.5, "-2.5"},
        {12345678.9, "12345678.9"},
        {std::nan(""), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt::general(c.in), QString::fromLatin1(c.out)) << c.out;
}

// Ties are rounded away from zero, and they are judged on the value at 15 digits and not on the
// exact binary one. So 1.005 gives 1.01 although the double lies just below the tie. A carry may
// add an integer digit, as 999.995 does.
TEST_P(FormatTest, Fixed)
{
    struct Case {
        double in;
        int decimals;
        const char* out;
    } cases[] = {
        {0.1 + 0.2, 2, "0.30"},
        {1e15, 2, "1000000000000000.00"},
        {-0.004, 2, "0.00"},   // never "-0.00"
        {-0.0, 2, "0.00"},
        {-0.005, 2, "-0.01"},
        {123456789.125, 2, "123456789.13"},
        {2.675, 2, "2.68"},   // 2.67499999... as a double, 2.675 to 15 digits
        {1.005, 2, "1.01"},
        {-2.675, 2, "-2.68"},
        {999.995, 2, "1000.00"},
        {0, 2, "0.00"},
        {0.5, 0, "1"},
        {-0.5, 0, "-1"},
        {0.4, 0, "0"},
        {1234.5678, 3, "1234.568"},
        {5, 0, "5"},
        {0.0000049, 5, "0.00000"},
        {0.000005, 5, "0.00001"},
        {1e-20, 2, "0.00"},
        {12.5, 4, "12.5000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt::fixed(c.in, c.decimals), QString::fromLatin1(c.out)) << c.out;
    // The shorthand has to round like the table above: the decimal tie 12.345 goes up.
    EXPECT_EQ(fmt::fixed2(12.345), QStringLiteral("12.35"));
}

// The amount patterns on their own; a value's kinds under them are NumberFormatTest's.
TEST_P(FormatTest, AmountUnderAPattern)
{
    using qm::Currency;
    // Amounts are given raw, in ten-thousandths: 12345000 is 1234.5, and 50 is 0.005, a tie at two
    // decimals.
    struct Case {
        std::int64_t tenThousandths;
        const char* format;
        const char* out;
    } cases[] = {
        {12345000, "#,##0.00", "1,234.50"},
        {-12345678910, "#,##0.00", "-1,234,567.89"},
        {50, "0.00", "0.01"},   // half away from zero
        {-50, "0.00", "-0.01"},
        {-40, "0.00", "0.00"},           // never "-0.00"
        {12345, "0.000000", "1.2345"},   // four decimals at most, the amount's own
        {4000, "#", ""},                 // no integer digit asked for
        {70000, "00.0", "07.0"},
        {125000, "合计", "合计"},   // no digit places: the text itself
        {125000, "General", "12.5"},
        {10000000, "0元整", "1000元整"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fmt::number(Currency::fromRaw(c.tenThousandths), QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.out))
            << c.format;
}

// Accepted are surrounding blanks, a single sign, a point with digits on just one side, and an
// exponent that has digits. A comma, a unit after the number, hexadecimal, words for non-finite
// values and a number too large for a double are all refused.
TEST_P(FormatTest, ParseNumber)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},
        {" -3.5 ", -3.5},
        {"1e3", 1000},
        {".5", 0.5},
        {"+2", 2},
        {"5.", 5},
        {"0.1", 0.1},
        {"-0", -0.0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"1,5", std::nullopt},
        {"1.234,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-inf", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"+-1", std::nullopt},
        {"1e", std::nullopt},
        {"1 2", std::nullopt},
        {"1e400", std::nullopt},
        {"\xef\xbc\x91\xef\xbc\x92", std::nullopt},
        {"12元", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = fmt::parseNumber(QString::fromUtf8(c.text));
        // ASSERT and not EXPECT, because the comparison below dereferences c.value and needs both
        // sides to agree on having one. A mismatch ends the test at once, so later rows do not
        // run.
        ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got) {
            // Compared without tolerance, so parsing has to give the very double the compiler
            // makes of the literal. Note that == takes 0.0 and -0.0 as equal.
            EXPECT_EQ(*got, *c.value) << c.text;
        }
    }
    // What general() writes reads back as the same number when 15 digits hold it.
    for (double d : {0.3, 123456789.125, -0.004, 1e15, 1.5e-7, 2.675})
        EXPECT_EQ(fmt::parseNumber(fmt::general(d)), d) << d;
}

TEST_P(FormatTest, DatesAndTimes)
{
    EXPECT_EQ(fmt::date(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(fmt::date(QDate(99, 1, 1)), QStringLiteral("0099-01-01"));
    // An invalid date is written as empty text, but empty text does not read back as a date: the
    // table below expects nullopt for it.
    EXPECT_EQ(fmt::date(QDate()), QString());
    EXPECT_EQ(fmt::time(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    // The last second of a year is used because a shift forward by even one hour would change the
    // year as well.
    EXPECT_EQ(fmt::dateTime(fmt::wallClock(QDate(2024, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("2024-12-31 23:59:59"));
    // The wall-clock fields are written whatever zone the value is marked with.
    EXPECT_EQ(fmt::dateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::LocalTime)),
              QStringLiteral("2024-01-02 03:04:05"));

    // The form is strict: dashes, zero padding, nothing before or after, and a day that exists, so
    // February 29 passes for 2024 and fails for 2023.
    struct DateCase {
        const char* text;
        std::optional<QDate> date;
    } dates[] = {
        {"2024-03-05", QDate(2024, 3, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2023-02-29", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2024-3-5", std::nullopt},
        {"2024/03/05", std::nullopt},
        {" 2024-03-05", std::nullopt},
        {"2024-03-05 ", std::nullopt},
        {"20240305", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"abcd-ef-gh", std::nullopt},
        {"2024-03-05 10:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : dates) EXPECT_EQ(fmt::parseDate(QString::fromLatin1(c.text)), c.date) << c.text;

    // A flag is enough here, since an accepted text must also come back unchanged through
    // dateTime(). Seconds are required, exactly one blank separates the parts, and 24:00:00 is not
    // taken as the next midnight.
    struct DateTimeCase {
        const char* text;
        bool ok;
    } dateTimes[] = {
        {"2024-03-05 13:04:59", true},  {"2024-03-05 00:00:00", true},  {"2024-03-05 24:00:00", false},
        {"2024-03-05 12:60:00", false}, {"2024-03-05T13:04:59", false}, {"2024-03-05 13:04", false},
        {"2024-03-05", false},          {"2024-02-30 10:00:00", false}, {"2024-03-05  13:04:59", false},
    };
    for (const auto& c : dateTimes) {
        const auto got = fmt::parseDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(got.has_value(), c.ok) << c.text;
        if (got) {
            EXPECT_EQ(fmt::dateTime(*got), QString::fromLatin1(c.text));
        }
    }
    // A wall-clock time that the machine's zone might skip for daylight saving still parses.
    EXPECT_EQ(fmt::parseDateTime(QStringLiteral("2024-03-31 02:30:00"))->time(), QTime(2, 30));

    EXPECT_EQ(fmt::parseTime(QStringLiteral("23:59:59")), QTime(23, 59, 59));
    EXPECT_EQ(fmt::parseTime(QStringLiteral("23:60:00")), std::nullopt);
    EXPECT_EQ(fmt::parseTime(QStringLiteral("7:00:00")), std::nullopt);
    EXPECT_EQ(fmt::parseTime(QStringLiteral("07:00")), std::nullopt);
}

// The suffix replaces gtest's running index in the test names. It tells only C from everything
// else, so a further locale needs its own name here: gtest stops on duplicate names.
INSTANTIATE_TEST_SUITE_P(Locales, FormatTest, ::testing::Values(QLocale::C, QLocale::German),
                         [](const auto& param) { return param.param == QLocale::C ? "C" : "German"; });

}   // namespace
