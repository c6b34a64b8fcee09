#pragma once
// What the workbook imports share without a window: the column choices of a sheet's header
// row and the log of a run (a line per row, then the count).
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>
#include <cstddef>

namespace qm::lists {

// The texts of the first row from column 1, at most maxColumns, up to the first empty cell;
// entry n - 1 is the sheet's column n.
QStringList sheetHeadings(const workbook::Table& sheet, std::size_t maxColumns);
// "无" followed by sheetHeadings of 50 columns; choice n is the sheet's column n.
QStringList importHeaderChoices(const workbook::Table& sheet);
// The text of a cell: row 0-based (0 is the header), column as a choice (1-based, 0 none);
// empty outside the sheet.
QString sheetCell(const workbook::Table& sheet, int row, int column);

// "开始导入数据" (unless left out), then per row "导入<noun>：<name>成功" or "...失败，失败原因：<why>", closed by
// "导入<noun>完成；导入成功n个，导入失败m个".
class ImportLog {
public:
    explicit ImportLog(QString noun, bool openingLine = true);
    // An empty failure is a row saved.
    void row(const QString& name, const QString& failure);
    // The closing count line is added once, on the first call.
    const QStringList& finish();

    int succeeded() const { return m_succeeded; }
    int failed() const { return m_failed; }
    const QStringList& lines() const { return m_lines; }

private:
    QString m_noun;
    QStringList m_lines;
    int m_succeeded = 0;
    int m_failed = 0;
    bool m_finished = false;
};

} // namespace qm::lists
