// A thousand Code 128 labels on the A4 sheet layout: labels built from the goods rows, bound,
// laid out, and the first page of the preview drawn.
#include "backoffice/labels/LabelPrint.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace qm;

namespace {

// Times the path from goods rows to a drawn page: rows and report template are prepared once,
// outside the timed loop, and each iteration rebuilds labels, data set, layout and image from
// them.
void BM_ThousandLabelsToFirstPreviewPage(benchmark::State& state)
{
    std::vector<labels::Goods> rows;
    // 100 goods with a count of 10 each make the thousand labels; i = 7 gives G00007 and the
    // 13-digit barcode 6901234500007.
    for (int i = 0; i < 100; ++i)
        rows.push_back({QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("金士顿 16G 内存条 %1").arg(i),
                        QStringLiteral("69012345%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("329"),
                        QStringLiteral("315"), QStringLiteral("条"), QStringLiteral("DDR4"), QStringLiteral("16G"),
                        QStringLiteral("深圳"), QStringLiteral("内存"), 10});
    QString error;
    std::optional<report::Report> r = report::Report::fromFile(QStringLiteral(QM_SOURCE_DIR "/BarCode/A4-3x8.qmr"),
                                                               &error);
    if (!r) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        const labels::Run run = labels::build(rows, 0);
        DataSet ds;
        labels::fillDataSet(run.labels, ds);
        // The report outlives ds, which dies with each iteration, so the new one must be bound
        // before layout() runs.
        r->bindDataSet(QStringLiteral("Labels"), &ds);
        const report::RenderedDocument doc = r->layout();
        const QImage page = report::renderPage(doc, 0, 96);
        // Keeps the compiler from dropping work whose result is otherwise unused.
        benchmark::DoNotOptimize(page.constBits());
        state.counters["pages"] = double(doc.pages.size());
    }
}
BENCHMARK(BM_ThousandLabelsToFirstPreviewPage)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    // Must precede QGuiApplication, which picks its platform plugin on construction; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
