// The purchase and sales summaries end to end (statement, server, fold, order, chart bars,
// drill-down) through the real forms offscreen against the real server on loopback, over a
// year of a busy shop: 1,000,000 ledger rows (800,000 of sales and returns, 200,000 of
// purchases and purchase returns), 200,000 documents, 50,000 goods: bench/support's shop.
// BM_SalesByGoodsMonth, BM_SalesByGoodsYear: 按商品汇总 of the sales summary for November / the year.
// BM_SalesDrillDown: the drill-down of the month's current goods row.
// BM_PurchaseBySupplierMonth: 按供货商汇总 of the purchase summary for November.
// BM_SalesByGoodsMonthRaw / …Beside, BM_SalesByGoodsYearRaw / …Beside: their statements run
// straight in SQLite, and a counter sale beside them against one alone (CounterBeside.h).
// BM_CounterSaveIdle, BM_CounterSaveBesideYearQuery: a counter's Save_HyXs of 10 lines from a
// workstation of its own, alone and while another workstation runs the year's sales summary
// statement again and again (the counter must not wait for a report); counter "median_ms".
#include "backoffice/reports/SalesSummary.h"
#include "bench/reports/ReportsBench.h"
#include "backoffice/reports/SummaryForms.h"
#include "bench/support/CounterBeside.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "tests/fixture/TestServer.h"

#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <QDateEdit>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const qm::bench::ShopSize kShop{.firstDay = QDate(2025, 1, 1),
                                .days = 365,
                                .goods = 50000,
                                .customers = 2000,
                                .suppliers = 200,
                                .serialUnits = 24000,
                                .serialUnitsSold = 4000,
                                .salesLedgerRows = 800000,
                                .salesDocuments = 160000,
                                .purchaseLedgerRows = 200000,
                                .purchaseDocuments = 40000};

bool ready(benchmark::State& state)
{
    qm::bench::ServerOptions o(kShop);
    o.more = qm::bench::counterGoods();
    return qm::bench::shopServer(state, o) != nullptr;
}

void period(qm::reports::ReportForm& form, const QDate& from, const QDate& to)
{
    form.DateTimePicker1->setDate(from);
    form.DateTimePicker2->setDate(to);
}

void runQuery(benchmark::State& state, qm::reports::ReportForm& form, int tab)
{
    form.RzPageControl1->setCurrentIndex(tab);
    for (auto _ : state) form.query();
    state.counters["rows"] = form.summary(tab).recordCount();
    if (form.summary(tab).isEmpty()) state.SkipWithError("the summary is empty");
}

// 按商品汇总 of the sales summary over the period, ready to query.
std::shared_ptr<qm::reports::TF_s_xshz> salesByGoods(const QDate& from, const QDate& to)
{
    auto form = std::make_shared<qm::reports::TF_s_xshz>();
    period(*form, from, to);
    form->RzPageControl1->setCurrentIndex(0);
    return form;
}

const QDate kNovember(2025, 11, 1);
const QDate kNovemberEnd(2025, 11, 30);
const QDate kYear(2025, 1, 1);
const QDate kYearEnd(2025, 12, 31);

void BM_SalesByGoodsMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    runQuery(state, *salesByGoods(kNovember, kNovemberEnd), 0);
}

void BM_SalesByGoodsYear(benchmark::State& state)
{
    if (!ready(state)) return;
    runQuery(state, *salesByGoods(kYear, kYearEnd), 0);
}

void BM_SalesDrillDown(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_s_xshz form;
    period(form, QDate(2025, 11, 1), QDate(2025, 11, 30));
    form.query();
    for (auto _ : state) form.drillDown(0);
    state.counters["rows"] = form.detail(0).recordCount();
    if (!form.detail(0).active()) state.SkipWithError("the drill-down failed");
}

void BM_PurchaseBySupplierMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_P_cghz form;
    period(form, QDate(2025, 11, 1), QDate(2025, 11, 30));
    runQuery(state, form, 2);
}

// `sql`: the statement the other workstation runs; empty: the year's sales summary.
void runCounter(benchmark::State& state, bool besideYearQuery, QString sql = {})
{
    if (!ready(state)) return;
    if (besideYearQuery && sql.isEmpty()) {
        qm::reports::ReportFilter f;
        f.from = QDate(2025, 1, 1);
        f.to = QDate(2025, 12, 31);
        f.kinds = qm::reports::sales::kKinds;
        f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
        sql = *qm::reports::sales::summarySql(qm::reports::sales::ByGoods, f);
    }
    qm::bench::runCounterBeside(state, QStringLiteral("counter-bench"), sql);
}

void BM_CounterSaveIdle(benchmark::State& state) { runCounter(state, false); }
void BM_CounterSaveBesideYearQuery(benchmark::State& state) { runCounter(state, true); }

}   // namespace

namespace qm::bench::reports {
bool ready(benchmark::State& state) { return ::ready(state); }
ShopSize builtSize() { return builtShop(kShop); }
void counterBeside(benchmark::State& state, const QString& sql) { runCounter(state, true, sql); }
}   // namespace qm::bench::reports

// Each one's statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(
    ::ready,
    {{"BM_SalesByGoodsMonth", [] { return qm::bench::queryOf(salesByGoods(kNovember, kNovemberEnd)); }},
     {"BM_SalesByGoodsYear", [] { return qm::bench::queryOf(salesByGoods(kYear, kYearEnd)); }}});

BENCHMARK(BM_SalesByGoodsMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SalesByGoodsYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesDrillDown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PurchaseBySupplierMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CounterSaveIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_CounterSaveBesideYearQuery)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
