// The member methods end to end against the real server on loopback, on an account set with
// 100,000 members, 30,000 of them of one type.
// BM_GetAutohyid: the next automatic card number, as every new-card editor asks.
// BM_UpdateHyxxNewMember: one new member with an opening stored value and points.
// BM_RenameTypeOf30000Members: a type renamed and carried into its 30,000 members (and back).
#include "backoffice/members/MemberLogic.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<qm::testing::TestServer> g_server;

bool fill(QString* error)
{
    std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(
        g_server->dataFolder() + QLatin1Char('/') + g_server->account() + QStringLiteral(".db"), error);
    if (!db) return false;
    const char* statements[] = {
        "begin",
        "insert into Member_Type (M_T_Name, dzl, M_T_Jf, sx, xx, sjbz) values ('团购会员', 0.85, 10, 0, 0, '无')",
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
        "insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, M_Money, M_Consume, M_Integral, M_Tel) "
        "select 'M' || printf('%06d', i + 100), '会员' || i, 'hy', case when i % 10 < 3 then '团购会员' else '普通会员' end,"
        " '2025-01-01', 100, 1000, 10, '139' || printf('%08d', i) from n",
        "commit",
    };
    for (const char* s : statements) {
        const qm::sql::Result r = db->execNative(QString::fromUtf8(s));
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
    QString error;
    if (!fill(&error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    g_server->connectClient();
    g_server->signIn();
    qm::pub().U_Name = QStringLiteral("admin");
    qm::pub().Chain_ID = QStringLiteral("01");
    return true;
}

void BM_GetAutohyid(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    for (auto _ : state) {
        QString code;
        if (p._Server->Get_Autohyid(p.Client_Database, p.Result_Str, code) != 0 || code != QStringLiteral("M100101")) {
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
    if (!qm::Select_SQL(QStringLiteral("select id, M_T_Name from Member_Type where M_T_Name like '团购会员%'"), type) || type.isEmpty()) {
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

} // namespace

int main(int argc, char** argv)
{
    qm::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
