// The account-set dialog, the sign-in dialog, the rights dialog and the parameter loads,
// driven offscreen against the real stand-in server.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/tests/TestState.h"
#include "core/session/Session.h"
#include "core/session/ui/SessionUi.h"
#include "core/session/ui/TF_Account.h"
#include "core/session/ui/TF_Login.h"
#include "core/session/ui/TF_Popedom.h"
#include "core/forms/DataGrid.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace qm {
namespace {

using testing::ServerTest;
using testing::TestServer;

// Acts on each modal dialog as it comes up (the operator at the keyboard) and notes its name.
class ModalWatcher {
public:
    // The timer keeps firing inside a modal dialog's own event loop, which is how a test can act
    // while the call that opened the dialog is still blocked.
    explicit ModalWatcher(std::function<void(QWidget*)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(20);
        // The lambda holds this; the timer is a member, so the connection ends with the watcher.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // A dialog that stays open over several ticks is acted on once, not every 20 ms.
            if (!w || w == m_last) return;
            // Noted before m_act runs, because the action may process events, and a tick arriving
            // then must not act on the same dialog again.
            m_last = w;
            seen << w->objectName();
            m_act(w);
        });
        m_timer.start();
    }
    // Object names in the order the dialogs came up; an empty list proves that nothing was asked.
    QStringList seen;

private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    // Becomes null when the dialog is destroyed, so a later dialog created at the same address
    // still counts as new.
    QPointer<QWidget> m_last;
};

