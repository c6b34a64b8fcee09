#pragma once
// Counted quantities of an open stocktake taken from a workbook's first sheet: the headings
// the column boxes offer and the run over the data rows, apart from the dialog.
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>

namespace qm {
class DataSet;
}

namespace qm::inventory {

// Row 1, columns 1 to 30 up to the first empty heading; entry n - 1 is column n.
QStringList countImportHeadings(const workbook::Table& sheet);

struct CountImport {
    // One line a row counted or refused, the closing count, then the codes the count list
    // does not hold ("未在盘点单中找到：").
    QStringList log;
    int succeeded = 0;
    int failed = 0;
    QStringList unknown;
};

// Rows 2 to 65535 up to the first empty code. Goods mode: the code is the goods id and the
// quantity cell the count (empty = 0); serial mode: the code is the serial number, counted 1.
// Columns are 1-based. Codes the list does not hold count neither way.
CountImport importCounts(DataSet& list, const workbook::Table& sheet, int codeColumn, int quantityColumn, bool serials);

}   // namespace qm::inventory
