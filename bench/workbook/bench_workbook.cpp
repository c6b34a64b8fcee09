// Reading a member or goods import: the first sheet of a 10 000-row workbook with a code,
// a Chinese name, a price, a barcode stored as a number and a date per row.
#include "platform/workbook/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

QString makeGoods(const QTemporaryDir& dir, int rows)
{
    const QString path = dir.filePath(QStringLiteral("goods-%1.xlsx").arg(rows));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < rows; ++r) {
        const QByteArray code = "SP" + QByteArray::number(100000 + r);
        const QByteArray name = QStringLiteral("联想鼠标型号%1").arg(r).toUtf8();
        worksheet_write_string(ws, lxw_row_t(r), 0, code.constData(), nullptr);
        worksheet_write_string(ws, lxw_row_t(r), 1, name.constData(), nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 2, 12.5 + r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 3, 6901234500000.0 + r, nullptr);
        worksheet_write_number(ws, lxw_row_t(r), 4, 45000 + r % 365, date);
    }
    workbook_close(wb);
    return path;
}

void BM_ReadXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    const int rows = int(state.range(0));
    const QString path = makeGoods(dir, rows);
    for (auto _ : state) {
        const auto sheet = qm::workbook::readFirstSheet(path);
        benchmark::DoNotOptimize(sheet.rows.data());
        if (sheet.rows.size() != size_t(rows)) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ReadXlsx)->Arg(10000)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
