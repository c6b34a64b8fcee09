#pragma once
// The session's dialogs on the screen, and the sign-in and account-set change that the main
// window and the shift summary call.
#include <functional>

namespace qm {

// Makes Select_Account show TF_Account and the rights test show TF_Popedom.
void installSessionDialogs();

// The sign-in dialog in mode zt (0 start-up or change of account set, 1 shift handover); on
// success the status panes show the operator and the branch. True when someone signed in.
bool U_Login(int zt);

// The main window's "点击更换账套" (TForm1.Label1Click): always asks; when a set was chosen,
// reloads the system parameters and company data, then what the main window caches
// (reloadCaches: category trees, SMS settings), then a new sign-in in start-up mode.
// False when the operator kept the current set.
bool changeAccountSet(const std::function<void()>& reloadCaches = {});

}   // namespace qm
