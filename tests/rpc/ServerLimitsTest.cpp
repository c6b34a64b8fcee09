// A shop's day against one account set: a long report beside the counter's short calls, many
// writers at once, clients that vanish, and every bound the server keeps against hostile input.
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Connection.h"
#include "platform/rpc/Link.h"
#include "platform/rpc/Server.h"
#include "platform/rpc/Wire.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include "tests/rpc/RawClient.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace qm;
using namespace qm::rpc;
using qm::testing::ServerTest;
using qm::testing::TestServer;
using Clock = std::chrono::steady_clock;

namespace qm::testing {

rpc::Socket rawSignedIn(const TestServer& server, const QByteArray& user)
{
    rpc::Socket s = rpc::Socket::connectTo(QStringLiteral("127.0.0.1"), server.port(), 5000);
    FrameType type;
    Reader r(s.recvFrame(&type, 4096, 5000));
    r.raw(5);
    r.u16();
    const QByteArray serverNonce = r.raw(kNonceSize);
    const QByteArray clientNonce = randomNonce();
    Writer w;
    w.u16(kProtocolVersion);
    w.bytes(user);
    w.raw(clientNonce);
    w.raw(clientProof(server.password().toUtf8(), serverNonce, clientNonce, user));
    s.sendFrame(FrameType::Auth, w.take(), 5000);
    s.recvFrame(&type, 4096, 5000);
    EXPECT_EQ(type, FrameType::Welcome);
    return s;
}

}   // namespace qm::testing

namespace {
using qm::testing::rawSignedIn;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A workstation of its own: one connection, the two generic SQL methods.
class Client {
public:
    Client(const TestServer& server, const QString& user, const QString& account = {}, bool signIn = true)
        : m_account(account.isEmpty() ? server.account() : account)
    {
        m_connection.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        m_connection.setParam(QStringLiteral("Port"), QString::number(server.port()));
        m_connection.setParam(QStringLiteral("DSAuthenticationUser"), user);
        m_connection.setParam(QStringLiteral("DSAuthenticationPassword"), server.password());
        m_connection.open();
        m_proxy = std::make_unique<TServerMethods1Client>(&m_connection);
        // As a workstation does: admin signed in with the password, or the server answers nothing.
        if (signIn
            && !qm::testing::proveAndSignIn(*m_proxy, m_account, QStringLiteral("admin"),
                                            qm::testing::passwordOf(server, "admin"), user, &m_reply))
            ADD_FAILURE() << m_reply.toStdString();
    }
    // The result code; reply() holds the server's text.
    int exec(const QString& sql) { return m_proxy->Exe_SQL(m_account, m_reply, sql); }
    int query(const QString& sql, DataSet* rows = nullptr)
    {
        OleVariant v;
        const int rc = m_proxy->GetSearchData(m_account, m_reply, sql, v);
        if (rc == 0 && rows) v.loadInto(*rows);
        return rc;
    }
    QString first(const QString& sql)
    {
        DataSet ds;
        if (query(sql, &ds) != 0) return QStringLiteral("REFUSED ") + m_reply;
        if (ds.recordCount() == 0) return QStringLiteral("NO ROWS");
        ds.first();
        return ds.field(0).isNull() ? QStringLiteral("NULL") : ds.field(0).asString();
    }
    const QString& reply() const { return m_reply; }

private:
    QString m_account;
    QString m_reply;
    rpc::Connection m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
};

// Numbers 1..n in a table, for queries that take as long as a test needs (client SQL neither
// creates a table of the account set nor writes one that no form writes).
void fillNumbers(const QString& table, int n)
{
    QString sql = QStringLiteral("create table %1 (n int); insert into %1 (n) values ").arg(table);
    for (int i = 1; i <= n; ++i) sql += QStringLiteral("%1(%2)").arg(i > 1 ? "," : "").arg(i);
    ASSERT_TRUE(qm::testing::execStraight(sql));
}

// Where the client's own write is what a test watches (its turn, its cancel, the file it
// grows), the write is a courier added to the couriers' list, a table every back-office
// operator's texts may write; a test counts the rows it added by their name.
QString courierAdded(const QString& name, const QString& remark = QString())
{
    return QStringLiteral("insert into Kdxx (Kdxx_Mc, Kdxx_bz) values (%1, %2)")
        .arg(sql::quote(name), sql::quote(remark));
}
QString couriersNamed(const QString& name)
{
    return QStringLiteral("select count(*) from Kdxx where Kdxx_Mc = %1").arg(sql::quote(name));
}

// Seconds of work for SQLite: a count over a cross join of the numbers with themselves.
QString longQuery(const QString& table)
{
    return QStringLiteral("select count(*) from %1 a, %1 b, %1 c, %1 d where a.n + b.n + c.n + d.n > 3").arg(table);
}

// Sends method(account, "", sql[, unassigned]) without waiting for its answer.
void sendSqlCall(Socket& s, const QString& method, const QString& account, const QString& sql)
{
    Writer p;
    p.string(method);
    s.sendFrame(FrameType::Prepare, p.take(), 5000);
    FrameType type;
    Reader prepared(s.recvFrame(&type, 65536, 5000));
    ASSERT_EQ(type, FrameType::Prepared);
    const std::uint32_t handle = prepared.u32();
    const std::uint16_t n = prepared.u16();
    Writer e;
    e.u32(handle);
    e.u16(n);
    for (std::uint16_t i = 0; i < n; ++i) {
        const auto declared = WireType(prepared.u8());
        prepared.u8();
        const QString name = prepared.string();
        e.value(declared == WireType::Packet ? Variant()
                                             : Variant(qm::Value(name == QLatin1String("Client_Database") ? account
                                                                     : name == QLatin1String("SqlStr")    ? sql
                                                                                                       : QString())));
    }
    s.sendFrame(FrameType::Execute, e.take(), 5000);
}

void sendExeSql(Socket& s, const QString& account, const QString& sql)
{
    sendSqlCall(s, QStringLiteral("TServerMethods1.Exe_SQL"), account, sql);
}

// A socket from a loopback address of its own choosing (127.0.0.x), so that tests can stand
// for another machine.
int rawFrom(const char* source, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A figure of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
qint64 statusKiB(qint64 pid, const QByteArray& field)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

qint64 residentKiB(qint64 pid) { return statusKiB(pid, "VmRSS"); }

// The process's peak resident memory (VmHWM) counted afresh from now; false where the system
// does not allow it.
bool resetPeak(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1 && f.flush();
}

// The server's resident memory once it has fallen to `bound` KiB, or its last reading after a
// minute (a hang guard: what is waited for is the state, not a time).
qint64 residentOnceAtMost(qint64 pid, qint64 bound)
{
    qint64 now = residentKiB(pid);
    for (int i = 0; i < 1200 && now > bound; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = residentKiB(pid);
    }
    return now;
}

const QString kRepliesBusy = QStringLiteral("服务器正忙：同时查询的数据过多，请稍后再试或缩小查询范围。");

// The processor time a process has had, user and system, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    // after the name in parentheses: state is field 3, utime and stime fields 14 and 15
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

class ServerConcurrencyTest : public ServerTest {};

}   // namespace

TEST_F(ServerConcurrencyTest, ALongReadLeavesShortReadsAndWritesTheirPace)
{
    fillNumbers(QStringLiteral("LongNums"), 100);

    std::atomic<bool> longDone{false};
    auto report = std::async(std::launch::async, [&] {
        Client c(server(), QStringLiteral("report"));
        const QString n = c.first(longQuery(QStringLiteral("LongNums")));
        longDone = true;
        return n;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the report is running

    // The counter's forty calls all end while the report still runs: none waited for it. (A
    // bound on their time would measure the machine's load, not the server.)
    Client counter(server(), QStringLiteral("counter"));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(counter.first(couriersNamed(QStringLiteral("sale"))).toInt(), i);
        EXPECT_EQ(counter.exec(courierAdded(QStringLiteral("sale"))), 0) << counter.reply().toStdString();
    }
    EXPECT_FALSE(longDone) << "the counter's calls waited for the report to end";
    // The report ends with its count, or, on a machine loaded enough to take longer than the
    // server's statement time limit, stopped by that limit.
    const QString reported = report.get();
    if (reported != QString::number(100LL * 100 * 100 * 100)) {
        EXPECT_TRUE(reported.startsWith(QStringLiteral("REFUSED")) && reported.contains(QStringLiteral("时间限制")))
            << reported.toStdString();
    }
}

TEST_F(ServerConcurrencyTest, SixtyFourWritersAllGetTheirTurn)
{
    Client setup(server(), QStringLiteral("setup"));
    constexpr int kWriters = 64, kCalls = 100;
    std::atomic<int> failures{0};
    QString firstFailure;
    std::mutex failureMutex;
    // Sixty-four workstations signed in, then all writing at once.
    std::vector<std::unique_ptr<Client>> clients;
    for (int w = 0; w < kWriters; ++w)
        clients.push_back(std::make_unique<Client>(server(), QStringLiteral("writer-%1").arg(w)));
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            Client& c = *clients[std::size_t(w)];
            for (int k = 0; k < kCalls; ++k) {
                if (c.exec(courierAdded(QStringLiteral("writer"), QStringLiteral("%1-%2").arg(w).arg(k))) != 0) {
                    ++failures;
                    std::lock_guard lock(failureMutex);
                    if (firstFailure.isEmpty()) firstFailure = c.reply();
                }
            }
        });
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0) << firstFailure.toStdString();
    EXPECT_EQ(setup.first(couriersNamed(QStringLiteral("writer"))).toInt(), kWriters * kCalls);
    EXPECT_EQ(setup.first(QStringLiteral("select count(distinct Kdxx_bz) from Kdxx where Kdxx_Mc = 'writer'")).toInt(),
              kWriters * kCalls);
}

