// The member top-up receipt: the exact bytes the receipt printer gets, and what the operator
// is told when the printer is not there.
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/rawprint/RawPrinter.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace qm;
using namespace qm::print;

QString u8(const char* s) { return QString::fromUtf8(s); }
// Lets the expected text be written readably in the source and compared as the GBK bytes the
// printer gets.
QByteArray g(const char* s) { return gbk::encode(QString::fromUtf8(s)); }

// The explicit lengths matter: this sequence has a zero byte in the middle and kNormal ends in
// one, so building either from a plain C string would cut it short.
const QByteArray kPulse("\x1B\x70\x00\x3C\x3F", 5);
const QByteArray kDouble("\x1B\x21\x30", 3);
const QByteArray kNormal("\x1B\x21\x00", 3);
const QByteArray kStars = QByteArray(32, '*') + '\n';

// The bonus is kept apart from the payment, so the receipt has to add them: 100 + 20 gives the 120
// that body() expects as deposited. The 620 on the card is printed as given. The remark stays
// empty, which leaves its label alone on the line.
TPrint_Hycz topUp()
{
    TPrint_Hycz h;
    h.hykh = "HY0001";
    h.hymc = u8("王小明");
    h.rq = "2024-05-06 10:30:00";
    h.knje = Currency::fromInt(620);
    h.czje = Currency::fromInt(100);
    h.yhje = Currency::fromInt(20);
    h.czy = "admin";
    h.fkfs = u8("现金");
    return h;
}

// The part of one receipt between its titles and its footers.
QByteArray body(const char* printTime)
{
    // Everything but the print time is spelled out from the values in topUp(), so a change there
    // has to be repeated here. The print time is appended as raw bytes without GBK encoding, so
    // callers pass plain ASCII.
    return kStars + QByteArray(9, ' ') + QByteArray::fromHex("bbe1d4b1b3e4d6b5") + '\n' + kStars
        + g("充值时间：2024-05-06 10:30:00\n") + g("会员编号：HY0001\n") + g("会员名称：王小明\n")
        + g("卡内余额：620元\n") + kStars + g("交费金额：100元\n") + g("赠送金额：20元\n") + g("实际存入：120元\n")
        + g("付款方式：现金\n") + kStars + g("操作员：admin\n") + g("打印时间：") + printTime + '\n' + g("备注：\n")
        + kStars;
}

// Print_Name is left empty, which means no printing; a test that wants output through Print_hycz
// has to set it first.
ReceiptSettings shopSettings()
{
    ReceiptSettings s;
    s.bt1 = u8("泉码电脑");     // 4 characters: 8 - 2 = 6 spaces
    s.bt2 = u8("欢迎您光临");   // 5 characters: 16 - 2 = 14 spaces
    s.jz1 = u8("谢谢惠顾");
    s.jz2 = "Tel 0755-83211234";
    s.kh = 3;
    s.qx = true;
    s.fs = 1;
    return s;
}

TEST(HyczReceipt, OneReceiptByteForByte)
{
    const QByteArray want = kPulse + kDouble + QByteArray(6, ' ') + g("泉码电脑\n") + kNormal + QByteArray(14, ' ')
        + g("欢迎您光临\n") + body("2024-05-06 10:31:00") + g("谢谢惠顾\n") + "Tel 0755-83211234\n" + "\n\n\n";
    // Comparing spaced hex makes a mismatch readable byte by byte, control codes included.
    EXPECT_EQ(hyczReceipt(topUp(), shopSettings(), "2024-05-06 10:31:00").toHex(' '), want.toHex(' '));
}

TEST(HyczReceipt, CopiesRepeatTheWholeReceiptAndTheDrawerOpensOnce)
{
    ReceiptSettings s = shopSettings();
    s.qx = false;
    const QByteArray one = hyczReceipt(topUp(), s, "t");
    s.qx = true;
    s.fs = 2;
    EXPECT_EQ(hyczReceipt(topUp(), s, "t"), kPulse + one + one);
    s.fs = 0;
    // Zero copies drop the receipt but not the drawer pulse, which does not depend on the copy
    // count.
    EXPECT_EQ(hyczReceipt(topUp(), s, "t"), kPulse);
    s.fs = -1;
    s.qx = false;
    EXPECT_TRUE(hyczReceipt(topUp(), s, "t").isEmpty());
}

