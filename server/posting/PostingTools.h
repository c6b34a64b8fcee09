#pragma once
// What the posting units share beside Ledger.h's tolerance and figures: a text from a table's,
// column's or message word's spelling in the source.
#include <QString>

namespace qm::posting {

inline QString L(const char* s) { return QString::fromUtf8(s); }

}   // namespace qm::posting