TEST_F(ServerConcurrencyTest, AVanishedClientsLongWriteIsCancelledAndRolledBack)
{
    Client c(server(), QStringLiteral("setup"));
    fillNumbers(QStringLiteral("VanishNums"), 150);
    {
        Socket s = rawSignedIn(server());
        sendExeSql(s, server().account(),
                   courierAdded(QStringLiteral("vanished"))
                       + QStringLiteral("; insert into Kdxx (Kdxx_Mc, Kdxx_bz) select 'vanished', (")
                       + longQuery(QStringLiteral("VanishNums")) + QStringLiteral(")"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }   // the client goes with its call still running, holding the write turn
    // A write left to run would hold the turn for minutes and then keep its row: the row's
    // absence is the proof; the time only guards a hang.
    const auto t0 = Clock::now();
    EXPECT_EQ(c.exec(courierAdded(QStringLiteral("after"))), 0) << c.reply().toStdString();
    EXPECT_LT(msSince(t0), 60000.0) << "the vanished client's write still held the turn";
    EXPECT_EQ(c.first(couriersNamed(QStringLiteral("vanished"))), QStringLiteral("0"));
}

TEST_F(ServerConcurrencyTest, ClientSqlReachesNothingBeyondTheData)
{
    Client c(server(), QStringLiteral("prober"));
    struct Case {
        const char* sql;
        const char* answer;   // the first cell, or the start of "REFUSED ..."
    };
    const Case cases[] = {
        {"select fts3_tokenizer('simple')", "REFUSED"},
        {"select * from pragma_database_list", "REFUSED"},
        {"select name from pragma_table_info('Users')", "REFUSED"},
        {"select load_extension('/tmp/x.so')", "REFUSED"},
        {"select sqlite_version()", "REFUSED"},
        // the hash reads as NULL in any form, so no answer tells anything of it
        {"select U_Pass from Users where U_Name='admin'", "NULL"},
        {"select * from Users where U_Name='admin'", "1"},
        {"select U_Pass+'' from Users where U_Name='admin'", "NULL"},
        {"select max(U_Pass) from Users", "NULL"},
        {"select count(*) from Users where U_Pass like 'pbkdf2%'", "0"},
        {"select count(*) from (select U_Pass as p from Users) as t where p is not null", "0"},
    };
    for (const Case& k : cases)
        EXPECT_TRUE(c.first(QString::fromUtf8(k.sql)).startsWith(QString::fromUtf8(k.answer)))
            << k.sql << " -> " << c.first(QString::fromUtf8(k.sql)).toStdString();
    DataSet users;
    ASSERT_EQ(c.query(QStringLiteral("select * from Users where U_Name='admin'"), &users), 0);
    users.first();
    EXPECT_TRUE(users.fieldByName(QStringLiteral("U_Pass")).isNull());

    const char* refusedWrites[] = {
        // (admin may change a password with the one password statement; no other form writes it)
        "update Users set U_Pass='guess' where U_Name like 'adm%'",
        "insert into Users (id, U_Name, U_Pass) values ('77', 'intruder', 'known')",
        "attach database '/tmp/qm-attach.db' as other",
        "create virtual table Fts using fts4(body)",
        "create trigger T1 after insert on UseLog begin update Users set U_Name=U_Name; end",
        // operators are the operator methods' to add and change
        "insert into Users (id, U_Name) values ('78', 'nopass')",
        "update Users set U_Name='nopass2' where U_Name='admin'",
    };
    for (const char* sql : refusedWrites) {
        EXPECT_NE(c.exec(QString::fromUtf8(sql)), 0) << sql;
        EXPECT_FALSE(c.reply().contains(QStringLiteral("locked"))) << c.reply().toStdString();
    }
    // An operator an older tool left without a password is fine: only an empty password opens it.
    server().execStraight(QStringLiteral("insert into Users (id, U_Name) values ('78', 'nopass2')"));
    QString reply;
    OleVariant row;
    EXPECT_NE(pub()._Server->Yz_use(server().account(), QStringLiteral("nopass2"), QStringLiteral("x"), reply, row), 0);
    EXPECT_EQ(pub()._Server->Yz_use(server().account(), QStringLiteral("nopass2"), QString(), reply, row), 0)
        << reply.toStdString();
    EXPECT_NE(pub()._Server->Yz_use(server().account(), QStringLiteral("admin"), QString(), reply, row), 0);
}

TEST_F(ServerConcurrencyTest, OversizedTextsAndRepliesAreRefusedWithTheirSize)
{
    Client c(server(), QStringLiteral("big"));
    QString huge = QStringLiteral("select count(*) from Users where 1=1");
    while (huge.size() < 1100 * 1024) huge += QStringLiteral(" and 1=1");
    EXPECT_NE(c.query(huge), 0);
    EXPECT_TRUE(c.reply().startsWith(QStringLiteral("SQL 语句过长"))) << c.reply().toStdString();
    EXPECT_NE(c.exec(huge), 0);
    // deep but under the size cap: SQLite's own limits refuse it
    QString deep = QStringLiteral("select count(*) from Users where ");
    for (int i = 0; i < 3000; ++i) deep += QStringLiteral("(");
    deep += QStringLiteral("1=1");
    for (int i = 0; i < 3000; ++i) deep += QStringLiteral(")");
    EXPECT_NE(c.query(deep), 0);
    EXPECT_EQ(c.first(QStringLiteral("select count(*) from Users where U_Name='admin'")), QStringLiteral("1"));
}

// Texts shaped against the translator: nested far past what any stack holds, and long enough
// that rewriting them over and over would take hours. Before sign-in (where GetSearchData
// still looks at the text) and after it, by either method, each is answered at once and the
// next call is served; one whose client goes away with it leaves no core busy.
TEST_F(ServerConcurrencyTest, TextsShapedAgainstTheTranslatorAreAnsweredAtOnce)
{
    const QString deep = QStringLiteral("select count(*) from Users where ") + QString(100000, QLatin1Char('('))
        + QStringLiteral("1=1") + QString(100000, QLatin1Char(')'));
    const QString sums = QStringLiteral("select count(*) from Users where U_Name='admin' and 1")
        + QStringLiteral("+0").repeated(100000) + QStringLiteral(" > 0");
    const QString longList = QStringLiteral("select count(*) from Users where U_Name in ('admin'")
        + QStringLiteral(", 'x'").repeated(40000) + QLatin1Char(')');
    const QString admins = QStringLiteral("select count(*) from Users where U_Name='admin'");
    Client c(server(), QStringLiteral("counter"));
    {
        Client anonymous(server(), QStringLiteral("before sign-in"), {}, false);
        const auto before = Clock::now();
        for (const QString* text : {&deep, &sums}) {
            EXPECT_NE(anonymous.query(*text), 0);
            EXPECT_NE(anonymous.exec(*text), 0);
            EXPECT_EQ(c.first(admins), QStringLiteral("1"));
        }
        EXPECT_EQ(anonymous.first(longList), QStringLiteral("1"));   // the operators are open before sign-in
        EXPECT_LT(msSince(before), 30000.0);                         // a hang guard
    }
    const auto t0 = Clock::now();
    EXPECT_NE(c.query(deep), 0);
    EXPECT_TRUE(c.reply().contains(QStringLiteral("嵌套过深"))) << c.reply().toStdString();
    EXPECT_NE(c.exec(deep), 0);
    EXPECT_TRUE(c.reply().contains(QStringLiteral("嵌套过深"))) << c.reply().toStdString();
    EXPECT_NE(c.query(sums), 0);
    EXPECT_TRUE(c.reply().contains(QStringLiteral("过长"))) << c.reply().toStdString();
    EXPECT_NE(c.exec(sums), 0);
    EXPECT_TRUE(c.reply().contains(QStringLiteral("过长"))) << c.reply().toStdString();
    EXPECT_EQ(c.first(longList), QStringLiteral("1"));
    EXPECT_LT(msSince(t0), 30000.0);
    EXPECT_EQ(c.first(admins), QStringLiteral("1"));

    // Sent and left: once the server has answered, its processor time stops growing.
    for (const QString* text : {&deep, &sums, &longList}) {
        Socket s = rawSignedIn(server());
        sendSqlCall(s, QStringLiteral("TServerMethods1.GetSearchData"), server().account(), *text);
    }
    const auto left = Clock::now();
    qint64 before = cpuTicks(server().pid());
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const qint64 now = cpuTicks(server().pid());
        if (now - before < sysconf(_SC_CLK_TCK) / 5) break;   // under a fifth of a core
        before = now;
        ASSERT_LT(msSince(left), 60000.0) << "the server kept a core busy after its clients went";
    }
    EXPECT_EQ(c.first(admins), QStringLiteral("1"));
}

TEST(ServerBounds, RepliesPastTheCapAreRefusedAndMemoryComesBack)
{
    TestServer server;
    TestServer::Options options;
    options.settings = {{QStringLiteral("MaxReplyMiB"), QStringLiteral("4")}};
    server.start(options);
    Client c(server, QStringLiteral("big"));
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("create table Wide (id int primary key, t varchar(200)); "
                                                         "insert into Wide (id, t) values (1, replicate('x', 200))")));
    for (int doubling = 0; doubling < 15; ++doubling)   // 32768 rows of 200 characters: about 7 MB
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into Wide (id, t) select id + (select max(id) from Wide), t from Wide")));
    EXPECT_EQ(c.first(QStringLiteral("select count(*) from Wide")), QStringLiteral("32768"));   // a reader is warm
    const qint64 idle = residentKiB(server.pid());
    EXPECT_NE(c.query(QStringLiteral("select * from Wide")), 0);
    EXPECT_TRUE(c.reply().startsWith(QStringLiteral("查询结果过大"))) << c.reply().toStdString();
    DataSet ds;
    EXPECT_EQ(c.query(QStringLiteral("select top 1000 * from Wide"), &ds), 0) << c.reply().toStdString();
    EXPECT_EQ(ds.recordCount(), 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(residentKiB(server.pid()), idle + 16 * 1024) << "idle " << idle << " KiB";
}

