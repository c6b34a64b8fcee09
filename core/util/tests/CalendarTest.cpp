#include "core/util/Calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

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

}   // namespace

// An independent reckoning of the calendar from the sky: new moons and the sun's principal
// terms by the standard series (accurate to about a minute over these two centuries), each
// event dated in China's time. A month begins on the day of its new moon; month 11 holds the
// winter solstice; in a year of 13 months between two solstices the first month without a
// principal term is the leap month. Months whose reckoning rests on an event within a few
// minutes of midnight (or, before 1929, within the quarter hour between Beijing's meridian
// and UTC+8) are left out of the comparison; the cases above pin those that matter.
namespace {
namespace sky {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

double deltaTDays(double y)
{
    double t = 0, s = 0;
    if (y < 1920) {
        t = y - 1900;
        s = -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
    } else if (y < 1941) {
        t = y - 1920;
        s = 21.20 + 0.84493 * t - 0.0761 * t * t + 0.0020936 * t * t * t;
    } else if (y < 1961) {
        t = y - 1950;
        s = 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    } else if (y < 1986) {
        t = y - 1975;
        s = 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    } else if (y < 2005) {
        t = y - 2000;
        s = 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * std::pow(t, 4)
            + 0.00002373599 * std::pow(t, 5);
    } else if (y < 2050) {
        t = y - 2000;
        s = 62.92 + 0.32217 * t + 0.005589 * t * t;
    } else {
        const double u = (y - 1820) / 100;
        s = -20 + 32 * u * u - 0.5628 * (2150 - y);
    }
    return s / 86400.0;
}

double toUniversal(double jde) { return jde - deltaTDays(2000 + (jde - 2451545.0) / 365.25); }

// Julian day (dynamical time) of new moon number k, k = 0 on 2000-01-06.
double newMoon(double k)
{
    const double T = k / 1236.85, T2 = T * T, T3 = T2 * T, T4 = T3 * T;
    const double E = 1 - 0.002516 * T - 0.0000074 * T2;
    const double M = rad(2.5534 + 29.10535670 * k - 0.0000014 * T2 - 0.00000011 * T3);
    const double Mp = rad(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
    const double F = rad(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4);
    const double O = rad(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4;
    jde += -0.40720 * std::sin(Mp) + 0.17241 * E * std::sin(M) + 0.01608 * std::sin(2 * Mp) + 0.01039 * std::sin(2 * F)
        + 0.00739 * E * std::sin(Mp - M) - 0.00514 * E * std::sin(Mp + M) + 0.00208 * E * E * std::sin(2 * M)
        - 0.00111 * std::sin(Mp - 2 * F) - 0.00057 * std::sin(Mp + 2 * F) + 0.00056 * E * std::sin(2 * Mp + M)
        - 0.00042 * std::sin(3 * Mp) + 0.00042 * E * std::sin(M + 2 * F) + 0.00038 * E * std::sin(M - 2 * F)
        - 0.00024 * E * std::sin(2 * Mp - M) - 0.00017 * std::sin(O) - 0.00007 * std::sin(Mp + 2 * M)
        + 0.00004 * std::sin(2 * Mp - 2 * F) + 0.00004 * std::sin(3 * M) + 0.00003 * std::sin(Mp + M - 2 * F)
        + 0.00003 * std::sin(2 * Mp + 2 * F) - 0.00003 * std::sin(Mp + M + 2 * F) + 0.00003 * std::sin(Mp - M + 2 * F)
        - 0.00002 * std::sin(Mp - M - 2 * F) - 0.00002 * std::sin(3 * Mp + M) + 0.00002 * std::sin(4 * Mp);
    const double arg[14] = {299.77 + 0.107408 * k - 0.009173 * T2,
                            251.88 + 0.016321 * k,
                            251.83 + 26.651886 * k,
                            349.42 + 36.412478 * k,
                            84.66 + 18.206239 * k,
                            141.74 + 53.303771 * k,
                            207.14 + 2.453732 * k,
                            154.84 + 7.306860 * k,
                            34.52 + 27.261239 * k,
                            207.19 + 0.121824 * k,
                            291.34 + 1.844379 * k,
                            161.72 + 24.198154 * k,
                            239.56 + 25.513099 * k,
                            331.55 + 3.592518 * k};
    const double coef[14] = {0.000325, 0.000165, 0.000164, 0.000126, 0.000110, 0.000062, 0.000060,
                             0.000056, 0.000047, 0.000042, 0.000040, 0.000037, 0.000035, 0.000023};
    for (int i = 0; i < 14; ++i) jde += coef[i] * std::sin(rad(arg[i]));
    return jde;
}

double sunLongitude(double jde)
{
    const double T = (jde - 2451545.0) / 36525;
    const double M = rad(357.52911 + 35999.05029 * T - 0.0001537 * T * T);
    const double C = (1.914602 - 0.004817 * T - 0.000014 * T * T) * std::sin(M)
        + (0.019993 - 0.000101 * T) * std::sin(2 * M) + 0.000289 * std::sin(3 * M);
    return 280.46646 + 36000.76983 * T + 0.0003032 * T * T + C - 0.00569
        - 0.00478 * std::sin(rad(125.04 - 1934.136 * T));
}

double sunReaches(double degrees, double guess)
{
    double jde = guess;
    for (int i = 0; i < 20; ++i) jde += std::remainder(degrees - sunLongitude(jde), 360.0) * 365.2422 / 360.0;
    return jde;
}

struct Moment {
    QDate day;
    bool nearMidnight = false;
};

Moment inChina(double jde)
{
    const double ut = toUniversal(jde);
    const double local = ut + 0.5 + 8.0 / 24.0;
    const double minutes = (local - std::floor(local)) * 1440.0;
    const bool beforeBeijingTime = ut < 2425611.5;   // 1929-01-01
    const double margin = beforeBeijingTime ? 20.0 : 2.0;
    return {QDate::fromJulianDay(static_cast<qint64>(std::floor(local))),
            minutes < margin || minutes > 1440.0 - margin};
}

struct Month {
    QDate start;
    int number = 0;
    bool uncertain = false;
};

// Every month from the solstice of 1900 to that of 2100.
std::vector<Month> months()
{
    std::vector<Moment> moons;
    for (int k = -1240; k <= 1250; ++k) moons.push_back(inChina(newMoon(k)));
    std::vector<Month> out;
    for (int year = 1900; year < 2100; ++year) {
        const double guess = 2451545.0 + (year - 2000) * 365.2422 + 355;
        std::vector<Moment> terms;
        for (int j = 0; j <= 12; ++j) terms.push_back(inChina(sunReaches(270.0 + 30.0 * j, guess + 30.44 * j)));
        auto month11 = [&](const QDate& solstice) {
            std::size_t i = 0;
            while (moons[i + 1].day <= solstice) ++i;
            return i;
        };
        const std::size_t first = month11(terms[0].day), next = month11(terms[12].day);
        const bool leapYear = next - first == 13;
        // A principal term near midnight matters only where a day's shift would carry it into
        // the next or previous month, and only in a year that has a leap month to place.
        bool leapTaken = false, termOnTheEdge = false;
        for (const Moment& t : terms) {
            for (std::size_t i = first; i <= next; ++i) {
                termOnTheEdge = termOnTheEdge
                    || (leapYear && t.nearMidnight && (t.day == moons[i].day || t.day.addDays(1) == moons[i].day));
            }
        }
        int number = 11;
        for (std::size_t i = first; i < next; ++i) {
            bool hasTerm = false;
            for (const Moment& t : terms) hasTerm = hasTerm || (t.day >= moons[i].day && t.day < moons[i + 1].day);
            const bool leap = leapYear && !leapTaken && !hasTerm && i > first;
            leapTaken = leapTaken || leap;
            if (i > first && !leap) number = number % 12 + 1;
            out.push_back({moons[i].day, number, moons[i].nearMidnight || moons[i + 1].nearMidnight || termOnTheEdge});
        }
    }
    return out;
}

}   // namespace sky
}   // namespace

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
        // Before 1929 months began by Beijing's meridian: these new moons fell minutes after
        // midnight at UTC+8, so their months begin the day before.
        {QDate(1914, 11, 17), 1914, 10, 1},
        {QDate(1916, 2, 3), 1916, 1, 1},
        {QDate(1916, 2, 17), 1916, 1, 15},
        {QDate(1920, 11, 10), 1920, 10, 1},
        // Dragon-boat day 2013 and a month of 2025 the old table had a day off.
        {QDate(2013, 6, 12), 2013, 5, 5},
        {QDate(2025, 3, 29), 2025, 3, 1},
        {QDate(2051, 2, 10), 2050, 12, 29},
        {QDate(2051, 2, 11), 2051, 1, 1},
        // The last day the table covers.
        {QDate(2100, 2, 8), 2099, 12, 30},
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
    for (const QDate& d : {QDate(1900, 12, 31), QDate(1800, 1, 1), QDate(2100, 2, 9), QDate(2100, 6, 1), QDate()}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        std::uint16_t y = 99, m = 99, day = 99;
        EXPECT_FALSE(GetLunarDate(d, y, m, day));
        EXPECT_EQ(std::make_tuple(int(y), int(m), int(day)), std::make_tuple(0, 0, 0));
        EXPECT_EQ(FormatDate(d, 1), QString());
    }
    std::uint16_t y = 99, m = 99, d = 99;
    EXPECT_TRUE(l_CalcLunarDate(y, m, d, 72722));
    EXPECT_FALSE(l_CalcLunarDate(y, m, d, 72723));
    EXPECT_FALSE(l_CalcLunarDate(y, m, d, 0xFFFFFFFFu));   // a negative span seen as unsigned
    EXPECT_EQ(std::make_tuple(int(y), int(m), int(d)), std::make_tuple(0, 0, 0));
}

// Walks every day of the table: each day must follow the previous one in the lunar calendar,
// months must have the lengths LunarMonthDays gives, and a leap month must come only after
// the month GetLeapMonth names.
TEST(Calendar, EveryDayOfTheTableFollowsThePrevious)
{
    const QDate first(1901, 2, 19), last(2100, 2, 8);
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
    EXPECT_EQ(std::make_tuple(py, pm, pd), std::make_tuple(2099, 12, 30));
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
    EXPECT_EQ(LunarMonthDays(2100, 1), 0u);
    EXPECT_EQ(LunarYearDays(2100), 0);

    const std::pair<int, int> leaps[] = {{1903, 5}, {1984, 10}, {2020, 4}, {2023, 2}, {2025, 6}, {2033, 11}, {2050, 3},
                                         {2052, 8}, {2099, 2},  {2026, 0}, {1900, 0}, {2051, 0}, {2100, 0}};
    for (const auto& [year, leap] : leaps) EXPECT_EQ(GetLeapMonth(std::uint16_t(year)), leap) << year;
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
        {5, QStringLiteral("二○二六年一二月五日")},   // zero is U+25CB, not U+3007
        {6, QStringLiteral("贰零贰陆年壹贰月伍日")},
        {0, QString()},
        {7, QString()},
    };
    for (const auto& [format, want] : cases) EXPECT_EQ(FormatDate(d, format), want) << format;

