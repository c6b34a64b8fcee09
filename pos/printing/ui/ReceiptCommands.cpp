/*
 * Registers three handlers under the command names that the checkout looks up; two open a modal
 * dialog over the checkout form.
 */
#include "pos/printing/ui/ReceiptCommands.h"

#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/PosState.h"
#include "pos/display/COM_KX.h"
#include "pos/printing/PosReceipts.h"
#include "pos/printing/ui/TF_bdxp.h"
#include "pos/printing/ui/TF_xp.h"
#include "platform/ini/IniFile.h"
#include <QComboBox>

namespace qm::pos {

void registerReceiptCommands()
{
    registerCounterCommand(QStringLiteral("OpenQX"), [](TForm1&) { OpenQX(); });
    registerCounterCommand(QStringLiteral("Set_Xp"), [](TForm1& form) {
        // The dialog tests and owns the port while it is open.
        if (posState().KX_Open) COM_Close();
        // Marks the display as closed while the dialog runs.
        posState().KX_Open = false;
        {
            TF_xp dialog(&form);
            dialog.exec();
        }
        // Read after the dialog has closed, so a port just saved there takes effect. Without an
        // entry it is 0, and COM_Open is not called.
        const int port = IniFile::sysSetup().readInteger(QStringLiteral("F_xp"), QStringLiteral("COM_KX"), 0);
        posState().KX_Open = port > 0 && COM_Open(port, kDisplayBaud);
    });
    registerCounterCommand(QStringLiteral("bdxp"), [](TForm1& form) {
        QStringList salespeople;
        // Collected on each call, so the reprint offers the names the checkout lists at that
        // moment.
        for (int i = 0; i < form.AdvComboBox_yg->count(); ++i) salespeople << form.AdvComboBox_yg->itemText(i);
        TF_bdxp reprint(salespeople, &form);
        reprint.exec();
    });
}

}   // namespace qm::pos
