#include "core/util/Calendar.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace qm;

namespace {

struct LunarCase {
    QDate gregorian;
    int year, month, day;
};

std::tuple<int, int, int> lunarOf(const QDate& d)
{
    std::uint16_t y = 99, m = 99, day = 99;
    GetLunarDate(d, y, m, day);
    return {y, m, day};
}

}  // namespace

TEST(Calendar, ConvertsTheDatesShopsCheck)
{
    const LunarCase cases[] = {
        // The anchor and the tail of lunar 1900 before the table starts.
        {QDate(1901, 1, 1), 1900, 11, 11},
        {QDate(1901, 1, 19), 1900, 11, 29},
        {QDate(1901, 1, 20), 1900, 12, 1},
        {QDate(1901, 2, 18), 1900, 12, 30},
        {QDate(1901, 2, 19), 1901, 1, 1},
        // New year 2026 and the last day of 2025.
        {QDate(2026, 2, 17), 2026, 1, 1},
        {QDate(2026, 2, 16), 2025, 12, 29},
        // 2023 has a leap second month: it reports as month 2 again.
        {QDate(2023, 3, 21), 2023, 2, 30},
        {QDate(2023, 3, 22), 2023, 2, 1},
        {QDate(2023, 4, 19), 2023, 2, 29},
        {QDate(2023, 4, 20), 2023, 3, 1},
        // 2020 has a leap fourth month.
        {QDate(2020, 5, 22), 2020, 4, 30},
        {QDate(2020, 5, 23), 2020, 4, 1},
        {QDate(2020, 6, 21), 2020, 5, 1},
        // New years and festivals across the table, as printed on any wall calendar.
        {QDate(1949, 1, 29), 1949, 1, 1},
        {QDate(1976, 1, 31), 1976, 1, 1},
        {QDate(2000, 2, 5), 2000, 1, 1},
        {QDate(2008, 2, 7), 2008, 1, 1},
        {QDate(2024, 2, 10), 2024, 1, 1},
        {QDate(2025, 1, 29), 2025, 1, 1},
        {QDate(2024, 9, 17), 2024, 8, 15},
        {QDate(2025, 5, 31), 2025, 5, 5},
        // The last day the table covers.
        {QDate(2051, 2, 10), 2050, 12, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gregorian.toString(Qt::ISODate).toStdString());
        std::uint16_t y = 0, m = 0, d = 0;
        EXPECT_TRUE(GetLunarDate(c.gregorian, y, m, d));
        EXPECT_EQ(std::make_tuple(int(y), int(m), int(d)), std::make_tuple(c.year, c.month, c.day));
    }
}

TEST(Calendar, DatesOutsideTheTableGiveNoLunarDate)
{
    for (const QDate& d : {QDate(1900, 12, 31), QDate(1800, 1, 1), QDate(2051, 2, 11),
                           QDate(2100, 6, 1), QDate()}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        std::uint16_t y = 99, m = 99, day = 99;
        EXPECT_FALSE(GetLunarDate(d, y, m, day));
        EXPECT_EQ(std::make_tuple(int(y), int(m), int(day)), std::make_tuple(0, 0, 0));
        EXPECT_EQ(FormatDate(d, 1), QString());
    }
    std::uint16_t y = 99, m = 99, d = 99;
    EXPECT_TRUE(l_CalcLunarDate(y, m, d, 54827));
    EXPECT_FALSE(l_CalcLunarDate(y, m, d, 54828));
    EXPECT_FALSE(l_CalcLunarDate(y, m, d, 0xFFFFFFFFu));  // a negative span seen as unsigned
    EXPECT_EQ(std::make_tuple(int(y), int(m), int(d)), std::make_tuple(0, 0, 0));
}

