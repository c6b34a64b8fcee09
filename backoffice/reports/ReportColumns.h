#pragma once
// What the analyses' tab declarations share: a price column and a tab that lists its
// statement's rows as they come (no fold, no order by amount).
#include "backoffice/reports/ReportForm.h"

namespace qm::reports {

GridColumn priceColumn(const char* field, const char* title);
ReportTab listTab(const char* caption, const char* summaryName, QList<GridColumn> columns, QList<FieldDef> fields = {});

} // namespace qm::reports
