/*
 * Registers two commands that each run a dialog from the stack with exec(). The handover command
 * reads signedIn() after exec() has returned and calls operatorChanged() only when a new operator
 * signed in.
 */
#include "pos/shift/ui/ShiftCommands.h"
#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/shift/ui/TF_jb.h"
#include "pos/shift/ui/TF_xsjl.h"

namespace qm::pos {

void registerShiftCommands()
{
    registerCounterCommand(QStringLiteral("Czyjb"), [](TForm1& form) {
        TF_jb handover(&form);
        handover.exec();
        if (handover.signedIn()) form.operatorChanged();
    });
    registerCounterCommand(QStringLiteral("Dbxs"), [](TForm1& form) {
        TF_xsjl records(&form);
        records.setWindowState(records.windowState() | Qt::WindowMaximized);
        records.exec();
    });
}

}   // namespace qm::pos
