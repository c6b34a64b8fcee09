#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// An .xls as another program reads it: python3-xlrd (installed by scripts/setup), a reader
// stricter than freexl about the container and the records, which also reports each cell's
// kind and format.
namespace qm::workbook::testing {

struct XlrdCell {
    int row = 0, column = 0;   // 0-based
    QString kind;              // "text", "number", "date", "boolean", "error"
    QString value;             // a number as Python writes it ("12.5", "7.0"), a date "yyyy-mm-dd hh:mm:ss"
    QString format;            // the number format's code
    bool bold = false;
};

struct XlrdBook {
    QString error;      // empty when xlrd read the file
    QString warnings;   // what xlrd said about the file besides
    QStringList sheets;
    std::vector<XlrdCell> cells;   // the first sheet's non-empty cells, row by row

    const XlrdCell* cell(int row, int column) const;
    // "" when the cell at expected's place is as expected, else what differs.
    QString differs(const XlrdCell& expected) const;
};

XlrdBook readWithXlrd(const QString& path);

}   // namespace qm::workbook::testing
