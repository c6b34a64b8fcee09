// The front desk against the real server and the demo account set: start-up and sign-in,
// rights, the endpoint rule, the sheet with its templates and customer chooser, and the
// customer, payment-method and warranty-note dialogs.
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/ui/DeskDialogs.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"
#include "core/net/ui/TF_Set_Data.h"
#include "core/session/Session.h"
#include "core/session/ui/TF_Login.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "core/net/SignInProof.h"
#include "assembly/ui/DeskCheckout.h"
#include "tests/fixture/TestTools.h"
#include "platform/ini/IniFile.h"
#include "platform/system/SingleInstance.h"
#include "tests/fixture/TestServer.h"
#include "assembly/app/tests/DeskFixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace qm;
using namespace qm::desk;
using qm::testing::OnModal;
using qm::testing::selectedRows;

// ---- start-up, sign-in, rights

TEST(DeskStartUp, ASecondStartIsToldAndTheFirstKeepsItsGuard)
{
    // The guards work under a private runtime folder, so a front desk really running for this user
    // cannot make the first guard fail.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    ui::RecordingSink sink;
    // The recording sink collects messages in place of showing boxes. The previous sink is kept
    // because this one is a local object and has to be taken out before it goes.
    ui::Sink* previous = ui::setSink(&sink);
    {
        const SingleInstance first(kInstanceName);
        ASSERT_TRUE(passSingleInstanceGuard(first));
        const SingleInstance other(QStringLiteral("Quilmar_Vamo1"));
        EXPECT_TRUE(passSingleInstanceGuard(other)) << "the back office beside the front desk is no second start";
        {
            // The inner block ends the second guard's life early. The check after it can then show
            // that destroying a refused guard does not release the name the first one holds.
            const SingleInstance second(kInstanceName);
            EXPECT_FALSE(passSingleInstanceGuard(second));
        }
        // One message in all: the first start and the differently named program were let through
        // silently.
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, QStringLiteral("程序已经运行！"));
        EXPECT_EQ(sink.shown[0].caption, QStringLiteral("提示信息"));
        EXPECT_TRUE(SingleInstance(kInstanceName).alreadyRunning()) << "the first still holds the guard";
    }
    ui::setSink(previous);
    qunsetenv("XDG_RUNTIME_DIR");
}

// Reads the list through the shared CDS_Czy, which is also what a sign-in is given. An operator
// left out here therefore cannot sign in: the next test gets UnknownOperator for one of them.
TEST_F(DeskTest, OnlyFrontDeskOperatorsAreListed)
{
    ASSERT_TRUE(desk::loadOperators(DM().CDS_Czy));
    QStringList names;
    for (DM().CDS_Czy.first(); !DM().CDS_Czy.eof(); DM().CDS_Czy.next())
        names << DM().CDS_Czy.valueIfAny(QStringLiteral("U_Name")).toString();
    EXPECT_TRUE(names.contains(kWang) && names.contains(kZhao) && names.contains(QStringLiteral("admin")));
    EXPECT_FALSE(names.contains(QStringLiteral("张伟"))) << "u_zj 0";
    EXPECT_FALSE(names.contains(QStringLiteral("收银员小陈")));
}

TEST_F(DeskTest, SignInRefusalsChangeNothing)
{
    // A successful sign-in comes first, so that there is an operator and a set of rights which the
    // refusals could damage.
    ASSERT_EQ(signInAs(kWang), SignInResult::Done);
    const QString rights = deskState().Posqx;
    // A null told means that the wording is the server's, so only its fixed prefix is compared.
    // The other two refusals have fixed texts, compared in full.
    const struct {
        const char* name;
        QString password;
        SignInResult result;
        const char* told;
    } cases[] = {
        {"", QStringLiteral("x"), SignInResult::NoOperator, "请选择要登录的操作员！"},
        {"张伟", QStringLiteral("x"), SignInResult::UnknownOperator, "用户名不存在，请重新输入！"},
        {"装机员小赵", QStringLiteral("wrong"), SignInResult::PasswordRefused, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the count of one below proves a single message for this
        // refusal alone.
        sink.shown.clear();
        EXPECT_EQ(signInAs(QString::fromUtf8(c.name), c.password), c.result) << c.name;
        ASSERT_EQ(sink.shown.size(), 1u) << c.name;
        if (c.told) EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.told));
        else
            EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("服务器返回提示！")))
                << sink.shown[0].text.toStdString();
        // A failed change of operator leaves the earlier operator signed in, with name and rights
        // as they were.
        EXPECT_EQ(pub().U_Name, kWang) << c.name;
        EXPECT_EQ(deskState().Posqx, rights) << c.name;
    }
}

TEST_F(DeskTest, RightsComeFromTheFrontDeskStringOnly)
{
    // The row is stripped of every right first. The full string expected below can then only come
    // from the rule for admin, not from what is stored.
    qm::testing::execStraight(QStringLiteral("update Users set U_zjqx='0000000' where U_Name='admin'"));
    ASSERT_EQ(signInAs(QStringLiteral("admin")), SignInResult::Done);
    EXPECT_EQ(deskState().Posqx, QString(57, QLatin1Char('1'))) << "admin has every right whatever its row holds";
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("01"));
    // Puts the row back, since the test wrote to the account set itself.
    qm::testing::execStraight(QStringLiteral("update Users set U_zjqx='1111111' where U_Name='admin'"));

    ASSERT_EQ(signInAs(kZhao), SignInResult::Done);
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("06"));
    EXPECT_EQ(pub().Chain_Name, QStringLiteral("天河分店"));
    // Positions count from 1. This operator holds rights 1 to 5 and lacks 6 and 7. Right 6 is the
    // document query tried next, and right 7 governs the date picker in a later test.
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(HasDeskRight({rights::Str::Zjqx, p}), p <= 5) << "right " << p;
    EXPECT_FALSE(TestDeskRight(rights::DeskDocumentQuery));
    EXPECT_FALSE(sink.shown.empty()) << "a refused right is told";
    // Only '1' grants: any other character refuses, as at the counter.
    deskState().Posqx = QStringLiteral("1x 1");
    EXPECT_TRUE(HasDeskRight(rights::DeskAddTemplate));
    EXPECT_FALSE(HasDeskRight(rights::DeskChangeTemplate));
    EXPECT_FALSE(HasDeskRight(rights::DeskDeleteTemplate));
    EXPECT_TRUE(HasDeskRight(rights::DeskChangeTemporary));
}

