#pragma once
// A grid column of a report shown in a fixed number format ("0.00" prices, "0.0000" rates).
#include "backoffice/documents/DocumentQueryForm.h"

namespace qm::reports {

inline GridColumn formatted(const char* field, const char* title, const char* format, int width = 70)
{
    GridColumn c = documents::querycolumns::col(field, title, width);
    c.displayFormat = QString::fromLatin1(format);
    return c;
}

} // namespace qm::reports
