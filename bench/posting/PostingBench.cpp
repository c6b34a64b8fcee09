// The posting engine on an account set of a busy shop: 50,000 goods, 1,000,000 ledger rows
// (bench/support's shop in a file of its own; until it was shared the same rows came from
// this file's own fill, the history in 门市仓库 and without quantities).
// BM_Sale20Lines: a 20-line sale (8 serial units, a prepayment deducted) booked and committed.
// BM_Sale20LinesWithoutSums: the same sale on the same shop with the ledger's insert triggers
// dropped for its run, so that the two show what the summaries cost a booking (run them with
// --benchmark_repetitions and --benchmark_enable_random_interleaving for a fair pair); the
// summaries are built again from the ledger afterwards.
// BM_EightConnectionsSaving: 8 connections posting sales at once; every save kept, no number twice.
// BM_EightWorkstationsSavingThroughTheServer: the same through Save_PfXs of the real server, each
// thread a workstation with its own connection and sign-in.
#include "bench/support/BenchShop.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/ServerMethodsClient.h"
#include "server/posting/Documents.h"
#include "server/schema/LedgerSummaries.h"

#include <QSet>
#include <benchmark/benchmark.h>
#include <atomic>
#include <mutex>
#include <thread>

using namespace qm::posting;
using qm::Currency;