// Walks every day of the table: each day must follow the previous one in the lunar calendar,
// months must have the lengths LunarMonthDays gives, and a leap month must come only after
// the month GetLeapMonth names.
TEST(Calendar, EveryDayOfTheTableFollowsThePrevious)
{
    const QDate first(1901, 2, 19), last(2051, 2, 10);
    auto [py, pm, pd] = lunarOf(first);
    ASSERT_EQ(std::make_tuple(py, pm, pd), std::make_tuple(1901, 1, 1));
    bool inLeap = false;
    for (QDate d = first.addDays(1); d <= last; d = d.addDays(1)) {
        const auto [y, m, day] = lunarOf(d);
        const std::uint32_t md = LunarMonthDays(std::uint16_t(py), std::uint16_t(pm));
        const int length = int(inLeap ? md >> 16 : md & 0xFFFF);
        if (day == pd + 1) {
            ASSERT_TRUE(y == py && m == pm) << d.toString(Qt::ISODate).toStdString();
        } else {
            ASSERT_EQ(day, 1) << d.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(pd, length) << d.toString(Qt::ISODate).toStdString();
            const bool leapStarts = !inLeap && m == pm && GetLeapMonth(std::uint16_t(y)) == m;
            if (leapStarts) {
                inLeap = true;
            } else {
                inLeap = false;
                const bool nextMonth = y == py && m == pm + 1;
                const bool nextYear = y == py + 1 && m == 1 && pm == 12;
                ASSERT_TRUE(nextMonth || nextYear) << d.toString(Qt::ISODate).toStdString();
            }
        }
        py = y;
        pm = m;
        pd = day;
    }
    EXPECT_EQ(std::make_tuple(py, pm, pd), std::make_tuple(2050, 12, 29));
}

TEST(Calendar, YearAndMonthLengths)
{
    EXPECT_EQ(LunarYearDays(2023), 384);
    EXPECT_EQ(LunarYearDays(2026), 354);
    EXPECT_EQ(LunarYearDays(2020), 384);

    // 2023: month 2 has 30 days and is followed by a leap month of 29.
    EXPECT_EQ(LunarMonthDays(2023, 2), 30u | (29u << 16));
    EXPECT_EQ(LunarMonthDays(2023, 3), 29u);
    EXPECT_EQ(LunarMonthDays(2020, 4), 30u | (29u << 16));
    EXPECT_EQ(LunarMonthDays(1900, 5), 30u);
    EXPECT_EQ(LunarMonthDays(2051, 1), 0u);
    EXPECT_EQ(LunarYearDays(2051), 0);

    const std::pair<int, int> leaps[] = {{1903, 5}, {1984, 10}, {2020, 4}, {2023, 2}, {2025, 6},
                                         {2033, 11}, {2050, 3}, {2026, 0}, {1900, 0}, {2051, 0}};
    for (const auto& [year, leap] : leaps)
        EXPECT_EQ(GetLeapMonth(std::uint16_t(year)), leap) << year;
}

TEST(Calendar, DateDiffCountsWholeDaysBothWays)
{
    EXPECT_EQ(CalcDateDiff(QDate(1901, 1, 1), QDate(1901, 2, 19)), 49);
    EXPECT_EQ(CalcDateDiff(QDate(2026, 2, 17), QDate(2026, 2, 16)), -1);
    EXPECT_EQ(CalcDateDiff(QDate(2024, 2, 28), QDate(2024, 3, 1)), 2);
}

TEST(Calendar, FormatsDates)
{
    const QDate d(2026, 12, 5);
    const std::pair<int, QString> cases[] = {
        {2, QStringLiteral("2026-12-5")},
        {3, QStringLiteral("2026/12/5")},
        {4, QStringLiteral("2026年12月5日")},
        {5, QStringLiteral("二○二六年一二月五日")},  // zero is U+25CB, not U+3007
        {6, QStringLiteral("贰零贰陆年壹贰月伍日")},
        {0, QString()},
        {7, QString()},
    };
    for (const auto& [format, want] : cases)
        EXPECT_EQ(FormatDate(d, format), want) << format;

    EXPECT_EQ(FormatDate(QDate(2026, 1, 9), 2), QStringLiteral("2026-01-9"));
    EXPECT_EQ(FormatDate(QDate(2026, 2, 17), 1), QStringLiteral("01-01"));
    EXPECT_EQ(FormatDate(QDate(2024, 9, 17), 1), QStringLiteral("08-15"));
    EXPECT_EQ(FormatDate(QDate(2023, 3, 22), 1), QStringLiteral("02-01"));
    EXPECT_EQ(FormatDate(QDate(2051, 2, 11), 2), QStringLiteral("2051-02-11"));
    EXPECT_EQ(FormatDate(QDate(), 4), QString());
}
