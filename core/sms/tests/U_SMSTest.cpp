/*
 * Checks the thin layer of sign-in, balance and send calls against a gateway process shared by the
 * suite, mostly by their numeric results. Sign-in opens a session that the later calls rely on,
 * and the numbers refused by a send come back through an output argument. The last test needs no
 * gateway and checks the table from result code to text.
 */
#include "core/sms/U_SMS.h"
#include "GatewayProcess.h"
#include "platform/sms/SmsLibrary.h"
#include <gtest/gtest.h>

using namespace qm;

class U_SMSTest : public ::testing::Test {
protected:
    // The session is not tied to the fixture object, so it is ended here; a later test may count
    // on starting signed out.
    void TearDown() override { sms::SkLogout(); }
    static void SetUpTestSuite() { s_gateway = new qm::testing::GatewayProcess; }
    static void TearDownTestSuite() { delete s_gateway; }
    static qm::testing::GatewayProcess& gateway() { return *s_gateway; }
    static inline qm::testing::GatewayProcess* s_gateway = nullptr;
};

TEST_F(U_SMSTest, SignInResults)
{
    struct Case {
        QString user, pass, host;
        int expected;
    };
    const Case cases[] = {
        {"shop", "s3cret", gateway().endpoint(), 0},
        {"nobody", "s3cret", gateway().endpoint(), 7010},
        {"shop", "wrong", gateway().endpoint(), 7011},
        {"shop", "s3cret", qm::testing::GatewayProcess::closedEndpoint(), sms::kNetworkError},
        // a dead first entry is passed over for the next one
        {"shop", "s3cret", qm::testing::GatewayProcess::closedEndpoint() + ";" + gateway().endpoint(), 0},
    };
    // The first case signs in successfully, so the failing ones after it also prove that a failed
    // attempt drops the existing session: the balance query then answers 10054.
    for (const Case& c : cases) {
        EXPECT_EQ(U_SMS::SMS_dl(c.user, c.pass, c.host), c.expected) << qPrintable(c.user + " @ " + c.host);
        int points = -1;
        EXPECT_EQ(U_SMS::SMS_Cxye(points), c.expected == 0 ? 0 : 10054) << "a failed sign-in ends the old one";
    }
}

TEST_F(U_SMSTest, SendResultTextsAndFailedNumbers)
{
    ASSERT_EQ(U_SMS::SMS_dl("shop", "s3cret", gateway().endpoint()), 0);
    QString failed;
    QString result = "unchanged";
    // A partly refused list still returns 0 and the text for a finished send. The refused number
    // is visible only in failed, so a caller has to look there as well.
    EXPECT_EQ(U_SMS::SMS_Send("13800000001\r\n13900000000", "您好", failed, result), 0);
    EXPECT_EQ(result, "发送完成！");
    EXPECT_EQ(failed, "13900000000");

    // A long list with a short text: every failed number comes back whole.
    QStringList numbers;
    // Gives 13800001000X to 13800001011X. The gateway refuses all twelve, so the result is 7061
    // this time, and failed must hold exactly these numbers, without the one left from the send
    // above.
    for (int i = 0; i < 12; ++i) numbers << QStringLiteral("1380000%1X").arg(1000 + i);
    result = "unchanged";
    EXPECT_EQ(U_SMS::SMS_Send(numbers.join("\r\n"), "hi", failed, result), 7061);
    EXPECT_EQ(result, "部分号码或全部号码群发被拒绝！");
    EXPECT_EQ(failed.split("\r\n"), numbers);
}

TEST_F(U_SMSTest, BalanceTooLowAndNotSignedIn)
{
    QString failed;
    QString result = "unchanged";
    // A send without a session returns the code with a minus sign, unlike the balance query, which
    // returns 10054.
    EXPECT_EQ(U_SMS::SMS_Send("13800000001", "您好", failed, result), -10054);
    EXPECT_EQ(result, "用户未登录，请先登录！");

    ASSERT_EQ(U_SMS::SMS_dl("poor", "poorpw", gateway().endpoint()), 0);
    EXPECT_EQ(U_SMS::SMS_Send("13800000001", "您好", failed, result), 7020);
    EXPECT_EQ(result, "余额不足！");
    // The send was turned down as a whole, so no single number is listed as refused.
    EXPECT_TRUE(failed.isEmpty());
}

TEST(U_SMSResultText, ListedCodesOnly)
{
    const std::pair<int, const char*> cases[] = {
        {0, "发送完成！"},
        {7001, "数据校验错误！"},
        {7020, "余额不足！"},
        {7035, "短信内容无效！"},
        {7061, "部分号码或全部号码群发被拒绝！"},
        {-10054, "用户未登录，请先登录！"},
        {-3, "发送格式不正确！"},
        {-2, "号码为空或发送内容为空！"},
        {-1, "网络错误，或调用组件错误！"},
        {7002, ""},
        {10054, ""},
    };
    // A code outside the list gives an empty text and not a general message. The sign counts:
    // -10054 has a text, 10054 has none.
    for (const auto& [code, text] : cases) EXPECT_EQ(U_SMS::sendResultText(code), QString::fromUtf8(text)) << code;
}
