// Counter returns at a shop with years behind it: 200,000 counter sales (PJ_CK) of 5 lines,
// 1,000,000 ledger rows, every fifth a serial unit, on the real Quilmar_Tavo on loopback. The
// return window's search for a typed serial (the goods search finding nothing, then the sold
// units), and a return of 5 lines naming their sale saved through Save_HyXs end to end.
#include "pos/checkout/Checkout.h"
#include "pos/checkout/CounterReturn.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/signin/SignInWizard.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "bench/support/BenchShop.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/AccountFile.h"
#include <QCoreApplication>
#include <exception>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A hundredth of the history in the smoke run (QM_BENCH_SMALL).
const int kLedgerRows = qm::bench::shopRows(1000000);
constexpr int kGoods = 20;

std::unique_ptr<qm::testing::TestServer> g_server;
qm::ui::RecordingSink g_sink;
bool g_ready = false;
int g_nextSale = 0;

QString saleNumber(int sale) { return QStringLiteral("LS2024%1").arg(sale, 8, 10, QLatin1Char('0')); }
// Row i of the ledger: sale i / 5, goods i % 20, a serial on every fifth.
QString goodsOf(int row) { return QStringLiteral("RB%1").arg(row % kGoods, 2, 10, QLatin1Char('0')); }
QString serialOf(int row)
{
    return row % 5 == 0 ? QStringLiteral("SN%1").arg(row, 7, 10, QLatin1Char('0')) : QString();
}

bool fillServer()
{
    std::unique_ptr<qm::sql::Database> db;
    try {
        db = qm::testing::openAccountFile(*g_server);
    } catch (const std::exception&) {
        return false;
    }
    // Built by joining, not arg(): the printf patterns hold "%0…", which arg() would take as its own.
    const QString n = QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ");
    const QString statements[] = {
        n + QString::number(kGoods - 1)
            + QStringLiteral(
                ") insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, P_StopUse, Kc_SP) "
                "select printf('RB%02d', i), '退货测试' || i, 'TH', '个', 20, 0, 0 from n"),
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '主仓库', P_ID, 0, 8 from PartBasic "
                       "where P_ID like 'RB%'"),
        n + QString::number(kLedgerRows - 1)
            + QStringLiteral(
                ") insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, U_Name, "
                "T_SL, Unit_SL, KC_sl, KcBd) select printf('LS2024%08d', i / 5), 4, 'POS销售', "
                "printf('RB%02d', i % ")
            + QString::number(kGoods)
            + QStringLiteral(
                "), 20, 1, 1, 8, case when i % 5 = 0 then printf('SN%07d', i) else '' end, '主仓库', "
                "printf('2024-%02d-%02d 10:00:00', 1 + (i / 5) % 12, 1 + (i / 5) % 28), 'admin', 1, 1, 0, 1 "
                "from n"),
        QStringLiteral(
            "insert into PJ_CK (id, Date_Time, W_Name, YS_je, SS_je, U_Name, Dj_zt, bz) select id, min(Date_Time), "
            "'主仓库', sum(Dj), sum(Dj), 'admin', 1, 'POS销售' from StockChange where id like 'LS2024%' group by id"),
        QStringLiteral("analyze"),
    };
    for (const QString& s : statements)
        if (!db->execNative(s).ok) return false;
    return true;
}

bool ready(benchmark::State& state)
{
    if (g_ready) return true;
    if (g_server) {
        state.SkipWithError("the shop could not be set up");
        return false;
    }
    qm::ui::setSink(&g_sink);
    g_server = std::make_unique<qm::testing::TestServer>();
    g_server->start();
    if (!fillServer()) {
        state.SkipWithError("the server could not be filled");
        return false;
    }
    g_server->connectClient();
    g_server->signIn();
    qm::PublicState& p = qm::pub();
    p.Uses_ID = QStringLiteral("01");
    p.Chain_ID = QStringLiteral("01");
    qm::pos::posState().Net_zt = 1;
    qm::pos::installPosRouting();
    if (!qm::pos::Load_Sys()) {
        state.SkipWithError("the counter settings could not be read");
        return false;
    }
    g_ready = true;
    return true;
}

void BM_SoldSerialSearch(benchmark::State& state)
{
    if (!ready(state)) return;
    // A row with a serial (every fifth) within the ledger: 123455 on the full one.
    int row = 123455 % kLedgerRows;
    for (auto _ : state) {
        // Arg 0: the whole serial typed; 1: the six digits at the end of its label.
        const QString typed = state.range(0) == 0 ? serialOf(row) : serialOf(row).right(6);
        row = (row + 500005) % kLedgerRows;
        qm::DataSet goods, units;
        if (!qm::Select_SQL(qm::pos::returnGoodsSql(QStringLiteral("主仓库"), typed, true), goods)
            || !qm::pos::findSoldSerial(QStringLiteral("主仓库"), typed, units) || !goods.isEmpty()
            || units.recordCount() != 1) {
            state.SkipWithError("the sold unit was not found alone");
            break;
        }
    }
}
BENCHMARK(BM_SoldSerialSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each run takes back the 5 lines of another sale, its serial unit among them.
void BM_ReturnSaveHyXs5Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::pos::CheckoutSale sale;
    for (auto _ : state) {
        state.PauseTiming();
        const int first = 5 * (1000 + g_nextSale++);
        sale.clearLines();
        sale.warehouse = QStringLiteral("主仓库");
        qm::DataSet& ls = sale.CDS_Ls;
        for (int row = first; row < first + 5; ++row) {
            ls.append();
            ls.setValue(QStringLiteral("P_id"), goodsOf(row));
            ls.setValue(QStringLiteral("p_name"), QStringLiteral("退货测试"));
            ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("个"));
            ls.setValue(QStringLiteral("sl"), -1.0);
            ls.setValue(QStringLiteral("ch"), serialOf(row));
            ls.setValue(QStringLiteral("bz"), qm::pos::kModeReturn);
            ls.setValue(QStringLiteral("kc_sp"), 0);
            ls.setValue(QStringLiteral("th_id"), saleNumber(row / 5));
            qm::pos::setLinePrice(ls, qm::Currency::fromInt(20), 1);
            ls.post();
        }
        qm::pos::TJZ t;
        t.ysje = t.ssje = t.xj = t.zl = qm::pos::saleTotals(ls).amount;
        t.Fkfs = QStringLiteral("现金");
        state.ResumeTiming();
        if (!qm::pos::saveOnline(sale, {}, t).saved) {
            state.SkipWithError("the return was not saved");
            break;
        }
        sale.POS_Key.clear();
    }
}
BENCHMARK(BM_ReturnSaveHyXs5Lines)->Unit(benchmark::kMillisecond)->Iterations(200);

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
