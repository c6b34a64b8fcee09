// Renaming a warehouse that a fifth of a million-row ledger names, and the in-use checks of
// warehouses, branches and payment accounts over that ledger.
#include "bench/support/BenchSize.h"
#include "server/schema/References.h"
#include "server/schema/Schema.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace qm;
namespace refs = qm::schema::refs;

namespace {

// A million ledger lines; a hundredth on the smoke run.
const int kRows = qm::bench::shopRows(1'000'000);

// One account set with a million ledger lines, every fifth naming warehouse "A"; built once.
sql::Database& ledger()
{
    static QTemporaryDir dir;
    static std::unique_ptr<sql::Database> db = [] {
        QString error;
        auto d = sql::Database::open(dir.filePath(QStringLiteral("bench.db")), &error);
        if (!d || !schema::migrate(*d, &error) || !schema::seedAccountSet(*d, QStringLiteral("x"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        d->execNative(QStringLiteral("insert into WareBasic (W_Name) values ('A'), ('B')"));
        const sql::Result r = d->execNative(
            QStringLiteral(
                "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                "INSERT INTO StockChange (id, Zt, P_ID, Sl, W_Name, w_name_kcdb, Settlement, Chain_id, Date_Time) "
                "SELECT 'D' || (x / 4), x % 9, 'P' || (x % 5000), 1, CASE WHEN x % 5 = 0 THEN 'A' ELSE 'W' || (x % 7) "
                "END, "
                "'', CASE x % 3 WHEN 0 THEN '现金' WHEN 1 THEN '银行卡' ELSE '' END, '0' || (1 + x % 3), "
                "'2026-01-01 10:00:00' FROM n")
                .arg(kRows));
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            std::abort();
        }
        return d;
    }();
    return *db;
}

// Each iteration moves the 200,000 lines to the other name, the way Update_Ware does it: the
// warehouse row and every listed column, in one transaction.
void BM_RenameWarehouse200kOf1M(benchmark::State& state)
{
    sql::Database& db = ledger();
    bool toB = true;
    for (auto _ : state) {
        const QString from = toB ? QStringLiteral("A") : QStringLiteral("B");
        const QString to = toB ? QStringLiteral("B") : QStringLiteral("A");
        auto tx = db.transaction();
        db.execNative(QStringLiteral("update WareBasic set W_Name = ?1 where W_Name = ?2"), {to, from});
        QString error;
        if (!refs::renameKey(db, refs::Kind::WarehouseName, from, to, &error) || !tx.commit()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        toB = !toB;
    }
    state.SetLabel("200,000 of 1,000,000 StockChange rows");
}
BENCHMARK(BM_RenameWarehouse200kOf1M)->Unit(benchmark::kMillisecond)->Iterations(4);

// The worst case of a check: a key no row names, so every listed column is asked.
void inUse(benchmark::State& state, refs::Kind kind, const QString& value)
{
    sql::Database& db = ledger();
    for (auto _ : state) benchmark::DoNotOptimize(refs::findUse(db, kind, value));
}

void BM_InUseWarehouse(benchmark::State& state) { inUse(state, refs::Kind::WarehouseName, QStringLiteral("空仓")); }
void BM_InUseBranch(benchmark::State& state) { inUse(state, refs::Kind::BranchId, QStringLiteral("09")); }
void BM_InUseAccount(benchmark::State& state) { inUse(state, refs::Kind::AccountName, QStringLiteral("微信")); }
// The client's own count before it deletes a branch: no row, through the index.
void BM_BranchCountQuery(benchmark::State& state)
{
    sql::Database& db = ledger();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            db.query(QStringLiteral("select count(Chain_id) from StockChange where Chain_id='09'")));
}
BENCHMARK(BM_InUseWarehouse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InUseBranch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InUseAccount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BranchCountQuery)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
