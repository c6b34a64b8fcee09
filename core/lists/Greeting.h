#pragma once
// The holiday greeting: twelve fixed days, by the solar or the lunar calendar.
#include <QDate>
#include <QString>

namespace qm::greeting {

struct Holiday {
    bool lunar;             // month-day of the Chinese lunar calendar
    const char* monthDay;   // "mm-dd"
    const char* name;       // what the picture says
};

// Entry n - 1 is greeting n.
const Holiday* holidays();
constexpr int kCount = 12;

// The greeting for a day, 1 to 12: the highest entry whose date is that day (a national day
// that falls on the mid-autumn festival greets the festival); 0 on any other day.
int greetingNumber(const QDate& day);

}   // namespace qm::greeting