// Sends the key to the widget that has the focus, as a keyboard would, and to the window itself
// when none has it.
void press(QWidget* window, Qt::Key key)
{
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// Ends the process no more: counts the attempts.
struct EndProcessCounter {
    EndProcessCounter()
    {
        // The hook points at this object, so it must be taken back in the destructor, before count
        // is gone.
        setEndProcess([this] { ++count; });
    }
    ~EndProcessCounter() { setEndProcess({}); }
    int count = 0;
};

// Works on the account set's database file directly, not through the client's connection. False
// when either the file does not open or the statement fails.
bool exec(const TestServer& server, const QString& sql)
{
    QString error;
    auto db = sql::Database::open(server.dataFolder() + QStringLiteral("/") + server.account() + QStringLiteral(".db"),
                                  &error);
    return db && db->execNative(sql).ok;
}

// ---- account sets: a fresh server per test, since each test shapes the registry.

class AccountChoice : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is created.
    static void SetUpTestSuite() { testing::ensureApplication(true); }

    void SetUp() override
    {
        // The recording sink collects messages for the tests to compare; the previous one is kept
        // so TearDown can put it back.
        previous = ui::setSink(&sink);
        installSessionDialogs();
        server.start();
        server.connectClient();
        // pub() outlives a test, so the account set is cleared last: what a test finds there was
        // put there by its own calls.
        pub().Client_Database.clear();
    }
    void TearDown() override
    {
        server.disconnectClient();
        ui::setSink(previous);
    }

    void addAccountSet(const QString& name, const QString& title)
    {
        QProcess create;
        // Runs the server's executable as a separate process on the same configuration, so the new
        // set lands in the registry that the running server uses.
        create.start(TestServer::executable(),
                     {QStringLiteral("--config"), server.serverFolder() + QStringLiteral("/Quilmar_Tavo.ini"),
                      QStringLiteral("--create-account"), name, QStringLiteral("--title"), title});
        // A failed assertion leaves only this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_TRUE(create.waitForFinished(60000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
    }
    // The default marker of each account set by database name.
    void mark(const QHash<QString, QString>& markers)
    {
        QString error;
        auto db = sql::Database::open(server.dataFolder() + QStringLiteral("/accounts.registry"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        // Sets that are not named in the map keep their marker.
        for (auto it = markers.cbegin(); it != markers.cend(); ++it)
            ASSERT_TRUE(
                db->execNative(QStringLiteral("update Accounts set db_zt=?1 where S_Name=?2"), {it.value(), it.key()})
                    .ok);
    }

    TestServer server;
    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
    // Cancelling the start-up choice would end the test program itself without this hook.
    EndProcessCounter ended;
};

TEST_F(AccountChoice, OneAccountSetIsTakenWithoutAskingEvenWhenUnmarked)
{
    // The marker is "0" on purpose: the set can then only be taken because it is the only row.
    mark({{server.account(), QStringLiteral("0")}});
    // A safeguard: a dialog that came up against expectation is closed by Esc instead of blocking
    // the run, and shows up in seen.
    ModalWatcher watcher([](QWidget* w) { press(w, Qt::Key_Escape); });
    EXPECT_TRUE(Select_Account(0));
    EXPECT_TRUE(watcher.seen.isEmpty());
    EXPECT_EQ(pub().Client_Database, server.account());
    EXPECT_EQ(statusPaneText(StatusPane::AccountSet), QStringLiteral("当前账套：测试账套"));
}

TEST_F(AccountChoice, TheMarkedOfThreeIsTakenWithoutAsking)
{
    addAccountSet(QStringLiteral("second"), QStringLiteral("第二账套"));
    addAccountSet(QStringLiteral("third"), QStringLiteral("第三账套"));
    // The marked set is neither first nor last, so taking either end of the list by mistake would
    // fail the test.
    mark({{server.account(), QStringLiteral("0")},
          {QStringLiteral("second"), QStringLiteral("1")},
          {QStringLiteral("third"), QStringLiteral("0")}});
    ModalWatcher watcher([](QWidget* w) { press(w, Qt::Key_Escape); });
    EXPECT_TRUE(Select_Account(0));
    EXPECT_TRUE(watcher.seen.isEmpty());
    EXPECT_EQ(pub().Client_Database, QStringLiteral("second"));
}

TEST_F(AccountChoice, NoneMarkedAsksAndEscEndsTheProgram)
{
    addAccountSet(QStringLiteral("second"), QStringLiteral("第二账套"));
    addAccountSet(QStringLiteral("third"), QStringLiteral("第三账套"));
    // Only the server's own set is reset; the two added ones are expected to start without the
    // marker "1".
    mark({{server.account(), QStringLiteral("0")}});
    int rows = -1;
    ModalWatcher watcher([&](QWidget* w) {
        // The rows are counted before Esc, while the dialog still exists.
        if (auto* f = qobject_cast<TF_Account*>(w)) rows = f->DBGridEh1->model()->rowCount();
        press(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(Select_Account(0));
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("F_Account")});
    EXPECT_EQ(rows, 3);
    // Leaving the dialog at start-up asks once for the end of the process, and no account set is
    // taken.
    EXPECT_EQ(ended.count, 1);
    EXPECT_TRUE(pub().Client_Database.isEmpty());
}

TEST_F(AccountChoice, ChangeAlwaysAsksAndEscKeepsTheCurrentSet)
{
    // Takes the single set silently, so there is a current set that the cancelled change has to
    // keep.
    ASSERT_TRUE(Select_Account(0));
    ModalWatcher watcher([](QWidget* w) { press(w, Qt::Key_Escape); });
    // With zt 1 even a one-row list is shown, and leaving it does not end the process.
    EXPECT_FALSE(Select_Account(1));
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("F_Account")});
    EXPECT_EQ(ended.count, 0);
    EXPECT_EQ(pub().Client_Database, server.account());
}

TEST_F(AccountChoice, ChangeTakesTheRowUnderTheCursorWithF5EnterOrTheButton)
{
    addAccountSet(QStringLiteral("second"), QStringLiteral("第二账套"));
    ASSERT_TRUE(Select_Account(0));
    // F5, Enter in the grid and the button must all confirm the row under the cursor.
    const std::vector<std::function<void(TF_Account*)>> ways{
        [](TF_Account* f) { press(f, Qt::Key_F5); },
        [](TF_Account* f) {
            // Enter is sent to the grid itself, so the grid gets the focus first.
            f->DBGridEh1->setFocus();
            QTest::keyClick(f->DBGridEh1, Qt::Key_Return);
        },
        [](TF_Account* f) { f->Button1->click(); },
    };
    for (const auto& way : ways) {
        // Set back before each way; otherwise the second and third would pass on the result of the
        // first.
        pub().Client_Database = server.account();
        ModalWatcher watcher([&](QWidget* w) {
            auto* f = qobject_cast<TF_Account*>(w);
            ASSERT_NE(f, nullptr);
            // Row 2 is the added set, while the start-up choice took row 1, so the result shows
            // that the cursor's row was used.
            f->ClientDataSet1.setRecNo(2);
            way(f);
        });
        EXPECT_TRUE(Select_Account(1));
        EXPECT_EQ(pub().Client_Database, QStringLiteral("second"));
        EXPECT_EQ(statusPaneText(StatusPane::AccountSet), QStringLiteral("当前账套：第二账套"));
    }
    EXPECT_EQ(ended.count, 0);
}

TEST_F(AccountChoice, ChangeFromTheMainWindowReloadsThenAsksForANewSignIn)
{
    ASSERT_TRUE(Select_Account(0));
    server.signIn();
    ASSERT_TRUE(testing::execStraight(QStringLiteral("update Company set C_Name='新公司'")));
    // Cleared so that the new name can only come from a reload, not from a value left in pub().
    pub().C_Name.clear();
    pub().U_Name.clear();
    int reloads = 0;
    QString companyAtReload;
    {
        // Lives in its own block: its timer has to be gone before the next watcher starts, or both
        // would act on the same dialog.
        ModalWatcher watcher([&](QWidget* w) {
            if (w->objectName() == QLatin1String("F_Account")) {
                press(w, Qt::Key_F5);
            } else if (auto* login = qobject_cast<TF_Login*>(w)) {
                // After a change of account set the sign-in opens as at start-up, with Tag 0.
                EXPECT_EQ(login->Tag, 0);
                login->AdvComboBox1->setEditText(QStringLiteral("admin"));
                login->AdvEdit1->setText(server.adminPassword());
                login->AdvShapeButton1->click();
            }
        });
        // The callback copies C_Name at the moment it is called, which shows whether the company
        // data had been loaded by then.
        EXPECT_TRUE(changeAccountSet([&] {
            ++reloads;
            companyAtReload = pub().C_Name;
        }));
        EXPECT_EQ(watcher.seen, (QStringList{QStringLiteral("F_Account"), QStringLiteral("F_Login")}));
        EXPECT_EQ(reloads, 1);
        EXPECT_EQ(companyAtReload, QStringLiteral("新公司"));   // parameters first, then the caches
        EXPECT_EQ(pub().U_Name, QStringLiteral("admin"));
        EXPECT_EQ(ended.count, 0);
    }

    ModalWatcher leave([](QWidget* w) { press(w, Qt::Key_Escape); });
    // Leaving the account dialog stops the whole change: no reload, no sign-in dialog, and the
    // program goes on.
    EXPECT_FALSE(changeAccountSet([&] { ++reloads; }));
    EXPECT_EQ(leave.seen, QStringList{QStringLiteral("F_Account")});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(ended.count, 0);
}

TEST_F(AccountChoice, AnEmptyListOnlySaysSoAndLeavingEndsTheProgram)
{
    QString error;
    auto db = sql::Database::open(server.dataFolder() + QStringLiteral("/accounts.registry"), &error);
    // With no rows automaticAccountRow returns 0, so the dialog opens even at start-up.
    ASSERT_TRUE(db && db->execNative(QStringLiteral("delete from Accounts")).ok);
    bool stayedOpen = false;
    ModalWatcher watcher([&](QWidget* w) {
        press(w, Qt::Key_F5);
        // Read between the two keys: F5 on an empty list must show the message and leave the
        // dialog open, and only Esc closes it.
        stayedOpen = w->isVisible();
        press(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(Select_Account(0));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("没有可供选择的账套！")});
    EXPECT_EQ(ended.count, 1);
}

// ---- sign-in

class SignIn : public ServerTest {
protected:
    // Hides the base class's function of the same name, so that one has to be called here, after
    // the application exists.
    static void SetUpTestSuite()
    {
        testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        ServerTest::SetUp();
        // The deletes come first, so the inserts start from admin alone. Operator 02 has U_Ht 1
        // and is listed; 03 has 0 and is not. The "0" at the front of 02's U_Setup is the only
        // refusal in its strings.
        ASSERT_TRUE(qm::testing::execStraight(QStringLiteral(
            "delete from Users where U_Name<>'admin';"
            " delete from U_Ware where u_name<>'admin';"
            " insert into Users (id, U_Name, U_Ht, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other, U_Member,"
            " U_Wx, Ht_Myyg, Chain_ID, Chain_Name) values"
            " ('02', '张店长', 1, '0111', '1', '1', '1111111111', '1', '1', '1', '1', '李娜', '02', '天河分店'),"
            " ('03', '前台小王', 0, '1', '1', '1', '1', '1', '1', '1', '1', '', '01', '总店');"
            " insert into U_Ware (u_name, w_name) values ('张店长', '门市仓库'), ('张店长', '主仓库')")));
        // Passwords in clear, as an older tool left them: the server hashes them at the first
        // sign-in that knows them.
        server().storePassword(QStringLiteral("张店长"), QStringLiteral("zd-pass"));
        server().storePassword(QStringLiteral("前台小王"), QStringLiteral("xw"));
        // Messages from the preparation must not count in tests that compare the exact list.
        sink.shown.clear();
        pub().U_Name.clear();
        // Empty strings allow every position, so a refusal seen in a test comes from rights set
        // during that test.
        pub().Qx = {};
        installSessionDialogs();
    }

    // Shows the dialog without a modal loop, so the test can drive it line by line. It waits up to
    // two seconds for activation, because focus checks need an active window.
    std::unique_ptr<TF_Login> open(int tag)
    {
        auto f = std::make_unique<TF_Login>(tag);
        f->show();
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), 2000));
        return f;
    }

    static QStringList items(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }

    EndProcessCounter ended;
};

