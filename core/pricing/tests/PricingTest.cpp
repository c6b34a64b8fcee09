// The counter's price and gift rules as tables of the cases a shop checks at the till.
#include "core/pricing/Pricing.h"
#include "core/pricing/tests/PricingTestTools.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>

using namespace qm::pricing;
using qm::Currency;
using qm::pricing::testing::kWednesday;
using qm::pricing::testing::yuan;

namespace {

// Scheme 0 gives a member the lower of the goods' and the member's own factor; scheme 1 multiplies
// the two.
PriceRule rule(double dzl, int scheme = 0)
{
    PriceRule r;
    r.dzl = dzl;
    r.zsz_zt = scheme;
    return r;
}

// The 0.8 factor is there to be ignored: while the special price holds, the expected factor is
// 1.0. Guest and member prices differ, 80 and 70, so a mix-up shows.
PriceRule special(int kind, const QString& rq1 = {}, const QString& rq2 = {}, const QString& rq3 = {})
{
    PriceRule r = rule(0.8);
    r.sptj = true;
    r.tjje = yuan(80);
    r.hytjje = yuan(70);
    r.rq_zt = kind;
    r.rq1 = rq1;
    r.rq2 = rq2;
    r.rq3 = rq3;
    return r;
}

// Retail price first, then member price; the two differ so that a result shows which one was
// taken.
const GoodsPrices kGoods{yuan(100), yuan(90)};
const Buyer kGuest{};
const Buyer kMember{true, 0.95, QStringLiteral("金卡会员")};

struct PriceCase {
    const char* name;
    std::optional<PriceRule> rule;
    // Empty stands for goods without a row for the member's type, which is not the same as a
    // factor of 1.0.
    std::optional<double> memberTypeFactor;
    Buyer buyer;
    Price expected;
};

class PromotionPrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(PromotionPrice, FollowsTheCountersRules)
{
    const PriceCase& c = GetParam();
    const Price p = promotionPrice(c.rule, c.memberTypeFactor, kGoods, c.buyer, kWednesday);
    EXPECT_EQ(p.price, c.expected.price);
    // Factors are doubles and 0.9 × 0.95 need not equal the literal 0.855 bit for bit, hence the
    // tolerance; prices are compared exactly.
    EXPECT_NEAR(p.factor, c.expected.factor, 1e-12);
    EXPECT_EQ(p.special, c.expected.special);
}

// With a rule of 0.9 and a member at 0.95, scheme 0 gives 0.9 and scheme 1 gives 0.855, both on
// the member price 90. A member type factor overrides either scheme and moves the base to retail
// 100, but a guest never gets it. A special price that holds beats them all. When its dates start
// on the 17th, a day after kWednesday, the price falls back to the member type factor, 100 at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionPrice,
    ::testing::Values(
        PriceCase{"NoRuleGuestPaysRetail", std::nullopt, std::nullopt, kGuest, {yuan(100), 1.0, false}},
        PriceCase{
            "NoRuleMemberPaysMemberPriceAtOwnFactor", std::nullopt, std::nullopt, kMember, {yuan(90), 0.95, false}},
        PriceCase{"NoRuleMemberTypeRowUsesRetail", std::nullopt, 0.85, kMember, {yuan(100), 0.85, false}},
        PriceCase{"GuestGetsRetailDiscount", rule(0.9), std::nullopt, kGuest, {yuan(100), 0.9, false}},
        PriceCase{"LowestFactorScheme", rule(0.9, 0), std::nullopt, kMember, {yuan(90), 0.9, false}},
        PriceCase{"DiscountOnDiscountScheme", rule(0.9, 1), std::nullopt, kMember, {yuan(90), 0.855, false}},
        PriceCase{"MemberTypeRowBeatsTheScheme", rule(0.9, 1), 0.7, kMember, {yuan(100), 0.7, false}},
        PriceCase{"GuestIgnoresMemberTypeRow", rule(0.9), 0.7, kGuest, {yuan(100), 0.9, false}},
        PriceCase{"SpecialPriceForGuest", special(AlwaysOn), std::nullopt, kGuest, {yuan(80), 1.0, true}},
        PriceCase{"SpecialPriceBeatsMemberFactors", special(AlwaysOn), 0.5, kMember, {yuan(70), 1.0, true}},
        PriceCase{"SpecialPriceOutsideItsDatesFallsBack",
                  special(DateRange, "2026-12-17", "2026-12-31"),
                  0.5,
                  kMember,
                  {yuan(100), 0.5, false}}),
    [](const ::testing::TestParamInfo<PriceCase>& i) { return std::string(i.param.name); });

