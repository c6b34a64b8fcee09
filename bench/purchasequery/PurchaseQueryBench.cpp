// The purchase receipts and returns query against the real server on loopback, over four
// years of a busy shop: 1,000,000 ledger rows of receipts and purchase returns, 200,000
// receipt and return documents, 5,000 goods, 300 suppliers (bench/support's shop; until the
// shop was shared the same sizes came from this file's own fill, without supplier records).
// BM_SummaryPageOneMonth: page 2 (进退货汇总查询) for one month, loaded into its data set.
// BM_DocumentsPageOneMonth: page 1 (进退货单查询) for one month.
#include "backoffice/documents/PurchaseQuery.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

#include <benchmark/benchmark.h>

namespace {

// Four years of a busy shop's purchases.
const qm::bench::ShopSize kShop{.firstDay = QDate(2023, 1, 1),
                                .days = 1460,
                                .goods = 5000,
                                .suppliers = 300,
                                .purchaseLedgerRows = 1000000,
                                .purchaseDocuments = 200000};

void runPage(benchmark::State& state, qm::documents::SalesPage page)
{
    if (!qm::bench::shopServer(state, kShop)) return;
    qm::documents::SalesQueryFilter f;
    f.from = QDate(2025, 11, 1);
    f.to = QDate(2025, 11, 30);
    f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    qm::bench::selectEachRun(state, *qm::documents::purchaseQuerySql(page, f));
}

void BM_SummaryPageOneMonth(benchmark::State& state) { runPage(state, qm::documents::SalesPage::Summary); }
void BM_DocumentsPageOneMonth(benchmark::State& state) { runPage(state, qm::documents::SalesPage::Documents); }

}   // namespace

BENCHMARK(BM_SummaryPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentsPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
