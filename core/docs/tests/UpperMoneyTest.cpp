#include "core/docs/Amounts.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct Case {
    double amount;
    const char* words;
};

// Every digit keeps its unit and zeros are never merged: the vouchers are read digit by
// digit against the figures beside them.
const Case kCases[] = {
    {123.45, "壹佰贰拾叁元肆角伍分整"},
    {100, "壹佰零拾零元零角零分整"},
    {0, "零元零角零分整"},
    {0.05, "零元零角伍分整"},
    {1001, "壹仟零佰零拾壹元零角零分整"},
    {1234567.89, "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分整"},
    // Rounded to fen as the "0.00" text rounds: half away from zero, on the decimal the
    // amount was typed as, once.
    {0.005, "零元零角壹分整"},
    {2.675, "贰元陆角捌分整"},
    {0.004, "零元零角零分整"},
    {0.0049999, "零元零角零分整"},
    {-0.004, "零元零角零分整"},
    // One sign for the whole amount, in front.
    {-15.2, "负壹拾伍元贰角零分整"},
    {-1.5, "负壹元伍角零分整"},
    // Beyond 仟亿 the places go on in the same cycle instead of running out of units.
    {1e12, "壹万零仟零佰零拾零亿零仟零佰零拾零万零仟零佰零拾零元零角零分整"},
    {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零佰壹拾贰元叁角肆分整"},
};

TEST(UpperMoney, WritesEveryDigitWithItsUnit)
{
    for (const Case& c : kCases)
        EXPECT_EQ(qm::UpperMoney(c.amount), QString::fromUtf8(c.words)) << "amount " << c.amount;
}

TEST(UpperMoney, AmountsOutsideMoneyHaveNoWording)
{
    for (double amount : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(qm::UpperMoney(amount), QString()) << amount;
}

} // namespace
