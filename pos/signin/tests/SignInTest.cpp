// The counter's start-up wizard and sign-in against the real server and a fresh local file.
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "pos/signin/SignInWizard.h"
#include "pos/signin/ui/HandoverLogin.h"
#include "pos/signin/ui/TF_dl_zt.h"
#include "core/session/ui/TF_Login.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace qm;
using namespace qm::pos;

namespace {

// Gives a test its own clean counter: PosState is reset and the local file created before it, and
// the connection, the SQL route and the end-of-program hook are taken away after it. The server,
// the message sink and the shared ini file are used through the base class and its helpers, so a
// test that needs a certain edition or endpoint writes it itself.
class PosSignIn : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the sink is emptied last so that a message raised while
        // setting up is not counted as one of the test's own.
        DemoServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        // Ending the program only counts here, so a test can leave the wizard and still go on to
        // its checks.
        setEndProcess([this] { ++ended; });
        sink.shown.clear();
    }
    // Takes down what SetUp() installed before the base fixture goes. The end-process hook
    // captures this, so it must be replaced while the fixture object still exists.
    void TearDown() override
    {
        closeLocalDatabase();
        setSqlRoute({});
        setEndProcess({});
        posState() = PosState{};
        DemoServerTest::TearDown();
    }
    static void setIni(const char* section, const char* key, const QString& value)
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeString(QLatin1String(section), QLatin1String(key), value);
    }
    static QString ini(const char* section, const char* key)
    {
        return IniFile::sysSetup().readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    // As text, because the wizard takes the port the way it stands in the edit field.
    static QString port() { return QString::number(server().port()); }
    // Online to the sign-in page.
    static void toSignIn(SignInWizard& w)
    {
        // A named variable is needed: next() takes the host by reference and may replace it. The
        // ASSERT below leaves this helper alone when it fails; the calling test still runs on.
        QString host = QStringLiteral("127.0.0.1");
        ASSERT_EQ(w.next(true, host, port()), WizardPage::SignIn);
    }
    int ended = 0;
};

TEST_F(PosSignIn, TheEditionDecidesTheProposedEndpoint)
{
    // The back office of the folder signs in to [user] server_name and server_port; the counter
    // of a network installation keeps its own choice in [Server].
    const struct {
        const char* softVer;   // nullptr: not in the ini file
        bool backOffice, counterChose;
        bool offline, label, serverEnabled;
        const char* server;
        const char* port;
    } cases[] = {
        {nullptr, false, true, false, true, true, "127.0.0.1", "8019"},
        {"0", false, true, false, true, true, "127.0.0.1", "8019"},
        {"1", false, true, false, true, false, "127.0.0.1", "8080"},
        {"2", false, true, true, false, true, "shop-server", "9000"},
        {"3", false, true, true, false, true, "shop-server", "9000"},
        {nullptr, true, true, false, true, true, "office-server", "9100"},
        {"0", true, true, false, true, true, "office-server", "9100"},
        {"1", true, true, false, true, false, "127.0.0.1", "9100"},
        {"2", true, true, true, false, true, "shop-server", "9000"},
        {"2", true, false, true, false, true, "office-server", "9100"},
        {"2", false, false, true, false, true, "", "8080"},
    };
    // The rows share one ini file, so a row has to put all five keys into their state, deleting
    // those it wants absent; otherwise values of the row before would show through.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.softVer ? c.softVer : "absent") + (c.backOffice ? " back office" : "")
                     + (c.counterChose ? " counter's own" : ""));
        IniFile file = IniFile::sysSetup();
        auto put = [&](const char* section, const char* key, const char* value) {   // nullptr: absent
            if (value) file.writeString(QLatin1String(section), QLatin1String(key), QLatin1String(value));
            else file.deleteKey(QLatin1String(section), QLatin1String(key));
        };
        put("user", "SoftVer", c.softVer);
        put("user", "server_name", c.backOffice ? "office-server" : nullptr);
        put("user", "server_port", c.backOffice ? "9100" : nullptr);
        put("Server", "S_Name", c.counterChose ? "shop-server" : nullptr);
        put("Server", "S_Port", c.counterChose ? "9000" : nullptr);
        // The edition is read back through softVer() and not passed from the row, so the rows
        // without the key also check what a missing edition counts as: they expect the same as
        // "0".
        const EndpointProposal p = proposeEndpoint(softVer());
        EXPECT_EQ(p.offlineEnabled, c.offline);
        EXPECT_EQ(p.singleMachineLabel, c.label);
        EXPECT_EQ(p.serverEnabled, c.serverEnabled);
        EXPECT_EQ(p.server.toStdString(), c.server);
        EXPECT_EQ(p.port.toStdString(), c.port);
    }
}

