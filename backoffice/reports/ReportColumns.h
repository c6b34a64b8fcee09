#pragma once
// What the reports' tab declarations share: columns in a fixed number format ("0.00" prices,
// "0.0000" rates) and a tab that lists its statement's rows as they come (no fold, no order
// by amount).
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/reports/ReportForm.h"

namespace qm::reports {

GridColumn formatted(const char* field, const char* title, const char* format, int width = 70);
GridColumn priceColumn(const char* field, const char* title);
ReportTab listTab(const char* caption, const char* summaryName, QList<GridColumn> columns, QList<FieldDef> fields = {});

}   // namespace qm::reports
