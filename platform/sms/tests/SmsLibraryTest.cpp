#include "platform/sms/SmsLibrary.h"

#include "platform/encoding/Gbk.h"
#include "platform/sms/GatewayProtocol.h"
#include "platform/sms/LineSocket.h"
#include "platform/sms/gateway/SmsGateway.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace qm::sms;

namespace {

QByteArray gbk(const QString& s) { return qm::gbk::encode(s); }

quint16 closedPort()
{
    LineListener l;
    EXPECT_TRUE(l.listen("127.0.0.1", 0, nullptr));
    return l.port();
}

GatewaySettings shopSettings(const QString& logPath)
{
    GatewaySettings s;
    s.logPath = logPath;
    s.accounts = {{"shop", "s3cret-pw", 1000}, {"poor", "poorpw", 15}, {"chain", "chainpw", 100000}};
    s.refusedWords = {QStringLiteral("赌博"), QStringLiteral("发票")};
    s.failingNumbers = {"13900000000"};
    return s;
}

struct SendResult {
    int code;
    QString succeeded;
    QString failed;
};

SendResult send(const QString& numbers, const QString& text, int failCapacity = 400, int type = kContentTypeText)
{
    char ok[400] = {};
    char bad[400] = {};
    int okSize = sizeof ok;
    int badSize = failCapacity;
    const int code = SkMultiSend(type, "", "", gbk(numbers).constData(), gbk(text).constData(), ok, bad, okSize,
                                 badSize);
    return {code, qm::gbk::decode(QByteArray(ok, okSize)), qm::gbk::decode(QByteArray(bad, badSize))};
}

}   // namespace

class SmsLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gateway = std::make_unique<SmsGateway>(shopSettings(logPath()));
        server = std::make_unique<GatewayServer>(*gateway);
        QString error;
        ASSERT_TRUE(server->start("127.0.0.1", 0, &error)) << qPrintable(error);
        SkLogout();
    }
    void TearDown() override { SkLogout(); }

    QString logPath() const { return dir.filePath("gateway.log"); }
    QByteArray endpoint() const { return "127.0.0.1:" + QByteArray::number(server->port()); }

    int signIn(const char* account = "shop", const char* password = "s3cret-pw")
    {
        return SkInit(endpoint().constData(), account, password, 0, "", 0, "", "");
    }

    int balance()
    {
        int points = -1;
        EXPECT_EQ(SkQueryAccu(points), kOk);
        return points;
    }

    QTemporaryDir dir;
    std::unique_ptr<SmsGateway> gateway;
    std::unique_ptr<GatewayServer> server;
};

TEST_F(SmsLibrary, SignInResults)
{
    const QByteArray down = "127.0.0.1:" + QByteArray::number(closedPort());
    struct Case {
        QByteArray endpoints, account, password;
        int expected;
    };
    const Case cases[] = {
        {endpoint(), "shop", "s3cret-pw", kOk},        {endpoint(), "nobody", "s3cret-pw", kNoSuchAccount},
        {endpoint(), "shop", "wrong", kWrongPassword}, {endpoint(), "shop", "", kWrongPassword},
        {down, "shop", "s3cret-pw", kNetworkError},    {"", "shop", "s3cret-pw", kNetworkError},
    };
    for (const auto& c : cases) {
        const int r = SkInit(c.endpoints.constData(), c.account.constData(), c.password.constData(), 0, "", 0, "", "");
        EXPECT_EQ(r, c.expected) << c.endpoints.constData() << " " << c.account.constData();
        // Only a successful sign-in leaves a session behind.
        int points = -1;
        EXPECT_EQ(SkQueryAccu(points), r == kOk ? kOk : kNotSignedIn) << c.account.constData();
    }
}

