/*
 * Builds grid columns from UTF-8 captions and Latin-1 field names for the desk's lists.
 */
#include "assembly/ui/DeskColumns.h"

namespace qm::desk {

GridColumn deskColumn(const char* field, const char* title, int width, FooterKind footer, const char* format)
{
    return GridColumn{.fieldName = QLatin1String(field),
                      .title = QString::fromUtf8(title),
                      .width = width,
                      .displayFormat = QLatin1String(format),
                      .footer = footer};
}

// Works on its own copy and needs at least two columns, as indexes 0 and 1 are written unchecked.
QList<GridColumn> withRecordCount(QList<GridColumn> columns)
{
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("记录数：");
    columns[1].footer = FooterKind::Count;
    return columns;
}

}   // namespace qm::desk
