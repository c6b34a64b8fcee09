// Quilmar_Pelu, the PC-assembly front desk: the single-instance guard, the data module, then
// the main window, whose creation runs the splash with the start-up steps and the sign-in.
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/ui/PrintPreview.h"
#include "core/session/ui/TF_Welcome.h"
#include "core/ui/widgets/QtTranslations.h"
#include "core/ui/widgets/WidgetSink.h"
#include "platform/system/SingleInstance.h"
#include <QApplication>

// Every error that escapes an event handler is shown (ProgramApplication); none is dropped.
int main(int argc, char** argv)
{
    qm::ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilmar_Pelu"));
    QApplication::setApplicationDisplayName(QStringLiteral("云岚电脑销售"));
    qm::ui::installQtTranslations();
    qm::ui::installWidgetSink();
    qm::installPrintPreview();

    // Held until the process ends.
    const qm::SingleInstance guard(qm::desk::kInstanceName);
    if (!qm::passSingleInstanceGuard(guard)) return 0;

    qm::desk::installDeskProgram();
    qm::DM();
    qm::desk::TForm1 mainWindow;
    if (!mainWindow.FormCreate()) return 0;   // the sign-in was left: the program has ended
    mainWindow.showMaximized();
    return app.exec();
}