TEST_F(SmsLibrary, FirstEndpointDownSecondAnswers)
{
    const QByteArray list = "127.0.0.1:" + QByteArray::number(closedPort()) + ";" + endpoint();
    ASSERT_EQ(SkInit(list.constData(), "shop", "s3cret-pw", 0, "", 0, "", ""), kOk);
    EXPECT_EQ(balance(), 1000);
    EXPECT_EQ(send("13800000001", "hello").code, kOk);
    EXPECT_EQ(gateway->sent().size(), 1u);
}

TEST_F(SmsLibrary, ARefusalAtTheFirstEndpointIsFinal)
{
    GatewaySettings other;
    other.accounts = {{"branch", "pw", 500}};
    SmsGateway second(other);
    GatewayServer secondServer(second);
    ASSERT_TRUE(secondServer.start("127.0.0.1", 0, nullptr));
    const QByteArray list = endpoint() + ";127.0.0.1:" + QByteArray::number(secondServer.port());
    EXPECT_EQ(SkInit(list.constData(), "branch", "pw", 0, "", 0, "", ""), kNoSuchAccount);
    EXPECT_EQ(second.openSessions(), 0);
    ASSERT_EQ(SkInit(list.constData(), "shop", "s3cret-pw", 0, "", 0, "", ""), kOk);
    EXPECT_EQ(balance(), 1000) << "calls go to the endpoint that signed in";
}

TEST_F(SmsLibrary, EverySessionCallSaysNotSignedInWithoutSignIn)
{
    ASSERT_EQ(signIn(), kOk);
    SkLogout();
    EXPECT_EQ(gateway->openSessions(), 0) << "logout must end the gateway session too";
    int points = 0;
    char err[kCheckBufferSize] = {};
    EXPECT_EQ(SkQueryAccu(points), kNotSignedIn);
    EXPECT_EQ(SkCheckContent("hello", err), kNotSignedIn);
    EXPECT_EQ(SkModifyPwd("x"), kNotSignedIn);
    const auto r = send("13800000001", "hello");
    EXPECT_EQ(r.code, kSendNotSignedIn);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_TRUE(gateway->sent().empty());
}

TEST_F(SmsLibrary, GatewayRestartForgetsTheSignIn)
{
    ASSERT_EQ(signIn(), kOk);
    const quint16 port = server->port();
    server.reset();
    gateway = std::make_unique<SmsGateway>(shopSettings(logPath()));
    server = std::make_unique<GatewayServer>(*gateway);
    ASSERT_TRUE(server->start("127.0.0.1", port, nullptr));
    int points = 0;
    EXPECT_EQ(SkQueryAccu(points), kNotSignedIn);
    // The library dropped its stale session: a send now fails locally the same way.
    EXPECT_EQ(send("13800000001", "hello").code, kSendNotSignedIn);
    ASSERT_EQ(signIn(), kOk);
    EXPECT_EQ(balance(), 1000);
}

TEST_F(SmsLibrary, GatewayGoneMidSessionIsANetworkError)
{
    ASSERT_EQ(signIn(), kOk);
    server.reset();
    int points = 0;
    char err[kCheckBufferSize] = {};
    EXPECT_EQ(SkQueryAccu(points), kNetworkError);
    EXPECT_EQ(SkCheckContent("hello", err), kNetworkError);
    EXPECT_GT(std::strlen(err), 0u) << "the caller shows the buffer's text";
    EXPECT_EQ(SkModifyPwd("x"), kNetworkError);
    const auto r = send("13800000001", "hello");
    EXPECT_EQ(r.code, kNetworkError);
    EXPECT_TRUE(r.failed.isEmpty());
}

