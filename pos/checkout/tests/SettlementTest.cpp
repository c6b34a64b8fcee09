// The settlement: the amount rules as tables, the window worked from the keyboard with a
// stand-in payments module, the key table of the scan box and the checkout driver.
#include "pos/checkout/KeyCodes.h"
#include "pos/checkout/SettlementAmounts.h"
#include "pos/checkout/tests/CheckoutFixture.h"
#include "core/pricing/CounterSale.h"
#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/PaymentChannels.h"
#include "pos/checkout/ui/TF_jz.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>

using namespace checkout_testing;

namespace {

using F = PayField;

// Builds a settlement from plain yuan figures. The defaults describe the simplest sale: two
// decimals, rounding instead of cutting, no member, no points rate and a discount limit of 1000.
// The braces in open() fill its argument by position, so the order there must match that type's
// order of fields.
SettlementAmounts opened(double ysje, int POSws = 2, bool cut = false, bool member = false, double knje = 0,
                         double hyjf = 0, int xfjf = 0, double limit = 1000)
{
    SettlementAmounts a;
    a.open({yuan(ysje), POSws, cut, member, yuan(knje), yuan(hyjf), xfjf, yuan(limit)});
    return a;
}

TEST(SettlementRules, TheAmountToCollectFollowsTheCountersRoundingRule)
{
    struct Case {
        double ysje;
        int POSws;
        bool cut;
        double ssje;
    };
    // Cutting goes toward zero and rounding goes away from it at the half: -12.37 cut to one
    // decimal gives -12.30, while -12.5 rounded to whole yuan gives -13. With POSws outside 0 to
    // 2, here 5 and -1, the result is two decimals rounded, and the cut flag is ignored: 12.345
    // with 5 and cut still gives 12.35.
    const Case cases[] = {
        {12.37, 1, true, 12.30},  {12.37, 1, false, 12.40},    {12.34, 0, true, 12},      {12.5, 0, false, 13},
        {-12.5, 0, false, -13},   {-12.37, 1, true, -12.30},   {12.345, 2, false, 12.35}, {12.349, 2, true, 12.34},
        {12.345, 5, true, 12.35}, {12.3449, -1, false, 12.34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ysje << " POSws " << c.POSws << (c.cut ? " cut" : " round"));
        EXPECT_EQ(pricing::amountToCollect(yuan(c.ysje), c.POSws, c.cut), yuan(c.ssje));
        const SettlementAmounts a = opened(c.ysje, c.POSws, c.cut);
        // The difference made by rounding is kept as a discount and can be negative: 12.37 rounded
        // up to 12.40 gives -0.03.
        EXPECT_EQ(a.yhje, yuan(c.ysje - c.ssje));
        EXPECT_EQ(a.value(F::Cash), yuan(c.ssje));
    }
}

TEST(SettlementRules, OpeningTakesTheMemberCardFirstAndEnablesTheFields)
{
    struct Case {
        const char* what;
        double ysje;
        bool member;
        double knje;
        int xfjf;
        double cash, card;
        bool cardOpen, pointsOpen;
    };
    // The card takes the smaller of its balance and the amount, and cash takes the rest: a balance
    // of 50 against 80 leaves 30 in cash, while a balance of 100 pays just the 80. An empty card
    // keeps its field closed. The points field needs both a member and a points rate. A negative
    // amount opens the card field even without a member, so that money can go back onto a card.
    const Case cases[] = {
        {"balance below the amount", 80, true, 50, 100, 30, 50, true, true},
        {"balance above the amount", 80, true, 100, 100, 0, 80, true, true},
        {"no member", 80, false, 0, 100, 80, 0, false, false},
        {"member without points rate", 80, true, 10, 0, 70, 10, true, false},
        {"empty card", 80, true, 0, 100, 80, 0, false, true},
        {"a return keeps the card open", -20, false, 0, 100, -20, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettlementAmounts a = opened(c.ysje, 2, false, c.member, c.knje, 0, c.xfjf);
        EXPECT_EQ(a.value(F::Cash), yuan(c.cash));
        EXPECT_EQ(a.value(F::StoredValue), yuan(c.card));
        EXPECT_EQ(a.storedValueEnabled, c.cardOpen);
        EXPECT_EQ(a.pointsEnabled, c.pointsOpen);
    }
}

TEST(SettlementRules, TheCashFieldIsTheRemainderAndTheDiscountLeavesTheFirstFieldThatCarriesIt)
{
    // 12.34 collected as 12.00 shows 0.34 at once; a discount of 1.00 makes it 1.34.
    SettlementAmounts a = opened(12.34, 0, true);
    EXPECT_EQ(a.totalDiscount(), yuan(0.34));
    a.set(F::Discount, yuan(1));
    EXPECT_EQ(a.totalDiscount(), yuan(1.34));
    // The discount is taken from the 12.00 to collect, giving 11.00. The 0.34 from rounding is
    // already out of that amount and must not come off a second time.
    EXPECT_EQ(a.value(F::Cash), yuan(11));

    struct Step {
        PayField field;
        double value;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        double cash, card, bank, voucher, tendered, change;
    };
    // Two rows need working out. With 78 on the bank card cash is 2, too small for a discount of
    // 5, so the bank card drops to 73 and the total is 75. A discount of 50 fits neither the 40 in
    // cash nor the 40 on the card, so both stay. Then 80 is tendered against 30 due, which is 50
    // too much, yet the change is 40: no more than the cash that was given.
    const Case cases[] = {
        {"cash over the amount gives change", {{F::Cash, 100}}, 100, 0, 0, 0, 100, 20},
        {"the bank card leaves the rest as cash", {{F::BankCard, 30}}, 50, 0, 30, 0, 80, 0},
        {"every non-cash kind counts",
         {{F::Alipay, 10}, {F::WeChat, 10}, {F::Voucher, 10}, {F::ScanPay, 10}},
         40,
         0,
         0,
         10,
         80,
         0},
        {"a discount comes off the cash", {{F::Discount, 5}}, 75, 0, 0, 0, 75, 0},
        {"cash too small: the bank card carries it", {{F::BankCard, 78}, {F::Discount, 5}}, 2, 0, 73, 0, 75, 0},
        {"a discount larger than every field moves none", {{F::BankCard, 40}, {F::Discount, 50}}, 40, 0, 40, 0, 80, 40},
        {"cash may go negative", {{F::BankCard, 90}}, -10, 0, 90, 0, 80, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with the whole 80 in cash. The steps go through set(), which
        // rebalances after each one, so their order matters: the discount has to come after the
        // bank card to find the cash too small.
        SettlementAmounts s = opened(80);
        for (const Step& step : c.steps) s.set(step.field, yuan(step.value));
        EXPECT_EQ(s.value(F::Cash), yuan(c.cash));
        EXPECT_EQ(s.value(F::StoredValue), yuan(c.card));
        EXPECT_EQ(s.value(F::BankCard), yuan(c.bank));
        EXPECT_EQ(s.value(F::Voucher), yuan(c.voucher));
        EXPECT_EQ(s.tendered(), yuan(c.tendered));
        EXPECT_EQ(s.change(), yuan(c.change));
    }
}

TEST(SettlementRules, TheChecksRunInOrderAndNameTheirField)
{
    const QString over = QStringLiteral("付款金额大于应收金额！");
    struct Case {
        const char* what;
        double ysje, knje, hyjf;
        std::vector<std::pair<PayField, double>> fields;   // put as typed, no rebalancing
        std::optional<PayField> refused;
        QString message;
    };
    // The rows also fix which check wins. A discount of 90 breaks both the amount rule and the
    // limit of 10, and the amount message on the cash field is the one expected. Extra cash passes
    // because it comes back as change, but 100 on the bank card is refused, and the refusal names
    // the cash field. At 100 points to the yuan, 10 yuan needs 1000 points, so 999 is refused and
    // 1000 passes.
    const Case cases[] = {
        {"cash over the amount", 80, 0, 0, {{F::Cash, 100}}, {}, {}},
        {"bank card over the amount", 80, 0, 0, {{F::Cash, 0}, {F::BankCard, 100}}, F::Cash, over},
        {"card over its balance",
         80,
         50,
         0,
         {{F::Cash, 0}, {F::StoredValue, 80}},
         F::StoredValue,
         QStringLiteral("储值卡内余额不足，请选择其它付款方式！")},
        {"points short by one",
         80,
         0,
         999,
         {{F::Cash, 70}, {F::Points, 10}},
         F::Points,
         QStringLiteral("会员积分不足，请选择其它付款方式！")},
        {"points just enough", 80, 0, 1000, {{F::Cash, 70}, {F::Points, 10}}, {}, {}},
        {"under-payment", 80, 0, 0, {{F::Cash, 50}}, F::Cash, QStringLiteral("付款金额小于应收金额！")},
        {"discount over every field", 80, 0, 0, {{F::Cash, 80}, {F::Discount, 90}}, F::Cash, over},
        {"discount over the operator's limit",
         80,
         0,
         0,
         {{F::Cash, 60}, {F::Discount, 20}},
         F::Discount,
         QStringLiteral("优惠金额大于该操作员的最高优惠金额！最高优惠金额为：10.00元")},
        {"a return compared by absolute values", -20, 0, 0, {{F::Cash, -20}}, {}, {}},
        {"a refund onto an empty card", -20, 0, 0, {{F::Cash, 0}, {F::StoredValue, -20}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening already fills fields: cash holds what the card balance does not cover. A row
        // that pays some other way must therefore overwrite the cash itself, since put() will not
        // lower it.
        SettlementAmounts a = opened(c.ysje, 2, false, true, c.knje, c.hyjf, 100, 10);
        for (const auto& [f, v] : c.fields) a.put(f, yuan(v));
        const auto refusal = a.check();
        // This has to stop the test on a mismatch, because the lines below dereference both the
        // refusal and the expected field.
        ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << (refusal ? refusal->message.toStdString() : "");
        if (!refusal) continue;
        EXPECT_EQ(refusal->field, *c.refused);
        EXPECT_EQ(refusal->message, c.message);
    }
    // A payment state other than mixed closes without a check.
    SettlementAmounts paid = opened(80);
    // With nothing in cash against 80 due, a mixed payment would be refused as an under-payment,
    // so a pass here can come from the payment state alone.
    paid.put(F::Cash, Currency());
    paid.Fkfs_Zt = kAlipayLibrary;
    EXPECT_FALSE(paid.check());
}

TEST(SettlementRules, TheRecordTakesTheFieldsOrTheWholeAmountByPaymentState)
{
    struct Case {
        const char* what;
        int state;
        std::vector<std::pair<PayField, double>> fields;
        QString Fkfs;
        double xj, zl, zfb, wx, qt1, qt2, xyk;
    };
    // In each row 78 is to be collected. Cash of 100 is booked as xj 78, net of the 22 given back,
    // while zl keeps the full 100 handed over. WeChat 30 and bank card 20 leave 28 in cash. In a
    // state other than mixed the typed fields are ignored and the column of that state takes all
    // 78. Fkfs holds one name even for several kinds: the bank card wins over WeChat, and WeChat
    // over Alipay.
    const Case cases[] = {
        {"cash with change", kMixedPayment, {{F::Cash, 100}}, QStringLiteral("现金"), 78, 100, 0, 0, 0, 0, 0},
        {"WeChat and bank card: the bank card's account",
         kMixedPayment,
         {{F::WeChat, 30}, {F::BankCard, 20}},
         QStringLiteral("银行卡"),
         28,
         28,
         0,
         30,
         0,
         0,
         20},
        {"Alipay and WeChat: WeChat",
         kMixedPayment,
         {{F::Alipay, 30}, {F::WeChat, 20}},
         QStringLiteral("微信"),
         28,
         28,
         30,
         20,
         0,
         0,
         0},
        {"scan-pay is other 1", kMixedPayment, {{F::ScanPay, 78}}, QStringLiteral("扫呗"), 0, 0, 0, 0, 78, 0, 0},
        {"Alipay library takes the whole amount",
         kAlipayLibrary,
         {{F::Alipay, 10}, {F::BankCard, 5}},
         QStringLiteral("支付宝"),
         0,
         0,
         78,
         0,
         0,
         0,
         0},
        {"WeChat library", kWeChatLibrary, {{F::Cash, 100}}, QStringLiteral("微信"), 0, 0, 0, 78, 0, 0, 0},
        {"other payment 1", kOtherPayment1, {}, QStringLiteral("其它1"), 0, 0, 0, 0, 78, 0, 0},
        {"other payment 2", kOtherPayment2, {}, QStringLiteral("其它2"), 0, 0, 0, 0, 0, 78, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 80.40 collected as 80.00 (whole yuan, cut), 2.00 discount given.
        SettlementAmounts a = opened(80.4, 0, true);
        // The discount goes in first and brings the cash from 80 to 78. The fields set after it
        // then take their share out of 78, which is what the expected cash figures are worked
        // from.
        a.set(F::Discount, yuan(2));
        for (const auto& [f, v] : c.fields) a.set(f, yuan(v));
        a.Fkfs_Zt = c.state;
        a.Fkbz = c.state == kMixedPayment ? QString() : QStringLiteral("ORDER-1");
        const TJZ t = a.settlement(true, QStringLiteral("银行卡"));
        EXPECT_EQ(t.ysje, yuan(80.4));
        EXPECT_EQ(t.ssje, yuan(78));
        // The 0.40 cut off by rounding and the 2.00 given at the counter are booked together, so
        // that ssje plus yhje comes back to ysje: 78 + 2.40 = 80.40.
        EXPECT_EQ(t.yhje, yuan(2.4));
        EXPECT_EQ(t.Fkfs, c.Fkfs);
        EXPECT_EQ(t.xj, yuan(c.xj));
        EXPECT_EQ(t.zl, yuan(c.zl));
        EXPECT_EQ(t.zfb, yuan(c.zfb));
        EXPECT_EQ(t.wx, yuan(c.wx));
        EXPECT_EQ(t.qt1, yuan(c.qt1));
        EXPECT_EQ(t.qt2, yuan(c.qt2));
        EXPECT_EQ(t.xyk, yuan(c.xyk));
        EXPECT_EQ(t.bz, a.Fkbz);
        EXPECT_TRUE(t.prxp);
        // The column of the payment state already holds the full amount, so anything left in the
        // card, voucher or points columns would book more than was collected.
        if (c.state != kMixedPayment) {
            EXPECT_EQ(t.czk + t.djq + t.jf, Currency());
        }
    }
}

TEST(SettlementRules, AChannelPaymentComesBackWithTheSaleWithoutASecondCharge)
{
    struct Case {
        const char* what;
        ChannelPayment payment;
        double ssjeNow;
        int state;
        double alipay, scanPay, cash;
        QString reference;
    };
    // A payment of 80 made when the sale stood at 80 still settles it while the amount is
    // unchanged. Once the sale stands at 100, the same payment becomes a part and 20 is left for
    // cash. The row flagged true stays a part even though the amount is the same. An other payment
    // made for a different amount is dropped along with its reference, and the whole 100 goes back
    // to cash.
    const Case cases[] = {
        {"same amount: paid",
         {kAlipayLibrary, yuan(80), yuan(80), QStringLiteral("A1")},
         80,
         kAlipayLibrary,
         80,
         0,
         0,
         QStringLiteral("A1")},
        {"part paid: a part of a mixed payment",
         {kAlipayLibrary, yuan(50), yuan(80), QStringLiteral("A2"), true},
         80,
         kMixedPayment,
         50,
         0,
         30,
         QStringLiteral("A2")},
        {"the sale grew: the charge is a part",
         {kAlipayLibrary, yuan(80), yuan(80), QStringLiteral("A3")},
         100,
         kMixedPayment,
         80,
         0,
         20,
         QStringLiteral("A3")},
        {"an other payment charged nothing",
         {kOtherPayment2, yuan(80), yuan(80), QStringLiteral("R")},
         100,
         kMixedPayment,
         0,
         0,
         100,
         QString()},
        {"scan-pay comes back as its part",
         {kScanPayDone, yuan(30), yuan(80), QStringLiteral("S")},
         80,
         kMixedPayment,
         0,
         30,
         50,
         QStringLiteral("S")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlementAmounts a = opened(c.ssjeNow);
        a.restore({c.payment});
        EXPECT_EQ(a.Fkfs_Zt, c.state);
        EXPECT_EQ(a.value(F::Alipay), yuan(c.alipay));
        EXPECT_EQ(a.value(F::ScanPay), yuan(c.scanPay));
        EXPECT_EQ(a.value(F::Cash), yuan(c.cash));
        EXPECT_EQ(a.Fkbz, c.reference);
    }
}

// A sale paid through more than one channel: every kept payment comes back, the charged parts
// locked, and each is booked in its own column with its reference.
TEST(SettlementRules, SeveralChannelPaymentsComeBackAndEachKeepsItsColumn)
{
    const ChannelPayment scan{kScanPayDone, yuan(30), yuan(80), QStringLiteral("SB1")};
    const ChannelPayment alipayPart{kAlipayLibrary, yuan(20), yuan(80), QStringLiteral("ZFK1"), true};
    struct Case {
        const char* what;
        KeptPayments kept;
        double ssjeNow;
        int state;
        double xj, zfb, wx, qt1, qt2;
        QString Fkfs, bz;
    };
    // Parts are taken off the amount first: 80 less 30 scan-pay and 20 Alipay leaves 30 in cash.
    // WeChat 50 beside scan-pay 30 covers the sale but is still just a part, so the state stays
    // mixed. Other payment 2 takes the 50 that scan-pay leaves and keeps its own state, with both
    // references joined. At 100 that payment no longer fits and goes, remark included, leaving 100
    // - 30 - 20 = 50 in cash. Scan-pay names the payment ahead of both wallets.
    const Case cases[] = {
        {"scan-pay and a wallet part, the rest in cash",
         {scan, alipayPart},
         80,
         kMixedPayment,
         30,
         20,
         0,
         30,
         0,
         QStringLiteral("扫呗"),
         QStringLiteral("SB1;ZFK1")},
        {"a wallet that took the rest beside scan-pay is a part",
         {scan, {kWeChatLibrary, yuan(50), yuan(80), QStringLiteral("WFK1")}},
         80,
         kMixedPayment,
         0,
         0,
         50,
         30,
         0,
         QStringLiteral("扫呗"),
         QStringLiteral("SB1;WFK1")},
        {"an other payment takes what the parts leave",
         {scan, {kOtherPayment2, yuan(50), yuan(80), QStringLiteral("转账")}},
         80,
         kOtherPayment2,
         0,
         0,
         0,
         30,
         50,
         QStringLiteral("其它2"),
         QStringLiteral("SB1;转账")},
        {"the sale grew: the parts stay, an other payment does not",
         {scan, alipayPart, {kOtherPayment2, yuan(50), yuan(80), QStringLiteral("转账")}},
         100,
         kMixedPayment,
         50,
         20,
         0,
         30,
         0,
         QStringLiteral("扫呗"),
         QStringLiteral("SB1;ZFK1")},
        {"two wallet parts on a grown sale",
         {alipayPart, {kWeChatLibrary, yuan(60), yuan(80), QStringLiteral("WFK2")}},
         100,
         kMixedPayment,
         20,
         20,
         60,
         0,
         0,
         QStringLiteral("微信"),
         QStringLiteral("ZFK1;WFK2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettlementAmounts a = opened(c.ssjeNow);
        a.restore(c.kept);
        EXPECT_EQ(a.Fkfs_Zt, c.state);
        // A field is locked exactly when it holds a charged amount. Editing such a field would
        // make the record disagree with what the customer has paid, while an empty one must stay
        // open for a further charge.
        for (F f : {F::Alipay, F::WeChat, F::ScanPay}) EXPECT_EQ(a.locked(f), a.value(f) != Currency()) << int(f);
        // Restored payments have to pass the same checks as typed ones, otherwise a sale that is
        // already paid could not be closed.
        EXPECT_FALSE(a.check().has_value());
        const TJZ t = a.settlement(false, QStringLiteral("银行卡"));
        EXPECT_EQ(t.ssje, yuan(c.ssjeNow));
        EXPECT_EQ(t.xj, yuan(c.xj));
        EXPECT_EQ(t.zfb, yuan(c.zfb));
        EXPECT_EQ(t.wx, yuan(c.wx));
        EXPECT_EQ(t.qt1, yuan(c.qt1));
        EXPECT_EQ(t.qt2, yuan(c.qt2));
        EXPECT_EQ(t.Fkfs, c.Fkfs);
        EXPECT_EQ(t.bz, c.bz);
    }
    // With parts charged, a further charge above what is left is refused before it is made.
    SettlementAmounts a = opened(80);
    a.restore({scan});
    EXPECT_EQ(a.leftToCharge(), yuan(50));
    EXPECT_FALSE(a.beforeCharge(F::Alipay, yuan(50)).has_value());
    // One cent above the 50 that is left is enough for a refusal. The assertion has to stop the
    // test here, because the next line reads the message through the optional.
    ASSERT_TRUE(a.beforeCharge(F::Alipay, yuan(50.01)).has_value());
    EXPECT_EQ(a.beforeCharge(F::Alipay, yuan(50.01))->message, QStringLiteral("付款金额大于应收金额！"));
    EXPECT_FALSE(opened(80).beforeCharge(F::Alipay, yuan(100)).has_value());   // nothing charged yet: as typed
}

TEST(SettlementRules, ReferencesShareTheColumnWithoutACutOrderNumber)
{
    const QString scan = QStringLiteral("SB261216101112000001"), alipay = QStringLiteral("ZFK20261216101112"),
                  wechat = QStringLiteral("WFK20261216101113");
    const QString remark(60, QLatin1Char('R'));
    // Scan-pay takes 20 characters and each wallet number 17, so the first two joined by a
    // separator take 38, and the third would bring it to 56. A reference that does not fit is left
    // out whole, since part of an order number could not be looked up. Empty and repeated
    // references are skipped. Only a single reference that is too long by itself is cut to the
    // width.
    const struct {
        QStringList references;
        QString joined;
    } cases[] = {
        {{scan, alipay}, scan + ';' + alipay}, {{scan, alipay, wechat}, scan + ';' + alipay},   // the third would not fit whole
        {{QString(), alipay, alipay}, alipay}, {{remark}, remark.left(kReferenceWidth)},      {{}, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinReferences(c.references), c.joined) << c.references.join('|').toStdString();
        EXPECT_LE(joinReferences(c.references).size(), kReferenceWidth);
    }
}

TEST(SettlementRules, HintsTellBalancePointsAndLimit)
{
    EXPECT_EQ(storedValueHint(yuan(50)), QStringLiteral("该会员卡内余额为：50.00元"));
    // The value in yuan is the points divided by the rate and keeps its cents: 999 / 100 = 9.99.
    EXPECT_EQ(pointsHint(yuan(999), 100), QStringLiteral("该会员剩余积分为：999分\n100积分抵一元；会员可抵9.99元"));
    EXPECT_EQ(discountHint(yuan(20), QStringLiteral("张敏")), QStringLiteral("该操作员最高优惠金额为：20.00元"));
    // For this operator name the hint is empty, whatever the limit is.
    EXPECT_EQ(discountHint(yuan(20), QStringLiteral("admin")), QString());
}

TEST(CheckoutKeys, QtKeysBecomeTheCountersCodes)
{
    struct Case {
        int qtKey;
        bool keypad;
        int code;
    };
    // Qt reports the character typed, while the counter's codes stand for the key pressed. Shifted
    // characters therefore map back to their key: '*' on the main keyboard becomes '8', '!'
    // becomes '1', and '+' and '=' share 187. The keypad flag is what separates keys that give the
    // same character, such as the slash with 111 on the keypad and 191 on the main keyboard.
    const Case cases[] = {
        {Qt::Key_Slash, true, 111},
        {Qt::Key_Slash, false, 191},
        {Qt::Key_Asterisk, true, 106},
        {Qt::Key_Asterisk, false, '8'},
        {Qt::Key_Plus, true, 107},
        {Qt::Key_Plus, false, 187},
        {Qt::Key_Equal, false, 187},
        {Qt::Key_Minus, true, 109},
        {Qt::Key_Minus, false, 189},
        {Qt::Key_BracketLeft, false, 219},
        {Qt::Key_BraceLeft, false, 219},
        {Qt::Key_Backslash, false, 220},
        {Qt::Key_BracketRight, false, 221},
        {Qt::Key_F2, false, 113},
        {Qt::Key_F12, false, 123},
        {Qt::Key_PageDown, false, 34},
        {Qt::Key_End, true, 35},
        {Qt::Key_1, false, '1'},
        {Qt::Key_Exclam, false, '1'},
        {Qt::Key_1, true, 97},
        {Qt::Key_Delete, false, 46},
        {Qt::Key_A, false, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.qtKey << (c.keypad ? " keypad" : ""));
        EXPECT_EQ(keyCode(c.qtKey, c.keypad), c.code);
    }
    // Command codes are those the scan box acts on instead of typing. The keypad's minus (109) and
    // slash (111) are among them, but the main keyboard's minus (189) and slash (191) are not,
    // because product codes may contain them.
    for (int code : {33, 34, 35, 36, 45, 46, 106, 107, 109, 111, 112, 123, 187, 219, 220, 221})
        EXPECT_TRUE(isCommandKeyCode(code)) << code;
    for (int code : {37, 38, 39, 40, 13, 65, 49, 189, 191, 110, 96}) EXPECT_FALSE(isCommandKeyCode(code)) << code;
}

// ---- the window and the driver on the screen

// The payments module as a shop would install it, answering as the test says.
class StandInChannels : public PaymentChannels {
public:
    bool walletScanShown(Wallet) const override { return true; }
    bool scanPayEnabled() const override { return true; }
    // The charge is recorded before the answer is given, so a refused attempt is listed too. The
    // order number is built from the list size after that, which makes the first one ORD-1. It is
    // filled in even when the answer is false, so the caller has to go by the return value.
    bool payByLibrary(QWidget*, Wallet wallet, Currency amount, QString* orderNumber) override
    {
        charges.push_back({wallet == Wallet::Alipay ? "alipay" : "wechat", amount});
        *orderNumber = QStringLiteral("ORD-%1").arg(charges.size());
        return answer;
    }
    // Slot 1 is recorded as "other1" and any other slot as "other2".
    bool payOther(QWidget*, int slot, Currency amount, QString* remark) override
    {
        charges.push_back({slot == 1 ? "other1" : "other2", amount});
        *remark = QStringLiteral("转账");
        return answer;
    }
    bool scanPay(QWidget*, Currency amount, QString* orderNumber) override
    {
        charges.push_back({"scan", amount});
        *orderNumber = QStringLiteral("SB-1");
        return answer;
    }
    // The list runs on over all windows opened in a test, so its size shows whether a later
    // checkout charged again.
    std::vector<std::pair<std::string, Currency>> charges;
    bool answer = true;
};

class Settlement : public CheckoutScreen {
protected:
    void SetUp() override
    {
        CheckoutScreen::SetUp();
        // Set after the base set-up so that these values hold for the test. The 50.00 is the
        // discount limit that the hint shows, and the text in xjyh is the name of the bank card
        // account.
        posState().u_yhje = yuan(50);
        posState().POSws = 2;
        posState().xjyh = QStringLiteral("银行卡");
    }
    void TearDown() override
    {
        // The channels object is a local of the test body and is already destroyed at this point,
        // so the registered pointer is cleared before the base class tears anything down.
        setPaymentChannels(nullptr);
        CheckoutScreen::TearDown();
    }
    // Selecting the old text first makes the new text replace it. Key clicks are used because they
    // pass through the field's own key handling, which is where typed characters are filtered.
    static void type(QWidget* w, const QString& text)
    {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        QTest::keyClicks(w, text);
    }
    // Sends a bare key press straight to the widget. The event carries no text, so it can trigger
    // a command but types no character, and a keypad key counts as one only if the caller passes
    // the keypad modifier.
    static void press(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, m);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Settlement, TheWindowOpensWithTheSaleAndIsWorkedFromTheKeyboard)
{
    scan(QStringLiteral("00001"));           // 1299.00
    pub().U_Name = QStringLiteral("张敏");   // "admin" is shown no discount limit
    // Esc cancels: the sale stays as it was.
    EXPECT_FALSE(checkout([](TF_jz* w) {
        EXPECT_FALSE(w->AdvEdit_yh->isReadOnly());
        press(w->AdvEdit_xj, Qt::Key_Escape);
    }));
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    // A refusal keeps the window open on its field.
    EXPECT_FALSE(checkout([this](TF_jz* w) {
        // Cash typed by hand stays as typed and is not topped up again, so 1000 against 1299 is an
        // under-payment.
        type(w->AdvEdit_xj, QStringLiteral("1000"));
        // Cleared here so that the comparison below sees just the message from this key press.
        sink.shown.clear();
        press(w->AdvEdit_xj, Qt::Key_F5);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("付款金额小于应收金额！")});
        EXPECT_EQ(QApplication::focusWidget(), w->AdvEdit_xj);
    }));
    // Without a payments module the channel buttons are hidden and scan-pay is off.
    EXPECT_TRUE(checkout([](TF_jz* w) {
        EXPECT_EQ(w->Label_ys->text(), QStringLiteral("1299.00"));
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("1299.00"));
        // The sale has no member, so neither the card nor the points can pay.
        EXPECT_FALSE(w->AdvEdit_czk->isEnabled());
        EXPECT_FALSE(w->AdvEdit_jf->isEnabled());
        EXPECT_FALSE(w->Button_zfb->isVisible());
        EXPECT_FALSE(w->Button_qt2->isVisible());
        EXPECT_FALSE(w->AdvEdit_Sb->isEnabled());
        // The amount filter: one sign at the start, one point, two decimals; the rest dropped.
        const std::pair<const char*, const char*> typing[] = {
            {"12.345", "12.34"}, {"1-2a", "12"}, {"-5", "-5"}, {"1.2.3", "1.23"}, {"+-3", "+3"}};
        // Every entry replaces the one before it, so each result stands alone. In "1-2a" the minus
        // is dropped because it is not at the start, and in "+-3" the second sign goes for the
        // same reason.
        for (const auto& [typed, shown] : typing) {
            type(w->AdvEdit_djq, QString::fromLatin1(typed));
            EXPECT_EQ(w->AdvEdit_djq->text(), QString::fromLatin1(shown)) << typed;
        }
        // The cash is worked out again from the whole amount, 1299 - 99 = 1200, and does not build
        // on the vouchers typed in the loop above.
        type(w->AdvEdit_djq, QStringLiteral("99"));
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("1200.00"));
        // Enter walks cash -> bank card (the card field is off) -> Alipay -> WeChat -> discount.
        w->AdvEdit_xj->setFocus();
        // Each press goes to whatever widget has the focus, so one wrong step also throws off
        // those after it. Without a payments module Enter in the wallet fields just moves on; with
        // one installed and an amount typed, it charges.
        for (QWidget* next : std::initializer_list<QWidget*>{w->AdvEdit_xyk, w->AdvEdit_zfb, w->AdvEdit_wx,
                                                             w->AdvEdit_yh, w->Button_OK}) {
            press(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString() << " focus "
                                                         << QApplication::focusWidget()->objectName().toStdString();
        }
        w->AdvEdit_yh->setFocus();
        EXPECT_EQ(w->Label_ts->text(), QStringLiteral("该操作员最高优惠金额为：50.00元"));
        // The hint belongs to the field with the focus, so moving back up to WeChat must also hide
        // it.
        press(w->AdvEdit_yh, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), w->AdvEdit_wx);
        EXPECT_FALSE(w->Label_ts->isVisible());
        // Leaving a field writes it as "0.00"; the keypad's plus confirms.
        type(w->AdvEdit_xyk, QStringLiteral("100"));
        press(w->AdvEdit_xyk, Qt::Key_Down);
        EXPECT_EQ(w->AdvEdit_xyk->text(), QStringLiteral("100.00"));
        // With 99 in vouchers and 100 on the bank card, the cash has dropped to 1100. The total is
        // still 1299, so there is no change.
        EXPECT_EQ(w->Label_zl->text(), QStringLiteral("0.00"));
        press(w->AdvEdit_zfb, Qt::Key_Plus, Qt::KeypadModifier);
    }));
    // No lines: no window.
    form->clearAllLines();
    // If a window did open, it would block the test, so this handler closes it as well as counting
    // it.
    OnModal<TF_jz> none([](TF_jz* w) { w->reject(); });
    form->jz();
    // Runs the event loop for a moment, so that a window opened by a delayed call would be counted
    // before the check.
    QTest::qWait(30);
    EXPECT_EQ(none.seen(), 0);
}

TEST_F(Settlement, TheMembersCardAndPointsOpenTheirFields)
{
    scan(QStringLiteral("00003"));
    form->OpenMember(QStringLiteral("M0002"));
    const Currency total = Currency::parse(form->AdvEdit3->text()).value();
    posState().xfjf = 100;
    // Ten yuan short of the total, so the cash comes out as 10.00 whatever the product costs. The
    // member values are set after OpenMember so that they replace what the member record gave.
    form->sale.knje = total - yuan(10);
    form->sale.hyjf = yuan(999);
    // Without the discount right the discount field only shows.
    posState().Posqx = QStringLiteral("11111011");
    EXPECT_TRUE(checkout([&](TF_jz* w) {
        EXPECT_TRUE(w->AdvEdit_yh->isReadOnly());
        EXPECT_EQ(w->AdvEdit_czk->text(), (total - yuan(10)).toFixed(2));
        EXPECT_EQ(w->AdvEdit_xj->text(), QStringLiteral("10.00"));
        EXPECT_TRUE(w->AdvEdit_jf->isEnabled());
        w->AdvEdit_jf->setFocus();
        EXPECT_EQ(w->Label_ts->text(), pointsHint(yuan(999), 100));
        w->Button_OK->click();
    }));
}

TEST_F(Settlement, TheReceiptTickIsKeptForTheNextSettlement)
{
    scan(QStringLiteral("00001"));
    for (bool ticked : {false, true}) {
        checkout([&](TF_jz* w) {
            // The box is clicked instead of set, so that its click handling runs as it would for
            // the operator. A click toggles, hence the test first that the state differs.
            if (w->CheckBox1->isChecked() != ticked) w->CheckBox1->click();
        });
        EXPECT_EQ(IniFile::sysSetup().readString(QStringLiteral("F_jz"), QStringLiteral("CheckBox1")),
                  ticked ? QStringLiteral("1") : QStringLiteral("0"));
        // This is a new window, so the tick can only have come from the saved setting.
        checkout([&](TF_jz* w) { EXPECT_EQ(w->printReceipt(), ticked); });
    }
}

TEST_F(Settlement, AWalletPaymentStaysWithTheSaleUntilItIsSaved)
{
    StandInChannels channels;
    setPaymentChannels(&channels);
    scan(QStringLiteral("00001"));
    // Enter in the Alipay field charges it; the window stays open.
    EXPECT_TRUE(checkout([](TF_jz* w) {
                    EXPECT_TRUE(w->Button_zfb->isVisible());
                    type(w->AdvEdit_zfb, QStringLiteral("1299"));
                    press(w->AdvEdit_zfb, Qt::Key_Return);
                    EXPECT_TRUE(w->isVisible());
                    // Alipay covers the full 1299, so the state leaves mixed and the record books
                    // the whole amount to this channel under its order number.
                    EXPECT_EQ(w->amounts.Fkfs_Zt, kAlipayLibrary);
                    const TJZ t = w->amounts.settlement(false, {});
                    EXPECT_EQ(t.zfb, yuan(1299));
                    EXPECT_EQ(t.bz, QStringLiteral("ORD-1"));
                    // Paid in full: no other channel can charge the customer again.
                    EXPECT_FALSE(w->Button_Sb->isEnabled());
                    EXPECT_FALSE(w->Button_wx->isEnabled());
                    // F8 would start scan-pay and F9 the other payment. That neither charges is
                    // proved further down, where the list of charges still has one entry. F9 would
                    // also have closed the window.
                    press(w->AdvEdit_xj, Qt::Key_F8);
                    press(w->AdvEdit_xj, Qt::Key_F9);
                    EXPECT_TRUE(w->isVisible());
                    w->Button_Cancel->click();
                })
                == false);
    // The window was left after the payment: the sale cannot be parked, and the next checkout
    // comes back paid and charges nothing.
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    // The payment has moved from the closed window to the sale. Without this the next checkout
    // would have nothing to restore and would ask for the money again.
    EXPECT_FALSE(form->sale.payments.empty());
    sink.shown.clear();
    key(form->AdvEdit1, Qt::Key_End);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该单已经付款，不能挂单，请结帐！")});
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    EXPECT_TRUE(checkout([](TF_jz* w) {
        EXPECT_EQ(w->amounts.Fkfs_Zt, kAlipayLibrary);
        EXPECT_EQ(w->AdvEdit_zfb->text(), QStringLiteral("1299.00"));
        w->Button_OK->click();
    }));
    // Both windows together made a single charge.
    EXPECT_EQ(channels.charges.size(), 1u);
    // A refused payment changes nothing; F9's other payment closes the window at once.
    form->NextSheet();
    // The next sale must start without payments, otherwise it would open as already paid by the
    // customer before.
    EXPECT_TRUE(form->sale.payments.empty());
    scan(QStringLiteral("00001"));
    channels.answer = false;
    EXPECT_FALSE(checkout([](TF_jz* w) {
        // The test module hands back an order number even when it refuses, so the mixed state and
        // the empty payment list show that the window discards it.
        w->Button_wx->click();
        EXPECT_EQ(w->amounts.Fkfs_Zt, kMixedPayment);
    }));
    EXPECT_TRUE(form->sale.payments.empty());
    channels.answer = true;
    // No OK is pressed here, so the true result shows that the payment alone settled the sale.
    EXPECT_TRUE(checkout([](TF_jz* w) { press(w->AdvEdit_xj, Qt::Key_F9); }));
    EXPECT_EQ(channels.charges.back(), (std::pair<std::string, Currency>{"other2", yuan(1299)}));
    // F8 scan-pay proposes the whole amount and keeps it as a part.
    form->NextSheet();
    scan(QStringLiteral("00001"));
    checkout([](TF_jz* w) {
        w->AdvEdit_xj->setFocus();
        press(w->AdvEdit_xj, Qt::Key_F8);
    });
    EXPECT_EQ(channels.charges.back(), (std::pair<std::string, Currency>{"scan", yuan(1299)}));
    // Stops the test when the list is empty, since back() on an empty list is undefined. The
    // payment is kept under its own state, from which restoring puts the amount into the scan-pay
    // field.
    ASSERT_EQ(form->sale.payments.size(), 1u);
    EXPECT_EQ(form->sale.payments.back().state, kScanPayDone);
}

TEST_F(Settlement, TheKeyTableRunsEachCommandByItsModifierRuleAndRight)
{
    std::vector<QString> ran;
    const char* const names[] = {"bdxp", "spth", "Czyjb", "Dbxs", "Set_Xp", "OpenQX"};
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        // The name is captured by value because the loop variable is gone when the command runs.
        // The list is captured by reference, so these functions must not stay registered after the
        // test; the loop near the end replaces them with empty ones.
        registerCounterCommand(name, [&ran, name](TForm1&) { ran.push_back(name); });
    }
    // Ctrl+F2, the return, is refused while no warehouse is listed, so one is needed before the
    // key table is tried.
    if (form->AdvComboBox_ck->count() == 0) form->AdvComboBox_ck->addItem(QStringLiteral("主仓库"));
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* command;   // "" none
    };
    // F2 and F8 look at their modifiers exactly: Ctrl turns F2 into another command, and adding
    // Shift to that gives none. PageDown runs the same command alone, with Ctrl or with Shift. F1,
    // F10 and F11 must run none of the registered commands.
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, "bdxp"},
        {Qt::Key_F2, Qt::ShiftModifier, ""},
        {Qt::Key_F2, Qt::ControlModifier, "spth"},
        {Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_F5, Qt::NoModifier, "Dbxs"},
        {Qt::Key_F6, Qt::NoModifier, "Set_Xp"},
        {Qt::Key_F8, Qt::NoModifier, "Czyjb"},
        {Qt::Key_F8, Qt::AltModifier, ""},
        {Qt::Key_PageDown, Qt::NoModifier, "OpenQX"},
        {Qt::Key_PageDown, Qt::ControlModifier, "OpenQX"},
        {Qt::Key_PageDown, Qt::ShiftModifier, "OpenQX"},
        {Qt::Key_F1, Qt::NoModifier, ""},
        {Qt::Key_F10, Qt::NoModifier, ""},
        {Qt::Key_F11, Qt::NoModifier, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.key << " " << int(c.modifiers));
        ran.clear();
        key(form->AdvEdit1, c.key, c.modifiers);
        // Comparing the whole list also catches a command that runs twice or a second command that
        // runs along with the right one.
        EXPECT_EQ(ran, *c.command ? std::vector<QString>{QString::fromLatin1(c.command)} : std::vector<QString>{});
    }
    // The rights come first; a refusal sends the focus back to the scan box.
    posState().Posqx = QStringLiteral("111111000");
    for (int k : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F8}) {
        ran.clear();
        sink.shown.clear();
        // The focus starts in another control, so that finding it in the scan box afterwards shows
        // the refusal moved it.
        form->AdvComboBox_yg->setFocus();
        key(form->AdvComboBox_yg, k);
        EXPECT_TRUE(ran.empty());
        EXPECT_EQ(sink.texts(), QStringList{kNoRightText});
        EXPECT_TRUE(form->AdvEdit1->hasFocus());
    }
    // A return needs a warehouse and an empty sale.
    posState().Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
    // Clearing and filling the list would otherwise signal a change of selection to the form. The
    // blocker lasts to the end of the test and so covers the item added again below.
    const QSignalBlocker quiet(form->AdvComboBox_ck);
    form->AdvComboBox_ck->clear();
    ran.clear();
    sink.shown.clear();
    key(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请先选择退货的仓库！")});
    form->AdvComboBox_ck->addItem(QStringLiteral("主仓库"));
    // The warehouse is back, so the line now in the sale is the one remaining reason to refuse the
    // return.
    scan(QStringLiteral("00001"));
    ran.clear();
    sink.shown.clear();
    key(form->AdvEdit1, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("有商品正在销售不能退货！")});
    // A module not installed says so.
    for (const char* n : names) registerCounterCommand(QString::fromLatin1(n), {});
    sink.shown.clear();
    // An empty function counts as not installed, so the key has to give a message instead of
    // calling it.
    key(form->AdvEdit1, Qt::Key_F6);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该功能模块未安装")});
}

