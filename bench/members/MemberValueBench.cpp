// Stored value and points end to end against the real server on loopback, on an account set
// with 100,000 members, 1,000,000 top-ups and 1,000,000 sales heads spread over four years
// (about 20,000 of each in a month): bench/support's shop (until it was shared the same rows
// came from this file's own fill, over 50 months to February 2026).
// BM_TopUp: one top-up booked (hyxx_hycz).
// BM_PointsChange: one manual change of points (Update_Hyjf_BD).
// BM_BonusProposal: the bonus query of the top-up dialog.
// BM_TopUpHistoryMonth: a month of top-ups (20,000 rows) into the history grid.
// BM_PointsHistoryMonth: a month of manual, earned and spent points into the history grid.
// BM_ResetPoints: every member's points reset (Delete_Hy_jf_je), the points given back between runs.
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/MemberValuePages.h"
#include "bench/support/BenchShop.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"

#include <QDateEdit>
#include <benchmark/benchmark.h>

namespace {

// A month of the history pages: the shop's four years hold about 20,000 of each a month.
const QDate kMonthStart(2025, 2, 1);
const QDate kMonthEnd(2025, 2, 28);

const qm::bench::ShopSize kShop{
    .firstDay = QDate(2022, 1, 1), .days = 1461, .members = 100000, .topUps = 1000000, .counterSales = 1000000};

// The member at `perMille` of the shop's members (M050000 at 499 on the full shop).
QString memberAt(int perMille)
{
    return QStringLiteral("M%1").arg(100 + qm::bench::builtShop(kShop).members * perMille / 1000, 6, 10,
                                     QLatin1Char('0'));
}

// `full` rows of the full shop's month, scaled as the shop built scales its top-ups and sales.
int topUpRows(int full) { return int(qint64(full) * qm::bench::builtShop(kShop).topUps / kShop.topUps); }

// 100,000 members; 1,000,000 top-ups and 1,000,000 counter sales over the four years from
// 2022; three bonus tiers.
qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(kShop);
    o.more = {"insert into hyczyh (mc, czje, yhje, bz) values ('100', 100, 10, ''), ('200', 200, 30, ''), ('500', 500, "
              "90, '')"};
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, shop()) != nullptr; }

void BM_TopUp(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    qm::members::TopUp t;
    t.memberId = memberAt(499);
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
    c.memberId = memberAt(599);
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

template <typename Page> void historyMonth(benchmark::State& state, int fewest)
{
    if (!ready(state)) return;
    Page page;
    page.DateTimePicker1->setDate(kMonthStart);
    page.DateTimePicker2->setDate(kMonthEnd);
    page.query();   // the first reading of the month's pages is the disk's, not the query's
    for (auto _ : state) {
        if (!page.query() || page.CDS.recordCount() < fewest) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 rows").arg(page.CDS.recordCount())));
            return;
        }
    }
    state.counters["rows"] = page.CDS.recordCount();
}

void BM_TopUpHistoryMonth(benchmark::State& state) { historyMonth<qm::TopUpHistoryPage>(state, topUpRows(19000)); }
BENCHMARK(BM_TopUpHistoryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_PointsHistoryMonth(benchmark::State& state) { historyMonth<qm::PointsHistoryPage>(state, topUpRows(15000)); }
BENCHMARK(BM_PointsHistoryMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ResetPoints(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    QString error;
    std::unique_ptr<qm::sql::Database> db = qm::bench::currentShopServer()->openFile(&error);
    for (auto _ : state) {
        state.PauseTiming();
        if (!db || !qm::bench::runStraight(*db, {QStringLiteral("update Member set M_Integral = 10")}, &error)) {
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

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
