#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Writes tiny .xls (BIFF8 in a compound file) fixtures: Debian has no library that writes
// the old format, and the tests must not depend on an office suite being installed.
namespace qm::workbook::testing {

struct BiffCell {
    // The Formula kinds are a formula cell with its stored result: a number, a text (in the
    // STRING record after it), a boolean (number 0 or 1) or a number formatted as a date.
    enum Kind { Text, Number, Date, DateTime, FormulaNumber, FormulaText, FormulaBool, FormulaDate };
    int row = 0, column = 0;   // 0-based
    Kind kind = Text;
    QString text;
    double number = 0;         // Number, or the date serial for Date/DateTime
};

struct BiffSheet {
    QString name;
    std::vector<BiffCell> cells;
};

QByteArray buildXls(const std::vector<BiffSheet>& sheets);

}  // namespace qm::workbook::testing