// Eight big reports at once share one budget of memory: each either comes whole or is refused
// with the budget's text, the server serving on; the server's peak stays near the budget, not
// eight replies over it; and once the replies have gone out the memory is handed back.
TEST(ServerBounds, RepliesBuiltAtOnceShareOneBudgetAndGiveTheirMemoryBack)
{
    constexpr qint64 kBudgetMiB = 40;
    TestServer server;
    TestServer::Options options;
    options.settings = {{QStringLiteral("MaxReplyMiB"), QStringLiteral("32")},
                        {QStringLiteral("ReplyBudgetMiB"), QString::number(kBudgetMiB)}};
    server.start(options);
    Client c(server, QStringLiteral("setup"));
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("create table Wide (id int primary key, t varchar(1000))")));
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("insert into Wide (id, t) values (1, replicate('x', 1000))")));
    for (int doubling = 0; doubling < 9; ++doubling)   // 512 rows: half a megabyte of file for the readers to map
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into Wide (id, t) select id + (select max(id) from Wide), t from Wide")));
    ASSERT_EQ(c.first(QStringLiteral("select count(*) from Wide")), QStringLiteral("512"));
    const qint64 pid = server.pid();
    const qint64 idle = residentKiB(pid);

    // 28,672 rows of a kilobyte: 29 MB, under the cap and the budget alone; eight need 230 MB.
    const QString report = QStringLiteral("select a.t, b.id from Wide a, Wide b where b.id <= 56");
    constexpr int kRows = 512 * 56;
    {
        DataSet alone;
        ASSERT_EQ(c.query(report, &alone), 0) << c.reply().toStdString();
        ASSERT_EQ(alone.recordCount(), kRows);
    }
    constexpr int kClients = 8;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(std::make_unique<Client>(server, QStringLiteral("report-%1").arg(i)));
    // The eight reports sent together; each answer whole, or the budget's text.
    auto burst = [&] {
        std::vector<std::pair<int, QString>> answers(kClients);
        std::latch go(1);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClients; ++i)
            threads.emplace_back([&, i] {
                go.wait();
                DataSet rows;
                Client& k = *clients[std::size_t(i)];
                const int rc = k.query(report, &rows);
                answers[std::size_t(i)] = {rc, rc == 0 && rows.recordCount() == kRows ? QString() : k.reply()};
            });
        go.count_down();
        for (std::thread& t : threads) t.join();
        int whole = 0;
        for (const auto& [rc, reply] : answers) {
            if (rc == 0) ++whole;
            EXPECT_TRUE(rc == 0 ? reply.isEmpty() : reply == kRepliesBusy) << rc << " " << reply.toStdString();
        }
        EXPECT_GE(whole, 1) << "the budget held every report back";
    };
    // The first burst opens the readers eight reports take, which the server keeps for later.
    burst();
    const qint64 warm = residentOnceAtMost(pid, idle + 48 * 1024);
    ASSERT_LE(warm, idle + 48 * 1024) << "idle " << idle << " KiB, after the first burst " << warm << " KiB";
    const bool peakKnown = resetPeak(pid);
    burst();

    // Rows held as values before they are typed, and a writing batch's select, take room from the
    // same budget: a cross join of them is refused instead of growing to gigabytes. Exe_SQL reads no
    // rows: the select at the end of its text keeps none.
    for (const char* sql : {"select case when a.id > 0 then a.t end from Wide a, Wide b",
                            "update Kdxx set Kdxx_bz = Kdxx_bz where 1 = 0; select a.t from Wide a, Wide b"}) {
        EXPECT_NE(c.query(QString::fromUtf8(sql)), 0) << sql;
        EXPECT_EQ(c.reply(), kRepliesBusy) << sql;
    }
    EXPECT_EQ(c.exec(QStringLiteral("update Kdxx set Kdxx_bz = Kdxx_bz where 1 = 0; select a.t from Wide a, Wide b")),
              0)
        << c.reply().toStdString();

    // The budget and a fixed allowance for the server's own work: far below the 230 MB the eight
    // replies alone would take.
    if (peakKnown) {
        const qint64 peak = statusKiB(pid, "VmHWM");
        EXPECT_LT(peak - warm, (kBudgetMiB + 32) * 1024) << "before " << warm << " KiB, peak " << peak << " KiB";
    }
    EXPECT_EQ(c.first(QStringLiteral("select count(*) from Wide")), QStringLiteral("512"));
    const qint64 after = residentOnceAtMost(pid, warm + 16 * 1024);
    EXPECT_LE(after, warm + 16 * 1024) << "before " << warm << " KiB, after the replies " << after << " KiB";
}