TEST_F(SignIn, ListsOnlyBackOfficeOperatorsWithTheFirstsBranch)
{
    auto f = open(0);
    // The third user in the table has U_Ht 0, which the query in loadOperators leaves out.
    EXPECT_EQ(items(f->AdvComboBox1), (QStringList{QStringLiteral("admin"), QStringLiteral("张店长")}));
    // Nothing has been chosen yet: the label belongs to the first entry, admin.
    EXPECT_EQ(f->Label4->text(), QStringLiteral("所属分店：总店"));
    f->AdvComboBox1->setCurrentIndex(1);
    EXPECT_EQ(f->Label4->text(), QStringLiteral("所属分店：天河分店"));
}

TEST_F(SignIn, RefusalsKeepTheDialogWithTheFocusWhereTheOperatorMustType)
{
    struct Case {
        QString name;
        QString password;
        QString message;
        bool focusOnPassword;
    };
    // The names are in turn empty, part of a listed name, one in the wrong case and one outside
    // the back office. These four stop in checkListed, before any password is sent. Only the last
    // reaches the server, so only there does the focus go to the password box.
    const std::vector<Case> cases{
        {QString(), QString(), QStringLiteral("请选择要登录的操作员！"), false},
        {QStringLiteral("张店"), QStringLiteral("zd-pass"), QStringLiteral("用户名不存在，请重新输入！"), false},
        {QStringLiteral("ADMIN"), QStringLiteral("admin-secret"), QStringLiteral("用户名不存在，请重新输入！"), false},
        {QStringLiteral("前台小王"), QStringLiteral("xw"), QStringLiteral("用户名不存在，请重新输入！"), false},
        {QStringLiteral("张店长"), QStringLiteral("wrong"), QStringLiteral("服务器返回提示！密码错误！"), true},
    };
    auto f = open(0);
    for (const Case& c : cases) {
        // Each round expects exactly one message, so those of the round before are removed.
        sink.shown.clear();
        f->AdvComboBox1->setEditText(c.name);
        f->AdvEdit1->setText(c.password);
        f->AdvShapeButton1->click();
        EXPECT_TRUE(f->isVisible()) << c.name.toStdString();
        EXPECT_EQ(sink.texts(), QStringList{c.message}) << c.name.toStdString();
        QWidget* focus = QApplication::focusWidget();
        QWidget* expected = c.focusOnPassword ? static_cast<QWidget*>(f->AdvEdit1) : f->AdvComboBox1;
        // An editable combo box gives the focus to the line edit inside it, so a descendant of the
        // expected widget counts too.
        EXPECT_TRUE(focus && (focus == expected || expected->isAncestorOf(focus))) << c.name.toStdString();
    }
    EXPECT_TRUE(pub().U_Name.isEmpty());
    EXPECT_EQ(ended.count, 0);
}

