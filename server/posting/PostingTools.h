#pragma once
// What the posting units share: the tolerance under which two quantities or amounts held as
// doubles are equal, a figure as the engine's messages quote it, and a column or key name.
#include <QString>

namespace qm::posting {

inline constexpr double kEpsilon = 1e-9;

inline QString figure(double v) { return QString::number(v, 'g', 12); }

inline QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace qm::posting
