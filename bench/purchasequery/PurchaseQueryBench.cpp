// The purchase receipts and returns query against the real server on loopback, over four
// years of a busy shop: 1,000,000 ledger rows of receipts and purchase returns, 200,000
// receipt and return documents.
// BM_SummaryPageOneMonth: page 2 (进退货汇总查询) for one month, loaded into its data set.
// BM_DocumentsPageOneMonth: page 1 (进退货单查询) for one month.
#include "backoffice/documents/PurchaseQuery.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<qm::testing::TestServer> g_server;

bool fill(QString* error)
{
    auto db = qm::sql::Database::open(g_server->dataFolder() + QStringLiteral("/") + g_server->account() + QStringLiteral(".db"), error);
    if (!db) return false;
    const char* steps[] = {
        "begin",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) "
        "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, Kc_SP) "
        "select 'B' || printf('%05d', i), '商品' || i, 'SP' || i, '个', '00000003', 0 from n",
        // 1,000,000 ledger rows over 1,460 days: four of five receipts, one of five returns.
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
        "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, DW_Name, Personnel_Name, "
        "Chain_id, Date_Time, U_Name, T_SL, jrrq) "
        "select (case when i % 5 = 0 then 'CTB' else 'JHB' end) || (i / 5), case when i % 5 = 0 then 3 else 2 end, "
        "case when i % 5 = 0 then '采购退货' else '商品入库' end, 'B' || printf('%05d', i % 5000 + 1), '个', 10 + i % 7, "
        "case when i % 5 = 0 then -1 else 2 end, 1, 10, '', '主仓库', 'GB' || printf('%03d', i % 300 + 1), "
        "'供货商' || (i % 300 + 1), '张伟', '01', "
        "date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00', 'admin', 0, "
        "date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00' from n",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
        "insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, W_Name, YF_je, SF_je, YH_je, yfk_je, Personnel_Name, "
        "Settlement, bz, u_name, Chain_ID, rk_jrrq, Dj_zt, TH_Zt) "
        "select 'JHB' || i, date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00', 'GB' || printf('%03d', i % 300 + 1), "
        "'供货商' || (i % 300 + 1), '主仓库', 100, 100, 0, 0, '张伟', '现金', '', 'admin', '01', "
        "date('2023-01-01', '+' || (i % 1460) || ' days'), case when i % 5 = 0 then 2 else 1 end, 0 from n",
        "commit",
    };
    for (const char* s : steps) {
        const auto r = db->execNative(QString::fromUtf8(s));
        if (!r.ok) {
            *error = r.error;
            return false;
        }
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
    g_server->stop();
    QString error;
    if (!fill(&error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    g_server->restart();
    g_server->connectClient();
    g_server->signIn();
    qm::pub().U_Name = QStringLiteral("admin");
    qm::Get_Ware();
    return true;
}

void runPage(benchmark::State& state, qm::documents::SalesPage page)
{
    if (!ready(state)) return;
    qm::documents::SalesQueryFilter f;
    f.from = QDate(2025, 11, 1);
    f.to = QDate(2025, 11, 30);
    f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    const QString sql = *qm::documents::purchaseQuerySql(page, f);
    qm::DataSet rows;
    for (auto _ : state) {
        if (!qm::Select_SQL(sql, rows)) {
            state.SkipWithError("query failed");
            return;
        }
        benchmark::DoNotOptimize(rows.recordCount());
    }
    state.counters["rows"] = rows.recordCount();
}

void BM_SummaryPageOneMonth(benchmark::State& state) { runPage(state, qm::documents::SalesPage::Summary); }
void BM_DocumentsPageOneMonth(benchmark::State& state) { runPage(state, qm::documents::SalesPage::Documents); }

} // namespace

BENCHMARK(BM_SummaryPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentsPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qm::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