// The page and the tick are opposites for edition 2: a missing key or "0" shows the box ticked and
// skips the page, "1" shows it unticked and offers the page. Editions 0 and 1 are not offered the
// page even with "1" stored.
TEST_F(PosSignIn, TheRememberedUpdateChoice)
{
    const struct {
        int softVer;
        const char* key;   // nullptr: absent
        bool offered, tick;
    } cases[] = {
        {0, "1", false, false}, {1, "1", false, false}, {2, nullptr, false, true},
        {2, "0", false, true},  {2, "1", true, false},
    };
    for (const auto& c : cases) {
        IniFile file = IniFile::sysSetup();
        if (c.key) file.writeString(QStringLiteral("POS"), QStringLiteral("Update"), QLatin1String(c.key));
        else file.deleteKey(QStringLiteral("POS"), QStringLiteral("Update"));
        // The edition goes in as an argument, so [user] SoftVer plays no part in these rows.
        EXPECT_EQ(updatePageOffered(c.softVer), c.offered) << c.softVer << (c.key ? c.key : "absent");
        EXPECT_EQ(updateTickShown(), c.tick) << c.softVer << (c.key ? c.key : "absent");
    }
    storeUpdateTick(false);   // an unticked box offers page 3 next time
    EXPECT_TRUE(updatePageOffered(2));
    storeUpdateTick(true);
    EXPECT_FALSE(updatePageOffered(2));
}

// Five attempts in a row fail on the same wizard, three online and two offline. None may leave
// page 1 or store the endpoint.
TEST_F(PosSignIn, PageOneFailuresStayAndWriteNothing)
{
    // Edition 2 lets the typed server name count and offers the offline choice. With edition 1 the
    // typed name gives way to loopback, as the next test shows.
    setIni("user", "SoftVer", QStringLiteral("2"));
    SignInWizard w;
    w.setPause({});
    // A row has one thing wrong: no name, no port, or both filled in with a port on which the
    // connection fails.
    const struct {
        bool online;
        const char* server;
        QString port;
        const char* told;
    } cases[] = {
        {true, "", QStringLiteral("1"), "请输入服务器名称"},
        {true, "127.0.0.1", QString(), "请输入端口号"},
        {true, "127.0.0.1", QStringLiteral("1"), "连接服务器失败！"},
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        QString host = QLatin1String(c.server);
        EXPECT_EQ(w.next(c.online, host, c.port), WizardPage::Network) << c.told;
        // The whole list is compared, so a second message would fail the test just as a missing
        // one does.
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.told)});
    }
    // Offline on a file that never had a download: told to download first.
    sink.shown.clear();
    QString host = QStringLiteral("127.0.0.1");
    EXPECT_EQ(w.next(false, host, port()), WizardPage::Network);
    EXPECT_EQ(sink.texts(), QStringList{kNoServerData});
    QFile::remove(localDatabasePath());
    closeLocalDatabase();
    sink.shown.clear();
    // The file is gone and its connection closed, so next() has to open it again and cannot.
    EXPECT_EQ(w.next(false, host, port()), WizardPage::Network);
    ASSERT_EQ(sink.shown.size(), 1u);
    // Only the beginning is fixed; what follows it in the text does not matter here.
    EXPECT_TRUE(sink.shown[0].text.startsWith(kLocalOpenFailed));
    // These keys are what edition 2 proposes at the next start, so a failed attempt must not put a
    // wrong server there.
    EXPECT_EQ(ini("Server", "S_Name"), QStringLiteral("<none>"));
    EXPECT_EQ(ini("Server", "S_Port"), QStringLiteral("<none>"));
    EXPECT_NE(posState().Net_zt, 2);
}

