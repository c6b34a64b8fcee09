#pragma once
#include "platform/dataset/Value.h"
#include <QString>

namespace qm::report {

// A value as a reference prints it, under an optional number format:
//   "" or "general"   the value's own text; numbers in the general format (12.5, 100, 0)
//   "0.00"            two decimals, half away from zero ("12.50")
//   "#,##0.00"        with thousands separators ("1,234.50")
//   "0.##"            at most two decimals, no trailing zeros ("12.5")
//   "￥0.00", "0.00元" text before and after the number is kept
//   "✓;"              a yes/no value: the text before the semicolon for yes, after it for no
// Numbers, money and text that reads as a number take the format; other text prints
// unchanged; null prints empty. Zero is never printed with a minus sign.
QString formatValue(const Value& value, const QString& format);

// The format applied to an amount (at most four decimals are kept).
QString formatNumber(Currency amount, const QString& format);

} // namespace qm::report
