#pragma once
// The automatic move of a member into the type of its accumulated spending. A type's range
// holds a spending strictly between its bounds, so a member at exactly a bound stays where it
// is, and a type with both bounds 0 takes nobody. Pure: the callers read Member_Type.
#include "platform/types/Currency.h"
#include <QString>
#include <span>

namespace qm::pricing {

struct MemberTypeRange {
    qint64 id = 0;     // Member_Type.id
    QString name;      // M_T_Name
    qm::Currency sx;   // range start
    qm::Currency xx;   // range end
};

bool rangeHolds(const MemberTypeRange& type, qm::Currency consumed);

// The type whose range holds the spending (sx < M_Consume < xx); of overlapping ranges the one
// with the lowest id; nullptr when none does, and the member keeps its type.
const MemberTypeRange* upgradeType(std::span<const MemberTypeRange> types, qm::Currency consumed);

}   // namespace qm::pricing
