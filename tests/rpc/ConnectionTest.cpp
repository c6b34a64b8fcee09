// The connection and the SQL gateway against the real server: reconnects, the server-call
// pattern's messages, the one server-call lock, and starting the local server program.
#include "core/net/DataModule.h"
#include "core/net/SignInProof.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Connection.h"
#include "platform/rpc/Errors.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/system/Processes.h"
#include "tests/fixture/TestServer.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace qm;
using qm::testing::ServerTest;

class ConnectionTest : public ServerTest {};

TEST_F(ConnectionTest, ClientIdIsQuilmarAndAGuidWithoutBracesAndDashes)
{
    static const QRegularExpression form(QStringLiteral("^quilmar-[0-9A-F]{32}$"));
    const QString first = pub().sGUID;
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    GetGUID();
    EXPECT_TRUE(form.match(pub().sGUID).hasMatch());
    EXPECT_NE(pub().sGUID, first);
}

TEST_F(ConnectionTest, QueryWithNoRowsSucceedsWithAnEmptyActiveDataSet)
{
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("create table t_empty (a int, b varchar(10))")));
    DataSet ds;
    EXPECT_TRUE(Select_SQL(QStringLiteral("select * from t_empty"), ds));
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.fieldCount(), 2);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(ui::busyDepth(), 0);
}

TEST_F(ConnectionTest, QueryClearsTheSortIndexAndLoadsTheRows)
{
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("create table t_idx (a int); insert into t_idx values (2); insert into t_idx values (1)")));
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select a from t_idx order by a"), ds));
    ds.addIndex(QStringLiteral("px"), QStringLiteral("a"), true);
    ds.setIndexName(QStringLiteral("px"));
    ASSERT_TRUE(Select_SQL(QStringLiteral("select a from t_idx order by a"), ds));
    EXPECT_EQ(ds.indexName(), QString());
    ds.first();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("a")).asInteger(), 1);
}

TEST_F(ConnectionTest, RefusalShowsTheServersTextRightAfterThePrefix)
{
    DataSet ds;
    EXPECT_FALSE(Select_SQL(QStringLiteral("select * from no_such_table"), ds));
    ASSERT_EQ(sink.shown.size(), 1u);
    const QString text = sink.shown[0].text;
    EXPECT_EQ(sink.shown[0].kind, ui::Shown::Kind::Message);
    EXPECT_TRUE(text.startsWith(QStringLiteral("服务器返回提示！"))) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("服务器返回提示！") + pub().Result_Str);
    EXPECT_FALSE(pub().Result_Str.isEmpty());
    EXPECT_NE(pub().iRet, 0);
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ui::busyDepth(), 0);
}

TEST_F(ConnectionTest, StoppedServerGivesOneLocalMessageAndLeavesTheDataSet)
{
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select 1 as keep"), ds));
    server().stop();
    sink.shown.clear();
    EXPECT_FALSE(Select_SQL(QStringLiteral("select 2 as other"), ds));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("本地提示：\r连接服务器失败！"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("keep")).asInteger(), 1);
    EXPECT_EQ(ui::busyDepth(), 0);
    EXPECT_GT(sink.busyOnCount, 0);

    sink.shown.clear();
    EXPECT_FALSE(Exec_SQL(QStringLiteral("select 1")));
    InsertLog(QStringLiteral("x"));
    EXPECT_EQ(
        sink.texts(),
        QStringList({QStringLiteral("本地提示：\r连接服务器失败！"), QStringLiteral("本地提示：\r连接服务器失败！")}));
    server().restart();
}

TEST_F(ConnectionTest, AfterAServerRestartTheNextCallReconnectsWithANewProxy)
{
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select 1 as a"), ds));
    ASSERT_NE(pub()._Server->commandOf(catalogue::MethodId::EchoString), nullptr);
    const auto prepares = DM().Con1.stats().prepares;
    const QString guid = pub().sGUID;
    server().restart();

    ASSERT_TRUE(Select_SQL(QStringLiteral("select 2 as a"), ds)) << sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("a")).asInteger(), 2);
    // A new proxy: the probe is not repeated after the reconnect, so only GetSearchData has a
    // command, prepared afresh on the new connection.
    EXPECT_EQ(pub()._Server->commandOf(catalogue::MethodId::EchoString), nullptr);
    EXPECT_EQ(pub()._Server->commandCount(), 1);
    EXPECT_EQ(DM().Con1.stats().prepares - prepares, 1u);
    EXPECT_EQ(pub().sGUID, guid);
}

TEST_F(ConnectionTest, TestNetAnswersWithoutReconnectingWhenTheServerIsThere)
{
    const ServerMethodsCore* before = pub()._Server.get();
    EXPECT_TRUE(Test_Net());
    EXPECT_EQ(pub()._Server.get(), before);
    server().stop();
    EXPECT_FALSE(Test_Net());
    server().restart();
    EXPECT_TRUE(Test_Net());
}

