// The receipt designer, the receipt and display settings and the captioned edit controls,
// driven offscreen: what they store, what they refuse, what the pane shows and prints, and
// the customer display they own while open.
#include "pos/printing/ReceiptLayout.h"
#include "pos/printing/tests/JobListener.h"
#include "pos/printing/tr/TRControls.h"
#include "pos/printing/ui/PaymentSetup.h"
#include "pos/printing/ui/PrinterList.h"
#include "pos/printing/ui/ReceiptCommands.h"
#include "pos/printing/ui/TF_PrintStyle.h"
#include "pos/printing/ui/TF_xp.h"
#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/PosState.h"
#include "pos/display/COM_KX.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/widgets/ReportDesigner.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/TestTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::pos;
using qm::pos::testing::JobListener;
using qm::testing::OnModal;

namespace {

// Each test writes the settings it needs, builds a real form, and drives it by setting child
// widgets by object name, calling the form's own handlers or sending keys. Results are read back
// from SysSetup.ini, from the recorded messages, and from the bytes that reach a loopback printer
// or a pseudo-terminal. The program folder, message sink, posState() and pub() are process-wide,
// so the base fixture swaps them in before a test and the derived fixtures must run its SetUp
// before touching any setting. Ini values a form shows on opening have to be stored before that
// form is constructed.
QString u8(const char* s) { return QString::fromUtf8(s); }

// A program folder of its own with SysSetup.ini, the messages recorded.
class FormsTest : public ::testing::Test {
protected:
    // The application has to exist before any widget is made, and the folder is redirected before
    // a test opens SysSetup.ini, so settings land in the temporary directory.
    void SetUp() override
    {
        qm::testing::ensureApplication(true);
        // An invalid QTemporaryDir has an empty path, and an empty path is what TearDown passes to
        // drop the override, so SetUp stops here instead.
        ASSERT_TRUE(m_dir.isValid());
        setProgramFolderForTesting(m_dir.path());
        m_previous = ui::setSink(&sink);
        posState() = PosState{};
        pub().U_Name = QStringLiteral("admin");
        // One '1' for each right, so everything is granted; a test of a refusal stores a shorter
        // or different string itself.
        posState().Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
    }
    // The global sink points at a member of this fixture, so it must be put back before the
    // fixture is destroyed.
    void TearDown() override
    {
        ui::setSink(m_previous);
        posState() = PosState{};
        setProgramFolderForTesting(QString());
    }
    // Type and object name must both match. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value; the name in the message tells which widget was not found.
    template <class W> static W* child(QWidget& form, const char* name)
    {
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // setChecked emits toggled but not clicked, so a handler connected to clicked does not run
    // through this helper.
    static void tick(QWidget& form, const char* name, bool on) { child<QCheckBox>(form, name)->setChecked(on); }
    static void setInt(QWidget& form, const char* name, int v) { child<TTRIntEdit>(form, name)->setValue(v); }
    QStringList texts() const { return sink.texts(); }

    ui::RecordingSink sink;
    QTemporaryDir m_dir;
    ui::Sink* m_previous = nullptr;
};

// ---- the captioned controls

class TRControlsTest : public FormsTest {};

// The edits sit in a shown and active window because focus changes and the keys that depend on
// them need one.
TEST_F(TRControlsTest, IntegerEditClampsReadsAndLeaves)
{
    QWidget host;
    auto* edit = new TTRIntEdit(&host);
    auto* next = new QLineEdit(&host);
    edit->move(80, 10);
    next->move(80, 50);
    edit->setCaption(u8("宽度"));
    edit->setMinValue(1);
    edit->setMaxValue(99);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // Text that is no number reads as the minimum, here 1, and 150 is cut to the maximum of 99 as
    // soon as it is set.
    edit->setText(QStringLiteral("abc"));
    EXPECT_EQ(edit->Value(), 1);
    edit->setValue(150);
    EXPECT_EQ(edit->text(), QStringLiteral("99"));
    edit->setFocus();
    // Ctrl+Up and Ctrl+Down step by one within the limits: at 99 the step up changes nothing and
    // the step down gives 98.
    QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("99"));
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("98"));
    QTest::keyClick(edit, Qt::Key_A);   // refused
    EXPECT_EQ(edit->text(), QStringLiteral("98"));
    // An empty edit is only corrected when it loses the focus; moving to the other edit fills in
    // the minimum.
    edit->clear();
    next->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1"));

