// Saving sales at a shop with years behind it: 1,000,000 ledger rows on the real Quilmar_Tavo
// on loopback and 1,000,000 in the counter's local file. A sale of 10 lines saved offline, the
// same saved online through Save_HyXs end to end (also beside connections guessing a password),
// and the upload of 1,000 offline sales of 5 lines.
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "pos/data/DataUpload.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "pos/signin/SignInWizard.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Connection.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include "tests/fixture/AccountFile.h"
#include "platform/system/Processes.h"
#include "bench/support/BenchShop.h"
#include "tests/fixture/TestServer.h"
#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A hundredth of the history in the smoke run (QM_BENCH_SMALL).
const int kLedgerRows = qm::bench::shopRows(1000000);
// The fill loop writes whole batches, so the ledger's row count should be a multiple of this; a
// batch is also 400 complete sales of five lines.
constexpr int kBatch = 2000;
// A sale of 10 lines therefore holds ten different goods, and one of 5 lines the first five.
constexpr int kGoods = 10;

std::unique_ptr<qm::testing::TestServer> g_server;
qm::ui::RecordingSink g_sink;
// Set only when the whole set-up succeeded. A g_server without it means an earlier attempt failed
// part way.
bool g_ready = false;

QString goodsCode(int i) { return QStringLiteral("BS%1").arg(i, 2, 10, QLatin1Char('0')); }

// Ten goods with a lot large enough for every run; a million old sale rows of 20,000 other goods
// over four years.
bool fillServer()
{
    try {
        for (int i = 0; i < kGoods; ++i) {
            const QString id = goodsCode(i);
            g_server->execStraight(
                QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, "
                               "P_StopUse, Kc_SP) values ('%1', '测试商品%1', 'CS', '个', 20, 0, 0)")
                    .arg(id));
            // The stock row and the ledger's opening row below state the same lot, 1,000,000
            // pieces at a cost of 8; change them together or stock and ledger disagree.
            g_server->execStraight(
                QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 1000000, 8)")
                    .arg(id));
            g_server->execStraight(
                QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, "
                               "Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) values ('QC%1', 1, '期初建帐', "
                               "'%1', 8, 1000000, 1, 8, '主仓库', '2022-01-01 08:00:00', 'admin', 1000000, "
                               "1000000, 1000000, 1)")
                    .arg(id));
        }
        // Row 20007 becomes a line of sale LS202400004001 with goods OLD00007 on 2024-04-16. The
        // OLD codes are kept apart from the BS goods, so the history adds bulk to the ledger
        // without touching the stock the benchmarks sell from.
        for (int from = 0; from < kLedgerRows; from += kBatch) {
            QStringList rows;
            for (int i = from; i < from + kBatch; ++i)
                rows << QStringLiteral(
                            "('LS2024%1', 4, 'POS销售', 'OLD%2', 20, 1, 1, 8, '主仓库', '2024-%3-%4 10:00:00', "
                            "'admin', 0, 1, 0, 1)")
                            .arg(i / 5, 8, 10, QLatin1Char('0'))
                            .arg(i % 20000, 5, 10, QLatin1Char('0'))
                            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                            .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            g_server->execStraight(
                QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, "
                               "Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) values ")
                + rows.join(QLatin1Char(',')));
        }
        // Written behind the server's back, the ledger would leave the WAL hundreds of megabytes
        // long for the first upload's commit to cut back; the server keeps it short after each
        // of its own writes, and so does this.
        qm::sql::cutBackWal(*qm::testing::openAccountFile(*g_server));
    } catch (const std::exception&) {
        // The reason is dropped here; ready() reports one general message for the failed fill.
        return false;
    }
    return true;
}

// The counter's own million rows: earlier offline days, all sent.
bool fillLocal()
{
    // Null until the local file is open, so ready() calls Conn_ClientADO first. The steps then run
    // in order and stop at the first failure: the ledger rows, the heads grouped from them (5 × 20
    // = 100 each), and analyze last so that its statistics cover both. The heads carry POSXS_ZT =
    // 1, which keeps them out of the upload.
    qm::sql::Database* db = qm::pos::localDatabase();
    return db
        && db->execNative(
                 QStringLiteral(
                     "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                     "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, Cb, Date_Time, U_Name, W_Name, T_SL, "
                     "Unit_SL, "
                     "dzl) select 'LS2024' || printf('%08d', i / 5), 4, 'POS销售', 'OLD' || printf('%05d', i % 20000), "
                     "20, 1, "
                     "8, printf('2024-%02d-%02d 10:00:00', 1 + i % 12, 1 + i % 28), 'admin', '主仓库', 1, 1, 1 from n")
                     .arg(kLedgerRows - 1))
               .ok
        && db->execNative(
                 QStringLiteral("insert into PJ_CK (id, Date_Time, W_Name, YS_je, SS_je, U_Name, Dj_zt, POSXS_ZT) "
                                "select id, min(Date_Time), '主仓库', sum(Dj), sum(Dj), 'admin', 1, 1 from StockChange "
                                "where id like 'LS2024%' group by id"))
               .ok
        && db->execNative(QStringLiteral("analyze")).ok;
}

