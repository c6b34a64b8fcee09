// The receivables ledger and the receipt against the real server on loopback, in a shop of
// 20,000 customers and 500,000 sales-side documents over four years.
// BM_StatisticsAllDates: 应收款统计 with 显示所有账务 (every date), loaded into its data set,
// then the first customer's documents, as the page's query does.
// BM_ReceiptSettling200Documents: Update_Khzw paying something on each of 200 open sales.
#include "backoffice/documents/LedgerQueries.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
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
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
        "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop, C_Money, xszk) "
        "select 'KB' || printf('%05d', i), '客户' || printf('%05d', i), 'KH' || i, '00000002', 0, 0, 1 from n",
        // Four of five sales, one return, one receipt in ten; some owing, some paid in advance.
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500000) "
        "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, yfk_je, ss, Personnel_Name, Settlement, "
        "bz, U_Name, Chain_ID, ck_jrrq, Dj_zt, sm) "
        "select 'CKB' || i, date('2023-01-01', '+' || (i % 1460) || ' days') || ' 10:00:00', 'KB' || printf('%05d', i % 20000 + 1), "
        "'客户' || printf('%05d', i % 20000 + 1), '主仓库', case when i % 10 = 0 then 0 when i % 5 = 0 then -50 else 100 + i % 40 end, "
        "case when i % 10 = 0 then 80 when i % 5 = 0 then -50 else 100 - i % 30 end, 0, 0, 0, '张伟', '现金', '', 'admin', '01', "
        "date('2023-01-01', '+' || (i % 1460) || ' days'), case when i % 10 = 0 then 3 when i % 5 = 0 then 2 else 1 end, "
        "case when i % 10 = 0 then '收款' when i % 5 = 0 then '销售退货' else '商品销售' end from n",
        "insert into CustomerBasic (C_ID, C_Name, C_Stop, C_Money, xszk) values ('KR', '结算客户', 0, 200000000, 1)",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
        "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, Dj_zt, sm) "
        "select 'CKR' || i, '2026-12-01 10:00:00', 'KR', '结算客户', 1000000, 0, 0, 0, 1, '商品销售' from n",
        "update CustomerBasic set C_Money = (select sum(YS_je - SS_je - YH_je - yfk_je) from PJ_CK where PJ_CK.C_id = "
        "CustomerBasic.C_ID) where C_ID like 'KB%'",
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
    return true;
}

void BM_StatisticsAllDates(benchmark::State& state)
{
    if (!ready(state)) return;
    const qm::ledgers::LedgerSide& side = qm::ledgers::sideOf(qm::ledgers::Side::Customer);
    qm::ledgers::LedgerFilter f;
    f.everything = true;
    f.from = QDate(2026, 12, 1);
    f.to = QDate(2026, 12, 31);
    const QString sql = qm::ledgers::pageSql(side, qm::ledgers::Page::Statistics, f);
    qm::DataSet rows, detail;
    for (auto _ : state) {
        if (!qm::Select_SQL(sql, rows)) {
            state.SkipWithError("query failed");
            return;
        }
        rows.first();
        if (!qm::Select_SQL(qm::ledgers::partnerDetailSql(side, rows.value(QStringLiteral("C_id")).toString(), f), detail)) {
            state.SkipWithError("detail failed");
            return;
        }
        benchmark::DoNotOptimize(rows.recordCount());
    }
    state.counters["customers"] = rows.recordCount();
}

void BM_ReceiptSettling200Documents(benchmark::State& state)
{
    if (!ready(state)) return;
    const qm::ledgers::LedgerSide& side = qm::ledgers::sideOf(qm::ledgers::Side::Customer);
    qm::DataSet open, rows, head;
    if (!qm::Select_SQL(qm::ledgers::openDocumentsSql(side, QStringLiteral("KR")), open)) {
        state.SkipWithError("open documents failed");
        return;
    }
    qm::ledgers::loadPaymentRows(side, open, rows);
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        rows.setValue(QStringLiteral("fk_zt"), true);
        rows.setValue(QStringLiteral("hkje"), qm::Currency::fromInt(1));
        rows.post();
    }
    qm::ledgers::buildPaymentHead(side, head,
                                  {QStringLiteral("KR"), QStringLiteral("结算客户"), QStringLiteral("现金"), QStringLiteral("张伟"),
                                   QStringLiteral("2026-12-16"), {}, QStringLiteral("admin"), qm::Currency::fromInt(200), {}, false});
    const qm::rpc::Variant h = qm::rpc::Variant::packet(head.data()), r = qm::rpc::Variant::packet(rows.data());
    qm::PublicState& s = qm::pub();
    for (auto _ : state) {
        if (s._Server->Update_Khzw(s.Client_Database, s.Result_Str, h, r) != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            return;
        }
    }
    state.counters["documents"] = rows.recordCount();
}

} // namespace

BENCHMARK(BM_StatisticsAllDates)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_ReceiptSettling200Documents)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qm::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server.reset();
    return 0;
}
