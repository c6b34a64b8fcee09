/*
 * Pins down how qm::Value compares and converts when it holds nothing, text, a number, currency, a
 * boolean or a date-time. The text and number conversions are tables whose rows all pass through
 * the same assertions, while null handling and dates are checked one by one. The tests share no
 * state, so their order does not matter.
 */
#include "platform/dataset/Value.h"
#include "platform/types/Format.h"

#include <gtest/gtest.h>

using qm::Currency;
using qm::Value;

namespace {

// The time defaults to midnight, which the text conversion test relies on for its date-only row.
QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return qm::fmt::wallClock(QDate(y, m, d), QTime(hh, mm, ss));
}

TEST(Value, NullIsNeitherEmptyTextNorZero)
{
    EXPECT_TRUE(Value().isNull());
    EXPECT_FALSE(Value(QString()).isNull());   // a text, even an empty one, is not null
    EXPECT_FALSE(Value(0).isNull());
    EXPECT_NE(Value(), Value(""));
    EXPECT_NE(Value(), Value(0));
    EXPECT_NE(Value(0), Value(0.0));   // kinds differ
    EXPECT_NE(Value(0), Value(false));
    EXPECT_EQ(Value(), Value());
    // ...yet null reads as "", 0 and false, as an empty field does.
    EXPECT_EQ(Value().toString(), QString());
    EXPECT_EQ(Value().toInt(), 0);
    EXPECT_EQ(Value().toCurrency(), Currency());
    EXPECT_FALSE(Value().toBool());
}

TEST(Value, AsStringOfEveryKind)
{
    // The integer row is -(2^53 + 1), which a double cannot hold, so its text has to come from the
    // integer itself. 0.1 + 0.2 is slightly above 0.3 as a double, and the expected text drops
    // that error.
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value("联想 ThinkPad"), "联想 ThinkPad"},
        {Value(qint64(-9007199254740993)), "-9007199254740993"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1e15), "1E15"},
        {Value(Currency::fromRaw(125000)), "12.5"},
        {Value(Currency::fromRaw(-1)), "-0.0001"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(at(2024, 3, 5)), "2024-03-05"},   // midnight: the date alone
        {Value(at(2024, 3, 5, 0, 0, 1)), "2024-03-05 00:00:01"},
        {Value(QDateTime()), ""},
        {Value(QByteArray("abc")), "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text)) << c.text;
}

TEST(Value, NumericConversions)
{
    // Each row fixes four readings of one value. Raw currency counts ten-thousandths: "12.5" gives
    // 125000. Raw 25000 is 2.5 and rounds to 3, while raw -24999 is -2.4999 and rounds to -2.
    struct Case {
        Value v;
        qint64 asInt;
        double asFloat;
        std::int64_t asCurrencyRaw;
        bool asBool;
    } cases[] = {
        {Value("12"), 12, 12, 120000, true},
        {Value(" 12.5 "), 13, 12.5, 125000, true},   // rounds half away from zero
        {Value("-2.5"), -3, -2.5, -25000, true},
        {Value("abc"), 0, 0, 0, false},   // not a number: 0
        {Value(""), 0, 0, 0, false},
        {Value("True"), 0, 0, 0, true},
        {Value("y"), 0, 0, 0, true},
        {Value("0"), 0, 0, 0, false},
        {Value(2.675), 3, 2.675, 26750, true},
        {Value(-0.5), -1, -0.5, -5000, true},
        {Value(Currency::fromRaw(25000)), 3, 2.5, 25000, true},
        {Value(Currency::fromRaw(-24999)), -2, -2.4999, -24999, true},
        {Value(true), 1, 1, 10000, true},
        {Value(qint64(7)), 7, 7, 70000, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.toInt(), c.asInt) << c.v.toString().toStdString();
        // Tolerates a few units in the last place, whereas the currency check below compares raw
        // integers exactly.
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.asFloat) << c.v.toString().toStdString();
        EXPECT_EQ(c.v.toCurrency().raw(), c.asCurrencyRaw) << c.v.toString().toStdString();
        EXPECT_EQ(c.v.toBool(), c.asBool) << c.v.toString().toStdString();
    }
}

TEST(Value, DateTimes)
{
    EXPECT_EQ(Value("2024-03-05").toDateTime(), at(2024, 3, 5));
    EXPECT_EQ(Value("2024-03-05 10:20:30").toDateTime(), at(2024, 3, 5, 10, 20, 30));
    // Well formed but no real day: the result is invalid, not rolled over into March.
    EXPECT_FALSE(Value("2024-02-30").toDateTime().isValid());
    // A number is not taken as a date serial, although a date does convert to one.
    EXPECT_FALSE(Value(12).toDateTime().isValid());
    // Date serial of the classic AsFloat: days since 1899-12-30, the time as a fraction.
    EXPECT_DOUBLE_EQ(Value(at(1900, 1, 1, 12)).toDouble(), 2.5);
    // Equality is by wall clock, whatever zone a caller marked the QDateTime with.
    EXPECT_EQ(Value(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime)), Value(at(2024, 3, 5, 10)));
    EXPECT_NE(Value(at(2024, 3, 5, 10)), Value(at(2024, 3, 5, 10, 0, 1)));
    // Two invalid date-times count as equal, so equality cannot be used to test for validity.
    EXPECT_EQ(Value(QDateTime()), Value(QDateTime()));
    EXPECT_NE(Value(QDateTime()), Value(at(2024, 3, 5)));
}

}   // namespace
