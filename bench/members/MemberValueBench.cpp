// Stored value and points end to end against the real server on loopback, on an account set
// with 100,000 members, 1,000,000 top-ups and 1,000,000 sales heads spread over 50 months
// (20,000 of each in a month).
// BM_TopUp: one top-up booked (hyxx_hycz).
// BM_PointsChange: one manual change of points (Update_Hyjf_BD).
// BM_BonusProposal: the bonus query of the top-up dialog.
// BM_TopUpHistoryMonth: a month of top-ups (20,000 rows) into the history grid.
// BM_PointsHistoryMonth: a month of manual, earned and spent points into the history grid.
// BM_ResetPoints: every member's points reset (Delete_Hy_jf_je), the points given back between runs.
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/MemberValuePages.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <QDateEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<qm::testing::TestServer> g_server;

const QDate kMonthStart(2026, 2, 1);
const QDate kMonthEnd(2026, 2, 28);

std::unique_ptr<qm::sql::Database> file(QString* error)
{
    return qm::sql::Database::open(g_server->dataFolder() + QLatin1Char('/') + g_server->account() + QStringLiteral(".db"),
                                   error);
}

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

// Month i % 50 from January 2022, day i % 28: the last month is February 2026.
#define QM_DAY_OF(i) "date('2022-01-01', '+' || (" i " % 50) || ' months', '+' || (" i " % 28) || ' days') || ' 10:00:00'"

bool fill(QString* error)
{
    std::unique_ptr<qm::sql::Database> db = file(error);
    if (!db) return false;
    return run(*db,
               {"begin",
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                "insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, M_Money, M_Consume, M_Integral, M_Tel) "
                "select 'M' || printf('%06d', i + 100), '会员' || i, 'hy', '普通会员', '2025-01-01', 100, 1000, 10,"
                " '139' || printf('%08d', i) from n",
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
                "insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name, M_M_bz, Chain_ID, dqje) "
                "select 'CB' || printf('%08d', i), 'M' || printf('%06d', i % 100000 + 101), " QM_DAY_OF("i") ", 100, 10,"
                " '现金', 'admin', '', '01', 0 from n",
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000) "
                "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, jf, xf_jf, U_Name, Chain_ID, Dj_zt, W_Name) "
                "select 'LB' || printf('%08d', i), " QM_DAY_OF("i") ", 'M' || printf('%06d', i % 100000 + 101), '', 100, 100,"
                " i % 7, case when i % 5 = 0 then 3 else 0 end, 'admin', '01', 1, '主仓库' from n",
                "insert into hyczyh (mc, czje, yhje, bz) values ('100', 100, 10, ''), ('200', 200, 30, ''), ('500', 500, 90, '')",
                "commit", "analyze"},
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
    qm::pub().U_Name = QStringLiteral("admin");
    qm::pub().Chain_ID = QStringLiteral("01");
    return true;
}

void BM_TopUp(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    qm::members::TopUp t;
    t.memberId = QStringLiteral("M050000");
    t.received = qm::Currency::fromInt(200);
    t.bonus = qm::Currency::fromInt(30);
    t.account = QStringLiteral("现金");
    const qm::OleVariant packet = qm::members::topUpPacket(t);
    for (auto _ : state) {
        QString number;
        if (p._Server->hyxx_hycz(p.Client_Database, p.Result_Str, number, packet) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
    }
}
BENCHMARK(BM_TopUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointsChange(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    qm::members::PointsChange c;
    c.memberId = QStringLiteral("M060000");
    c.change = 5;
    c.remark = QStringLiteral("活动赠送");
    const qm::OleVariant packet = qm::members::pointsPacket(c);
    for (auto _ : state) {
        if (p._Server->Update_Hyjf_BD(p.Client_Database, p.Result_Str, packet) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
    }
}
BENCHMARK(BM_PointsChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BonusProposal(benchmark::State& state)
{
    if (!ready(state)) return;
    const QString sql = qm::members::bonusSql(qm::Currency::fromInt(350));
    for (auto _ : state) {
        qm::DataSet answer;
        if (!qm::Select_SQL(sql, answer) || qm::members::bonusFrom(answer) != qm::Currency::fromInt(30)) {
            state.SkipWithError("bonus");
            return;
        }
    }
}
BENCHMARK(BM_BonusProposal)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename Page>
void historyMonth(benchmark::State& state, int fewest)
{
    if (!ready(state)) return;
    Page page;
    page.DateTimePicker1->setDate(kMonthStart);
    page.DateTimePicker2->setDate(kMonthEnd);
    for (auto _ : state) {
        if (!page.query() || page.CDS.recordCount() < fewest) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 rows").arg(page.CDS.recordCount())));
            return;
        }
    }
    state.counters["rows"] = page.CDS.recordCount();
}

void BM_TopUpHistoryMonth(benchmark::State& state) { historyMonth<qm::TopUpHistoryPage>(state, 19000); }
BENCHMARK(BM_TopUpHistoryMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PointsHistoryMonth(benchmark::State& state) { historyMonth<qm::PointsHistoryPage>(state, 19000); }
BENCHMARK(BM_PointsHistoryMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResetPoints(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    QString error;
    std::unique_ptr<qm::sql::Database> db = file(&error);
    for (auto _ : state) {
        state.PauseTiming();
        if (!db || !run(*db, {"update Member set M_Integral = 10"}, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.ResumeTiming();
        if (p._Server->Delete_Hy_jf_je(p.Client_Database, p.Result_Str, true, false) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
    }
}
BENCHMARK(BM_ResetPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