    // Enter moves on and types nothing.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    // The caption stands to the left, vertically centred.
    EXPECT_LT(edit->boundLabel()->geometry().right(), edit->geometry().left());
    EXPECT_EQ(edit->boundLabel()->text(), u8("宽度"));

    // With no limits set nothing is clamped, so negative, zero and seven-digit values must come
    // back unchanged.
    auto* free = new TTRIntEdit(&host);
    for (const int v : {-123456, 0, 7654321}) {
        free->setValue(v);
        EXPECT_EQ(free->Value(), v);
    }
}

// The text after '&' goes to ItemsEx and the text before it becomes the label. An entry without
// '&' adds no code, so the two lists do not share indexes: 支付宝 is item 2 while its code 03 is
// ItemsEx[1].
TEST_F(TRControlsTest, ListsKeepCodesBesideTheirLabels)
{
    TTRComboBox list;
    list.Add(u8("现金&01"));
    list.Add(u8("银行卡"));
    list.Add(u8("支付宝&03"));
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(0), u8("现金"));
    EXPECT_EQ(list.ItemsEx, QStringList({QStringLiteral("01"), QStringLiteral("03")}));
    list.FindItem(u8("银行卡"));
    EXPECT_EQ(list.currentIndex(), 1);
    // A label that is not in the list clears the selection instead of leaving the previous one at
    // 1.
    list.FindItem(u8("微信"));
    EXPECT_EQ(list.currentIndex(), -1);
    list.Clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.ItemsEx.isEmpty());
}

// ---- the designer

class DesignerTest : public FormsTest {
protected:
    // The base runs first so that the ini belongs to the temporary folder. The printer is stored
    // after the defaults, so it is the value that stays.
    void SetUp() override
    {
        FormsTest::SetUp();
        DefaultPrintSet();
        IniFile ini = IniFile::sysSetup();
        ini.writeString(kPrintStyle, QStringLiteral("AdvComboBox_Print"), printer.target());
    }
    // Widget names are built from the keys of goodsColumns(), so a column added there is unticked
    // too, provided its check box follows the same naming.
    static void untickAllColumns(QWidget& form)
    {
        for (const GoodsColumn& c : goodsColumns())
            form.findChild<QCheckBox*>(QStringLiteral("CheckBox_Pos_") + QString::fromLatin1(c.key))->setChecked(false);
    }
    // Constructed with the fixture, before SetUp runs, so its port is already known when target()
    // is stored.
    JobListener printer;
};

// The n ticked columns must hold the positions 1 to n, in whatever order, and the message names
// the position nobody holds. With spid and spmc both at 1, two are ticked and position 2 is free;
// with dw alone at 2, position 1 is free. Ticking none is accepted.
TEST_F(DesignerTest, PositionsMustBeOneToN)
{
    TF_PrintStyle form(QStringList{}, nullptr);
    struct Case {
        QList<std::pair<const char*, int>> ticked;
        const char* told;   // nullptr: accepted
    };
    const Case cases[] = {
        {{{"spid", 1}, {"spmc", 1}}, "项目明细中的位数不正确，第[2]位不存在！"},
        {{{"dw", 2}}, "项目明细中的位数不正确，第[1]位不存在！"},
        {{}, nullptr},
        {{{"sl", 2}, {"zje", 1}}, nullptr},
    };
    for (const Case& c : cases) {
        untickAllColumns(form);
        for (const auto& [key, pos] : c.ticked) {
            tick(form, (std::string("CheckBox_Pos_") + key).c_str(), true);
            setInt(form, (std::string("TRIntEdit_Pos_ws_") + key).c_str(), pos);
        }
        // Cleared for each case, so the single message expected below belongs to this press:
        // either the refusal or the success text.
        sink.shown.clear();
        form.Button1Click();
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, c.told ? u8(c.told) : u8("保存完成！"));
    }
    // With no column the sample shows an empty heading and two empty rows.
    untickAllColumns(form);
    form.Button3Click();
    const QStringList pane = form.paneLines();
    const QString dashes(32, u'-');
    // The inner search finds the first row of dashes and the outer one starts just after it,
    // giving the second. If there is none the result is -1 and the next check stops the test
    // before mid() is used.
    const qsizetype at = pane.indexOf(dashes, pane.indexOf(dashes) + 1);   // the dashes after the head lines
    ASSERT_GE(at, 0);
    EXPECT_EQ(pane.mid(at + 1, 4), QStringList({QString(), QString(32, u'-'), QString(), QString()}));
}