// What the staff read when the link fails is the system's own words: the reason in Chinese,
// never the socket layer's English.
TEST_F(ConnectionTest, LinkFailuresAreToldInTheSystemsWords)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const auto failure = [](rpc::Connection& c, const std::function<void()>& act) {
        try {
            act();
        } catch (const rpc::LinkError& e) {
            return e.message();
        } catch (const std::exception& e) {
            return QStringLiteral("not a link failure: ") + QString::fromUtf8(e.what());
        }
        c.close();
        return QStringLiteral("no failure");
    };
    const auto connection = [](std::uint16_t port) {
        auto c = std::make_unique<rpc::Connection>();
        c->setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c->setParam(QStringLiteral("Port"), QString::number(port));
        c->setParam(QStringLiteral("DSAuthenticationUser"), pub().sGUID);
        c->setParam(QStringLiteral("DSAuthenticationPassword"), server().password());
        return c;
    };

    // Nobody listening: the server is stopped.
    server().stop();
    auto refused = connection(server().port());
    const QString notThere = failure(*refused, [&] { refused->open(); });
    EXPECT_TRUE(notThere.startsWith(QStringLiteral("无法连接到 127.0.0.1:%1：").arg(server().port())))
        << notThere.toStdString();
    EXPECT_FALSE(notThere.contains(latin)) << notThere.toStdString();
    server().restart();

    // The server dies under an open connection, in the middle of the next call.
    auto open = connection(server().port());
    ASSERT_NO_THROW(open->open());
    server().kill();
    const QString gone = failure(*open, [&] {
        TServerMethods1Client proxy(open.get());
        proxy.EchoString(QStringLiteral("x"));
    });
    EXPECT_FALSE(gone.isEmpty());
    EXPECT_FALSE(gone.contains(latin)) << gone.toStdString();
    server().restart();
    server().connectClient();

    // A call whose link breaks: "连接服务器失败！" and the reason, once.
    sink.shown.clear();
    EXPECT_FALSE(callServerChecked([]() -> int { throw rpc::LinkError(QStringLiteral("服务器断开了连接")); }));
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("本地提示：\r连接服务器失败！\r服务器断开了连接")});
    EXPECT_EQ(ui::busyDepth(), 0);
}

TEST_F(ConnectionTest, WrongPasswordIsRefusedBeforeAnyMethodRuns)
{
    rpc::Connection c;
    c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    c.setParam(QStringLiteral("Port"), QString::number(server().port()));
    c.setParam(QStringLiteral("DSAuthenticationUser"), pub().sGUID);
    c.setParam(QStringLiteral("DSAuthenticationPassword"), server().password() + QStringLiteral("x"));
    try {
        c.open();
        FAIL() << "connected with a wrong password";
    } catch (const rpc::RpcError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("连接密码不对"))) << e.message().toStdString();
    }
    EXPECT_FALSE(c.connected());
    EXPECT_THROW(c.createCommand(), rpc::RpcError);

    IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    deploy.writeString(QStringLiteral("Connection"), QStringLiteral("Password"), QStringLiteral("not-it"));
    EXPECT_FALSE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server().port())));
    EXPECT_FALSE(pub()._Server);
    deploy.deleteKey(QStringLiteral("Connection"), QStringLiteral("Password"));
    EXPECT_FALSE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server().port())));
    deploy.writeString(QStringLiteral("Connection"), QStringLiteral("Password"), server().password());
    EXPECT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), QString::number(server().port())));
}

TEST_F(ConnectionTest, TwoLoadServerCallsLeaveOneWorkingProxy)
{
    const QString port = QString::number(server().port());
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), port));
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), port));
    EXPECT_EQ(pub()._Server.get()->connection(), &DM().Con1);
    EXPECT_EQ(pub()._Server->EchoString(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(rpc::Command::liveCount(), 1);
}

// The operator's sign-in goes with the program to a new connection to the same server and is
// made again there before the first call; it is never sent to another endpoint.
struct NewConnection {
    const char* name;
    std::function<void(qm::testing::TestServer&)> make;
    bool signedIn;
};

class SignInOnANewConnection : public ServerTest, public ::testing::WithParamInterface<NewConnection> {
protected:
    void TearDown() override
    {
        forgetSignIn();
        ServerTest::TearDown();
    }
};

TEST_P(SignInOnANewConnection, IsMadeAgainBeforeTheFirstCallOnlyAtTheSameEndpoint)
{
    rememberSignIn({pub().Client_Database, QStringLiteral("admin"), server().adminPassword(), 0});
    // A text only a signed-in connection may run.
    const QString guarded = QStringLiteral("select count(*) as n from PJ_CK");
    DataSet ds;
    ASSERT_TRUE(Select_SQL(guarded, ds)) << sink.texts().join('|').toStdString();
    GetParam().make(server());
    sink.shown.clear();
    if (GetParam().signedIn) {
        EXPECT_TRUE(Select_SQL(guarded, ds)) << sink.texts().join('|').toStdString();
        EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
        EXPECT_TRUE(signInRemembered());
    } else {
        EXPECT_FALSE(Select_SQL(guarded, ds));
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("服务器返回提示！请先登录操作员！")});
        EXPECT_FALSE(signInRemembered());
    }
}

