#include "core/util/Calendar.h"

#include <array>

namespace qm {
namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2099;

// One word per lunar year 1901..2099: bit (16 - m) set = month m has 30 days. In a year with
// leap month L the leap month takes bit (15 - L) and the months after L shift down one bit.
// Months start on the day of the new moon in China's time; before 1929 the calendar was
// reckoned on Beijing's own meridian, which moves the new moons of 1914-11, 1916-02 and
// 1920-11 (minutes after midnight at UTC+8) to the day before. The new moon of 2057-09-28
// and of 2097-08-07 fall within a minute of midnight: their months rest on that reckoning.
constexpr std::array<std::uint16_t, 199> gLunarMonthDay = {
    0x4AE0, 0xA570, 0x5268, 0xD260, 0xD950, 0x6AA8, 0x56A0, 0x9AD0, 0x4AE8, 0x4AE0,   // 1901
    0xA4D8, 0xA4D0, 0xD250, 0xD528, 0xB540, 0xD6A0, 0x96D0, 0x95B0, 0x49B8, 0x4970,   // 1911
    0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA8, 0x2B60, 0x9570, 0x4978, 0x4970, 0x64B0,   // 1921
    0xD4A0, 0xEA50, 0x6D48, 0x5AD0, 0x2B60, 0x9370, 0x92E0, 0xC968, 0xC950, 0xD4A0,   // 1931
    0xDA50, 0xB550, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950, 0xB4A8, 0x6CA0,   // 1941
    0xB550, 0x55A8, 0x4DA0, 0xA5B0, 0x52B8, 0x52B0, 0xA950, 0xE950, 0x6AA0, 0xAD50,   // 1951
    0xAB50, 0x4B60, 0xA570, 0xA570, 0x5260, 0xE930, 0xD950, 0x5AA8, 0x56A0, 0x96D0,   // 1961
    0x4AE8, 0x4AD0, 0xA4D0, 0xD268, 0xD250, 0xD528, 0xB540, 0xB6A0, 0x96D0, 0x95B0,   // 1971
    0x49B0, 0xA4B8, 0xA4B0, 0xB258, 0x6A50, 0x6D40, 0xADA0, 0xAB60, 0x9570, 0x4978,   // 1981
    0x4970, 0x64B0, 0x6A50, 0xEA50, 0x6B28, 0x5AC0, 0xAB60, 0x9368, 0x92E0, 0xC960,   // 1991
    0xD4A8, 0xD4A0, 0xDA50, 0x5AA8, 0x56A0, 0xAAD8, 0x25D0, 0x92D0, 0xC958, 0xA950,   // 2001
    0xB4A0, 0xB550, 0xAD50, 0x55A8, 0x4BA0, 0xA5B0, 0x52B8, 0x52B0, 0xA930, 0x74A8,   // 2011
    0x6AA0, 0xAD50, 0x4DA8, 0x4B60, 0xA570, 0xA4E0, 0xD260, 0xE930, 0xD530, 0x5AA0,   // 2021
    0x6B50, 0x96D0, 0x4AE8, 0x4AD0, 0xA4D0, 0xD258, 0xD250, 0xD520, 0xDAA0, 0xB5A0,   // 2031
    0x56D0, 0x4AD8, 0x49B0, 0xA4B8, 0xA4B0, 0xAA50, 0xB528, 0x6D20, 0xADA0, 0x55B0,   // 2041
    0x9370, 0x4978, 0x4970, 0x64B0, 0x6A50, 0xEA50, 0x6AA0, 0xAB60, 0xAAE0, 0x92E0,   // 2051
    0xC970, 0xC960, 0xD4A8, 0xD4A0, 0xDA50, 0x5AA8, 0x56A0, 0xA6D0, 0x52E8, 0x52D0,   // 2061
    0xA958, 0xA950, 0xB4A0, 0xB550, 0xAD50, 0x55A0, 0xA5D0, 0xA5B0, 0x52B0, 0xA938,   // 2071
    0x6930, 0x7298, 0x6AA0, 0xAD50, 0x4DA8, 0x4B60, 0xA570, 0x5270, 0xD160, 0xE930,   // 2081
    0xD520, 0xDAA0, 0x6B50, 0x56D0, 0x4AE0, 0xA4E8, 0xA2D0, 0xD150, 0xD928,           // 2091
};

// Two years per byte: 1901 + 2k in the high nibble of byte k, 1902 + 2k in the low nibble
// (the low nibble of the last byte is unused); the value is the month after which the leap
// month comes.
constexpr std::array<std::uint8_t, 100> gLunarMonth = {
    0x00, 0x50, 0x04, 0x00, 0x20, 0x60, 0x05, 0x00, 0x20, 0x70,   // 1901
    0x05, 0x00, 0x40, 0x02, 0x06, 0x00, 0x50, 0x03, 0x07, 0x00,   // 1921
    0x60, 0x04, 0x00, 0x20, 0x70, 0x05, 0x00, 0x30, 0x80, 0x06,   // 1941
    0x00, 0x40, 0x03, 0x07, 0x00, 0x50, 0x04, 0x08, 0x00, 0x60,   // 1961
    0x04, 0x0A, 0x00, 0x60, 0x05, 0x00, 0x30, 0x80, 0x05, 0x00,   // 1981
    0x40, 0x02, 0x07, 0x00, 0x50, 0x04, 0x09, 0x00, 0x60, 0x04,   // 2001
    0x00, 0x20, 0x60, 0x05, 0x00, 0x30, 0xB0, 0x06, 0x00, 0x50,   // 2021
    0x02, 0x07, 0x00, 0x50, 0x03, 0x08, 0x00, 0x60, 0x04, 0x00,   // 2041
    0x30, 0x70, 0x05, 0x00, 0x40, 0x80, 0x06, 0x00, 0x40, 0x03,   // 2061
    0x07, 0x00, 0x50, 0x04, 0x08, 0x00, 0x60, 0x04, 0x00, 0x20,   // 2081
};

// Gregorian 1901-01-01 is lunar 1900-11-11; lunar 1900 month 11 has 29 days and month 12 has
// 30, so lunar 1901-01-01 falls 49 days later, on 1901-02-19.
constexpr std::uint32_t kDaysBeforeLunar1901 = 49;
constexpr std::uint32_t kDaysToLunarMonth12 = 19;
constexpr std::uint16_t kAnchorDay = 11;

constexpr std::uint16_t leapMonth(int year)
{
    if (year < kFirstYear || year > kLastYear) return 0;
    const int k = year - kFirstYear;
    const std::uint8_t b = gLunarMonth[static_cast<std::size_t>(k / 2)];
    return (k % 2 == 0) ? std::uint16_t(b >> 4) : std::uint16_t(b & 0x0F);
}

constexpr std::uint32_t monthDays(int year, int month)
{
    if (year < kFirstYear) return 30;
    if (year > kLastYear || month < 1 || month > 12) return 0;
    const std::uint16_t word = gLunarMonthDay[static_cast<std::size_t>(year - kFirstYear)];
    const int leap = leapMonth(year);
    int bit = 16 - month;
    if (leap != 0 && leap < month) --bit;
    const std::uint32_t days = (word >> bit) & 1u ? 30u : 29u;
    std::uint32_t leapDays = 0;
    if (month == leap) leapDays = (word >> (bit - 1)) & 1u ? 30u : 29u;
    return days | (leapDays << 16);
}

constexpr std::uint16_t yearDays(int year)
{
    std::uint32_t sum = 0;
    for (int m = 1; m <= 12; ++m) {
        const std::uint32_t d = monthDays(year, m);
        sum += (d & 0xFFFF) + (d >> 16);
    }
    return static_cast<std::uint16_t>(sum);
}

constexpr std::uint32_t daysCovered()
{
    std::uint32_t sum = kDaysBeforeLunar1901;
    for (int y = kFirstYear; y <= kLastYear; ++y) sum += yearDays(y);
    return sum;
}

// Spans 0 .. kSpanLimit - 1 lie inside the table; the last is 2100-02-08, lunar 2099-12-30.
constexpr std::uint32_t kSpanLimit = daysCovered();
static_assert(kSpanLimit == 72723, "the table must end on 2100-02-08");
static_assert(yearDays(2023) == 384 && yearDays(2026) == 354);

const QDate& tableStart()
{
    static const QDate start(1901, 1, 1);
    return start;
}

QString gregorianText(const QDate& date, QChar separator)
{
    return QStringLiteral("%1%2%3%2%4")
        .arg(date.year(), 4, 10, QChar(u'0'))
        .arg(separator)
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day());
}

