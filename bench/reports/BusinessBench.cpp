// The business report, the reminders and the shift summary through the real forms offscreen
// against the real server on loopback, over a year of a busy shop (bench/support's shop):
// 1,000,000 ledger rows, 200,000 documents with repayment dates, 10,000 top-ups, 20,000
// customers, 100,000 members with birthdays (one in ten lunar), 150,000 stock rows (every
// goods in three warehouses, some over or under their limits).
// BM_BusinessDayTabMonth: 营业日报表 for November; BM_BusinessMonthTabYear: 营业月报表 for the
// year; BM_BusinessBreakdown: the sheet of one day.
// BM_ReminderOpen: the reminder window created (debts, stock alarm) and its birthdays run.
// BM_CustomersBuying: 客户销售提醒 with no condition.
// BM_ShiftSummaryDay: a day's shift of every operator.
// BM_CounterSaveIdle, BM_CounterSaveBesideMonthTab: a counter's Save_HyXs of one line from a
// workstation of its own, alone and while another workstation runs the year's month tab
// again and again; counter "median_ms".
// BM_BusinessMonthTabYearRaw / …Beside, BM_ReminderOpenRaw / …Beside: their statements run
// straight in SQLite, and a counter sale beside them against one alone (CounterBeside.h).
#include "backoffice/reports/BusinessReport.h"
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/ReminderForm.h"
#include "backoffice/reports/ShiftSummaryForm.h"
#include "bench/support/CounterBeside.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <benchmark/benchmark.h>

namespace {

using qm::reports::TF_yybb;

const qm::bench::ShopSize kShop{.firstDay = QDate(2025, 1, 1),
                                .days = 365,
                                .goods = 50000,
                                .customers = 20000,
                                .suppliers = 200,
                                .stockPerGoods = 20,
                                .salesLedgerRows = 800000,
                                .salesDocuments = 160000,
                                .purchaseLedgerRows = 200000,
                                .purchaseDocuments = 40000,
                                .members = 100000,
                                .topUps = 10000};

QStringList more()
{
    return {
        // Two more warehouses a goods: 150,000 stock rows.
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '二号仓', P_ID, 3, 10 from PartBasic"
                       " where P_ID like 'B%'"),
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '三号仓', P_ID, 2, 10 from PartBasic"
                       " where P_ID like 'B%'"),
        QStringLiteral("update PartBasic set P_StockUp = 20 where P_ID like 'B%' and rowid % 50 = 0"),
        QStringLiteral("update PartBasic set P_StockDown = 30 where P_ID like 'B%' and rowid % 70 = 0"),
        QStringLiteral("update Member set BirState = case when id % 10 = 0 then 1 else 0 end,"
                       " M_Birthday = substr('0' || (id % 12 + 1), -2) || '-' || substr('0' || (id % 28 + 1), -2)"),
        QStringLiteral("update PJ_CK set HK_Date_Time = substr(Date_Time, 1, 10) where id like 'CKB%'"),
    };
}

bool ready(benchmark::State& state)
{
    qm::bench::ServerOptions o(kShop);
    o.more = more() + qm::bench::counterGoods();
    o.allRights = true;
    return qm::bench::shopServer(state, o) != nullptr;
}

void onPeriod(TF_yybb& form, int tab, const QDate& from, const QDate& to)
{
    form.page(tab).from->setDate(from);
    form.page(tab).to->setDate(to);
}

void BM_BusinessDayTabMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    TF_yybb form;
    onPeriod(form, TF_yybb::Day, QDate(2025, 11, 1), QDate(2025, 11, 30));
    for (auto _ : state) form.query(TF_yybb::Day);
    state.counters["rows"] = form.summary(TF_yybb::Day).recordCount();
    if (form.summary(TF_yybb::Day).recordCount() != 30) state.SkipWithError("not a row a day");
}

// 营业月报表 of the year, ready to query.
std::shared_ptr<TF_yybb> monthTabYear()
{
    auto form = std::make_shared<TF_yybb>();
    onPeriod(*form, TF_yybb::Month, QDate(2025, 1, 1), QDate(2025, 12, 31));
    return form;
}

void BM_BusinessMonthTabYear(benchmark::State& state)
{
    if (!ready(state)) return;
    const std::shared_ptr<TF_yybb> form = monthTabYear();
    for (auto _ : state) form->query(TF_yybb::Month);
    state.counters["rows"] = form->summary(TF_yybb::Month).recordCount();
    if (form->summary(TF_yybb::Month).recordCount() != 12) state.SkipWithError("not a row a month");
}

void BM_BusinessBreakdown(benchmark::State& state)
{
    if (!ready(state)) return;
    TF_yybb form;
    onPeriod(form, TF_yybb::Day, QDate(2025, 11, 1), QDate(2025, 11, 30));
    form.query(TF_yybb::Day);
    form.summary(TF_yybb::Day).last();
    for (auto _ : state) form.showDetail(TF_yybb::Day);
    if (form.sheetText(TF_yybb::Day, QStringLiteral("销售出库：")).isEmpty()) state.SkipWithError("no breakdown");
}

// The reminder window as it opens: made, with its birthdays; the rows it lists.
int openReminders()
{
    qm::reports::TF_Remind form;
    form.queryBirthdays();
    return form.list(qm::reports::TF_Remind::Alarm).recordCount()
        + form.list(qm::reports::TF_Remind::Birthdays).recordCount();
}

void BM_ReminderOpen(benchmark::State& state)
{
    if (!ready(state)) return;
    int rows = 0;
    for (auto _ : state) rows = openReminders();
    state.counters["rows"] = rows;
}

void BM_CustomersBuying(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_Remind form;
    for (auto _ : state) form.queryBuying();
    state.counters["rows"] = form.list(qm::reports::TF_Remind::Buying).recordCount();
}

void BM_ShiftSummaryDay(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::loadOperators(qm::DM().CDS_Czy);
    qm::reports::TF_jb form;
    form.AdvDateTimePicker1->setDateTime(QDateTime(QDate(2025, 11, 3), QTime(0, 0)));
    form.AdvDateTimePicker2->setDateTime(QDateTime(QDate(2025, 11, 3), QTime(23, 59, 59)));
    for (auto _ : state) form.query();
    if (form.variable(QStringLiteral("销售出库")) == QStringLiteral("0.00")) state.SkipWithError("an empty shift");
}

void runCounter(benchmark::State& state, bool besideMonthTab)
{
    if (!ready(state)) return;
    QString sql;
    if (besideMonthTab) {
        qm::reports::business::BusinessFilter f;
        f.period = qm::reports::business::Period::Month;
        f.from = QStringLiteral("2025-01");
        f.to = QStringLiteral("2025-12");
        f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
        sql = qm::reports::business::summarySql(f);
    }
    qm::bench::runCounterBeside(state, QStringLiteral("counter-bench"), sql);
}

void BM_CounterSaveIdle(benchmark::State& state) { runCounter(state, false); }
void BM_CounterSaveBesideMonthTab(benchmark::State& state) { runCounter(state, true); }

}   // namespace

// Each one's statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(
    ready,
    {{"BM_BusinessMonthTabYear",
      [] {
          const std::shared_ptr<TF_yybb> form = monthTabYear();
          return std::function<void()>([form] { form->query(TF_yybb::Month); });
      }},
     {"BM_ReminderOpen", [] { return std::function<void()>([] { openReminders(); }); }}});

BENCHMARK(BM_BusinessDayTabMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BusinessMonthTabYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BusinessBreakdown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReminderOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CustomersBuying)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ShiftSummaryDay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CounterSaveIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_CounterSaveBesideMonthTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
