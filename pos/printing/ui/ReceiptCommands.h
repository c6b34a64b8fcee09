#pragma once
// The checkout commands of the receipt module: "OpenQX" (PgDn, the cash drawer), "Set_Xp"
// (F6, the receipt and display settings, then the display reopened from the saved port), "bdxp"
// (F2, the receipt reprint). The program calls this at start-up.
namespace qm::pos {

void registerReceiptCommands();

}   // namespace qm::pos