TEST(SpecialPricePeriod, DateBoundsAndWeekdays)
{
    struct Case {
        PriceRule rule;
        QDate day;
        bool holds;
    };
    // A period that cannot be read, a mask shorter than a week and an unknown kind all mean that
    // the special price does not hold, so bad data leads to the ordinary price.
    const Case cases[] = {
        {special(DateRange, "2026-12-16", "2026-12-16"), kWednesday, true},   // one day, both bounds included
        {special(DateRange, "2026-12-01", "2026-12-15"), kWednesday, false},
        {special(DateRange, "2026-12-17", "2026-12-20"), kWednesday, false},
        {special(DateRange, "", "2026-12-20"), kWednesday, false},   // unreadable start
        {special(Weekdays, {}, {}, "0001000"), kWednesday, true},
        {special(Weekdays, {}, {}, "1110111"), kWednesday, false},
        {special(Weekdays, {}, {}, "000"), kWednesday, false},   // short mask
        {special(7), kWednesday, false},                         // unknown kind
    };
    for (const Case& c : cases)
        EXPECT_EQ(specialPriceHolds(c.rule, c.day), c.holds) << c.rule.rq1.toStdString() << c.rule.rq3.toStdString();

    // Each day of one week against a mask holding only that day, Sunday first.
    const QDate sunday(2026, 12, 13);
    // All 49 pairs of mask and day: i = 3 gives "0001000", which must hold on Sunday plus 3 days,
    // Wednesday, and on no other day of that week.
    for (int i = 0; i < 7; ++i) {
        QString mask(7, QLatin1Char('0'));
        mask[i] = QLatin1Char('1');
        for (int d = 0; d < 7; ++d)
            EXPECT_EQ(specialPriceHolds(special(Weekdays, {}, {}, mask), sunday.addDays(d)), d == i) << i << ' ' << d;
    }

    // The switch outranks the period: even AlwaysOn does not hold once sptj is off.
    PriceRule off = special(AlwaysOn);
    off.sptj = false;
    EXPECT_FALSE(specialPriceHolds(off, kWednesday));
}

GiftPlan plan(qint64 id, double xssl, int zt = 1, const QString& from = {}, const QString& to = {})
{
    GiftPlan p;
    p.id = id;
    p.goodsId = QStringLiteral("A1");
    p.xssl = xssl;
    p.zt = zt;
    p.ksrq = from;
    p.jzrq = to;
    // The gift names carry the plan's id, so the first gift line shows which plan was applied. The
    // half unit checks that gift quantities need not be whole.
    p.gifts = {{QStringLiteral("G%1").arg(id), 1}, {QStringLiteral("H%1").arg(id), 0.5}};
    return p;
}

TEST(GiftLines, WholeMultiplesOfTheBuyQuantity)
{
    const std::vector<GiftPlan> plans = {plan(1, 3)};
    struct Case {
        qint64 bought;
        double gifts;   // of the first gift goods; the second is half of it
    };
    // The quantity bought is divided by 3 and cut to whole multiples: 5 gives one set, 6 gives
    // two. Zero and returned goods give no lines at all, not lines with quantity 0.
    for (const Case c : {Case{2, 0}, Case{3, 1}, Case{5, 1}, Case{6, 2}, Case{0, 0}, Case{-3, 0}}) {
        const std::vector<GiftLine> lines = giftLines(plans, QStringLiteral("A1"), c.bought, kWednesday);
        if (c.gifts == 0) {
            EXPECT_TRUE(lines.empty()) << c.bought;
            continue;
        }
        // Must be fatal, since the next lines index the vector.
        ASSERT_EQ(lines.size(), 2u) << c.bought;
        EXPECT_EQ(lines[0], (GiftLine{QStringLiteral("G1"), c.gifts})) << c.bought;
        EXPECT_EQ(lines[1], (GiftLine{QStringLiteral("H1"), c.gifts / 2})) << c.bought;
    }
}

TEST(GiftLines, WhichPlanIsInForce)
{
    struct Case {
        const char* name;
        std::vector<GiftPlan> plans;
        qint64 expectedPlan;   // 0: no gifts
    };
    // Both ends of a period are included, and empty dates mean no limit. The plans 9, 5 and 2 are
    // out of order on purpose: 2 has the lowest id but is disabled, so 5 wins. A buy quantity of
    // zero or less gives no gifts.
    const Case cases[] = {
        {"disabled", {plan(1, 1, 0)}, 0},
        {"expired", {plan(1, 1, 1, "2026-11-01", "2026-12-15")}, 0},
        {"not yet", {plan(1, 1, 1, "2026-12-17", "2026-12-31")}, 0},
        {"last day", {plan(1, 1, 1, "2026-12-01", "2026-12-16")}, 1},
        {"no period", {plan(4, 1)}, 4},
        {"two in force: lowest id", {plan(9, 1), plan(5, 1), plan(2, 1, 0)}, 5},
        {"buy quantity zero", {plan(1, 0)}, 0},
        {"buy quantity negative", {plan(1, -2)}, 0},
        {"other goods",
         {[] {
             GiftPlan p = plan(1, 1);
             p.goodsId = "B";
             return p;
         }()},
         0},
    };
    for (const Case& c : cases) {
        const std::vector<GiftLine> lines = giftLines(c.plans, QStringLiteral("A1"), 3, kWednesday);
        if (c.expectedPlan == 0) {
            EXPECT_TRUE(lines.empty()) << c.name;
        } else {
            ASSERT_FALSE(lines.empty()) << c.name;
            EXPECT_EQ(lines[0].goodsId, QStringLiteral("G%1").arg(c.expectedPlan)) << c.name;
        }
    }
}

