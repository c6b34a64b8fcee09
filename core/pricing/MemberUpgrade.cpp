/*
 * Finds the member type for a spending; the result points into the caller's span and must not
 * outlive it.
 */
#include "core/pricing/MemberUpgrade.h"

namespace qm::pricing {

bool rangeHolds(const MemberTypeRange& type, qm::Currency consumed) { return type.sx < consumed && consumed < type.xx; }

const MemberTypeRange* upgradeType(std::span<const MemberTypeRange> types, qm::Currency consumed)
{
    const MemberTypeRange* found = nullptr;
    // Comparing ids makes the row order irrelevant.
    for (const MemberTypeRange& t : types)
        if (rangeHolds(t, consumed) && (!found || t.id < found->id)) found = &t;
    return found;
}

}   // namespace qm::pricing