TEST(HyczReceipt, EmptyTitlesSendNoPrintModeAndEmptyFootersStillFeedTwoLines)
{
    ReceiptSettings s;   // no titles, no footers, no drawer, 10 feed lines
    // Empty footers still send their line ends, two here, before the ten feed lines. Empty titles
    // send nothing at all, so the receipt starts directly with the stars.
    const QByteArray want = body("2024-05-06 10:31:00") + "\n\n" + QByteArray(10, '\n');
    const QByteArray got = hyczReceipt(topUp(), s, "2024-05-06 10:31:00");
    EXPECT_EQ(got.toHex(' '), want.toHex(' '));
    EXPECT_FALSE(got.contains('\x1B'));
}

TEST(HyczReceipt, TitlesAreCentredByTheirLength)
{
    struct Case {
        const char* bt1;
        const char* bt2;
        int spaces1;
        int spaces2;
    };
    // The indent is 8 minus half the character count for the first title and 16 minus half for the
    // second, with whole-number division and never below zero. One character gives 8 - 0 = 8 and
    // 16 - 0 = 16; 20 characters give 8 - 10 and 34 give 16 - 17, both held at 0.
    const Case cases[] = {
        {"泉码电脑", "", 6, 0},
        {"", "欢迎您光临", 0, 14},
        {"泉码电脑科技有限公司南山区科技园店铺一二", "", 0, 0},   // 20 characters: no room to centre
        {"A", "B", 8, 16},
        {"", "这是一行足足有三十四个字的第二行标题这是一行足足有三十四个字的第二行", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bt1 + std::string("/") + c.bt2);
        ReceiptSettings s;
        s.bt1 = u8(c.bt1);
        s.bt2 = u8(c.bt2);
        const QByteArray got = hyczReceipt(topUp(), s, "t");
        QByteArray want;
        if (!s.bt1.isEmpty()) want += kDouble + QByteArray(c.spaces1, ' ') + gbk::encode(s.bt1) + '\n' + kNormal;
        if (!s.bt2.isEmpty()) want += QByteArray(c.spaces2, ' ') + gbk::encode(s.bt2) + '\n';
        // Requiring the stars right after the titles also proves that an empty title leaves no
        // blank line or print mode behind.
        EXPECT_TRUE(got.startsWith(want + kStars)) << qPrintable(QString::fromLatin1(got.left(80).toHex(' ')));
    }
}

// Amounts carry no padded decimals: 12.5 stays 12.5 and a zero bonus prints as 0. The deposited
// sum is again payment plus bonus, 12.5 + 0.
TEST(HyczReceipt, AmountsPrintInTheGeneralFormat)
{
    TPrint_Hycz h = topUp();
    h.czje = Currency::fromDouble(12.5);
    h.yhje = Currency();
    h.knje = Currency::fromDouble(1000.05);
    const QByteArray got = hyczReceipt(h, ReceiptSettings{}, "t");
    EXPECT_TRUE(got.contains(g("交费金额：12.5元\n")));
    EXPECT_TRUE(got.contains(g("赠送金额：0元\n")));
    EXPECT_TRUE(got.contains(g("实际存入：12.5元\n")));
    EXPECT_TRUE(got.contains(g("卡内余额：1000.05元\n")));
}

// Points the program folder at a temporary directory, so SysSetup.ini is read and written there
// and not in a real installation, and records the operator's messages in place of showing them.
class PrintHyczTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        setProgramFolderForTesting(m_folder.path());
        m_previous = ui::setSink(&sink);
    }
    void TearDown() override
    {
        // The recording sink is a member of the fixture, so the previous one has to be back before
        // the fixture is destroyed.
        ui::setSink(m_previous);
        setProgramFolderForTesting(QString());
    }
    // Print_hycz takes only the top-up record, so the printer settings have to reach it through
    // the ini file.
    void configure(ReceiptSettings s)
    {
        IniFile ini = IniFile::sysSetup();
        writeReceiptSettings(ini, s);
    }
    QString path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    ui::RecordingSink sink;

