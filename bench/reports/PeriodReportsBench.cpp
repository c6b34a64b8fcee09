// The daily and monthly sales reports, the point-of-sale sales query and the business history
// end to end (statement, server, fold, grid data, chart points, lines) through the real forms
// offscreen against the real server on loopback, over a year of a busy shop: 1,000,000 ledger
// rows and 200,000 documents: 60,000 office sales and returns with 300,000 lines, 20,000
// purchase documents with 100,000 lines (bench/support's shop), 100,000 counter sales "LS"
// of four cashiers with 500,000 lines (one in ten taken back, kind 5), 20,000 stock documents
// (transfers, losses, overages, splits) with 100,000 lines.
// BM_DailyMonth: 销售日报 for November. BM_MonthlyYear: 销售月报 for the year.
// BM_DailyRowLines: the lines of a clicked day.
// BM_PosReceiptsMonth, BM_PosCashiersMonth: 销售单查询 with the current receipt's lines and
// 收银员收款统计 with the current cashier's lines, for November.
// BM_HistoryMonth: 经营历程 of every kind for November; BM_HistoryMonthStatement its statement alone.
// BM_CounterSaveBesideMonthlyYear: a counter's Save_HyXs of 10 lines from a workstation of its
// own while another workstation runs the year's 销售月报 statement again and again; "median_ms".
// BM_MonthlyYearRaw / …Beside, BM_HistoryMonthRaw / …Beside: their statements run straight in
// SQLite, and a counter sale beside them against one alone (CounterBeside.h).
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/SalesPeriodForms.h"
#include "bench/support/CounterBeside.h"
#include "bench/support/BenchShop.h"
#include "core/net/U_Public.h"
#include "tests/fixture/TestServer.h"

#include <QDateEdit>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

const qm::bench::ShopSize kShop{.firstDay = QDate(2025, 1, 1),
                                .days = 365,
                                .goods = 20000,
                                .customers = 2000,
                                .suppliers = 200,
                                .salesLedgerRows = 300000,
                                .salesDocuments = 60000,
                                .purchaseLedgerRows = 100000,
                                .purchaseDocuments = 20000};

// The day of row i, as the shop's own rows fall: one a day in turn from 2025-01-01, at 10:00.
const QString kDay = QStringLiteral("date('2025-01-01', '+' || (%1 % 365) || ' days') || ' 10:00:00'");
const QString kCashier = QStringLiteral(
    "case %1 % 4 when 0 then 'admin' when 1 then '收银一' when 2 then '收银二' else '收银三' end");

QString numbers(int count)
{
    return QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) ")
        .arg(count - 1);
}

// The counter sales this file adds: 100,000 on the full shop.
constexpr int kCounterSales = 100000;

// `full` rows of the full shop, as many of the counter sales built.
int ofCounterSales(int full) { return int(qint64(full) * qm::bench::shopRows(kCounterSales) / kCounterSales); }

QStringList counterAndStockRows()
{
    QStringList s;
    const int sales = qm::bench::shopRows(kCounterSales);
    const QString goods = QString::number(qm::bench::builtShop(kShop).goods);
    // Counter heads and their lines: five a sale, the fifth line of every second sale taken back.
    s << numbers(sales)
            + QStringLiteral(
                  "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, XS_CB, FK_Xj,"
                  " FK_Xyk, FK_Wx, FK_Zfb, FK_Qt1, U_Name, Personnel_Name, Chain_ID, ck_jrrq, Dj_zt, bz, sm) select"
                  " 'LS' || printf('%08d', i), %1, '', '', '主仓库', 100, 100, 0, 0, 60, 40, 30, 20, 10, 0, %2,"
                  " '张伟', '01', %1, 1, 'POS销售', 'POS销售' from n")
                  .arg(kDay.arg(QStringLiteral("i")), kCashier.arg(QStringLiteral("i")));
    s << numbers(5 * sales)
            + QStringLiteral(
                  "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, DW_Name,"
                  " Personnel_Name, Chain_id, Date_Time, U_Name, T_SL, jrrq) select 'LS' || printf('%08d', i / 5),"
                  " case when i % 10 = 9 then 5 else 4 end, case when i % 10 = 9 then 'POS退货' else 'POS销售' end,"
                  " 'B' || printf('%05d', i % %3 + 1), '个', 20, case when i % 10 = 9 then -1 else 1 end, 1, 12,"
                  " '', '主仓库', '', '', '张伟', '01', %1, %2, 0, %1 from n")
                  .arg(kDay.arg(QStringLiteral("(i / 5)")), kCashier.arg(QStringLiteral("(i / 5)")), goods);
    // Stock documents of five lines: transfers (out of 主仓库, into 分仓库), losses, overages, splits.
    s << QStringLiteral("insert into WareBasic (W_Name, W_Bz) values ('分仓库', '')")
      << QStringLiteral("insert into U_Ware (u_name, w_name) values ('admin', '分仓库')");
    s << numbers(sales)
            + QStringLiteral(
                  "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, DW_Name,"
                  " Personnel_Name, Chain_id, Date_Time, U_Name, T_SL, jrrq) select"
                  " (case (i / 5) % 4 when 0 then 'DBB' when 1 then 'BSB' when 2 then 'BYB' else 'CFB' end)"
                  " || printf('%07d', i / 5), z, case z when 7 then '调拨出库' when 8 then '调拨入库' when 9 then"
                  " '库存报损' when 10 then '库存报溢' when 11 then '拆分出库' else '拆分入库' end,"
                  " 'B' || printf('%05d', i % %2 + 1), '个', 10, case when z in (7, 9, 11) then -1 else 1 end, 1,"
                  " 10, '', case z when 8 then '分仓库' else '主仓库' end, '', '', '张伟', '01', %1, 'admin', 0, %1"
                  " from (select i, case (i / 5) % 4 when 0 then 7 + i % 2 when 1 then 9 when 2 then 10 else"
                  " case when i % 5 = 0 then 11 else 12 end end as z from n)")
                  .arg(kDay.arg(QStringLiteral("(i / 5)")), goods);
    s << qm::bench::counterGoods();
    return s;
}

