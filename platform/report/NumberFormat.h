#pragma once
#include "platform/dataset/ValueFormat.h"
#include <QString>

namespace qm::report {

// A value as a reference prints it, under an optional number format ("[ref:0.00]"): the
// formats of fmt::number, "yes;no" for a yes/no value; null prints empty (ValueFormat.h).
inline QString formatValue(const Value& value, const QString& format) { return formattedValue(value, format); }

}   // namespace qm::report
