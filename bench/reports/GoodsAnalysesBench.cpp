// The goods analyses end to end (statements, server, folds) through the real forms offscreen
// against the real server on loopback, on the report benchmarks' shop (ReportsBench.cpp: a year,
// 2025, of 1,000,000 ledger rows, 50,000 goods) with 150,000 stock rows added: every goods in
// 主仓库 and in two more warehouses of the operator's.
// BM_PurchaseMonthsYear, BM_SalesMonthsYear: 商品进货月分析 / 商品销售月分析 of every goods, the year.
// BM_PurchasePricesMonth: 商品进价分析 for November.
// BM_GoodsSalesAnalysis: 商品销售分析, goods not sold within 30 days of their last purchase.
// BM_SlowSellersAll / BM_SlowSellersOneGoods: 滞销商品查询 over every warehouse / of one goods code.
// BM_TrendWindowTwelvePoints: the trend window created, filled with twelve points, shown,
// painted and freed.
// BM_CounterSaveBesideSalesMonths: a counter's sale while another workstation runs the sales
// side's year pivot again and again; counter "median_ms" against BM_CounterSaveIdle's.
// BM_PurchaseMonthsYearRaw / …Beside, BM_SalesMonthsYearRaw / …Beside, BM_SlowSellersAllRaw /
// …Beside: their statements run straight in SQLite, and a counter sale beside them against
// one alone (CounterBeside.h).
#include "backoffice/reports/GoodsAnalysisForms.h"
#include "backoffice/reports/TrendChart.h"
#include "backoffice/mainwindow/StartUp.h"
#include "bench/reports/ReportsBench.h"
#include "bench/support/BenchShop.h"
#include "bench/support/CounterBeside.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// The warehouses and stock rows the goods analyses add to the shop, once.
bool stocked(benchmark::State& state)
{
    if (!qm::bench::reports::ready(state)) return false;
    static bool done = false;
    if (done) return true;
    QString error;
    std::unique_ptr<qm::sql::Database> db = qm::bench::currentShopServer()->openFile(&error);
    const QStringList add = {
        QStringLiteral("insert into WareBasic (W_Name, W_Bz) values ('二号仓库', ''), ('三号仓库', '')"),
        QStringLiteral("insert into U_Ware (u_name, w_name) values ('admin', '二号仓库'), ('admin', '三号仓库')"),
        QStringLiteral(
            "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select w, P_ID, 5, 10 from PartBasic, "
            "(select '主仓库' as w union all select '二号仓库' union all select '三号仓库') where P_ID glob 'B[0-9]*'"),
        QStringLiteral("analyze"),
    };
    if (!db || !qm::bench::runStraight(*db, add, &error)) {
        state.SkipWithError(qPrintable(QStringLiteral("the stock rows could not be added: ") + error));
        return false;
    }
    qm::Get_Ware();
    done = true;
    return true;
}

// Rows of the goods list: four in five of its goods, say, is goodsShare(4, 5).
int goodsShare(int part, int whole) { return qm::bench::reports::builtSize().goods * part / whole; }

template <typename Form> void runForm(benchmark::State& state, Form& form, int fewestRows)
{
    for (auto _ : state) form.query();
    state.counters["rows"] = form.summary(0).recordCount();
    if (form.summary(0).recordCount() < fewestRows) state.SkipWithError("the list has too few rows");
}

// A year pivot of 2025, ready to query.
template <typename Form> std::shared_ptr<Form> months()
{
    auto form = std::make_shared<Form>();
    form->year = 2025;
    return form;
}

template <typename Form> void runMonths(benchmark::State& state)
{
    if (!stocked(state)) return;
    runForm(state, *months<Form>(), goodsShare(4, 5));
}

void BM_PurchaseMonthsYear(benchmark::State& state) { runMonths<qm::reports::TF_p_jhyfx>(state); }
void BM_SalesMonthsYear(benchmark::State& state) { runMonths<qm::reports::TF_s_xsyfx>(state); }

void BM_PurchasePricesMonth(benchmark::State& state)
{
    if (!stocked(state)) return;
    qm::reports::TF_p_jjfx form;
    form.DateTimePicker1->setDate(QDate(2025, 11, 1));
    form.DateTimePicker2->setDate(QDate(2025, 11, 30));
    runForm(state, form, goodsShare(1, 50));
}

void BM_GoodsSalesAnalysis(benchmark::State& state)
{
    if (!stocked(state)) return;
    qm::reports::TF_spxsfx form;
    form.Edit_ts->setText(QStringLiteral("30"));
    runForm(state, form, 1);
}

void BM_SlowSellersAll(benchmark::State& state)
{
    if (!stocked(state)) return;
    qm::reports::TF_s_zxsptj form;
    runForm(state, form, goodsShare(1, 1));
}

void BM_SlowSellersOneGoods(benchmark::State& state)
{
    if (!stocked(state)) return;
    qm::reports::TF_s_zxsptj form;
    form.AdvEdit_cx->setText(QStringLiteral("B%1").arg(std::min(1234, goodsShare(1, 1)), 5, 10, QLatin1Char('0')));
    runForm(state, form, 1);
}

void BM_TrendWindowTwelvePoints(benchmark::State& state)
{
    qm::Set_Ys();
    for (auto _ : state) {
        auto* window = new qm::reports::TF_p_jjfx_tb;
        window->setTitle(QStringLiteral("商品月分析图(商品名称：商品1)"));
        for (int m = 1; m <= 12; ++m)
            window->addPoint(qm::reports::goods::monthLabel(m), 1000.0 * m, qm::ysColor(m - 1));
        window->show();
        QApplication::processEvents();
        window->repaint();
        delete window;
    }
}

void BM_CounterSaveBesideSalesMonths(benchmark::State& state)
{
    if (!stocked(state)) return;
    qm::reports::ReportFilter f;
    f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    qm::bench::reports::counterBeside(state, *qm::reports::goods::monthSql(qm::reports::goods::Side::Sales, f, 2025));
}

}   // namespace

// Each one's statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(
    stocked,
    {{"BM_PurchaseMonthsYear", [] { return qm::bench::queryOf(months<qm::reports::TF_p_jhyfx>()); }},
     {"BM_SalesMonthsYear", [] { return qm::bench::queryOf(months<qm::reports::TF_s_xsyfx>()); }},
     {"BM_SlowSellersAll", [] { return qm::bench::queryOf(std::make_shared<qm::reports::TF_s_zxsptj>()); }}});

BENCHMARK(BM_PurchaseMonthsYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SalesMonthsYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PurchasePricesMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GoodsSalesAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SlowSellersAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SlowSellersOneGoods)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrendWindowTwelvePoints)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CounterSaveBesideSalesMonths)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
