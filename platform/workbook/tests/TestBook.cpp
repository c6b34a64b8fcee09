/*
 * Writes one-sheet workbooks for tests in the format asked for. The .xls branch converts the cells
 * and stores the bytes from buildXls itself; the .xlsx branch hands each cell to libxlsxwriter.
 */
#include "TestBook.h"
#include "BiffWriter.h"

#include <QFile>

#include <xlsxwriter.h>

namespace qm::workbook::testing {

bool writeBook(const QString& path, BookKind kind, const std::vector<BookCell>& cells)
{
    if (kind == BookKind::Xls) {
        BiffSheet sheet{QStringLiteral("盘点"), {}};
        for (const BookCell& c : cells)
            sheet.cells.push_back({c.row, c.column, c.isNumber ? BiffCell::Number : BiffCell::Text, c.text, c.number});
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        const QByteArray bytes = buildXls({sheet});
        // A short write counts as failure too.
        return f.write(bytes) == bytes.size();
    }
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (const BookCell& c : cells) {
        if (c.isNumber) worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.column), c.number, nullptr);
        else worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.column), c.text.toUtf8().constData(), nullptr);
    }
    // Closing is what writes the file and frees the workbook, so its result decides success.
    return workbook_close(wb) == LXW_NO_ERROR;
}

}   // namespace qm::workbook::testing
