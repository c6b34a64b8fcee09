#pragma once
// The points a member earns with one sale: the one rule of the counter's offline save and the
// server's member sale, so that a sale earns the same points wherever it is booked.
// Pure: the callers read the plan, the lines' category rates and the member's birthday.
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace qm::pricing {

// The one Member_JF row.
struct PointsPlan {
    int jf_zt = 0;        // 0 by amount, 1 by member type, 2 by goods category
    qm::Currency jf_je;   // mode 0: amount for jf_jf points
    double jf_jf = 0;
    bool jf_tjsp = false;        // goods at a special price earn no plan points
    int jf_Double_zt = 0;        // multiple-points days: 1 from rq1 to rq2, 2 weekdays of rq3
    QString rq1, rq2;            // "yyyy-mm-dd"
    QString rq3;                 // seven characters, Sunday first, '1' = on
    bool jf_Double_sr = false;   // the member's birthday is a multiple-points day
    int jf_Double_sl = 0;        // the multiple
};

// One sale line as far as points go.
struct PointsLine {
    qm::Currency zje;
    double sl = 0;
    bool p_jf_zt = false;   // the goods earn their own fixed points per unit
    qint64 p_jf = 0;
    bool sptj = false;   // sold at a special price
    // Mode 2: the yuan per point of the goods' category (Part_Class.jf); none or 0 earns nothing.
    std::optional<double> categoryRate;
};

// What the save adds up over the lines before the points are worked out.
struct PointsTotals {
    qm::Currency fixedAmount;          // zje of the lines with their own points
    double fixedPoints = 0;            // their p_jf x sl, none for those at a special price
    qm::Currency specialAmount;        // zje of the lines at a special price
    qm::Currency specialFixedAmount;   // zje of the lines with both
};
PointsTotals pointsTotals(const std::vector<PointsLine>& lines);

struct PointsMember {
    qm::Currency moneyPerPoint;   // the member type's M_T_Jf, mode 1
    QString birthday;             // M_Birthday "mm-dd"
    int birState = 0;             // 0 calendar birthday, 1 lunar birthday
};

// Whether today is the member's birthday: the calendar "mm-dd" of today, or for a lunar
// birthday today's lunar month and day "MM-DD" (as the calendar unit writes it).
bool birthdayToday(const PointsMember& member, const QDate& today, const QString& lunarToday);

// Whether the plan makes the day a multiple-points day (the birthday aside). A date that
// cannot be read counts as no.
bool multiplePointsDay(const PointsPlan& plan, const QDate& today);

// The points of the sale. collected: the amount collected less the part paid with points
// (negative for a return sale, which takes points back). Every division is cut toward zero.
qint64 salePoints(const PointsPlan& plan, const std::vector<PointsLine>& lines, qm::Currency collected,
                  const PointsMember& member, const QDate& today, const QString& lunarToday);

}   // namespace qm::pricing
