/*
 * Checks formatValue() against a table of values, formats and expected texts, covering numbers,
 * money, numeric text, nulls and yes/no formats. A new formatting rule can be pinned down by
 * adding a row.
 */
#include "platform/report/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

using qm::Currency;
using qm::Value;

// Both strings are UTF-8 bytes, since some rows hold characters outside ASCII; the loop decodes
// them with fromUtf8().
struct Case {
    Value value;
    const char* format;
    const char* expected;
};

TEST(NumberFormat, FormatsNumbersMoneyAndNumericText)
{
    const Case cases[] = {
        {Value(12.5), "", "12.5"},
        {Value(Currency::fromInt(100)), "", "100"},
        {Value(Currency()), "general", "0"},
        {Value(12.5), "0.00", "12.50"},
        {Value(2.675), "0.00", "2.68"},    // the decimal 2.675, not its binary neighbour
        {Value(-0.004), "0.00", "0.00"},   // never "-0.00"
        {Value(-1234.5), "#,##0.00", "-1,234.50"},
        {Value(1234567.891), "#,##0.00", "1,234,567.89"},
        {Value(qint64(7)), "0.00", "7.00"},
        {Value(12.5), "0.##", "12.5"},
        {Value(12.0), "0.##", "12"},
        {Value(0.5), "#.##", ".5"},
        {Value(3.14159), "0", "3"},
        {Value(1234.5), "￥0.00", "￥1234.50"},
        {Value(8.0), "0.00元", "8.00元"},
        {Value("12.5"), "0.00", "12.50"},   // variables are text
        {Value("客户欠款：50.00"), "0.00", "客户欠款：50.00"},
        {Value(""), "0.00", ""},
        {Value(), "0.00", ""},   // a null prints empty under any format
        {Value(), "", ""},
        {Value(true), "✓;", "✓"},   // a yes/no value: yes text, then no text
        {Value(false), "✓;", ""},
        {Value(qint64(1)), "是;否", "是"},
        {Value(qint64(0)), "是;否", "否"},
        {Value(), "是;否", ""},
    };
    // EXPECT_EQ carries on after a mismatch, so one run shows each failing row. The streamed
    // format and value identify the row, as the loop reports no index.
    for (const Case& c : cases)
        EXPECT_EQ(qm::report::formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.format << " " << c.value.toString().toStdString();
}

}   // namespace
