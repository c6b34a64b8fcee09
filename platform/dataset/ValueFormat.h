#pragma once
// A value under a display format, as a template's reference and a grid's column show it.
#include "platform/dataset/Value.h"
#include <QString>

namespace qm {

// Numbers, money and text that reads as a number take fmt::number's format; other text prints
// unchanged; null prints empty. "yes;no" shows a yes/no value: the text before the semicolon
// for yes, after it for no ("✓;", "是;否").
QString formattedValue(const Value& value, const QString& format);

}   // namespace qm
