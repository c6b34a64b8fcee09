#include "core/docs/Amounts.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct Case {
    double amount;
    const char* words;
};

// The wording itself (every digit with its unit, the sign, the unit cycle past 仟亿) is the
// report engine's and tested there; what this adds is the way from a typed double to fen.
const Case kCases[] = {
    {123.45, "壹佰贰拾叁元肆角伍分整"},
    // Rounded to fen as the "0.00" text rounds: half away from zero, on the decimal the
    // amount was typed as, once.
    {0.005, "零元零角壹分整"},
    {2.675, "贰元陆角捌分整"},
    {0.004, "零元零角零分整"},
    {0.0049999, "零元零角零分整"},
    {-0.004, "零元零角零分整"},
    {-15.2, "负壹拾伍元贰角零分整"},
    {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零佰壹拾贰元叁角肆分整"},   // no double drift at the top
};

TEST(UpperMoney, TypedAmountsRoundOnceToFen)
{
    for (const Case& c : kCases)
        EXPECT_EQ(qm::UpperMoney(c.amount), QString::fromUtf8(c.words)) << "amount " << c.amount;
}

TEST(UpperMoney, AmountsOutsideMoneyHaveNoWording)
{
    for (double amount : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(qm::UpperMoney(amount), QString()) << amount;
}

}   // namespace
