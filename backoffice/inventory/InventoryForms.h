#pragma once
// The stock views the main window opens by their class name.
namespace qm {

// TF_KC_Stock (F3 and the inventory page's stock query).
void registerInventoryForms();

} // namespace qm