TEST_F(SmsLibrary, RefusedWordIsNamedInBrackets)
{
    ASSERT_EQ(signIn(), kOk);
    char err[kCheckBufferSize];
    std::memset(err, 0, sizeof err);
    ASSERT_EQ(SkCheckContent(gbk(QStringLiteral("本店可开发票，欢迎光临")).constData(), err), kRefusedContent);
    const QString text = qm::gbk::decode(QByteArray(err));
    const qsizetype open = text.indexOf(u'('), close = text.indexOf(u')');
    ASSERT_TRUE(open >= 0 && close > open) << qPrintable(text);
    EXPECT_EQ(text.mid(open + 1, close - open - 1), QStringLiteral("发票"));

    std::memset(err, 0, sizeof err);
    EXPECT_EQ(SkCheckContent(gbk(QStringLiteral("尊敬的会员，祝您生日快乐！")).constData(), err), kOk);
    EXPECT_EQ(err[0], '\0');

    // The gateway refuses the same text at send time and charges nothing.
    EXPECT_EQ(send("13800000001", QStringLiteral("代开发票")).code, kRefusedContent);
    EXPECT_TRUE(gateway->sent().empty());
    EXPECT_EQ(balance(), 1000);
}

TEST_F(SmsLibrary, LongRefusalTextIsCutToTheBufferOnACharacterBoundary)
{
    GatewaySettings s = shopSettings(logPath());
    s.refusedWords = {QString(150, QChar(0x8D4C))};   // 150 Chinese characters: 300 GBK bytes
    server.reset();
    gateway = std::make_unique<SmsGateway>(s);
    server = std::make_unique<GatewayServer>(*gateway);
    ASSERT_TRUE(server->start("127.0.0.1", 0, nullptr));
    ASSERT_EQ(signIn(), kOk);
    char err[kCheckBufferSize + 8];
    std::memset(err, 'Z', sizeof err);
    ASSERT_EQ(SkCheckContent(gbk(QString(150, QChar(0x8D4C))).constData(), err), kRefusedContent);
    const size_t len = std::strlen(err);
    EXPECT_LT(len, size_t(kCheckBufferSize));
    EXPECT_EQ(err[kCheckBufferSize], 'Z') << "wrote past the 200-byte buffer";
    EXPECT_TRUE(qm::gbk::isValidGbk(QByteArray(err, int(len))));
}

TEST_F(SmsLibrary, FailedNumbersComeBackAndOnlyDeliveredOnesAreCharged)
{
    ASSERT_EQ(signIn(), kOk);
    const QString text = QStringLiteral("尊敬的张三，您的电脑已修好，请来取机。");
    const auto r = send("13800000001\r\n13900000000\r\n1380000000x\r\n\r\n13800000002\r\n", text);
    EXPECT_EQ(r.code, kOk);
    EXPECT_EQ(r.failed, QStringLiteral("13900000000\r\n1380000000x"));
    EXPECT_EQ(r.succeeded, QStringLiteral("13800000001\r\n13800000002"));
    EXPECT_EQ(balance(), 1000 - 2 * kPointsPerMessage);
    const auto sent = gateway->sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].number, "13800000001");
    EXPECT_EQ(sent[1].number, "13800000002");
    EXPECT_EQ(sent[0].text, text) << "GBK text must arrive unchanged";
    EXPECT_EQ(sent[0].account, "shop");

    const auto all = send("13900000000", text);
    EXPECT_EQ(all.code, kAllNumbersRefused);
    EXPECT_EQ(all.failed, "13900000000");
    EXPECT_EQ(balance(), 1000 - 2 * kPointsPerMessage);
}

TEST_F(SmsLibrary, FailureListNeverOverrunsTheCallersBuffer)
{
    GatewaySettings s = shopSettings(logPath());
    s.failingNumbers = {"13900000001", "13900000002", "13900000003"};
    server.reset();
    gateway = std::make_unique<SmsGateway>(s);
    server = std::make_unique<GatewayServer>(*gateway);
    ASSERT_TRUE(server->start("127.0.0.1", 0, nullptr));
    ASSERT_EQ(signIn(), kOk);
    // Room for two numbers and a separator, not for the third.
    const auto r = send("13900000001\r\n13900000002\r\n13900000003\r\n13800000009", "hi", 30);
    EXPECT_EQ(r.code, kOk);
    EXPECT_EQ(r.failed, "13900000001\r\n13900000002");
    const auto none = send("13900000001", "hi", 0);
    EXPECT_EQ(none.code, kAllNumbersRefused);
    EXPECT_TRUE(none.failed.isEmpty());
}

