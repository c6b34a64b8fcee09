#pragma once
// What the posting units share beside Ledger.h's tolerance and figures: a column or key name
// from its ASCII spelling.
#include <QString>

namespace qm::posting {

inline QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace qm::posting
