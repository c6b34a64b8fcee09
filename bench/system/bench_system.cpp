// The initialisation that clears documents and stock (mode 1) of an account set whose ledger
// holds a million rows, with a thousand sales heads and the partners' balances to settle.
#include "bench/support/BenchSize.h"
#include "server/posting/Initialization.h"
#include "server/schema/Schema.h"
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

using namespace qm;

namespace {

// A million ledger lines; a hundredth on the smoke run.
const int kRows = qm::bench::shopRows(1'000'000);

bool fill(sql::Database& db, QString* error)
{
    const QString statements[] = {
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                       "INSERT INTO StockChange (id, Zt, P_ID, Sl, W_Name, T_SL, Date_Time) "
                       "SELECT 'CK' || (x / 4), 2 + x % 3, 'P' || (x % 5000), 1, '主仓库', x % 2, "
                       "'2026-01-01 10:00:00' FROM n")
            .arg(kRows),
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5000) "
                       "INSERT INTO Stock (W_Name, P_ID, Part_SL, Part_CB) SELECT '主仓库', 'P' || x, 10, 5 FROM n"),
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200) "
                       "INSERT INTO CustomerBasic (C_ID, C_Name, C_Money) SELECT 'K' || x, 'K' || x, 100 FROM n"),
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                       "INSERT INTO PJ_CK (id, Date_Time, C_id, YS_je, Dj_zt, sm) SELECT 'CK' || x, "
                       "'2026-01-01 10:00:00', 'K' || (x % 200), 100, CASE WHEN x <= 200 THEN 3 ELSE 1 END, "
                       "CASE WHEN x <= 200 THEN '期初建账' ELSE '' END FROM n"),
    };
    for (const QString& s : statements) {
        // Stops at the first failed statement and passes its error out; nothing here undoes the
        // earlier ones.
        const sql::Result r = db.execNative(s);
        if (!r.ok) {
            *error = r.error;
            return false;
        }
    }
    return true;
}

void BM_InitializationModeOneOver1MLedgerRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new database each pass, because the timed call clears what fill wrote. dir is declared
        // before db, so db is destroyed first and the folder is removed afterwards.
        QTemporaryDir dir;
        QString error;
        auto db = sql::Database::open(dir.filePath(QStringLiteral("bench.db")), &error);
        // The order matters: db is tested before it is dereferenced, and the tables must exist
        // before rows go in.
        if (!db || !schema::migrate(*db, &error) || !schema::seedAccountSet(*db, QStringLiteral("x"), &error)
            || !fill(*db, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        posting::Operator op{QStringLiteral("admin"), QStringLiteral("01"), QStringLiteral("总店"),
                             QStringLiteral("01")};
        state.ResumeTiming();
        auto tx = db->transaction();
        // The commit is tried only after a successful initialisation, and its cost counts in the
        // measured time.
        if (!posting::initializeAccountSet(*db, op, 1, QString(), QString(), &error) || !tx.commit()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}
// Fixed at two passes, since each one rebuilds the whole ledger before the measured part.
BENCHMARK(BM_InitializationModeOneOver1MLedgerRows)->Unit(benchmark::kMillisecond)->Iterations(2);

}   // namespace

BENCHMARK_MAIN();
