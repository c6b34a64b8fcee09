#include "backoffice/reports/ReportColumns.h"
#include "backoffice/documents/DocumentQueryForm.h"

namespace qm::reports {

GridColumn priceColumn(const char* field, const char* title)
{
    GridColumn c = documents::querycolumns::col(field, title, 80);
    c.displayFormat = QStringLiteral("0.00");
    return c;
}

ReportTab listTab(const char* caption, const char* summaryName, QList<GridColumn> columns, QList<FieldDef> fields)
{
    ReportTab t;
    t.caption = QString::fromUtf8(caption);
    t.summaryName = QString::fromLatin1(summaryName);
    t.fields = std::move(fields);
    t.columns = std::move(columns);
    t.orderByAmount = false;
    return t;
}

} // namespace qm::reports