bool ready(benchmark::State& state)
{
    qm::bench::ServerOptions o(kShop);
    o.more = counterAndStockRows();
    o.allRights = true;
    return qm::bench::shopServer(state, o) != nullptr;
}

void period(qm::reports::ReportForm& form, const QDate& from, const QDate& to)
{
    form.DateTimePicker1->setDate(from);
    form.DateTimePicker2->setDate(to);
}

const QDate kNovember(2025, 11, 1);
const QDate kNovemberEnd(2025, 11, 30);

void runQuery(benchmark::State& state, qm::reports::ReportForm& form, int tab, int fewest)
{
    form.RzPageControl1->setCurrentIndex(tab);
    for (auto _ : state) form.query();
    state.counters["rows"] = form.summary(tab).recordCount();
    if (form.summary(tab).recordCount() < fewest) state.SkipWithError("the report has too few rows");
}

void BM_DailyMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_s_xsrb form;
    period(form, kNovember, kNovemberEnd);
    runQuery(state, form, 0, 30);
}

// A report form over the period, ready to query.
template <class Form> std::shared_ptr<Form> over(const QDate& from, const QDate& to)
{
    auto form = std::make_shared<Form>();
    period(*form, from, to);
    return form;
}

const QDate kYear(2025, 1, 1);
const QDate kYearEnd(2025, 12, 31);

void BM_MonthlyYear(benchmark::State& state)
{
    if (!ready(state)) return;
    runQuery(state, *over<qm::reports::TF_s_xsyb>(kYear, kYearEnd), 0, 12);
}

void BM_DailyRowLines(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_s_xsrb form;
    period(form, kNovember, kNovemberEnd);
    form.query();
    form.summary(0).setRecNo(15);
    for (auto _ : state) form.drillDown(0);
    state.counters["rows"] = form.detail(0).recordCount();
    if (form.detail(0).recordCount() == 0) state.SkipWithError("no lines");
}

void BM_PosReceiptsMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_POS_xscx form;
    period(form, kNovember, kNovemberEnd);
    runQuery(state, form, qm::reports::pos::Receipts, ofCounterSales(1000));
}

void BM_PosCashiersMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_POS_xscx form;
    period(form, kNovember, kNovemberEnd);
    runQuery(state, form, qm::reports::pos::Cashiers, 4);
    state.counters["lines"] = form.detail(qm::reports::pos::Cashiers).recordCount();
}

void BM_HistoryMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    runQuery(state, *over<qm::reports::TFzhcx>(kNovember, kNovemberEnd), 0, ofCounterSales(1000));
}

// The statement alone through Select_SQL: what the server and the packet take of the above.
void BM_HistoryMonthStatement(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TFzhcx form;
    period(form, kNovember, kNovemberEnd);
    qm::bench::selectEachRun(state, qm::reports::history::documentsSql(form.historyFilter()), ofCounterSales(1000));
}

void BM_CounterSaveBesideMonthlyYear(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::bench::runCounterBeside(state, QStringLiteral("counter-period"),
                                qm::reports::period::summarySql(QDate(2025, 1, 1), QDate(2025, 12, 31),
                                                                qm::reports::period::Span::Month, QString()));
}

}   // namespace

// Each one's statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(
    ready,
    {{"BM_MonthlyYear", [] { return qm::bench::queryOf(over<qm::reports::TF_s_xsyb>(kYear, kYearEnd)); }},
     {"BM_HistoryMonth", [] { return qm::bench::queryOf(over<qm::reports::TFzhcx>(kNovember, kNovemberEnd)); }}});

BENCHMARK(BM_DailyMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonthlyYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DailyRowLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PosReceiptsMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PosCashiersMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryMonthStatement)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CounterSaveBesideMonthlyYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
