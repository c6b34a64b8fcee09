// Remote calls against the real Quilmar_Tavo on loopback. Each benchmark reports the median
// of its calls (median_us), which is the figure the targets are set for.
#include "bench/support/BenchSize.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace qm;

namespace {

qm::testing::TestServer& server()
{
    static qm::testing::TestServer* s = [] {
        auto* srv = new qm::testing::TestServer;
        srv->start();
        srv->connectClient();
        srv->signIn();
        return srv;
    }();
    return *s;
}

double percentileUs(std::vector<double>& us, double p)
{
    if (us.empty()) return 0;
    const std::size_t k = std::min(us.size() - 1, std::size_t(double(us.size()) * p));
    std::nth_element(us.begin(), us.begin() + std::ptrdiff_t(k), us.end());
    return us[k];
}

double medianUs(std::vector<double>& us) { return percentileUs(us, 0.5); }

template <class F> double timedUs(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EchoString(benchmark::State& state)
{
    server();
    std::vector<double> us;
    for (auto _ : state) {
        us.push_back(timedUs([] { benchmark::DoNotOptimize(pub()._Server->EchoString(QStringLiteral("ping"))); }));
    }
    state.counters["median_us"] = medianUs(us);
    state.counters["p99_us"] = percentileUs(us, 0.99);
}
BENCHMARK(BM_EchoString)->Iterations(qm::bench::shopRuns(5000))->UseRealTime();

// Each thread is a client of its own, as eight workstations would be.
void BM_EchoStringEightClients(benchmark::State& state)
{
    rpc::Connection c;
    c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    c.setParam(QStringLiteral("Port"), QString::number(server().port()));
    c.setParam(QStringLiteral("DSAuthenticationUser"), QStringLiteral("bench-%1").arg(state.thread_index()));
    c.setParam(QStringLiteral("DSAuthenticationPassword"), server().password());
    c.open();
    TServerMethods1Client proxy(&c);
    std::vector<double> us;
    for (auto _ : state) {
        us.push_back(timedUs([&] { benchmark::DoNotOptimize(proxy.EchoString(QStringLiteral("ping"))); }));
    }
    state.counters["median_us"] = benchmark::Counter(medianUs(us), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_EchoStringEightClients)->Threads(8)->Iterations(qm::bench::shopRuns(2000))->UseRealTime();

void fillWideTableOnce();

void fillWideTable()
{
    static std::once_flag once;
    std::call_once(once, fillWideTableOnce);
}

void fillWideTableOnce()
{
    QString create = QStringLiteral("create table bench_wide (id int primary key");
    for (int c = 1; c < 20; ++c) {
        const char* type = c % 4 == 0 ? "money" : c % 4 == 1 ? "varchar(30)" : c % 4 == 2 ? "int" : "float";
        create += QStringLiteral(", c%1 %2").arg(c).arg(QLatin1String(type));
    }
    create += QLatin1Char(')');
    // Client SQL neither creates a table nor writes one no form writes: the table and its rows
    // go straight into the account set's file.
    server().execStraight(create);
    for (int batch = 0; batch < 20; ++batch) {
        QString sql;
        for (int r = 0; r < 500; ++r) {
            const int id = batch * 500 + r;
            QString row = QStringLiteral("insert into bench_wide values (%1").arg(id);
            for (int c = 1; c < 20; ++c) {
                switch (c % 4) {
                case 0:
                    row += QStringLiteral(", %1.25").arg(id % 1000);
                    break;
                case 1:
                    row += QStringLiteral(", '商品名称%1'").arg(id);
                    break;
                case 2:
                    row += QStringLiteral(", %1").arg(id * c);
                    break;
                default:
                    row += QStringLiteral(", %1.5").arg(c);
                    break;
                }
            }
            sql += row + QStringLiteral(");");
        }
        server().execStraight(sql);
    }
}

void BM_GetSearchData10kRows20Columns(benchmark::State& state)
{
    server();
    fillWideTable();
    std::vector<double> us;
    for (auto _ : state) {
        DataSet ds;
        us.push_back(timedUs([&] {
            if (!Select_SQL(QStringLiteral("select * from bench_wide"), ds)) std::abort();
        }));
        if (ds.recordCount() != 10000 || ds.fieldCount() != 20) std::abort();
    }
    state.counters["median_us"] = medianUs(us);
}
BENCHMARK(BM_GetSearchData10kRows20Columns)
    ->Iterations(qm::bench::shopRuns(30))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same query without loading the packet into a data set: the server's and the wire's share.
void BM_GetSearchData10kRowsCallOnly(benchmark::State& state)
{
    server();
    fillWideTable();
    std::vector<double> us;
    PublicState& s = pub();
    for (auto _ : state) {
        OleVariant v;
        us.push_back(timedUs([&] {
            if (s._Server->GetSearchData(s.Client_Database, s.Result_Str, QStringLiteral("select * from bench_wide"), v)
                != 0)
                std::abort();
        }));
        state.counters["packet_bytes"] = double(v.packetBytes().size());
    }
    state.counters["median_us"] = medianUs(us);
}
BENCHMARK(BM_GetSearchData10kRowsCallOnly)
    ->Iterations(qm::bench::shopRuns(30))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A workstation of its own, as the programs connect, signed in as admin (the server answers
// no data call before the sign-in).
struct OwnClient {
    explicit OwnClient(const QString& user)
    {
        c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        c.setParam(QStringLiteral("Port"), QString::number(server().port()));
        c.setParam(QStringLiteral("DSAuthenticationUser"), user);
        c.setParam(QStringLiteral("DSAuthenticationPassword"), server().password());
        c.open();
        proxy = std::make_unique<TServerMethods1Client>(&c);
        if (!qm::testing::proveAndSignIn(*proxy, server().account(), QStringLiteral("admin"), server().adminPassword(),
                                         user, &reply))
            qFatal("%s could not sign in: %s", qPrintable(user), qPrintable(reply));
    }
    int query(const QString& sql, OleVariant& v) { return proxy->GetSearchData(server().account(), reply, sql, v); }
    int exec(const QString& sql) { return proxy->Exe_SQL(server().account(), reply, sql); }
    rpc::Connection c;
    std::unique_ptr<TServerMethods1Client> proxy;
    QString reply;
};

// One client, then eight at once, running the 10,000-row query on connections of their own:
// the figure is each call's own latency.
void BM_GetSearchData10kRowsOwnClients(benchmark::State& state)
{
    server();
    fillWideTable();
    OwnClient client(QStringLiteral("bench-wide-%1").arg(state.thread_index()));
    std::vector<double> us;
    for (auto _ : state) {
        DataSet ds;
        us.push_back(timedUs([&] {
            OleVariant v;
            if (client.query(QStringLiteral("select * from bench_wide"), v) != 0) std::abort();
            v.loadInto(ds);
        }));
        if (ds.recordCount() != 10000) std::abort();
    }
    state.counters["median_us"] = benchmark::Counter(medianUs(us), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_GetSearchData10kRowsOwnClients)
    ->Threads(1)
    ->Threads(8)
    ->Iterations(qm::bench::shopRuns(20))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The counter's one-row calls write and read the couriers' list: a table every back-office
// operator's texts may write, so that its rows stand for the counter's.
QString courierAdded(const QString& name)
{
    return QStringLiteral("insert into Kdxx (Kdxx_Mc) values ('%1')").arg(name);
}

// A report that keeps SQLite busy for seconds, started again as soon as it ends, on a
// connection of its own, while a benchmark measures the counter's calls beside it. Gives the
// key of the row the one-row read reads.
QString counterTables()
{
    static QString first;
    static std::once_flag once;
    std::call_once(once, [] {
        OwnClient setup(QStringLiteral("bench-long-setup"));
        // The report reads n⁴ rows: seconds with 120, a tenth of a second with 40 on the smoke
        // run, whose benchmarks wait for its last run to end.
        const int rows = qm::bench::smallShop() ? 40 : 120;
        QString sql = QStringLiteral("create table bench_long (n int); insert into bench_long (n) values (1)");
        for (int i = 2; i <= rows; ++i) sql += QStringLiteral(",(%1)").arg(i);
        server().execStraight(sql);
        if (setup.exec(courierAdded(QStringLiteral("first"))) != 0) std::abort();
        OleVariant v;
        if (setup.query(QStringLiteral("select max(id) from Kdxx where Kdxx_Mc = 'first'"), v) != 0) std::abort();
        DataSet ds;
        v.loadInto(ds);
        ds.first();
        first = ds.field(0).asString();
    });
    return first;
}

class LongRead {
public:
    LongRead()
    {
        m_thread = std::thread([this] {
            OwnClient report(QStringLiteral("bench-report"));
            while (!m_stop) {
                OleVariant v;
                report.query(
                    QStringLiteral("select count(*) from bench_long a, bench_long b, bench_long c, bench_long d"
                                   " where a.n + b.n + c.n + d.n > 4"),
                    v);
                ++m_runs;
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ~LongRead()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_runs{0};
    std::thread m_thread;
};

void oneRowCalls(benchmark::State& state, bool write, bool besideLongRead)
{
    server();
    const QString first = counterTables();
    std::unique_ptr<LongRead> report;
    if (besideLongRead) report = std::make_unique<LongRead>();
    OwnClient counter(QStringLiteral("bench-counter"));
    std::vector<double> us;
    for (auto _ : state) {
        us.push_back(timedUs([&] {
            OleVariant v;
            const int rc = write ? counter.exec(courierAdded(QStringLiteral("sale")))
                                 : counter.query(QStringLiteral("select Kdxx_Mc from Kdxx where id = ") + first, v);
            if (rc != 0) std::abort();
        }));
    }
    state.counters["median_us"] = medianUs(us);
    state.counters["p99_us"] = percentileUs(us, 0.99);
}

void BM_OneRowReadIdle(benchmark::State& state) { oneRowCalls(state, false, false); }
void BM_OneRowReadBesideLongRead(benchmark::State& state) { oneRowCalls(state, false, true); }
void BM_InsertIdle(benchmark::State& state) { oneRowCalls(state, true, false); }
void BM_InsertBesideLongRead(benchmark::State& state) { oneRowCalls(state, true, true); }
BENCHMARK(BM_OneRowReadIdle)->Iterations(qm::bench::shopRuns(500))->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRowReadBesideLongRead)
    ->Iterations(qm::bench::shopRuns(500))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertIdle)->Iterations(qm::bench::shopRuns(300))->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertBesideLongRead)->Iterations(qm::bench::shopRuns(300))->UseRealTime()->Unit(benchmark::kMicrosecond);

// Eight workstations saving at once through the write queue: p99 over every call of all eight.
void BM_EightWritersInserts(benchmark::State& state)
{
    server();
    static std::mutex all;
    static std::vector<double> allUs;
    static std::barrier done(8);
    OwnClient writer(QStringLiteral("bench-writer-%1").arg(state.thread_index()));
    std::vector<double> us;
    int k = 0;
    for (auto _ : state) {
        us.push_back(timedUs([&] {
            if (writer.exec(courierAdded(QStringLiteral("%1-%2").arg(state.thread_index()).arg(k++))) != 0)
                std::abort();
        }));
    }
    {
        std::lock_guard lock(all);
        allUs.insert(allUs.end(), us.begin(), us.end());
    }
    done.arrive_and_wait();
    if (state.thread_index() == 0) {
        std::lock_guard lock(all);
        state.counters["p99_ms"] = percentileUs(allUs, 0.99) / 1000.0;
        state.counters["median_ms"] = medianUs(allUs) / 1000.0;
        state.counters["worst_ms"] = *std::max_element(allUs.begin(), allUs.end()) / 1000.0;
    }
}
BENCHMARK(BM_EightWritersInserts)
    ->Threads(8)
    ->Iterations(qm::bench::shopRuns(500))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
