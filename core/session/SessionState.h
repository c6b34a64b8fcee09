#pragma once
// Earlier names of per-run values that now live in PublicState (pub()) and TDM (DM()).
// Kept only until the code that still says sess()/sessDM() says pub()/DM(); then delete.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"

namespace qm {

inline PublicState& sess() { return pub(); }
inline TDM& sessDM() { return DM(); }

} // namespace qm
