// "小票设置" driven as the operator drives it, on a program folder of its own.
#include "core/print/U_Print.h"
#include "core/print/ui/TF_Print_Setup.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace qm;
using namespace qm::print;

QString u8(const char* s) { return QString::fromUtf8(s); }

// The dialog is given this list instead of asking the machine, so the tests run the same anywhere.
// The last entry has the "name on port" form, of which saving keeps the port.
const QStringList kPrinters = {QStringLiteral("Office_Laser"), QStringLiteral("POS58"),
                               QStringLiteral("XP-58 on lpt1")};

// Points the program folder at a temporary directory and catches messages in a recording sink, so
// that a test neither touches real settings nor waits on a message box.
class TF_Print_SetupTest : public ::testing::Test {
protected:
    // Widgets need a QApplication; a QGuiApplication would not do. The arguments are static
    // because Qt refers to them for the life of the object.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_print_setup";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
    // The folder must be redirected before the first settings file is opened, otherwise a test
    // would read and write the program's own.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        setProgramFolderForTesting(m_folder.path());
        m_previous = ui::setSink(&sink);
    }
    // Both the sink and the folder are global to the process, so they are put back here, while the
    // members they refer to still exist; the directory is deleted afterwards with m_folder.
    void TearDown() override
    {
        ui::setSink(m_previous);
        setProgramFolderForTesting(QString());
    }
    // Writes straight to the settings file, past the dialog's checks, so that a test can set up a
    // state that saving would refuse, such as a printer no longer there.
    void store(const ReceiptSettings& s)
    {
        IniFile ini = IniFile::sysSetup();
        writeReceiptSettings(ini, s);
    }
    // Opens the file anew on each call and so reports what was written, not what a dialog still
    // holds in its fields.
    static ReceiptSettings stored() { return readReceiptSettings(IniFile::sysSetup()); }
    // Looks a field up by type and object name, so those names are part of what the dialog must
    // keep. The expectation names a missing field in the output before the caller uses the null
    // pointer.
    template <typename W> static W* find(TF_Print_Setup& f, const char* name)
    {
        W* w = f.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    ui::RecordingSink sink;

private:
    QTemporaryDir m_folder;
    ui::Sink* m_previous = nullptr;
};

TEST_F(TF_Print_SetupTest, OpensWithTheStoredSettingsOrTheirDefaults)
{
    {
        // Nothing has been stored yet: no printer is chosen, 10 and 1 are the defaults for kh and
        // fs, and qx is off.
        TF_Print_Setup f(kPrinters, nullptr);
        EXPECT_EQ(f.objectName(), QStringLiteral("F_Print_Setup"));
        EXPECT_EQ(f.windowTitle(), u8("小票设置"));
        EXPECT_EQ(f.printerList()->count(), 3);
        EXPECT_EQ(f.printerList()->currentIndex(), -1);
        EXPECT_EQ(find<QLineEdit>(f, "kh")->text(), QStringLiteral("10"));
        EXPECT_EQ(find<QLineEdit>(f, "fs")->text(), QStringLiteral("1"));
        EXPECT_FALSE(find<QCheckBox>(f, "qx")->isChecked());
    }
    ReceiptSettings s;
    s.Print_Name = QStringLiteral("POS58");
    s.bt1 = u8("泉码电脑");
    s.jz2 = u8("谢谢惠顾");
    s.qx = true;
    s.kh = 4;
    s.fs = 2;
    store(s);
    // Settings are read when the dialog is built, which is why each stored state gets a dialog of
    // its own.
    TF_Print_Setup f(kPrinters, nullptr);
    EXPECT_EQ(f.printerList()->currentText(), QStringLiteral("POS58"));
    EXPECT_EQ(find<QLineEdit>(f, "bt1")->text(), u8("泉码电脑"));
    EXPECT_EQ(find<QLineEdit>(f, "jz2")->text(), u8("谢谢惠顾"));
    EXPECT_TRUE(find<QCheckBox>(f, "qx")->isChecked());
    EXPECT_EQ(find<QLineEdit>(f, "kh")->text(), QStringLiteral("4"));
    EXPECT_EQ(find<QLineEdit>(f, "fs")->text(), QStringLiteral("2"));

    // A printer that has gone from the machine is not chosen.
    s.Print_Name = QStringLiteral("Removed_Printer");
    store(s);
    TF_Print_Setup again(kPrinters, nullptr);
    EXPECT_EQ(again.printerList()->currentIndex(), -1);
}

