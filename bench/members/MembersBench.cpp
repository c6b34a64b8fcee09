// The member methods end to end against the real server on loopback, on an account set with
// 100,000 members, 30,000 of them of one type: bench/support's shop (until it was shared the
// same members came from this file's own fill, every one named "会员<i>").
// BM_GetAutohyid: the next automatic card number, as every new-card editor asks.
// BM_UpdateHyxxNewMember: one new member with an opening stored value and points.
// BM_RenameTypeOf30000Members: a type renamed and carried into its 30,000 members (and back).
#include "backoffice/members/MemberLogic.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"

#include <benchmark/benchmark.h>

namespace {

const qm::bench::ShopSize kShop{.members = 100000};

// 100,000 members, three in ten of the type 团购会员.
qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(kShop);
    o.more = {"insert into Member_Type (M_T_Name, dzl, M_T_Jf, sx, xx, sjbz) values ('团购会员', 0.85, 10, 0, 0, '无')",
              "update Member set M_Type = '团购会员' where length(M_ID) = 7 and (cast(substr(M_ID, 2) as int) - 100) % "
              "10 < 3"};
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, shop()) != nullptr; }

void BM_GetAutohyid(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    // The shop's members end at "M" + (members + 100): M100101 on the full shop.
    const QString next = QStringLiteral("M%1").arg(qm::bench::builtShop(kShop).members + 101);
    for (auto _ : state) {
        QString code;
        if (p._Server->Get_Autohyid(p.Client_Database, p.Result_Str, code) != 0 || code != next) {
            state.SkipWithError(qPrintable(p.Result_Str + code));
            return;
        }
    }
}
BENCHMARK(BM_GetAutohyid)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateHyxxNewMember(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    static int n = 0;   // the benchmark runs this more than once: every run adds new codes
    for (auto _ : state) {
        qm::members::MemberInput in;
        in.id = QStringLiteral("B%1").arg(++n, 7, 10, QLatin1Char('0'));
        in.name = QStringLiteral("新会员");
        in.type = QStringLiteral("普通会员");
        in.joined = QStringLiteral("2026-12-16");
        in.birthday = QStringLiteral("03-05");
        in.points = 10;
        in.money = qm::Currency::fromInt(100);
        in.received = qm::Currency::fromInt(90);
        in.account = QStringLiteral("现金");
        const qm::OleVariant packet = qm::members::memberPacket(in);
        if (p._Server->Update_hyxx(p.Client_Database, p.Result_Str, packet, 0) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
    }
}
BENCHMARK(BM_UpdateHyxxNewMember)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenameTypeOf30000Members(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::DataSet type;
    if (!qm::Select_SQL(QStringLiteral("select id, M_T_Name from Member_Type where M_T_Name like '团购会员%'"), type)
        || type.isEmpty()) {
        state.SkipWithError("type row");
        return;
    }
    qm::members::TypeInput in;
    in.id = type.valueAt(0, 0).toInt();
    in.dzl = 0.85;
    in.pointsRate = 10;
    in.rangeText = QStringLiteral("无");
    qm::PublicState& p = qm::pub();
    // The benchmark runs this more than once: go on from the name the last run left.
    bool renamed = type.valueAt(0, 1).toString() != QStringLiteral("团购会员");
    for (auto _ : state) {
        in.name = renamed ? QStringLiteral("团购会员") : QStringLiteral("团购会员二");
        renamed = !renamed;
        const qm::OleVariant packet = qm::members::typePacket(in);
        if (p._Server->Update_hylx(p.Client_Database, p.Result_Str, packet, 1) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
    }
}
BENCHMARK(BM_RenameTypeOf30000Members)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
