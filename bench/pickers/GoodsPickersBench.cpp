// The goods pickers against the real Quilmar_Tavo on loopback with 100,000 goods, 300,000
// stock rows (three warehouses) and 1,000,000 ledger rows: the purchase-side picker created
// with every goods shown, a narrowing search in each picker (Enter to the rows shown), the
// supplier and customer pages, the two serial lists, and a choice until its line dialog shows.
// The goods are this file's own rows (names, brands and prices the searches narrow by), on the
// demo account set through bench/support. Run under QT_QPA_PLATFORM=offscreen.
#include "backoffice/pickers/GoodsPickers.h"
#include "bench/support/BenchShop.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A hundredth of the shop in the smoke run (QM_BENCH_SMALL).
const int kGoods = qm::bench::shopRows(100000);
const int kLedger = qm::bench::shopRows(1000000);
const char* const kWarehouses[] = {"主仓库", "门市仓库", "维修仓库"};
// The goods whose serial lists are read: 1,000 units each way.
const QString kSerialGoods = QStringLiteral("P00020");

QString goodsCode(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }

// The rows, as statements run straight on the account set before the server starts on it.
QStringList fill()
{
    QStringList out;
    for (int from = 0; from < kGoods; from += 1000) {
        QStringList rows;
        for (int i = from; i < from + 1000; ++i)
            rows << QStringLiteral("('%1', '商品%2 型号%3', 'SP%2', '个', '%4', 'M%3', %5, %6, %7, %8, 0, %9)")
                        .arg(goodsCode(i))
                        .arg(i, 5, 10, QLatin1Char('0'))
                        .arg(i % 977)
                        .arg(i % 2 ? QStringLiteral("00000003") : QStringLiteral("00000004"))
                        .arg(100 + i % 50)
                        .arg(120 + i % 50)
                        .arg(150 + i % 50)
                        .arg(105 + i % 50)
                        .arg(i % 100 == 0 ? 1 : 0);
        out << QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications,"
                              " P_Brand, P_PurchasePrice1, P_TradePrice1, P_RetailPrice,"
                              " Lately_PurchasePrice, P_StopUse, Kc_SP) values ")
                + rows.join(QLatin1Char(','));
    }
    for (const char* w : kWarehouses)
        out << QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '") + QString::fromUtf8(w)
                + QStringLiteral("', P_ID, 5, 100 from PartBasic where P_ID like 'P%'");
    // Kinds as a shop's ledger has them; 300 suppliers on receipts, 2,000 customers on sales;
    // every 20th goods is a serial goods, one unit per row.
    const int kinds[] = {1, 2, 2, 4, 4, 4, 5, 8, 10, 2};
    for (int from = 0; from < kLedger; from += 2000) {
        QStringList rows;
        for (int i = from; i < from + 2000; ++i) {
            const int g = int((qint64(i) * 7919) % kGoods);
            const int zt = kinds[i % 10];
            const bool serial = g % 20 == 0;
            const QString partner = zt == 2 ? QStringLiteral("G%1").arg(i % 300, 4, 10, QLatin1Char('0'))
                : (zt == 4 || zt == 5)      ? QStringLiteral("K%1").arg(i % 2000, 5, 10, QLatin1Char('0'))
                                            : QString();
            rows << QStringLiteral("(%1, '%2', 100, 1, 1, '%3', '%4', '%5', '2025-%6-%7 10:00:00', %8)")
                        .arg(zt)
                        .arg(goodsCode(g))
                        .arg(serial ? QStringLiteral("SN%1").arg(i) : QString())
                        .arg(QString::fromUtf8(kWarehouses[i % 3]))
                        .arg(partner)
                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                        .arg(serial && zt != 4 ? 1 : (zt == 4 ? 1 : 0));
        }
        out << QStringLiteral("insert into StockChange (Zt, P_ID, Dj, Sl, dzl, ch, W_Name, DW_ID, Date_Time,"
                              " T_SL) values ")
                + rows.join(QLatin1Char(','));
    }
    // The goods read by the serial benchmarks: 1,000 units in stock in 主仓库 and 1,000 sold.
    for (int zt : {2, 4}) {
        QStringList rows;
        for (int i = 0; i < 1000; ++i)
            rows << QStringLiteral("(%1, '%2', 5000, 1, 1, 'BN%3-%4', '主仓库', 'G0001', '2025-06-01 10:00:00', 1)")
                        .arg(zt)
                        .arg(kSerialGoods)
                        .arg(zt)
                        .arg(i);
        out << QStringLiteral("insert into StockChange (Zt, P_ID, Dj, Sl, dzl, ch, W_Name, DW_ID, Date_Time,"
                              " T_SL) values ")
                + rows.join(QLatin1Char(','));
    }
    return out;
}

bool serverReady(benchmark::State& state)
{
    if (qm::bench::currentShopServer()) return true;
    qm::bench::ServerOptions o;
    o.more = fill();
    return qm::bench::shopServer(state, o) != nullptr;
}

