#pragma once

#include <QString>

// How the workbook reader turns stored cell values into text, shared by both file formats.
namespace qm::workbook {

// The value with up to 15 significant digits (what a spreadsheet keeps): integers without
// exponent up to 15 digits, no trailing zeros, "." as decimal point.
QString numberText(double value);

// A spreadsheet date serial (days since the epoch, the fraction being the time of day):
// a whole number gives "yyyy-MM-dd", a pure fraction "HH:mm:ss", both "yyyy-MM-dd HH:mm:ss".
QString serialDateText(double serial, bool epoch1904);

// Whether a number format shows dates or times: the built-in ids (including those that
// Chinese Excel uses for its 年月日 formats) or a format code with date/time letters
// outside quotes, escapes and brackets.
bool isDateFormat(int formatId, const QString& formatCode);

}   // namespace qm::workbook
