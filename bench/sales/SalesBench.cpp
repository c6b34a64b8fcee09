// The sales forms on an account set of a busy shop, through the real server on loopback:
// BM_SavePfXs20Lines: a 20-line sale saved through Save_PfXs with 1,000,000 ledger rows, of which
// 100,000 are earlier sales of two of the goods sold (50,000 each) still open for returns in the
// sale's warehouse, and the rest closed sales in another warehouse.
// BM_SavePfXs10000Lines: a 10,000-line sale (500 lines of each of the 20 goods) saved through
// Save_PfXs on the same shop: every line's lot is found among that history.
// BM_TemporaryListQuery: the temporary documents list over 20,000 documents (100,000 rows).
#include "backoffice/documents/TF_Temp_dj.h"
#include "bench/support/BenchSize.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <benchmark/benchmark.h>

namespace {

qm::testing::TestServer& shop()
{
    static qm::testing::TestServer* s = [] {
        qm::testing::ensureApplication(true);
        auto* srv = new qm::testing::TestServer;
        qm::testing::TestServer::Options o;
        o.demo = true;
        srv->start(o);
        QString error;
        auto db = qm::sql::Database::open(srv->dataFolder() + "/" + srv->account() + ".db", &error);
        if (!db) qFatal("set-up: %s", qPrintable(error));
        auto runText = [&](const QString& sql) {
            const auto r = db->execNative(sql);
            if (!r.ok) qFatal("set-up: %s", qPrintable(r.error));
        };
        auto run = [&](const char* sql) { runText(QString::fromUtf8(sql)); };
        // A million sales lines and 100,000 lines of held documents; a hundredth on the smoke run.
        const QString saleLines = QString::number(qm::bench::shopRows(1000000));
        const QString heldLines = QString::number(qm::bench::shopRows(100000) - 1);
        run("begin");
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20) "
            "insert into PartBasic (P_ID, P_Name, P_Unit, Kc_SP) select 'B' || printf('%05d', i), '商品' || i, '个', 0 "
            "from n");
        run("insert into Stock (W_Name, P_ID, Part_SL, Part_CB, xssl) select '主仓库', P_ID, 1000000, 10, 0 from "
            "PartBasic where P_ID like 'B%'");
        run("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, U_Name, T_SL, "
            "Unit_SL, KC_sl, KcBd) "
            "select 'QC0', 1, '期初建帐', P_ID, 10, 1000000, 1, 10, '', '主仓库', '2025-01-01', 'admin', 1000000, "
            "1000000, 1000000, 1 "
            "from PartBasic where P_ID like 'B%'");
        runText(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < ") + saleLines
                + QStringLiteral(") "
                                 "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, "
                                 "Date_Time, U_Name, T_SL, Unit_SL, KcBd) "
                                 "select 'CKH' || (i / 5), 4, '商品销售', 'B' || printf('%05d', i % 20 + 1), 20, case "
                                 "when i % 20 < 2 then 1 else 0 end, 1, 10, '', "
                                 "case when i % 20 < 2 then '主仓库' else '门市仓库' end, 'K0001', "
                                 "date('2024-01-01', '+' || (i % 700) || ' days'), 'admin', case when i % 20 < 2 then "
                                 "1 else 0 end, 0, 0 from n"));
        runText(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ") + heldLines
                + QStringLiteral(") "
                                 "insert into TempSheet (id, zt, Date_Time, Provide_id, Provide_Name, W_Name, "
                                 "Personnel_Name, Settlement, U_Name, "
                                 "Temp_DateTime, P_ID, T_P_Unit, dj, sl, dzl, ch, ys, pz, bz, SaveZT, dj_bz) "
                                 "select 'ZC' || printf('%06d', i / 5), 4 + (i / 5) % 2, date('2025-01-01', '+' || ((i "
                                 "/ 5) % 600) || ' days') || ' 10:00', "
                                 "case (i / 5) % 3 when 0 then 'K0001' when 1 then 'K0002' else '' end, '', '主仓库', "
                                 "'张伟', '现金', 'admin', "
                                 "'2025-01-01 10:00:00', 'B' || printf('%05d', i % 20 + 1), '个', 20, 1 + i % 3, 1, "
                                 "'', '', '', '', (i / 5) % 10 = 0, '' from n"));
        run("commit");
        srv->connectClient();
        srv->signIn();
        return srv;
    }();
    return *s;
}

// A sale of `count` lines of one unit at 20, the 20 goods in turn, paid in cash.
void saveSale(benchmark::State& state, int count)
{
    shop();
    qm::DataSet lines, header;
    qm::docs::createLines(lines, qm::docs::PacketLayout::Lines);
    for (int i = 0; i < count; ++i) {
        lines.append();
        lines.setValue("P_ID", QStringLiteral("B%1").arg(i % 20 + 1, 5, 10, QChar('0')));
        lines.setValue("sl", 1.0);
        lines.setValue("dj", 20.0);
        lines.setValue("dzl", 1.0);
        lines.setValue("zje", 20.0);
        lines.post();
    }
    qm::docs::buildHeader(header, qm::docs::PacketLayout::SaleHeader,
                          {{"ghs_id", "K0002"},
                           {"Ghs_Name", "广州新星网吧"},
                           {"rq", "2026-12-16"},
                           {"ckmc", "主仓库"},
                           {"ygmc", "张伟"},
                           {"fkfs", "现金"},
                           {"yfje", 20.0 * count},
                           {"sfje", 20.0 * count}});
    const auto l = qm::rpc::Variant::packet(lines.data());
    const auto h = qm::rpc::Variant::packet(header.data());
    qm::PublicState& s = qm::pub();
    for (auto _ : state) {
        QString djid;
        if (s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, l, h) != 0) {
            state.SkipWithError(qPrintable(s.Result_Str));
            break;
        }
    }
}
void BM_SavePfXs20Lines(benchmark::State& state) { saveSale(state, 20); }
BENCHMARK(BM_SavePfXs20Lines)->Unit(benchmark::kMillisecond)->Iterations(100)->UseRealTime();

void BM_SavePfXs10000Lines(benchmark::State& state) { saveSale(state, qm::bench::shopRows(10000)); }
BENCHMARK(BM_SavePfXs10000Lines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TemporaryListQuery(benchmark::State& state)
{
    shop();
    qm::TF_Temp_dj list;
    list.setKind(7);
    for (auto _ : state) {
        list.query();
        benchmark::DoNotOptimize(list.CDS_Ddcx.recordCount());
    }
    state.counters["documents"] = double(list.CDS_Ddcx.recordCount());
}
BENCHMARK(BM_TemporaryListQuery)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}   // namespace

BENCHMARK_MAIN();
