// The account book end to end against the real server on loopback, on an account whose ledger
// holds 100,000 movements (expenses and deposits), on the demo account set through
// bench/support (the movements are this file's own rows, as before the shop was shared).
// BM_BookExpense: one expense booked (Update_Money_FyZc): the record, the account's balance, the
//   record's number and balance-after.
// BM_DeleteOldestMovement: the window's own delete of the account's oldest record, which moves
//   the balance back and shifts the balance-after of every later movement of the account.
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"

#include <benchmark/benchmark.h>

namespace {

// 100,000 movements of 1.00 on 银行卡 (the demo's expense name 房租) as the account book leaves
// them: every other one an expense out, the rest deposits in, numbered in turn after the
// demo's, each with the balance after it (the pairs cancel, so the account's balance stays).
// Only this benchmark needs an account's movements in that order, so they are its own rows.
qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o;
    o.more = {
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
        "insert into Fy_Sr_jl (mc, je, rq, jrrq, Personnel_Name, Settlement, bz, zt, U_Name, Chain_name, dqje, "
        "Money_Seq) "
        "select '房租', 1, '2025-01-01', '2025-01-01 10:00:00', '张伟', '银行卡', '', 0, 'admin', '总店', "
        "(select dqje from Settlement where Settlement = '银行卡') - 1, 1000000 + i from n where i % 2 = 1",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
        "insert into Xj_Yh_jl (t_id, mc, je, rq, jrrq, Personnel_Name, sm, bz, U_Name, Chain_name, dqje, Money_Seq) "
        "select 'CB' || printf('%08d', i), '银行卡', 1, '2025-01-01', '2025-01-01 10:00:00', '张伟', '银行卡入款', '', "
        "'admin', '总店', (select dqje from Settlement where Settlement = '银行卡'), 1000000 + i from n where i % 2 = "
        "0",
        "update DocCounter set Seq = 1100000 where Prefix = 'MoneySeq'"};
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, shop()) != nullptr; }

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

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