// Builds the shop once, on the first benchmark that runs, and lets the later ones share it. On
// failure it marks the benchmark as skipped and returns false, and the caller must return at once.
bool ready(benchmark::State& state)
{
    if (g_ready) return true;
    // A failed set-up is not tried again: the half-filled server stays, and each later benchmark
    // is skipped straight away.
    if (g_server) {
        state.SkipWithError("the shop could not be set up");
        return false;
    }
    qm::ui::setSink(&g_sink);
    g_server = std::make_unique<qm::testing::TestServer>();
    g_server->start();
    g_server->connectClient();
    g_server->signIn();
    qm::PublicState& p = qm::pub();
    p.Uses_ID = QStringLiteral("01");
    p.Chain_ID = QStringLiteral("01");
    QString error;
    // Online from here on, as the settings and the download below have to come from the server.
    qm::pos::posState().Net_zt = 1;
    if (!fillServer() || !qm::pos::createLocalFile(qm::pos::localDatabasePath(), &error)) {
        state.SkipWithError("the server or the local file could not be filled");
        return false;
    }
    qm::pos::installPosRouting();
    if (!qm::pos::Load_Sys()) {
        state.SkipWithError("the counter settings could not be read");
        return false;
    }
    // The download has to follow fillServer(), since it brings the ten goods to the counter, and
    // precede fillLocal(), since it replaces local tables.
    qm::pos::UpdateClient engine([](const QString&) {});
    if (!engine.Update_Client({}) || !qm::pos::Conn_ClientADO(error) || !fillLocal()) {
        state.SkipWithError("the download or the local rows failed");
        return false;
    }
    g_ready = true;
    return true;
}

// Refills the sale from empty with lines of one piece at 20, so 10 lines come to 200. Beyond
// kGoods lines the goods repeat. The price is set while the new row is still open, before post().
void ring(qm::pos::CheckoutSale& sale, int lines)
{
    sale.clearLines();
    sale.warehouse = QStringLiteral("主仓库");
    qm::DataSet& ls = sale.CDS_Ls;
    for (int i = 0; i < lines; ++i) {
        ls.append();
        ls.setValue(QStringLiteral("P_id"), goodsCode(i % kGoods));
        ls.setValue(QStringLiteral("p_name"), QStringLiteral("测试商品"));
        ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("个"));
        ls.setValue(QStringLiteral("sl"), 1.0);
        ls.setValue(QStringLiteral("bz"), qm::pos::kModeSale);
        ls.setValue(QStringLiteral("kc_sp"), 0);
        qm::pos::setLinePrice(ls, qm::Currency::fromInt(20), 1);
        ls.post();
    }
}

// Pays the exact total in cash. It reads the lines, so ring() has to come first; the callers run
// it inside the timed part, where it counts with the save.
qm::pos::TJZ paidInCash(const qm::pos::CheckoutSale& sale)
{
    qm::pos::TJZ t;
    t.ysje = t.ssje = t.xj = t.zl = qm::pos::saleTotals(sale.CDS_Ls).amount;
    t.Fkfs = QStringLiteral("现金");
    return t;
}

void BM_OfflineSale10Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    // State 2 is offline, 1 online. It is put back after the loop, which a failed save leaves by
    // break and not by return, so the next benchmark doesn't start offline.
    qm::pos::posState().Net_zt = 2;
    qm::pos::CheckoutSale sale;
    for (auto _ : state) {
        // Ringing up is left out of the time; each pass saves a newly filled sale.
        state.PauseTiming();
        ring(sale, 10);
        state.ResumeTiming();
        if (!qm::pos::saveOffline(sale, {}, paidInCash(sale)).saved) {
            state.SkipWithError("the sale was not saved");
            break;
        }
    }
    qm::pos::posState().Net_zt = 1;
}
// The day's series holds 4,999 offline sales of one operator: the runs stay well inside it.
BENCHMARK(BM_OfflineSale10Lines)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::shopRuns(300));

void BM_SaveHyXs10Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    // Set here as well, so the result doesn't depend on which benchmark ran before.
    qm::pos::posState().Net_zt = 1;
    qm::pos::CheckoutSale sale;
    for (auto _ : state) {
        state.PauseTiming();
        ring(sale, 10);
        state.ResumeTiming();
        if (!qm::pos::saveOnline(sale, {}, paidInCash(sale)).saved) {
            state.SkipWithError("the sale was not saved");
            break;
        }
    }
}
BENCHMARK(BM_SaveHyXs10Lines)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::shopRuns(300));