// A clerk's writing text that takes long to translate is translated before its write waits for
// the turn: another till's sale is answered meanwhile, and the writer runs that translation
// instead of making its own in the turn. The server's test hook holds the translation for as
// long as the test wants, however fast the translator becomes.
TEST(ServerBounds, AWriteSlowToTranslateHoldsUpNoOtherSale)
{
    QTemporaryDir dir;
    const QString hold = dir.filePath(QStringLiteral("hold"));
    const QString reached = hold + QStringLiteral(".reached");
    qputenv("QM_TEST_HOLD_TRANSLATION", hold.toLocal8Bit());
    TestServer server;
    server.start();
    qunsetenv("QM_TEST_HOLD_TRANSLATION");
    // The clerk's text and the till's sale both write the couriers' list, which every back-office
    // operator may write.
    server.execStraight(QStringLiteral("insert into Kdxx (Kdxx_Mc, Kdxx_Tel) values ('slow', '0')"));
    auto setHold = [&](const QString& words) {
        QFile f(hold);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(words.toUtf8()) == words.toUtf8().size();
    };
    auto holds = [&] {
        QFile f(reached);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    };
    // a long chain of additions inside an update, as a slow text looks
    QString chain = QStringLiteral("cast(Kdxx_Tel as int)");
    for (int i = 0; i < 20; ++i) chain += QStringLiteral(" + 0");
    struct Case {
        const char* method;
        QString text;   // names its two markers: the first holds it, the second would hold it again
    };
    const Case cases[] = {
        {"Exe_SQL",
         QStringLiteral("update Kdxx set Kdxx_Tel = %1 + 1 where Kdxx_Mc = 'slow' and 'exe-held' <> 'exe-again'")
             .arg(chain)},
        {"GetSearchData",
         QStringLiteral("update Kdxx set Kdxx_Tel = %1 + 1 where Kdxx_Mc = 'slow' and 'gsd-held' <> 'gsd-again'; "
                        "select Kdxx_Tel from Kdxx where Kdxx_Mc = 'slow'")
             .arg(chain)},
    };
    Client till(server, QStringLiteral("till"));
    int sales = 0, updates = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        const QString held = k.text.section(QLatin1Char('\''), 1, 1), again = k.text.section(QLatin1Char('\''), 3, 3);
        QFile::remove(reached);
        ASSERT_TRUE(setHold(held));
        const bool exe = QLatin1String(k.method) == QLatin1String("Exe_SQL");
        auto clerk = std::async(std::launch::async, [&] {
            Client c(server, QStringLiteral("clerk"));
            const int rc = exe ? c.exec(k.text) : c.query(k.text);
            return std::make_pair(rc, c.reply());
        });
        // Whatever fails below, the clerk's text is let go, so that its call ends.
        struct LetGo {
            const QString& file;
            ~LetGo() { QFile::remove(file); }
        } letGo{hold};
        for (int i = 0; i < 6000 && holds() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(holds(), 1) << "the clerk's text never reached its translation";

        EXPECT_EQ(till.exec(QStringLiteral("insert into Kdxx (Kdxx_Mc) values ('sale')")), 0)
            << till.reply().toStdString();
        ++sales;
        EXPECT_EQ(clerk.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
            << "the clerk's text was no longer held: the sale proves nothing";
        // Let go; a second translation of the text, in the turn, would be held again until the
        // clerk's time limit refuses it.
        ASSERT_TRUE(setHold(again));
        const auto [rc, reply] = clerk.get();
        EXPECT_EQ(rc, 0) << reply.toStdString();
        ++updates;
        EXPECT_EQ(holds(), 1) << "the text was translated again";
    }
    EXPECT_EQ(till.first(QStringLiteral("select Kdxx_Tel from Kdxx where Kdxx_Mc = 'slow'")), QString::number(updates));
    EXPECT_EQ(till.first(QStringLiteral("select count(*) from Kdxx where Kdxx_Mc = 'sale'")), QString::number(sales));
}

TEST(ServerBounds, StatementsPastTheTimeLimitAreStopped)
{
    TestServer server;
    TestServer::Options options;
    options.settings = {{QStringLiteral("StatementTimeLimit"), QStringLiteral("1")}};
    server.start(options);
    Client c(server, QStringLiteral("slow"));
    fillNumbers(QStringLiteral("SlowNums"), 150);
    const auto t0 = Clock::now();
    EXPECT_NE(c.query(longQuery(QStringLiteral("SlowNums"))), 0);
    EXPECT_TRUE(c.reply().contains(QStringLiteral("时间限制"))) << c.reply().toStdString();
    EXPECT_LT(msSince(t0), 60000.0);   // a hang guard: the reply names the limit
    EXPECT_NE(c.exec(QStringLiteral("insert into Kdxx (Kdxx_Mc, Kdxx_bz) select 'slow', (")
                     + longQuery(QStringLiteral("SlowNums")) + QStringLiteral(")")),
              0);
    EXPECT_TRUE(c.reply().contains(QStringLiteral("时间限制"))) << c.reply().toStdString();
    EXPECT_EQ(c.first(couriersNamed(QStringLiteral("slow"))), QStringLiteral("0"));
}

TEST(ServerBounds, SocketsThatNeverSignInLeaveRealClientsTheirPlace)
{
    TestServer server;
    TestServer::Options options;
    options.settings = {{QStringLiteral("HandshakeTimeout"), QStringLiteral("2")},
                        {QStringLiteral("FrameTimeout"), QStringLiteral("2")}};
    server.start(options);
    Client signedIn(server, QStringLiteral("counter"));
    std::vector<int> flood;
    for (int i = 0; i < 600; ++i) {
        const int fd = rawFrom("127.0.0.2", server.port());
        if (fd >= 0) flood.push_back(fd);
    }
    EXPECT_GT(flood.size(), 500u);
    EXPECT_EQ(signedIn.first(QStringLiteral("select count(*) from Users where U_Name='admin'")), QStringLiteral("1"));
    {
        Client fresh(server, QStringLiteral("another workstation"));   // from another address
        EXPECT_EQ(fresh.first(QStringLiteral("select 1")), QStringLiteral("1"));
    }
    // A signed-in client trickling a frame is cut off once the frame deadline passes.
    Socket slow = rawSignedIn(server);
    const auto t0 = Clock::now();
    bool cut = false;
    for (int i = 0; i < 8 && !cut; ++i) {
        try {
            const char byte = i == 0 ? '\0' : 'x';
            slow.sendAll(&byte, 1, 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        } catch (const RpcError&) {
            cut = true;
        }
    }
    char c;
    if (!cut) {
        try {
            slow.recvAll(&c, 1, 3000);
        } catch (const std::exception&) {
            cut = true;
        }
    }
    EXPECT_TRUE(cut);
    EXPECT_LT(msSince(t0), 60000.0);   // a hang guard: the loop above ends in about 6 s
    for (const int fd : flood) ::close(fd);
    EXPECT_EQ(signedIn.first(QStringLiteral("select 1")), QStringLiteral("1"));
}

TEST(ServerBounds, FailedHandshakesFromOneAddressAnswerEverSlower)
{
    TestServer server;
    server.start();
    auto attempt = [&](const QString& password) {
        rpc::Connection c;
        c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c.setParam(QStringLiteral("Port"), QString::number(server.port()));
        c.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("guesser"));
        c.setParam(QStringLiteral("DSAuthenticationPassword"), password);
        c.setTimeouts(20000, 20000);
        const auto t0 = Clock::now();
        bool ok = true;
        try {
            c.open();
        } catch (const RpcError&) {
            ok = false;
        }
        return std::make_pair(ok, msSince(t0));
    };
    std::vector<double> took;
    for (int i = 0; i < 4; ++i) {
        const auto [ok, ms] = attempt(QStringLiteral("guess-%1").arg(i));
        EXPECT_FALSE(ok);
        took.push_back(ms);
    }
    // 250, 500, 1000 ms: doubling per failure. The first failure, and the first after a
    // success, wait none of it: each ends well before the fourth one's second, however loaded
    // the machine.
    EXPECT_GT(took[3], 900.0);
    EXPECT_GT(took[3], took[1]);
    EXPECT_LT(took[0], 900.0);
    EXPECT_TRUE(attempt(server.password()).first);
    EXPECT_LT(attempt(QStringLiteral("after a success")).second, 900.0);
}

TEST(ServerBounds, ControlCharactersInLoggedNamesAreEscaped)
{
    EXPECT_EQ(printable(QStringLiteral("admin\nrefused 10.0.0.9")), QStringLiteral("admin\\x0arefused 10.0.0.9"));
    EXPECT_EQ(printable(QStringLiteral("a\x1b[31mb\\")), QStringLiteral("a\\x1b[31mb\\x5c"));
    EXPECT_EQ(printable(QStringLiteral("张店长")), QStringLiteral("张店长"));
}

TEST_F(ServerConcurrencyTest, DataFilesAreTheServersAloneAndCanBeCheckedAndCopiedWhileServing)
{
    EXPECT_EQ(QFileInfo(server().dataFolder()).permissions() & 0x0077, 0) << "data folder open to others";
    for (const QFileInfo& f : QDir(server().dataFolder()).entryInfoList(QDir::Files))
        EXPECT_EQ(f.permissions() & 0x0077, 0) << f.fileName().toStdString();
    Client c(server(), QStringLiteral("shop"));
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("create table Kept (n int); insert into Kept (n) values (1), (2), (3)")));

    auto run = [&](const QStringList& args, QString* out) {
        QProcess p;
        p.start(TestServer::executable(),
                QStringList{QStringLiteral("--config"), server().serverFolder() + QStringLiteral("/Quilmar_Tavo.ini")}
                    + args);
        p.waitForFinished(60000);
        *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    EXPECT_EQ(run({QStringLiteral("--check"), server().account()}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(": ok"))) << out.toStdString();
    EXPECT_NE(run({QStringLiteral("--check"), QStringLiteral("NoSuchSet")}, &out), 0);

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    EXPECT_EQ(run({QStringLiteral("--backup"), server().account(), QStringLiteral("--to"), copy}, &out), 0)
        << out.toStdString();
    EXPECT_EQ(QFileInfo(copy).permissions() & 0x0077, 0);
    QString error;
    auto db = sql::Database::open(copy, &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->query(QStringLiteral("select sum(n) from Kept")).packet.rows.at(0).at(0).toInt(), 6);
    EXPECT_NE(run({QStringLiteral("--backup"), server().account(), QStringLiteral("--to"), copy}, &out), 0)
        << "a backup never overwrites";
}

