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
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace qm;
using namespace qm::print;

QString u8(const char* s) { return QString::fromUtf8(s); }

const QStringList kPrinters = {QStringLiteral("Office_Laser"), QStringLiteral("POS58"),
                               QStringLiteral("XP-58 on lpt1")};

class TF_Print_SetupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_print_setup";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        setProgramFolderForTesting(m_folder.path());
        m_previous = ui::setSink(&sink);
    }
    void TearDown() override
    {
        ui::setSink(m_previous);
        setProgramFolderForTesting(QString());
    }
    void store(const ReceiptSettings& s)
    {
        IniFile ini = IniFile::sysSetup();
        writeReceiptSettings(ini, s);
    }
    static ReceiptSettings stored() { return readReceiptSettings(IniFile::sysSetup()); }
    template <typename W>
    static W* find(TF_Print_Setup& f, const char* name)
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
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(stored().bt1, u8("旧标题"));
    EXPECT_EQ(stored().Print_Name, QStringLiteral("Removed_Printer"));
}

TEST_F(TF_Print_SetupTest, SaveWritesEveryKeyAndNamesThePrinterAfterOn)
{
    TF_Print_Setup f(kPrinters, nullptr);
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

TEST_F(TF_Print_SetupTest, EnterInTheLastFooterSavesEscLeavesWithoutSaving)
{
    {
        TF_Print_Setup f(kPrinters, nullptr);
        f.show();
        f.activateWindow();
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
    QTest::keyClick(bt1, Qt::Key_Return);   // Enter moves on to the next field
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.focusWidget(), find<QLineEdit>(f, "bt2"));
    QTest::keyClick(find<QLineEdit>(f, "bt2"), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), int(QDialog::Rejected));
    EXPECT_EQ(stored().Print_Name, QStringLiteral("POS58"));
    EXPECT_EQ(stored().bt1, QString());
}

} // namespace
