// The sales and returns query end to end against the real server on loopback, over four years
// of a busy shop: 1,000,000 ledger rows of sales and returns, 200,000 sales documents.
// BM_FlowPageOneMonth: page 3 (销退货流水查询) for one month, loaded into its data set.
// BM_DocumentsPageOneMonth: page 1 (销退货单查询) for one month.
// BM_ReverseSale20Lines: Update_Fjz_Ckd of a 20-line sale (posting it again is not timed).
#include "backoffice/documents/SalesQuery.h"
#include "core/docs/DocumentPackets.h"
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
        // 1,000,000 ledger rows over 1,460 days: four of five sales, one of five returns.
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
        "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, DW_Name, Personnel_Name, "
        "Chain_id, Date_Time, U_Name, T_SL, jrrq) "
        "select (case when i % 5 = 0 then 'XTB' else 'CKB' end) || (i / 5), case when i % 5 = 0 then 5 else 4 end, "
        "case when i % 5 = 0 then '销售退货' else '商品销售' end, 'B' || printf('%05d', i % 5000 + 1), '个', 20, "
        "case when i % 5 = 0 then -1 else 1 end, 1, 10, '', '主仓库', 'KB' || printf('%04d', i % 2000 + 1), '客户' || (i % 2000 + 1), "
        "'张伟', '01', "
        "date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00', 'admin', 0, "
        "date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00' from n",
        // 2,000 customers: a reversal settles one customer's balance, not the whole shop's.
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
        "insert into CustomerBasic (C_ID, C_Name, C_Type, C_Stop, C_Money, xszk) "
        "select 'KB' || printf('%04d', i), '客户' || i, '00000002', 0, 0, 1 from n",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
        "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, XS_CB, Personnel_Name, Settlement, "
        "bz, U_Name, Chain_ID, ck_jrrq, Dj_zt) "
        "select 'CKB' || i, date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00', 'KB' || printf('%04d', i % 2000 + 1), "
        "'客户' || (i % 2000 + 1), '主仓库', "
        "100, 100, 0, 0, 50, '张伟', '现金', '', 'admin', '01', date('2023-01-01', '+' || (i % 1460) || ' days'), "
        "case when i % 5 = 0 then 2 else 1 end from n",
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
    const QString sql = *qm::documents::salesQuerySql(page, oneMonth());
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
                {{"ghs_id", "K0002"}, {"Ghs_Name", "广州新星网吧"}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"}, {"ygmc", "张伟"},
                 {"fkfs", "现金"}, {"yfje", 1000.0}, {"sfje", 1000.0}});
    for (auto _ : state) {
        state.PauseTiming();
        QString djid;
        if (s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, qm::rpc::Variant::packet(lines.data()),
                                 qm::rpc::Variant::packet(head.data())) != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            return;
        }
        qm::DataSet undo;
        qm::documents::buildUndoPacket(undo, djid, 1, QStringLiteral("主仓库"), QStringLiteral("admin"), qm::Currency::fromInt(1000),
                                       QStringLiteral("反结账"));
        state.ResumeTiming();
        if (s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, qm::rpc::Variant::packet(undo.data())) != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_FlowPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentsPageOneMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReverseSale20Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qm::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
