#include "platform/report/UpperMoney.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::int64_t raw;   // ten-thousandths
    const char* expected;
};

TEST(UpperMoney, WritesEveryDigitWithItsUnit)
{
    const Case cases[] = {
        {1234500, "壹佰贰拾叁元肆角伍分整"},
        {1000000, "壹佰零拾零元零角零分整"},
        {0, "零元零角零分整"},
        {500, "零元零角伍分整"},
        {10010000, "壹仟零佰零拾壹元零角零分整"},
        {12345678900, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分整"},
        {12345000, "壹仟贰佰叁拾肆元伍角零分整"},   // a voucher of 1234.5
        {9999999999999900, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::report::upperMoney(qm::Currency::fromRaw(c.raw)), QString::fromUtf8(c.expected)) << c.raw;
}

TEST(UpperMoney, RoundsToFenHalfAwayFromZero)
{
    const Case cases[] = {
        {40, "零元零角零分整"},          // 0.004
        {50, "零元零角壹分整"},          // 0.005
        {26750, "贰元陆角捌分整"},       // 2.675
        {-40, "零元零角零分整"},         // rounds to zero: no sign
        {99950, "壹拾零元零角零分整"},   // 9.995 carries into a new place
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::report::upperMoney(qm::Currency::fromRaw(c.raw)), QString::fromUtf8(c.expected)) << c.raw;
}

TEST(UpperMoney, NegativeAmountGetsOneLeadingMarker)
{
    EXPECT_EQ(qm::report::upperMoney(qm::Currency::fromRaw(-152000)), QStringLiteral("负壹拾伍元贰角零分整"));
    EXPECT_EQ(qm::report::upperMoney(qm::Currency::fromRaw(-15000)), QStringLiteral("负壹元伍角零分整"));
}

TEST(UpperMoney, AmountsFromOneTrillionGoOnWithTheUnitCycle)
{
    // 10^12 yuan: the 万 of 亿, and every place below it still written out.
    EXPECT_EQ(qm::report::upperMoney(qm::Currency::fromInt(1'000'000'000'000)),
              QStringLiteral("壹万零仟零佰零拾零亿零仟零佰零拾零万零仟零佰零拾零元零角零分整"));
    // The largest amount money can hold still finds a unit for every digit.
    const QString top = qm::report::upperMoney(qm::Currency::fromInt(922'337'203'685'477));
    EXPECT_TRUE(top.startsWith(QStringLiteral("玖佰贰拾贰万叁仟叁佰柒拾贰亿"))) << top.toStdString();
    EXPECT_TRUE(top.endsWith(QStringLiteral("柒元零角零分整"))) << top.toStdString();
}

}   // namespace