// The stored queue is missing from the list handed to the form, so nothing is selected. Saving is
// then refused, the focus goes to the printer list, and the stored name is left untouched rather
// than overwritten with an empty one.
TEST_F(DesignerTest, AQueueNoLongerInstalledIsNotChosen)
{
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeString(kPrintStyle, QStringLiteral("AdvComboBox_Print"), QStringLiteral("OldPOS58"));
    }
    TF_PrintStyle form(QStringList{QStringLiteral("POS80")}, nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.printerList()->currentIndex(), -1);
    EXPECT_TRUE(form.printerList()->currentText().isEmpty());
    form.Button1Click();
    EXPECT_EQ(texts(), QStringList{u8("请选择打印机！")});
    EXPECT_TRUE(form.printerList()->hasFocus());
    EXPECT_EQ(IniFile::sysSetup().readString(kPrintStyle, QStringLiteral("AdvComboBox_Print")),
              QStringLiteral("OldPOS58"));

    // An installed queue and a typed network printer are kept as they are.
    for (const QString& stored : {QStringLiteral("POS80"), QStringLiteral("192.168.1.50:9100")}) {
        // A refusal comes back as an empty optional, which value_or turns into an empty string
        // that cannot equal the stored name.
        form.printerList()->setStoredPrinter(stored);
        QString why;
        EXPECT_EQ(form.printerList()->chosenPrinter(&why).value_or(QString()), stored);
    }
}

// The limit is on the product of the sides: 500 × 500 = 250000 is accepted and 501 × 500 = 250500
// is refused. After each refusal the edit must still hold the last accepted path.
TEST_F(DesignerTest, PicturesUpToAQuarterMillionPixels)
{
    TF_PrintStyle form(QStringList{}, nullptr);
    tick(form, "CheckBox_Pos_kttb", true);
    EXPECT_TRUE(child<QLineEdit>(form, "AdvEdit_kttp")->isEnabled());
    QTemporaryDir dir;
    const auto picture = [&](int w, int h) {
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(Qt::white);
        const QString path = dir.filePath(QStringLiteral("p%1x%2.bmp").arg(w).arg(h));
        EXPECT_TRUE(i.save(path, "BMP"));
        return path;
    };
    const QString fits = picture(500, 500);
    EXPECT_TRUE(form.choosePicture(true, fits));
    EXPECT_EQ(child<QLineEdit>(form, "AdvEdit_kttp")->text(), fits);
    EXPECT_FALSE(form.choosePicture(true, picture(501, 500)));
    EXPECT_EQ(texts(), QStringList{u8("图片长*宽(单位像素)的乘积不能大于250000(500像素*500像素)！")});
    EXPECT_EQ(child<QLineEdit>(form, "AdvEdit_kttp")->text(), fits);
    EXPECT_FALSE(form.choosePicture(true, dir.filePath(QStringLiteral("none.bmp"))));
    EXPECT_EQ(child<QLineEdit>(form, "AdvEdit_kttp")->text(), fits);
    tick(form, "CheckBox_Pos_kttb", false);
    EXPECT_FALSE(child<QLineEdit>(form, "AdvEdit_kttp")->isEnabled());
}

// An ini value takes one line, so the two breaks between three lines are stored as kIniLineBreak
// and turned back when a second form loads them.
TEST_F(DesignerTest, AThreeLineFooterRoundTrips)
{
    {
        TF_PrintStyle form(QStringList{}, nullptr);
        child<QPlainTextEdit>(form, "TRMemo_Pos_Jz")
            ->setPlainText(u8("谢谢惠顾\n七天无理由退换\n服务电话 400-800-1234"));
        form.Button1Click();
    }
    const QString stored = IniFile::sysSetup().readString(kPrintStyle, QStringLiteral("TRMemo_Pos_Jz"));
    EXPECT_EQ(stored.count(QChar(kIniLineBreak)), 2);
    EXPECT_FALSE(stored.contains(u'\n'));
    TF_PrintStyle again(QStringList{}, nullptr);
    EXPECT_EQ(child<TTRMemo>(again, "TRMemo_Pos_Jz")->Lines().size(), 3);
}

