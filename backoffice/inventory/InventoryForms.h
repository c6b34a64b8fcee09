#pragma once
// The stock views and stock documents the main window opens by their class name.
namespace qm {

// The inventory page TF_KC and TF_KC_Stock (F3 and the page's stock query).
void registerInventoryForms();

} // namespace qm
