// The stock views end to end against the real server on loopback: 50,000 goods, 150,000 stock
// rows in three warehouses, 20,000 serial units in stock and a ledger of 300,000 rows.
#include "backoffice/inventory/CostChange.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/StockQueries.h"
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
constexpr int kMovesPerGoods = 6;
const char* const kWarehouses[] = {"主仓库", "门市仓库", "维修仓库"};

std::unique_ptr<qm::testing::TestServer> g_server;

QString goodsId(int p) { return QStringLiteral("B%1").arg(p, 6, 10, QLatin1Char('0')); }

bool fill()
{
    for (int from = 0; from < kGoods; from += 1000) {
        QStringList goods, stock, moves;
        for (int p = from; p < from + 1000; ++p) {
            const QString id = goodsId(p);
            goods << QStringLiteral("('%1', '测试商品%2', '个', '00000003')").arg(id).arg(p);
            for (const char* w : kWarehouses)
                stock << QStringLiteral("('%1', '%2', %3, 35)").arg(QString::fromUtf8(w), id).arg(p % 7);
            for (int m = 0; m < kMovesPerGoods; ++m) {
                static const int kinds[] = {2, 4, 4, 7, 8, 9};
                const QString serial = p < kSerials && m == 0 ? QStringLiteral("SNB%1").arg(p, 8, 10, QLatin1Char('0')) : QString();
                moves << QStringLiteral("('JHB%1', %2, '%3', 1, 40, 1, '%4', '2026-%5-10 09:00:00', %6, '%7')")
                             .arg(p)
                             .arg(kinds[m])
                             .arg(id)
                             .arg(QString::fromUtf8(kWarehouses[m % 3]))
                             .arg(m + 1, 2, 10, QLatin1Char('0'))
                             .arg(serial.isEmpty() ? 0 : 1)
                             .arg(serial);
            }
        }
        if (!qm::Exec_SQL(QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ") + goods.join(',')) ||
            !qm::Exec_SQL(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ") + stock.join(',')) ||
            !qm::Exec_SQL(QStringLiteral("insert into StockChange (id, Zt, P_ID, Sl, Dj, dzl, W_Name, Date_Time, T_SL, ch) values ") +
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