namespace {

// 50,000 goods of 4,000 units each from their opening lot; the first eight also hold 25,000
// serial units each; two years of settled sales behind them; a customer holding a large
// prepayment.
const qm::bench::ShopSize kShop{.firstDay = QDate(2024, 1, 1),
                                .days = 700,
                                .goods = 50000,
                                .stockPerGoods = 4000,
                                .serialUnits = 200000,
                                .salesLedgerRows = 750000};

qm::bench::ShopFile& shop()
{
    // With the opening and serial rows 1,000,000 ledger rows.
    static qm::bench::ShopFile f(
        kShop,
        {"insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, ss, Dj_zt, sm) "
         "values ('QK0', '2025-01-01', 'K0002', '广州新星网吧', -100000000, 0, 0, 0, 0, 3, '期初建账')",
         "update CustomerBasic set C_Money = -100000000 where C_ID = 'K0002'"});
    return f;
}

DocumentHead saleHead(Currency due, Currency prepaid)
{
    DocumentHead h;
    h.kind = DocumentKind::Sale;
    h.partnerId = "K0002";
    h.partnerName = "广州新星网吧";
    h.date = "2026-12-16";
    h.warehouse = "主仓库";
    h.employee = "张伟";
    h.settlement = "现金";
    h.due = due;
    h.paid = due - prepaid;
    h.prepaid = prepaid;
    return h;
}

// Twenty lines of goods without serials, spread over the goods list (B01000 … B40999 of the
// full shop's 50,000).
std::vector<DocumentLine> saleLines()
{
    const int goods = qm::bench::builtShop(kShop).goods;
    std::vector<DocumentLine> lines;
    for (int i = 0; i < 20; ++i) {
        DocumentLine l;
        l.quantity = 1;
        l.price = Currency::fromInt(20);
        l.goodsId = QStringLiteral("B%1").arg(goods / 50 + i * 997 % (goods * 4 / 5), 5, 10, QChar('0'));
        lines.push_back(l);
    }
    return lines;
}

// Books the 20-line sale once an iteration; *serial is the next unit to sell (SN<n> belongs to
// goods n % 8 + 1: the serial line names the goods it was taken in for).
void bookSales(benchmark::State& state, qm::sql::Database& db, int* serial)
{
    qm::bench::ShopFile& s = shop();
    QString error;
    for (auto _ : state) {
        auto tx = db.transaction();
        PostResult r;
        std::vector<DocumentLine> lines = saleLines();
        for (int i = 0; i < 8; ++i, ++*serial) {
            lines[size_t(i)].serial = QStringLiteral("SN%1").arg(*serial);
            lines[size_t(i)].goodsId = QStringLiteral("B%1").arg(*serial % 8 + 1, 5, 10, QChar('0'));
        }
        if (!postDocument(db, s.admin(), saleHead(Currency::fromInt(400), Currency::fromInt(100)), lines, &r, &error)
            || !tx.commit()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}

void BM_Sale20Lines(benchmark::State& state)
{
    auto db = shop().open();
    static int serial = 8;   // SN8 onwards: each unit goes once
    bookSales(state, *db, &serial);
}
BENCHMARK(BM_Sale20Lines)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::shopRuns(200));

void BM_Sale20LinesWithoutSums(benchmark::State& state)
{
    auto db = shop().open();
    // The second half of the serial units, which BM_Sale20Lines does not reach.
    static int serial = qm::bench::builtShop(kShop).serialUnits / 16 * 8;
    // Both insert triggers: the one that sums a row and the one that sets it aside for the
    // engine's grouped sums.
    if (!db->execNative(QStringLiteral("drop trigger qm_ledger_sum_insert")).ok
        || !db->execNative(QStringLiteral("drop trigger qm_ledger_sum_hold")).ok) {
        state.SkipWithError("the ledger's insert triggers could not be dropped");
        return;
    }
    bookSales(state, *db, &serial);
    QString error;
    if (!qm::schema::buildLedgerSummaries(*db, &error)) state.SkipWithError(qPrintable(error));
}
BENCHMARK(BM_Sale20LinesWithoutSums)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::shopRuns(200));

void BM_EightConnectionsSaving(benchmark::State& state)
{
    qm::bench::ShopFile& s = shop();
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    for (auto _ : state) {
        std::mutex m;
        QSet<QString> numbers;
        std::atomic<int> saved{0}, failed{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                QString error;
                auto db = s.open();
                for (int i = 0; i < kEach; ++i) {
                    auto tx = db->transaction();
                    PostResult r;
                    if (!tx.ok()
                        || !postDocument(*db, s.admin(), saleHead(Currency::fromInt(400), Currency()), saleLines(), &r,
                                         &error)
                        || !tx.commit()) {
                        ++failed;
                        continue;
                    }
                    ++saved;
                    std::lock_guard<std::mutex> lock(m);
                    numbers.insert(r.number);
                }
            });
        for (auto& t : threads) t.join();
        if (failed || saved != kThreads * kEach || numbers.size() != kThreads * kEach) {
            state.SkipWithError("a save was lost or a number given twice");
            break;
        }
        state.counters["saved"] = double(saved.load());
        state.counters["distinct_numbers"] = double(numbers.size());
    }
}
BENCHMARK(BM_EightConnectionsSaving)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_EightWorkstationsSavingThroughTheServer(benchmark::State& state)
{
    constexpr int kEach = 25;
    static std::mutex m;
    static QSet<QString> numbers;
    static std::atomic<int> refused{0};
    if (state.thread_index() == 0) {
        numbers.clear();
        refused = 0;
    }
    qm::bench::ShopServer* srv = qm::bench::shopServer(state, {});
    if (!srv) return;
    const std::unique_ptr<qm::bench::Workstation> ws = srv->workstation(
        QStringLiteral("bench-%1").arg(state.thread_index()));
    if (!ws->signedIn()) {
        state.SkipWithError("sign-in refused");
        return;
    }
    qm::TServerMethods1Client& proxy = ws->proxy();
    QString reply;
    qm::DataSet lines, header;
    qm::docs::createLines(lines, qm::docs::PacketLayout::Lines);
    lines.append();
    // The demo's assembly service: no stock to run out of across 200 sales.
    lines.setValue("P_ID", "00003");
    lines.setValue("sl", 1.0);
    lines.setValue("dj", 50.0);
    lines.setValue("dzl", 1.0);
    lines.setValue("zje", 50.0);
    lines.post();
    qm::docs::buildHeader(header, qm::docs::PacketLayout::SaleHeader,
                          {{"ghs_id", "K0002"},
                           {"Ghs_Name", "广州新星网吧"},
                           {"rq", "2026-12-16"},
                           {"ckmc", "主仓库"},
                           {"fkfs", "挂账"},
                           {"yfje", 50.0}});
    const auto l = qm::rpc::Variant::packet(lines.data());
    const auto h = qm::rpc::Variant::packet(header.data());
    for (auto _ : state) {
        for (int i = 0; i < kEach; ++i) {
            QString djid;
            if (proxy.Save_PfXs(ws->account(), reply, djid, l, h) != 0) {
                ++refused;
                continue;
            }
            std::lock_guard<std::mutex> lock(m);
            numbers.insert(djid);
        }
    }
    if (state.thread_index() == 0) {
        state.counters["refused"] = double(refused.load());
    }
    state.counters["distinct_numbers"] = benchmark::Counter(double(numbers.size()), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_EightWorkstationsSavingThroughTheServer)
    ->Threads(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