// The old printer is not in the list, so the dialog opens with none chosen. Saving must then stop
// before the first write: a changed title without a printer would leave the file half old and half
// new.
TEST_F(TF_Print_SetupTest, SaveWithoutAPrinterKeepsTheOldSettings)
{
    ReceiptSettings old;
    old.Print_Name = QStringLiteral("Removed_Printer");
    old.bt1 = u8("旧标题");
    store(old);
    TF_Print_Setup f(kPrinters, nullptr);
    find<QLineEdit>(f, "bt1")->setText(u8("新标题"));
    f.saveButton()->click();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.front().text, u8("请选择打印机！"));
    EXPECT_EQ(sink.shown.front().caption, ui::kCaptionInfo);
    EXPECT_EQ(sink.shown.front().icon, ui::Icon::Information);
    // A QDialog's result starts as Rejected, so this shows that the refused save did not accept
    // and close the dialog.
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(stored().bt1, u8("旧标题"));
    EXPECT_EQ(stored().Print_Name, QStringLiteral("Removed_Printer"));
}

TEST_F(TF_Print_SetupTest, SaveWritesEveryKeyAndNamesThePrinterAfterOn)
{
    TF_Print_Setup f(kPrinters, nullptr);
    // Index 2 is "XP-58 on lpt1"; what follows " on " is what gets stored, hence lpt1 in the check
    // below.
    f.printerList()->setCurrentIndex(2);
    find<QLineEdit>(f, "bt1")->setText(u8("泉码电脑"));
    find<QLineEdit>(f, "bt2")->setText(u8("欢迎您光临"));
    find<QLineEdit>(f, "jz1")->setText(u8("谢谢惠顾"));
    find<QLineEdit>(f, "jz2")->setText(QStringLiteral("Tel 0755-83211234"));
    find<QCheckBox>(f, "qx")->setChecked(true);
    find<QLineEdit>(f, "kh")->setText(QStringLiteral("3"));
    find<QLineEdit>(f, "fs")->setText(QStringLiteral("2"));
    f.saveButton()->click();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.front().text, u8("保存成功！"));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    const ReceiptSettings s = stored();
    EXPECT_EQ(s.Print_Name, QStringLiteral("lpt1"));
    EXPECT_EQ(s.bt1, u8("泉码电脑"));
    EXPECT_EQ(s.bt2, u8("欢迎您光临"));
    EXPECT_EQ(s.jz1, u8("谢谢惠顾"));
    EXPECT_EQ(s.jz2, QStringLiteral("Tel 0755-83211234"));
    EXPECT_TRUE(s.qx);
    EXPECT_EQ(s.kh, 3);
    EXPECT_EQ(s.fs, 2);
}

// Two dialogs on one folder: the first saves POS58, the second changes fields and is left with
// Esc, so the file must still hold what the first one wrote.
TEST_F(TF_Print_SetupTest, EnterInTheLastFooterSavesEscLeavesWithoutSaving)
{
    {
        TF_Print_Setup f(kPrinters, nullptr);
        f.show();
        f.activateWindow();
        // Keyboard focus depends on the window being active, which the window system grants in its
        // own time; without the wait the focus checks could run too early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 2000));
        f.printerList()->setCurrentIndex(1);
        QLineEdit* jz2 = find<QLineEdit>(f, "jz2");
        jz2->setText(u8("欢迎再来"));
        jz2->setFocus();
        QTest::keyClick(jz2, Qt::Key_Return);
        EXPECT_EQ(f.result(), int(QDialog::Accepted));
        EXPECT_EQ(stored().Print_Name, QStringLiteral("POS58"));
        EXPECT_EQ(stored().jz2, u8("欢迎再来"));
    }
    TF_Print_Setup f(kPrinters, nullptr);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 2000));
    f.printerList()->setCurrentIndex(0);
    QLineEdit* bt1 = find<QLineEdit>(f, "bt1");
    bt1->setText(u8("不要保存"));
    bt1->setFocus();
    // Pressing Enter must not trigger a save from here, as it does in jz2; the visible window and
    // the moved focus show that it did not.
    QTest::keyClick(bt1, Qt::Key_Return);   // Enter moves on to the next field
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.focusWidget(), find<QLineEdit>(f, "bt2"));
    QTest::keyClick(find<QLineEdit>(f, "bt2"), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    // Still the first dialog's printer, not Office_Laser at index 0, and bt1 stays empty because
    // the new title was never written.
    EXPECT_EQ(stored().Print_Name, QStringLiteral("POS58"));
    EXPECT_EQ(stored().bt1, QString());
}

}   // namespace