TEST_F(DesignerTest, TheSampleFollowsTheWidthAndPrintsAsThePaneShowsIt)
{
    TF_PrintStyle form(QStringList{}, nullptr);
    form.Button5Click();
    EXPECT_EQ(texts(), QStringList{u8("请先预览小票内容，再打印测试页！")});
    // The wait ends early only when a job arrives, so proving that none comes costs the whole
    // time; 300 ms replaces the default five seconds.
    EXPECT_TRUE(printer.jobs(1, 300).empty());

    form.Button3Click();
    EXPECT_TRUE(form.paneLines().contains(QString(32, u'-')));
    // Index 4 is the 58-character paper. Changing it alone must lay the pane out again, so the
    // 32-dash rows vanish and 58-dash rows appear.
    child<QComboBox>(form, "Pos_PrintWidth")->setCurrentIndex(4);   // no preview pressed again
    const QStringList wide = form.paneLines();
    EXPECT_FALSE(wide.contains(QString(32, u'-')));
    EXPECT_TRUE(wide.contains(QString(58, u'-')));
    EXPECT_EQ(wide.first(), FormatStrClient(u8("测试标题1"), 58, 1));
    EXPECT_EQ(wide.mid(wide.size() - 10), QStringList(10, QString()));   // the feed lines

    form.Button3Click();   // stores the wider paper
    form.Button5Click();
    const auto jobs = printer.jobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    // The expected job is built from the pane's lines and the record read back from the ini, which
    // is why the new width has to be stored before the test page is printed.
    EXPECT_EQ(jobs[0], receiptJob(form.paneLines(), readPrintRecord(IniFile::sysSetup())));
}

// ---- the settings dialog

class SettingsTest : public FormsTest {
protected:
    // Three COM names lead to the same pseudo-terminal, so whichever of these ports a test
    // selects, its bytes arrive in m_display.
    void SetUp() override
    {
        FormsTest::SetUp();
        ASSERT_TRUE(m_display.isOpen());
        IniFile ini = IniFile::sysSetup();
        for (const int port : {1, 3, 10})
            ini.writeString(QStringLiteral("COM_KX"), QStringLiteral("COM%1").arg(port), m_display.devicePath());
    }
    // The open port and the opener are global. The opener must be dropped because a test installs
    // a lambda that refers to its own local variable.
    void TearDown() override
    {
        COM_Close();
        setPaymentSetupOpener({});
        FormsTest::TearDown();
    }
    // Each call hands over only what came since the last one: the tests compare a later read
    // without the earlier clear byte.
    QByteArray received() const { return m_display.received(); }
    // The default of -1 tells a key that was never written from a stored 0.
    static int stored(const char* section, const char* key, int def = -1)
    {
        return IniFile::sysSetup().readInteger(QString::fromLatin1(section), QString::fromLatin1(key), def);
    }
    qm::testing::PseudoTerminal m_display;
};

TEST_F(SettingsTest, AStoredPortOpensTheDisplayUntilTheDialogCloses)
{
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeInteger(QStringLiteral("F_xp"), QStringLiteral("COM_KX"), 1);
    }
    {
        TF_xp dialog;
        EXPECT_EQ(received(), QByteArray("\x0C"));   // opened, cleared
        child<QLineEdit>(dialog, "Edit_KX2")->setText(QStringLiteral("25.5"));
        child<QPushButton>(dialog, "Button_KX2")->click();
        EXPECT_EQ(received(), QByteArray("\x1Bs2\x1BQA25.5\r"));
        dialog.reject();
        EXPECT_FALSE(COM_Data(TotalLamp, 1));   // closed with the dialog
    }
}

