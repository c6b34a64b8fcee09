// Renders the front desk after a desk operator signed in (the sheet with the operator's default
// template, the customer chooser open) and its dialogs to PNG files, against a stand-in server
// with the demo account set: desk_sample OUT_FOLDER
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/ui/DeskCheckout.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/TF_Style.h"
#include "assembly/ui/TF_Style_Access.h"
#include "assembly/ui/TF_Style_Mod.h"
#include "assembly/ui/TF_djcx.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "tests/fixture/SampleSupport.h"
#include "tests/fixture/SignIn.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>

// Drives the real main window and its dialogs against a demo server and saves a picture of each
// state as a PNG. FormCreate is not called: its steps are made one by one, with settings, trees
// and operator list before the sign-in, and signedIn and setUpEditor after it, so that no dialog
// waits for input. The later dialogs borrow the window's trees, template list and sheet, so the
// window stays alive to the end and its state carries over from picture to picture. The program
// returns 1 when the sign-in fails and 0 otherwise.
int main(int argc, char** argv)
{
    // Comes first because no widget may be built without it, and because it takes Qt's own options
    // out of argv before the output folder is read from there.
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::desk::installDeskProgram();
    // Declared before the window, so that it is destroyed after it: the window has its server for
    // its whole life.
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    {
        // Only the picture is filled in. The splash is drawn without being shown or run, since
        // grab renders a hidden widget too.
        qm::StartUpSteps steps;
        steps.picture = qm::desk::splashPicture;
        qm::TF_Welcome splash{steps};
        splash.Label1->setText(QStringLiteral("正在加载系统参数...."));
        splash.grab().save(out + QStringLiteral("/desk-splash.png"));
    }
    // The payment method chosen at the last run, as a fitter's desk keeps it.
    qm::IniFile::sysSetup().writeInteger(QStringLiteral("Form1"), QStringLiteral("AdvComboBox3"), 0);
    qm::desk::TForm1 main;
    main.Set_Setup();
    qm::Set_Company();
    main.loadTrees();
    // The sign-in below is given this list, so it has to be loaded first.
    qm::desk::loadOperators(qm::DM().CDS_Czy);
    if (qm::desk::signIn(qm::DM().CDS_Czy, QStringLiteral("装机员小王"), qm::testing::passwordOf(server, "装机员小王"))
        != qm::SignInResult::Done) {
        std::fputs("sign-in failed\n", stderr);
        return 1;
    }
    // The sign-in dialog would fill these two panes on success. It is bypassed here, so they are
    // set by hand once the sign-in has put the names into pub().
    qm::setStatusPane(qm::StatusPane::Operator, QStringLiteral("当前操作员：") + qm::pub().U_Name);
    qm::setStatusPane(qm::StatusPane::Branch, QStringLiteral("所属分店：") + qm::pub().Chain_Name);
    main.signedIn();
    main.setUpEditor();
    main.resize(1280, 760);
    main.show();
    // Stopped so that its timeout cannot fire during the waits below and change a picture.
    main.Timer_jrtx->stop();
    // Runs the event loop while it waits, so that pending layout and paint events are done before
    // the grab.
    QTest::qWait(400);
    main.grab().save(out + QStringLiteral("/desk-sheet.png"));
    {
        // The printed sheet of the operator's default template, its first page as the preview
        // shows it.
        QFile::link(QStringLiteral(QM_REPORT_DIR), server.clientFolder() + QStringLiteral("/report"));
        // Replaces the place where printed documents go and keeps the old one. While this is set,
        // printSheetNow ends in a picture of page index 0, the first page.
        const qm::print::DocumentOutput previous = qm::print::setDocumentOutput([&](qm::report::Report& r, bool) {
            qm::report::renderPage(r.layout(), 0, 110).save(out + QStringLiteral("/desk-print.png"));
        });
        main.AdvComboBox2->setCurrentIndex(0);
        main.printSheetNow();
        qm::print::setDocumentOutput(previous);
    }
    // setChecked does not emit clicked, so the click's handler is called by hand to load the blank
    // template.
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
        // The salesperson "+": the staff editor as the desk opens it.
        qm::TF_Set_PersonnelAdd editor;
        editor.hideBranch();
        editor.CheckBox3->hide();
        editor.Edit_Name->setText(QStringLiteral("王小明"));
        qm::testing::shoot(editor, out + QStringLiteral("/desk-salesperson.png"));
    }
    {
        qm::desk::TF_Unit dialog;
        qm::testing::shoot(dialog, out + QStringLiteral("/desk-notes.png"));
    }
    {
        // The CPU row's picker: the category chosen, the list from the warehouse.
        qm::desk::TF_SelectSP picker(main.RzTreeView1, main.AdvComboBox1->currentText());
        // The type of the sheet's first row, or an empty type when the sheet has no row to read.
        picker.selectType(main.sheet.rowCount() > 0 ? main.sheet.cell(0, qm::desk::ColType) : QString());
        picker.resize(1100, 560);
        qm::testing::shoot(picker, out + QStringLiteral("/desk-picker.png"));
    }
    {
        qm::desk::TF_SelectSPLX picker(main.RzTreeView1);
        qm::testing::shoot(picker, out + QStringLiteral("/desk-category.png"));
    }
    {
        qm::desk::TF_Money money;
        // The two amounts typed below add up to this one: 3600 + 27 = 3627.
        money.setReceivable(qm::Currency::fromInt(3627));
        money.AdvEdit6->setText(QStringLiteral("3600"));
        money.AdvEdit1->setText(QStringLiteral("27"));
        qm::testing::shoot(money, out + QStringLiteral("/desk-money.png"));
    }
    {
        qm::desk::TF_save question;
        qm::testing::shoot(question, out + QStringLiteral("/desk-savemode.png"));
    }
    {
        // The template manager over every date, on the operator's default template.
        qm::desk::TF_Style manager(main.AdvComboBox4, main.partPricing(), {});
        manager.DateTimePicker1->setDate(QDate(2020, 1, 1));
        manager.query();
        // Makes this template the current record before its lines are shown. The line editor
        // further down is loaded from the same manager's CDS_Mx.
        manager.CDS_List.locate(QStringLiteral("Style_ID"), QStringLiteral("MB20250102100000"));
        manager.showLines();
        manager.resize(1100, 620);
        qm::testing::shoot(manager, out + QStringLiteral("/desk-templates.png"));
        // Its lines in the line editor.
        qm::desk::TF_Style_Mod editor(main.partPricing(), {});
        editor.setTemplate(QStringLiteral("MB20250102100000"), QStringLiteral("游戏主机"), QStringLiteral("1957.00"),
                           QString());
        editor.sheet.loadTemplate(manager.CDS_Mx);
        editor.showSheet();
        // Clears a maximized state, which would otherwise override the size set next.
        editor.setWindowState(Qt::WindowNoState);
        editor.resize(1200, 520);
        qm::testing::shoot(editor, out + QStringLiteral("/desk-template-lines.png"));
    }
    {
        qm::desk::TF_Style_Add header;
        header.AdvEdit1->setText(QStringLiteral("家用主机"));
        qm::testing::shoot(header, out + QStringLiteral("/desk-template-header.png"));
    }
    {
        qm::desk::TF_Style_Access order(main.RzTreeView1);
        qm::testing::shoot(order, out + QStringLiteral("/desk-part-types.png"));
        qm::desk::TF_Style_Access_Add add(1, main.sheet);
        qm::testing::shoot(add, out + QStringLiteral("/desk-part-type-add.png"));
    }
    {
        // A sheet kept and one sold, so that both pages show rows.
        main.CheckBox1->setChecked(false);
        // The window still holds the blank template from the earlier pictures. Setting the index
        // does not count as a user's choice, so the change handler is called by hand to load the
        // default template's lines.
        main.AdvComboBox4->setCurrentIndex(main.Style_Default);
        main.AdvComboBox4Change();
        main.AdvComboBox2->setCurrentIndex(0);
        // Keeps the remembered payment method and takes the first one only when none is chosen.
        if (main.AdvComboBox3->currentIndex() < 0) main.AdvComboBox3->setCurrentIndex(0);
        main.saveTemporary();
        QStringList staff;
        for (int i = 0; i < main.AdvComboBox2->count(); ++i) staff << main.AdvComboBox2->itemText(i);
        qm::desk::TF_djcx query(staff);
        query.DateTimePicker1->setDate(QDate::currentDate().addYears(-3));
        query.querySaved();
        query.resize(1200, 640);
        qm::testing::shoot(query, out + QStringLiteral("/desk-query.png"));
        query.PageControl1->setCurrentIndex(1);
        // The second page has its own query. Its row comes from the temporary save made above.
        query.queryTemporary();
        qm::testing::shoot(query, out + QStringLiteral("/desk-query-temporary.png"));
    }
    server.disconnectClient();
    return 0;
}