INSTANTIATE_TEST_SUITE_P(Connections, SignInOnANewConnection,
                         ::testing::Values(NewConnection{"TheSameEndpointAgain",
                                                         [](qm::testing::TestServer& s) {
                                                             ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"),
                                                                                     QString::number(s.port())));
                                                         },
                                                         true},
                                           NewConnection{"AfterAServerRestart",
                                                         [](qm::testing::TestServer& s) { s.restart(); }, true},
                                           NewConnection{"TheSameEndpointAfterARestart",
                                                         [](qm::testing::TestServer& s) {
                                                             s.restart();
                                                             ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"),
                                                                                     QString::number(s.port())));
                                                         },
                                                         true},
                                           NewConnection{"AnotherEndpoint",
                                                         [](qm::testing::TestServer& s) {
                                                             ASSERT_TRUE(Load_Server(QStringLiteral("localhost"),
                                                                                     QString::number(s.port())));
                                                         },
                                                         false}),
                         [](const ::testing::TestParamInfo<NewConnection>& p) { return std::string(p.param.name); });

// Calls from two threads share one proxy; without the one lock their parameters and results
// would cross (each thread checks that it gets back its own number).
TEST_F(ConnectionTest, CallsFromTwoThreadsAreSerialised)
{
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    auto work = [&](int base) {
        for (int i = 0; i < 150; ++i) {
            const int n = base + i;
            DataSet ds;
            if (!Select_SQL(QStringLiteral("select %1 as n").arg(n), ds)) {
                ++failed;
                continue;
            }
            if (ds.fieldByName(QStringLiteral("n")).asInteger() != n) ++wrong;
        }
    };
    std::thread a(work, 1000);
    std::thread b(work, 5000);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(failed.load(), 0);
}

TEST_F(ConnectionTest, PortDefaultsTo8019WhenMissing)
{
    IniFile sys = IniFile::sysSetup();
    sys.deleteKey(QStringLiteral("user"), QStringLiteral("server_port"));
    QString host;
    QString port;
    EXPECT_TRUE(GetServer(host, port));
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(port, QString());

    QStringList asked;
    setConnectionDialog([&](QString& h, QString& p) {
        asked << h + QLatin1Char(':') + p;
        p = QString::number(server().port());
        return true;
    });
    LinkData();
    setConnectionDialog({});
    // The first attempt went to 8019 (no server there), then the dialog offered the last values.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("127.0.0.1:8019"));
    EXPECT_TRUE(DM().Con1.connected());
    sys.writeString(QStringLiteral("user"), QStringLiteral("server_port"), QString::number(server().port()));
}

TEST_F(ConnectionTest, MissingHostOpensTheDialogBeforeAnyAttempt)
{
    IniFile sys = IniFile::sysSetup();
    sys.deleteKey(QStringLiteral("user"), QStringLiteral("server_name"));
    DM().Con1.close();
    int shown = 0;
    setConnectionDialog([&](QString& h, QString& p) {
        ++shown;
        EXPECT_TRUE(h.isEmpty());
        EXPECT_TRUE(p.isEmpty());
        EXPECT_FALSE(DM().Con1.connected());
        return true;
    });
    int ended = 0;
    setEndProcess([&] { ++ended; });
    LinkData();
    setConnectionDialog({});
    setEndProcess({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ended, 0);
    sys.writeString(QStringLiteral("user"), QStringLiteral("server_name"), QStringLiteral("127.0.0.1"));
}

TEST_F(ConnectionTest, LeavingTheDialogEndsTheProgram)
{
    IniFile::sysSetup().writeString(QStringLiteral("user"), QStringLiteral("server_port"), QStringLiteral("1"));
    int ended = 0;
    setConnectionDialog([](QString&, QString&) { return false; });
    setEndProcess([&] { ++ended; });
    LinkData();
    setConnectionDialog({});
    setEndProcess({});
    EXPECT_EQ(ended, 1);
    IniFile::sysSetup().writeString(QStringLiteral("user"), QStringLiteral("server_port"),
                                    QString::number(server().port()));
}

// A stand-in "Quilmar_Tavo" in the program folder leaves a mark when it is started.
TEST_F(ConnectionTest, LocalServerIsStartedOnlyForSingleMachineOrShopInstallations)
{
    QTemporaryDir folder;
    const QString mark = folder.filePath(QStringLiteral("started"));
    QFile script(folder.filePath(QStringLiteral("Quilmar_Tavo")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setProgramFolderForTesting(folder.path());

    for (int softVer : {0, 3}) {
        IniFile::sysSetup().writeInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), softVer);
        Open_Server();
    }
    // This suite's own server runs under that name, so version 1 finds it and starts nothing.
    ASSERT_TRUE(FindProcess(QStringLiteral("QUILMAR_TAVO.EXE")));
    IniFile::sysSetup().writeInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 1);
    Open_Server();
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(mark));
    setProgramFolderForTesting(server().clientFolder());
}
