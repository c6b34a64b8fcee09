// The amount box's key filter, the amount read from its text, and the packets the money
// dialogs send.
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/cashflow/ExpenseLogic.h"
#include "backoffice/cashflow/MoneyLogic.h"
#include "platform/dataset/DataSet.h"
#include <gtest/gtest.h>
#include <memory>

using namespace qm;
using namespace qm::cashflow;

namespace {

// Checks the money rules without opening a window or calling a server: which keys an amount box
// takes, what amount its text gives, and what the packets built from the dialogs' input carry. The
// key cases run as one named test each, while the sign and refusal cases are looped over inside a
// single test. Packets are loaded into a DataSet through rowOf and read by field name, so a test
// sees the values under the names they are sent with. Amounts are compared exactly, as Currency or
// as raw counts of ten-thousandths.
struct KeyCase {
    const char* name;
    const char* text;
    bool selecting;
    char key;
    AmountKey expected;
};

class AmountKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AmountKeys, FilterDecides)
{
    const KeyCase& c = GetParam();
    // The text is what the box holds before the key arrives; selecting says that the key would
    // replace a selection.
    EXPECT_EQ(amountKey(QString::fromUtf8(c.text), c.selecting, QChar::fromLatin1(c.key)), c.expected);
}

// Pairs of cases show what decides. With 1.25 in the box a 7 would make a third decimal and is
// dropped, while backspace still passes. With 0.00 selected a 3 or a minus passes, because the
// text it replaces no longer counts.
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

// The case name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AmountKeys, ::testing::ValuesIn(kKeys),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// Blank text is a valid zero, while text that is no number gives an empty optional, so a caller
// must check for a value before using the amount.
TEST(AmountText, ReadsExactDecimalsAndBlankAsZero)
{
    EXPECT_EQ(amountOf(QString()), Currency());
    EXPECT_EQ(amountOf(QStringLiteral("   ")), Currency());
    // Raw values count ten-thousandths: 0.1 times 10000 is 1000.
    EXPECT_EQ(amountOf(QStringLiteral("0.1")), Currency::fromRaw(1000));
    // 1234567.89 is not exact in binary; read from the text it keeps every cent.
    EXPECT_EQ(amountOf(QStringLiteral(" 1234567.89 ")), Currency::fromRaw(12345678900));
    EXPECT_EQ(amountOf(QStringLiteral("-5.5")), Currency::fromRaw(-55000));
    // The key filter lets a minus into an empty box, so a lone minus can be left there. It gives
    // no amount, not zero.
    EXPECT_FALSE(amountOf(QStringLiteral("-")).has_value());
    EXPECT_FALSE(amountOf(QStringLiteral("1.2.3")).has_value());
}

// The caller owns the loaded row and must keep the pointer for as long as it uses the DataSet. The
// count is an EXPECT because ASSERT cannot leave a function that returns a value.
std::unique_ptr<DataSet> rowOf(const rpc::Variant& packet)
{
    auto ds = std::make_unique<DataSet>();
    packet.loadInto(*ds);
    EXPECT_EQ(ds->recordCount(), 1);
    return ds;
}

Currency money(DataSet& ds, const char* field) { return ds.fieldByName(QString::fromLatin1(field)).asCurrency(); }
QString text(DataSet& ds, const char* field) { return ds.fieldByName(QString::fromLatin1(field)).asString(); }

TEST(MoneyPackets, DepositsAndWithdrawalsCarryTheirSignAndTheOldAmount)
{
    // The input amount is 125.00 in each case and the deposit flag sets its sign, so the changed
    // withdrawal sends je as -1250000. The old amount comes in already signed: -800000 goes out in
    // t_je as it is. New movements have an empty number and an old amount of zero.
    const struct {
        const char* name;
        bool deposit;
        const char* tId;
        qint64 oldRaw;
        qint64 je, tJe;
        const char* sm;
    } cases[] = {
        {"new deposit", true, "", 0, 1250000, 0, "银行卡入款"},
        {"new withdrawal", false, "", 0, -1250000, 0, "银行卡出款"},
        {"changed withdrawal", false, "CR001", -800000, -1250000, -800000, "银行卡出款"},
        {"changed deposit", true, "CR002", 300000, 1250000, 300000, "银行卡入款"},
    };
    for (const auto& c : cases) {
        MovementInput in;
        in.deposit = c.deposit;
        in.account = QStringLiteral("银行卡");
        in.employee = QStringLiteral("张伟");
        in.date = QDate(2026, 3, 9);
        in.amount = Currency::fromRaw(1250000);
        in.tId = QString::fromLatin1(c.tId);
        in.oldAmount = Currency::fromRaw(c.oldRaw);
        auto held = rowOf(movementPacket(in, QStringLiteral("admin")));
        DataSet& row = *held;
        EXPECT_EQ(money(row, "je").raw(), c.je) << c.name;
        EXPECT_EQ(money(row, "t_je").raw(), c.tJe) << c.name;
        // The text joins the account name and the direction: 银行卡 followed by 入款 or 出款.
        EXPECT_EQ(text(row, "sm"), QString::fromUtf8(c.sm)) << c.name;
        EXPECT_EQ(text(row, "rq"), QStringLiteral("2026-03-09")) << c.name;
        EXPECT_EQ(text(row, "t_id"), QString::fromLatin1(c.tId)) << c.name;
    }
}

