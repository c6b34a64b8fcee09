// The stock views end to end against the real server on loopback: 50,000 goods, 150,000 stock
// rows in five warehouses (20,000 goods in all five, 25,000 in two), 20,000 serial units in
// stock and a ledger of 1,000,000 rows over a year; for the stocktakes a warehouse holding
// 20,000 goods with an opening row each and one holding 10,000 serial units. The rows are this
// file's own, on the demo account set through bench/support (written straight into the file
// since the shop was shared; before, through client SQL).
#include "backoffice/inventory/CostChange.h"
#include "bench/support/BenchShop.h"
#include "backoffice/inventory/MovementSummary.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/inventory/StockViews.h"
#include "backoffice/inventory/StocktakeCount.h"
#include "backoffice/inventory/StocktakeForms.h"
#include "backoffice/inventory/StocktakeImport.h"
#include "core/docs/StockStatement.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "platform/workbook/Workbook.h"
#include "tests/fixture/TestServer.h"
#include <algorithm>
#include <exception>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <functional>
#include <memory>

namespace {

// The counts of the full shop; a hundredth on the smoke run.
const int kGoods = qm::bench::shopRows(50000);
const int kSerials = qm::bench::shopRows(20000);
const int kEverywhere = qm::bench::shopRows(20000);   // goods in all five warehouses; then 25,000 in two
const int kStocked = qm::bench::shopRows(45000);
constexpr int kMovesPerGoods = 20;
const char* const kWarehouses[] = {"主仓库", "门市仓库", "维修仓库", "分店仓库", "备件仓库"};

QString goodsId(int p) { return QStringLiteral("B%1").arg(p, 6, 10, QLatin1Char('0')); }

// The shop's rows, as statements run straight on the account set before the server starts on it.
QStringList fill()
{
    QStringList out{
        QStringLiteral("insert into WareBasic (W_Name) values ('分店仓库'), ('备件仓库')"),
        QStringLiteral("insert into U_Ware (u_name, w_name) values ('admin', '分店仓库'), ('admin', '备件仓库')")};
    static const int kinds[kMovesPerGoods] = {2, 4, 4, 7, 8, 9, 5, 10, 3, 4, 2, 4, 8, 7, 4, 11, 12, 13, 14, 4};
    for (int from = 0; from < kGoods; from += 250) {
        QStringList goods, stock, moves;
        for (int p = from; p < std::min(from + 250, kGoods); ++p) {
            const QString id = goodsId(p);
            goods << QStringLiteral("('%1', '%2%3', '个', '00000003', 99)")
                         .arg(id, p < kEverywhere ? QStringLiteral("分布商品") : QStringLiteral("测试商品"))
                         .arg(p);
            const int warehouses = p < kEverywhere ? 5 : p < kStocked ? 2 : 0;
            for (int w = 0; w < warehouses; ++w)
                stock << QStringLiteral("('%1', '%2', %3, 35)").arg(QString::fromUtf8(kWarehouses[w]), id).arg(p % 7);
            for (int m = 0; m < kMovesPerGoods; ++m) {
                const QString serial = p < kSerials && m == 0 ? QStringLiteral("SNB%1").arg(p, 8, 10, QLatin1Char('0'))
                                                              : QString();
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
        out << QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_RetailPrice) values ")
                + goods.join(',');
        if (!stock.isEmpty())
            out << QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ") + stock.join(',');
        out << QStringLiteral(
                   "insert into StockChange (id, Zt, P_ID, Sl, Unit_SL, Dj, dzl, W_Name, Date_Time, T_SL, ch) values ")
                + moves.join(',');
    }
    return out;
}

bool ready(benchmark::State& state)
{
    if (qm::bench::currentShopServer()) return true;
    qm::bench::ServerOptions o;
    o.more = fill();
    o.allRights = true;
    return qm::bench::shopServer(state, o) != nullptr;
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
                                      QStringLiteral("SNX%1").arg(i, 8, 10, QLatin1Char('0')),
                                      {},
                                      {}};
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
    const qm::TStockBD criteria{QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"), QString(), search,
                                QString()};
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

// ---- stocktakes

const int kCounted = qm::bench::shopRows(20000);   // the goods of 备件仓库, all of them from the five-warehouse set
const int kCountedSerials = qm::bench::shopRows(10000);   // the serial units of 分店仓库
const char* const kCountWarehouse = "备件仓库";
const char* const kSerialWarehouse = "分店仓库";

// Opening rows of the 20,000 goods in 备件仓库, and 10,000 serial units in 分店仓库: what a new
// stocktake of each finds in the ledger.
bool readyToCount(benchmark::State& state)
{
    static bool filled = false;
    if (!ready(state)) return false;
    if (filled) return true;
    for (int from = 0; from < kCounted; from += 500) {
        QStringList moves;
        for (int p = from; p < std::min(from + 500, kCounted); ++p) {
            moves << QStringLiteral("('QCB%1', 1, '%2', 1, 1, 35, 1, '%3', '2026-01-02 09:00:00', 0, '')")
                         .arg(p)
                         .arg(goodsId(p), QString::fromUtf8(kCountWarehouse));
            if (p < kCountedSerials)
                moves << QStringLiteral("('QCS%1', 1, '%2', 1, 1, 60, 1, '%3', '2026-01-02 09:00:00', 1, 'SNP%4')")
                             .arg(p)
                             .arg(goodsId(p), QString::fromUtf8(kSerialWarehouse))
                             .arg(p, 8, 10, QLatin1Char('0'));
        }
        try {
            qm::bench::currentShopServer()->server().execStraight(
                QStringLiteral(
                    "insert into StockChange (id, Zt, P_ID, Sl, Unit_SL, Dj, dzl, W_Name, Date_Time, T_SL, ch) values ")
                + moves.join(','));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return false;
        }
    }
    filled = true;
    return true;
}

qm::inventory::NewStocktake countOf(const char* warehouse, bool serials)
{
    qm::inventory::NewStocktake n;
    n.warehouse = QString::fromUtf8(warehouse);
    n.category = QStringLiteral("00000001");
    n.serials = serials;
    return n;
}

void newStocktake(benchmark::State& state, const char* warehouse, bool serials, int expected)
{
    if (!readyToCount(state)) return;
    qm::DataSet list;
    for (auto _ : state)
        if (!qm::inventory::fillNewStocktake(list, countOf(warehouse, serials))) {
            state.SkipWithError("the new stocktake failed");
            return;
        }
    if (list.recordCount() != expected) state.SkipWithError("the stocktake did not list every goods");
    state.counters["rows"] = list.recordCount();
}

// TF_PdNew's 确定: the goods of the warehouse into the count list.
void BM_NewStocktake20000Goods(benchmark::State& state) { newStocktake(state, kCountWarehouse, false, kCounted); }
BENCHMARK(BM_NewStocktake20000Goods)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NewStocktake10000SerialUnits(benchmark::State& state)
{
    newStocktake(state, kSerialWarehouse, true, kCountedSerials);
}
BENCHMARK(BM_NewStocktake10000SerialUnits)->Unit(benchmark::kMillisecond)->Iterations(5);

qm::inventory::StocktakeHeader headerOf(const QString& number)
{
    return {QString::fromUtf8(kCountWarehouse), QStringLiteral("2026-12-16"), number, QStringLiteral("张伟")};
}

// 保存: the whole count list replacing the open rows of its number.
void BM_UpdateKcpdTemp20000Lines(benchmark::State& state)
{
    if (!readyToCount(state)) return;
    qm::DataSet list;
    if (!qm::inventory::fillNewStocktake(list, countOf(kCountWarehouse, false))) return state.SkipWithError("no list");
    for (auto _ : state)
        if (!qm::inventory::saveOpenStocktake(list, headerOf(QStringLiteral("PD20261216000001")))) {
            state.SkipWithError("the open save failed");
            return;
        }
    state.counters["rows"] = list.recordCount();
}
BENCHMARK(BM_UpdateKcpdTemp20000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

// TF_OpenPD's 选中: the saved lines back into the count list.
void BM_ReopenStocktake20000Lines(benchmark::State& state)
{
    if (!readyToCount(state)) return;
    qm::DataSet list;
    if (!qm::inventory::fillNewStocktake(list, countOf(kCountWarehouse, false))
        || !qm::inventory::saveOpenStocktake(list, headerOf(QStringLiteral("PD20261216000002"))))
        return state.SkipWithError("no open stocktake");
    for (auto _ : state)
        if (!qm::inventory::loadOpenStocktake(list, QStringLiteral("PD20261216000002"))) {
            state.SkipWithError("the reopening failed");
            return;
        }
    if (list.recordCount() != kCounted) state.SkipWithError("not every line came back");
    state.counters["rows"] = list.recordCount();
}
BENCHMARK(BM_ReopenStocktake20000Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

// The count list of 备件仓库 counted as recorded, but for a change to each of the rows in
// [from, from + n).
bool countedList(qm::DataSet& list, int from, int n, double change)
{
    if (!qm::inventory::fillNewStocktake(list, countOf(kCountWarehouse, false))) return false;
    int r = 0;
    for (list.first(); !list.eof(); list.next(), ++r)
        qm::inventory::countCurrent(
            list, list.value(QStringLiteral("kcsl")).toDouble() + (r >= from && r < from + n ? change : 0));
    return true;
}

// 修正库存 of 20,000 counted lines, 1,000 short by one and 1,000 over by one: a loss and an
// overage document of 1,000 lines each, the history rows; a fresh stocktake each round. The
// fixture's stock rows have no lots, so an overage first gives the short goods lots to lose.
void BM_SaveKcPd20000Lines2000Differences(benchmark::State& state)
{
    if (!readyToCount(state)) return;
    const int differences = kCounted / 20;   // 1,000 of the full shop's 20,000
    qm::DataSet list;
    if (!countedList(list, 0, differences, 5)
        || !qm::inventory::postStocktake(list, headerOf(QStringLiteral("PD20261216100000")), false))
        return state.SkipWithError("the overage that gives lots failed");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qm::DataSet shortAndOver;
        if (!countedList(shortAndOver, 0, differences, -1)) return state.SkipWithError("no list");
        int r = 0;
        for (shortAndOver.first(); !shortAndOver.eof(); shortAndOver.next(), ++r)
            if (r >= differences && r < 2 * differences)
                qm::inventory::countCurrent(shortAndOver, shortAndOver.value(QStringLiteral("kcsl")).toDouble() + 1);
        const QString number = QStringLiteral("PD2026121610%1").arg(++round, 4, 10, QLatin1Char('0'));
        state.ResumeTiming();
        if (!qm::inventory::postStocktake(shortAndOver, headerOf(number), false)) {
            state.SkipWithError("the post failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveKcPd20000Lines2000Differences)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke of the live search over 20,000 rows in the window: a narrowing text, then an
// emptied box, each hiding or showing the grid's rows.
void BM_StocktakeSearchKeystroke(benchmark::State& state)
{
    if (!readyToCount(state)) return;
    qm::TF_KcPd form;
    if (!qm::inventory::fillNewStocktake(form.CDS_Pd, countOf(kCountWarehouse, false)))
        return state.SkipWithError("no list");
    int i = 0;
    for (auto _ : state) form.search(i++ % 2 ? QString() : QStringLiteral("B0123"));
    state.counters["rows"] = form.CDS_Pd.recordCount();
}
BENCHMARK(BM_StocktakeSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

// TF_KcPd_in from the file: a 20,000-row .xlsx read and matched into the count list.
void BM_ImportCounts20000Rows(benchmark::State& state)
{
    if (!readyToCount(state)) return;
    qm::DataSet list;
    if (!qm::inventory::fillNewStocktake(list, countOf(kCountWarehouse, false))) return state.SkipWithError("no list");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("count.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "商品编码", nullptr);
    worksheet_write_string(ws, 0, 1, "数量", nullptr);
    for (int p = 0; p < kCounted; ++p) {
        worksheet_write_string(ws, lxw_row_t(p + 1), 0, goodsId(p).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, lxw_row_t(p + 1), 1, p % 9, nullptr);
    }
    if (workbook_close(wb) != LXW_NO_ERROR) return state.SkipWithError("the workbook could not be written");
    int counted = 0;
    for (auto _ : state) {
        const qm::workbook::Sheet sheet = qm::workbook::readFirstSheet(path);
        counted = qm::inventory::importCounts(list, sheet.rows, 1, 2, false).succeeded;
    }
    if (counted != kCounted) state.SkipWithError("not every row was counted");
    state.counters["rows"] = counted;
}
BENCHMARK(BM_ImportCounts20000Rows)->Unit(benchmark::kMillisecond)->Iterations(5);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