TEST_F(SignIn, EnterWalksToThePasswordAndSignsInWithTheOperatorsState)
{
    QStringList panes;
    // The sink refers to a local variable and is therefore removed right after U_Login returns.
    setStatusPaneSink([&](StatusPane, const QString& text) { panes << text; });
    bool signedIn = false;
    // U_Login does not return until its dialog closes, so the operator's steps are queued here and
    // run inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TF_Login*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f, 2000));
        f->AdvComboBox1->setFocus();
        f->AdvComboBox1->setEditText(QStringLiteral("张店长"));
        press(f, Qt::Key_Return);
        // The first Enter only moves on to the password; the second one signs in.
        EXPECT_EQ(QApplication::focusWidget(), f->AdvEdit1);
        // The blanks around the password check that it is trimmed before it goes to the server.
        QTest::keyClicks(f->AdvEdit1, QStringLiteral("  zd-pass "));
        press(f, Qt::Key_Return);
    });
    signedIn = U_Login(0);
    setStatusPaneSink({});
    ASSERT_TRUE(signedIn) << sink.texts().join('|').toStdString();
    const PublicState& s = pub();
    EXPECT_EQ(s.U_Name, QStringLiteral("张店长"));
    EXPECT_EQ(s.Uses_ID, QStringLiteral("02"));
    EXPECT_EQ(s.Ht_Myyg, QStringLiteral("李娜"));
    EXPECT_EQ(s.Chain_ID, QStringLiteral("02"));
    EXPECT_EQ(s.Qx[std::size_t(Module::Setup)], QStringLiteral("0111"));
    EXPECT_EQ(s.Ware_Name, (QStringList{QStringLiteral("门市仓库"), QStringLiteral("主仓库")}));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(s.Dl_Date).hasMatch())
        << s.Dl_Date.toStdString();
    // The shared operator list must stay on the signed-in row, since Set_Czy_Qx without an
    // argument reads the rights from there.
    EXPECT_EQ(DM().CDS_Czy.value(QStringLiteral("U_Name")).toString(), QStringLiteral("张店长"));
    EXPECT_EQ(panes, (QStringList{QStringLiteral("当前操作员：张店长"), QStringLiteral("所属分店：天河分店")}));
    // The first character of U_Setup is this operator's only "0": it refuses ViewGoods, while
    // StockQuery stays allowed.
    EXPECT_FALSE(HasRight(rights::ViewGoods));
    EXPECT_TRUE(HasRight(rights::StockQuery));
}

