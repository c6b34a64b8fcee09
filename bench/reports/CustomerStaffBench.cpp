// The customer and staff analyses end to end through the real forms offscreen against the real
// server on loopback, over a year of a busy shop: 1,000,000 ledger rows, 200,000 documents,
// 20,000 customers, 200 staff members whose sales and commissions the ledger spreads over them.
// BM_CustomerTrackingFirstLoad: 客户销售跟踪分析's first query (the whole customer list, filtered).
// BM_CustomerTrackingFilter: a later query of that form (the client filter only).
// BM_CustomerRankingMonth: 按客户排行 of 客户消费能力排行 for November.
// BM_StaffCommissionMonth: 员工销售提成 of 员工销售能力分析 for November (four reads and the modes).
// BM_CustomerEventsMonth: 客户事件跟踪 for November.
// BM_SavePfXs20LinesWithCommission: a 20-line Save_PfXs of goods of the three commission modes.
// BM_SaleBesideTrackingLoad: that sale from a workstation of its own while another loads the
// customer list again and again (a sale must not wait for a report); counter "median_ms".
// BM_CustomerRankingMonthRaw / …Beside: its statements run straight in SQLite, and a counter
// sale beside them against one alone (CounterBeside.h).
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/CustomerReports.h"
#include "backoffice/reports/StaffForms.h"
#include "bench/support/BenchShop.h"
#include "bench/support/CounterBeside.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "tests/fixture/TestServer.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTabWidget>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

const qm::bench::ShopSize kShop{.firstDay = QDate(2025, 1, 1),
                                .days = 365,
                                .goods = 20000,
                                .customers = 20000,
                                .suppliers = 200,
                                .staff = 200,
                                .stockPerGoods = 1000000,
                                .salesLedgerRows = 800000,
                                .salesDocuments = 160000,
                                .purchaseLedgerRows = 200000,
                                .purchaseDocuments = 40000};

// The sales and their documents by 200 staff members, each line with a commission; staff on
// the three commission modes in turn with two brackets each; the first 20 goods of the three
// goods modes.
QStringList spreadOverStaff()
{
    return {
        QStringLiteral("update StockChange set Personnel_Name = '员工' || printf('%04d', auto_id % 200 + 1), "
                       "tcje = case when Zt = 4 then 1.5 else -1.5 end where Zt in (4, 5)"),
        QStringLiteral("update PJ_CK set Personnel_Name = '员工' || printf('%04d', rowid % 200 + 1)"),
        QStringLiteral(
            "update PersonnelBasic set Personnel_Tc = 1 + id % 4, Personnel_Tc_Je = 5 where Personnel_id like 'YB%'"),
        QStringLiteral(
            "insert into Personnel_Tc (Personnel_id, tc_zt, Tc_SX, Tc_XX, Tc_JE, Tc_bz) select Personnel_id, k.z, "
            "0, 50000, 1, '一级' from PersonnelBasic, (select 0 as z union all select 1) k "
            "where Personnel_id like 'YB%'"),
        QStringLiteral(
            "insert into Personnel_Tc (Personnel_id, tc_zt, Tc_SX, Tc_XX, Tc_JE, Tc_bz) select Personnel_id, k.z, "
            "50000, 10000000, 2, '二级' from PersonnelBasic, (select 0 as z union all select 1) k "
            "where Personnel_id like 'YB%'"),
        QStringLiteral("update PartBasic set Tc = 1 + rowid % 3, Tc_Money = 2 where P_ID <= 'B00020'")};
}

qm::bench::ShopServer* ready(benchmark::State& state)
{
    qm::bench::ServerOptions o(kShop);
    o.more = spreadOverStaff() + qm::bench::counterGoods();
    o.allRights = true;
    return qm::bench::shopServer(state, o);
}

void november(qm::reports::ReportForm& form)
{
    form.DateTimePicker1->setDate(QDate(2025, 11, 1));
    form.DateTimePicker2->setDate(QDate(2025, 11, 30));
}

void runTab(benchmark::State& state, qm::reports::ReportForm& form, int tab)
{
    form.RzPageControl1->setCurrentIndex(tab);
    for (auto _ : state) form.query();
    state.counters["rows"] = form.summary(tab).recordCount();
    if (form.summary(tab).isEmpty()) state.SkipWithError("the list is empty");
}

