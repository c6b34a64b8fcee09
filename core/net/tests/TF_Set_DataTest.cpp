// The dialog "数据库设置" against the real server.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/net/ui/TF_Set_Data.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace qm;
using qm::testing::ServerTest;

// Drives the connection settings dialog by its buttons and keys against a running test server,
// then checks the messages collected in sink, the endpoint in the ini file and the state of the
// shared connection Con1. The fixture replaces the end of the process with a counter, so a way out
// of the dialog that would stop the program can be counted instead. The tests follow the dialog's
// order: a successful connection test enables saving, and saving closes it as accepted. The last
// one runs the dialog from inside LinkData, where its answer feeds the retry loop.
class TF_Set_DataTest : public ServerTest {
protected:
    static void SetUpTestSuite()
    {
        // The application object has to exist before any widget is created, so it comes ahead of
        // the base suite's setup.
        qm::testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        // Without this replacement endProcess would reach std::_Exit and take the whole test run
        // down.
        setEndProcess([this] { ++ended; });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's address, so it must be gone before the object
        // is destroyed.
        setEndProcess({});
        ServerTest::TearDown();
    }
    QString goodPort() { return QString::number(server().port()); }
    int ended = 0;
};

TEST_F(TF_Set_DataTest, OpensWithSaveDisabled)
{
    TF_Set_Data dlg;
    EXPECT_EQ(dlg.objectName(), QStringLiteral("F_Set_Data"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("数据库设置"));
    EXPECT_EQ(dlg.Button1->text(), QStringLiteral("测试"));
    EXPECT_EQ(dlg.Button2->text(), QStringLiteral("保存"));
    EXPECT_EQ(dlg.Button3->text(), QStringLiteral("退出"));
    EXPECT_FALSE(dlg.Button2->isEnabled());
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("Edit1")), dlg.Edit1);
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("Edit2")), dlg.Edit2);
}

TEST_F(TF_Set_DataTest, TestConnectsAndEnablesSaveOnlyOnSuccess)
{
    struct Case {
        QString host;
        QString port;
        QString message;
        bool saveEnabled;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("127.0.0.1"), QStringLiteral("1"), QStringLiteral("连接服务器失败！"), false},
        {QStringLiteral(""), goodPort(), QStringLiteral("连接服务器失败！"), false},
        {QStringLiteral("  127.0.0.1 "), QStringLiteral(" ") + goodPort() + QStringLiteral(" "),
         QStringLiteral("连接服务器成功！"), true},
    };
    for (const Case& c : cases) {
        TF_Set_Data dlg;
        // The third case carries spaces around host and port and must still connect, so the dialog
        // has to trim both before using them.
        dlg.Edit1->setText(c.host);
        dlg.Edit2->setText(c.port);
        sink.shown.clear();
        dlg.Button1->click();
        ASSERT_EQ(sink.shown.size(), 1u) << c.port.toStdString();
        EXPECT_EQ(sink.shown[0].text, c.message);
        EXPECT_EQ(sink.shown[0].caption, QStringLiteral("系统信息"));
        EXPECT_EQ(sink.shown[0].icon, ui::Icon::Information);
        EXPECT_EQ(dlg.Button2->isEnabled(), c.saveEnabled);
        // A failed test must also leave the shared connection closed, not just keep saving
        // disabled.
        EXPECT_EQ(DM().Con1.connected(), c.saveEnabled);
    }
}

TEST_F(TF_Set_DataTest, SaveRefusesEmptyHostOrPortAndFocusesIt)
{
    struct Case {
        QString host;
        QString port;
        QString message;
        int focus;   // 1 = Edit1, 2 = Edit2
    };
    const std::vector<Case> cases = {
        {QStringLiteral("  "), QStringLiteral("8019"), QStringLiteral("服务器地址不能为空！"), 1},
        {QString(), QString(), QStringLiteral("服务器地址不能为空！"), 1},
        {QStringLiteral("host"), QStringLiteral(" "), QStringLiteral("端口号不能为空！"), 2},
    };
    for (const Case& c : cases) {
        TF_Set_Data dlg;
        dlg.show();
        // The dialog opens with this button disabled; enabling it by hand reaches the empty-field
        // checks without a connection test. With both fields empty the host is reported first, as
        // the second case shows.
        dlg.Button2->setEnabled(true);
        dlg.Edit1->setText(c.host);
        dlg.Edit2->setText(c.port);
        sink.shown.clear();
        dlg.Button2Click();
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, c.message);
        EXPECT_EQ(sink.shown[0].caption, QStringLiteral("系统信息"));
        EXPECT_EQ(dlg.focusWidget(), c.focus == 1 ? dlg.Edit1 : dlg.Edit2);
        EXPECT_TRUE(dlg.isVisible());
    }
    // The dialogs above were destroyed while still visible, and that must not count as leaving the
    // program.
    EXPECT_EQ(ended, 0);
}

