#pragma once
// Chinese lunar calendar for the lunar years 1901 to 2099, and the date texts the
// birthday and festival checks compare ("MM-DD" of the lunar date) or print.
#include <QDate>
#include <QString>
#include <cstdint>

namespace qm {

// Leap-month number of a lunar year (the month after which the leap month comes), 0 when
// the year has none or lies outside the table.
std::uint16_t GetLeapMonth(std::uint16_t lunarYear);

// Low 16 bits: days of the month (29 or 30). High 16 bits: when the month is the year's leap
// month number, the days of the leap month that follows it, else 0. Years before 1901 give 30;
// years after 2099 give 0 (no data).
std::uint32_t LunarMonthDays(std::uint16_t lunarYear, std::uint16_t lunarMonth);

// 353 to 385 inside the table (384 for 2023, 354 for 2026).
std::uint16_t LunarYearDays(std::uint16_t lunarYear);

// Whole days from start to end; negative when end comes first.
std::int64_t CalcDateDiff(const QDate& start, const QDate& end);

// Dates from 1901-01-01 to 2100-02-08. Any other date (or an invalid one) sets year, month
// and day to 0 and returns false, so no stored birthday or festival can match it.
// A leap month is reported with the number of the month it follows.
bool GetLunarDate(const QDate& date, std::uint16_t& lunarYear, std::uint16_t& lunarMonth, std::uint16_t& lunarDay);

// The conversion proper, from the days since 1901-01-01 (lunar 1900-11-11). A span past
// 2100-02-08 gives 0/0/0 and false.
bool l_CalcLunarDate(std::uint16_t& lunarYear, std::uint16_t& lunarMonth, std::uint16_t& lunarDay,
                     std::uint32_t daysSince19010101);

// 1: lunar "MM-DD" ("" outside the table); 2: "2026-12-5"; 3: "2026/12/5"; 4: "2026年12月5日";
// 5 and 6: format 4 with the digits written in Chinese ("二○二六年一二月五日",
// "贰零贰陆年壹贰月伍日"); any other format, or an invalid date: "".
QString FormatDate(const QDate& date, int format);

}   // namespace qm