void BM_CustomerTrackingFirstLoad(benchmark::State& state)
{
    if (!ready(state)) return;
    int rows = 0;
    for (auto _ : state) {
        qm::reports::TF_s_khxsfx form;
        form.query();
        rows = form.summary(0).recordCount();
    }
    state.counters["rows"] = rows;
    if (rows == 0) state.SkipWithError("the list is empty");
}

void BM_CustomerTrackingFilter(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_s_khxsfx form;
    form.query();
    form.ComboBox_cx->setCurrentIndex(1);
    form.ComboBox_xfje->setCurrentIndex(1);   // ">"
    int i = 0;
    for (auto _ : state) {
        form.Edit_xfje->setText(QString::number(100 + (i++ % 50) * 10));
        form.query();
    }
    state.counters["rows"] = form.summary(0).recordCount();
}

// 按客户排行 for November, ready to query.
std::shared_ptr<qm::reports::TF_s_khxfnl> rankingMonth()
{
    auto form = std::make_shared<qm::reports::TF_s_khxfnl>();
    november(*form);
    return form;
}

void BM_CustomerRankingMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    runTab(state, *rankingMonth(), 0);
}

void BM_StaffCommissionMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_s_ygxsfx form;
    november(form);
    runTab(state, form, 2);
}

void BM_CustomerEventsMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_s_khsjgz form;
    november(form);
    runTab(state, form, 0);
}

// The packets of a 20-line sale of the commission goods B00001..B00020.
std::pair<qm::rpc::Variant, qm::rpc::Variant> salePackets()
{
    qm::DataSet lines, header;
    qm::docs::createLines(lines, qm::docs::PacketLayout::Lines);
    for (int i = 1; i <= 20; ++i) {
        lines.append();
        lines.setValue("P_ID", QStringLiteral("B%1").arg(i, 5, 10, QChar('0')));
        lines.setValue("sl", 1.0);
        lines.setValue("dj", 20.0);
        lines.setValue("dzl", 0.9);
        lines.setValue("zje", 18.0);
        lines.post();
    }
    qm::docs::buildHeader(header, qm::docs::PacketLayout::SaleHeader,
                          {{"ghs_id", "KB00001"},
                           {"Ghs_Name", "客户00001"},
                           {"rq", "2025-12-16"},
                           {"ckmc", "主仓库"},
                           {"ygmc", "员工0001"},
                           {"fkfs", "现金"},
                           {"yfje", 360.0},
                           {"sfje", 360.0}});
    return {qm::rpc::Variant::packet(lines.data()), qm::rpc::Variant::packet(header.data())};
}

void BM_SavePfXs20LinesWithCommission(benchmark::State& state)
{
    if (!ready(state)) return;
    const auto [l, h] = salePackets();
    qm::PublicState& s = qm::pub();
    for (auto _ : state) {
        QString djid;
        if (s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, l, h) != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            break;
        }
    }
}

void BM_SaleBesideTrackingLoad(benchmark::State& state)
{
    qm::bench::ShopServer* shop = ready(state);
    if (!shop) return;
    std::unique_ptr<qm::bench::Workstation> desk = shop->workstation(QStringLiteral("sale-bench"));
    if (!desk->signedIn()) {
        state.SkipWithError("the workstation could not sign in");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    qm::testing::TestServer& server = shop->server();
    const QString sql = qm::reports::customers::trackingSql();
    std::thread report([&server, sql, &stop, &loads] {
        qm::bench::Workstation office(server, QStringLiteral("tracking-bench"));
        while (!stop) {
            QString reply;
            qm::rpc::Variant packet;
            office.proxy().GetSearchData(office.account(), reply, sql, packet);
            ++loads;
        }
    });
    while (loads == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto [l, h] = salePackets();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString reply, djid;
        if (desk->proxy().Save_PfXs(desk->account(), reply, djid, l, h) != 0) {
            state.SkipWithError(qPrintable(reply));
            break;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    stop = true;
    report.join();
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
    state.counters["loads"] = double(loads.load());
}

}   // namespace

// Its statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(
    [](benchmark::State& state) { return ready(state) != nullptr; },
    {{"BM_CustomerRankingMonth", [] { return qm::bench::queryOf(rankingMonth()); }}});

BENCHMARK(BM_CustomerTrackingFirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CustomerTrackingFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CustomerRankingMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_StaffCommissionMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CustomerEventsMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePfXs20LinesWithCommission)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_SaleBesideTrackingLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
