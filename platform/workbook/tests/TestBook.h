#pragma once

#include <QString>

#include <vector>

// One-sheet workbooks for the import tests, in either format the imports read.
namespace qm::workbook::testing {

enum class BookKind { Xlsx, Xls };

struct BookCell {
    int row = 0, column = 0;   // 0-based
    QString text;
    double number = 0;
    bool isNumber = false;
};

inline BookCell textCell(int row, int column, const QString& text) { return {row, column, text}; }
inline BookCell numberCell(int row, int column, double number) { return {row, column, {}, number, true}; }

// The cells as the book's only sheet; false when the file could not be written.
bool writeBook(const QString& path, BookKind kind, const std::vector<BookCell>& cells);

}   // namespace qm::workbook::testing