TEST_F(SettingsTest, ModesAreWrittenAtOnceThePortOnlyByF4)
{
    TF_xp dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The button numbered m + 1 stores m, so RadioButton4 stores 3; each click must reach the ini
    // without a save.
    for (const int m : {3, 1, 0, 2}) {
        child<QRadioButton>(dialog, (std::string("RadioButton") + std::to_string(m + 1)).c_str())->click();
        EXPECT_EQ(stored("F_xp", "RadioButton1"), m);
    }
    auto* port = child<QComboBox>(dialog, "COM_KX");
    EXPECT_EQ(port->itemText(10), QStringLiteral("CM10"));
    // Selecting a port opens it at once, seen by the clear byte, but the key still reads -1 until
    // F4 stores the index.
    port->setCurrentIndex(10);
    EXPECT_EQ(received(), QByteArray("\x0C"));
    EXPECT_EQ(stored("F_xp", "COM_KX"), -1);
    QTest::keyClick(port, Qt::Key_F4);
    EXPECT_EQ(stored("F_xp", "COM_KX"), 10);
    EXPECT_EQ(texts(), QStringList{u8("保存成功！")});

    child<QRadioButton>(dialog, "RadioButton_hb")->setChecked(true);
    child<QRadioButton>(dialog, "RadioButton_ck")->setChecked(true);
    QTest::keyClick(port, Qt::Key_F6);
    EXPECT_EQ(stored("POS", "ys"), 1);
    EXPECT_EQ(stored("POS", "ms"), 0);
}

TEST_F(SettingsTest, TemplateDesignersNeedRightFiveAndPaymentsAdmin)
{
    // Beside the program: report/ with the shipped templates.
    QFile::link(QStringLiteral(QM_REPORT_DIR), inProgramFolder(QStringLiteral("report")));
    TF_xp dialog;
    // Only the fifth character counts here: 11110 is refused and 11111 is let through.
    posState().Posqx = QStringLiteral("11110");
    dialog.openTemplateDesigner(1);
    EXPECT_EQ(texts(), QStringList{u8("您没有权限操作该功能！")});

    posState().Posqx = QStringLiteral("11111");
    QString opened;
    // The handler must be in place before the designer opens, since the modal call returns only
    // once the dialog is closed. The path is copied out because the designer is at hand only
    // inside the handler.
    OnModal<report::ReportDesigner> close([&](report::ReportDesigner* d) {
        opened = d->path();
        static_cast<QDialog*>(d)->reject();
    });
    sink.shown.clear();
    dialog.openTemplateDesigner(2);
    EXPECT_TRUE(opened.endsWith(QStringLiteral("report/POSDJ.qmr"))) << opened.toStdString();
    EXPECT_TRUE(sink.shown.empty());

    // Payment setup goes by the user name: the rights string still grants everything, and cashier
    // is refused all the same.
    pub().U_Name = QStringLiteral("cashier");
    dialog.paymentSetup();
    EXPECT_EQ(texts().last(), u8("只能“admin”用户才有权限设置该功能！"));
    pub().U_Name = QStringLiteral("admin");
    dialog.paymentSetup();
    EXPECT_EQ(texts().last(), u8("该功能模块未安装"));
    QWidget* parent = nullptr;
    // With an opener set the dialog passes itself as the parent; without one it can only report
    // that the module is not installed.
    setPaymentSetupOpener([&](QWidget* p) { parent = p; });
    dialog.paymentSetup();
    EXPECT_EQ(parent, &dialog);
}

TEST_F(SettingsTest, TheCheckoutCommandsAreRegisteredAndF6ReopensTheSavedPort)
{
    registerReceiptCommands();
    EXPECT_TRUE(hasCounterCommand(QStringLiteral("OpenQX")));
    ASSERT_TRUE(hasCounterCommand(QStringLiteral("Set_Xp")));

    TForm1 form;
    // Puts the display in the state checkout has it in, open on port 1, before the settings dialog
    // takes over.
    posState().KX_Open = COM_Open(1, kDisplayBaud);
    ASSERT_TRUE(posState().KX_Open);
    received();
    OnModal<TF_xp> work([](TF_xp* d) {
        d->findChild<QComboBox*>(QStringLiteral("COM_KX"))->setCurrentIndex(3);
        d->saveDisplay();
        d->accept();
    });
    EXPECT_TRUE(runCounterCommand(QStringLiteral("Set_Xp"), form));
    EXPECT_EQ(work.seen(), 1);
    EXPECT_EQ(stored("F_xp", "COM_KX"), 3);
    // When the command returns the display must be open again for checkout, although closing the
    // dialog by itself leaves the port shut.
    EXPECT_TRUE(posState().KX_Open);
    EXPECT_TRUE(COM_Data(TotalLamp, 2));
}

}   // namespace
