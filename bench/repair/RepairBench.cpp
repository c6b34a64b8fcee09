// The repair lists and steps end to end against the real server on loopback, on the demo account
// set with the bench shop's 1,000,000 sales ledger rows and 2,000 serial units (1,000 sold), and
// 200,000 repair orders of this file's own over 2025 (seven in ten settled, the rest at every
// other step of both tracks, one in four at the 天河 branch).
// BM_IntakeListMonthWithSearch: a month's intake list with a search text, as the list runs it.
// BM_StepListMonth/<list>: a month's list of each step (send, return, estimate, dispatch,
//   completion, the two pick-up tabs, the settled-repair query).
// BM_SerialLookup: the intake's look-up of a sold serial among the ledger rows.
// BM_UpdateWxjldj: one intake stored and numbered through the server.
// BM_EstimateSave20Lines: a 20-line estimate saved under the step rule (state read, one text of
//   the delete, the inserts and the order's update, state read again).
// BM_PickupSettle: a settlement changed under the step rule (another amount each time), its
//   booking taken out of the account and booked again.
// BM_TechnicianStatisticsYear: the technician statistics' summary and detail over the year.
// BM_CashSummaryWithRepairs: the cash window's account summary over every date, the settled
//   orders (140,000, all on 现金) among the movements.
// BM_TechnicianStatisticsYearRaw / …Beside, BM_CashSummaryWithRepairsRaw / …Beside: their
//   statements run straight in SQLite, and a counter sale beside them against one alone
//   (CounterBeside.h).
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/PickupSteps.h"
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/repair/RepairOrders.h"
#include "backoffice/repair/RepairSteps.h"
#include "bench/support/BenchShop.h"
#include "bench/support/CounterBeside.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qm::repair;

// Repair orders of the file's own: 200,000, a hundredth on the smoke run.
const int kOrders = qm::bench::shopRows(200000);

const qm::bench::ShopSize kShop{.goods = 100, .serialUnits = 2000, .serialUnitsSold = 1000, .salesLedgerRows = 1000000};

// A sold unit (the odd ones are) near two fifths of the shop's: SN777 on the full shop.
QString soldUnit() { return QStringLiteral("SN%1").arg(qm::bench::builtShop(kShop).serialUnits * 777 / 2000 | 1); }

qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(kShop);
    // kind = i % 3; state by i % 10: 0-6 settled, 7 registered, 8 sent or estimated, 9 back from
    // the station, dispatched or completed.
    o.more = {
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ")
        + QString::number(kOrders)
        + QStringLiteral(
            "), o(i, kind, state, day) as (select i, i % 3, "
            "case when i % 10 < 7 then 3 when i % 10 = 7 then 0 when i % 10 = 8 then (case when i % 3 < 2 then 1 else "
            "4 end) "
            "else (case when i % 3 < 2 then 2 when i % 20 < 10 then 5 else 6 end) end, "
            "date('2025-01-01', '+' || (i % 365) || ' days') from n) "
            "insert into Wxjl (Wxjl_ID, Wxjl_Khmc, Wxjl_Lxdh, Wxjl_Ch, Wxjl_Wxzt, Wxjl_Khwxzt, Chain_ID, Wxjl_djrq, "
            "Wxjl_jrrq,"
            " Wxjl_jbr, Wxjl_Gzsm, Wxjl_Pg_Yg, Wxjl_Wg_cb, Wxjl_Wg_je, Wxjl_Qj_Qjrq, Wxjl_Qj_je, Wxjl_Qj_Ygtc, "
            "Wxjl_Qj_Fkfs) "
            "select 'WXB' || printf('%07d', i), '客户' || (i % 5000), '139' || printf('%08d', i), 'RSN' || i, kind, "
            "state,"
            " case when i % 4 = 0 then '02' else '01' end, day, day || ' 09:30:00', '张伟', '不开机',"
            " case when kind = 2 and state in (3, 5, 6) then '王强' else '' end, 10, 100,"
            " case when state = 3 then day else '' end, case when state = 3 then 100 else 0 end,"
            " case when kind = 2 and state = 3 then 5 else 0 end, case when state = 3 then '现金' else '' end from o")};
    o.more << qm::bench::counterGoods();
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, shop()) != nullptr; }

ListFilter june(const QString& search = {})
{
    ListFilter f;
    f.from = QDate(2025, 6, 1);
    f.to = QDate(2025, 6, 30);
    f.search = search;
    f.chainId = QStringLiteral("01");
    f.allBranches = true;
    return f;
}

void BM_IntakeListMonthWithSearch(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::bench::selectEachRun(state, listSql(ListKind::Intake, june(QStringLiteral("客户12"))), 1);
}

void BM_StepListMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    constexpr ListKind kLists[] = {ListKind::Send,          ListKind::Return,     ListKind::Estimate,
                                   ListKind::Dispatch,      ListKind::Completion, ListKind::PickupFactory,
                                   ListKind::PickupInStore, ListKind::Settled};
    const ListKind list = kLists[state.range(0)];
    state.SetLabel(QString::fromUtf8(listSpec(list).caption).toStdString());
    qm::bench::selectEachRun(state, listSql(list, june()), 1);
}

