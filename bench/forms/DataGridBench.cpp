// The grid over a large query result: loading it, and the cost of a post and a cursor move
// once it is shown. Run under QT_QPA_PLATFORM=offscreen.
#include "core/forms/DataGrid.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 20;

// Even columns hold text and odd ones currency, ten of each, so both kinds of cell are loaded. The
// cursor is put back on the first record at the end, since appending leaves it on the last.
void fill(qm::DataSet& ds)
{
    for (int c = 0; c < kCols; ++c)
        ds.addFieldDef(QStringLiteral("f%1").arg(c), c % 2 ? qm::FieldType::Currency : qm::FieldType::String, 20);
    ds.createDataSet();
    for (int r = 0; r < kRows; ++r) {
        ds.append();
        for (int c = 0; c < kCols; ++c) {
            if (c % 2) ds.setValue(QStringLiteral("f%1").arg(c), qm::Currency::fromInt(r));
            else ds.setValue(QStringLiteral("f%1").arg(c), QStringLiteral("商品%1").arg(r));
        }
        ds.post();
    }
    ds.first();
}

void BM_GridShowsTenThousandRows(benchmark::State& state)
{
    // Declared before the grid so that it is destroyed after it; the grid points at this set.
    qm::DataSet ds;
    fill(ds);
    qm::DataGrid grid;
    for (auto _ : state) {
        grid.setDataSet(&ds);
        benchmark::DoNotOptimize(grid.model()->rowCount());
        // Detached so that the next pass attaches the set anew; the detaching is part of the
        // measured time.
        grid.setDataSet(nullptr);
    }
}
BENCHMARK(BM_GridShowsTenThousandRows)->Unit(benchmark::kMillisecond);

void BM_GridFollowsCursorMove(benchmark::State& state)
{
    qm::DataSet ds;
    fill(ds);
    qm::DataGrid grid;
    grid.setDataSet(&ds);
    int r = 1;
    for (auto _ : state) {
        ds.setRecNo(r);
        // Record numbers start at 1, so the cursor goes 1, 2 … 10000 and back to 1, never to 0.
        r = r % kRows + 1;
    }
}
BENCHMARK(BM_GridFollowsCursorMove)->Unit(benchmark::kMicrosecond);

void BM_GridFollowsOneRecordEdit(benchmark::State& state)
{
    qm::DataSet ds;
    fill(ds);
    qm::DataGrid grid;
    grid.setDataSet(&ds);
    ds.setRecNo(kRows / 2);
    int n = 0;
    for (auto _ : state) {
        ds.edit();
        // The counter gives f0 a new text in every pass, so each post carries a real change.
        ds.setValue(QStringLiteral("f0"), QString::number(++n));
        ds.post();
    }
}
BENCHMARK(BM_GridFollowsOneRecordEdit)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is built, which picks its platform then; it replaces a
    // value set outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
