// The chart of a long summary: fifty thousand goods made into bars and painted, as the
// operator's "图表显示" does after a query.
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/ReportChart.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using qm::DataSet;

// Builds the rows once and times only refill and painting. The summary is declared before the
// chart that gets its address, so it is destroyed after it.
void BM_ChartOfFiftyThousandGoods(benchmark::State& state)
{
    qm::Set_Ys();
    DataSet summary;
    summary.addFieldDef(QStringLiteral("spmc"), qm::FieldType::String, 50);
    summary.addFieldDef(QStringLiteral("zje"), qm::FieldType::Currency);
    summary.addFieldDef(QStringLiteral("zsl"), qm::FieldType::Float);
    summary.createDataSet();
    for (int i = 0; i < 50000; ++i) {
        summary.append();
        summary.setValue(QStringLiteral("spmc"), QStringLiteral("商品名称%1").arg(i));
        // Falls from 60000 in the first row to 10001 in the last, so every amount is positive and
        // no two are equal.
        summary.setValue(QStringLiteral("zje"), qm::Currency::fromInt(60000 - i));
        summary.setValue(QStringLiteral("zsl"), double(i % 7));
        summary.post();
    }
    qm::reports::ReportChart chart(nullptr, QStringLiteral("Chart1"), QStringLiteral("商品汇总图表"), &summary,
                                   QStringLiteral("spmc"));
    // Fixes the size before the loop, as grab() paints the widget at its current size.
    chart.resize(1000, 500);
    for (auto _ : state) {
        chart.refill();
        // Renders the widget without showing it, so painting is part of the measured time.
        QImage picture = chart.grab().toImage();
        benchmark::DoNotOptimize(picture.bits());
    }
    // Read after the last refill, to show how many bars the rows became.
    state.counters["bars"] = double(chart.bars().size());
}
BENCHMARK(BM_ChartOfFiftyThousandGoods)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, which chooses the platform plugin as it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