// A printer that is not a queue of this machine is typed: checked on "保存", kept as typed,
// shown again as typed, and the top-up receipt reaches it.
TEST_F(TF_Print_SetupTest, TypedNetworkPrinterOrDeviceIsCheckedAndKept)
{
    struct Case {
        const char* typed;
        const char* refusal;   // empty: accepted
    };
    // Three accepted forms, host with port, device path and bracketed IPv6 address, then three
    // refusals: port 0, a bare name that is no queue here, and a name with a # in it. The blanks
    // round the device path check that input is trimmed.
    const Case cases[] = {
        {"192.168.1.50:9100", ""},
        {" /dev/usb/lp0 ", ""},
        {"[::1]:9100", ""},
        {"printer.shop:0", "打印机“printer.shop:0”的端口号无效，请重新输入！"},
        {"Front_Desk", "本机没有打印机“Front_Desk”：请选择打印机，或输入网络打印机的“地址:端口”或设备路径！"},
        {"a#b", "“a#b”不是有效的打印机名称，请重新输入！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ReceiptSettings before;
        before.Print_Name = QStringLiteral("POS58");
        // A known printer is stored first in each round, so that a refusal can be seen to leave it
        // in place.
        store(before);
        sink.shown.clear();
        TF_Print_Setup f(kPrinters, nullptr);
        f.printerList()->setEditText(u8(c.typed));
        // save() is called directly for its return value. An empty refusal begins with the
        // terminating zero, so !*c.refusal is true exactly for the accepted cases.
        EXPECT_EQ(f.save(), !*c.refusal);
        ASSERT_EQ(sink.shown.size(), 1u);
        if (*c.refusal) {
            EXPECT_EQ(sink.shown.front().text, u8(c.refusal));
            EXPECT_EQ(stored().Print_Name, QStringLiteral("POS58"));
            continue;
        }
        EXPECT_EQ(sink.shown.front().text, u8("保存成功！"));
        EXPECT_EQ(stored().Print_Name, u8(c.typed).trimmed());
        // A second dialog must show the typed printer again although it is not in the list, and
        // without the blanks.
        TF_Print_Setup again(kPrinters, nullptr);
        EXPECT_EQ(again.printerList()->currentText(), u8(c.typed).trimmed());
    }
}

TEST_F(TF_Print_SetupTest, TopUpReceiptGoesAsARawJobToTheTypedNetworkPrinter)
{
    QTcpServer printer;
    // With no port given the system picks a free one, which goes into the typed address below, so
    // runs side by side do not collide.
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
    {
        TF_Print_Setup f(kPrinters, nullptr);
        f.printerList()->setEditText(QStringLiteral("127.0.0.1:%1").arg(printer.serverPort()));
        find<QLineEdit>(f, "bt1")->setText(u8("泉码电脑"));
        find<QLineEdit>(f, "kh")->setText(QStringLiteral("2"));
        // Print_hycz is given just the top-up data, so printer, title and kh reach it through the
        // saved settings; this save has to come first.
        ASSERT_TRUE(f.save());
    }
    sink.shown.clear();
    TPrint_Hycz h;
    h.hykh = QStringLiteral("M0001");
    h.hymc = u8("赵敏");
    h.czje = Currency::fromDouble(100);
    h.knje = Currency::fromDouble(150);
    // The print runs on its own thread because this one must accept the connection and read while
    // the job is being sent.
    std::thread job([&] { Print_hycz(h); });
    QByteArray got;
    if (printer.waitForNewConnection(30000)) {
        QTcpSocket* peer = printer.nextPendingConnection();
        // Goes on until the sender has closed and the buffer is drained; stopping at the
        // disconnect alone could lose the last bytes. The time limits keep a silent sender from
        // hanging the test.
        while (peer->state() == QAbstractSocket::ConnectedState || peer->bytesAvailable() > 0) {
            if (peer->bytesAvailable() == 0 && !peer->waitForReadyRead(30000)) break;
            got += peer->readAll();
        }
    }
    // Joined before any check that follows: destroying a std::thread that is still joinable ends
    // the process, so no ASSERT may stand between its start and this line.
    job.join();
    EXPECT_TRUE(sink.shown.empty()) << qPrintable(sink.texts().join(u'\n'));
    // The whole receipt in one job: the title and the card number in GBK, then the feed.
    EXPECT_TRUE(got.contains(QByteArray("\xc8\xaa\xc2\xeb\xb5\xe7\xc4\xd4")));   // 泉码电脑
    EXPECT_TRUE(got.contains("M0001"));
    // With kh set to 2 the job ends in two line feeds.
    EXPECT_TRUE(got.endsWith("\n\n"));
}
