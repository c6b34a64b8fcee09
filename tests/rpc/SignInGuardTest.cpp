// What a connection may do before and after its operator signs in, tried from outside over
// loopback on a fresh demo account set beside a second account set: the password proof behind
// czydl, the calls open before sign-in, the one account set a signed-in connection reaches, the
// counter's operator list, the operation log and the password change.
#include "core/net/ServerMethodsClient.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/rpc/Connection.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/system/Processes.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

using namespace qm;
using qm::testing::passwordOf;
using qm::testing::TestServer;

namespace {

const QString kOther = QStringLiteral("qmother");
const QString kSignInFirst = QStringLiteral("请先登录操作员！");

// One connection of its own, as a workstation opens it.
struct Link {
    explicit Link(const TestServer& server) : guid(newGuid())
    {
        connection.setParam("HostName", "127.0.0.1");
        connection.setParam("Port", QString::number(server.port()));
        connection.setParam("DSAuthenticationUser", guid);
        connection.setParam("DSAuthenticationPassword", server.password());
        connection.open();
        client = std::make_unique<TServerMethods1Client>(&connection);
    }
    int prove(const QString& db, const QString& name, const QString& password)
    {
        OleVariant unused;
        return client->Yz_use(db, name, password, reply, unused);
    }
    int registerAs(const QString& db, const QString& name) { return client->czydl(db, reply, name, guid, 50); }
    int select(const QString& db, const QString& sql, PacketContent* rows = nullptr)
    {
        OleVariant packet;
        const int r = client->GetSearchData(db, reply, sql, packet);
        if (r == 0 && rows) *rows = PacketCodec::decode(packet.packetBytes());
        return r;
    }
    QString guid;
    rpc::Connection connection;
    std::unique_ptr<TServerMethods1Client> client;
    QString reply;
};

class SignInGuardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication();
        s_server = new TestServer;
        TestServer::Options o;
        o.demo = true;
        o.moreAccounts = {{kOther, QStringLiteral("另一账套")}};
        s_server->start(o);
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    static TestServer& server() { return *s_server; }
    static QString own() { return server().account(); }