// The median of Save_HyXs of 10 lines, idle and beside 16 connections guessing admin's password
// without pause (each its own connection, as from 16 machines): the password checks run beside
// the writers and a failed attempt's log line is written after its answer, so the sale stays
// within 3 × its idle median.
void salesBesideGuessers(benchmark::State& state, int guessers)
{
    // The shop must stand before the threads start, because they read g_server.
    if (!ready(state)) return;
    qm::pos::posState().Net_zt = 1;
    std::atomic<bool> stop{false};
    std::atomic<long> attempts{0};
    std::vector<std::thread> threads;
    // Each thread takes its own copy of i, since the loop goes on changing it. The rest is held by
    // reference, which holds good because every thread is joined before this function returns.
    for (int i = 0; i < guessers; ++i)
        threads.emplace_back([&, i] {
            // An exception leaving a thread would end the whole program. A guesser that fails just
            // stops, and shows only as a lower count of attempts.
            try {
                const QString guid = qm::newGuid();
                qm::rpc::Connection c;
                c.setParam("HostName", "127.0.0.1");
                c.setParam("Port", QString::number(g_server->port()));
                c.setParam("DSAuthenticationUser", guid);
                // The connection itself signs on with the server's real password; only the
                // operator's password in Yz_use is a guess.
                c.setParam("DSAuthenticationPassword", g_server->password());
                c.open();
                qm::TServerMethods1Client client(&c);
                // The flag is looked at between calls, so a guesser finishes the one it is in.
                // Thread 3 sends guess-3-0, guess-3-1 and so on, never the same text twice.
                for (long n = 0; !stop; ++n) {
                    QString reply;
                    qm::OleVariant unused;
                    client.Yz_use(g_server->account(), QStringLiteral("admin"),
                                  QStringLiteral("guess-%1-%2").arg(i).arg(n), reply, unused);
                    // Counts answered calls; the reply itself is not looked at.
                    ++attempts;
                }
            } catch (const std::exception&) {}
        });
    qm::pos::CheckoutSale sale;
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        ring(sale, 10);
        state.ResumeTiming();
        // Each save is timed by hand because the library reports an average over the passes, which
        // a few slow saves can pull up; the median needs the single times.
        const auto t0 = std::chrono::steady_clock::now();
        const bool saved = qm::pos::saveOnline(sale, {}, paidInCash(sale)).saved;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!saved) {
            state.SkipWithError("the sale was not saved");
            break;
        }
    }
    // Reached after a failed save too, as the loop is left by break. The threads must be joined
    // before the counters are read and before the variables they refer to go away.
    stop = true;
    for (std::thread& t : threads) t.join();
    std::sort(ms.begin(), ms.end());
    // With 200 sorted times this is index 100, the upper of the two middle ones, and the 90th
    // percentile below is index 180. An empty list gives 0 and no access out of range.
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["p90_ms"] = ms.empty() ? 0 : ms[ms.size() * 9 / 10];
    state.counters["attempts"] = double(attempts);
}
// No guessers means no threads, and otherwise the same code, so the two medians can be compared
// directly.
void BM_SaveHyXsIdleMedian(benchmark::State& state) { salesBesideGuessers(state, 0); }
void BM_SaveHyXsBesidePasswordGuessing(benchmark::State& state) { salesBesideGuessers(state, 16); }
// Wall time, because a save spends part of its time waiting for the server, which the calling
// thread's own CPU time leaves out.
BENCHMARK(BM_SaveHyXsIdleMedian)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::shopRuns(200))->UseRealTime();
BENCHMARK(BM_SaveHyXsBesidePasswordGuessing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qm::bench::shopRuns(200))
    ->UseRealTime();

// 1,000 sales of 5 lines saved offline (not timed), then the one upload that sends them all.
void BM_Upload1000Sales(benchmark::State& state)
{
    if (!ready(state)) return;
    // Shrinks with the shop, to 10 sales on the smoke run; the check after the upload compares
    // with the same number.
    const int sales = qm::bench::shopRows(1000);
    for (auto _ : state) {
        state.PauseTiming();
        qm::pos::posState().Net_zt = 2;
        // Only these 1,000 wait: the offline benchmark's sales count as sent.
        qm::pos::localDatabase()->execNative(QStringLiteral("update PJ_CK set POSXS_ZT = 1"));
        qm::pos::CheckoutSale sale;
        for (int i = 0; i < sales; ++i) {
            ring(sale, 5);
            if (!qm::pos::saveOffline(sale, {}, paidInCash(sale)).saved) {
                state.SkipWithError("an offline sale was not saved");
                return;
            }
        }
        // Back online before the clock starts, since the upload goes to the server.
        qm::pos::posState().Net_zt = 1;
        state.ResumeTiming();
        qm::pos::DataUpload run([](const QString&) {});
        // Success alone is not enough: the count must match, or an upload that found fewer sales
        // would pass as a fast one.
        if (!run.Data_Upload() || run.counts().sent != sales) {
            state.SkipWithError("the upload did not send every sale");
            break;
        }
    }
}
// One pass only, as each needs all its offline sales saved again first.
BENCHMARK(BM_Upload1000Sales)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

// Starts no server itself: ready() does so when a benchmark first needs it, so a run whose filter
// matches nothing builds no shop.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qm::pos::closeLocalDatabase();
    // The server may never have been made, hence the check; the client disconnects before it is
    // destroyed.
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
