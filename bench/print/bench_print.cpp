// A sale printed through the shipped template, as a document form's print button does it:
// template read from disk, variables set, the lines laid out (the preview waits for this).
// And the top-up receipt's raw job.
#include "core/print/U_Print.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qm;
using namespace qm::print;

// Fills ds with count rows that differ only in P_ID and ch: row 7 gets P00007 and SN00000007.
void saleLines(DataSet& ds, int count)
{
    for (const char* f : {"P_ID", "P_Name", "P_Brand", "T_P_Unit", "ch", "bz"})
        ds.addFieldDef(QString::fromLatin1(f), FieldType::String, 200);
    for (const char* f : {"dj", "sl", "dzl", "zje"}) ds.addFieldDef(QString::fromLatin1(f), FieldType::Float);
    // The columns have to be defined before this call, which creates the data set from them.
    ds.createDataSet();
    for (int i = 0; i < count; ++i) {
        ds.append();
        ds.setValue(QStringLiteral("P_ID"), QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0')));
        ds.setValue(QStringLiteral("P_Name"), QString::fromUtf8("联想扬天M4000q台式电脑（i5-12400/16G/512G固态）"));
        ds.setValue(QStringLiteral("P_Brand"), QStringLiteral("M4000q-i5"));
        ds.setValue(QStringLiteral("T_P_Unit"), QString::fromUtf8("台"));
        ds.setValue(QStringLiteral("ch"), QStringLiteral("SN%1").arg(i, 8, 10, QChar(u'0')));
        ds.setValue(QStringLiteral("dj"), 3899.0);
        ds.setValue(QStringLiteral("sl"), 1.0);
        ds.setValue(QStringLiteral("dzl"), 0.95);
        // Equals dj × sl × dzl, 3899 × 1 × 0.95, but is a literal: change it along with the other
        // three.
        ds.setValue(QStringLiteral("zje"), 3704.05);
        ds.post();
    }
    // The appends leave the cursor on the last row, so rewind it for the reader.
    ds.first();
}

void BM_PrintSale(benchmark::State& state)
{
    QTemporaryDir folder;
    QFile::link(QStringLiteral(QM_REPORT_DIR), folder.filePath(QStringLiteral("report")));
    // Applies beyond this function, so it is reset at the end, before folder goes out of scope and
    // deletes the directory.
    setProgramFolderForTesting(folder.path());
    DataSet lines;
    saleLines(lines, int(state.range(0)));
    TPrintck head;
    head.khmc = QString::fromUtf8("华强电脑城");
    int pages = 0;
    // Takes the finished report in place of the normal output. Calling layout() here puts the page
    // layout inside the timed loop.
    setDocumentOutput([&](report::Report& r, bool) { pages = int(r.layout().pages.size()); });
    for (auto _ : state) {
        Print_Xsck(head, lines, true);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    // The callback holds a reference to the local pages, so it must not outlive this function.
    setDocumentOutput({});
    setProgramFolderForTesting(QString());
}
BENCHMARK(BM_PrintSale)->Arg(20)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_HyczReceipt(benchmark::State& state)
{
    TPrint_Hycz h;
    h.hykh = QStringLiteral("HY0001");
    h.hymc = QString::fromUtf8("王小明");
    h.czje = Currency::fromInt(100);
    ReceiptSettings s;
    s.bt1 = QString::fromUtf8("泉码电脑");
    s.fs = 2;
    // The time is passed in as a fixed string, so each iteration formats the same receipt.
    for (auto _ : state) benchmark::DoNotOptimize(hyczReceipt(h, s, QStringLiteral("2024-05-06 10:31:00")));
}
BENCHMARK(BM_HyczReceipt)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts and text can be used, so it is created ahead of
    // the benchmarks.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