TEST_F(TF_Set_DataTest, SaveWithoutASuccessfulTestDoesNothing)
{
    TF_Set_Data dlg;
    dlg.Edit1->setText(QStringLiteral("10.0.0.9"));
    dlg.Edit2->setText(QStringLiteral("8019"));
    // Calls the handler directly, because click() on a disabled button does nothing. The handler
    // itself must refuse, leaving the stored host and the dialog's result unchanged.
    dlg.Button2Click();
    EXPECT_EQ(IniFile::sysSetup().readString(QStringLiteral("user"), QStringLiteral("server_name")),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(TF_Set_DataTest, SavingAfterATestWritesTheEditedValuesAndKeepsTheConnection)
{
    TF_Set_Data dlg;
    dlg.Edit1->setText(QStringLiteral("127.0.0.1"));
    dlg.Edit2->setText(goodPort());
    dlg.Button1->click();
    ASSERT_TRUE(dlg.Button2->isEnabled());
    // Editing after the test does not disable saving again: the trimmed new texts go to the ini
    // file, while the open connection stays on the endpoint that was tested.
    dlg.Edit1->setText(QStringLiteral(" shop-server "));
    dlg.Edit2->setText(QStringLiteral(" 9100"));
    dlg.Button2->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    const IniFile ini = IniFile::sysSetup();
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("server_name")), QStringLiteral("shop-server"));
    EXPECT_EQ(ini.readString(QStringLiteral("user"), QStringLiteral("server_port")), QStringLiteral("9100"));
    EXPECT_TRUE(DM().Con1.connected());
    // Goes through the back-office proxy, which throws when there is none, so this proves that the
    // proxy survived the save as well as the link.
    EXPECT_EQ(pub()._Server->EchoString(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ended, 0);
}

TEST_F(TF_Set_DataTest, EveryWayOutButSaveEndsTheProgram)
{
    {
        TF_Set_Data dlg;
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        // The counter runs on through the three blocks, so the values 1, 2 and 3 show that each
        // way out ends the program exactly once.
        EXPECT_EQ(ended, 1);
    }
    {
        TF_Set_Data dlg;
        dlg.show();
        dlg.Button3->click();
        EXPECT_EQ(ended, 2);
    }
    {
        TF_Set_Data dlg;
        dlg.show();
        dlg.close();
        EXPECT_EQ(ended, 3);
    }
}

TEST_F(TF_Set_DataTest, EnterWalksFromHostToPortAndThenTests)
{
    TF_Set_Data dlg;
    dlg.show();
    // Key focus moves between the fields reliably only in an active window.
    QApplication::setActiveWindow(&dlg);
    dlg.Edit1->setFocus();
    dlg.Edit1->setText(QStringLiteral("127.0.0.1"));
    dlg.Edit2->setText(goodPort());
    QTest::keyClick(dlg.Edit1, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.Edit2);
    // The first Enter must only move the focus; a message here would mean it had already started
    // the test.
    EXPECT_TRUE(sink.shown.empty());
    QTest::keyClick(dlg.Edit2, Qt::Key_Return);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("连接服务器成功！"));
    EXPECT_TRUE(dlg.Button2->isEnabled());
}

TEST_F(TF_Set_DataTest, LinkDataAsksUntilItConnects)
{
    installSetDataDialog();
    // Port 1 makes LinkData's first Load_Server fail, which is what brings up the dialog with the
    // stored values filled in.
    IniFile::sysSetup().writeString(QStringLiteral("user"), QStringLiteral("server_port"), QStringLiteral("1"));
    DM().Con1.close();
    // The dialog runs modally; answer it from the event loop: test, then save.
    int rounds = 0;
    // Queued before LinkData because that call blocks in the dialog's own event loop, where the
    // timer then fires.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TF_Set_Data*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ++rounds;
        EXPECT_EQ(dlg->Edit1->text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(dlg->Edit2->text(), QStringLiteral("1"));
        dlg->Edit2->setText(goodPort());
        dlg->Button1->click();
        dlg->Button2->click();
    });
    LinkData();
    // The installed dialog is process-wide state and would otherwise stay in place for later
    // tests.
    setConnectionDialog({});
    EXPECT_EQ(rounds, 1);
    // A dialog answered with anything but a save would have made LinkData call endProcess, raising
    // this to 1.
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(DM().Con1.connected());
    EXPECT_EQ(IniFile::sysSetup().readString(QStringLiteral("user"), QStringLiteral("server_port")), goodPort());
}
