#pragma once
// The counter's receipt after a save and the cash drawer. PrintXP tells its own failures and
// never throws into the save: a saved sale always leaves the screen.
#include "platform/types/Currency.h"
#include <QString>

namespace qm::pos {

// Prints the receipt of sale djid by the receipt mode of the workstation; zl the change
// given. True when something was printed.
bool PrintXP(const QString& djid, Currency zl);

// Opens the cash drawer.
void OpenQX();

} // namespace qm::pos
