// Remote calls against the real Quilmar_Tavo on loopback. Each benchmark reports the median
// of its calls (median_us), which is the figure the targets are set for.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

using namespace qm;

namespace {

qm::testing::TestServer& server()
{
    static qm::testing::TestServer* s = [] {
        auto* srv = new qm::testing::TestServer;
        srv->start();
        srv->connectClient();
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

double medianUs(std::vector<double>& us)
{
    return percentileUs(us, 0.5);
}

template <class F>
double timedUs(F&& f)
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
BENCHMARK(BM_EchoString)->Iterations(5000)->UseRealTime();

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
BENCHMARK(BM_EchoStringEightClients)->Threads(8)->Iterations(2000)->UseRealTime();

void fillWideTable()
{
    static bool done = false;
    if (done) return;
    done = true;
    QString create = QStringLiteral("create table bench_wide (id int primary key");
    for (int c = 1; c < 20; ++c) {
        const char* type = c % 4 == 0 ? "money" : c % 4 == 1 ? "varchar(30)" : c % 4 == 2 ? "int" : "float";
        create += QStringLiteral(", c%1 %2").arg(c).arg(QLatin1String(type));
    }
    create += QLatin1Char(')');
    if (!Exec_SQL(create)) std::abort();
    for (int batch = 0; batch < 20; ++batch) {
        QString sql;
        for (int r = 0; r < 500; ++r) {
            const int id = batch * 500 + r;
            QString row = QStringLiteral("insert into bench_wide values (%1").arg(id);
            for (int c = 1; c < 20; ++c) {
                switch (c % 4) {
                case 0: row += QStringLiteral(", %1.25").arg(id % 1000); break;
                case 1: row += QStringLiteral(", '商品名称%1'").arg(id); break;
                case 2: row += QStringLiteral(", %1").arg(id * c); break;
                default: row += QStringLiteral(", %1.5").arg(c); break;
                }
            }
            sql += row + QStringLiteral(");");
        }
        if (!Exec_SQL(sql)) std::abort();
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
BENCHMARK(BM_GetSearchData10kRows20Columns)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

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
            if (s._Server->GetSearchData(s.Client_Database, s.Result_Str, QStringLiteral("select * from bench_wide"), v) != 0)
                std::abort();
        }));
        state.counters["packet_bytes"] = double(v.packetBytes().size());
    }
    state.counters["median_us"] = medianUs(us);
}
BENCHMARK(BM_GetSearchData10kRowsCallOnly)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
