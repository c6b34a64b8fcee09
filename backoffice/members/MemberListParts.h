#pragma once
// What the member list windows share: grid columns by field and title, a read-only list grid with its column chooser, the member columns of the centre and
// the tracking list.
#include "core/forms/DataGrid.h"
#include <QList>

class QMenu;

namespace qm::members {

GridColumn textColumn(const char* field, const char* title, int width = 80);
GridColumn sumColumn(const char* field, const char* title, int width = 80, const char* format = "0.00");
GridColumn numberColumn(const char* field, const char* title, int width = 80, const char* format = "0.00");

// A read-only list with its footer over `data`; its context menu (returned) ends with
// "设置显示列".
DataGrid* listGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns,
                   QMenu** menu = nullptr);

// The member columns: "会员编号" with "记录数：", ..., "备注"; the tracking list adds
// "最后消费日期" after the name.
QList<GridColumn> memberColumns(bool withLastPurchase);

}   // namespace qm::members
