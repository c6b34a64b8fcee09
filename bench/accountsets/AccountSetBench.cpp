// The account-set tools beside a busy shop, against the real Quilmar_Tavo: a backup of a set of
// about 200 MB while 40 sales a second are written, and the WAL after a long report beside
// 1,000 sales. Each reports its figure as a counter.
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Connection.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace qm;

namespace {

using Clock = std::chrono::steady_clock;

// The client and the server work on the account by name; this gives the file behind it, which lets
// the benchmarks fill and measure it directly. It follows the server's layout of data folder,
// account name and ".db".
QString databaseFile(const qm::testing::TestServer& s)
{
    return s.dataFolder() + QLatin1Char('/') + s.account() + QStringLiteral(".db");
}

// Rows straight into the file: `megabytes` of ledger-sized rows.
void grow(const qm::testing::TestServer& s, int megabytes)
{
    // Goes past the server and its client, so no sign-in is needed. A failed open or insert throws
    // and ends the run, since figures from a set that never grew would mean nothing.
    QString error;
    auto db = sql::Database::open(databaseFile(s), &error);
    if (!db) throw std::runtime_error(error.toStdString());
    db->execNative(QStringLiteral("create table Bulk (n int, t text)"));
    db->execNative(QStringLiteral("create index IX_Bulk on Bulk (n)"));
    // The recursion stops at the limit itself, so 200 megabytes gives 480,000 rows. Each holds 160
    // random bytes as 320 hex characters, about 154 MB of text before row and index overhead. The
    // argument is thus a target, and set_MB reports the size reached.
    const sql::Result r = db->execNative(
        QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < %1) "
                       "insert into Bulk select n, hex(randomblob(160)) from c")
            .arg(megabytes * 2400));
    if (!r.ok) throw std::runtime_error(r.error.toStdString());
}

// Returns the server's code, 0 for success, and leaves its message in the shared Result_Str, so
// each call overwrites the last one's. The setup calls ignore the code; the sales loop counts by
// it.
int exec(const QString& sql)
{
    PublicState& p = pub();
    return p._Server->Exe_SQL(p.Client_Database, p.Result_Str, sql);
}

void BM_BackupOf200MBAt40SalesASecond(benchmark::State& state)
{
    qm::testing::ensureApplication();
    qm::testing::TestServer server;
    server.start();
    grow(server, 200);
    server.connectClient();
    server.signIn();
    exec(QStringLiteral("create table Sales (id int identity(1,1) primary key, what varchar(200))"));
    for (auto _ : state) {
        // Both are shared with the selling thread by reference, hence atomic, and they are
        // declared before the future so that they outlive it.
        std::atomic<bool> stop{false};
        std::atomic<int> sales{0};
        // One connection of its own, as a counter is.
        auto counter = std::async(std::launch::async, [&] {
            while (!stop) {
                const auto t0 = Clock::now();
                if (exec(QStringLiteral("insert into Sales (what) values ('sale')")) == 0) ++sales;
                // Waiting from the start of the sale, not its end, keeps the period at 25 ms: a
                // sale of 5 ms sleeps 20. A sale longer than 25 ms is followed at once by the
                // next, and lost ones are not made up.
                std::this_thread::sleep_until(t0 + std::chrono::milliseconds(25));
            }
        });
        QTemporaryDir dir;
        QProcess p;
        const auto t0 = Clock::now();
        // The backup is a second process of the server's executable, so backup_s includes its
        // start and exit.
        p.start(qm::testing::TestServer::executable(),
                {QStringLiteral("--config"), server.serverFolder() + QStringLiteral("/Quilmar_Tavo.ini"),
                 QStringLiteral("--backup"), server.account(), QStringLiteral("--to"),
                 dir.filePath(QStringLiteral("copy.db"))});
        p.waitForFinished(600000);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        // The flag must be set before get(), which otherwise waits forever on the loop. A sale
        // already under way still finishes and is counted.
        stop = true;
        counter.get();
        if (p.exitCode() != 0) state.SkipWithError(p.readAllStandardError().constData());
        state.counters["backup_s"] = seconds;
        state.counters["set_MB"] = double(QFileInfo(databaseFile(server)).size()) / 1e6;
        state.counters["sales_meanwhile"] = double(sales.load());
    }
    server.disconnectClient();
}
BENCHMARK(BM_BackupOf200MBAt40SalesASecond)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_WalAfterALongReportAnd1000Sales(benchmark::State& state)
{
    qm::testing::ensureApplication();
    qm::testing::TestServer server;
    server.start();
    server.connectClient();
    server.signIn();
    exec(QStringLiteral("create table Nums (n int)"));
    QString values;
    // Builds "(1),(2),...,(120)", with no comma before the first.
    for (int i = 1; i <= 120; ++i) values += QStringLiteral("%1(%2)").arg(i > 1 ? "," : "").arg(i);
    exec(QStringLiteral("insert into Nums (n) values ") + values);
    exec(QStringLiteral("create table Sales (id int identity(1,1) primary key, what varchar(8000))"));
    // SQLite keeps the write-ahead log beside the database under the same name plus "-wal".
    const QString wal = databaseFile(server) + QStringLiteral("-wal");
    for (auto _ : state) {
        // The report on a connection of its own.
        auto report = std::async(std::launch::async, [&] {
            qm::rpc::Connection c;
            c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
            c.setParam(QStringLiteral("Port"), QString::number(server.port()));
            c.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("report"));
            c.setParam(QStringLiteral("DSAuthenticationPassword"), server.password());
            c.open();
            TServerMethods1Client proxy(&c);
            QString reply;
            OleVariant v;
            // Four copies of 120 rows make 207,360,000 combinations, and the smallest sum is 4, so
            // the condition holds for each and the count must visit them all. That keeps one read
            // open while the sales are written, and SQLite cannot restart the log from its
            // beginning while a reader still needs it.
            proxy.GetSearchData(
                server.account(), reply,
                QStringLiteral("select count(*) from Nums a, Nums b, Nums c, Nums d where a.n + b.n + c.n + d.n > 3"),
                v);
        });
        // A head start for the report, so that its read is open before the first sale.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        qint64 largest = 0;
        for (int i = 0; i < 1000; ++i) {
            exec(QStringLiteral("insert into Sales (what) values ('%1')").arg(QString(7000, QLatin1Char('x'))));
            // A fresh QFileInfo each time reads the current size, and the peak is kept because the
            // log may be cut back between sales.
            largest = std::max(largest, QFileInfo(wal).size());
        }
        // Once the report has ended its read no longer holds the log, and the five small sales
        // give later commits the chance to reset it before wal_after_MB is taken.
        report.get();
        for (int i = 0; i < 5; ++i) exec(QStringLiteral("insert into Sales (what) values ('after')"));
        state.counters["wal_largest_MB"] = double(largest) / 1e6;
        state.counters["wal_after_MB"] = double(QFileInfo(wal).size()) / 1e6;
    }
    server.disconnectClient();
}
BENCHMARK(BM_WalAfterALongReportAnd1000Sales)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}   // namespace

BENCHMARK_MAIN();
