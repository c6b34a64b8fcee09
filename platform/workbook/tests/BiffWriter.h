#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Writes tiny .xls fixtures through the product's writer (XlsWriter.h), with what only the
// tests need besides: formula cells with their stored results, as spreadsheet programs
// leave them, and the built-in date formats those programs use.
namespace qm::workbook::testing {

struct BiffCell {
    // The Formula kinds are a formula cell with its stored result: a number, a text (in the
    // STRING record after it), a boolean (number 0 or 1) or a number formatted as a date.
    enum Kind { Text, Number, Date, DateTime, FormulaNumber, FormulaText, FormulaBool, FormulaDate };
    int row = 0, column = 0;   // 0-based
    Kind kind = Text;
    QString text;
    double number = 0;   // Number, or the date serial for Date/DateTime
};

struct BiffSheet {
    QString name;
    std::vector<BiffCell> cells;
};

QByteArray buildXls(const std::vector<BiffSheet>& sheets);

}   // namespace qm::workbook::testing