TEST_F(SignIn, AdminMayDoEverythingWhateverItsStoredStrings)
{
    // The stored strings are set to refuse, so the rights found below cannot have come from the
    // columns.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("update Users set U_Setup='0000000000000000000000', U_Kc='0' where U_Name='admin'")));
    auto f = open(0);
    f->AdvComboBox1->setEditText(QStringLiteral("admin"));
    f->AdvEdit1->setText(server().adminPassword());
    f->AdvShapeButton1->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    // Positions 1, 22 and 65 lie within the 65 characters given to admin; 66 is past the end,
    // where rightAllowed also allows.
    for (const RightsString& r : kRightsStrings)
        for (int position : {1, 22, 65, 66}) EXPECT_TRUE(HasRight({r.module, position})) << r.column << " " << position;
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("01"));
}

TEST_F(SignIn, LeavingAtStartUpEndsTheProgramInBothWays)
{
    for (const auto& leave : std::vector<std::function<void(TF_Login*)>>{
             [](TF_Login* f) { press(f, Qt::Key_Escape); }, [](TF_Login* f) { f->AdvShapeButton2->click(); }}) {
        auto f = open(0);
        leave(f.get());
        EXPECT_FALSE(f->isVisible());
    }
    // One attempt for Esc and one for the button, each on a dialog of its own.
    EXPECT_EQ(ended.count, 2);
}

