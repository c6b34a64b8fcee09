// The stock views end to end against the real server on loopback: 50,000 goods, 150,000 stock
// rows in five warehouses (20,000 goods in all five, 25,000 in two), 20,000 serial units in
// stock and a ledger of 1,000,000 rows over a year.
#include "backoffice/inventory/CostChange.h"
#include "backoffice/inventory/MovementSummary.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/inventory/StockViews.h"
#include "core/docs/StockStatement.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <QStringList>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

constexpr int kGoods = 50000;
constexpr int kSerials = 20000;
constexpr int kEverywhere = 20000;   // goods in all five warehouses; then 25,000 in two
constexpr int kStocked = 45000;
constexpr int kMovesPerGoods = 20;
const char* const kWarehouses[] = {"主仓库", "门市仓库", "维修仓库", "分店仓库", "备件仓库"};

std::unique_ptr<qm::testing::TestServer> g_server;

QString goodsId(int p) { return QStringLiteral("B%1").arg(p, 6, 10, QLatin1Char('0')); }

bool fill()
{
    if (!qm::Exec_SQL(QStringLiteral("insert into WareBasic (W_Name) values ('分店仓库'), ('备件仓库');"
                                     " insert into U_Ware (u_name, w_name) values ('admin', '分店仓库'), ('admin', '备件仓库')")))
        return false;
    static const int kinds[kMovesPerGoods] = {2, 4, 4, 7, 8, 9, 5, 10, 3, 4, 2, 4, 8, 7, 4, 11, 12, 13, 14, 4};
    for (int from = 0; from < kGoods; from += 250) {
        QStringList goods, stock, moves;
        for (int p = from; p < from + 250; ++p) {
            const QString id = goodsId(p);
            goods << QStringLiteral("('%1', '%2%3', '个', '00000003', 99)").arg(id, p < kEverywhere ? QStringLiteral("分布商品") : QStringLiteral("测试商品")).arg(p);
            const int warehouses = p < kEverywhere ? 5 : p < kStocked ? 2 : 0;
            for (int w = 0; w < warehouses; ++w)
                stock << QStringLiteral("('%1', '%2', %3, 35)").arg(QString::fromUtf8(kWarehouses[w]), id).arg(p % 7);
            for (int m = 0; m < kMovesPerGoods; ++m) {
                const QString serial = p < kSerials && m == 0 ? QStringLiteral("SNB%1").arg(p, 8, 10, QLatin1Char('0')) : QString();
                moves << QStringLiteral("('JHB%1', %2, '%3', 1, 1, 40, 1, '%4', '2026-%5-%6 09:00:00', %7, '%8')")
                             .arg(p)
                             .arg(kinds[m])
                             .arg(id)
                             .arg(QString::fromUtf8(kWarehouses[m % 3]))
                             .arg(m % 12 + 1, 2, 10, QLatin1Char('0'))
                             .arg(5 + m / 12 * 10, 2, 10, QLatin1Char('0'))
                             .arg(serial.isEmpty() ? 0 : 1)
                             .arg(serial);
            }
        }
        if (!qm::Exec_SQL(QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_RetailPrice) values ") +
                          goods.join(',')) ||
            (!stock.isEmpty() &&
             !qm::Exec_SQL(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ") + stock.join(','))) ||
            !qm::Exec_SQL(QStringLiteral("insert into StockChange (id, Zt, P_ID, Sl, Unit_SL, Dj, dzl, W_Name, Date_Time, T_SL, ch) values ") +
                          moves.join(',')))
            return false;
    }
    return true;
}

bool ready(benchmark::State& state)
{
    if (g_server) return true;
    g_server = std::make_unique<qm::testing::TestServer>();
    qm::testing::TestServer::Options o;
    o.demo = true;
    g_server->start(o);
    g_server->connectClient();
    g_server->signIn();
    qm::pub().U_Name = QStringLiteral("admin");
    qm::Get_Ware();
    if (!fill()) {
        state.SkipWithError("the account set could not be filled");
        return false;
    }
    qm::Get_Ware();
    for (QString& q : qm::pub().Qx) q = QString(65, '1');
    return true;
}

qm::inventory::StockFilter allWarehouses()
{
    qm::inventory::StockFilter f;
    f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    return f;
}

// The statement is built once the account set is ready (it names the operator's warehouses).
void select(benchmark::State& state, const std::function<QString()>& statement)
{
    if (!ready(state)) return;
    const QString sql = statement();
    qm::DataSet d;
    for (auto _ : state)
        if (!qm::Select_SQL(sql, d)) {
            state.SkipWithError("the query failed");
            return;
        }
    state.counters["rows"] = d.recordCount();
}

void BM_StockOfAllGoods(benchmark::State& state)
{
    select(state, [] { return *qm::inventory::stockByGoodsSql(allWarehouses()); });
}
BENCHMARK(BM_StockOfAllGoods)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StockSearched(benchmark::State& state)
{
    select(state, [] {
        qm::inventory::StockFilter f = allWarehouses();
        f.text = QStringLiteral("B012345");
        return *qm::inventory::stockByGoodsSql(f);
    });
}
BENCHMARK(BM_StockSearched)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_InStockSerialsAllWarehouses(benchmark::State& state)
{
    select(state, [] { return *qm::inventory::inStockSerialsSql(allWarehouses(), false); });
}
BENCHMARK(BM_InStockSerialsAllWarehouses)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SerialSubstringSearch(benchmark::State& state)
{
    select(state, [] { return qm::inventory::serialMovementsSql(QStringLiteral("0001234")); });
}
BENCHMARK(BM_SerialSubstringSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// 序列号变动查询 (TF_chcx): the same substring search with the document columns.
void BM_SerialTraceSearch(benchmark::State& state)
{
    select(state, [] { return qm::inventory::serialTraceSql(QStringLiteral("0001234")); });
}
BENCHMARK(BM_SerialTraceSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UpdateChangeCB(benchmark::State& state)
{
    if (!ready(state)) return;
    int i = 0;
    for (auto _ : state) {
        const qm::inventory::CostChange c{goodsId(i % kGoods), QStringLiteral("主仓库"), qm::Currency::fromInt(35),
                                          qm::Currency::fromInt(36 + i % 5), 1};
        ++i;
        if (!qm::inventory::sendCostChange(c)) {
            state.SkipWithError("the cost change failed");
            return;
        }
    }
}
BENCHMARK(BM_UpdateChangeCB)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SerialChange(benchmark::State& state)
{
    if (!ready(state)) return;
    int i = 0;
    for (auto _ : state) {
        qm::inventory::SerialChange c{QStringLiteral("SNB%1").arg(i, 8, 10, QLatin1Char('0')),
                                      QStringLiteral("SNX%1").arg(i, 8, 10, QLatin1Char('0')), {}, {}};
        ++i;
        if (qm::inventory::changeSerial(c) != qm::inventory::SerialChangeResult::Done) {
            state.SkipWithError("the serial change failed");
            return;
        }
    }
}
BENCHMARK(BM_SerialChange)->Unit(benchmark::kMillisecond)->Iterations(20);

// A month and one searched goods of the movement summary (进销存变动情况), all warehouses.
void summary(benchmark::State& state, const QString& search)
{
    if (!ready(state)) return;
    qm::DataSet d;
    qm::inventory::movementLayout(d);
    const qm::TStockBD criteria{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), QString(), search, QString()};
    for (auto _ : state)
        if (!qm::Load_StockBD(d, criteria)) {
            state.SkipWithError("the summary failed");
            return;
        }
    state.counters["rows"] = d.recordCount();
}

void BM_MonthSummaryAllGoods(benchmark::State& state) { summary(state, QString()); }
BENCHMARK(BM_MonthSummaryAllGoods)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MonthSummarySearched(benchmark::State& state) { summary(state, QStringLiteral("B012345")); }
BENCHMARK(BM_MonthSummarySearched)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_YearLedgerOfOneGoods(benchmark::State& state)
{
    select(state, [] {
        qm::inventory::LedgerFilter f;
        f.goodsId = goodsId(12345);
        f.from = QStringLiteral("2026-01-01");
        f.to = QStringLiteral("2026-12-31");
        f.warehouses = allWarehouses();
        return qm::inventory::goodsLedgerSql(f);
    });
}
BENCHMARK(BM_YearLedgerOfOneGoods)->Unit(benchmark::kMillisecond)->Iterations(20);

// The stock alarm of every kind: a tenth of the goods with limits (total stock summed over
// the 150,000 stock rows), the goods outside them listed.
void BM_StockAlarmAllKinds(benchmark::State& state)
{
    select(state, [] {
        qm::Exec_SQL(QStringLiteral("update PartBasic set P_StockDown=3, P_StockUp=20 where P_ID like '%5'"));
        return qm::inventory::stockAlarmSql(qm::inventory::AlarmKind::All, QString());
    });
}
BENCHMARK(BM_StockAlarmAllKinds)->Unit(benchmark::kMillisecond)->Iterations(10);

// The 20,000 goods kept in all five warehouses, from the query to the filled working data set.
void BM_CrossTable20000GoodsFiveWarehouses(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::inventory::StockFilter f = allWarehouses();
    f.text = QStringLiteral("分布商品");
    const QString sql = qm::inventory::crossTableSql(f);
    qm::DataSet cds;
    qm::inventory::crossTableLayout(cds, int(f.warehouseItems.size()) - 1);
    for (auto _ : state) {
        qm::DataSet source;
        if (!qm::Select_SQL(sql, source)) {
            state.SkipWithError("the query failed");
            return;
        }
        qm::inventory::fillCrossTable(source, cds, f.warehouseItems);
    }
    state.counters["rows"] = cds.recordCount();
    state.counters["warehouses"] = double(f.warehouseItems.size() - 1);
}
BENCHMARK(BM_CrossTable20000GoodsFiveWarehouses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qm::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
