// Renders the front desk after a desk operator signed in (the sheet with the operator's default
// template, the customer chooser open) and its dialogs to PNG files, against a stand-in server
// with the demo account set: desk_sample OUT_FOLDER
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/ui/DeskDialogs.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::desk::installDeskProgram();
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    {
        qm::StartUpSteps steps;
        steps.picture = qm::desk::splashPicture;
        qm::TF_Welcome splash{steps};
        splash.Label1->setText(QStringLiteral("正在加载系统参数...."));
        splash.grab().save(out + QStringLiteral("/desk-splash.png"));
    }
    qm::desk::TForm1 main;
    main.Set_Setup();
    qm::Set_Company();
    main.loadTrees();
    qm::desk::loadOperators(qm::DM().CDS_Czy);
    if (qm::desk::signIn(qm::DM().CDS_Czy, QStringLiteral("装机员小王"), server.adminPassword()) != qm::SignInResult::Done) {
        std::fputs("sign-in failed\n", stderr);
        return 1;
    }
    qm::setStatusPane(qm::StatusPane::Operator, QStringLiteral("当前操作员：") + qm::pub().U_Name);
    qm::setStatusPane(qm::StatusPane::Branch, QStringLiteral("所属分店：") + qm::pub().Chain_Name);
    main.signedIn();
    main.setUpEditor();
    main.resize(1280, 760);
    main.show();
    main.Timer_jrtx->stop();
    QTest::qWait(400);
    main.grab().save(out + QStringLiteral("/desk-sheet.png"));
    main.CheckBox1->setChecked(true);
    main.CheckBox1Click();
    QTest::qWait(200);
    main.grab().save(out + QStringLiteral("/desk-blank.png"));
    main.showCustomerPanel();
    QTest::qWait(300);
    main.grab().save(out + QStringLiteral("/desk-customers.png"));
    main.hideCustomerPanel();
    {
        qm::desk::TF_Set_CustomerAdd dialog(main.RzTreeView2);
        qm::testing::shoot(dialog, out + QStringLiteral("/desk-customer.png"));
    }
    {
        qm::desk::TF_Set_SettlementAdd dialog;
        qm::testing::shoot(dialog, out + QStringLiteral("/desk-settlement.png"));
    }
    {
        qm::desk::TF_Unit dialog;
        qm::testing::shoot(dialog, out + QStringLiteral("/desk-notes.png"));
    }
    server.disconnectClient();
    return 0;
}