TEST_F(Settlement, TheCheckoutKeysAreTheKeypadSlashAndTheMainEquals)
{
    scan(QStringLiteral("00001"));
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    // Keypad and main slash differ by the modifier alone, and only the first opens the window.
    // Plus with Shift has to work like equals because both come from the same key.
    const Case cases[] = {
        {Qt::Key_Slash, Qt::KeypadModifier, true},
        {Qt::Key_Equal, Qt::NoModifier, true},
        {Qt::Key_Plus, Qt::ShiftModifier, true},   // the = key with Shift
        {Qt::Key_Slash, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.key << " " << int(c.modifiers));
        // Rejecting the window leaves the sale as it was, so one scanned product serves all the
        // rows.
        OnModal<TF_jz> window([](TF_jz* w) { w->reject(); });
        key(form->AdvEdit1, c.key, c.modifiers);
        // Gives the window time to open and close before the count is read. For the main slash it
        // gives an unwanted window the chance to show up.
        QTest::qWait(30);
        EXPECT_EQ(window.seen(), c.opens ? 1 : 0);
    }
    // The main keyboard's minus is typed into the scan box, as in a code like "SN-1".
    form->AdvEdit1->clear();
    // The box is emptied and focused first so that the comparison sees just the typed code. The
    // minus gets through because its main keyboard code is not a command, unlike the keypad's.
    form->AdvEdit1->setFocus();
    QTest::keyClicks(form->AdvEdit1, QStringLiteral("SN-1"));
    EXPECT_EQ(form->AdvEdit1->text(), QStringLiteral("SN-1"));
}

