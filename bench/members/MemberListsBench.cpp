// The member import, the card replacement and the member lists end to end against the real
// server on loopback, on an account set with 100,000 members and 1,000,000 ledger lines, 30,000
// of them counter sales to members this month and 2,000 of those to one member.
// BM_Import10000Members: a 10,000-row workbook through the import dialog.
// BM_ReplaceCardWith2000Sales: Update_Hyhk of the member with 2,000 counter sales.
// BM_CentreQuery: the member centre's search (200 hits of 100,000) into its grid.
// BM_ConsumptionDetail / BM_ConsumptionSummary: a month of member purchases.
// BM_Tracking/<n>: each of the three tracking lists over the 100,000 members, about 3,000 hits each.
#include "backoffice/members/MemberQueries.h"
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "backoffice/members/TF_Member.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/workbook/tests/TestBook.h"
#include "tests/fixture/TestServer.h"

#include <QDate>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<qm::testing::TestServer> g_server;
std::unique_ptr<QTemporaryDir> g_dir;

bool fill(QString* error)
{
    std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(
        g_server->dataFolder() + QLatin1Char('/') + g_server->account() + QStringLiteral(".db"), error);
    if (!db) return false;
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM-"));
    const QStringList statements = {
        "begin",
        // 100,000 members: one in 500 has "团" in its name (200 hits for the centre's search).
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
        "insert into Member (M_ID, M_Name, M_NameShort, M_Type, Add_RQ, End_Rq, End_Data, M_Money, M_Consume, M_Integral, M_Tel) "
        "select 'V' || printf('%06d', i), case when i % 500 = 0 then '团购' || i else '会员' || i end, 'hy', '普通会员',"
        " '2025-01-01', case when i % 100 = 0 then null else date('now', '-' || (i % 400) || ' days') end,"
        " date('now', '+' || (i % 900) || ' days'), i % 300, 1000, 10, '139' || printf('%08d', i) from n",
        // 970,000 back-office lines over two years.
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 970000) "
        "insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, Cb, DW_ID, DW_Name, Date_Time) "
        "select 'CK' || printf('%08d', i / 3), 4, '0000' || (1 + i % 3), 100, 1, 1, 60, 'K0002', '广州新星网吧',"
        " datetime('now', '-' || (40 + i % 700) || ' days') from n",
        // 30,000 counter sales to members this month; 2,000 of them to V000001.
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
                       "insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, Cb, DW_ID, DW_Name, Date_Time, InvoiceNO) "
                       "select 'LS' || printf('%08d', i), 4, '0000' || (1 + i % 3), 100, 1, 0.95, 60,"
                       " case when i <= 2000 then 'V000001' else 'V' || printf('%06d', 2 + i % 90000) end, '会员',"
                       " '%1' || printf('%02d', 1 + i % %2) || ' 10:00:00', '139' from n")
            .arg(month)
            .arg(QDate::currentDate().day()),
        "insert into PJ_CK (id, C_id, C_Name, Date_Time) select distinct id, DW_ID, DW_Name, Date_Time from StockChange"
        " where DW_ID = 'V000001'",
        "commit",
        "analyze",
    };
    for (const QString& s : statements) {
        const qm::sql::Result r = db->execNative(s);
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
    qm::PublicState& p = qm::pub();
    p.U_Name = QStringLiteral("admin");
    p.Chain_ID = QStringLiteral("01");
    p.Qx.fill(QString(60, QLatin1Char('1')));
    g_dir = std::make_unique<QTemporaryDir>();
    return true;
}

