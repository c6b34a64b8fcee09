#pragma once
// The front desk's forms of the shared grid tools: every grid sorts by its titles whatever its
// Tag, and an export ends with "导出成功！".
#include <QString>

class QWidget;

namespace qm {

class DataGrid;

// SetDBGrid, then title sorting on every grid of the form.
void SetDBGridSortingAll(QWidget* form);
// SaveExcel saying doneText when the file was written.
bool SaveExcel(DataGrid* grid, const QString& doneText);

}   // namespace qm
