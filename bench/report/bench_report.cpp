// Laying out and writing a long sale: the preview waits for the layout, "save as PDF" for both.
#include "platform/dataset/DataSet.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qm::report;

// Lays out a sale in four bands. Header captions and line cells share their x and width, so the
// columns line up. The bracketed texts must match the fields that fill() defines, and the name
// Lines must match the one each benchmark passes to bindDataSet.
Template saleTemplate()
{
    Template t;
    t.title = QStringLiteral("销售单");
    Band header;
    header.kind = Band::Kind::ColumnHeader;
    header.height = 7;
    Band lines;
    lines.kind = Band::Kind::MasterData;
    lines.dataSet = QStringLiteral("Lines");
    lines.height = 6;
    lines.stretch = true;
    const struct {
        const char* caption;
        const char* text;
        double width;
    } columns[] = {{"序号", "[Line#]", 12},
                   {"商品名称", "[P_Name]", 90},
                   {"数量", "[sl]", 20},
                   {"单价", "[dj:0.00]", 30},
                   {"金额", "[zje:#,##0.00]", 38}};
    // Running left edge: the columns start at 0, 12, 102, 122 and 152 and end at 190, which is
    // also the width of the sum in the footer.
    double x = 0;
    for (const auto& c : columns) {
        ReportObject h;
        h.text = QString::fromUtf8(c.caption);
        h.x = x;
        h.width = c.width;
        h.height = 7;
        h.borders = Borders::all();
        header.objects << h;
        // Copied once position, width and borders are set, so the cell differs from its caption
        // only in text, height and wrapping.
        ReportObject cell = h;
        cell.text = QString::fromUtf8(c.text);
        cell.height = 6;
        cell.wordWrap = true;
        lines.objects << cell;
        x += c.width;
    }
    Band footer;
    footer.kind = Band::Kind::Footer;
    ReportObject sum;
    sum.kind = ReportObject::Kind::CapitalAmount;
    sum.text = QStringLiteral("[SUM(Lines.zje)]");
    sum.width = 190;
    sum.height = 8;
    footer.objects << sum;
    Band pageFooter;
    pageFooter.kind = Band::Kind::PageFooter;
    pageFooter.height = 6;
    ReportObject pages = sum;
    // The copy of sum brings its width along but also its CapitalAmount kind, which must be set
    // back for plain text.
    pages.kind = ReportObject::Kind::Text;
    pages.text = QStringLiteral("第[Page#]页 共[TotalPages#]页");
    pageFooter.objects << pages;
    t.bands << header << lines << footer << pageFooter;
    return t;
}

// Expects a data set with no fields yet: the definitions come first, then createDataSet, then the
// rows.
void fill(qm::DataSet& ds, int rows)
{
    ds.addFieldDef(QStringLiteral("P_Name"), qm::FieldType::String, 200);
    ds.addFieldDef(QStringLiteral("sl"), qm::FieldType::Float);
    ds.addFieldDef(QStringLiteral("dj"), qm::FieldType::Currency);
    ds.addFieldDef(QStringLiteral("zje"), qm::FieldType::Float);
    ds.createDataSet();
    for (int i = 0; i < rows; ++i) {
        ds.append();
        ds.setValue(QStringLiteral("P_Name"), QStringLiteral("金士顿 16G DDR4 3200 台式机内存条 %1").arg(i));
        ds.setValue(QStringLiteral("sl"), double(i % 5 + 1));
        ds.setValue(QStringLiteral("dj"), qm::Currency::fromDouble(299.5));
        // Quantity times price, with quantities running 1 to 5 in turn: row 4 has 5 units at
        // 299.5, so 1497.5.
        ds.setValue(QStringLiteral("zje"), 299.5 * (i % 5 + 1));
        ds.post();
    }
}

// Rows and template are prepared once, so the loop times the layout alone. The data set is
// declared before the report that gets its address, and so outlives it.
void BM_LayoutSale(benchmark::State& state)
{
    qm::DataSet ds;
    fill(ds, int(state.range(0)));
    Report report(saleTemplate());
    report.bindDataSet(QStringLiteral("Lines"), &ds);
    for (auto _ : state) {
        RenderedDocument doc = report.layout();
        benchmark::DoNotOptimize(doc.pages.size());
    }
    // Counts rows, not layouts: 10 iterations over 500 rows make 5,000 items, so the rate reads as
    // rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutSale)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_WritePdf(benchmark::State& state)
{
    qm::DataSet ds;
    fill(ds, int(state.range(0)));
    Report report(saleTemplate());
    report.bindDataSet(QStringLiteral("Lines"), &ds);
    // Laid out once before the loop, so only the writing of the PDF is timed.
    const RenderedDocument doc = report.layout();
    // Removes itself with the PDF at the end of the run; each iteration writes to the same path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sale.pdf"));
    for (auto _ : state) {
        QString error;
        if (!writePdf(doc, path, QStringLiteral("销售单"), &error)) state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = double(doc.pages.size());
}
BENCHMARK(BM_WritePdf)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is built, because Qt picks its platform plugin
    // there; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
