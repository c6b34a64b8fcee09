// Quilmar_Tavo_Client, the back office: connection, account set, system parameters, sign-in,
// then the main window.
#include "backoffice/app/MainWindow.h"
#include "core/net/U_Public.h"
#include "core/net/ui/TF_Set_Data.h"
#include "core/session/Session.h"
#include "core/session/ui/SessionUi.h"
#include "core/ui/widgets/WidgetSink.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilmar_Tavo_Client"));
    QApplication::setApplicationDisplayName(QStringLiteral("云岚电脑销售"));
    qm::ui::installWidgetSink();
    qm::installSetDataDialog();
    qm::installSessionDialogs();
    qm::setProgram(qm::catalogue::Program::BackOffice);

    qm::TForm1 mainWindow;
    qm::LinkData();
    qm::Select_Account(0);
    qm::Set_Setup();
    qm::Set_Company();
    if (!qm::U_Login(0)) return 0;   // leaving the sign-in has ended the program already
    mainWindow.showMaximized();
    return app.exec();
}
