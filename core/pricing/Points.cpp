/*
 * Works out the points of a sale in three stages. pointsTotals sums the lines, salePoints turns
 * the money or the lines into plan points by the plan's mode, and the goods' own fixed points are
 * added. The multiple for special days or birthdays comes last and so covers both kinds.
 */
#include "core/pricing/Points.h"
#include "platform/types/Format.h"
#include <cmath>

namespace qm::pricing {

namespace {

// Whole points of an amount at a rate; a rate of 0 earns nothing.
qint64 wholeUnits(qm::Currency amount, double rate)
{
    if (rate == 0 || !std::isfinite(rate)) return 0;
    // Cuts toward zero, so sales and returns mirror each other: 25 at 10 gives 2, -25 gives -2.
    return qint64(std::trunc(amount.toDouble() / rate));
}

bool weekdayOn(const QString& days, const QDate& day)
{
    const int position = day.dayOfWeek() % 7;   // Sunday first
    return position < days.size() && days.at(position) == QLatin1Char('1');
}

}   // namespace

PointsTotals pointsTotals(const std::vector<PointsLine>& lines)
{
    PointsTotals t;
    for (const PointsLine& l : lines) {
        if (l.p_jf_zt) {
            t.fixedAmount += l.zje;
            if (!l.sptj) t.fixedPoints += double(l.p_jf) * l.sl;
        }
        // A line with both flags counts in fixedAmount and in specialAmount; specialFixedAmount
        // records that overlap for salePoints.
        if (l.sptj) t.specialAmount += l.zje;
        if (l.sptj && l.p_jf_zt) t.specialFixedAmount += l.zje;
    }
    return t;
}

bool birthdayToday(const PointsMember& member, const QDate& today, const QString& lunarToday)
{
    if (member.birthday.isEmpty()) return false;
    if (member.birState == 0) return member.birthday == today.toString(QStringLiteral("MM-dd"));
    if (member.birState == 1) return !lunarToday.isEmpty() && member.birthday == lunarToday;
    return false;
}

bool multiplePointsDay(const PointsPlan& plan, const QDate& today)
{
    if (plan.jf_Double_zt == 1) {
        const std::optional<QDate> from = fmt::parseDate(plan.rq1), to = fmt::parseDate(plan.rq2);
        return from && to && *from <= today && today <= *to;
    }
    if (plan.jf_Double_zt == 2) return weekdayOn(plan.rq3, today);
    return false;
}

qint64 salePoints(const PointsPlan& plan, const std::vector<PointsLine>& lines, qm::Currency collected,
                  const PointsMember& member, const QDate& today, const QString& lunarToday)
{
    const PointsTotals t = pointsTotals(lines);
    // With jf_tjsp on, a line with both flags is subtracted twice and added back once: collected
    // 100 with such a line of 30 gives 100 - 30 - 30 + 30 = 70. With jf_tjsp off it stays in the
    // base, 100 - 30 + 30 = 100, since it earned no fixed points.
    const qm::Currency base = collected - t.fixedAmount - (plan.jf_tjsp ? t.specialAmount : qm::Currency())
        + t.specialFixedAmount;
    qint64 points = 0;
    switch (plan.jf_zt) {
    case 0:
        if (plan.jf_je != qm::Currency())
            points = qint64(std::trunc(double(wholeUnits(base, plan.jf_je.toDouble())) * plan.jf_jf));
        break;
    case 1:
        points = wholeUnits(base, member.moneyPerPoint.toDouble());
        break;
    case 2:
        for (const PointsLine& l : lines) {
            // This mode ignores the collected amount and cuts line by line: two lines of 15 at
            // rate 10 give 1 + 1, not 3.
            if (l.p_jf_zt || (plan.jf_tjsp && l.sptj) || !l.categoryRate) continue;
            points += wholeUnits(l.zje, *l.categoryRate);
        }
        break;
    default:
        break;
    }
    const bool multiple = multiplePointsDay(plan, today)
        || (plan.jf_Double_sr && birthdayToday(member, today, lunarToday));
    points += qint64(std::trunc(t.fixedPoints));
    // A multiple of 0 leaves the points as they are instead of wiping them out.
    if (multiple && plan.jf_Double_sl != 0) points *= plan.jf_Double_sl;
    return points;
}

}   // namespace qm::pricing
