/*
 * Small builders that fill in column and tab declarations for the reports, so that a report states
 * only what differs.
 */
#include "backoffice/reports/ReportColumns.h"
#include "backoffice/documents/DocumentQueryForm.h"

namespace qm::reports {

GridColumn formatted(const char* field, const char* title, const char* format, int width)
{
    GridColumn c = documents::querycolumns::col(field, title, width);
    c.displayFormat = QString::fromLatin1(format);
    return c;
}

GridColumn priceColumn(const char* field, const char* title) { return formatted(field, title, "0.00", 80); }

ReportTab listTab(const char* caption, const char* summaryName, QList<GridColumn> columns, QList<FieldDef> fields)
{
    ReportTab t;
    t.caption = QString::fromUtf8(caption);
    t.summaryName = QString::fromLatin1(summaryName);
    t.fields = std::move(fields);
    t.columns = std::move(columns);
    // If this were true, ReportForm::query would reorder the filled summary and the statement's
    // own order would be lost.
    t.orderByAmount = false;
    return t;
}

}   // namespace qm::reports