TEST_F(DeskTest, TheDatePickerFollowsRightSevenAcrossOperatorChanges)
{
    TForm1& f = started(kWang);
    EXPECT_TRUE(f.DateTimePicker2->isEnabled());
    // The desk starts with the picker enabled, then goes off, on and off again. This shows that
    // the state is set in both directions and does not stick at the last operator's value.
    for (const auto& [name, enabled] : {std::pair{kZhao, false}, std::pair{kWang, true}, std::pair{kZhao, false}}) {
        ASSERT_EQ(signInAs(name), SignInResult::Done);
        // The step the sign-in dialog runs after a success. It also begins a new sheet, which is
        // why the date is expected to be today's after each change.
        f.signedIn();
        EXPECT_EQ(f.DateTimePicker2->isEnabled(), enabled) << name.toStdString();
        EXPECT_EQ(f.DateTimePicker2->date(), QDate::currentDate());
    }
}

TEST_F(DeskTest, TheEndpointFollowsTheEdition)
{
    const struct {
        const char* softVer;   // nullptr: not in the file
        const char* port;      // nullptr: not in the file
        const char* host;
        const char* portRead;
        bool addressEnabled;
    } cases[] = {
        {"1", "9100", "127.0.0.1", "9100", false}, {"1", nullptr, "127.0.0.1", "8080", false},
        {"0", "9100", "shop-pc", "9100", true},    {nullptr, nullptr, "shop-pc", "8080", true},
        {"2", "9200", "shop-pc", "9200", true},
    };
    for (const auto& c : cases) {
        // The file is removed before each case, because a null entry means that the key is absent.
        // A value left from the case before would be read in its place.
        QFile::remove(server().clientFolder() + QStringLiteral("/SysSetup.ini"));
        IniFile ini = IniFile::sysSetup();
        ini.writeString(QStringLiteral("user"), QStringLiteral("server_name"), QStringLiteral("shop-pc"));
        if (c.softVer) ini.writeString(QStringLiteral("user"), QStringLiteral("SoftVer"), QLatin1String(c.softVer));
        if (c.port) ini.writeString(QStringLiteral("user"), QStringLiteral("server_port"), QLatin1String(c.port));
        QString host, port;
        EXPECT_TRUE(qm::GetServer(host, port));
        EXPECT_EQ(host, QLatin1String(c.host)) << (c.softVer ? c.softVer : "none");
        EXPECT_EQ(port, QLatin1String(c.portRead)) << (c.softVer ? c.softVer : "none");
        TF_Set_Data dialog;
        // The lock is applied to the dialog from outside. It touches the address alone: the port
        // field is expected to stay editable for every SoftVer.
        lockAddressOnSingleMachine(dialog);
        EXPECT_EQ(dialog.Edit1->isEnabled(), c.addressEnabled) << (c.softVer ? c.softVer : "none");
        EXPECT_TRUE(dialog.Edit2->isEnabled());
    }
}

TEST_F(DeskTest, AStoredSalespersonIndexIsTakenOnlyWhenItIsInTheList)
{
    // An empty text means that the key is deleted. The index 99 lies past the end of the list and
    // -1 before its start, so both leave nothing chosen, just as a missing key does. Only 1 names
    // an entry.
    for (const auto& [stored, expected] :
         {std::pair{"", -1}, std::pair{"99", -1}, std::pair{"1", 1}, std::pair{"-1", -1}}) {
        // Written before started(), since the remembered index is taken during the start-up and
        // not looked at again by this test.
        IniFile ini = IniFile::sysSetup();
        if (*stored) ini.writeString(QStringLiteral("Form1"), QStringLiteral("AdvComboBox2"), QLatin1String(stored));
        else ini.deleteKey(QStringLiteral("Form1"), QStringLiteral("AdvComboBox2"));
        // The default customer names no salesperson: only the stored index chooses one.
        TForm1& f = started();
        // With fewer than two salespeople the stored index 1 would itself be out of range, and the
        // one positive case would have nothing to choose.
        ASSERT_GT(f.AdvComboBox2->count(), 1);
        EXPECT_EQ(f.AdvComboBox2->currentIndex(), expected) << stored;
    }
}