TEST_F(SmsLibrary, SendRefusals)
{
    ASSERT_EQ(SkInit(endpoint().constData(), "poor", "poorpw", 0, "", 0, "", ""), kOk);
    struct Case {
        QString numbers, text;
        int type, expected;
    };
    const Case cases[] = {
        {"13800000001\r\n13800000002", "hello", kContentTypeText, kInsufficientBalance},
        {"", "hello", kContentTypeText, kEmptyNumbersOrText},
        {"\r\n \r\n", "hello", kContentTypeText, kEmptyNumbersOrText},
        {"13800000001", "  ", kContentTypeText, kEmptyNumbersOrText},
        {"13800000001", "hello", 100, kBadFormat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(send(c.numbers, c.text, 400, c.type).code, c.expected) << qPrintable(c.numbers);
    EXPECT_TRUE(gateway->sent().empty());
    EXPECT_EQ(balance(), 15);
    EXPECT_EQ(send("13800000001", "hello").code, kOk) << "one message still fits the balance";
    EXPECT_EQ(balance(), 5);
}

TEST_F(SmsLibrary, PasswordChangeTakesEffectAndIsNeverLogged)
{
    ASSERT_EQ(signIn(), kOk);
    EXPECT_EQ(SkModifyPwd(""), kBadData);
    ASSERT_EQ(SkModifyPwd("n3w-secret"), kOk);
    EXPECT_EQ(balance(), 1000) << "the session survives the change";
    EXPECT_EQ(signIn("shop", "s3cret-pw"), kWrongPassword);
    EXPECT_EQ(signIn("shop", "n3w-secret"), kOk);

    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("password\tshop\tchanged"));
    EXPECT_TRUE(text.contains("login\tshop\t7011"));
    EXPECT_FALSE(text.contains("s3cret-pw"));
    EXPECT_FALSE(text.contains("n3w-secret"));
}

TEST_F(SmsLibrary, TwoThreadsSendingKeepOneConsistentSignIn)
{
    ASSERT_EQ(signIn(), kOk);
    constexpr int perThread = 20;
    std::atomic<int> failures{0};
    auto worker = [&](int id) {
        for (int i = 0; i < perThread; ++i) {
            const QString number = QStringLiteral("138%1%2").arg(id).arg(i, 7, 10, QChar(u'0'));
            if (send(number, QStringLiteral("第%1条").arg(i)).code != kOk) ++failures;
        }
    };
    std::thread a(worker, 1), b(worker, 2);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(gateway->sent().size(), size_t(2 * perThread));
    EXPECT_EQ(balance(), 1000 - 2 * perThread * kPointsPerMessage);
}

TEST_F(SmsLibrary, SignInAgainWhileAnotherThreadSends)
{
    ASSERT_EQ(signIn("chain", "chainpw"), kOk);
    std::atomic<bool> done{false};
    std::atomic<int> delivered{0}, other{0};
    std::thread sender([&] {
        for (int i = 0; i < 300; ++i) {
            const int code = send("13800000001", "hello").code;
            if (code == kOk) ++delivered;
            else if (code != kSendNotSignedIn) ++other;
        }
        done = true;
    });
    int signIns = 0;
    while (!done) {
        SkLogout();
        EXPECT_EQ(signIn("chain", "chainpw"), kOk);
        ++signIns;
    }
    sender.join();
    EXPECT_EQ(other, 0) << "a send saw a half-made sign-in";
    EXPECT_GT(signIns, 0);
    EXPECT_EQ(int(gateway->sent().size()), delivered.load());
    EXPECT_EQ(balance(), 100000 - delivered * kPointsPerMessage);
    EXPECT_EQ(gateway->openSessions(), 1) << "every sign-in must end the one before";
}