// With one account set there is nothing to choose, so next() goes from page 1 straight to sign-in
// and fills in Client_Database itself.
TEST_F(PosSignIn, OnlineTheOnlyAccountSetIsTakenAndTheSingleMachineUsesLoopback)
{
    setIni("user", "SoftVer", QStringLiteral("1"));
    // Emptied first, so that the account found below must have come from the wizard and not from
    // the fixture.
    pub().Client_Database.clear();
    SignInWizard w;
    w.setPause({});
    QString host = QStringLiteral("10.255.255.1");   // typed over the disabled field: not used
    EXPECT_EQ(w.next(true, host, port()), WizardPage::SignIn);
    // The host comes back changed through the reference; the dialog writes it back into its server
    // field.
    EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(pub().Client_Database, server().account());
    EXPECT_EQ(posState().Net_zt, 1);
    EXPECT_EQ(ini("Server", "S_Port"), port());
    EXPECT_FALSE(w.updateLinkVisible());
    EXPECT_TRUE(w.operators().contains(QStringLiteral("收银员小陈")));
    // 张伟 is known to the shop as a salesperson but is not an operator, so the list leaves him out.
    EXPECT_FALSE(w.operators().contains(QStringLiteral("张伟")));
    // Back from an online sign-in leads to page 1, also when page 2 was shown on the way, as the
    // tests with several account sets check.
    EXPECT_EQ(w.back(), WizardPage::Network);
}

// A server with several account sets and none marked as the default: the wizard stops on
// page 2 and signs in to the one chosen there.
class PosSignInAccounts : public qm::testing::ServerTest {
protected:
    // gtest calls this once before the first test of the class, so the tests share one server that
    // was started with the second account set.
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication(true);
        qm::testing::TestServer::Options options;
        options.demo = true;
        options.moreAccounts = {{QStringLiteral("qmbranch"), QStringLiteral("分店账套")}};
        options.noDefaultAccount = true;
        startSuite(options);
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        posState() = PosState{};
        // Starts without an account set, so that a test sees when the wizard fills it in.
        pub().Client_Database.clear();
        // Without the key the edition counts as "0": online only, with the server field open for
        // typing.
        IniFile::sysSetup().deleteKey(QStringLiteral("user"), QStringLiteral("SoftVer"));
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        // Ending the program does nothing here and is not counted.
        setEndProcess([] {});
    }
    void TearDown() override
    {
        closeLocalDatabase();
        setSqlRoute({});
        setEndProcess({});
        posState() = PosState{};
        ServerTest::TearDown();
    }
    // Moves the cursor of the wizard's own dataset. chooseAccount() takes the current row, so this
    // is the same as the user selecting a line in the grid.
    static bool pick(DataSet& accounts, const QString& name) { return accounts.locate(QStringLiteral("S_Name"), name); }
};

// Goes through page 2 twice on one wizard, first with qmbranch and then with the demo's set, to
// see that the second choice replaces the first together with its operators.
TEST_F(PosSignInAccounts, PageTwoOffersEveryAccountSetAndSignsInToTheChosenOne)
{
    SignInWizard w;
    w.setPause({});
    QString host = QStringLiteral("127.0.0.1");
    ASSERT_EQ(w.next(true, host, QString::number(server().port())), WizardPage::Accounts)
        << sink.texts().join('|').toStdString();
    // Reaching page 2 chooses nothing yet; the account set is filled in by chooseAccount().
    EXPECT_TRUE(pub().Client_Database.isEmpty());
    ASSERT_EQ(w.accounts().recordCount(), 2);
    // Each choice gives its own operators; going back and choosing again changes the set.
    const struct {
        QString account;
        // admin is in both sets, so 收银员小陈, who is found in the demo's set alone, tells which list
        // was loaded.
        bool demoOperators;
    } choices[] = {{QStringLiteral("qmbranch"), false}, {server().account(), true}};
    for (const auto& c : choices) {
        ASSERT_TRUE(pick(w.accounts(), c.account)) << c.account.toStdString();
        ASSERT_EQ(w.chooseAccount(), WizardPage::SignIn) << sink.texts().join('|').toStdString();
        EXPECT_EQ(pub().Client_Database, c.account);
        EXPECT_TRUE(w.operators().contains(QStringLiteral("admin"))) << c.account.toStdString();
        EXPECT_EQ(w.operators().contains(QStringLiteral("收银员小陈")), c.demoOperators) << c.account.toStdString();
        ASSERT_EQ(w.back(), WizardPage::Network);
        // Brings the account list up again for the next round. After the last round it leaves the
        // wizard on page 2, where the check with the closed list begins.
        ASSERT_EQ(w.next(true, host, QString::number(server().port())), WizardPage::Accounts);
    }
    // Nothing to choose from: told, and the page stays.
    w.accounts().close();
    sink.shown.clear();
    EXPECT_EQ(w.chooseAccount(), WizardPage::Accounts);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("没有可供选择的账套！")});
}

