/*
 * Finds the greeting of a day by comparing its lunar and solar month-day with a fixed table.
 */
#include "core/lists/Greeting.h"

#include "core/util/Calendar.h"

namespace qm::greeting {

namespace {

// Order decides ties, as the later entry wins: a lunar 01-01 on 02-14 gives 6, not 5.
const Holiday kHolidays[kCount] = {
    {true, "05-05", "端午节"},  {false, "03-08", "妇女节"}, {false, "10-01", "国庆节"}, {false, "05-01", "劳动节"},
    {false, "02-14", "情人节"}, {true, "01-01", "春节"},    {false, "04-01", "愚人节"}, {false, "01-01", "元旦"},
    {true, "01-15", "元宵节"},  {false, "03-12", "植树节"}, {true, "08-15", "中秋节"},  {true, "09-09", "重阳节"},
};

}   // namespace

const Holiday* holidays() { return kHolidays; }

int greetingNumber(const QDate& day)
{
    if (!day.isValid()) return 0;
    const QString lunar = FormatDate(day, 1);   // "" outside the calendar's years
    const QString solar = day.toString(QStringLiteral("MM-dd"));
    int found = 0;
    for (int n = 1; n <= kCount; ++n) {
        const Holiday& h = kHolidays[n - 1];
        // An empty lunar text equals no entry, so solar holidays are still found.
        if ((h.lunar ? lunar : solar) == QLatin1String(h.monthDay)) found = n;
    }
    return found;
}

}   // namespace qm::greeting
