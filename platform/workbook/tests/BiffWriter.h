#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Writes tiny .xls (BIFF8 in a compound file) fixtures: Debian has no library that writes
// the old format, and the tests must not depend on an office suite being installed.
namespace qm::workbook::testing {

struct BiffCell {
    enum Kind { Text, Number, Date, DateTime };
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
