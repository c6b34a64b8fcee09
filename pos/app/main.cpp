// QMTavo_POS, the point of sale: the single-instance guard, the data module, then the main
// window, whose creation runs the start-up wizard (network, account set, local data, sign-in).
#include "pos/app/TForm1.h"
#include "pos/data/Routing.h"
#include "pos/signin/ui/HandoverLogin.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/ui/PrintPreview.h"
#include "core/session/ui/SessionUi.h"
#include "core/ui/widgets/QtTranslations.h"
#include "core/ui/widgets/WidgetSink.h"
#include "platform/system/SingleInstance.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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

    qm::pos::TForm1 mainWindow;
    if (!mainWindow.FormCreate()) return 0;
    mainWindow.showMaximized();
    return app.exec();
}
