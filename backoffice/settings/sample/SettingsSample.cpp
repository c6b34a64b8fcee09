// Renders the settings page inside the main window and every settings form to PNG files,
// against a stand-in server with the demo account set: settings_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/ChainForms.h"
#include "backoffice/settings/OperatorForms.h"
#include "backoffice/settings/Settings.h"
#include "backoffice/settings/SettlementForms.h"
#include "backoffice/settings/TF_Set_Parameter.h"
#include "backoffice/labels/LabelForms.h"
#include "core/lists/ui/TF_Ys_Set.h"
#include "backoffice/settings/WarehouseForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/forms/FormBase.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/report/widgets/ReportDesigner.h"
#include "tests/fixture/SampleSupport.h"
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <memory>

// Pictures are taken in blocks within one signed-in session, so the windows of one block are
// destroyed before the next begins. The exit code is 1 when the demo sign-in fails, otherwise 0.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    // Must precede the createForm loop, which looks the forms up by name.
    qm::registerSettingsForms();
    // Adds a second operator; the operator editor and the rights window further down are filled
    // from this row.
    server.execStraight(
        QStringLiteral("insert into Users (id, U_Name, U_Ht, U_Qt, U_ZJ, U_Mobile, U_Setup, U_Sale, Chain_ID,"
                       " Chain_Name, mryg, yhje) values ('02', '张店长', 1, 1, 0, 1, '1111111111011111111111',"
                       " '111', '02', '天河分店', '李娜', 50)"));
    {
        qm::TForm1 main;
        main.resize(1280, 800);
        main.show();
        // Both timers stop before the wait below, which runs the event loop and could let them
        // fire before the picture is taken.
        main.Timer_Mrtx->stop();
        main.Timer_jrtx->stop();
        main.bringFrameToFront(QStringLiteral("F_Setup1"));
        // Processes events for 400 ms so the frame can be laid out and painted before the grab.
        QTest::qWait(400);
        main.grab().save(out + QStringLiteral("/settings-page.png"));
    }
    // Each name serves twice, as the key for createForm and as the name of the PNG, so it must be
    // one the registry can create.
    const char* const forms[] = {"TF_Set_Other", "TF_Set_WareHouse",      "TF_Chain",        "TF_Set_Settlement",
                                 "TF_Set_Use",   "TF_Set_Parameter",      "TF_Company",      "TF_ChangePassword",
                                 "TF_Log",       "TF_Set_Initialization", "TF_SET_UpdateDB", "TF_Report"};
    {
        // The windows of this block are constructed directly, not through createForm; some need a
        // call such as prepare or query before the picture.
        qm::TF_Ys_Set lines;
        qm::TF_Ys_Set::prepare(&lines, 2);
        qm::testing::shoot(lines, out + QStringLiteral("/TF_Ys_Set.png"));
        qm::TF_Set_BarCode labels;
        labels.resize(1000, 500);
        labels.query();
        qm::testing::shoot(labels, out + QStringLiteral("/TF_Set_BarCode.png"));
        qm::TF_TM_SetReport layout;
        qm::testing::shoot(layout, out + QStringLiteral("/TF_TM_SetReport.png"));
        qm::TF_TM_SL count;
        qm::testing::shoot(count, out + QStringLiteral("/TF_TM_SL.png"));
        for (const char* file : {"report/xsd.qmr", "BarCode/A4-3x8.qmr"}) {
            // The shipped files beside the sample itself: the program folder is a scratch one here.
            qm::report::ReportDesigner designer(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                + QLatin1String(file));
            designer.select(0, 0);
            // baseName drops folder and suffix: report/xsd.qmr becomes ReportDesigner-xsd.png and
            // BarCode/A4-3x8.qmr becomes ReportDesigner-A4-3x8.png.
            qm::testing::shoot(designer,
                               out + QStringLiteral("/ReportDesigner-") + QFileInfo(QLatin1String(file)).baseName()
                                   + QStringLiteral(".png"));
        }
    }
    for (const char* f : forms) {
        // The caller owns what createForm returns; the unique_ptr destroys each form before the
        // next is created.
        std::unique_ptr<qm::FormBase> form(qm::createForm(QString::fromLatin1(f)));
        qm::testing::shoot(*form, out + QLatin1Char('/') + QLatin1String(f) + QStringLiteral(".png"));
    }
    {
        // Mode 1 shows the editor for a new warehouse, with an empty name.
        qm::TF_Set_Ware_Add e(1);
        qm::testing::shoot(e, out + QStringLiteral("/TF_Set_Ware_Add.png"));
        qm::TF_ChainAdd c;
        qm::testing::shoot(c, out + QStringLiteral("/TF_ChainAdd.png"));
        qm::TF_Set_SettlementAdd s;
        qm::testing::shoot(s, out + QStringLiteral("/TF_Set_SettlementAdd.png"));
        qm::TF_Set_Use list;
        // Moves the list's dataset to the operator inserted above; setOperator and the rights
        // window both take this dataset, so the row must be current first.
        list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("张店长"));
        qm::TF_Set_UseAdd u;
        u.setOperator(list.CDS);
        qm::testing::shoot(u, out + QStringLiteral("/TF_Set_UseAdd.png"));
        qm::TF_Set_Use_qx q(list.CDS);
        qm::testing::shoot(q, out + QStringLiteral("/TF_Set_Use_qx.png"));
        // The same window is shot again on its second page, hence the separate file name.
        q.PageControl1->setCurrentIndex(1);
        qm::testing::shoot(q, out + QStringLiteral("/TF_Set_Use_qx-pos.png"));
    }
    // The blocks above have closed, so their windows are destroyed before the connection goes.
    server.disconnectClient();
    return 0;
}
