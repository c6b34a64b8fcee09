/*
 * Checks how cell values become text: numbers, date serials in both calendars, and the decision
 * whether a number format means a date. Each test runs a table of inputs and expected results
 * through one function and labels a failure with the input, so a new rule is covered by adding a
 * row.
 */
#include "platform/workbook/CellText.h"

#include <QDate>

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

// Readable failure messages for cell texts.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace qm::workbook;

TEST(CellText, NumbersReadAsTheirValue)
{
    struct Case {
        double value;
        const char* text;
    };
    // Texts carry at most 15 significant digits: 0.1 + 0.2 is 0.30000000000000004 in binary and
    // reads as 0.3, while 1e15 needs 16 digits and turns to exponent form.
    const Case cases[] = {
        {6901234567890.0, "6901234567890"},       // EAN-13 barcode stored as a number
        {123456789012345.0, "123456789012345"},   // 15 digits still plain
        {12.5, "12.5"},
        {12.50, "12.5"},
        {100, "100"},
        {0, "0"},
        {-0.0, "0"},
        {-5.25, "-5.25"},
        {0.1 + 0.2, "0.3"},   // what the spreadsheet keeps, not the binary noise
        {1.0 / 3.0, "0.333333333333333"},
        {13800138000.0, "13800138000"},   // a mobile number typed as a number
        {1e15, "1e+15"},
        {std::numeric_limits<double>::infinity(), "#NUM!"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value).toStdString(), c.text) << c.value;
}

TEST(CellText, DateSerialsReadAsTheSystemsDates)
{
    // Counting from 1899-12-30 gives 45366 for 2024-03-15, which matches the spreadsheet's serial
    // for days from March 1900 on.
    const double mar15 = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15));
    struct Case {
        double serial;
        bool epoch1904;
        const char* text;
    };
    // Serial 60 is the 29 February 1900 that spreadsheets count although it never existed. The
    // 1904 calendar starts 1462 days later, so 43904 there is also 2024-03-15; a negative serial
    // stays a number.
    const Case cases[] = {
        {mar15, false, "2024-03-15"},
        {mar15 + 0.5, false, "2024-03-15 12:00:00"},
        {mar15 + (14 * 3600 + 30 * 60) / 86400.0, false, "2024-03-15 14:30:00"},
        {mar15 + 0.9999999, false, "2024-03-16"},   // rounds to the next midnight
        {0.75, false, "18:00:00"},
        {1, false, "1900-01-01"},
        {59, false, "1900-02-28"},
        {60, false, "1900-02-29"},
        {61, false, "1900-03-01"},
        {0, true, "1904-01-01"},
        {mar15 - 1462, true, "2024-03-15"},
        {-1, false, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(serialDateText(c.serial, c.epoch1904).toStdString(), c.text) << c.serial;
}

TEST(CellText, DateFormatsAreRecognised)
{
    struct Case {
        int id;
        const char* code;
        bool date;
    };
    // Built-in ids are judged without a code; from 164 on the format code decides.
    const Case cases[] = {
        {14, "", true},
        {22, "", true},
        {31, "", true},   // yyyy"年"m"月"d"日" in Chinese Excel
        {57, "", true},
        {0, "General", false},
        {2, "", false},
        {49, "", false},   // "@" text
        {164, "yyyy-mm-dd", true},
        {164, "yyyy\"年\"m\"月\"d\"日\"", true},
        {165, "[$-804]aaaa;@", false},   // locale tag only
        {166, "[h]:mm:ss", true},
        {167, "0.00", false},
        {168, "#,##0.00\"元\"", false},
        {169, "\"day\"0", false},   // letters inside quotes do not count
        {170, "[Red]0.00;[Blue]-0.00", false},
        {171, "0.00E+00", false},
        {172, "\\d0", false},
        {173, "0;yyyy", false},   // only the first section decides
        {174, "[$-F800]dddd, mmmm dd, yyyy", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDateFormat(c.id, QString::fromUtf8(c.code)), c.date) << c.id << " " << c.code;
}
