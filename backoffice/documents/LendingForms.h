#pragma once

namespace qm {

// The lending window TF_khjh, opened by the sales page as the tab "F_khjh".
void registerLendingForms();

}   // namespace qm
