// The points of a member sale as a table of the sales a shop checks: by amount, by member
// type, by category, fixed-points goods at a special price, multiple-points days and birthdays.
#include "core/pricing/Points.h"
#include "core/pricing/tests/PricingTestTools.h"
#include <gtest/gtest.h>

using namespace qm::pricing;
using qm::Currency;
using qm::pricing::testing::kWednesday;
using qm::pricing::testing::yuan;

namespace {

// Today's lunar date is handed to salePoints as text beside the calendar date, so the tests need
// no lunar conversion. It differs from the calendar 12-16 of kWednesday, which lets the birthday
// cases tell the two apart.
const QString kLunarToday = QStringLiteral("11-07");

// A plan in mode 0, which gives `points` for every full `per` yuan. The special-price switch and
// the multiple keep their defaults, so a case sets just what it is about.
PointsPlan byAmount(double per = 100, double points = 1)
{
    PointsPlan p;
    p.jf_zt = 0;
    p.jf_je = yuan(per);
    p.jf_jf = points;
    return p;
}

// Ordinary goods: no fixed points, no special price and no category rate. A return passes a
// negative amount and a negative quantity.
PointsLine line(double zje, double sl = 1) { return PointsLine{yuan(zje), sl, false, 0, false, std::nullopt}; }
// Goods with their own points per unit: 5 per unit at quantity 2 make 10, unless `special` marks
// the line as sold at a special price.
PointsLine fixedLine(double zje, qint64 perUnit, double sl, bool special)
{
    return PointsLine{yuan(zje), sl, true, perUnit, special, std::nullopt};
}
// The rate is the yuan that one point costs in the line's category; line() leaves it empty, which
// the category case also uses as a line without a rate.
PointsLine categoryLine(double zje, double rate, bool special = false)
{
    return PointsLine{yuan(zje), 1, false, 0, special, rate};
}

struct PointsCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    PointsPlan plan;
    std::vector<PointsLine> lines;
    // What the customer paid. In every row it equals the sum of the line amounts, so a case that
    // gets another line needs this figure raised too.
    double collected;
    PointsMember member;
    qint64 points;
};

// Takes the plan by value and returns the changed copy, so a row can adjust byAmount() inside its
// initializer. The change is a plain function pointer, which a lambda converts to only while it
// captures nothing.
PointsPlan with(PointsPlan p, void (*change)(PointsPlan&))
{
    change(p);
    return p;
}

class SalePoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(SalePoints, EarnsWhatTheShopExpects)
{
    const PointsCase& c = GetParam();
    // Both dates are fixed, so the day on which the tests run has no influence on the
    // multiple-points cases.
    EXPECT_EQ(salePoints(c.plan, c.lines, yuan(c.collected), c.member, kWednesday, kLunarToday), c.points);
}

// No rate of its own and a birthday that matches neither 12-16 nor the lunar 11-07, so this member
// never brings in a birthday multiple by accident.
const PointsMember kPlain{yuan(0), QStringLiteral("03-15"), 0};

