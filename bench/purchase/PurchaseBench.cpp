// The purchase receipt on the ledger of a busy shop: 50,000 goods, 1,000,000 ledger rows of
// which 200,000 are serial units (half of them sold): bench/support's shop in a file of its
// own (until it was shared the same rows came from this file's own fill, the history in
// 门市仓库 and without quantities).
// BM_Receipt200SerialUnits: a receipt of 200 new serial units, every serial checked against
// the whole ledger, booked and committed.
#include "bench/support/BenchShop.h"
#include "server/posting/Purchase.h"

#include <benchmark/benchmark.h>

using namespace qm::posting;
using qm::Currency;

namespace {

// 50,000 goods of 1,000 units each from their opening lot; 200,000 serial units received, the
// odd ones sold (their sale rows still returnable); two years of settled sales behind them.
qm::bench::ShopFile& shop()
{
    // With the opening and serial rows 1,000,000 ledger rows.
    static qm::bench::ShopFile f({.firstDay = QDate(2024, 1, 1),
                                  .days = 700,
                                  .goods = 50000,
                                  .stockPerGoods = 1000,
                                  .serialUnits = 200000,
                                  .serialUnitsSold = 100000,
                                  .salesLedgerRows = 650000});
    return f;
}

void BM_Receipt200SerialUnits(benchmark::State& state)
{
    qm::bench::ShopFile& s = shop();
    QString error;
    auto db = s.open();
    DocumentHead h;
    h.partnerId = "G0001";
    h.partnerName = "广州华硕代理商";
    h.date = "2026-12-16";
    h.warehouse = "主仓库";
    h.employee = "张伟";
    h.settlement = "现金";
    h.due = Currency::fromInt(200 * 50);
    h.paid = h.due;
    int next = 0;
    for (auto _ : state) {
        std::vector<DocumentLine> lines;
        for (int i = 0; i < 200; ++i, ++next) {
            DocumentLine l;
            l.goodsId = QStringLiteral("B%1").arg(next % 50 + 100, 5, 10, QChar('0'));
            l.quantity = 1;
            l.price = Currency::fromInt(50);
            l.serial = QStringLiteral("NEW%1").arg(next);
            lines.push_back(l);
        }
        auto tx = db->transaction();
        PostResult r;
        if (!postReceipt(*db, s.admin(), h, lines, &r, &error) || !tx.commit()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_Receipt200SerialUnits)->Unit(benchmark::kMillisecond)->Iterations(20);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
