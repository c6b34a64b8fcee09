// The sales and returns query end to end against the real server on loopback, over four years
// of a busy shop: 1,000,000 ledger rows of sales and returns, 200,000 sales documents (one in
// ten a receipt), 5,000 goods, 2,000 customers: bench/support's shop (until it was shared the
// same sizes came from this file's own fill, every document a sale or a return).
// BM_FlowPageOneMonth: page 3 (销退货流水查询) for one month, loaded into its data set.
// BM_DocumentsPageOneMonth: page 1 (销退货单查询) for one month.
// BM_ReverseSale20Lines: Update_Fjz_Ckd of a 20-line sale (posting it again is not timed).
#include "backoffice/documents/SalesQuery.h"
#include "bench/support/BenchShop.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

#include <benchmark/benchmark.h>

namespace {

// Four years of a busy shop's sales; 2,000 customers, so a reversal settles one customer's
// balance over about 100 documents, not the whole shop's.
const qm::bench::ShopSize kShop{.firstDay = QDate(2023, 1, 1),
                                .days = 1460,
                                .goods = 5000,
                                .customers = 2000,
                                .salesLedgerRows = 1000000,
                                .salesDocuments = 200000};

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, kShop) != nullptr; }

qm::documents::SalesQueryFilter oneMonth()
{
    qm::documents::SalesQueryFilter f;
    f.from = QDate(2025, 11, 1);
    f.to = QDate(2025, 11, 30);
    f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    return f;
}

void runPage(benchmark::State& state, qm::documents::SalesPage page)
{
    if (!ready(state)) return;
    qm::bench::selectEachRun(state, *qm::documents::salesQuerySql(page, oneMonth()));
}

void BM_FlowPageOneMonth(benchmark::State& state) { runPage(state, qm::documents::SalesPage::Flow); }
void BM_DocumentsPageOneMonth(benchmark::State& state) { runPage(state, qm::documents::SalesPage::Documents); }

void BM_ReverseSale20Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    using namespace qm::docs;
    qm::PublicState& s = qm::pub();
    qm::DataSet lines;
    createLines(lines, PacketLayout::Lines);
    for (int i = 0; i < 20; ++i) {
        lines.append();
        lines.setValue("P_ID", QStringLiteral("00003"));   // not kept in stock: no stock to run out of
        lines.setValue("sl", 1.0);
        lines.setValue("dj", 50.0);
        lines.setValue("dzl", 1.0);
        lines.post();
    }
    qm::DataSet head;
    buildHeader(head, PacketLayout::SaleHeader,
                {{"ghs_id", "K0002"},
                 {"Ghs_Name", "广州新星网吧"},
                 {"rq", "2026-12-16"},
                 {"ckmc", "主仓库"},
                 {"ygmc", "张伟"},
                 {"fkfs", "现金"},
                 {"yfje", 1000.0},
                 {"sfje", 1000.0}});
    for (auto _ : state) {
        state.PauseTiming();
        QString djid;
        if (s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, qm::rpc::Variant::packet(lines.data()),
                                 qm::rpc::Variant::packet(head.data()))
            != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            return;
        }
        qm::DataSet undo;
        qm::documents::buildUndoPacket(undo, djid, 1, QStringLiteral("主仓库"), QStringLiteral("admin"),
                                       qm::Currency::fromInt(1000), QStringLiteral("反结账"));
        state.ResumeTiming();
        if (s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, qm::rpc::Variant::packet(undo.data())) != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            return;
        }
    }
}

}   // namespace

BENCHMARK(BM_FlowPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentsPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReverseSale20Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
