#pragma once
// What the money tests share: names of their own and SQL literals of the rows they write.
#include "backoffice/members/tests/MemberTestSupport.h"
#include <QString>

namespace qm::testing {

// The Chinese prefix and a number no other call of this run gives.
inline QString uniqueName(const char* prefix) { return QString::fromUtf8(prefix) + unique(""); }

inline QString literal(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}   // namespace qm::testing
