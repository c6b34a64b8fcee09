// QMTavo_POS, the point of sale: the single-instance guard, the data module, then the main
// window, whose creation runs the start-up wizard (network, account set, local data, sign-in)
// and then shows the checkout screen.
#include "pos/checkout/ui/TF_POS_th.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/Routing.h"
#include "pos/display/COM_KX.h"
#include "pos/payments/ui/PosPaymentChannels.h"
#include "pos/printing/ReceiptLayout.h"
#include "pos/printing/ui/ReceiptCommands.h"
#include "pos/printing/ui/TF_xp.h"
#include "pos/shift/ui/ShiftCommands.h"
#include "pos/signin/SignInWizard.h"
#include "pos/signin/ui/HandoverLogin.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/ui/PrintPreview.h"
#include "core/session/ui/SessionUi.h"
#include "core/session/ui/TF_Welcome.h"
#include "core/ui/UiService.h"
#include "core/ui/widgets/QtTranslations.h"
#include "core/ui/widgets/WidgetSink.h"
#include "platform/system/SingleInstance.h"
#include <QApplication>

// Every error that escapes an event handler is shown (ProgramApplication); none is dropped.
int main(int argc, char** argv)
{
    qm::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QMTavo_POS"));
    qm::ui::installQtTranslations();
    qm::ui::installWidgetSink();

    // Held until the process ends.
    const qm::SingleInstance guard(QStringLiteral("QMTavo_POS1"));
    if (!qm::passSingleInstanceGuard(guard)) return 0;

    qm::installSessionDialogs();
    qm::installPrintPreview();
    qm::setProgram(qm::catalogue::Program::PointOfSale);
    qm::DM();
    qm::pos::installPosRouting();
    qm::pos::installPosLoginSteps();
    qm::pos::installPaymentChannels();
    qm::pos::setLoadSysHooks(
        {qm::pos::DefaultPrintSet, [](int port) { return qm::pos::COM_Open(port, qm::pos::kDisplayBaud); }});
    qm::pos::registerReceiptCommands();
    qm::pos::registerShiftCommands();
    qm::pos::registerReturnCommands();

    qm::pos::TForm1 mainWindow;
    if (!mainWindow.FormCreate()) return 0;
    qm::pos::showMainWindow(mainWindow);
    return app.exec();
}