TEST_F(DeskTest, StartUpFillsTheHeaderFromTheShopsSettings)
{
    TForm1& f = started();
    EXPECT_EQ(items(f.AdvComboBox1), QStringList{QStringLiteral("主仓库")});
    EXPECT_EQ(f.AdvComboBox1->currentIndex(), 0);
    EXPECT_EQ(deskState().qtdj, 0);
    EXPECT_TRUE(items(f.AdvComboBox3).contains(QStringLiteral("银行卡")));
    EXPECT_EQ(items(f.ComboBox1),
              (QStringList{QStringLiteral("一年保修"), QStringLiteral("三年保修"), QStringLiteral("三个月包换")}));
    EXPECT_EQ(f.KhID, QStringLiteral("K0001")) << "the default customer";
    EXPECT_EQ(f.AdvEdit1->text(), QStringLiteral("零售客户"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("云岚电脑行业前台装机"));
    EXPECT_GT(f.RzTreeView1->topLevelItemCount(), 0);
    EXPECT_GT(f.RzTreeView2->topLevelItemCount(), 0);
}

// A fitter's morning on a server just started: the desk's own start-up on a connection that
// has never signed in, the sign-in typed into the dialog, then a sale paid from the list.
// Nothing may be told on the way: what the server refuses before the sign-in would be.
class DeskFirstMorning : public DeskTest {};

TEST_F(DeskFirstMorning, StartsSignsInAndSellsWithoutOneMessage)
{
    // Both the sign-in and the connection are dropped. On a connection already signed in, a
    // request made too early in the start-up would be answered, and the test would miss it.
    forgetSignIn();
    server().disconnectClient();
    server().connectClient();   // the program folder; the start-up opens its own connection
    // Opened only after connectClient, because the settings file lies in the client folder which
    // that call sets up.
    IniFile ini = IniFile::sysSetup();
    // Turns the blank template off, so that the sheet starts from the operator's default template.
    // The payment index 1 written next is the one expected back after the start-up.
    ini.writeBool(QStringLiteral("Style"), QStringLiteral("Style"), false);
    ini.writeInteger(QStringLiteral("Form1"), QStringLiteral("AdvComboBox3"), 1);
    sink.shown.clear();

    form = std::make_unique<TForm1>();
    int dialogs = 0;
    // Set up before FormCreate, which does not return while the sign-in dialog is open. The
    // handler fills in and confirms the dialog from inside that call.
    OnModal<TF_Login> login([&](TF_Login* d) {
        ++dialogs;
        d->AdvComboBox1->setCurrentIndex(d->AdvComboBox1->findText(kWang));
        d->AdvEdit1->setText(qm::testing::passwordOf(server(), kWang));
        d->AdvShapeButton1->click();
    });
    // The default customer, lists and templates are all loaded within this one call, so the checks
    // below need no further steps.
    ASSERT_TRUE(form->FormCreate()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(sink.shown.empty()) << "no message box from the start-up or the sign-in: "
                                    << sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pub().U_Name, kWang);

    TForm1& f = *form;
    EXPECT_EQ(items(f.AdvComboBox1), QStringList{QStringLiteral("主仓库")});
    EXPECT_TRUE(items(f.AdvComboBox3).contains(QStringLiteral("现金")))
        << items(f.AdvComboBox3).join(',').toStdString();
    EXPECT_EQ(f.AdvComboBox3->currentIndex(), 1) << "the payment method remembered from the last run";
    EXPECT_EQ(items(f.ComboBox1),
              (QStringList{QStringLiteral("一年保修"), QStringLiteral("三年保修"), QStringLiteral("三个月包换")}));
    EXPECT_GT(f.AdvComboBox2->count(), 0) << "the salespeople";
    EXPECT_EQ(f.AdvComboBox4->currentText(), QStringLiteral("游戏主机")) << "the fitter's default template";
    EXPECT_EQ(f.KhID, QStringLiteral("K0001")) << "the default customer";
    EXPECT_GT(f.RzTreeView1->topLevelItemCount(), 0);
    EXPECT_GT(f.RzTreeView2->topLevelItemCount(), 0);
    EXPECT_EQ(f.sheet.cell(0, ColId), QStringLiteral("00001"));

    // A salesperson and a payment method are chosen before the save, whose checks look at the
    // header first and would stop on a missing entry with a message.
    f.AdvComboBox2->setCurrentIndex(0);
    f.AdvComboBox3->setCurrentIndex(f.AdvComboBox3->findText(QStringLiteral("现金")));
    // Ready before saveButton for the same reason as the sign-in handler: the checkout is modal.
    // Its amounts are confirmed as proposed.
    OnModal<TF_Money> money([](TF_Money* m) { m->Button1->click(); });
    f.saveButton();
    EXPECT_EQ(money.seen(), 1);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
    // Reads the sale back from the database. The condition on the payment method means that a sale
    // booked under another method would give no row, and a second booking would give two. The
    // amount, 1957, is the default template's total.
    EXPECT_EQ(selectedRows(
                  QStringLiteral("select Settlement, YS_je, U_Name from PJ_CK where U_Name='%1' and Settlement='现金'")
                      .arg(kWang)),
              QStringLiteral("现金|1957|装机员小王"));
}

// ---- templates

TEST_F(DeskTest, TheOperatorsDefaultTemplateOrTheBlankOneStartsTheSheet)
{
    // The setting is written before the desk starts, because it decides whether the first sheet
    // comes from the blank template or from the operator's default.
    IniFile ini = IniFile::sysSetup();
    ini.writeBool(QStringLiteral("Style"), QStringLiteral("Style"), false);
    TForm1& f = started(kWang);
    EXPECT_EQ(items(f.AdvComboBox4), (QStringList{QStringLiteral("办公主机"), QStringLiteral("游戏主机")}));
    EXPECT_EQ(f.AdvComboBox4->currentText(), QStringLiteral("游戏主机"));
    // The position in the template list, counted from 0: the default template is the second of the
    // two entries. It is -1 when the operator has no default.
    EXPECT_EQ(f.Style_Default, 1);
    EXPECT_EQ(sheetTypes(), (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("电脑配件")}));
    EXPECT_EQ(f.sheet.cell(1, ColQty), QStringLiteral("2"));
    EXPECT_FALSE(f.CheckBox1->isChecked());

    f.CheckBox1->setChecked(true);
    f.CheckBox1Click();
    // The choice is stored by the click itself and not when the window closes, so a settings file
    // opened anew already holds it.
    EXPECT_TRUE(IniFile::sysSetup().readBool(QStringLiteral("Style"), QStringLiteral("Style"), false));
    EXPECT_EQ(sheetTypes(),
              (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("电脑配件"),
                           QStringLiteral("整机")}));
    // The grid has one row more than the sheet. With 4 part rows at 0 to 3, the footer is row 4,
    // and both its record count and its summed quantity are 4.
    EXPECT_EQ(f.AdvStringGrid1->rowCount(), 5) << "the part rows and the footer";
    EXPECT_EQ(f.AdvStringGrid1->item(4, ColType)->text(), QStringLiteral("记录数：4"));
    EXPECT_EQ(f.AdvStringGrid1->item(4, ColQty)->text(), QStringLiteral("4"));
}

TEST_F(DeskTest, TheBlankTemplate)
{
    // Keeps the order as it stands, to compare it with the rows put back at the end. A difference
    // would give later tests another blank template.
    const QString order = selectedRows(QStringLiteral("select p_id, P_Index from Style_Access order by P_Index"));
    // Index 5 places the second CPU row behind the four existing types, so the expected list ends
    // with it.
    straight(QStringLiteral("insert into Style_Access (p_id, P_Index) values ('CPU', 5)"));
    TForm1& f = started();
    f.CheckBox1->setChecked(true);
    f.CheckBox1Click();
    EXPECT_EQ(sheetTypes(),
              (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("电脑配件"),
                           QStringLiteral("整机"), QStringLiteral("CPU")}))
        << "a type twice gives two rows";
    straight(QStringLiteral("delete from Style_Access"));
    // The order is read from the table on each load: the five rows of the step before are gone as
    // soon as the table is empty. The footer moves up to row 0.
    f.Load_Style();
    EXPECT_EQ(f.sheet.rowCount(), 0);
    EXPECT_EQ(f.AdvStringGrid1->rowCount(), 1) << "the footer alone";
    EXPECT_EQ(f.AdvStringGrid1->item(0, ColType)->text(), QStringLiteral("记录数：0"));
    straight(QStringLiteral(
        "insert into Style_Access (p_id, P_Index) values ('CPU', 1), ('内存', 2), ('电脑配件', 3), ('整机', 4)"));
    EXPECT_EQ(selectedRows(QStringLiteral("select p_id, P_Index from Style_Access order by P_Index")), order);
}