TEST_F(Settlement, F12ReadsTheMemberCardIntoTheSale)
{
    IniFile ini = IniFile::sys_Setup();
    ini.writeString(QStringLiteral("IC"), QStringLiteral("SimFolder"), QStringLiteral("cards"));
    ini.writeInteger(QStringLiteral("IC"), QStringLiteral("IClx"), 1);
    // The folder setting is a relative name, and the card file is placed under the program folder
    // to match it.
    QDir(programFolder()).mkpath(QStringLiteral("cards"));
    QFile card(programFolder() + QStringLiteral("/cards/m1.card"));
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("M0001\n");
    // Closing writes out the buffered text, so the card reader finds the number when it opens the
    // file.
    card.close();
    // Card reading switched off: nothing happens.
    ini.writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), false);
    key(form->AdvEdit1, Qt::Key_F12);
    EXPECT_TRUE(form->Label25->text().isEmpty());
    ini.writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), true);
    // The key is pressed away from the scan box, to show that card reading works from another
    // control and brings the focus back. The line break in the card file must not end up in the
    // label.
    form->AdvComboBox_yg->setFocus();
    key(form->AdvComboBox_yg, Qt::Key_F12);
    EXPECT_EQ(form->Label25->text(), QStringLiteral("M0001"));
    EXPECT_TRUE(form->AdvEdit1->hasFocus());
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    // The switch sits in the ini file and not in the form, so it is put back to off before the
    // test ends.
    ini.writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), false);
}

}   // namespace
