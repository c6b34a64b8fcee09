// The amount box's key filter and the amount read from its text.
#include "backoffice/members/cashflow/MoneyLogic.h"
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::cashflow;

namespace {

// One key press: the text already in the box, whether it is selected, the key, and the expected
// decision. With a selection the key replaces text, so "0.00" selected takes a 3 although two
// decimals are present.
struct KeyCase {
    const char* name;
    const char* text;
    bool selecting;
    char key;
    AmountKey expected;
};

class AmountKeys : public ::testing::TestWithParam<KeyCase> {};

// One body runs for every row of kKeys, so a new rule needs only a new row.
TEST_P(AmountKeys, FilterDecides)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(amountKey(QString::fromUtf8(c.text), c.selecting, QChar::fromLatin1(c.key)), c.expected);
}

const KeyCase kKeys[] = {
    {"DigitIntoEmpty", "", false, '5', AmountKey::Accept},
    {"EnterMovesOn", "12", false, '\r', AmountKey::MoveOn},
    {"EnterMovesOnAtTwoDecimals", "1.25", false, '\r', AmountKey::MoveOn},
    {"LetterDropped", "12", false, 'a', AmountKey::Drop},
    {"CommaDropped", "12", false, ',', AmountKey::Drop},
    {"PlusDropped", "", false, '+', AmountKey::Drop},
    {"PointIntoEmptyDropped", "", false, '.', AmountKey::Drop},
    {"PointAfterDigit", "12", false, '.', AmountKey::Accept},
    {"SecondPointDropped", "1.2", false, '.', AmountKey::Drop},
    {"MinusIntoEmpty", "", false, '-', AmountKey::Accept},
    {"MinusAfterDigitDropped", "12", false, '-', AmountKey::Drop},
    {"MinusReplacingSelection", "0.00", true, '-', AmountKey::Accept},
    {"ThirdDecimalDropped", "1.25", false, '7', AmountKey::Drop},
    {"BackspaceAtTwoDecimals", "1.25", false, '\b', AmountKey::Accept},
    {"DigitReplacingSelectionAtTwoDecimals", "0.00", true, '3', AmountKey::Accept},
    {"SecondDecimal", "1.2", false, '5', AmountKey::Accept},
};

// Uses the row's name as the test name, so names must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AmountKeys, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(AmountText, ReadsExactDecimalsAndBlankAsZero)
{
    // Blank text is a valid zero, unlike the unreadable texts at the end, which give no value.
    EXPECT_EQ(amountOf(QString()), Currency());
    EXPECT_EQ(amountOf(QStringLiteral("   ")), Currency());
    // Raw values count ten-thousandths: 0.1 times 10000 is 1000.
    EXPECT_EQ(amountOf(QStringLiteral("0.1")), Currency::fromRaw(1000));
    // 1234567.89 is not exact in binary; read from the text it keeps every cent.
    EXPECT_EQ(amountOf(QStringLiteral(" 1234567.89 ")), Currency::fromRaw(12345678900));
    // The sign covers the fraction too: -5.5 becomes -55000.
    EXPECT_EQ(amountOf(QStringLiteral("-5.5")), Currency::fromRaw(-55000));
    // The key filter lets a minus into an empty box, so a lone minus can reach this function and
    // must not be read as zero.
    EXPECT_FALSE(amountOf(QStringLiteral("-")).has_value());
    EXPECT_FALSE(amountOf(QStringLiteral("1.2.3")).has_value());
}

} // namespace