TEST_F(DeskTest, WhichDefaultTemplateIsChosen)
{
    // 小赵 sees admin's public template alone, which is no default.
    TForm1& f = started(kZhao);
    EXPECT_EQ(items(f.AdvComboBox4), QStringList{QStringLiteral("办公主机")});
    EXPECT_EQ(f.AdvComboBox4->currentIndex(), -1);
    EXPECT_EQ(f.Style_Default, -1);

    // Another operator's public default comes first: it is chosen over the operator's own.
    exec(QStringLiteral(
        "insert into Style (Style_ID, Style_Name, Date_Time, Style_Public, Style_Default, U_Name, Style_P_ID,"
        " P_ID, dj, sl) values ('MB20000101000000', '入门主机', '2000-01-01 00:00:00', -1, 1, 'admin', 'CPU',"
        " '00001', 999, 1)"));
    // This operator has a default of their own and still gets the public one, which stands ahead
    // of it. The next operator has none and gets the same template, so the public default reaches
    // both.
    ASSERT_EQ(signInAs(kWang), SignInResult::Done);
    EXPECT_EQ(f.AdvComboBox4->currentText(), QStringLiteral("入门主机"));
    ASSERT_EQ(signInAs(kZhao), SignInResult::Done);
    EXPECT_EQ(f.AdvComboBox4->currentText(), QStringLiteral("入门主机")) << "public stored as -1 counts";
    exec(QStringLiteral("delete from Style where Style_ID='MB20000101000000'"));
}

TEST_F(DeskTest, TemplatesOfOneNameFillTheSheetTogether)
{
    exec(QStringLiteral(
        "insert into Style (Style_ID, Style_Name, Date_Time, Style_Public, Style_Default, U_Name, Style_P_ID,"
        " P_ID, dj, sl) values ('MB20990101000000', '办公主机', '2099-01-01 00:00:00', 0, 0, '装机员小王', '显卡',"
        " '', 0, 1)"));
    // Started after the insert, so that the list is read with the second template in it. The new
    // template has the same name as the public one but another id, and carries a single line.
    TForm1& f = started(kWang);
    EXPECT_EQ(items(f.AdvComboBox4).count(QStringLiteral("办公主机")), 2) << "each template listed once";
    // findText stops at the first of the two equal names. Which one it is makes no difference,
    // since the lines are fetched by name: the public template's three lines come first and the
    // added one follows.
    f.AdvComboBox4->setCurrentIndex(f.AdvComboBox4->findText(QStringLiteral("办公主机")));
    f.AdvComboBox4Change();
    EXPECT_EQ(
        sheetTypes(),
        (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("整机"), QStringLiteral("显卡")}));
    exec(QStringLiteral("delete from Style where Style_ID='MB20990101000000'"));
}

TEST_F(DeskTest, SheetEdgeCases)
{
    // The cases share one window and run in order, each starting from the sheet the one before
    // left behind. Moving or removing a case changes what the following ones see.
    TForm1& f = started(kWang);
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The values for the first six columns of the row inserted below, with the quotes already in
    // place. They take the place of %1 in that statement.
    const QString fractional = QStringLiteral(
        "'MB20980101000000', '小数数量', '2098-01-01 00:00:00', 0, 0, '装机员小王'");
    const Case cases[] = {
        {"a template without lines leaves the sheet and the box",
         [&] {
             // Gives the sheet four blank rows and a ticked box, so that there is something for
             // the next step to leave alone.
             f.CheckBox1->setChecked(true);
             f.CheckBox1Click();
             // The name is added to the box only and no template bears it. Its query finds no
             // lines, and the change handler must then keep the present sheet.
             f.AdvComboBox4->addItem(QStringLiteral("没有的模板"));
             f.AdvComboBox4->setCurrentIndex(f.AdvComboBox4->count() - 1);
             f.AdvComboBox4Change();
         },
         [&] {
             EXPECT_EQ(f.sheet.rowCount(), 4);
             EXPECT_TRUE(f.CheckBox1->isChecked());
         }},
        {"a quantity of 2.6 is shown as 2.6 and charged as 2.6",
         [&] {
             exec(QStringLiteral(
                      "insert into Style (Style_ID, Style_Name, Date_Time, Style_Public, Style_Default, U_Name,"
                      " Style_P_ID, P_ID, dj, sl) values (%1, '内存', '00002', 100, 2.6)")
                      .arg(fractional));
             // The list was filled before this template was inserted, so its name is added by
             // hand. That is enough, because the lines are looked up by name.
             f.AdvComboBox4->addItem(QStringLiteral("小数数量"));
             f.AdvComboBox4->setCurrentIndex(f.AdvComboBox4->count() - 1);
             f.AdvComboBox4Change();
         },
         [&] {
             ASSERT_EQ(f.sheet.rowCount(), 1);
             // The quantity keeps its fraction in the text and in the sum: 100 x 2.6 = 260.00.
             // Rounding to whole pieces would give 300.00.
             EXPECT_EQ(f.AdvStringGrid1->item(0, ColQty)->text(), QStringLiteral("2.6"));
             EXPECT_EQ(f.AdvStringGrid1->item(0, ColAmount)->text(), QStringLiteral("260.00"));
             EXPECT_FALSE(f.CheckBox1->isChecked()) << "a template replaces the blank one";
             exec(QStringLiteral("delete from Style where Style_ID='MB20980101000000'"));
         }},
        {"deleting the only row empties it", [&] { f.deletePartType(); },
         [&] {
             // The sheet keeps one row even when its last part type is deleted. The row is emptied
             // instead, and the footer goes on counting it as 1.
             ASSERT_EQ(f.sheet.rowCount(), 1);
             EXPECT_EQ(f.sheet.cell(0, ColType), QString());
             EXPECT_EQ(f.AdvStringGrid1->item(1, ColType)->text(), QStringLiteral("记录数：1"));
         }},
        {"adding a part type needs a template",
         [&] {
             // The sheet still has its row here. What is missing is a chosen template, and that
             // alone must stop the command.
             f.AdvComboBox4->setCurrentIndex(-1);
             f.addPartType();
         },
         [&] {
             ASSERT_EQ(sink.shown.size(), 1u);
             EXPECT_EQ(sink.shown[0].text, QStringLiteral("请先选择配置模板！"));
         }},
        {"a double-click on the footer does nothing",
         [&] { emit f.AdvStringGrid1->cellDoubleClicked(f.sheet.rowCount(), ColName); },
         [&] { EXPECT_TRUE(sink.shown.empty()); }},
        {"a price edit recomputes the amount and the footer",
         [&] {
             // Changing a cell's text is enough to start the recalculation. After both edits the
             // amount is 12.5 x 3 = 37.50, and as the sheet has one row the footer shows the same.
             f.AdvStringGrid1->item(0, ColPrice)->setText(QStringLiteral("12.5"));
             f.AdvStringGrid1->item(0, ColQty)->setText(QStringLiteral("3"));
         },
         [&] {
             EXPECT_EQ(f.AdvStringGrid1->item(0, ColAmount)->text(), QStringLiteral("37.50"));
             EXPECT_EQ(f.AdvStringGrid1->item(1, ColAmount)->text(), QStringLiteral("37.50"));
         }},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        c.act();
        c.check();
        // A failed ASSERT inside a case's function only leaves that function. The loop therefore
        // looks for it and ends the test, as the later cases would start from a wrong sheet.
        if (::testing::Test::HasFatalFailure()) FAIL() << c.name;
    }
}