// Without the planner's figures SQLite guesses, and on a grown ledger it guessed the document-
// kind index for a serial-tail look-up, reading every receipt row. The server makes the figures
// when an account set is first used without them and again after a bulk change, and the
// connections serving later calls plan with them.
TEST(ServerPlanner, FiguresAreMadeOnFirstUseAndAfterABulkChange)
{
    TestServer server;
    server.start();
    Client c(server, QStringLiteral("planner"));
    ASSERT_EQ(c.first(QStringLiteral("select count(*) from Users")), QStringLiteral("1"));
    const QString file = server.dataFolder() + QLatin1Char('/') + server.account() + QStringLiteral(".db");
    auto figures = [&](const char* table) {
        QString error;
        std::unique_ptr<sql::Database> db = sql::Database::open(file, &error);
        if (!db) return qint64(-1);
        const sql::Result r = db->queryNative(
            QStringLiteral("select max(cast(stat as integer)) from sqlite_stat1 where tbl=?"),
            {qm::Value(QString::fromLatin1(table))});
        return r.ok && !r.packet.rows.empty() ? qint64(r.packet.rows[0][0].toInt()) : qint64(-1);
    };
    EXPECT_GE(figures("Users"), 1) << "no figures after the first call";

    // 32,768 serial units received into one warehouse, grown by doubling.
    // Client SQL adds no ledger rows: they are written straight into the file, and the server's
    // writer changes them all once (a unit's colour, which the serial stock form writes).
    server.execStraight(
        QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Sl, ch, W_Name, Date_Time, T_SL) values "
                       "('JH1', 2, '进货', '00001', 1, 'SN0000001', '主仓库', '2026-01-02 09:00:00', 1)"));
    for (int doubling = 0; doubling < 15; ++doubling)
        server.execStraight(
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Sl, ch, W_Name, Date_Time, T_SL) "
                           "select id, Zt, Ztsm, P_ID, Sl, 'SN' + right('0000000' + cast((select count(*) "
                           "from StockChange) + auto_id as varchar(10)), 7), W_Name, Date_Time, T_SL "
                           "from StockChange where ch<>''"));
    ASSERT_EQ(c.exec(QStringLiteral("update StockChange set ys = ys")), 0) << c.reply().toStdString();
    EXPECT_GE(figures("StockChange"), 20000);

    // The next call plans the counter's tail look-up by the reversed serial.
    DataSet plan;
    ASSERT_EQ(c.query(QStringLiteral("select ch from StockChange where W_Name='主仓库' and ch like '%0012345'"
                                     " and zt in (1,2,5,8,10,12,16) and ch<>'' and t_sl>0"),
                      &plan),
              0)
        << c.reply().toStdString();
    EXPECT_EQ(plan.recordCount(), 1);
    QString error;
    std::unique_ptr<sql::Database> db = sql::Database::open(file, &error);
    ASSERT_TRUE(db) << error.toStdString();
    const QString translated = db->translate(
        QStringLiteral("select ch from StockChange where W_Name='主仓库' and ch like "
                       "'%0012345' and zt in (1,2,5,8,10,12,16) and ch<>'' and t_sl>0"),
        &error);
    ASSERT_FALSE(translated.isEmpty()) << error.toStdString();
    const sql::Result r = db->queryNative(QStringLiteral("explain query plan ") + translated);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QString steps;
    for (const auto& row : r.packet.rows) steps += row.back().toString() + QLatin1Char('\n');
    EXPECT_TRUE(steps.contains(QStringLiteral("IX_StockChange_SerialTail"))) << steps.toStdString();
}

