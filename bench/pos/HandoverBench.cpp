// The shift handover at a shop with years behind it: 200,000 sale heads and 1,000,000 ledger
// rows on the real Quilmar_Tavo on loopback, of them a shift of 500 counter sales (two lines
// each) of the cashier. One "统计": the three queries into their data sets, the totals and the
// three printouts laid out.
#include "pos/shift/HandoverPrintouts.h"
#include "pos/shift/ShiftQueries.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Report.h"
#include "platform/types/Format.h"
#include "bench/support/BenchShop.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// A hundredth of the history in the smoke run (QM_BENCH_SMALL).
const int kLines = qm::bench::shopRows(1000000);
// One sale a minute: the number sets the rows inserted, the length of the shift and the totals the
// benchmark checks, so it can be changed here alone.
constexpr int kShiftSales = 500;
// Ledger rows to one insert statement. It must stay a multiple of 5 so that a head and its five
// lines go out in the same batch, and the fill loop writes whole batches, so kLines should be a
// multiple of it.
constexpr int kBatch = 2000;
const QString kCashier = QStringLiteral("收银员小陈");

std::unique_ptr<qm::testing::TestServer> g_server;
qm::ui::RecordingSink g_sink;
// The history ends in 2025, so none of its rows falls inside this shift, though a fifth of them
// belong to the same cashier.
const QDateTime g_shiftStart = qm::fmt::wallClock(QDate(2026, 12, 16), QTime(8, 0, 0));

// Joins ready-made value tuples behind a head that ends in "values ". The rows must not be empty,
// or the statement would have no values.
void insertRows(const char* head, const QStringList& rows)
{
    g_server->execStraight(QString::fromUtf8(head) + rows.join(QLatin1Char(',')));
}

// Four years of sales by five operators, five lines to a head, then the cashier's shift.
bool fill()
{
    // The tuples below are positional: a column added here needs its value at the same place in
    // both the history and the shift rows.
    const char* const heads =
        "insert into PJ_CK (id, Date_Time, U_Name, W_Name, YS_je, SS_je, FK_Xj, FK_Qt1, Dj_zt) values ";
    const char* const lines =
        "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, W_Name, Date_Time, U_Name, T_P_Unit) "
        "values ";
    // The cashier is among the operators on purpose: the shift's queries have to tell the shift
    // from older sales by date, not by name alone.
    const QString operators[] = {QStringLiteral("admin"), kCashier, QStringLiteral("收银员小林"),
                                 QStringLiteral("店长"), QStringLiteral("收银员小王")};
    try {
        for (int from = 0; from < kLines; from += kBatch) {
            QStringList h, l;
            for (int i = from; i < from + kBatch; ++i) {
                // Five rows in a row share a number: rows 5 to 9 are sale 1, LS202300000001.
                const QString id = QStringLiteral("LS2023%1").arg(i / 5, 8, 10, QLatin1Char('0'));
                // The year comes from the sale, the rest from the row: row 7 gives 2023-08-08
                // 15:00:00. Days stop at 28, so each month gets a valid date.
                const QString when = QStringLiteral("%1-%2-%3 %4:00:00")
                                         .arg(2022 + (i / 5) % 4)
                                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                         .arg(8 + i % 12, 2, 10, QLatin1Char('0'));
                const QString& who = operators[(i / 5) % 5];
                // The head is written with the first of its five lines; 5 × 20 makes its 100, paid
                // as 80 and 20.
                if (i % 5 == 0)
                    h << QStringLiteral("('%1', '%2', '%3', '主仓库', 100, 100, 80, 20, 1)").arg(id, when, who);
                l << QStringLiteral("('%1', 4, 'POS销售', '00001', 20, 1, 1, '主仓库', '%2', '%3', '个')")
                         .arg(id, when, who);
            }
            insertRows(heads, h);
            insertRows(lines, l);
        }
        QStringList h, l;
        for (int i = 0; i < kShiftSales; ++i) {
            const QString id = QStringLiteral("LS20261216%1").arg(5001 + i);
            const QString when = qm::fmt::dateTime(g_shiftStart.addSecs(i * 60));
            // 1628 is the sum of the two lines below, 1299 + 329, and of the two payments, 1300 +
            // 328.
            h << QStringLiteral("('%1', '%2', '%3', '主仓库', 1628, 1628, 1300, 328, 1)").arg(id, when, kCashier);
            l << QStringLiteral("('%1', 4, 'POS销售', '00001', 1299, 1, 1, '主仓库', '%2', '%3', '个')")
                     .arg(id, when, kCashier)
              << QStringLiteral("('%1', 4, 'POS销售', '00002', 329, 1, 1, '主仓库', '%2', '%3', '条')")
                     .arg(id, when, kCashier);
        }
        insertRows(heads, h);
        insertRows(lines, l);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return true;
}

void BM_HandoverOf500Sales(benchmark::State& state)
{
    using namespace qm::pos;
    // The last sale is at 16:19 and the period ends at 16:20, so all 500 fall within it.
    const ShiftPeriod shift{g_shiftStart, g_shiftStart.addSecs(kShiftSales * 60)};
    for (auto _ : state) {
        qm::DataSet totals, summary, detail;
        if (!qm::Select_SQL(handoverTotalsSql(kCashier, shift), totals)
            || !qm::Select_SQL(handoverSummarySql(kCashier, shift), summary)
            || !qm::Select_SQL(handoverDetailSql(kCashier, shift), detail)) {
            state.SkipWithError("a handover query failed");
            return;
        }
        const HandoverTotals t = readHandoverTotals(totals, summary);
        // Guards against timing a wrong result: 500 sales must give 1,000 detail lines and 814,000
        // in all.
        if (detail.recordCount() != 2 * kShiftSales || t.ys != qm::Currency::fromInt(1628 * kShiftSales)) {
            state.SkipWithError("the shift's figures are wrong");
            return;
        }
        for (const HandoverPage p : {HandoverPage::Totals, HandoverPage::GoodsSummary, HandoverPage::GoodsDetail}) {
            qm::report::Report r(handoverTemplate(HandoverLayout::Roll76, p));
            setHandoverVariables(r, shift, kCashier, t);
            // Only the goods summary prints from the summary set; the totals page is bound to the
            // detail set like the detail page.
            r.bindDataSet(kHandoverLines, p == HandoverPage::GoodsSummary ? &summary : &detail);
            benchmark::DoNotOptimize(r.layout());
        }
    }
}
BENCHMARK(BM_HandoverOf500Sales)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qm::ui::setSink(&g_sink);
    g_server = std::make_unique<qm::testing::TestServer>();
    try {
        qm::testing::TestServer::Options demo;
        demo.demo = true;
        g_server->start(demo);
        g_server->connectClient();
        g_server->signIn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The state is set before the routing goes in, so that the benchmark's queries go to the
    // server and not to a local file.
    qm::pos::posState().Net_zt = 1;
    qm::pos::installPosRouting();
    if (!fill()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The client lets go before the server is destroyed, and both are gone while the application
    // object still lives.
    g_server->disconnectClient();
    g_server.reset();
    return 0;
}