// Reads the last row as shown, so the grid has really taken the rows.
int shownRows(qm::DataGrid* grid)
{
    const int rows = grid->model()->rowCount();
    if (rows > 0) benchmark::DoNotOptimize(grid->cellText(rows - 1, 1));
    return rows;
}

void BM_PurchasePickerCreatedWithAllGoods(benchmark::State& state)
{
    if (!serverReady(state)) return;
    int rows = 0;
    for (auto _ : state) {
        qm::TF_SelectSP picker;
        picker.setWindowState(Qt::WindowNoState);
        picker.show();
        rows = shownRows(picker.DBGridEh1);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PurchasePickerCreatedWithAllGoods)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

enum class Picker { Purchase, Stock, Sales, SalesReturns };

std::unique_ptr<qm::GoodsPicker> makePicker(Picker kind)
{
    std::unique_ptr<qm::GoodsPicker> p;
    switch (kind) {
    case Picker::Purchase:
        p = std::make_unique<qm::TF_SelectSP>();
        break;
    case Picker::Stock: {
        auto sp1 = std::make_unique<qm::TF_SelectSP1>();
        sp1->kcmc = QStringLiteral("主仓库");
        p = std::move(sp1);
        break;
    }
    case Picker::Sales:
    case Picker::SalesReturns: {
        auto ck = std::make_unique<qm::TF_SelectSPck>();
        if (kind == Picker::Sales) ck->kcmc = QStringLiteral("主仓库");
        ck->dw_id = QStringLiteral("K00003");
        ck->khmrsj = 4;
        p = std::move(ck);
        break;
    }
    }
    return p;
}

// "9912" is in the names of 19 goods (09912, 19912, ... and 99120-99129).
void BM_Search(benchmark::State& state, Picker kind)
{
    if (!serverReady(state)) return;
    const std::unique_ptr<qm::GoodsPicker> picker = makePicker(kind);
    picker->setWindowState(Qt::WindowNoState);
    picker->show();
    picker->AdvEdit1->setText(QStringLiteral("9912"));
    int rows = 0;
    for (auto _ : state) {
        picker->searchEnter();
        rows = shownRows(picker->DBGridEh1);
    }
    state.counters["rows"] = rows;
}
BENCHMARK_CAPTURE(BM_Search, PurchasePicker, Picker::Purchase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, StockPicker, Picker::Stock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, SalesPicker, Picker::Sales)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, SalesPickerReturns, Picker::SalesReturns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SupplierPage(benchmark::State& state)
{
    if (!serverReady(state)) return;
    qm::TF_SelectSP picker;
    picker.DW_ID = QStringLiteral("G0001");
    picker.showPage(1);
    int rows = 0;
    for (auto _ : state) {
        picker.SpeedButton6Click();
        rows = shownRows(picker.DBGridEh2);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SupplierPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CustomerPage(benchmark::State& state)
{
    if (!serverReady(state)) return;
    qm::TF_SelectSPck picker;
    picker.dw_id = QStringLiteral("K00003");
    picker.showPage(1);
    int rows = 0;
    for (auto _ : state) {
        picker.SpeedButton6Click();
        rows = shownRows(picker.DBGridEh2);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CustomerPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void serialList(benchmark::State& state, const QString& sql)
{
    qm::DataSet found;
    for (auto _ : state) {
        qm::Select_SQL(sql, found);
        benchmark::DoNotOptimize(found.recordCount());
    }
    state.counters["rows"] = found.recordCount();
}

void BM_SerialsInStock(benchmark::State& state)
{
    if (serverReady(state))
        serialList(state, qm::goodspickers::stockSerialsSql(kSerialGoods, QStringLiteral("主仓库")));
}
BENCHMARK(BM_SerialsInStock)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SerialsSold(benchmark::State& state)
{
    if (serverReady(state)) serialList(state, qm::goodspickers::soldSerialsSql(kSerialGoods));
}
BENCHMARK(BM_SerialsSold)->Unit(benchmark::kMillisecond)->UseRealTime();

// From "选中" until the line dialog is on the screen (its serial list loaded), then closed.
void BM_Choose(benchmark::State& state, Picker kind)
{
    if (!serverReady(state)) return;
    const std::unique_ptr<qm::GoodsPicker> picker = makePicker(kind);
    picker->AdvEdit1->setText(kSerialGoods);
    picker->SpeedButton6Click();
    picker->shownData().locate(QStringLiteral("P_ID"), kSerialGoods);
    for (auto _ : state) {
        QElapsedTimer clock;
        double seconds = 0;
        QTimer::singleShot(0, [&] {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        });
        clock.start();
        picker->SpeedButton1Click();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK_CAPTURE(BM_Choose, Incoming, Picker::Purchase)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Choose, FromStock, Picker::Stock)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Choose, ForSale, Picker::Sales)->Unit(benchmark::kMillisecond)->UseManualTime();

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