TEST(GiftLines, ModeText)
{
    // The number after 送 is the sum of the gift quantities, 1 + 0.5 = 1.5, written without
    // trailing zeros; an empty list still prints 0.
    EXPECT_EQ(cxfsText(2, {1, 0.5}), QStringLiteral("买2送1.5"));
    EXPECT_EQ(cxfsText(3, {1}), QStringLiteral("买3送1"));
    EXPECT_EQ(cxfsText(1.5, {}), QStringLiteral("买1.5送0"));
}

// ---- line amounts

Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

TEST(LineAmount, FiguresAShopChecks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        const char* price;
        double quantity, discount;
        // Empty means that no amount can be given, for a quantity or discount that is not finite
        // or a product too large. A free line is a real amount of zero, so the two must not be
        // mixed up.
        std::optional<Currency> expected;
    } cases[] = {
        // Computed in binary 158.2249 (refused as 158.22) or, the discount first, 158.2251.
        {"three at 94.35 less 44.1%", "94.35", 3, 0.559, money("158.2250")},
        // Price times discount rounded first gives 0.5870 × 5 = 2.935, a cent too much.
        {"five at 1.05 less 44.1%", "1.05", 5, 0.559, money("2.9348")},
        {"two at 100 less 20%", "100", 2, 0.8, money("160")},
        {"fractional quantity", "12.35", 3.3, 1, money("40.755")},
        // 128.66665 exactly: the binary product 0.35 × 0.4 lies just below 0.14.
        {"half a ten-thousandth rounds up", "919.0475", 0.35, 0.4, money("128.6667")},
        {"half through a small factor", "7211.4375", 0.15, 0.176, money("190.382")},
        {"return line rounds away from zero", "94.35", -3, 0.559, money("-158.2250")},
        {"no discount given", "0.0001", 1, 1, money("0.0001")},
        {"free line", "94.35", 3, 0, Currency()},
        {"quantity not a number", "1", nan, 1, std::nullopt},
        {"discount infinite", "1", 1, std::numeric_limits<double>::infinity(), std::nullopt},
        {"beyond what money holds", "999999999", 999999999, 1, std::nullopt},
    };
    // The first case by hand: 94.35 × 3 × 0.559 = 158.22495, exactly half a ten-thousandth, so it
    // goes up to 158.2250, and the return line goes to -158.2250.
    for (const auto& c : cases) EXPECT_EQ(lineAmount(money(c.price), c.quantity, c.discount), c.expected) << c.name;
}

// Prices of four decimals, quantities of two and discounts of three, from a fixed seed: every
// amount is the exact decimal product rounded half away from zero, so a form adding them and
// the server adding them can only agree.
TEST(LineAmount, ExactForGeneratedAwkwardLines)
{
    __extension__ typedef __int128 i128;
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may draw other numbers with another one.
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<std::int64_t> priceRaw(1, 100'000'000);   // 0.0001 .. 10000
    std::uniform_int_distribution<int> quantityHundredths(-2000, 20000);    // -20 .. 200
    std::uniform_int_distribution<int> discountThousandths(1, 1000);        // 0.001 .. 1
    int mismatches = 0;
    // Five mismatches are enough to show a pattern, so a broken calculation does not print
    // thousands of failures.
    for (int i = 0; i < 50'000 && mismatches < 5; ++i) {
        const std::int64_t p = priceRaw(random);
        const int q = quantityHundredths(random), d = discountThousandths(random);
        const i128 exact = i128(p) * q * d;   // in units of 10^-9
        // Rounding works on the magnitude because % keeps the sign in C++: a negative remainder
        // would never reach 50000. For 94.35 × 3 × 0.559 the units are 943500 × 300 × 559 =
        // 158224950000; dividing by 100000 gives 1582249 with 50000 left, so 1582250, which is
        // 158.2250. The sign is put back afterwards.
        const i128 magnitude = exact < 0 ? -exact : exact;
        i128 rounded = magnitude / 100000 + (magnitude % 100000 >= 50000 ? 1 : 0);
        if (exact < 0) rounded = -rounded;
        // The divisions give the doubles closest to the decimals, which is how a quantity or
        // discount typed as a decimal reaches lineAmount.
        const std::optional<Currency> a = lineAmount(Currency::fromRaw(p), q / 100.0, d / 1000.0);
        // An empty result counts as a mismatch too, as every generated line is far below the
        // limit; it is tested first because raw() needs a value.
        if (!a || a->raw() != std::int64_t(rounded)) {
            ++mismatches;
            ADD_FAILURE() << Currency::fromRaw(p).toString().toStdString() << " x " << q / 100.0 << " x " << d / 1000.0
                          << " gave " << (a ? a->toString().toStdString() : "none") << ", exact "
                          << Currency::fromRaw(std::int64_t(rounded)).toString().toStdString();
        }
    }
}

}   // namespace
