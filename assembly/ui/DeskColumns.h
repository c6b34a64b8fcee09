#pragma once
// The front desk's list columns: a column of the one grid by field, caption and width, and the
// footer every desk list shows ("记录数：" under the first column, the count under the second).
#include "core/forms/DataGrid.h"
#include <QList>

namespace qm::desk {

GridColumn deskColumn(const char* field, const char* title, int width, FooterKind footer = FooterKind::None,
                      const char* format = "");
QList<GridColumn> withRecordCount(QList<GridColumn> columns);

}   // namespace qm::desk
