/*
 * Hooks the account-set and no-right dialogs into the session code as callbacks, and runs the
 * sign-in as a modal dialog whose success fills two status panes. Changing the set relies on the
 * first callback, so installSessionDialogs has to run before it.
 */
#include "core/session/ui/SessionUi.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/session/ui/TF_Account.h"
#include "core/session/ui/TF_Login.h"
#include "core/session/ui/TF_Popedom.h"

namespace qm {

void installSessionDialogs()
{
    setAccountDialog([](const DataSet& list, int zt) {
        TF_Account dialog(zt);
        dialog.setList(list);
        return dialog.exec() == QDialog::Accepted;
    });
    setPopedomDialog([] {
        TF_Popedom dialog;
        dialog.exec();
    });
}

bool U_Login(int zt)
{
    TF_Login dialog(zt);
    if (dialog.exec() != QDialog::Accepted) return false;
    setStatusPane(StatusPane::Operator, QStringLiteral("当前操作员：") + pub().U_Name);
    setStatusPane(StatusPane::Branch, QStringLiteral("所属分店：") + pub().Chain_Name);
    return true;
}

bool changeAccountSet(const std::function<void()>& reloadCaches)
{
    if (!Select_Account(1)) return false;
    Set_Setup();
    Set_Company();
    if (reloadCaches) reloadCaches();
    // The result can be ignored: in mode 0 a cancelled sign-in ends the program from the dialog's
    // own done.
    U_Login(0);
    return true;
}

}   // namespace qm