TEST_F(DeskTest, NextSheetWithoutADefaultCustomerKeepsTheLastOne)
{
    TForm1& f = started();
    // Takes the default mark off every customer, so that the new sheet finds none to put in.
    straight(QStringLiteral("update CustomerBasic set mr=0"));
    // Sets by hand what choosing a customer would leave: id, name and price level. NextSheet is
    // then expected to keep the id and name but to clear the telephone and return the level from 4
    // to 0.
    f.KhID = QStringLiteral("K0004");
    f.AdvEdit1->setText(QStringLiteral("番禺远航网络"));
    f.khmrsj = 4;
    f.NextSheet();
    EXPECT_EQ(f.KhID, QStringLiteral("K0004"));
    EXPECT_EQ(f.AdvEdit1->text(), QStringLiteral("番禺远航网络"));
    EXPECT_EQ(f.AdvEdit3->text(), QString());
    EXPECT_EQ(f.khmrsj, 0);
    // Marks both customers again, as the account set had them before.
    straight(QStringLiteral("update CustomerBasic set mr=1 where C_ID in ('K0001', 'K0004')"));
}

// ---- customer chooser

TEST_F(DeskTest, TheChooserFindsTypedTextsLiterally)
{
    // The doubled quote is SQL for a single one, so the stored name contains an apostrophe. Price
    // level 3 and the card number are there for the checks further down.
    qm::testing::execStraight(QStringLiteral(
        "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Stop, C_Money, Customer_Qcje, xszk, mr,"
        " mrsj, CarNO) values ('K9001', 'O''Brien 电脑', 'OBDN', '00000002', 0, 0, 0, 1, 0, 3, 'CARD-77')"));
    TForm1& f = started();
    f.showCustomerPanel();
    EXPECT_FALSE(f.Panel_Kh->isHidden());
    // Taken with the new customer already in the table and no search text. An empty search must
    // come back to this number.
    const int all = f.CDS_Khxx.recordCount();
    // The texts match part of the name in either case, part of the card number and part of the id.
    // The fourth text holds a quote and a whole statement: it must be looked for as plain text,
    // which no customer contains, so it finds 0 rows.
    for (const auto& [typed, found] : {std::pair{"o'bri", 1}, std::pair{"CARD-7", 1}, std::pair{"K900", 1},
                                       std::pair{"'; drop table CustomerBasic; --", 0}, std::pair{"", all}}) {
        f.searchCustomers(QString::fromUtf8(typed));
        EXPECT_EQ(f.CDS_Khxx.recordCount(), found) << typed;
    }
    f.searchCustomers(QStringLiteral("O'Brien"));
    // Takes the current row, which is the only one after the search. It closes the chooser, passes
    // the customer's price level on to the sheet and remembers the id in the settings.
    f.chooseCustomer();
    EXPECT_TRUE(f.Panel_Kh->isHidden());
    EXPECT_EQ(f.KhID, QStringLiteral("K9001"));
    EXPECT_EQ(f.khmrsj, 3);
    EXPECT_EQ(IniFile::sysSetup().readString(QStringLiteral("Form1"), QStringLiteral("AdvEdit1")),
              QStringLiteral("K9001"));

    f.showCustomerPanel();
    f.searchCustomers(QStringLiteral("K9001"));
    // Answers the question that the deletion asks, before it is asked.
    sink.scripted = {ui::Answer::Yes};
    f.deleteCustomer();
    // The chooser's list is read again after the deletion, still under the search for this id, and
    // so comes out empty.
    EXPECT_EQ(f.CDS_Khxx.recordCount(), 0);
    EXPECT_EQ(selectedRows(QStringLiteral("select C_ID from CustomerBasic where C_ID='K9001'")), QString());

    f.searchCustomers(QStringLiteral("K0004"));
    sink.shown.clear();
    sink.scripted = {ui::Answer::Yes};
    f.deleteCustomer();
    ASSERT_EQ(sink.shown.size(), 2u) << "the question, then the server's refusal";
    EXPECT_TRUE(sink.shown[1].text.startsWith(QStringLiteral("服务器返回提示！"))) << sink.shown[1].text.toStdString();
    EXPECT_EQ(f.CDS_Khxx.recordCount(), 1) << "a customer with documents stays";
}

// ---- dialogs

