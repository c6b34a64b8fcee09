// The document helpers at the sizes a shop meets: a long document's serial checks, and the
// stock movement statement of a full goods list against the real server on loopback (the rows
// this file's own, on an empty account set through bench/support; before the shop was shared
// they went in through client SQL).
#include "bench/support/BenchShop.h"
#include "core/docs/SerialNumbers.h"
#include "core/docs/StockStatement.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// Fills ds with n one-piece lines whose serials all differ: with n = 2000 they run from SN00000000
// to SN00001999. The fields must be defined before createDataSet, so ds has to come in empty.
void lines(qm::DataSet& ds, int n)
{
    ds.addFieldDef(QStringLiteral("ch"), qm::FieldType::String, 100);
    ds.addFieldDef(QStringLiteral("sl"), qm::FieldType::Float);
    ds.addFieldDef(QStringLiteral("dj"), qm::FieldType::Float);
    ds.addFieldDef(QStringLiteral("dzl"), qm::FieldType::Float);
    ds.addFieldDef(QStringLiteral("zje"), qm::FieldType::Float);
    ds.createDataSet();
    for (int i = 0; i < n; ++i) {
        ds.append();
        ds.setValue(QStringLiteral("ch"), QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')));
        ds.setValue(QStringLiteral("sl"), 1);
        ds.setValue(QStringLiteral("dj"), 99.5);
        ds.setValue(QStringLiteral("dzl"), 1);
        ds.setValue(QStringLiteral("zje"), 99.5);
        ds.post();
    }
}

void BM_SerialChecks2000Lines(benchmark::State& state)
{
    qm::DataSet ds;
    lines(ds, 2000);
    // The lines are built once, outside the timing; both checks then run over the same set in
    // every pass.
    for (auto _ : state) {
        qm::yzCDS_Ch(ds);
        benchmark::DoNotOptimize(qm::PD_Chcf(ds));
    }
}
BENCHMARK(BM_SerialChecks2000Lines)->Unit(benchmark::kMicrosecond);

constexpr int kProducts = 5000;
// ledger() indexes its kinds array by movement, so this must not grow past the array's eight
// entries.
constexpr int kMovesPerProduct = 8;

// 5,000 goods with their stock and eight movements each over the last 40 days, written straight
// into an empty account set before the server starts on it.
QStringList ledger()
{
    QStringList out;
    // Works in batches of 500 goods, ten batches for 5,000. The inner loop has no upper check of
    // its own, so kProducts must stay a multiple of 500: 5,200 would write 5,500 goods.
    for (int from = 0; from < kProducts; from += 500) {
        QStringList goods, stock, moves;
        for (int p = from; p < from + 500; ++p) {
            const QString id = QStringLiteral("P%1").arg(p, 6, 10, QLatin1Char('0'));
            goods << QStringLiteral("('%1', '商品%2', '个', '0002')").arg(id).arg(p);
            // Stock runs from 0 to 39 pieces, so one product in forty (P000000, P000040 …) has a
            // stock row with nothing on hand.
            stock << QStringLiteral("('总仓', '%1', %2, 35)").arg(id).arg(p % 40);
            for (int m = 0; m < kMovesPerProduct; ++m) {
                static const int kinds[] = {2, 4, 4, 5, 7, 8, 9, 10};
                // Movement m lies m * 5 + 1 days back: 1, 6, 11, 16, 21, 26, 31 and 36. The
                // statement below runs from 30 to 10 days back, so four movements of each product
                // fall inside it, two before it and two after it.
                const QString when = qm::fmt::date(QDate::currentDate().addDays(-(m * 5 + 1)))
                    + QStringLiteral(" 09:00:00");
                moves << QStringLiteral("(%1, '%2', %3, 40, 1, '总仓', '%4')")
                             .arg(kinds[m])
                             .arg(id)
                             .arg(1 + m % 3)
                             .arg(when);
            }
        }
        // Each batch becomes three multi-row inserts, 500 goods, 500 stock rows and 4,000
        // movements, in place of 5,000 single statements.
        out << QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ")
                + goods.join(QLatin1Char(','))
            << QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ")
                + stock.join(QLatin1Char(','))
            << QStringLiteral("insert into StockChange (Zt, P_ID, Sl, Dj, dzl, W_Name, Date_Time) values ")
                + moves.join(QLatin1Char(','));
    }
    return out;
}

void BM_StockStatement5000Products(benchmark::State& state)
{
    // A server that already runs is kept, so the 40,000 movements are built and written only when
    // there is none yet.
    if (!qm::bench::currentShopServer()) {
        qm::bench::ServerOptions o;
        o.demo = false;
        o.more = ledger();
        if (!qm::bench::shopServer(state, o)) return;
    }
    qm::DataSet result;
    result.addFieldDef(QStringLiteral("spid"), qm::FieldType::String, 50);
    result.addFieldDef(QStringLiteral("spmc"), qm::FieldType::String, 200);
    result.addFieldDef(QStringLiteral("dw"), qm::FieldType::String, 20);
    // Each prefix gives a quantity and an amount column, qc for instance qcsl and qcje: 32 columns
    // beside the three text ones.
    for (const char* p :
         {"qc", "cg", "xt", "by", "dr", "cfrk", "kbrk", "rkz", "xs", "ct", "bs", "dc", "cfck", "kbck", "ckz", "qm"}) {
        result.addFieldDef(QString::fromLatin1(p) + QStringLiteral("sl"), qm::FieldType::Float);
        result.addFieldDef(QString::fromLatin1(p) + QStringLiteral("je"), qm::FieldType::Currency);
    }
    // The dates are taken relative to today, as the movements' are, so the share of movements
    // inside the period doesn't change with the day of the run.
    const qm::TStockBD criteria{qm::fmt::date(QDate::currentDate().addDays(-30)),
                                qm::fmt::date(QDate::currentDate().addDays(-10)), QString(), QString(), QString()};
    for (auto _ : state) {
        if (!qm::Load_StockBD(result, criteria)) {
            state.SkipWithError("a statement query failed");
            return;
        }
    }
    state.counters["products"] = result.recordCount();
}
// The count is fixed at five passes, so the library doesn't search for one that fills its minimum
// time.
BENCHMARK(BM_StockStatement5000Products)->Unit(benchmark::kMillisecond)->Iterations(5);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
