#include "core/pricing/MemberUpgrade.h"
#include <gtest/gtest.h>
#include <vector>

using qm::Currency;
using qm::pricing::MemberTypeRange;
using qm::pricing::upgradeType;

namespace {

Currency amount(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// Listed out of id order on purpose: the lowest id wins, not the first row.
const std::vector<MemberTypeRange> kTypes = {
    {4, QStringLiteral("钻石会员"), amount("8000"), amount("30000")},
    {1, QStringLiteral("普通会员"), amount("0"), amount("0")},
    {2, QStringLiteral("银卡会员"), amount("1000"), amount("5000")},
    {3, QStringLiteral("金卡会员"), amount("5000"), amount("20000")},
};

struct Case {
    const char* consumed;
    const char* type;   // nullptr: the member keeps its type
};

}   // namespace

TEST(MemberUpgrade, SpendingStrictlyInsideARangeMovesTheMember)
{
    const Case cases[] = {
        {"0", nullptr},      // the 0/0 type holds nobody
        {"1000", nullptr},   // a bound itself is outside
        {"1000.01", "银卡会员"},
        {"4999.99", "银卡会员"},
        {"5000", nullptr},   // the end of one range and the start of the next
        {"5000.0001", "金卡会员"},
        {"9000", "金卡会员"},   // gold (id 3) and diamond (id 4) overlap: the lower id
        {"20000", "钻石会员"},
        {"30000", nullptr},
        {"-5", nullptr},
    };
    for (const Case& c : cases) {
        const MemberTypeRange* t = upgradeType(kTypes, amount(c.consumed));
        if (!c.type) {
            EXPECT_EQ(t, nullptr) << c.consumed;
        } else {
            ASSERT_NE(t, nullptr) << c.consumed;
            EXPECT_EQ(t->name, QString::fromUtf8(c.type)) << c.consumed;
        }
    }
    EXPECT_EQ(upgradeType({}, amount("100")), nullptr);
}
