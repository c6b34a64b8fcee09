// The member import, the card replacement and the member lists end to end against the real
// server on loopback, on an account set with 100,000 members and 1,000,000 ledger lines, 30,000
// of them counter sales to members this month and 2,000 of those to one member: bench/support's
// shop (until it was shared the same rows came from this file's own fill, members "V…").
// BM_Import10000Members: a 10,000-row workbook through the import dialog.
// BM_ReplaceCardWith2000Sales: Update_Hyhk of the member with 2,000 counter sales.
// BM_CentreQuery: the member centre's search (200 hits of 100,000) into its grid.
// BM_ConsumptionDetail / BM_ConsumptionSummary: a month of member purchases.
// BM_Tracking/<n>: each of the three tracking lists over the 100,000 members, about 3,000 hits each.
#include "backoffice/members/MemberQueries.h"
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "backoffice/members/TF_Member.h"
#include "bench/support/BenchShop.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/workbook/tests/TestBook.h"

#include <QDate>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

// 100,000 members (one in 500 named "团购…"); 970,000 back-office lines over the two years up
// to 40 days ago; 30,000 counter sales to members this month, 2,000 of them to M000101.
qm::bench::ServerOptions shop()
{
    const QDate today = QDate::currentDate();
    qm::bench::ServerOptions o(
        {.firstDay = today.addDays(-740), .days = 700, .salesLedgerRows = 970000, .members = 100000});
    o.more = {
        // Joined, not arg(): the printf patterns hold "%0…", which arg() would take as its own.
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
                       "insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, Cb, DW_ID, DW_Name, Date_Time, InvoiceNO) "
                       "select 'LS' || printf('%08d', i), 4, '0000' || (1 + i % 3), 100, 1, 0.95, 60,"
                       " case when i <= 2000 then 'M000101' else 'M' || printf('%06d', 102 + i % 90000) end, '会员', '")
            + today.toString(QStringLiteral("yyyy-MM-")) + QStringLiteral("' || printf('%02d', 1 + i % ")
            + QString::number(today.day()) + QStringLiteral(") || ' 10:00:00', '139' from n"),
        QStringLiteral(
            "insert into PJ_CK (id, C_id, C_Name, Date_Time) select distinct id, DW_ID, DW_Name, Date_Time from "
            "StockChange where DW_ID = 'M000101'"),
        QStringLiteral("analyze"),
    };
    o.allRights = true;
    return o;
}

bool ready(benchmark::State& state)
{
    if (!qm::bench::shopServer(state, shop())) return false;
    if (!g_dir) g_dir = std::make_unique<QTemporaryDir>();
    return true;
}

void BM_Import10000Members(benchmark::State& state)
{
    if (!ready(state)) return;
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        std::vector<qm::workbook::testing::BookCell> cells = {
            qm::workbook::testing::textCell(0, 0, "会员编号"), qm::workbook::testing::textCell(0, 1, "会员姓名"),
            qm::workbook::testing::textCell(0, 2, "卡内金额"), qm::workbook::testing::textCell(0, 3, "联系电话")};
        for (int r = 1; r <= 10000; ++r) {
            cells.push_back(qm::workbook::testing::textCell(r, 0, QStringLiteral("I%1-%2").arg(run).arg(r)));
            cells.push_back(qm::workbook::testing::textCell(r, 1, QStringLiteral("导入%1").arg(r)));
            cells.push_back(qm::workbook::testing::numberCell(r, 2, r % 50));
            cells.push_back(
                qm::workbook::testing::textCell(r, 3, QStringLiteral("1380000%1").arg(r, 4, 10, QLatin1Char('0'))));
        }
        const QString path = g_dir->filePath(QStringLiteral("import%1.xlsx").arg(run));
        if (!qm::workbook::testing::writeBook(path, qm::workbook::testing::BookKind::Xlsx, cells)) {
            state.SkipWithError("workbook");
            return;
        }
        state.ResumeTiming();
        qm::TF_M_InputMerber_New form;
        if (!form.openFile(path)) {
            state.SkipWithError("open");
            return;
        }
        form.import();
    }
    qm::DataSet d;
    qm::Select_SQL(QStringLiteral("select count(*) from Member where M_ID like 'I1-%'"), d);
    if (d.valueAt(0, 0).toInt() != 10000) state.SkipWithError("not every row was imported");
}
BENCHMARK(BM_Import10000Members)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ReplaceCardWith2000Sales(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    static int n = 0;
    static QString current = QStringLiteral("M000101");
    for (auto _ : state) {
        // Every replacement retires its old number: the next one moves on to a new number.
        const QString next = QStringLiteral("R%1").arg(++n, 6, 10, QLatin1Char('0'));
        if (p._Server->Update_Hyhk(p.Client_Database, p.Result_Str, next, current, QStringLiteral("换卡"), p.U_Name)
            != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
        current = next;
    }
}
BENCHMARK(BM_ReplaceCardWith2000Sales)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CentreQuery(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::TF_Member centre;
    centre.Edit_Search->setText(QStringLiteral("团购"));
    const int hits = qm::bench::builtShop(shop().size).members / 500;
    for (auto _ : state) {
        centre.query();
        if (centre.CDS_Hy.recordCount() != hits) {
            state.SkipWithError("hits");
            return;
        }
    }
}
BENCHMARK(BM_CentreQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

qm::members::SpendingFilter thisMonth()
{
    const QDate d = QDate::currentDate();
    return {QDate(d.year(), d.month(), 1), d, {}, {}};
}

void BM_ConsumptionDetail(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::bench::selectEachRun(state, qm::members::spendingDetailSql(thisMonth()),
                             30000);   // the demo's own sales besides
}
BENCHMARK(BM_ConsumptionDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConsumptionSummary(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::bench::selectEachRun(state, qm::members::spendingSummarySql(thisMonth()), 1);
}
BENCHMARK(BM_ConsumptionSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Tracking(benchmark::State& state)
{
    if (!ready(state)) return;
    const auto t = qm::members::Tracking(state.range(0));
    // About 3,000 members each: 390 days without a purchase (and the 1,000 who never bought),
    // expiring within 30 days, 5 yuan or less.
    qm::bench::selectEachRun(
        state, qm::members::trackingSql(t, t == qm::members::Tracking::NotBought ? 390 : 30, 5, QDate::currentDate()));
}
BENCHMARK(BM_Tracking)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
