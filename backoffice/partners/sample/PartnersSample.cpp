// Renders the staff, customer and supplier forms to PNG files against a stand-in server with
// the demo account set: partners_sample OUT_FOLDER. The customer list is opened the way the
// operator does it, from the top panel through the settings frame.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/partners/PartnerForms.h"
#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/TF_Set_Customer.h"
#include "backoffice/partners/TF_Set_CustomerAdd.h"
#include "backoffice/partners/TF_Set_Personnel.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "backoffice/partners/TF_Set_Provide.h"
#include "backoffice/partners/TF_Set_ProvideAdd.h"
#include "backoffice/partners/TF_ygtc.h"
#include "backoffice/settings/Settings.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/SampleSupport.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Signs in once, then builds one form after another, each in its own block, fills it where needed
// and saves a picture of it to the output folder. The server, the sign-in and the two
// registrations come first because the forms work against that session. A failed sign-in ends the
// run with 1 before any picture is made. Each block destroys its form at the closing brace, so the
// blocks have only the application, the server and the session in common.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::registerSettingsForms();
    qm::registerPartnerForms();
    {
        qm::TForm1 main;
        main.reloadCategoryTrees();
        main.resize(1280, 800);
        main.show();
        // Both timers are stopped before the first wait: qWait runs the event loop, and their
        // timed work could otherwise get into the picture.
        main.Timer_Mrtx->stop();
        main.Timer_jrtx->stop();
        QTest::qWait(300);
        main.AdvShapeButton2Click();
        QTest::qWait(300);
        // The cast gives null when nothing is docked or another form is, so the query is skipped
        // then and the picture is still taken.
        if (auto* list = qobject_cast<qm::TF_Set_Customer*>(main.activeDockedForm())) list->query();
        QTest::qWait(200);
        main.grab().save(out + QStringLiteral("/customers-docked.png"));
    }
    {
        qm::TF_Set_Personnel staff;
        staff.query();
        qm::testing::shoot(staff, out + QStringLiteral("/staff.png"));
    }
    {
        qm::TF_Set_PersonnelAdd editor;
        qm::testing::shoot(editor, out + QStringLiteral("/staff-editor.png"));
    }
    {
        qm::TF_ygtc dialog;
        dialog.load(QStringLiteral("0001"), QStringLiteral("张伟"), QStringLiteral("销售部"), 2, QStringLiteral("0"));
        dialog.addBracket();
        dialog.Edit_SX->setText(QStringLiteral("0"));
        dialog.Edit_XX->setText(QStringLiteral("5000"));
        dialog.Edit_JE->setText(QStringLiteral("3"));
        dialog.saveBracket();
        // The bracket from 0 to 5000 at 3 percent has been entered by now. A second one is begun
        // and left unsaved, so the picture is taken in the middle of an entry.
        dialog.addBracket();
        qm::testing::shoot(dialog, out + QStringLiteral("/commission.png"));
    }
    {
        qm::TF_Set_Provide suppliers;
        suppliers.query();
        qm::testing::shoot(suppliers, out + QStringLiteral("/suppliers.png"));
    }
    {
        qm::TF_Set_CustomerAdd editor;
        qm::LoadTree_Khlx(editor.TreeView_Type);
        editor.setType(QStringLiteral("批发客户"), QStringLiteral("00000003"));
        qm::testing::shoot(editor, out + QStringLiteral("/customer-editor.png"));
    }
    {
        qm::TF_Set_ProvideAdd editor;
        qm::testing::shoot(editor, out + QStringLiteral("/supplier-editor.png"));
    }
    {
        qm::TF_InputCustomer dialog;
        qm::testing::shoot(dialog, out + QStringLiteral("/customer-import.png"));
    }
    // The blocks above have destroyed their forms, so none of them can still need the connection.
    server.disconnectClient();
    return 0;
}