TEST_F(SignIn, LeavingAShiftHandoverKeepsTheOperatorAndTheProgram)
{
    {
        // Signs an operator in first, so there is a state that leaving the handover could damage.
        // The block destroys this dialog before the next ones open.
        auto f = open(0);
        f->AdvComboBox1->setEditText(QStringLiteral("张店长"));
        f->AdvEdit1->setText(QStringLiteral("zd-pass"));
        f->AdvShapeButton1->click();
        ASSERT_EQ(f->result(), QDialog::Accepted);
    }
    const auto before = pub().Qx;
    const QString since = pub().Dl_Date;
    for (const auto& leave : std::vector<std::function<void(TF_Login*)>>{
             [](TF_Login* f) { press(f, Qt::Key_Escape); }, [](TF_Login* f) { f->AdvShapeButton2->click(); }}) {
        auto f = open(1);
        // Choosing a name is not yet a sign-in: the checks at the end want U_Name, the rights, the
        // sign-in time and the list's current row to belong to the earlier operator.
        f->AdvComboBox1->setCurrentIndex(0);   // admin chosen, then left
        leave(f.get());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
    EXPECT_EQ(ended.count, 0);
    EXPECT_EQ(pub().U_Name, QStringLiteral("张店长"));
    EXPECT_EQ(pub().Qx, before);
    EXPECT_EQ(pub().Dl_Date, since);
    EXPECT_EQ(DM().CDS_Czy.value(QStringLiteral("U_Name")).toString(), QStringLiteral("张店长"));
}

TEST_F(SignIn, RegistrationRefusedShowsTheServersText)
{
    // This name is not among the users, so czydl refuses it and the server's text is shown.
    EXPECT_FALSE(Czy_dl(QStringLiteral("没有这个人")));
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts().front().startsWith(QStringLiteral("服务器返回信息！")))
        << sink.texts().front().toStdString();
    // Longer than the fixed prefix, so the server did add a text of its own.
    EXPECT_GT(sink.texts().front().size(), QStringLiteral("服务器返回信息！").size());
    sink.shown.clear();
    // The operator exists, but czydl wants the password proved on this connection first. That is
    // why signIn calls checkOperatorPassword before Czy_dl.
    EXPECT_FALSE(Czy_dl(QStringLiteral("张店长"))) << "the password not proved on this connection";
    sink.shown.clear();
    {
        // Yz_use is called directly here, without callServer, so the test takes the call lock
        // itself. The block releases it before Czy_dl makes its own call.
        ServerCallLock lock(serverCallLock());
        OleVariant unused;
        ASSERT_EQ(pub()._Server.pos()->Yz_use(pub().Client_Database, QStringLiteral("张店长"),
                                              QStringLiteral("zd-pass"), pub().Result_Str, unused),
                  0);
    }
    EXPECT_TRUE(Czy_dl(QStringLiteral("张店长")));
    // Any result other than 0 shows a message, so silence means a plain 0 and not an accepted 5.
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(SignIn, ARefusedRightOpensTheRightsDialogAndEscClosesIt)
{
    // The state is set by hand; TestRight reads only the rights strings and needs no sign-in.
    pub().U_Name = QStringLiteral("张店长");
    pub().Qx[std::size_t(Module::Setup)] = QStringLiteral("0111");
    QString label;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* f = qobject_cast<TF_Popedom*>(w)) label = f->Label1->text();
        press(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(TestRight(rights::ViewGoods));
    // An allowed right opens no dialog, so the single name in seen belongs to the refused one.
    EXPECT_TRUE(TestRight(rights::AddGoods));
    EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("F_Popedom")});
    EXPECT_EQ(label, QStringLiteral("您没有权限操作该功能！"));
}

// ---- system parameters and company data from the server

class Parameters : public ServerTest {
protected:
    static void SetUpTestSuite()
    {
        testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        // The globals outlive a test, so values loaded by an earlier one must not satisfy the
        // checks here.
        test::clearParameters();
    }
};

