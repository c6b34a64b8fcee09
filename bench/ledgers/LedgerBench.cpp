// The receivables ledger and the receipt against the real server on loopback, in a shop of
// 20,000 customers and 500,000 sales-side documents over four years: bench/support's shop
// (until it was shared the same sizes came from this file's own fill).
// BM_StatisticsAllDates: 应收款统计 with 显示所有账务 (every date), loaded into its data set,
// then the first customer's documents, as the page's query does.
// BM_ReceiptSettling200Documents: Update_Khzw paying something on each of 200 open sales.
#include "backoffice/documents/LedgerQueries.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

#include <benchmark/benchmark.h>

namespace {

// Four years of 20,000 customers' sales, returns and receipts, some owing, some paid in
// advance; and one customer, KR, with 200 open sales for the receipt to settle.
qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(
        {.firstDay = QDate(2023, 1, 1), .days = 1460, .customers = 20000, .salesDocuments = 500000});
    o.more = {
        "insert into CustomerBasic (C_ID, C_Name, C_Stop, C_Money, xszk) values ('KR', '结算客户', 0, 200000000, 1)",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200) "
        "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, Dj_zt, sm) "
        "select 'CKR' || i, '2026-12-01 10:00:00', 'KR', '结算客户', 1000000, 0, 0, 0, 1, '商品销售' from n",
    };
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, shop()) != nullptr; }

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
        if (!qm::Select_SQL(qm::ledgers::partnerDetailSql(side, rows.value(QStringLiteral("C_id")).toString(), f),
                            detail)) {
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
                                  {QStringLiteral("KR"),
                                   QStringLiteral("结算客户"),
                                   QStringLiteral("现金"),
                                   QStringLiteral("张伟"),
                                   QStringLiteral("2026-12-16"),
                                   {},
                                   QStringLiteral("admin"),
                                   qm::Currency::fromInt(200),
                                   {},
                                   false});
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

}   // namespace

BENCHMARK(BM_StatisticsAllDates)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_ReceiptSettling200Documents)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
