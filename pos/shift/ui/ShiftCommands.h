#pragma once
// The checkout commands of the shift module: "Czyjb" (F8, the handover) and "Dbxs" (F5, the
// shift's sales records). The checkout screen checks their rights first; the program calls
// this at start-up.
namespace qm::pos {

void registerShiftCommands();

}   // namespace qm::pos
