#include "platform/sms/gateway/SmsGateway.h"

#include "platform/encoding/Gbk.h"
#include "platform/sms/SmsLibrary.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm::sms;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

const QByteArray kIni = R"(; demo gateway
[gateway]
listen = 127.0.0.1
port = 9911
log = sent.log

[accounts]
shop = pa:ss,word:1200
demo = demo:0

[refused]
words = 赌博, 发票 ,

[failing]
numbers = 13900000000,13900000001
)";

}   // namespace

TEST(GatewaySettings, IniThenOptions)
{
    QTemporaryDir dir;
    const QString ini = writeFile(dir, "gw.ini", kIni);
    QString error;
    // The port option comes before --ini and still wins over the file.
    const auto s = loadGatewaySettings({"--port", "0", "--ini", ini, "--account", "extra:x:5", "--fail", "1"}, &error);
    ASSERT_TRUE(s.has_value()) << qPrintable(error);
    EXPECT_EQ(s->listenAddress, "127.0.0.1");
    EXPECT_EQ(s->port, 0);
    EXPECT_EQ(s->logPath, "sent.log");
    ASSERT_EQ(s->accounts.size(), 3u);
    EXPECT_EQ(s->accounts[0].name, "shop");
    EXPECT_EQ(s->accounts[0].password, "pa:ss,word") << "a password may hold ':' and ','";
    EXPECT_EQ(s->accounts[0].points, 1200);
    EXPECT_EQ(s->accounts[1].points, 0);
    EXPECT_EQ(s->accounts[2].name, "extra");
    EXPECT_EQ(s->refusedWords, (QStringList{QStringLiteral("赌博"), QStringLiteral("发票")}));
    EXPECT_EQ(s->failingNumbers, (QStringList{"13900000000", "13900000001", "1"}));
}

TEST(GatewaySettings, BadInputIsRefusedWithAReason)
{
    QTemporaryDir dir;
    const QString badIni = writeFile(dir, "bad.ini", "[accounts]\nshop=nopoints\n");
    const QString strayIni = writeFile(dir, "stray.ini", "[gateway]\nspeed=9\n");
    const QList<QStringList> cases = {
        {"--port"},
        {"--port", "70000"},
        {"--account", "shop:pw"},
        {"--account", ":pw:10"},
        {"--account", "shop:pw:-5"},
        {"--colour", "red"},
        {"--ini", dir.filePath("missing.ini")},
        {"--ini", badIni},
        {"--ini", strayIni},
    };
    for (const auto& args : cases) {
        QString error;
        EXPECT_FALSE(loadGatewaySettings(args, &error).has_value()) << qPrintable(args.join(' '));
        EXPECT_FALSE(error.isEmpty()) << qPrintable(args.join(' '));
    }
}

TEST(GatewayProgram, ServesTheAccountsOfItsIni)
{
    QTemporaryDir dir;
    QByteArray ini = kIni;
    ini.replace("port = 9911", "port = 0");
    ini.replace("log = sent.log", "log = " + dir.filePath("sent.log").toUtf8());
    const QString iniPath = writeFile(dir, "gw.ini", ini);

    QProcess gateway;
    gateway.start(QStringLiteral(QM_SMS_GATEWAY_EXE), {"--ini", iniPath});
    ASSERT_TRUE(gateway.waitForReadyRead(10000)) << qPrintable(gateway.readAllStandardError());
    const QString banner = QString::fromUtf8(gateway.readLine());
    const auto m = QRegularExpression(R"(listening on ([\d.]+):(\d+))").match(banner);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(banner);
    const QByteArray endpoint = (m.captured(1) + u':' + m.captured(2)).toUtf8();

    ASSERT_EQ(SkInit(endpoint.constData(), "shop", "pa:ss,word", 0, "", 0, "", ""), kOk);
    int points = 0;
    EXPECT_EQ(SkQueryAccu(points), kOk);
    EXPECT_EQ(points, 1200);
    char ok[64] = {}, bad[64] = {};
    int okSize = sizeof ok, badSize = sizeof bad;
    const QByteArray text = qm::gbk::encode(QStringLiteral("新品到店"));
    EXPECT_EQ(
        SkMultiSend(kContentTypeText, "", "", "13800000001\r\n13900000001", text.constData(), ok, bad, okSize, badSize),
        kOk);
    EXPECT_EQ(QByteArray(bad, badSize), "13900000001");
    SkLogout();

    gateway.terminate();
    ASSERT_TRUE(gateway.waitForFinished(30000));
    EXPECT_EQ(gateway.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gateway.exitCode(), 0) << "SIGTERM is a clean stop";
    QFile log(dir.filePath("sent.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("sent\tshop\t13800000001\t新品到店"))) << qPrintable(logged);
    EXPECT_TRUE(logged.contains(QStringLiteral("failed\tshop\t13900000001")));
    EXPECT_FALSE(logged.contains(QStringLiteral("pa:ss,word")));
}