QString replaceDigits(QString text, const char16_t* digits)
{
    for (QChar& ch : text) {
        if (ch >= u'0' && ch <= u'9') ch = QChar(digits[ch.unicode() - u'0']);
    }
    return text;
}

// Indexed by the format number.
constexpr const char16_t* DateNums[] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, u"○一二三四五六七八九", u"零壹贰叁肆伍陆柒捌玖"};

}   // namespace

std::uint16_t GetLeapMonth(std::uint16_t lunarYear) { return leapMonth(lunarYear); }

std::uint32_t LunarMonthDays(std::uint16_t lunarYear, std::uint16_t lunarMonth)
{
    return monthDays(lunarYear, lunarMonth);
}

std::uint16_t LunarYearDays(std::uint16_t lunarYear) { return yearDays(lunarYear); }

std::int64_t CalcDateDiff(const QDate& start, const QDate& end) { return start.daysTo(end); }

bool GetLunarDate(const QDate& date, std::uint16_t& lunarYear, std::uint16_t& lunarMonth, std::uint16_t& lunarDay)
{
    const std::int64_t span = date.isValid() ? CalcDateDiff(tableStart(), date) : -1;
    if (span < 0 || span >= std::int64_t(kSpanLimit)) {
        lunarYear = lunarMonth = lunarDay = 0;
        return false;
    }
    return l_CalcLunarDate(lunarYear, lunarMonth, lunarDay, static_cast<std::uint32_t>(span));
}

