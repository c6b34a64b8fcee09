#pragma once
// Commands of the checkout screen that other parts of the counter program provide (reprint,
// returns, shift handover, shift sales, receipt settings, cash drawer). Each module has a
// register function that the program calls at start-up (a static library's self-registering
// object would be dropped by the linker); a key whose command is not there tells the cashier
// the module is not installed.
#include <QString>
#include <functional>

namespace qm::pos {

class TForm1;

using CounterCommand = std::function<void(TForm1& form)>;

// Names: "bdxp", "spth", "Czyjb", "Dbxs", "Set_Xp", "OpenQX".
void registerCounterCommand(const QString& name, CounterCommand command);
bool hasCounterCommand(const QString& name);
// Runs the command; without one shows "该功能模块未安装". False when none was registered.
bool runCounterCommand(const QString& name, TForm1& form);

}   // namespace qm::pos
