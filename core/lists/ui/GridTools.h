#pragma once
// The grid tools every list form shares: the standard set-up of its grids, sorting by a
// title click, the column chooser, print preview and export to an Excel workbook, and the
// column layouts kept per form in Grid.ini.
#include "platform/report/Report.h"
#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace qm {

class DataGrid;

// Every data grid of the form gets the standard look and, by its Tag, its options:
// 0 read-only list sorted by title clicks, 1 editable grid without sorting, 2 title sort and
// cell hints with the designed options; any other Tag keeps the designed options.
void SetDBGrid(QWidget* form);
void SetDBGrid(DataGrid* grid);

// Sort by the column's field under the index "px": ascending when its marker shows Down,
// descending otherwise. Nothing for a grid without an open data set or a memo field.
void DsSort(DataGrid* grid, int column);

// The column chooser: needs right 9 of the "other" module. True when columns were changed.
bool SeTtitle(DataGrid* grid);

// The shown columns fitted to the page width by their widths (across the page for a wide
// grid), the title, the rows in the grid's order, the footer sums, and the page footer
// "第n页/共m页     打印时间：date time". Titles, cells and sums stay inside their column:
// wrapped, set smaller, or cut short with "…".
report::Report gridReport(const DataGrid& grid, const QString& title,
                          const QDateTime& printed = QDateTime::currentDateTime());
// Print preview; nothing (and false) when the grid has no rows.
bool PrintGrid(DataGrid* grid, const QString& title);

// The chosen file name, with ".xlsx" added unless it ends with ".xlsx" or ".xls" already.
QString excelFileName(const QString& chosen);
// The shown columns in shown order under a bold title row; numbers stay numbers, dates are
// dates, check boxes booleans. An .xls (Excel 97-2003) when the path ends with ".xls",
// otherwise an .xlsx; an .xls holds at most 65536 rows and 256 columns, and a grid beyond
// that is refused with the reason in *error.
bool writeGridWorkbook(const DataGrid& grid, const QString& path, QString* error);
// The file question of the exports, offering .xlsx and .xls: the name with the extension of
// the chosen type when none was typed (the test hook's answer as it is when one is set); ""
// for cancel.
QString askExcelFile(QWidget* parent);
// Asks for the file, writes it and says "导出完成！"; nothing (and false) when the grid has
// no rows or the operator cancels. A failed write is reported, never "导出完成！".
bool SaveExcel(DataGrid* grid);

// Grid.ini, section = the form's objectName, one key per grid (its objectName).
void RestoreGridLayouts(QWidget* form);
void SaveGridLayouts(QWidget* form);
// Restores now and saves whenever the form is hidden or closed.
void KeepGridLayouts(QWidget* form);

// For tests and other front ends: the file question of SaveExcel (returns "" for cancel) and
// the preview of PrintGrid. Empty functions restore the dialogs.
void setSaveFileQuestion(std::function<QString(QWidget* parent)> ask);
void setGridPreview(std::function<void(report::Report& report, QWidget* parent)> show);

}   // namespace qm