void BM_SerialLookup(benchmark::State& state)
{
    if (!ready(state)) return;
    // A sold unit of the shop's: the odd ones among the first 2,000 were sold again.
    qm::bench::selectEachRun(state, serialSaleSql(soldUnit()), 1);
}

void BM_UpdateWxjldj(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    IntakeInput in;
    in.customer = QStringLiteral("基准客户");
    in.phone = QStringLiteral("13800009999");
    in.serial = soldUnit();
    in.purchaseDate = in.registered = QDate::currentDate();
    in.employee = QStringLiteral("张伟");
    in.fault = QStringLiteral("不开机");
    in.kind = KindInStore;
    const qm::rpc::Variant packet = intakePacket(in);
    for (auto _ : state)
        if (p._Server->Update_Wxjldj(p.Client_Database, p.Result_Str, packet) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
}

void BM_EstimateSave20Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    const QString id = QStringLiteral("WXBENCH-EST");
    if (!qm::Exec_SQL(
            QStringLiteral("delete from Wxjl where Wxjl_ID='%1'; insert into Wxjl (Wxjl_ID, Wxjl_Khmc, Wxjl_Wxzt,"
                           " Wxjl_Khwxzt, Chain_ID, Wxjl_djrq) values ('%1', '估价客户', 2, 4, '01', '2025-06-01')")
                .arg(id))) {
        state.SkipWithError("the order could not be written");
        return;
    }
    qm::DataSet lines;
    createLineSet(lines);
    for (int i = 0; i < 20; ++i)
        appendLine(lines, QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                   QStringLiteral("维修项目%1").arg(i + 1), qm::Currency::fromInt(10 + i),
                   qm::Currency::fromInt(50 + i), QStringLiteral("备注"));
    EstimateInput in;
    in.orderId = id;
    in.from = StateEstimated;
    in.date = QDate(2025, 6, 1);
    in.employee = QStringLiteral("王强");
    const QStringList statements = estimateStatements(in, lines);
    for (auto _ : state)
        if (!runStep(id, StateEstimated, StateEstimated, statements)) {
            state.SkipWithError("the estimate was not stored");
            return;
        }
}

void BM_PickupSettle(benchmark::State& state)
{
    if (!ready(state)) return;
    const QString id = QStringLiteral("WXBENCH-QJ");
    if (!qm::Exec_SQL(
            QStringLiteral("delete from Wxjl where Wxjl_ID='%1'; insert into Wxjl (Wxjl_ID, Wxjl_Khmc, Wxjl_Wxzt,"
                           " Wxjl_Khwxzt, Chain_ID, Wxjl_djrq, Wxjl_Fh_je) values ('%1', '取机客户', 1, 2, '01',"
                           " '2025-06-01', 100)")
                .arg(id))) {
        state.SkipWithError("the order could not be written");
        return;
    }
    PickupInput in;
    in.orderId = id;
    in.date = QDate(2025, 6, 2);
    in.employee = QStringLiteral("张伟");
    in.account = QStringLiteral("现金");
    in.amount = qm::Currency::fromInt(100);
    if (!runStep(id, StateBackFromStation, StateSettled, {pickupStatement(in)})) {
        state.SkipWithError("the order was not settled");
        return;
    }
    in.from = StateSettled;
    int n = 0;
    for (auto _ : state) {
        in.amount = qm::Currency::fromInt(100 + (++n % 2) * 10);
        if (!runStep(id, StateSettled, StateSettled, {pickupStatement(in)})) {
            state.SkipWithError("the settlement was not stored");
            return;
        }
    }
}

// The technician statistics of the year, summary then detail; false when either failed.
bool technicianStatistics(qm::DataSet& summary, qm::DataSet& detail)
{
    const QDate from(2025, 1, 1), to(2025, 12, 31);
    return qm::Select_SQL(technicianSummarySql(from, to, QString()), summary)
        && qm::Select_SQL(technicianDetailSql(from, to, QString()), detail);
}

void BM_TechnicianStatisticsYear(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::DataSet summary, detail;
    for (auto _ : state)
        if (!technicianStatistics(summary, detail)) {
            state.SkipWithError("the statistics failed");
            return;
        }
    state.counters["rows"] = detail.recordCount();
}

QString cashSummarySql()
{
    return qm::cashflow::accountSummarySql({QDate(2000, 1, 1), QDate(2099, 12, 31), true, QString(), true});
}

void BM_CashSummaryWithRepairs(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::bench::selectEachRun(state, cashSummarySql(), 1);
}

}   // namespace

// Each one's statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(ready,
                                              {{"BM_TechnicianStatisticsYear",
                                                [] {
                                                    return std::function<void()>([] {
                                                        qm::DataSet summary, detail;
                                                        technicianStatistics(summary, detail);
                                                    });
                                                }},
                                               {"BM_CashSummaryWithRepairs", [] {
                                                    return std::function<void()>([] {
                                                        qm::DataSet rows;
                                                        qm::Select_SQL(cashSummarySql(), rows);
                                                    });
                                                }}});

BENCHMARK(BM_IntakeListMonthWithSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepListMonth)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateWxjldj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateSave20Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickupSettle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TechnicianStatisticsYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashSummaryWithRepairs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