    std::unique_ptr<sql::Database> open(const QString& account) const
    {
        QString error;
        auto db = sql::Database::open(server().dataFolder() + QLatin1Char('/') + account + QStringLiteral(".db"),
                                      &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
    // A digest of the rows the calls below could touch, read straight from the file.
    QByteArray fingerprint(const QString& account) const
    {
        auto db = open(account);
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char* table : {"Users", "UseLog", "WareBasic", "Company", "P_Unit", "PJ_CK", "StockChange", "Stock",
                                  "Sys_Setup", "U_Ware"}) {
            const sql::Result r = db->queryNative(
                QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
            EXPECT_TRUE(r.ok) << table << r.error.toStdString();
            h.addData(QByteArray(table));
            for (const auto& row : r.packet.rows)
                for (const qm::Value& v : row) h.addData(v.toString().toUtf8() + '\x1f');
        }
        return h.result();
    }
    QString storedPassword(const QString& name) const
    {
        const sql::Result r = open(own())->queryNative(QStringLiteral("select U_Pass from Users where U_Name = ?1"),
                                                       {name});
        return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toString() : QString();
    }
    // Log lines like the pattern, of one operator when a name is given.
    int logLines(const QString& account, const QString& like, const QString& operatorName = {}) const
    {
        const sql::Result r = operatorName.isEmpty()
            ? open(account)->queryNative(QStringLiteral("select count(*) from UseLog where Content like ?1"), {like})
            : open(account)->queryNative(
                QStringLiteral("select count(*) from UseLog where Content like ?1 and U_Name = ?2 collate binary"),
                {like, operatorName});
        return r.ok && !r.packet.rows.empty() ? int(r.packet.rows[0][0].toInt()) : -1;
    }
    int failedSignIns(const QString& operatorName) const
    {
        return logLines(own(), QStringLiteral("登录失败%"), operatorName);
    }
    // A wrong password's log line is written after the answer: a test that gives one waits for
    // its line, so that it never lands among a later test's reads (a minute only against a hang).
    bool waitForFailedSignIns(const QString& operatorName, int count) const
    {
        for (int i = 0; i < 1200 && failedSignIns(operatorName) < count; ++i) QThread::msleep(50);
        return failedSignIns(operatorName) == count;
    }

    static TestServer* s_server;
};
TestServer* SignInGuardTest::s_server = nullptr;

// A call and whether it is one a connection may make before signing in.
struct Call {
    const char* what;
    bool openBeforeSignIn;
    std::function<int(Link&, const QString& db)> run;
};

const std::vector<Call>& calls()
{
    static const std::vector<Call> list{
        {"Delete_User", false,
         [](Link& l, const QString& db) { return l.client->Delete_User(db, l.reply, "无此操作员"); }},
        {"Delete_Ware", false,
         [](Link& l, const QString& db) { return l.client->Delete_Ware(db, l.reply, "无此仓库"); }},
        {"Update_Company", false,
         [](Link& l, const QString& db) {
             return l.client->Update_Company(db, l.reply, "金桥电脑城", "", "", "", "", "", OleVariant());
         }},
        {"Update_Data", false, [](Link& l, const QString& db) { return l.client->Update_Data(db, l.reply); }},
        {"Update_Initialization", false,
         [](Link& l, const QString& db) { return l.client->Update_Initialization(db, l.reply, 9, "", "", "admin"); }},
        {"InsertLog_Sys", false,
         [](Link& l, const QString& db) { return l.client->InsertLog_Sys(db, l.reply, "表格测试", "admin"); }},
        {"Exe_SQL", false,
         [](Link& l, const QString& db) {
             return l.client->Exe_SQL(db, l.reply, "update P_Unit set P_Unit=P_Unit where 1=0");
         }},
        {"GetSearchData write", false,
         [](Link& l, const QString& db) {
             return l.select(db, "insert into P_Unit (P_Unit) values ('表格测试'); select 1");
         }},
        {"GetSearchData ledger", false, [](Link& l, const QString& db) { return l.select(db, "select * from PJ_CK"); }},
        {"GetSearchData operators", true,
         [](Link& l, const QString& db) { return l.select(db, "select * from Users where u_ht<>0"); }},
        {"GetSearchData settings", true,
         [](Link& l, const QString& db) { return l.select(db, "select * from Sys_Setup"); }},
    };
    return list;
}

bool refusedForSignIn(const QString& reply)
{
    return reply == kSignInFirst || reply.startsWith(QStringLiteral("本连接登录的是账套"));
}

}   // namespace

// Every call × signed in or not × operator × own or other account set: answered past the
// sign-in guard, or refused with nothing written in either account set.
TEST_F(SignInGuardTest, CallsBeforeAndAfterSignInTable)
{
    for (const QString& op : {QStringLiteral("admin"), QStringLiteral("张伟"), QStringLiteral("收银员小陈")}) {
        for (const bool signedIn : {false, true}) {
            for (const QString& target : {own(), kOther}) {
                Link link(server());
                if (signedIn) {
                    ASSERT_EQ(link.prove(own(), op, passwordOf(server(), op)), 0) << link.reply.toStdString();
                    ASSERT_EQ(link.registerAs(own(), op), 0) << link.reply.toStdString();
                }
                const bool reaches = signedIn && target == own();
                for (const Call& c : calls()) {
                    // Signed in, the reads open before sign-in reach the connection's own set only.
                    const bool open = c.openBeforeSignIn && !signedIn;
                    const QByteArray before = fingerprint(own()) + fingerprint(kOther);
                    link.reply.clear();
                    const int r = c.run(link, target);
                    const std::string where = std::string(c.what) + " as " + op.toStdString()
                        + (signedIn ? " signed in" : " not signed in") + " on " + target.toStdString() + ": "
                        + link.reply.toStdString();
                    if (reaches || open) {
                        EXPECT_FALSE(refusedForSignIn(link.reply)) << where;
                    } else {
                        EXPECT_NE(r, 0) << where;
                        EXPECT_TRUE(refusedForSignIn(link.reply)) << where;
                        EXPECT_EQ(fingerprint(own()) + fingerprint(kOther), before) << where;
                    }
                }
            }
        }
    }
}

// czydl takes only the operator this same connection proved, on that same account set.
TEST_F(SignInGuardTest, CzydlNeedsThePasswordProvedOnThisConnection)
{
    const QString admin = QStringLiteral("admin");
    {
        Link l(server());
        EXPECT_NE(l.registerAs(own(), admin), 0) << "no proof";
        const int failed = failedSignIns(admin);
        EXPECT_NE(l.prove(own(), admin, QStringLiteral("wrong")), 0);
        EXPECT_NE(l.registerAs(own(), admin), 0) << "a wrong password proves nothing";
        EXPECT_TRUE(waitForFailedSignIns(admin, failed + 1));
    }
    {
        Link l(server());
        ASSERT_EQ(l.prove(own(), QStringLiteral("收银员小陈"), passwordOf(server(), "收银员小陈")), 0)
            << l.reply.toStdString();
        EXPECT_NE(l.registerAs(own(), admin), 0) << "proved another operator";
        EXPECT_NE(l.registerAs(kOther, QStringLiteral("收银员小陈")), 0) << "proved on another account set";
        EXPECT_NE(l.client->czydl(own(), l.reply, QStringLiteral("收银员小陈"), QStringLiteral("quilmar-OTHER"), 50), 0)
            << "another connection's client id";
        EXPECT_EQ(l.registerAs(own(), QStringLiteral("收银员小陈")), 0) << l.reply.toStdString();
    }
    {
        // A proof on one connection does nothing for another with the same client id.
        Link first(server());
        ASSERT_EQ(first.prove(own(), admin, passwordOf(server(), admin)), 0);
        Link second(server());
        EXPECT_NE(second.registerAs(own(), admin), 0);
    }
    {
        Link l(server());
        ASSERT_EQ(l.prove(kOther, admin, server().adminPassword()), 0) << l.reply.toStdString();
        EXPECT_NE(l.registerAs(own(), admin), 0) << "proved on the other account set";
        EXPECT_EQ(l.registerAs(kOther, admin), 0) << l.reply.toStdString();
    }
}

// Each demo operator has a password and a salt of its own.
TEST_F(SignInGuardTest, DemoOperatorsEachHaveTheirOwnPassword)
{
    const QStringList names{QStringLiteral("admin"),      QStringLiteral("张伟"),       QStringLiteral("收银员小陈"),
                            QStringLiteral("收银员小林"), QStringLiteral("装机员小王"), QStringLiteral("装机员小赵")};
    QSet<QString> hashes;
    for (const QString& name : names) {
        hashes.insert(storedPassword(name));
        Link l(server());
        EXPECT_EQ(l.prove(own(), name, passwordOf(server(), name)), 0) << name.toStdString() << l.reply.toStdString();
        const QString someoneElses = passwordOf(server(), name == names[0] ? names[1] : names[0]);
        const int failed = failedSignIns(name);
        EXPECT_NE(l.prove(own(), name, someoneElses), 0) << name.toStdString();
        EXPECT_TRUE(waitForFailedSignIns(name, failed + 1)) << name.toStdString();
    }
    EXPECT_EQ(hashes.size(), names.size());
}

// The counter's operator list with its hashes goes only to a connection that proved a password,
// and holds the counter operators with what the offline sign-in reads.
TEST_F(SignInGuardTest, CounterOperatorListNeedsAProvedPassword)
{
    Link l(server());
    OleVariant packet;
    EXPECT_NE(l.client->Select_PosCzy(own(), l.reply, packet), 0);
    EXPECT_EQ(l.reply, kSignInFirst);
    ASSERT_EQ(l.prove(own(), QStringLiteral("收银员小陈"), passwordOf(server(), "收银员小陈")), 0);
    EXPECT_NE(l.client->Select_PosCzy(kOther, l.reply, packet), 0) << "proved on another account set";
    ASSERT_EQ(l.client->Select_PosCzy(own(), l.reply, packet), 0) << l.reply.toStdString();
    const PacketContent p = PacketCodec::decode(packet.packetBytes());
    QStringList fields;
    for (const FieldDef& f : p.fields) fields << f.name.toLower();
    EXPECT_EQ(fields.join(','), QStringLiteral("auto_id,id,u_name,u_pass,u_qt,u_pos,mryg,yhje,chain_id,chain_name"));
    QStringList names;
    for (const auto& row : p.rows) names << row[2].toString();
    EXPECT_EQ(names.join(','), QStringLiteral("admin,收银员小陈,收银员小林"));
}

// Before sign-in client SQL reads only what the sign-in dialogs read; after it, on one
// account set only; the log line names the operator signed in, whatever name it was sent.
TEST_F(SignInGuardTest, ClientSqlAndTheLogFollowTheSignIn)
{
    Link l(server());
    PacketContent rows;
    EXPECT_EQ(l.select(own(), QStringLiteral("select U_Name, U_Pass from Users where u_qt<>0"), &rows), 0);
    ASSERT_FALSE(rows.rows.empty());
    for (const auto& row : rows.rows) EXPECT_EQ(row[1].toString(), QString()) << "the password column reads as NULL";
    for (const QString& sql : {QStringLiteral("select * from sqlite_master"),
                               QStringLiteral("select U_Name from Users where U_Name in (select U_Name from UseLog)"),
                               QStringLiteral("with x as (select U_Name from UseLog) select * from Users, x"),
                               QStringLiteral("select U_Name from Users union select C_Name from CustomerBasic"),
                               QStringLiteral("select * from CustomerBasic")}) {
        EXPECT_NE(l.select(own(), sql), 0) << sql.toStdString();
        EXPECT_EQ(l.reply, kSignInFirst) << sql.toStdString();
    }
    const int before = logLines(own(), QStringLiteral("冒名%"));
    EXPECT_NE(l.client->InsertLog_Sys(own(), l.reply, QStringLiteral("冒名一"), QStringLiteral("admin")), 0);
    ASSERT_EQ(l.prove(own(), QStringLiteral("收银员小陈"), passwordOf(server(), "收银员小陈")), 0);
    ASSERT_EQ(l.registerAs(own(), QStringLiteral("收银员小陈")), 0);
    ASSERT_EQ(l.client->InsertLog_Sys(own(), l.reply, QStringLiteral("冒名二"), QStringLiteral("admin")), 0)
        << l.reply.toStdString();
    const sql::Result r = open(own())->queryNative(
        QStringLiteral("select U_Name from UseLog where Content like '冒名%'"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(int(r.packet.rows.size()), before + 1);
    EXPECT_EQ(r.packet.rows.back()[0].toString(), QStringLiteral("收银员小陈"));

    EXPECT_EQ(l.select(own(), QStringLiteral("select count(*) from PJ_CK")), 0) << l.reply.toStdString();
    EXPECT_NE(l.select(kOther, QStringLiteral("select count(*) from PJ_CK")), 0);
    EXPECT_TRUE(l.reply.contains(kOther)) << l.reply.toStdString();
    // The sign-in tables of the other set too, though they are open before sign-in.
    EXPECT_NE(l.select(kOther, QStringLiteral("select U_Name from Users")), 0);
    EXPECT_TRUE(l.reply.contains(kOther)) << l.reply.toStdString();
}

// The password statement changes the signed-in operator's own password, or another's for one
// who may edit operators.
TEST_F(SignInGuardTest, PasswordChangeOnlyOwnOrWithTheOperatorsRight)
{
    const QString clerk = QStringLiteral("口令测试文员");
    server().execStraight(
        QStringLiteral(
            "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, "
            "U_Other, "
            "U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name) values ('91', '%1', '', 1, 0, 0, "
            "'%2', '', '', '', '', '', '', '', '', '', '', 0, '01', '总店')")
            .arg(clerk, QString(40, QLatin1Char('0'))));
    Link admin(server());
    ASSERT_EQ(admin.prove(own(), QStringLiteral("admin"), server().adminPassword()), 0);
    ASSERT_EQ(admin.registerAs(own(), QStringLiteral("admin")), 0);
    ASSERT_EQ(admin.client->Exe_SQL(own(), admin.reply,
                                    QStringLiteral("update Users set U_Pass='wenyuan' where U_Name='%1'").arg(clerk)),
              0)
        << admin.reply.toStdString();

    Link l(server());
    const QString adminHash = storedPassword(QStringLiteral("admin"));
    EXPECT_NE(l.client->Exe_SQL(own(), l.reply, QStringLiteral("update Users set U_Pass='x' where U_Name='admin'")), 0);
    ASSERT_EQ(l.prove(own(), clerk, QStringLiteral("wenyuan")), 0) << l.reply.toStdString();
    ASSERT_EQ(l.registerAs(own(), clerk), 0);
    EXPECT_NE(l.client->Exe_SQL(own(), l.reply, QStringLiteral("update Users set U_Pass='x' where U_Name='admin'")), 0);
    EXPECT_EQ(storedPassword(QStringLiteral("admin")), adminHash);
    EXPECT_EQ(
        l.client->Exe_SQL(own(), l.reply, QStringLiteral("update Users set U_Pass='neu' where U_Name='%1'").arg(clerk)),
        0)
        << l.reply.toStdString();
    Link again(server());
    EXPECT_EQ(again.prove(own(), clerk, QStringLiteral("neu")), 0) << again.reply.toStdString();
}

// Wrong passwords for one operator wait longer each time and leave a log line; another
// operator's right password is not held up by them.
TEST_F(SignInGuardTest, FailedAttemptsSlowDownAndAreLogged)
{
    // An operator of the test's own, with admin's password: another test's failed sign-ins are
    // logged after their answers, so a count over every operator could take one of theirs in.
    const QString target = QStringLiteral("限速测试员");
    server().execStraight(QStringLiteral("insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, "
                                         "U_Purchase, U_Sale, U_Kc, U_Money, U_Other, "
                                         "U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name) "
                                         "select '92', '%1', U_Pass, 1, 0, 0, "
                                         "'', '', '', '', '', '', '', '', '', '', '', 0, '01', '总店' from Users where "
                                         "U_Name = 'admin' and not exists "
                                         "(select 1 from Users where U_Name = '%1')")
                              .arg(target));
    const int logged = failedSignIns(target);
    Link l(server());
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 3; ++i) EXPECT_NE(l.prove(own(), target, QStringLiteral("guess%1").arg(i)), 0);
    EXPECT_GE(t.elapsed(), 700) << "the second and third wrong attempt wait 250 and 500 ms";
    Link other(server());
    EXPECT_EQ(other.prove(own(), QStringLiteral("装机员小王"), passwordOf(server(), "装机员小王")), 0);
    EXPECT_TRUE(waitForFailedSignIns(target, logged + 3)) << failedSignIns(target);
    EXPECT_EQ(l.prove(own(), target, server().adminPassword()), 0) << l.reply.toStdString();
}
