// Renders the counter's start-up wizard page by page, the network switch, the download dialog
// and the main window's status panes to PNG files, against a stand-in server with the demo
// account set on a network installation: pos_sample OUT_FOLDER
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/Routing.h"
#include "pos/data/ui/TF_Net_ZT.h"
#include "pos/data/ui/TF_Update_Server.h"
#include "pos/data/ui/UpdatePanel.h"
#include "pos/signin/ui/TF_dl_zt.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    qm::setProgram(qm::catalogue::Program::PointOfSale);
    qm::setEndProcess([] {});
    QString error;
    if (!qm::pos::createLocalFile(qm::pos::localDatabasePath(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    qm::pos::installPosRouting();
    {
        qm::IniFile ini = qm::IniFile::sysSetup();
        ini.writeString(QStringLiteral("user"), QStringLiteral("SoftVer"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Port"), QString::number(server.port()));
    }
    {
        qm::pos::TF_dl_zt wizard;
        wizard.wizard().setPause({});
        qm::testing::shoot(wizard, out + QStringLiteral("/pos_wizard_1_network.png"));
        wizard.Button_Next1->click();
        qm::testing::shoot(wizard, out + QStringLiteral("/pos_wizard_4_signin.png"));
        wizard.Link_Update->click();
        wizard.Button_Start->click();
        qm::testing::shoot(wizard, out + QStringLiteral("/pos_wizard_3_update.png"));
        wizard.Button_Next3->click();
        wizard.ComboBox_User->setEditText(QStringLiteral("admin"));
        wizard.Edit_Pass->setText(server.adminPassword());
        wizard.Button_Login->click();
    }
    {
        qm::pos::TF_Net_ZT dialog;
        qm::testing::shoot(dialog, out + QStringLiteral("/pos_net_zt.png"));
    }
    {
        qm::pos::TF_Update_Server dialog;
        dialog.Button_Start->click();
        qm::testing::shoot(dialog, out + QStringLiteral("/pos_update_server.png"));
    }
    {
        qm::pos::TForm1 main;
        main.resize(1024, 600);
        qm::testing::shoot(main, out + QStringLiteral("/pos_main.png"));
    }
    server.disconnectClient();
    return 0;
}
