// The account book end to end against the real server on loopback, on an account whose ledger
// holds 100,000 movements (expenses and deposits).
// BM_BookExpense: one expense booked (Update_Money_FyZc): the record, the account's balance, the
//   record's number and balance-after.
// BM_DeleteOldestMovement: the window's own delete of the account's oldest record, which moves
//   the balance back and shifts the balance-after of every later movement of the account.
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<qm::testing::TestServer> g_server;
constexpr int kMovements = 100000;

bool run(qm::sql::Database& db, std::initializer_list<const char*> statements, QString* error)
{
    for (const char* s : statements) {
        const qm::sql::Result r = db.execNative(QString::fromUtf8(s));
        if (!r.ok) {
            *error = r.error;
            return false;
        }
    }
    return true;
}

// 100,000 movements of 1.00 on 银行卡 as the account book leaves them: every other one an expense
// out, the rest deposits in, numbered in turn after the demo's, each with the balance after it
// (the pairs cancel, so the account's balance stays).
bool fill(QString* error)
{
    std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(
        g_server->dataFolder() + QLatin1Char('/') + g_server->account() + QStringLiteral(".db"), error);
    if (!db) return false;
    return run(*db,
               {"begin",
                "insert into Fy_Sr (mc, zt, bz) values ('房租', '费用', '')",
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                "insert into Fy_Sr_jl (mc, je, rq, jrrq, Personnel_Name, Settlement, bz, zt, U_Name, Chain_name, dqje, Money_Seq) "
                "select '房租', 1, '2025-01-01', '2025-01-01 10:00:00', '张伟', '银行卡', '', 0, 'admin', '总店', "
                "(select dqje from Settlement where Settlement = '银行卡') - 1, 1000000 + i from n where i % 2 = 1",
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                "insert into Xj_Yh_jl (t_id, mc, je, rq, jrrq, Personnel_Name, sm, bz, U_Name, Chain_name, dqje, Money_Seq) "
                "select 'CB' || printf('%08d', i), '银行卡', 1, '2025-01-01', '2025-01-01 10:00:00', '张伟', '银行卡入款', '', "
                "'admin', '总店', (select dqje from Settlement where Settlement = '银行卡'), 1000000 + i from n where i % 2 = 0",
                "update DocCounter set Seq = 1100000 where Prefix = 'MoneySeq'",
                "commit"},
               error);
}

bool ready(benchmark::State& state)
{
    if (g_server) return true;
    g_server = std::make_unique<qm::testing::TestServer>();
    qm::testing::TestServer::Options o;
    o.demo = true;
    g_server->start(o);
    QString error;
    if (!fill(&error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    g_server->connectClient();
    g_server->signIn();
    return true;
}

qm::OleVariant expensePacket()
{
    qm::DataSet p;
    p.addFieldDef("add", qm::FieldType::Integer);
    p.addFieldDef("mc", qm::FieldType::String, 50);
    p.addFieldDef("je", qm::FieldType::Currency);
    p.addFieldDef("rq", qm::FieldType::String, 20);
    p.addFieldDef("Personnel_Name", qm::FieldType::String, 20);
    p.addFieldDef("Settlement", qm::FieldType::String, 50);
    p.addFieldDef("bz", qm::FieldType::String, 100);
    p.addFieldDef("zt", qm::FieldType::Integer);
    p.addFieldDef("U_Name", qm::FieldType::String, 20);
    p.addFieldDef("dqje", qm::FieldType::Currency);
    p.addFieldDef("Chain_name", qm::FieldType::String, 100);
    p.addFieldDef("id", qm::FieldType::Integer);
    p.createDataSet();
    p.append();
    p.setValue("add", 0);
    p.setValue("mc", "房租");
    p.setValue("je", qm::Currency::fromInt(25));
    p.setValue("rq", "2026-12-16");
    p.setValue("Personnel_Name", "张伟");
    p.setValue("Settlement", "银行卡");
    p.setValue("bz", "");
    p.setValue("zt", 0);
    p.setValue("U_Name", "admin");
    p.setValue("Chain_name", "总店");
    p.setValue("id", 0);
    p.post();
    return qm::rpc::Variant::packet(p.data());
}

void BM_BookExpense(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    const qm::OleVariant packet = expensePacket();
    for (auto _ : state) {
        if (p._Server->Update_Money_FyZc(p.Client_Database, p.Result_Str, packet) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
    }
}
BENCHMARK(BM_BookExpense)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteOldestMovement(benchmark::State& state)
{
    if (!ready(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        qm::DataSet oldest;
        if (!qm::Select_SQL("select min(id) from Fy_Sr_jl where Settlement='银行卡'", oldest)) {
            state.SkipWithError("the oldest record cannot be read");
            return;
        }
        oldest.first();
        const QString id = oldest.field(0).asString();
        state.ResumeTiming();
        if (!qm::Exec_SQL("delete from Fy_Sr_jl where id=" + id)) {
            state.SkipWithError("the delete failed");
            return;
        }
    }
}
BENCHMARK(BM_DeleteOldestMovement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qm::testing::ensureApplication(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
