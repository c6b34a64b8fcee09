// Renders the main window after sign-in and with a docked list form to PNG files, against a
// stand-in server with the demo account set: mainwindow_sample OUT_FOLDER
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/session/ui/TF_Welcome.h"
#include "backoffice/mainwindow/sample/SampleListForm.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/net/DataModule.h"
#include "tests/fixture/SampleSupport.h"
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// Signs in to the demo server first, as the status panes take their text from the session that
// fills, and ends with 1 before any picture is written if that fails. Three pictures follow in
// order: the splash, the main window, then the same window after F3 has docked a form.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::setStatusPane(qm::StatusPane::AccountSet, QStringLiteral("当前账套：") + server.account());
    qm::setStatusPane(qm::StatusPane::Operator, QStringLiteral("当前操作员：") + qm::pub().U_Name);
    qm::setStatusPane(qm::StatusPane::Branch, QStringLiteral("所属分店：") + qm::pub().Chain_Name);
    // Registered before F3 is sent, since a form class that is not registered opens no tab.
    qm::registerFormClass(QStringLiteral("TF_KC_Stock"),
                          [] { return new qm::sample::SampleListForm(QStringLiteral("库存综合查询")); });

    {
        // Given no start-up steps, so the label is set by hand.
        qm::TF_Welcome splash{qm::StartUpSteps{}};
        splash.Label1->setText(QStringLiteral("正在加载系统参数...."));
        splash.grab().save(out + QStringLiteral("/splash.png"));
    }
    // FormCreate is not called: its splash and sign-in would repeat what is done above.
    qm::TForm1 main;
    main.reloadCategoryTrees();
    main.resize(1280, 800);
    main.show();
    // Keeps the 1000 ms reminder window out of the pictures; the two waits alone take 800 ms.
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    QTest::qWait(400);
    main.grab().save(out + QStringLiteral("/mainwindow.png"));
    QTest::keyClick(&main, Qt::Key_F3);
    QTest::qWait(400);
    main.grab().save(out + QStringLiteral("/mainwindow-docked.png"));
    server.disconnectClient();
    return 0;
}