void BM_Import10000Members(benchmark::State& state)
{
    if (!ready(state)) return;
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        std::vector<qm::workbook::testing::BookCell> cells = {
            qm::workbook::testing::textCell(0, 0, "会员编号"), qm::workbook::testing::textCell(0, 1, "会员姓名"),
            qm::workbook::testing::textCell(0, 2, "卡内金额"), qm::workbook::testing::textCell(0, 3, "联系电话")};
        for (int r = 1; r <= 10000; ++r) {
            cells.push_back(qm::workbook::testing::textCell(r, 0, QStringLiteral("I%1-%2").arg(run).arg(r)));
            cells.push_back(qm::workbook::testing::textCell(r, 1, QStringLiteral("导入%1").arg(r)));
            cells.push_back(qm::workbook::testing::numberCell(r, 2, r % 50));
            cells.push_back(qm::workbook::testing::textCell(r, 3, QStringLiteral("1380000%1").arg(r, 4, 10, QLatin1Char('0'))));
        }
        const QString path = g_dir->filePath(QStringLiteral("import%1.xlsx").arg(run));
        if (!qm::workbook::testing::writeBook(path, qm::workbook::testing::BookKind::Xlsx, cells)) {
            state.SkipWithError("workbook");
            return;
        }
        state.ResumeTiming();
        qm::TF_M_InputMerber_New form;
        if (!form.openFile(path)) {
            state.SkipWithError("open");
            return;
        }
        form.import();
    }
    qm::DataSet d;
    qm::Select_SQL(QStringLiteral("select count(*) from Member where M_ID like 'I1-%'"), d);
    if (d.valueAt(0, 0).toInt() != 10000) state.SkipWithError("not every row was imported");
}
BENCHMARK(BM_Import10000Members)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_ReplaceCardWith2000Sales(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& p = qm::pub();
    static int n = 0;
    static QString current = QStringLiteral("V000001");
    for (auto _ : state) {
        // Every replacement retires its old number: the next one moves on to a new number.
        const QString next = QStringLiteral("R%1").arg(++n, 6, 10, QLatin1Char('0'));
        if (p._Server->Update_Hyhk(p.Client_Database, p.Result_Str, next, current, QStringLiteral("换卡"), p.U_Name) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
        current = next;
    }
}
BENCHMARK(BM_ReplaceCardWith2000Sales)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CentreQuery(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::TF_Member centre;
    centre.Edit_Search->setText(QStringLiteral("团购"));
    for (auto _ : state) {
        centre.query();
        if (centre.CDS_Hy.recordCount() != 200) {
            state.SkipWithError("hits");
            return;
        }
    }
}
BENCHMARK(BM_CentreQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

qm::members::SpendingFilter thisMonth()
{
    const QDate d = QDate::currentDate();
    return {QDate(d.year(), d.month(), 1), d, {}, {}};
}

void BM_ConsumptionDetail(benchmark::State& state)
{
    if (!ready(state)) return;
    const QString sql = qm::members::spendingDetailSql(thisMonth());
    qm::DataSet d;
    for (auto _ : state)
        if (!qm::Select_SQL(sql, d) || d.recordCount() < 30000) {   // the demo's own counter sales besides
            state.SkipWithError("detail rows");
            return;
        }
}
BENCHMARK(BM_ConsumptionDetail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConsumptionSummary(benchmark::State& state)
{
    if (!ready(state)) return;
    const QString sql = qm::members::spendingSummarySql(thisMonth());
    qm::DataSet d;
    for (auto _ : state)
        if (!qm::Select_SQL(sql, d) || d.isEmpty()) {
            state.SkipWithError("summary rows");
            return;
        }
}
BENCHMARK(BM_ConsumptionSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Tracking(benchmark::State& state)
{
    if (!ready(state)) return;
    const auto t = qm::members::Tracking(state.range(0));
    // About 3,000 members each: 390 days without a purchase (and the 1,000 who never bought),
    // expiring within 30 days, 5 yuan or less.
    const QString sql = qm::members::trackingSql(t, t == qm::members::Tracking::NotBought ? 390 : 30, 5, QDate::currentDate());
    qm::DataSet d;
    for (auto _ : state)
        if (!qm::Select_SQL(sql, d)) {
            state.SkipWithError("tracking");
            return;
        }
    state.counters["rows"] = d.recordCount();
}
BENCHMARK(BM_Tracking)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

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
