#pragma once

#include <QString>

#include <vector>

// Reads the first worksheet of an Excel workbook (.xlsx or .xls, told apart by the file's
// content, not its name) into a table of cell texts, the way the imports read cells:
// - a number reads as its value, not its display format: a barcode 6901234567890 stored
//   as a number reads "6901234567890", 12.50 shown with "0.00" reads "12.5" (the imports
//   parse prices and quantities as numbers, so the value is what they need);
// - a cell whose number format is a date or time reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"
//   or "HH:mm:ss", the system's own date texts;
// - booleans read "TRUE"/"FALSE", errors as shown ("#N/A"), formulas as their last result;
// - texts are returned as stored (callers trim).
namespace qm::workbook {

using Table = std::vector<std::vector<QString>>;

struct Sheet {
    // rows[r][c] is sheet row r+1, column c+1. Blank rows inside the sheet are kept as
    // empty rows, so a row number always means the same row as in the spreadsheet (the
    // imports stop at the first blank key cell); rows end at their last non-empty cell and
    // blank rows after the last filled row are not kept.
    Table rows;
    QString error;   // empty on success; otherwise why the file could not be read

    bool ok() const { return error.isEmpty(); }
    // 1-based like the spreadsheet; "" outside the table.
    QString cell(int row, int column) const;
};

Sheet readFirstSheet(const QString& path);

}   // namespace qm::workbook