TEST_F(Parameters, SetSetupReadsTheRowAndWritesTheCardSettings)
{
    ASSERT_TRUE(
        Exec_SQL(QStringLiteral("update Sys_Setup set PurchasePrice_TS=12.5, SPid=1, Tm_lx=1, Setup_Xyed=1, Fkc=1,"
                                " IC=1, IC_LX=1, IC_DK=2, IC_MM='A1B2'")));
    ASSERT_TRUE(Set_Setup());
    // Currency counts in ten-thousandths: 12.5 times 10000 is 125000.
    EXPECT_EQ(pub().PurchasePrice_TS, Currency::fromRaw(125000));
    // The row holds SPid 1, which applySetup turns into 5.
    EXPECT_EQ(pub().SPidws, 5);
    EXPECT_EQ(pub().Tm_lx, 1);
    EXPECT_EQ(pub().Setup_Xyed, 1);
    EXPECT_TRUE(pub().Fkc);
    // Opened anew, so these values come from what applySetup wrote; the text from IC_MM arrives
    // unchanged under ICPWD.
    const IniFile ini = IniFile::sys_Setup();
    EXPECT_TRUE(ini.readBool(QStringLiteral("IC"), QStringLiteral("ICzt")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("IC"), QStringLiteral("IClx")), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("IC"), QStringLiteral("ICdk")), 2);
    EXPECT_EQ(ini.readString(QStringLiteral("IC"), QStringLiteral("ICPWD")), QStringLiteral("A1B2"));
}

TEST_F(Parameters, SetCompanyTakesTheTextsAndTheLogo)
{
    ASSERT_TRUE(testing::execStraight(
        QStringLiteral("update Company set C_Name='金桥电脑城', C_Tel='020-38880000', C_Image=null")));
    ASSERT_TRUE(Set_Company());
    EXPECT_EQ(pub().C_Name, QStringLiteral("金桥电脑城"));
    EXPECT_EQ(pub().C_Tel, QStringLiteral("020-38880000"));
    // A null column gives a null pointer, not an empty picture.
    EXPECT_EQ(pub().C_Jpg, nullptr);

    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "JPG"));
    QString error;
    // Writes to the database file directly, so the picture's bytes can be bound as a parameter
    // instead of being spelled out in the SQL text.
    auto db = sql::Database::open(
        server().dataFolder() + QStringLiteral("/") + server().account() + QStringLiteral(".db"), &error);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execNative(QStringLiteral("update Company set C_Image=?1"), {Value(jpeg)}).ok);
    ASSERT_TRUE(Set_Company());
    ASSERT_NE(pub().C_Jpg, nullptr);
    // JPEG loses detail when saving, so the size is compared and not the pixels.
    EXPECT_EQ(pub().C_Jpg->size(), QSize(64, 32));

    // Bytes that are no JPEG take the third path: the pointer is set, the image in it is empty,
    // and no message appears.
    ASSERT_TRUE(db->execNative(QStringLiteral("update Company set C_Image=?1"), {Value(QByteArray("GIF89a-no"))}).ok);
    ASSERT_TRUE(Set_Company());
    ASSERT_NE(pub().C_Jpg, nullptr);
    EXPECT_TRUE(pub().C_Jpg->isNull());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(Parameters, AFailedReadKeepsThePreviousValues)
{
    // Values that an empty or reset state would not have, so keeping them can be told from
    // clearing them.
    pub().Tm_lx = 2;
    pub().C_Name = QStringLiteral("旧名称");
    server().stop();
    EXPECT_FALSE(Set_Setup());
    EXPECT_FALSE(Set_Company());
    EXPECT_EQ(pub().Tm_lx, 2);
    EXPECT_EQ(pub().C_Name, QStringLiteral("旧名称"));
    // Each failed load shows one message of its own.
    ASSERT_EQ(sink.texts().size(), 2);
    EXPECT_TRUE(sink.texts().front().startsWith(QStringLiteral("本地提示：\r连接服务器失败！")));
}

// An account set from before the label setting: its Sys_Setup has no Tm_lx.
class OlderAccountSet : public Parameters {};

TEST_F(OlderAccountSet, SetSetupWithoutTmLxGivesZero)
{
    // Changes the table behind the server's back, to get a row without this column.
    ASSERT_TRUE(exec(server(), QStringLiteral("alter table Sys_Setup drop column Tm_lx")));
    // Starts from 2, so the 0 below shows that the missing column was written over the old value
    // and not just skipped.
    pub().Tm_lx = 2;
    ASSERT_TRUE(Set_Setup()) << sink.texts().join('|').toStdString();
    EXPECT_EQ(pub().Tm_lx, 0);
    EXPECT_TRUE(sink.shown.empty());
}

}   // namespace
}   // namespace qm