// Follows the same path through the dialog, with a key and a mouse click instead of calls to the
// wizard.
TEST_F(PosSignInAccounts, TheDialogShowsTheAccountSetsAndGoesOnWithTheChosenRow)
{
    TF_dl_zt form;
    form.wizard().setPause({});
    // The dialog must be shown, since its F4 handling ignores a button that is not visible.
    form.show();
    form.Edit_Port->setText(QString::number(server().port()));
    QTest::keyClick(form.Edit_Port, Qt::Key_F4);
    // The stack counts from 0 and the wizard's pages from 1, so index 1 is page 2 and index 3
    // further down is the sign-in page.
    ASSERT_EQ(form.PageControl1->currentIndex(), 1) << sink.texts().join('|').toStdString();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("选择账套"));
    ASSERT_EQ(form.wizard().accounts().recordCount(), 2);
    // The grid shows this very dataset, so moving its cursor selects the row that 下一步 will take.
    ASSERT_TRUE(pick(form.wizard().accounts(), QStringLiteral("qmbranch")));
    QTest::mouseClick(form.Button_Next2, Qt::LeftButton);
    ASSERT_EQ(form.PageControl1->currentIndex(), 3) << sink.texts().join('|').toStdString();
    EXPECT_EQ(pub().Client_Database, QStringLiteral("qmbranch"));
    EXPECT_EQ(form.ComboBox_User->currentText(), QStringLiteral("admin"));
}

// First the refusals, then three sign-ins one after the other on the same wizard without going
// back. What the later operators get must replace what the earlier ones left in PosState and
// pub().
TEST_F(PosSignIn, OnlineSignInRefusalsAndWhatEachOperatorGets)
{
    SignInWizard w;
    w.setPause({});
    toSignIn(w);
    const QString pw = server().adminPassword();
    // 张伟 is refused like a name that does not exist at all, although he is a salesperson, and the
    // right password does not help him.
    const struct {
        const char* name;
        QString password;
        PosSignInResult result;
        const char* told;   // nullptr: nothing
    } refusals[] = {
        {"", pw, PosSignInResult::NoOperator, "请选择要登录的操作员！"},
        {"张伟", pw, PosSignInResult::UnknownOperator, "用户名不存在，请重新输入！"},
        {"nobody", pw, PosSignInResult::UnknownOperator, "用户名不存在，请重新输入！"},
        {"admin", QStringLiteral("wrong"), PosSignInResult::PasswordRefused, "密码不正确，请重新输入！"},
    };
    for (const auto& r : refusals) {
        sink.shown.clear();
        EXPECT_EQ(w.signIn(QString::fromUtf8(r.name), r.password, {}), r.result) << r.name;
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(r.told)}) << r.name;
        // No rights may be left behind by a refused attempt.
        EXPECT_TRUE(posState().Posqx.isEmpty());
    }

    // A shop that left the counter's bank-card account unset (the demo sets it).
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("update Sys_Setup set xjyh=''")));
    QStringList steps;
    ASSERT_EQ(w.signIn(QStringLiteral("admin"), pw, [&](const QString& t) { steps << t; }), PosSignInResult::Done)
        << sink.texts().join('|').toStdString();
    // The texts must come in this order, since the dialog shows them one by one in its status line
    // while signIn() is still running.
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("正在设置权限..."), QStringLiteral("正在加载仓库..."),
                           QStringLiteral("正在加载参数..."), QStringLiteral("正在加载员工..."),
                           QStringLiteral("正在验证用户信息...")}));
    // A reference to the live state, so the checks after the later sign-ins see the new values
    // through the same p.
    const PosState& p = posState();
    EXPECT_EQ(p.Posqx, QString(62, QLatin1Char('1')));
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("01"));
    EXPECT_EQ(p.u_yhje, Currency::fromDouble(1000000));
    EXPECT_EQ(p.xjyh, QStringLiteral("现金"));   // Sys_Setup.xjyh is empty
    EXPECT_EQ(statusPaneText(StatusPane::Hints), QStringLiteral("网络状态：联网"));
    // value() also gives an empty text for an empty list, so the next check is needed to show that
    // the list was filled and merely begins with a blank entry.
    EXPECT_EQ(p.salespeople.value(0), QString());
    EXPECT_TRUE(p.salespeople.contains(QStringLiteral("李娜")));

    ASSERT_EQ(w.signIn(QStringLiteral("收银员小陈"), qm::testing::passwordOf(server(), "收银员小陈"), {}),
              PosSignInResult::Done);
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("03"));
    EXPECT_EQ(p.u_yhje, Currency::fromDouble(50));
    // The index points into the list of names, so the preselected salesperson is checked by name
    // and not by position.
    EXPECT_EQ(p.salespeople.value(p.salespersonIndex), QStringLiteral("张伟"));
    EXPECT_TRUE(pub().Ware_Name.contains(QStringLiteral("门市仓库")));

    ASSERT_EQ(w.signIn(QStringLiteral("收银员小林"), qm::testing::passwordOf(server(), "收银员小林"), {}),
              PosSignInResult::Done);
    EXPECT_EQ(p.Posqx, QStringLiteral("1101"));
    EXPECT_EQ(pub().Chain_Name, QStringLiteral("天河分店"));
    // Positions count from 1. "1101" allows 1, 2 and 4 and refuses 3 for its "0"; 5 to 9 lie past
    // the end of the string and are refused as well.
    for (int position = 1; position <= 9; ++position)
        EXPECT_EQ(posRightAllowed(p.Posqx, position), position == 1 || position == 2 || position == 4) << position;
    sink.shown.clear();
    // A refused right is also told to the operator, with the caption checked below.
    EXPECT_FALSE(TestPosRight(rights::PosShiftHandover));
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("您没有权限操作该功能！")});
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("系统信息"));
}

