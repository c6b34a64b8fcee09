#pragma once
// The stock views and stock documents the main window opens by their class name.
namespace qm {

// The inventory page TF_KC, TF_KC_Stock (F3 and the page's stock query), the stock views the
// page opens and TF_chcx of the sales page.
void registerInventoryForms();

}   // namespace qm