namespace {

// What the server wrote since it was last started (the fixture keeps it beside its folder).
QString serverLog(const TestServer& server)
{
    QFile f(QFileInfo(server.serverFolder()).absolutePath() + QStringLiteral("/server.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// The server program run as a tool (--check, --backup) on the server's settings.
int runTool(const TestServer& server, const QStringList& args, QString* out)
{
    QProcess p;
    p.start(TestServer::executable(),
            QStringList{QStringLiteral("--config"), server.serverFolder() + QStringLiteral("/Quilmar_Tavo.ini")}
                + args);
    p.waitForFinished(180000);
    *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Tens of megabytes of rows straight into the account set's file, so that copying it takes a while.
void growAccountSet(const TestServer& server, int rows)
{
    QString error;
    auto db = sql::Database::open(server.dataFolder() + QLatin1Char('/') + server.account() + QStringLiteral(".db"),
                                  &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(db->execNative(QStringLiteral("create table if not exists Bulk (n int, t text)")).ok);
    const sql::Result r = db->execNative(
        QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < %1) "
                       "insert into Bulk select n, hex(randomblob(200)) from c")
            .arg(rows));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
}

}   // namespace

// An empty file, one with damaged pages and one that cannot be written: each named in the log
// and refused by name, nothing built over the empty one; the sound set beside them is served;
// --check names what is wrong with each.
TEST(AccountFiles, DamagedOrUnwritableSetsAreNamedLoggedAndNotServed)
{
    TestServer server;
    TestServer::Options o;
    o.moreAccounts = {{QStringLiteral("emptyset"), QStringLiteral("空")},
                      {QStringLiteral("brokenset"), QStringLiteral("坏")},
                      {QStringLiteral("lockedset"), QStringLiteral("锁")}};
    server.start(o);
    server.stop();
    const QString data = server.dataFolder() + QLatin1Char('/');
    ASSERT_TRUE(QFile::resize(data + QStringLiteral("emptyset.db"), 0));
    {
        QFile f(data + QStringLiteral("brokenset.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 8 * 4096);
        QByteArray noise(5 * 4096, '\0');
        for (char& c : noise) c = char(std::rand());
        f.seek(4096);
        f.write(noise);
    }
    // Its journal cannot be made: the set can be read but never written.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("lockedset.db-wal")));
    server.restart();

    Client sound(server, QStringLiteral("u"));
    EXPECT_EQ(sound.first(QStringLiteral("select count(*) from Users")), QStringLiteral("1"));
    for (const char* name : {"emptyset", "brokenset", "lockedset"}) {
        SCOPED_TRACE(name);
        Client c(server, QStringLiteral("u"), QString::fromLatin1(name), false);
        const QString answer = c.first(QStringLiteral("select count(*) from Users"));
        EXPECT_TRUE(answer.startsWith(QStringLiteral("REFUSED"))) << answer.toStdString();
        EXPECT_TRUE(answer.contains(QStringLiteral("账套 %1 的数据文件已损坏或不能写入").arg(QLatin1String(name))))
            << answer.toStdString();
        EXPECT_TRUE(serverLog(server).contains(QStringLiteral("account set %1 is not served").arg(QLatin1String(name))))
            << serverLog(server).toStdString();
    }
    EXPECT_EQ(QFileInfo(data + QStringLiteral("emptyset.db")).size(), 0) << "nothing is built over an empty file";

    QString out;
    EXPECT_EQ(runTool(server, {QStringLiteral("--check"), server.account()}, &out), 0) << out.toStdString();
    EXPECT_EQ(runTool(server, {QStringLiteral("--check"), QStringLiteral("emptyset")}, &out), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("is empty"))) << out.toStdString();
    EXPECT_EQ(runTool(server, {QStringLiteral("--check"), QStringLiteral("brokenset")}, &out), 1) << out.toStdString();
    QDir(data + QStringLiteral("lockedset.db-wal")).removeRecursively();
}

// The tools only read: a data folder the server user may not write in is checked and copied.
TEST(AccountFiles, CheckAndBackupWorkOnAReadOnlyFolder)
{
    TestServer server;
    server.start();
    server.stop();
    const QString data = server.dataFolder();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    QString checked, copied;
    const int checkCode = runTool(server, {QStringLiteral("--check"), server.account()}, &checked);
    const int backupCode = runTool(server, {QStringLiteral("--backup"), server.account(), QStringLiteral("--to"), copy},
                                   &copied);
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(checkCode, 0) << checked.toStdString();
    EXPECT_EQ(backupCode, 0) << copied.toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// Sales go on while the set is copied: the copy is one state, whole, and the backup ends. A
// backup killed half-way leaves no copy under the target's name, and the next one succeeds.
TEST(AccountFiles, BackupFinishesUnderSteadyWritesAndAKilledOneLeavesNoCopy)
{
    TestServer server;
    server.start();
    ASSERT_NO_FATAL_FAILURE(growAccountSet(server, 150000));
    Client setup(server, QStringLiteral("setup"));

    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    auto writer = std::async(std::launch::async, [&] {
        Client c(server, QStringLiteral("counter"));
        while (!stop) {
            if (c.exec(courierAdded(QStringLiteral("sale"), QString(150, QLatin1Char('x')))) != 0) return c.reply();
            ++written;
        }
        return QString();
    });
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("copy.db"));
    QProcess killed;
    killed.start(TestServer::executable(),
                 {QStringLiteral("--config"), server.serverFolder() + QStringLiteral("/Quilmar_Tavo.ini"),
                  QStringLiteral("--backup"), server.account(), QStringLiteral("--to"), target});
    ASSERT_TRUE(killed.waitForStarted(10000));
    for (int i = 0; i < 4000 && !QFileInfo::exists(target + QStringLiteral(".part")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    killed.kill();
    killed.waitForFinished(10000);
    EXPECT_FALSE(QFileInfo::exists(target)) << "a killed backup left a copy under the target's name";

    const int before = written;
    QString out;
    const int code = runTool(server, {QStringLiteral("--backup"), server.account(), QStringLiteral("--to"), target},
                             &out);
    const int after = written;
    stop = true;
    EXPECT_TRUE(writer.get().isEmpty());
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_GT(after, before) << "no sale was written during the backup: it proves nothing";
    QString error;
    auto db = sql::openReadOnly(target, &error);
    ASSERT_TRUE(db) << error.toStdString();
    const qint64 inCopy = db->queryNative(QStringLiteral("select count(*) from Kdxx where Kdxx_Mc = 'sale'"))
                              .packet.rows.at(0)
                              .at(0)
                              .toInt();
    EXPECT_GE(inCopy, before);
    EXPECT_LE(inCopy, after);
    EXPECT_EQ(db->queryNative(QStringLiteral("select count(*) from Bulk")).packet.rows.at(0).at(0).toInt(), 150000);
}

// A report holds its snapshot while sales are written beside it; once it ends, the WAL is
// taken in and cut back instead of keeping its size. The report's reader is held open by the
// test itself on the file, so that it outlasts the sales however fast the machine runs them.
TEST(AccountFiles, TheWalIsCutBackAfterALongReport)
{
    TestServer server;
    server.start();
    Client setup(server, QStringLiteral("setup"));
    ASSERT_EQ(setup.exec(courierAdded(QStringLiteral("sale"), QStringLiteral("first"))), 0)
        << setup.reply().toStdString();
    const QString file = server.dataFolder() + QLatin1Char('/') + server.account() + QStringLiteral(".db");
    QString error;
    std::unique_ptr<sql::Database> report = sql::openReadOnly(file, &error);
    ASSERT_TRUE(report) << error.toStdString();
    ASSERT_TRUE(report->execNative(QStringLiteral("begin")).ok);
    const sql::Result seen = report->queryNative(QStringLiteral("select count(*) from Kdxx where Kdxx_Mc = 'sale'"));
    ASSERT_TRUE(seen.ok) << seen.error.toStdString();
    ASSERT_EQ(seen.packet.rows.at(0).at(0).toInt(), 1);

    const QString wal = file + QStringLiteral("-wal");
    Client counter(server, QStringLiteral("counter"));
    qint64 largest = 0;
    // Each sale adds about two pages: the WAL passes its bound after some 600; the cap guards
    // against a WAL that never grows.
    for (int sales = 0; sales < 3000 && largest <= sql::kWalSizeLimit; ++sales) {
        ASSERT_EQ(counter.exec(courierAdded(QStringLiteral("sale"), QString(7000, QLatin1Char('x')))), 0)
            << counter.reply().toStdString();
        largest = std::max(largest, QFileInfo(wal).size());
    }
    EXPECT_GT(largest, sql::kWalSizeLimit) << "sales beside the report did not grow the WAL";
    const sql::Result still = report->queryNative(QStringLiteral("select count(*) from Kdxx where Kdxx_Mc = 'sale'"));
    ASSERT_TRUE(still.ok) << still.error.toStdString();
    EXPECT_EQ(still.packet.rows.at(0).at(0).toInt(), 1) << "the report lost its snapshot";
    ASSERT_TRUE(report->execNative(QStringLiteral("commit")).ok);
    report.reset();

    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(counter.exec(courierAdded(QStringLiteral("sale"), QStringLiteral("after"))), 0);
    EXPECT_LE(QFileInfo(wal).size(), sql::kWalSizeLimit);
}