// Downloads the local data while the server is still there, cuts the connection, and then signs in
// from the local file.
TEST_F(PosSignIn, OfflineSignInMakesNoServerCallAndChoosesNoAccountSet)
{
    {
        QStringList log;
        UpdateClient engine([&](const QString& l) { log << l; });
        // Needed first, because page 1 refuses to go offline on a file that has had no download.
        ASSERT_TRUE(engine.Update_Client({})) << log.join('\n').toStdString();
    }
    // The server is out of reach from here on: any call would be told.
    {
        // The lock is held just for this block, so it is free again before the wizard runs.
        ServerCallLock lock(serverCallLock());
        pub()._Server.reset();
        DM().Con1.close();
    }
    // Emptied so that the check at the end can show that the offline path leaves it alone.
    pub().Client_Database.clear();
    setIni("user", "SoftVer", QStringLiteral("2"));
    SignInWizard w;
    w.setPause({});
    QString host = QStringLiteral("127.0.0.1");
    ASSERT_EQ(w.next(false, host, port()), WizardPage::SignIn) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(w.updateLinkVisible());
    // The endpoint is stored although no connection was made with it.
    EXPECT_EQ(ini("Server", "S_Name"), QStringLiteral("127.0.0.1"));
    sink.shown.clear();
    EXPECT_EQ(w.signIn(QStringLiteral("admin"), QStringLiteral("wrong"), {}), PosSignInResult::PasswordRefused);
    EXPECT_EQ(w.signIn(QStringLiteral("收银员小林"), qm::testing::passwordOf(server(), "收银员小林"), {}),
              PosSignInResult::Done)
        << sink.texts().join('|').toStdString();
    // The sink was emptied before both attempts, so this one text also shows that the successful
    // sign-in told nothing.
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("密码不正确，请重新输入！")});
    EXPECT_TRUE(pub().Client_Database.isEmpty());
    EXPECT_EQ(posState().Posqx, QStringLiteral("1101"));
    EXPECT_EQ(statusPaneText(StatusPane::Hints), QStringLiteral("网络状态：断网"));
    // Offline, back leads to the update page; after an online sign-in it led to page 1.
    EXPECT_EQ(w.back(), WizardPage::Update);
}

