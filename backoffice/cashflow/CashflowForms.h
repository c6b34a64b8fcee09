#pragma once
// The money windows by the class names the main window and the cash-flow page open them by.
namespace qm {
void registerCashflowForms();
}