private:
    QTemporaryDir m_folder;
    ui::Sink* m_previous = nullptr;
};

TEST_F(PrintHyczTest, SettingsDefaultWhenTheSectionIsMissing)
{
    const ReceiptSettings s = readReceiptSettings(IniFile::sysSetup());
    EXPECT_EQ(s.Print_Name, QString());
    EXPECT_EQ(s.kh, 10);
    EXPECT_EQ(s.fs, 1);
    EXPECT_FALSE(s.qx);
    ReceiptSettings shop = shopSettings();
    shop.Print_Name = QStringLiteral("POS58");
    configure(shop);
    const ReceiptSettings back = readReceiptSettings(IniFile::sysSetup());
    EXPECT_EQ(back.Print_Name, shop.Print_Name);
    EXPECT_EQ(back.bt1, shop.bt1);
    EXPECT_EQ(back.jz2, shop.jz2);
    EXPECT_EQ(back.kh, 3);
    EXPECT_TRUE(back.qx);
}

TEST_F(PrintHyczTest, ReceiptGoesToTheConfiguredDeviceAsOneJob)
{
    ReceiptSettings s = shopSettings();
    // An absolute path is used as the device itself, so an ordinary file in the temporary folder
    // captures the raw job.
    s.Print_Name = path("lp0");
    configure(s);
    Print_hycz(topUp());
    EXPECT_TRUE(sink.shown.empty()) << qPrintable(sink.texts().join(u'\n'));
    QFile device(s.Print_Name);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const QByteArray got = device.readAll();
    // The print time is the clock's: read it back, then the rest must be the receipt exactly.
    const QByteArray label = g("打印时间：");
    const qsizetype at = got.indexOf(label);
    ASSERT_GE(at, 0);
    // The time is 19 characters long, as in "2024-05-06 10:31:00". Feeding it back into
    // hyczReceipt makes the whole job comparable although the clock has moved on.
    const QByteArray printTime = got.mid(at + label.size(), 19);
    EXPECT_TRUE(printTime.startsWith(QDate::currentDate().toString(Qt::ISODate).toLatin1()));
    EXPECT_EQ(got, hyczReceipt(topUp(), s, QString::fromLatin1(printTime)));
}

TEST_F(PrintHyczTest, NoPrinterConfiguredPrintsNothingAndSaysNothing)
{
    configure(shopSettings());
    Print_hycz(topUp());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(PrintHyczTest, MissingPrinterIsTold)
{
    QString why;
    // With a real queue of that name the first case would print a receipt on it and no message
    // would appear.
    if (rawprint::RawPrinter().installedPrinters(&why).contains(QStringLiteral("POS58")))
        GTEST_SKIP() << "this machine has a queue POS58";
    // One target for each way of naming a printer: a queue, a device path, a host with port, and a
    // name that is rejected as invalid.
    const struct {
        const char* target;
        const char* told;
    } cases[] = {
        {"POS58", "找不到小票打印机“POS58”"},   // a CUPS queue; here CUPS has none or does not run
        {"/nonexistent/usb/lp0", "无法打开打印设备“/nonexistent/usb/lp0”"},
        {"127.0.0.1:1", "无法连接网络打印机“127.0.0.1:1”"},
        {"bad name", "“bad name”不是有效的打印机名称"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Messages pile up in the sink, so each case starts empty for the count of exactly one to
        // hold.
        sink.shown.clear();
        ReceiptSettings s = shopSettings();
        s.Print_Name = QString::fromUtf8(c.target);
        configure(s);
        Print_hycz(topUp());
        ASSERT_EQ(sink.shown.size(), 1u);
        // Only the beginning is compared, which leaves room for further detail after the reason.
        EXPECT_TRUE(sink.shown.front().text.startsWith(u8("小票没有打印：") + u8(c.told)))
            << qPrintable(sink.shown.front().text);
        EXPECT_EQ(sink.shown.front().caption, ui::kCaptionInfo);
    }
}

}   // namespace