// Full steps are counted before they are multiplied: 250 at 2 points per 100 is 2 steps and 4
// points, not 5. The product is cut as well: 3 steps at half a point are 1.5, so 1. A return is
// cut toward zero: -150 gives -1, not -2. With fixed points, 2 units at 5 make 10, and the 100
// left of the 300 collected adds 1, in all 11. At a special price the same line earns by the plan,
// 300 / 100 = 3, or with jf_tjsp on leaves just 100, so 1.
INSTANTIATE_TEST_SUITE_P(
    Table, SalePoints,
    ::testing::Values(PointsCase{"amount_250_at_100_per_point", byAmount(), {line(250)}, 250, kPlain, 2},
                      PointsCase{"return_of_150_takes_one_back", byAmount(), {line(-150, -1)}, -150, kPlain, -1},
                      PointsCase{"two_points_per_100", byAmount(100, 2), {line(250)}, 250, kPlain, 4},
                      PointsCase{"half_point_per_100_cut", byAmount(100, 0.5), {line(300)}, 300, kPlain, 1},
                      PointsCase{"no_amount_per_point_earns_nothing", byAmount(0), {line(250)}, 250, kPlain, 0},
                      // Fixed points replace the plan's for their own amount.
                      PointsCase{
                          "fixed_points_goods", byAmount(), {fixedLine(200, 5, 2, false), line(100)}, 300, kPlain, 11},
                      // At a special price: no fixed points; with jf_tjsp off their amount earns plan points...
                      PointsCase{"fixed_goods_at_special_price_tjsp_off",
                                 byAmount(),
                                 {fixedLine(200, 5, 2, true), line(100)},
                                 300,
                                 kPlain,
                                 3},
                      // ... with it on nothing at all.
                      PointsCase{"fixed_goods_at_special_price_tjsp_on",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_tjsp = true; }),
                                 {fixedLine(200, 5, 2, true), line(100)},
                                 300,
                                 kPlain,
                                 1},
                      PointsCase{"special_price_goods_tjsp_on",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_tjsp = true; }),
                                 {line(100),
                                  [] {
                                      // An ordinary line at a special price, without fixed points.
                                      // With jf_tjsp on, its 200 come off the 300 collected, and
                                      // the remaining 100 earn 1 point.
                                      PointsLine l = line(200);
                                      l.sptj = true;
                                      return l;
                                  }()},
                                 300,
                                 kPlain,
                                 1},
                      PointsCase{"by_member_type_money_per_point",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_zt = 1; }),
                                 {line(250)},
                                 250,
                                 PointsMember{yuan(50), QString(), 0},
                                 5},
                      PointsCase{"by_member_type_without_rate",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_zt = 1; }),
                                 {line(250)},
                                 250,
                                 kPlain,
                                 0},
                      PointsCase{"by_category_each_line_cut",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_zt = 2; }),
                                 {categoryLine(250, 100), categoryLine(250, 100), categoryLine(99, 0), line(500)},
                                 1099,
                                 kPlain,
                                 4},
                      PointsCase{"by_category_skips_special_with_tjsp",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // Mode 2 works line by line. In the case above, 250 /
                                          // 100 is cut to 2 on both lines, in all 4, where the
                                          // joined 500 would give 5; the line with rate 0 and the
                                          // line without a rate add nothing. Here the first 300
                                          // earn 3 and the line at a special price is left out.
                                          p.jf_zt = 2;
                                          p.jf_tjsp = true;
                                      }),
                                 {categoryLine(300, 100), categoryLine(300, 100, true)},
                                 600,
                                 kPlain,
                                 3},
                      PointsCase{"unknown_mode_only_fixed",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_zt = 7; }),
                                 {fixedLine(10, 3, 1, false), line(500)},
                                 510,
                                 kPlain,
                                 3},
                      PointsCase{"double_days_by_dates",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // The multiple covers fixed points too: 1 fixed point
                                          // and 200 / 100 = 2 plan points make 3, times 3 is 9.
                                          // Today, 2026-12-16, is the first day of the range, so
                                          // this also checks that the start is included.
                                          p.jf_Double_zt = 1;
                                          p.rq1 = QStringLiteral("2026-12-16");
                                          p.rq2 = QStringLiteral("2026-12-31");
                                          p.jf_Double_sl = 3;
                                      }),
                                 {fixedLine(100, 1, 1, false), line(200)},
                                 300,
                                 kPlain,
                                 9},
                      PointsCase{"double_days_unreadable_date",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // A start date that cannot be read switches the multiple
                                          // off instead of leaving the range open: the 2 plan
                                          // points stay 2, although the end date lies ahead.
                                          p.jf_Double_zt = 1;
                                          p.rq1 = QStringLiteral("someday");
                                          p.rq2 = QStringLiteral("2026-12-31");
                                          p.jf_Double_sl = 3;
                                      }),
                                 {line(200)},
                                 200,
                                 kPlain,
                                 2},
                      PointsCase{"double_on_wednesdays",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // The mask has one character per weekday, Sunday first,
                                          // so index 3 is Wednesday: 2 points times 2 are 4.
                                          p.jf_Double_zt = 2;
                                          p.rq3 = QStringLiteral("0001000");
                                          p.jf_Double_sl = 2;
                                      }),
                                 {line(200)},
                                 200,
                                 kPlain,
                                 4},
                      PointsCase{"not_on_thursdays",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // The mark sits one place further, at index 4 for
                                          // Thursday, so a mask read from Monday or shifted by one
                                          // would fail here or in the case before.
                                          p.jf_Double_zt = 2;
                                          p.rq3 = QStringLiteral("0000100");
                                          p.jf_Double_sl = 2;
                                      }),
                                 {line(200)},
                                 200,
                                 kPlain,
                                 2},
                      PointsCase{"calendar_birthday",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // The birthday is compared as month and day, and a
                                          // birState of 0 takes it from the calendar: 12-16 is
                                          // today, so 2 points become 4.
                                          p.jf_Double_sr = true;
                                          p.jf_Double_sl = 2;
                                      }),
                                 {line(200)},
                                 200,
                                 PointsMember{yuan(0), QStringLiteral("12-16"), 0},
                                 4},
                      PointsCase{"lunar_birthday",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // A birState of 1 compares the birthday with the lunar
                                          // date passed in, 11-07, and no longer with the calendar
                                          // date.
                                          p.jf_Double_sr = true;
                                          p.jf_Double_sl = 2;
                                      }),
                                 {line(200)},
                                 200,
                                 PointsMember{yuan(0), QStringLiteral("11-07"), 1},
                                 4},
                      // The calendar date of today written as a lunar birthday is no birthday.
                      PointsCase{"lunar_member_on_calendar_date",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // The counterpart of the case before: 12-16 is today on
                                          // the calendar, but with birState 1 it is held against
                                          // 11-07, so the 2 points stay single.
                                          p.jf_Double_sr = true;
                                          p.jf_Double_sl = 2;
                                      }),
                                 {line(200)},
                                 200,
                                 PointsMember{yuan(0), QStringLiteral("12-16"), 1},
                                 2},
                      PointsCase{"birthday_without_the_plans_switch",
                                 with(byAmount(), [](PointsPlan& p) { p.jf_Double_sl = 2; }),
                                 {line(200)},
                                 200,
                                 PointsMember{yuan(0), QStringLiteral("12-16"), 0},
                                 2},
                      PointsCase{"multiple_of_zero_keeps_points",
                                 with(byAmount(),
                                      [](PointsPlan& p) {
                                          // The birthday matches and the switch is on, yet a
                                          // multiple of 0 must not wipe out the sale's points:
                                          // they stay 2. The case before shows the reverse, a
                                          // multiple of 2 without the switch.
                                          p.jf_Double_sr = true;
                                          p.jf_Double_sl = 0;
                                      }),
                                 {line(200)},
                                 200,
                                 PointsMember{yuan(0), QStringLiteral("12-16"), 0},
                                 2}),
    [](const ::testing::TestParamInfo<PointsCase>& p) { return std::string(p.param.name); });

// Checks the sums on their own, with four lines that cover every pairing of fixed points and
// special price: fixed, fixed at a special price, plain, and plain at a special price.
TEST(SalePointsTotals, AddUpTheSaveAccumulators)
{
    const PointsTotals t = pointsTotals({fixedLine(200, 5, 2, false), fixedLine(50, 4, 1, true), line(30), [] {
                                             PointsLine l = line(70);
                                             l.sptj = true;
                                             return l;
                                         }()});
    // Counts both fixed-points lines, 200 + 50, even though the second is at a special price.
    EXPECT_EQ(t.fixedAmount, yuan(250));
    // Just the first line gives points, 2 × 5 = 10; the special price cancels the second line's 4.
    EXPECT_DOUBLE_EQ(t.fixedPoints, 10);
    // Both special lines, 50 + 70, with or without fixed points.
    EXPECT_EQ(t.specialAmount, yuan(120));
    // The 50 that sit in both sums above. Without this overlap, taking both amounts off a sale
    // would take the same 50 off twice.
    EXPECT_EQ(t.specialFixedAmount, yuan(50));
}

}   // namespace