// One long name goes through both kinds of packet and is compared in full, so a field that cut it
// short would fail here.
TEST(MoneyPackets, LongAccountNamesReachTheServerWhole)
{
    const QString account = QStringLiteral("招商银行深圳分行营业部对公结算账户（人民币基本户）一号");   // 27 characters
    TransferInput t;
    t.from = QStringLiteral("现金");
    t.to = account;
    t.employee = QStringLiteral("张伟");
    t.date = QDate(2026, 3, 9);
    t.amount = Currency::fromInt(500);
    auto transferRow = rowOf(transferPacket(t, QStringLiteral("admin")));
    DataSet& transfer = *transferRow;
    EXPECT_EQ(text(transfer, "mc_r"), account);
    // The paying leg is negative and the receiving leg positive, so the two add up to zero.
    EXPECT_EQ(money(transfer, "je_c"), -Currency::fromInt(500));
    EXPECT_EQ(money(transfer, "je_r"), Currency::fromInt(500));

    RecordInput r;
    r.name = QStringLiteral("房租");
    r.employee = QStringLiteral("张伟");
    r.account = account;
    r.date = QDate(2026, 3, 9);
    r.id = 17;
    auto recordRow = rowOf(recordPacket(sideOf(Kind::Income), r, QStringLiteral("admin"), QStringLiteral("总店")));
    DataSet& record = *recordRow;
    EXPECT_EQ(text(record, "Settlement"), account);
    EXPECT_EQ(record.fieldByName(QStringLiteral("add")).asInteger(), 1);
    EXPECT_EQ(record.fieldByName(QStringLiteral("id")).asInteger(), 17);
    EXPECT_EQ(record.fieldByName(QStringLiteral("zt")).asInteger(), 1);
    // The field must hold no value at all; a zero would fail here.
    EXPECT_TRUE(record.fieldByName(QStringLiteral("dqje")).isNull());
}

// Each row gets one check further than the row before: empty payer, empty receiver, the same
// account twice, empty employee. The same-account refusal points back to field 1. The last row
// passes although date and amount are left unset.
TEST(MoneyPackets, TransferChecksComeInOrder)
{
    const struct {
        const char *from, *to, *employee, *message;
        int field;
    } cases[] = {
        {"", "", "", "出款账户不能为空，请选择！", 1},
        {"现金", "", "", "入款账户不能为空，请选择！", 2},
        {"现金", "现金", "", "出款账户与入款账户不能相同，请选择！", 1},
        {"现金", "银行卡", "", "经办人不能为空，请选择！", 3},
        {"现金", "银行卡", "张伟", "", 0},
    };
    for (const auto& c : cases) {
        TransferInput t;
        t.from = QString::fromUtf8(c.from);
        t.to = QString::fromUtf8(c.to);
        t.employee = QString::fromUtf8(c.employee);
        // Starts at -1, so the 0 expected for an accepted transfer proves that the function wrote
        // it.
        int field = -1;
        EXPECT_EQ(transferRefusal(t, &field), QString::fromUtf8(c.message));
        EXPECT_EQ(field, c.field);
    }
}

// The prefix must stand at the very start and in capitals: cr0001 and a CR after a blank both
// count as Other, as does an empty number.
TEST(LedgerRows, OnlyOwnMovementsMayChange)
{
    EXPECT_EQ(movementKind(QStringLiteral("CR202603090001")), MovementKind::DepositOrWithdrawal);
    EXPECT_EQ(movementKind(QStringLiteral("ZZ202603090001")), MovementKind::Transfer);
    for (const char* other : {"", "XS202603090001", "WX0001", "cr0001", " CR0001"})
        EXPECT_EQ(movementKind(QString::fromLatin1(other)), MovementKind::Other) << other;
}

}   // namespace