bool l_CalcLunarDate(std::uint16_t& lunarYear, std::uint16_t& lunarMonth, std::uint16_t& lunarDay,
                     std::uint32_t daysSince19010101)
{
    std::uint32_t span = daysSince19010101;
    if (span >= kSpanLimit) {
        lunarYear = lunarMonth = lunarDay = 0;
        return false;
    }
    if (span < kDaysBeforeLunar1901) {
        lunarYear = kFirstYear - 1;
        if (span < kDaysToLunarMonth12) {
            lunarMonth = 11;
            lunarDay = static_cast<std::uint16_t>(span + kAnchorDay);
        } else {
            lunarMonth = 12;
            lunarDay = static_cast<std::uint16_t>(span - kDaysToLunarMonth12 + 1);
        }
        return true;
    }
    span -= kDaysBeforeLunar1901;

    int year = kFirstYear;
    while (span >= yearDays(year)) {
        span -= yearDays(year);
        ++year;
    }

    // The limit check above keeps the year inside the table, so every month has a length
    // and the loop ends by month 12 at the latest.
    const int leap = leapMonth(year);
    int month = 1;
    for (;;) {
        const std::uint32_t d = monthDays(year, month);
        const std::uint32_t days = d & 0xFFFF;
        if (span < days) break;
        span -= days;
        if (month == leap) {
            const std::uint32_t leapDays = d >> 16;
            if (span < leapDays) break;
            span -= leapDays;
        }
        ++month;
    }

    lunarYear = static_cast<std::uint16_t>(year);
    lunarMonth = static_cast<std::uint16_t>(month);
    lunarDay = static_cast<std::uint16_t>(span + 1);
    return true;
}

QString FormatDate(const QDate& date, int format)
{
    if (!date.isValid()) return {};
    switch (format) {
    case 1: {
        std::uint16_t y = 0, m = 0, d = 0;
        if (!GetLunarDate(date, y, m, d)) return {};
        return QStringLiteral("%1-%2").arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
    }
    case 2:
        return gregorianText(date, u'-');
    case 3:
        return gregorianText(date, u'/');
    case 4:
    case 5:
    case 6: {
        const QString text = QStringLiteral("%1年%2月%3日")
                                 .arg(date.year(), 4, 10, QChar(u'0'))
                                 .arg(date.month(), 2, 10, QChar(u'0'))
                                 .arg(date.day());
        return format == 4 ? text : replaceDigits(text, DateNums[format]);
    }
    default:
        return {};
    }
}

}   // namespace qm