TEST_F(DeskTest, ANewCustomerWithItsDiscount)
{
    TForm1& f = started();
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"0", "1"}, {"-1", "1"}, {"1.5", "1"}, {"0.85", "0.85"}};
    int n = 0;
    for (const auto& c : cases) {
        TF_Set_CustomerAdd dialog(f.RzTreeView2);
        ASSERT_FALSE(dialog.AdvEdit1->text().isEmpty()) << "the next automatic id";
        // Replaces the proposed id with KD1 to KD4, so that the checks can find each row and the
        // last statement can remove them together.
        const QString id = QStringLiteral("KD%1").arg(++n);
        dialog.AdvEdit1->setText(id);
        dialog.AdvEdit2->setText(QStringLiteral("折扣客户 ") + QLatin1String(c.typed));
        // The search goes through all levels of the tree, because a type can lie below another
        // one. value(0) gives a null item when nothing matches.
        dialog.takeType(
            dialog.TreeView_Type->findItems(QStringLiteral("零售客户"), Qt::MatchExactly | Qt::MatchRecursive)
                .value(0));
        dialog.AdvEdit8->setText(QLatin1String(c.typed));
        // With this box off, a successful save ends the dialog as accepted, which is checked after
        // it.
        dialog.CheckBox3->setChecked(false);
        ASSERT_TRUE(dialog.save()) << c.typed << sink.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Besides the discount, this shows what a new customer gets without the desk asking: price
        // level 0 and credit limit 0.
        EXPECT_EQ(selectedRows(
                      QStringLiteral("select xszk, C_Type, mrsj, C_Xyed from CustomerBasic where C_ID='%1'").arg(id)),
                  QLatin1String(c.stored) + QStringLiteral("|00000002|0|0"))
            << c.typed;
    }
    qm::testing::execStraight(QStringLiteral("delete from CustomerBasic where C_ID like 'KD%'"));
}

TEST_F(DeskTest, CustomerChecksWriteNothing)
{
    TForm1& f = started();
    // The number of customers before any case. It is compared once at the end, so a row written by
    // any of the four would show.
    const QString before = selectedRows(QStringLiteral("select count(*) from CustomerBasic"));
    // The checks run from id to name to type, and the first failure ends the save, hence one
    // message per case. A name of blanks counts as empty. The last case passes all three and is
    // refused only by the server, because the id is taken.
    const struct {
        const char* id;
        const char* name;
        bool type;
        const char* told;
    } cases[] = {
        {"", "甲", true, "客户编号不能为空，请重新输入！"},
        {"KX1", " ", true, "客户名称不能为空，请重新输入！"},
        {"KX1", "甲", false, "客户类型不能为空，请重新输入！"},
        {"K0001", "甲", true, nullptr},   // taken: the server's text
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        TF_Set_CustomerAdd dialog(f.RzTreeView2);
        dialog.AdvEdit1->setText(QString::fromUtf8(c.id));
        dialog.AdvEdit2->setText(QString::fromUtf8(c.name));
        if (c.type)
            dialog.takeType(
                dialog.TreeView_Type->findItems(QStringLiteral("零售客户"), Qt::MatchExactly | Qt::MatchRecursive)
                    .value(0));
        EXPECT_FALSE(dialog.save()) << c.id;
        ASSERT_EQ(sink.shown.size(), 1u) << c.id;
        if (c.told) EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.told));
        else EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("服务器返回提示！")));
    }
    EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from CustomerBasic")), before);
}

TEST_F(DeskTest, AChangeKeepsWhatTheDeskDoesNotEdit)
{
    TForm1& f = started();
    // Columns that a change from this dialog has to hand back as they were. They are read in one
    // line before and after the save and compared as text.
    const QString kept = QStringLiteral(
        "select mrsj, mr, C_Personnel_Name, C_Xyed, Customer_Qcje from CustomerBasic where C_ID='K0004'");
    const QString before = selectedRows(kept);
    f.showCustomerPanel();
    f.searchCustomers(QStringLiteral("K0004"));
    // fillFrom reads the current record, so the search must have left exactly the customer wanted
    // here.
    ASSERT_EQ(f.CDS_Khxx.recordCount(), 1);
    TF_Set_CustomerAdd dialog(f.RzTreeView2);
    dialog.fillFrom(f.CDS_Khxx);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改客户"));
    EXPECT_FALSE(dialog.AdvEdit1->isEnabled());
    EXPECT_FALSE(dialog.AdvEdit6->isEnabled()) << "its balance has moved off the opening amount";
    EXPECT_EQ(dialog.AdvComboBox2->currentIndex(), 4);
    EXPECT_EQ(dialog.AdvComboBox1->currentText(), QStringLiteral("张伟"));
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
    dialog.AdvEdit4->setText(QStringLiteral("13822220000"));
    ASSERT_TRUE(dialog.save()) << sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(selectedRows(kept), before) << "level, default, salesman, credit limit and opening amount stay";
    EXPECT_EQ(selectedRows(QStringLiteral("select C_Tel from CustomerBasic where C_ID='K0004'")),
              QStringLiteral("13822220000"));
    // Saving K0004 as the default customer took the flag off the others.
    EXPECT_EQ(selectedRows(QStringLiteral("select C_ID from CustomerBasic where mr<>0")), QStringLiteral("K0004"));
    // Undoes both effects of the save: the new telephone number, and the default mark that the
    // other customer lost to this one.
    straight(QStringLiteral("update CustomerBasic set C_Tel='13822223333' where C_ID='K0004'"));
    straight(QStringLiteral("update CustomerBasic set mr=1 where C_ID='K0001'"));
}

TEST_F(DeskTest, APaymentMethodWithoutCreditFlags)
{
    started();
    // A null told has two meanings. For a saved method it means that no message is checked, and
    // for a refused one that the text is the server's. The blank name is stopped by the dialog
    // itself, while the existing one is refused by the server.
    const struct {
        const char* name;
        bool saved;
        const char* told;
    } cases[] = {{"  ", false, "付款方式不能为空！"}, {"京东白条'", true, nullptr}, {"现金", false, nullptr}};
    for (const auto& c : cases) {
        sink.shown.clear();
        TF_Set_SettlementAdd dialog;
        dialog.Edit1->setText(QString::fromUtf8(c.name));
        dialog.Edit2->setText(QStringLiteral("12.50"));
        EXPECT_EQ(dialog.save(), c.saved) << c.name;
        if (c.saved) continue;
        ASSERT_EQ(sink.shown.size(), 1u);
        if (c.told) EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.told));
        else EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("服务器返回提示！")));
    }
    // The name ends in an apostrophe, typed once and doubled here only for SQL. The amount 12.50
    // is stored as 12.5, and both credit flags are off although the dialog was never asked to set
    // them.
    EXPECT_EQ(selectedRows(QStringLiteral("select S_Money, jhqk, xsqk from Settlement where Settlement='京东白条'''")),
              QStringLiteral("12.5|False|False"));
    straight(QStringLiteral("delete from Settlement where Settlement='京东白条'''"));
}

