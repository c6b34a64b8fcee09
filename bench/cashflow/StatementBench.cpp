// The profit statement end to end against the real server on loopback: an account set with a
// year of 1,000,000 stock ledger lines, 200,000 sales heads, 20,000 expense and income records,
// 10,000 top-ups and 5,000 cost adjustments, on the demo account set through bench/support
// (the rows are this file's own, as before the shop was shared).
// BM_YearStatement: the twelve sums of a year and the repair check, as "查询" runs them.
// BM_DayStatement: one day of the same year.
// BM_DayDetail: the day detail of "收入类" (five line queries in one union) for one day.
// BM_YearCashSummary: the cash-and-bank window's summary of every account over the year.
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/cashflow/ProfitStatement.h"
#include "backoffice/cashflow/TF_Money_Jyqk.h"
#include "bench/support/BenchShop.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

#include <benchmark/benchmark.h>

namespace {

// Row i's moment in 2025: day i % 365, hour i % 10 + 8.
#define QM_DAY_OF(i) \
    "date('2025-01-01', '+' || (" i " % 365) || ' days') || ' ' || printf('%02d', " i " % 10 + 8) || ':00:00'"

// "with recursive n(i) …" counting i from 1 to `count` (a hundredth on the smoke run).
QString rowsUpTo(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
        .arg(qm::bench::shopRows(count));
}

// The statement sums every kind of ledger row, head and record, so its year is a mix of its
// own: sales and returns (kinds 4 and 5), losses, overages and supplier returns among them;
// sales heads on two accounts, some part paid by card; expense and income records, top-ups
// and cost adjustments.
qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o;
    o.more = {
        // Sales and returns (kinds 4 and 5), losses, overages and supplier returns among them.
        rowsUpTo(1000000)
            + QString::fromUtf8(
                "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, Cb, W_Name, Personnel_Name, Date_Time, U_Name) "
                "select 'SC' || i, case i % 20 when 0 then 9 when 1 then 10 when 2 then 3 when 3 then 5 else 4 end, "
                "'', "
                "'P' || (i % 5000), 100, case i % 20 when 3 then -1 else 1 + i % 3 end, 60, '主仓库', "
                "'张伟', " QM_DAY_OF("i") ", 'admin' from n"),
        rowsUpTo(200000)
            + QString::fromUtf8(
                "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, FK_Czk, XS_CB, U_Name, Chain_ID, "
                "Dj_zt, "
                "W_Name, Personnel_Name, Settlement, ss) "
                "select 'CK' || i, " QM_DAY_OF(
                    "i") ", 'K0001', '客户', 300, 300, i % 3, case i % 7 when 0 then 50 else 0 end, "
                         "180, 'admin', '01', case i % 10 when 0 then 2 when 1 then 3 else 1 end, '主仓库', '张伟', "
                         "case i % 4 when 0 then '银行卡' else '现金' end, case i % 7 when 0 then 250 else 300 end "
                         "from n"),
        rowsUpTo(20000)
            + QString::fromUtf8("insert into Fy_Sr_jl (zt, mc, je, rq, Settlement, Personnel_Name, bz) "
                                "select i % 2, '房租', 50 + i % 100, date('2025-01-01', '+' || (i % 365) || ' days'), "
                                "'现金', '张伟', '' from n"),
        rowsUpTo(10000)
            + QString::fromUtf8(
                "insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name, M_M_bz, "
                "Chain_ID, dqje) "
                "select 'CZB' || i, 'M0001', " QM_DAY_OF("i") ", 200, 20, '现金', 'admin', '', '01', 0 from n"),
        rowsUpTo(5000)
            + QString::fromUtf8(
                "insert into CB_Change (y_cb, h_cb, sl, Date_Time) select 40 + i % 7, 43, 1 + i % 4, " QM_DAY_OF(
                    "i") " from n"),
        "analyze",
    };
    return o;
}

bool ready(benchmark::State& state)
{
    if (!qm::bench::shopServer(state, shop())) return false;
    // The first use after the load makes the planner's figures; the runs measure the shop's
    // ordinary day after that.
    static bool warmed = false;
    if (!warmed) {
        qm::cashflow::ProfitStatement warm;
        warm.compute(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), &qm::selectSum);
        warmed = true;
    }
    return true;
}

void statement(benchmark::State& state, const QString& from, const QString& to)
{
    if (!ready(state)) return;
    for (auto _ : state) {
        qm::cashflow::ProfitStatement s;
        s.compute(from, to, &qm::selectSum);
        if (!s.amount(qm::cashflow::kProfitRow)) {
            state.SkipWithError("a sum failed");
            return;
        }
        benchmark::DoNotOptimize(s);
    }
}

void BM_YearStatement(benchmark::State& state)
{
    statement(state, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"));
}
BENCHMARK(BM_YearStatement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DayStatement(benchmark::State& state)
{
    statement(state, QStringLiteral("2025-06-15"), QStringLiteral("2025-06-15"));
}
BENCHMARK(BM_DayStatement)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DayDetail(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::bench::selectEachRun(state, qm::cashflow::detailSql(0, QStringLiteral("2025-06-15")), 1);
}
BENCHMARK(BM_DayDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YearCashSummary(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::cashflow::AccountFilter f;
    f.from = QDate(2025, 1, 1);
    f.to = QDate(2025, 12, 31);
    f.repairs = qm::cashflow::repairOrdersKept();
    qm::bench::selectEachRun(state, qm::cashflow::accountSummarySql(f), 1);
}
BENCHMARK(BM_YearCashSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
