#pragma once
// The movement summary's data set and grid columns (进销存变动情况): opening stock, every kind
// of movement in and out of the period with quantity and value, closing stock.
#include "core/forms/DataGrid.h"
#include <QList>

namespace qm {
class DataSet;
}

namespace qm::inventory {

// spid, spmc, dw, then a quantity (Float) and a value (Currency) per pair, in grid order.
void movementLayout(DataSet& ds);
QList<GridColumn> movementColumns();

}   // namespace qm::inventory