// The "+" beside 装机顾问: the staff editor without a branch and without continuing, the stop
// box shown; the new salesperson joins the list and is chosen. A name the shop has already is
// refused with the editor still open and the list as it was.
TEST_F(DeskTest, TheSalespersonPlusAddsAndChoosesTheNewEmployee)
{
    TForm1& f = started(kWang);
    // The first name in the list serves as the taken one, so the test does not depend on a
    // particular employee.
    const QString taken = f.AdvComboBox2->itemText(0);
    // The process id makes the name differ from run to run, so a row left by an interrupted run
    // does not normally turn the new name into a taken one.
    const QString fresh = QStringLiteral("装机顾问%1").arg(QCoreApplication::applicationPid());
    const struct {
        QString name;
        bool added;
    } cases[] = {{taken, false}, {fresh, true}};
    for (const auto& c : cases) {
        sink.shown.clear();
        const QStringList before = items(f.AdvComboBox2);
        // Nothing is chosen before the editor opens. Afterwards, a chosen name can only come from
        // a successful add, and -1 shows that a refusal chose nobody.
        f.AdvComboBox2->setCurrentIndex(-1);
        bool stayedOpen = false;
        OnModal<TF_Set_PersonnelAdd> act([&](TF_Set_PersonnelAdd* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("添加员工"));
            EXPECT_TRUE(d->CheckBox3->isHidden()) << "保存后继续添加";
            EXPECT_TRUE(d->ComboBox_Chain->isHidden() && d->Label_Chain->isHidden()) << "所属分店：";
            EXPECT_FALSE(d->CheckBox_Stop->isHidden()) << "是否禁用该员工";
            EXPECT_FALSE(d->Edit_ID->text().isEmpty()) << "the next employee code";
            // The leading blanks have to be trimmed before the name is used. Otherwise the taken
            // name would pass as a new one, and the new one would appear in the list with its
            // blanks.
            d->Edit_Name->setText(QStringLiteral("  ") + c.name);
            d->Button_Save->click();
            // A successful save closes the editor during the click. After a refusal it is still
            // open and has to be rejected here, or the click on the plus button below would never
            // return.
            stayedOpen = d->isVisible();
            if (stayedOpen) d->reject();
        });
        f.SpeedButton_Yg->click();
        ASSERT_EQ(act.seen(), 1) << c.name.toStdString();
        EXPECT_EQ(stayedOpen, !c.added) << c.name.toStdString();
        if (c.added) {
            EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
            // The new name is added at the end and the others keep their places, so the list
            // equals the earlier one with one entry more.
            EXPECT_EQ(items(f.AdvComboBox2), before + QStringList{c.name});
            EXPECT_EQ(f.AdvComboBox2->currentText(), c.name);
            EXPECT_EQ(
                selectedRows(
                    QStringLiteral("select Chain_Name, Personnel_Stop from PersonnelBasic where Personnel_Name='%1'")
                        .arg(c.name)),
                QStringLiteral("|False"));
        } else {
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("服务器返回提示！")))
                << sink.shown[0].text.toStdString();
            EXPECT_EQ(items(f.AdvComboBox2), before);
            EXPECT_EQ(f.AdvComboBox2->currentIndex(), -1);
        }
    }
    straight(QStringLiteral("delete from PersonnelBasic where Personnel_Name='%1'").arg(fresh));
}

TEST_F(DeskTest, AQuotedWarrantyNoteIsAddedRenamedAndDeleted)
{
    started();
    // A second note beside the one being edited. It shows that renaming and deleting reach one row
    // only.
    exec(QStringLiteral("insert into P_bxsm (P_bxsm) values ('两年保修')"));
    const QString note = QStringLiteral("select P_bxsm from P_bxsm where P_bxsm like '%两年%' or P_bxsm like '%整机%'");
    TF_Unit dialog;
    dialog.addClick();
    dialog.Edit1->setText(QStringLiteral("   "));
    dialog.saveClick();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请输入要保存的内容！")});
    // The dialog is never shown, so isVisible would be false whatever happens. isVisibleTo tells
    // whether the panel would appear with the dialog: it stays open after the refused blank text
    // and closes after a save.
    EXPECT_TRUE(dialog.Panel_Edit->isVisibleTo(&dialog));

    dialog.Edit1->setText(QStringLiteral("整机'两年"));
    dialog.saveClick();
    EXPECT_FALSE(dialog.Panel_Edit->isVisibleTo(&dialog));
    EXPECT_EQ(selectedRows(note), QStringLiteral("两年保修\n整机'两年"));
    // Change and delete work on the current note, so the new one is made current first. After the
    // rename it is expected to be current still, and the deletion relies on that.
    ASSERT_TRUE(dialog.CDS_Bxsm.locate(QStringLiteral("P_bxsm"), QStringLiteral("整机'两年")));

    dialog.changeClick();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("整机'两年"));
    dialog.Edit1->setText(QStringLiteral("整机'三年"));
    dialog.saveClick();
    EXPECT_EQ(selectedRows(note), QStringLiteral("两年保修\n整机'三年")) << "only the row with the old text changes";
    EXPECT_EQ(dialog.currentNote(), QStringLiteral("整机'三年"));

    sink.scripted = {ui::Answer::Yes};
    dialog.deleteClick();
    EXPECT_EQ(selectedRows(note), QStringLiteral("两年保修"));
    exec(QStringLiteral("delete from P_bxsm where P_bxsm='两年保修'"));
}

// ---- template storage