// Signs in from the first page to the last with keys alone: F4 to go on, Return to move through
// the fields.
TEST_F(PosSignIn, TheWizardIsWorkedFromTheKeyboard)
{
    // With no edition stored the dialog comes up as the single-machine one: the label is shown and
    // the offline choice disabled.
    IniFile::sysSetup().deleteKey(QStringLiteral("user"), QStringLiteral("SoftVer"));
    // Started by the back office's 前台销售 from its folder: the server it signs in to, as the
    // shared SysSetup.ini names it, is the one proposed and the one connected to.
    TF_dl_zt form;
    form.wizard().setPause({});
    form.show();
    EXPECT_TRUE(form.Label_Single->isVisibleTo(&form));
    EXPECT_FALSE(form.RadioButton2->isEnabled());
    EXPECT_EQ(form.ComboBox_Server->currentText(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form.Edit_Port->text(), port());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("选择联网方式"));
    QTest::keyClick(form.Edit_Port, Qt::Key_F4);
    // Pages 2 and 3 are passed over, as there is one account set and this edition is not offered
    // the update.
    ASSERT_EQ(form.PageControl1->currentIndex(), 3) << sink.texts().join('|').toStdString();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("登录"));
    EXPECT_FALSE(form.Link_Update->isVisibleTo(&form));
    // Every operator has a password: the page promises no empty default.
    QStringList said;
    // Looks at the labels of the current page alone, so texts on the other pages do not count.
    for (const QLabel* l : form.PageControl1->currentWidget()->findChildren<QLabel*>()) said << l->text();
    EXPECT_TRUE(said.contains(QStringLiteral("请选择或输入用户名称和密码."))) << said.join('|').toStdString();
    EXPECT_FALSE(said.join('|').contains(QStringLiteral("默认密码"))) << said.join('|').toStdString();
    EXPECT_EQ(form.ComboBox_User->currentText(), form.wizard().operators().value(0));
    form.ComboBox_User->setEditText(QStringLiteral("admin"));
    // Return follows the chain that showPage() sets for this page: operator, password, then the
    // login button, which the second Return presses.
    QTest::keyClick(form.ComboBox_User, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), form.Edit_Pass);
    QTest::keyClicks(form.Edit_Pass, server().adminPassword());
    QTest::keyClick(form.Edit_Pass, Qt::Key_Return);
    // The dialog gives Accepted just after a real sign-in; any other way out would have raised
    // ended.
    EXPECT_EQ(form.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    EXPECT_EQ(ended, 0);
}

// A second operator takes over in TF_Login while the program runs on. The rights and the name must
// change; the warehouse, the account set and Net_zt must stay.
TEST_F(PosSignIn, TheHandoverReplacesTheOperatorAndKeepsAnAllowedWarehouse)
{
    SignInWizard w;
    w.setPause({});
    toSignIn(w);
    ASSERT_EQ(w.signIn(QStringLiteral("收银员小陈"), qm::testing::passwordOf(server(), "收银员小陈"), {}),
              PosSignInResult::Done);
    posState().warehouseIndex = int(pub().Ware_Name.indexOf(QStringLiteral("门市仓库")));
    // Kept for comparison after the handover.
    const QString account = pub().Client_Database;
    const int settings = posState().Net_zt;
    installPosLoginSteps();
    {
        // The dialog is not run with exec(); its button handler is called directly, so the test
        // can look at the state between two attempts.
        TF_Login form(1);
        EXPECT_EQ(form.AdvComboBox1->count(), w.operators().size());
        form.AdvComboBox1->setEditText(QStringLiteral("收银员小林"));
        form.AdvEdit1->setText(QStringLiteral("wrong"));
        sink.shown.clear();
        form.AdvShapeButton1Click();
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("密码不正确，请重新输入！")});
        // After the wrong password the nine rights of 收银员小陈 are still in force.
        EXPECT_EQ(posState().Posqx, QStringLiteral("111111111"));
        form.AdvEdit1->setText(qm::testing::passwordOf(server(), "收银员小林"));
        form.AdvShapeButton1Click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The steps are taken out again once the form is gone, so they do not reach into later tests.
    setLoginSteps({});
    EXPECT_EQ(pub().U_Name, QStringLiteral("收银员小林"));
    EXPECT_EQ(posState().Posqx, QStringLiteral("1101"));
    // Compared by name, because the two operators' warehouse lists need not have it at the same
    // index.
    EXPECT_EQ(pub().Ware_Name.value(posState().warehouseIndex), QStringLiteral("门市仓库"));
    EXPECT_EQ(pub().Client_Database, account);
    EXPECT_EQ(posState().Net_zt, settings);
}

// Esc on page 1 runs through onEscape() and done(), where no sign-in has taken place, so the
// program is ended exactly once.
TEST_F(PosSignIn, LeavingTheWizardEndsTheProgram)
{
    TF_dl_zt form;
    form.show();
    QTest::keyClick(form.ComboBox_Server, Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
}

}   // namespace