    EXPECT_EQ(FormatDate(QDate(2026, 1, 9), 2), QStringLiteral("2026-01-9"));
    EXPECT_EQ(FormatDate(QDate(2026, 2, 17), 1), QStringLiteral("01-01"));
    EXPECT_EQ(FormatDate(QDate(2024, 9, 17), 1), QStringLiteral("08-15"));
    EXPECT_EQ(FormatDate(QDate(2023, 3, 22), 1), QStringLiteral("02-01"));
    EXPECT_EQ(FormatDate(QDate(2051, 2, 11), 2), QStringLiteral("2051-02-11"));
    EXPECT_EQ(FormatDate(QDate(), 4), QString());
}

TEST(Calendar, EveryMonthOfTheTableBeginsOnItsNewMoon)
{
    const std::vector<sky::Month> months = sky::months();
    int compared = 0, leftOut = 0;
    for (std::size_t i = 0; i + 1 < months.size(); ++i) {
        const sky::Month& m = months[i];
        if (m.start < QDate(1901, 2, 19) || m.start > QDate(2100, 2, 8)) continue;
        if (m.uncertain) {
            ++leftOut;
            continue;
        }
        // Months 11 and 12 that begin in January or February close the year before.
        const int lunarYear = m.number >= 11 && m.start.month() <= 2 ? m.start.year() - 1 : m.start.year();
        // The walk above proves the days in between follow one another.
        const QDate last = months[i + 1].start.addDays(-1);
        for (const QDate& d : {m.start, last}) {
            ASSERT_EQ(lunarOf(d), std::make_tuple(lunarYear, m.number, int(m.start.daysTo(d)) + 1))
                << d.toString(Qt::ISODate).toStdString();
        }
        ++compared;
    }
    // About 2,460 months in all; only a few percent rest on an event at midnight.
    EXPECT_GT(compared, 2380);
    EXPECT_LT(leftOut, compared * 3 / 100);
}