namespace {

// Adds one line in the layout that Update_Style is sent. Each line repeats the template's header
// fields. A zt of 0 marks lines that are to become the template's content, and 1 a change of the
// header alone. The flags and the note are the same in every call, and the operator is
// deliberately a foreign name, so that the tests can see the server put the signed-in one in its
// place.
void addTemplateRow(DataSet& ds, const QString& id, const QString& name, const QString& type, const QString& part,
                    double price, double qty, int zt)
{
    // The first call defines the fields and opens the dataset, and later calls find it active and
    // only append. A caller can therefore pass a new DataSet without preparing it.
    if (!ds.active()) {
        for (const auto& [f, t, n] : {std::tuple{"Style_ID", FieldType::String, 20},
                                      {"Style_Name", FieldType::String, 100},
                                      {"Style_Public", FieldType::Boolean, 0},
                                      {"Style_Default", FieldType::Boolean, 0},
                                      {"U_Name", FieldType::String, 20},
                                      {"Style_bz", FieldType::String, 800},
                                      {"Style_P_ID", FieldType::String, 50},
                                      {"P_ID", FieldType::String, 50},
                                      {"dj", FieldType::Currency, 0},
                                      {"sl", FieldType::Float, 0},
                                      {"Style_Content", FieldType::String, 100},
                                      {"zt", FieldType::Integer, 0}})
            ds.addFieldDef(QLatin1String(f), t, n);
        ds.createDataSet();
    }
    ds.append();
    ds.setValue(QStringLiteral("Style_ID"), id);
    ds.setValue(QStringLiteral("Style_Name"), name);
    ds.setValue(QStringLiteral("Style_Public"), true);
    ds.setValue(QStringLiteral("Style_Default"), false);
    ds.setValue(QStringLiteral("U_Name"), QStringLiteral("someone else"));
    ds.setValue(QStringLiteral("Style_bz"), QStringLiteral("备注"));
    ds.setValue(QStringLiteral("Style_P_ID"), type);
    ds.setValue(QStringLiteral("P_ID"), part);
    // Wrapped as Currency so that the value has the type its field was defined with.
    ds.setValue(QStringLiteral("dj"), Value(Currency::fromDouble(price)));
    ds.setValue(QStringLiteral("sl"), qty);
    ds.setValue(QStringLiteral("Style_Content"), QString());
    ds.setValue(QStringLiteral("zt"), qint64(zt));
    ds.post();
}

// Sends all the lines in one call, so the server sees a template whole. It returns 0 for success.
// Any other number is a refusal, with its text left in Result_Str of the shared state.
int updateStyle(const DataSet& ds)
{
    PublicState& s = pub();
    return s._Server.desk()->Update_Style(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(ds));
}

}   // namespace

TEST_F(DeskTest, ATemplateIsExactlyTheLinesSentInTheirOrder)
{
    server().signIn(kWang);
    const QString lines = QStringLiteral(
        "select Style_P_ID, P_ID, sl, U_Name, Style_Public from Style where Style_ID='MBT1'");
    DataSet first;
    // Four lines in an order that no sorting would give, with CPU twice. All four must be stored,
    // so lines are neither sorted nor merged by type.
    for (const char* type : {"内存", "CPU", "显卡", "CPU"})
        addTemplateRow(first, QStringLiteral("MBT1"), QStringLiteral(" 测试模板 "), QString::fromUtf8(type), QString(),
                       0, 1, 0);
    ASSERT_EQ(updateStyle(first), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(selectedRows(lines),
              QStringLiteral(
                  "内存||1|装机员小王|True\nCPU||1|装机员小王|True\n显卡||1|装机员小王|True\nCPU||1|装机员小王|True"))
        << "a new template is the signed-in operator's";
    // The blanks around the name are trimmed, and the server works out the short name itself: csmb
    // are the initials of the four syllables. One distinct row means that all the lines carry the
    // same header.
    EXPECT_EQ(
        selectedRows(QStringLiteral("select distinct Style_Name, Style_NameShort from Style where Style_ID='MBT1'")),
        QStringLiteral("测试模板|csmb"));

    DataSet second;
    // The same id as before with two lines in place of four. Saving replaces the whole content:
    // the old lines disappear, and the quantity 2.5 keeps its fraction.
    addTemplateRow(second, QStringLiteral("MBT1"), QStringLiteral("测试模板"), QStringLiteral("CPU"),
                   QStringLiteral("00001"), 1299, 2.5, 0);
    addTemplateRow(second, QStringLiteral("MBT1"), QStringLiteral("测试模板"), QStringLiteral("内存"), QString(), 0, 1,
                   0);
    ASSERT_EQ(updateStyle(second), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(selectedRows(lines), QStringLiteral("CPU|00001|2.5|装机员小王|True\n内存||1|装机员小王|True"));

    DataSet header;
    // A header change is sent as one line without type or part. It must reach the name on both
    // stored lines and add none, so the count stays 2.
    addTemplateRow(header, QStringLiteral("MBT1"), QStringLiteral("新名称"), QString(), QString(), 0, 0, 1);
    ASSERT_EQ(updateStyle(header), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(selectedRows(QStringLiteral("select distinct Style_Name, Style_bz from Style where Style_ID='MBT1'")),
              QStringLiteral("新名称|备注"));
    EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from Style where Style_ID='MBT1'")), QStringLiteral("2"));

    // Refusals write nothing.
    DataSet unknown, mixed, blankName;
    // Three different reasons to refuse: a header change for an id that does not exist, one set of
    // lines naming two templates, and a name of blanks only.
    addTemplateRow(unknown, QStringLiteral("MBT9"), QStringLiteral("x"), QString(), QString(), 0, 0, 1);
    addTemplateRow(mixed, QStringLiteral("MBT1"), QStringLiteral("x"), QStringLiteral("CPU"), QString(), 0, 1, 0);
    addTemplateRow(mixed, QStringLiteral("MBT2"), QStringLiteral("x"), QStringLiteral("CPU"), QString(), 0, 1, 0);
    addTemplateRow(blankName, QStringLiteral("MBT1"), QStringLiteral("  "), QStringLiteral("CPU"), QString(), 0, 1, 0);
    for (const DataSet* ds : {&unknown, &mixed, &blankName}) EXPECT_NE(updateStyle(*ds), 0);
    // The template is still as the second save left it. In particular, the set with two ids has
    // not stored even the line that belonged to this template.
    EXPECT_EQ(selectedRows(lines), QStringLiteral("CPU|00001|2.5|装机员小王|True\n内存||1|装机员小王|True"));

    server().signIn(QStringLiteral("收银员小陈"));   // no front-desk rights
    // The same lines were accepted above from the other operator, so only the missing right can be
    // the reason for this refusal.
    EXPECT_NE(updateStyle(second), 0);
    EXPECT_EQ(pub().Result_Str, QStringLiteral("您没有权限操作该功能！操作员[收银员小陈]没有前台装机操作权限。"));
    // The cashier may not delete a template either: the test's own rows go straight.
    server().execStraight(QStringLiteral("delete from Style where Style_ID='MBT1'"));
}
