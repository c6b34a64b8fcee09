// Customers at the sizes a shop meets, against the real Quilmar_Tavo on loopback: the list's
// search over 50,000 customers into the grid, an import of 10,000 rows with opening amounts,
// and a delete check over a ledger of 1,000,000 lines.
#include "backoffice/partners/CustomerImport.h"
#include "backoffice/partners/PartnerLists.h"
#include "backoffice/partners/TF_Set_Customer.h"
#include "bench/support/BenchSize.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/AccountFile.h"
#include <QApplication>
#include <exception>
#include <QLineEdit>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The counts of the full shop; a hundredth on the smoke run.
const int kCustomers = qm::bench::shopRows(50000);
const int kLedgerRows = qm::bench::shopRows(1000000);
const int kImportRows = qm::bench::shopRows(10000);

QString customerCode(int i) { return QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0')); }

std::unique_ptr<qm::testing::TestServer> g_server;

std::unique_ptr<qm::sql::Database> accountSetDatabase()
{
    try {
        return qm::testing::openAccountFile(*g_server);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool ensureServer()
{
    if (g_server) return true;
    qm::testing::ensureApplication(true);
    g_server = std::make_unique<qm::testing::TestServer>();
    qm::testing::TestServer::Options o;
    o.demo = true;
    g_server->start(o);
    g_server->connectClient();
    try {
        g_server->signIn();
    } catch (const std::exception&) {
        return false;
    }
    // The rows go straight into the account set's file: what is measured is the reading.
    auto db = accountSetDatabase();
    if (!db) return false;
    qm::sql::Result r = db->execNative(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Tel, C_Stop, C_Money, "
                       "Customer_Qcje, xszk, mr, mrsj, C_Xyed) "
                       "select printf('B%06d', i), printf('客户%05d', i), printf('KH%05d', i), '00000002', "
                       "printf('139%08d', i), 0, 0, 0, 1, 0, 0, 0 from n")
            .arg(kCustomers));
    if (!r.ok) return false;
    r = db->execNative(
        QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                       "insert into StockChange (id, Zt, P_ID, DW_ID, Sl, Dj, Personnel_Name, Date_Time) "
                       "select printf('XS%07d', i / 4), case i % 3 when 0 then 2 else 4 end, '00001', printf('B%06d', "
                       "i % %2 + 1), 1, 10, '张伟', "
                       "'2026-01-01 10:00:00' from n")
            .arg(kLedgerRows)
            .arg(kCustomers * 4 / 5));
    // Written behind the server's back, the rows would leave the WAL hundreds of megabytes long
    // for the next commit to cut back (over half a second of the import's); the server keeps it
    // short after each of its own writes, and so does this.
    if (r.ok) qm::sql::cutBackWal(*db);
    return r.ok;
}

void BM_CustomerSearch50kIntoTheGrid(benchmark::State& state)
{
    if (!ensureServer()) {
        state.SkipWithError("server");
        return;
    }
    qm::TF_Set_Customer list;
    list.Edit1->setText(QStringLiteral("客户001"));   // 客户00100 ... 客户00199: 100 hits
    int rows = 0;
    for (auto _ : state) {
        list.query();
        rows = list.CDS.recordCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_CustomerSearch50kIntoTheGrid)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CustomerDeleteCheckOverMillionLedgerRows(benchmark::State& state)
{
    if (!ensureServer()) {
        state.SkipWithError("server");
        return;
    }
    // One customer without documents and one named by ledger lines: both checked, the call
    // refused, nothing deleted.
    qm::DataSet list;
    qm::partners::createCodeList(list, QStringLiteral("c_id"));
    // The last but one (B049999 of the full shop) has none; the ledger names the first four in five.
    for (const QString& code : {customerCode(kCustomers - 1), customerCode(7)}) {
        list.append();
        list.setValue(QStringLiteral("c_id"), code);
        list.post();
    }
    const qm::OleVariant packet = qm::OleVariant::fromDataSet(list);
    qm::PublicState& s = qm::pub();
    for (auto _ : state) {
        const int r = s._Server->Delete_Khxx_Pl(s.Client_Database, s.Result_Str, packet);
        if (r == 0) state.SkipWithError("a customer in use was deleted");
    }
}
BENCHMARK(BM_CustomerDeleteCheckOverMillionLedgerRows)->Unit(benchmark::kMillisecond);

// Nine rows in ten carry an amount: a day's opening documents are numbered QK yyyymmdd 0001
// to 9999, so one day's import cannot book more than 9,999 of them.
void BM_Import10kCustomersWithOpeningAmounts(benchmark::State& state)
{
    if (!ensureServer()) {
        state.SkipWithError("server");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qm::workbook::Table sheet{{QStringLiteral("客户编号"), QStringLiteral("客户名称"), QStringLiteral("期初金额"),
                                   QStringLiteral("联系电话")}};
        for (int i = 0; i < kImportRows; ++i)
            sheet.push_back(
                {QStringLiteral("I%1-%2").arg(round).arg(i, 5, 10, QChar('0')), QStringLiteral("导入客户%1").arg(i),
                 i % 10 == 9 ? QStringLiteral("0") : QString::number(100 + i % 500), QStringLiteral("020-%1").arg(i)});
        ++round;
        const qm::partners::ImportMapping mapping = qm::partners::autoMap(qm::partners::headerChoices(sheet));
        qm::DataSet cds;
        state.ResumeTiming();
        const qm::partners::ImportRun run = qm::partners::runImport(
            sheet, mapping,
            [&](std::span<const qm::partners::ImportRow> rows) { return qm::partners::saveImportRows(cds, rows); });
        if (run.failed != 0) {
            const QStringList failures = run.log.filter(QStringLiteral("失败，"));
            state.SkipWithError(failures.value(0).toStdString().c_str());
        }
    }
}
BENCHMARK(BM_Import10kCustomersWithOpeningAmounts)->Unit(benchmark::kSecond)->Iterations(1);

}   // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
