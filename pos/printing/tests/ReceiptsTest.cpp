// The counter's receipts against the real server and a downloaded local file: the text
// receipt's bytes as a network printer on loopback receives them (compared with golden files),
// the byte-width rules, the picture encoding, the template receipts laid out, and the
// failures a cashier must be told of.
#include "pos/printing/PosPrintBmp.h"
#include "pos/printing/PosReceipts.h"
#include "pos/printing/ReceiptLayout.h"
#include "pos/printing/tests/JobListener.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Report.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::pos;
using qm::pos::testing::JobListener;

namespace {

// Sales are written by SQL and printed with PrintXP, and the outcome is caught where it leaves the
// program: bytes at a loopback printer in mode 3, rendered templates through a replaced document
// output in modes 1 and 2, and messages in the sink. PrintXP picks up the layout and mode from
// SysSetup.ini on each call, so a test changes a setting and prints again. Net_zt selects the
// server (1) or the local file (2). The listener keeps its jobs for the whole test, so a later
// print must say how many came before. The remaining suites call the settings, text and picture
// routines directly, with neither server nor printer.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Sixteen bytes to a line, so a failed comparison shows the row that changed; 17 bytes give two
// lines, the second holding one byte.
QString hexLines(const QByteArray& bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); i += 16)
        out += QString::fromLatin1(bytes.mid(i, 16).toHex(' ').toUpper()) + u'\n';
    return out;
}

// Golden files beside this test; QM_UPDATE_GOLDEN=1 writes them afresh.
void expectGolden(const QByteArray& bytes, const char* name)
{
    const QString path = QStringLiteral(QM_GOLDEN_DIR "/%1.hex").arg(QString::fromLatin1(name));
    // Only the presence of the variable counts, so even 0 switches to writing. Nothing is compared
    // in such a run.
    if (qEnvironmentVariableIsSet("QM_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hexLines(bytes).toLatin1());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    // Compared as std::string so that a failure prints readable hex lines.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).toStdString(), hexLines(bytes).toStdString()) << name;
}

// The search resumes one byte after each hit, so overlapping matches count: "aa" is found twice in
// "aaa".
int count(const QByteArray& hay, const QByteArray& needle)
{
    int n = 0;
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) ++n;
    return n;
}

// The length is given because the third byte is zero; without it the array would end after two
// bytes.
const QByteArray kPulse("\x1B\x70\x00\x3C\x3F", 5);

struct SaleRow {
    const char* djid;
    const char* member;     // C_id; empty: no member
    const char* payments;   // ", FK_Xj, ..." columns and values follow the fixed ones
    const char* values;
};

class Receipts : public qm::testing::ServerTest {
protected:
    static void SetUpTestSuite()
    {
        qm::testing::ensureApplication(true);   // the templates lay out text
        ServerTest::SetUpTestSuite();
        // Two goods and a gold member, the rows the sales point at.
        server().execStraight(
            u8("insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm, P_Brand, P_Address, P_RetailPrice) "
               "values ('SP01', '金士顿U盘16G', '个', '6901234560012', 'DTX/16GB', '深圳', 15)"));
        server().execStraight(
            u8("insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm, P_Brand, P_Address, P_RetailPrice) "
               "values ('SP02', '罗技无线鼠标M185黑色', '只', '6901234560047', 'M185', '苏州', 15)"));
        server().execStraight(
            u8("insert into Member (M_ID, M_Name, M_Tel, M_Type, M_Money, M_Consume, M_Integral, M_Address) "
               "values ('HY900', '周敏', '15912345888', '金卡会员', 2512, 1554, 15425, '新华路8号')"));
    }
    // Every test starts from an empty posState(), a new local file, the initial layout, this
    // fixture's printer and mode 3, whatever the test before it changed.
    void SetUp() override
    {
        ServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        pub().U_Name = QStringLiteral("admin");
        posState().Net_zt = 1;
        IniFile ini = IniFile::sysSetup();
        // DefaultPrintSet leaves a section alone once it holds a paper width, so the old one has
        // to be erased for the initial layout to be written.
        ini.eraseSection(kPrintStyle);
        ini.eraseSection(QStringLiteral("F_xp"));
        DefaultPrintSet();
        style(QStringLiteral("AdvComboBox_Print"), printer.target());
        mode(3);
        // Instead of going to a preview or printer, a report's variables and laid-out pages are
        // kept for the test to inspect.
        m_previousOutput = print::setDocumentOutput([this](report::Report& r, bool) {
            previewed.push_back({r.variables(), r.layout()});
        });
        // QFile::link does not replace an existing entry, so a link that is already there is
        // removed first.
        QFile::remove(inProgramFolder(QStringLiteral("report")));
        QFile::link(QStringLiteral(QM_REPORT_DIR), inProgramFolder(QStringLiteral("report")));
    }
    // The output hook captures this fixture and must be replaced before the fixture goes away. The
    // local file and the SQL route are global as well and are released before the base tears down.
    void TearDown() override
    {
        print::setDocumentOutput(m_previousOutput);
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        ServerTest::TearDown();
    }

    static void style(const QString& key, const QString& value)
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeString(kPrintStyle, key, value);
    }
    // As the tests use them, 3 prints the text receipt, 1 and 2 use templates, and 0 or an unknown
    // number prints nothing.
    static void mode(int m)
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), m);
    }

    // The sale's head and its two lines, written straight where the save would have put them.
    static QStringList saleSql(const QString& djid, bool member)
    {
        const QString id = sql::quote(djid);
        QStringList s;
        // The member sale names HY900 and puts an amount in every payment column. The other has an
        // empty C_id, pays 28.5 in cash with zero in the other kinds, and carries the customer's
        // phone in InvoiceNO.
        s << u8("insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, YS_je, SS_je, YH_je, "
                "Personnel_Name, "
                "U_Name, FK_Xj, FK_Czk, FK_Xyk, FK_Djq, FK_JF, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID, jf) values (")
                + id
                + (member
                       ? u8(", '2026-12-16 10:15:00', 'HY900', '周敏', '主仓库', '', 28.5, 28, 0.5, '张晓明', 'admin', "
                            "10, 5, 4, 3, 2, 1.5, 1, 0.5, 0.5, 'ORD778899', 28)")
                       : u8(
                           ", '2026-12-16 10:20:00', '', '零售客户', '主仓库', '13800001111', 28.5, 28.5, 0, '张晓明', "
                           "'admin', 28.5, 0, 0, 0, 0, 0, 0, 0, 0, '', 0)"));
        s << u8("insert into StockChange (id, Zt, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, ch, W_Name, Date_Time) values (")
                + id + u8(", 3, 'SP01', '个', '6901234560012', 15, 1, 1, '', '主仓库', '2026-12-16 10:15:00')");
        // With dzl at 0.9 this line comes to 15 × 1 × 0.9 = 13.50, which together with the first
        // line's 15.00 makes the head's YS_je of 28.5. Change one and the others must follow.
        s << u8("insert into StockChange (id, Zt, P_ID, T_P_Unit, T_P_Tm, Dj, Sl, dzl, ch, W_Name, Date_Time) values (")
                + id
                + u8(", 3, 'SP02', '只', '6901234560047', 15, 1, 0.9, 'M185A0921', '主仓库', '2026-12-16 10:15:00')");
        return s;
    }
    static void saveOnline(const QString& djid, bool member)
    {
        for (const QString& s : saleSql(djid, member)) server().execStraight(s);
    }
    // Runs the same statements against the local file, so an online and an offline sale differ
    // only in the number passed in.
    static void saveOffline(const QString& djid, bool member)
    {
        for (const QString& s : saleSql(djid, member)) {
            QString error;
            ASSERT_TRUE(localExec(s, &error)) << error.toStdString();
        }
    }
    // Brings the goods and the member from the server into the local file, where an offline
    // receipt looks them up. The engine reports through text lines, so a failure is recognised by
    // the words 出错 or 失败 in them.
    void download()
    {
        QStringList failures;
        UpdateClient engine([&](const QString& line) {
            if (line.contains(u8("出错")) || line.contains(u8("失败"))) failures << line;
        });
        engine.Update_Client({});
        ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        QString r;
        ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    }
    // The sale printed in mode 3; the one job received.
    QByteArray printText(const QString& djid, Currency zl, std::size_t jobsBefore = 0)
    {
        EXPECT_TRUE(PrintXP(djid, zl)) << sink.texts().join('\n').toStdString();
        // jobsBefore is both the number of earlier jobs and the index of the new one: with 1
        // earlier it waits for two and returns the second. If nothing arrives in time the result
        // is empty and the caller's comparison fails.
        const auto all = printer.jobs(jobsBefore + 1);
        return all.size() > jobsBefore ? all[jobsBefore] : QByteArray();
    }

    // Variables and rendered text are kept apart because a value handed to a template need not
    // appear on the page.
    struct Previewed {
        QMap<QString, QString> vars;
        report::RenderedDocument doc;
        QStringList texts() const
        {
            QStringList all;
            for (const report::RenderedPage& p : doc.pages) all << p.texts();
            return all;
        }
    };
    JobListener printer;
    std::vector<Previewed> previewed;
    print::DocumentOutput m_previousOutput;
};

// ---- the text receipt, as the printer receives it

TEST_F(Receipts, MemberSaleWithEveryPaymentOnTheInitialLayout)
{
    saveOnline(QStringLiteral("LS20261216-0001"), true);
    // The change of 0.50 is an argument of the print call and is not read from the sale's row.
    const QByteArray job = printText(QStringLiteral("LS20261216-0001"), Currency::fromDouble(0.5));
    expectGolden(job, "member_every_payment");
    const QString text = gbk::decode(job);
    // 63-byte heading and goods rows on a 32-character roll: each prints as two lines.
    EXPECT_TRUE(text.contains(u8("商品名称") + QString(18, u' ') + u8("单位\n商品编号  原价    数量   总金额\n")));
    EXPECT_TRUE(text.contains(u8("订  单  号:ORD778899\n")));
    EXPECT_TRUE(text.contains(u8("订 单 号:ORD778899\n")));
    EXPECT_FALSE(text.contains(u8("联系电话")));   // not in the initial layout
    EXPECT_TRUE(text.contains(u8("会员卡号：HY900\n")));
    EXPECT_TRUE(text.contains(u8("找零金额：0.50元\n")));
    EXPECT_EQ(count(job, kPulse), 1);
    // The initial layout feeds ten lines, and printer kind 0 cuts with these two bytes.
    EXPECT_TRUE(job.endsWith(QByteArray(10, '\n') + QByteArray("\x1B\x69", 2)));
}

TEST_F(Receipts, ReprintWithoutMemberLeavesOutTheBlockAndTheZeroKinds)
{
    saveOnline(QStringLiteral("LS20261216-0002"), false);
    // A default Currency is zero. The change line is still printed as 0.00, while payment kinds
    // with a zero amount are left out.
    const QByteArray job = printText(QStringLiteral("LS20261216-0002"), Currency());
    expectGolden(job, "no_member_reprint");
    const QString text = gbk::decode(job);
    EXPECT_TRUE(text.contains(u8("找零金额：0.00元\n")));
    EXPECT_TRUE(text.contains(u8("现金支付：28.50元\n")));
    for (const char* absent : {"储值卡支付", "银行卡支付", "支付宝支付", "会员卡号", "本次积分"})
        EXPECT_FALSE(text.contains(u8(absent))) << absent;
    // After the change line one row of dashes, then the signature: no member block and its dashes.
    EXPECT_TRUE(text.contains(u8("找零金额：0.00元\n--------------------------------\n客户签字")));
}

TEST_F(Receipts, OneSaleOnlineAndOfflinePrintsTheSameBytesButTheNumber)
{
    // Downloaded before either sale is saved, so the local file gets the goods and member from the
    // server but its sale only from saveOffline.
    download();
    saveOnline(QStringLiteral("LS20261216-0003"), true);
    saveOffline(QStringLiteral("LX20261216-0003"), true);
    const QByteArray online = printText(QStringLiteral("LS20261216-0003"), Currency::fromDouble(2));
    // From here on reads go to the local file; the online receipt must already have been printed.
    posState().Net_zt = 2;
    const QByteArray offline = printText(QStringLiteral("LX20261216-0003"), Currency::fromDouble(2), 1);
    // Two empty jobs would compare equal, so the first is checked before it serves as the
    // expectation.
    ASSERT_FALSE(online.isEmpty());
    QByteArray expected = online;
    // Both numbers have 15 characters, so the replacement shifts no padding or line break.
    expected.replace("LS20261216-0003", "LX20261216-0003");
    EXPECT_EQ(hexLines(offline).toStdString(), hexLines(expected).toStdString());
}

TEST_F(Receipts, CopiesDrawerAndCutByPrinterKind)
{
    saveOnline(QStringLiteral("LS20261216-0004"), false);
    // With two copies the drawer opens once, at the very start of the job, while the cut and the
    // signature line appear once per copy.
    style(QStringLiteral("AdvEdit_fs"), QStringLiteral("2"));
    struct Case {
        int kind;
        QByteArray cut;
    };
    const Case cases[] = {{0, QByteArray("\x1B\x69", 2)}, {1, QByteArray("\x1D\x56\x31", 3)}};
    std::size_t jobs = 0;
    for (const Case& c : cases) {
        style(QStringLiteral("TRComboBox_Pos_Dyjlx"), QString::number(c.kind));
        // jobs++ passes the count before this print, so each round looks at its own job.
        const QByteArray job = printText(QStringLiteral("LS20261216-0004"), Currency(), jobs++);
        EXPECT_EQ(count(job, kPulse), 1) << c.kind;
        EXPECT_TRUE(job.startsWith(kPulse)) << c.kind;
        EXPECT_EQ(count(job, c.cut), 2) << c.kind;
        EXPECT_EQ(count(job, gbk::encode(u8("客户签字"))), 2) << c.kind;
    }
}

TEST_F(Receipts, NoCopyStillOpensTheDrawerAndNoFeedLeavesNoBlankLines)
{
    saveOnline(QStringLiteral("LS20261216-0005"), false);
    style(QStringLiteral("AdvEdit_fs"), QStringLiteral("0"));
    // With zero copies the whole job is the drawer pulse, nothing before or after it.
    EXPECT_EQ(printText(QStringLiteral("LS20261216-0005"), Currency()), kPulse);

    style(QStringLiteral("AdvEdit_fs"), QStringLiteral("1"));
    // With no feed and no cut, the job must end at the signature line's own line break.
    style(QStringLiteral("AdvEdit_Kh"), QStringLiteral("0"));
    style(QStringLiteral("CheckBox_Pos_qz"), QStringLiteral("0"));
    const QByteArray job = printText(QStringLiteral("LS20261216-0005"), Currency(), 1);
    EXPECT_TRUE(job.endsWith(gbk::encode(u8("客户签字：______________")) + '\n'));
}

TEST_F(Receipts, TitleSizeFollowsTheKindAndOnlyAnUnspacedTitle)
{
    saveOnline(QStringLiteral("LS20261216-0006"), false);
    // Turns the drawer pulse off so that the title's bytes are the first in the job.
    style(QStringLiteral("CheckBox_Pos_qx"), QStringLiteral("0"));
    struct Case {
        const char* title;
        int size;
        int kind;
        QByteArray before;   // before the title line; empty: printed as it is
        QByteArray after;
    };
    // The same size is sent with ESC ! for kind 0 and with GS ! for kinds 3 and 4, followed by a
    // reset to normal. The title with spaces at its ends gets neither, although the same size is
    // set.
    const Case cases[] = {
        {"测试标题1", 1, 0, QByteArray("\x1B\x21\x10", 3), QByteArray("\x1B\x21\x00", 3)},
        {"测试标题1", 3, 3, QByteArray("\x1D\x21\x11", 3), QByteArray("\x1D\x21\x00", 3)},
        {"测试标题1", 1, 4, QByteArray("\x1D\x21\x01", 3), QByteArray("\x1D\x21\x00", 3)},
        {"  测试标题1 ", 1, 0, {}, {}},
    };
    std::size_t jobs = 0;
    for (const Case& c : cases) {
        style(QStringLiteral("TRMemo_Pos_Bt1"), u8("\"") + u8(c.title) + u8("\""));   // quoted: the spaces stay
        style(QStringLiteral("TRComboBox_Pos_Font"), QString::number(c.size));
        style(QStringLiteral("TRComboBox_Pos_Dyjlx"), QString::number(c.kind));
        const QByteArray job = printText(QStringLiteral("LS20261216-0006"), Currency(), jobs++);
        // The expected line is centred by the program's own routine; its space counts are checked
        // with fixed numbers in the text routine tests.
        const QString centred = FormatStrClient(u8(c.title), 32, c.size);
        const QByteArray line = gbk::encode(centred) + '\n';
        const QByteArray expected = c.before + line + c.after;
        EXPECT_EQ(job.left(expected.size()).toHex(' ').toStdString(), expected.toHex(' ').toStdString())
            << c.title << " kind " << c.kind;
    }
}

TEST_F(Receipts, BothPicturesFrameEachCopyAndAnUnreadableOneIsLeftOut)
{
    QTemporaryDir dir;
    QImage logo(8, 30, QImage::Format_RGB32);
    logo.fill(Qt::black);
    const QString logoPath = dir.filePath(QStringLiteral("logo.BMP"));
    ASSERT_TRUE(logo.save(logoPath, "BMP"));
    saveOnline(QStringLiteral("LS20261216-0007"), false);
    style(QStringLiteral("CheckBox_Pos_qx"), QStringLiteral("0"));
    style(QStringLiteral("CheckBox_Pos_kttb"), QStringLiteral("1"));
    style(QStringLiteral("AdvEdit_kttp"), logoPath);
    style(QStringLiteral("CheckBox_Pos_ewm"), QStringLiteral("1"));
    // The second picture is switched on but its file does not exist: the receipt still prints and
    // no message is shown.
    style(QStringLiteral("AdvEdit_ewm"), dir.filePath(QStringLiteral("missing.bmp")));
    const QByteArray job = printText(QStringLiteral("LS20261216-0007"), Currency());
    const QByteArray picture = pictureBytes(logoPath);
    // Every array starts with an empty one, so without this check a picture that failed to encode
    // would pass the next line.
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_TRUE(job.startsWith(picture));
    EXPECT_EQ(count(job, picture), 1);
    EXPECT_TRUE(sink.shown.empty());
}

// ---- modes and failures

TEST_F(Receipts, ModeZeroOrNoSectionPrintsNothingAndOpensNoDrawer)
{
    saveOnline(QStringLiteral("LS20261216-0008"), false);
    // -1 stands for a missing section and comes last because it erases the mode that the other two
    // cases set.
    for (const int m : {0, 7, -1}) {
        if (m < 0) {
            IniFile ini = IniFile::sysSetup();
            ini.eraseSection(QStringLiteral("F_xp"));
        } else {
            mode(m);
        }
        EXPECT_FALSE(PrintXP(QStringLiteral("LS20261216-0008"), Currency()));
    }
    // One short wait after the loop covers all three calls; a job holding only the drawer pulse
    // would fail here too.
    EXPECT_TRUE(printer.jobs(1, 300).empty());
    EXPECT_TRUE(previewed.empty());
}

TEST_F(Receipts, CashDrawerOpensWhateverTheReceiptSetting)
{
    // The check box governs the pulse sent with a receipt; the cash drawer command must ignore it.
    style(QStringLiteral("CheckBox_Pos_qx"), QStringLiteral("0"));
    OpenQX();
    const auto jobs = printer.jobs(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], kPulse);
}

TEST_F(Receipts, PrinterFailuresAreToldAndTheSaleStays)
{
    saveOnline(QStringLiteral("LS20261216-0009"), false);
    struct Case {
        QString target;
        const char* told;
    };
    // A port nothing listens on: the listener of another test, closed.
    quint16 closed = 0;
    {
        // The listener is closed and its thread joined at the end of the block, which leaves a
        // port number that was just valid and now refuses connections.
        JobListener gone;
        closed = quint16(gone.target().section(u':', 1).toUInt());
    }
    const Case cases[] = {
        {QStringLiteral("127.0.0.1:%1").arg(closed), "打印失败:无法连接网络打印机"},
        {QStringLiteral("-bad name"), "打印失败:"},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        style(QStringLiteral("AdvComboBox_Print"), c.target);
        EXPECT_FALSE(PrintXP(QStringLiteral("LS20261216-0009"), Currency()));
        ASSERT_EQ(sink.shown.size(), 1u) << c.target.toStdString();
        // Only the beginning is compared, since the rest of the text depends on how the print
        // failed.
        EXPECT_TRUE(sink.shown[0].text.startsWith(u8(c.told))) << sink.shown[0].text.toStdString();
    }
    // A failed print must not undo the sale, so its head row is read back.
    DataSet still;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id from PJ_CK where id='LS20261216-0009'"), still));
    EXPECT_EQ(still.recordCount(), 1);
}

TEST_F(Receipts, ANumberMatchingNoSaleIsToldAndNothingPrints)
{
    for (const int m : {1, 3}) {
        mode(m);
        sink.shown.clear();
        // The apostrophe would end an SQL literal if the number were put into the query unquoted;
        // the message must show it as it was typed.
        EXPECT_FALSE(PrintXP(QStringLiteral("LS'0000"), Currency()));
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("LS'0000")));
    }
    EXPECT_TRUE(printer.jobs(1, 300).empty());
    EXPECT_TRUE(previewed.empty());
}

// ---- template receipts

TEST_F(Receipts, TemplatesCarryTheSaleWithAndWithoutMember)
{
    saveOnline(QStringLiteral("LS20261216-0010"), true);
    saveOnline(QStringLiteral("LS20261216-0011"), false);
    for (const int m : {1, 2}) {
        mode(m);
        // Each mode starts with an empty list, so index 0 is the member sale and index 1 the other
        // one.
        previewed.clear();
        ASSERT_TRUE(PrintXP(QStringLiteral("LS20261216-0010"), Currency::fromDouble(0.5)));
        ASSERT_TRUE(PrintXP(QStringLiteral("LS20261216-0011"), Currency()));
        ASSERT_EQ(previewed.size(), 2u);
        const Previewed& member = previewed[0];
        EXPECT_EQ(member.vars.value(u8("会员编号")), QStringLiteral("HY900"));
        EXPECT_EQ(member.vars.value(u8("卡内余额")), QStringLiteral("2512.00"));
        EXPECT_EQ(member.vars.value(u8("会员积分")), QStringLiteral("15425"));
        EXPECT_EQ(member.vars.value(u8("本次积分")), QStringLiteral("28"));
        // Amounts arrive with two decimals, so 0.5 becomes 0.50, while points stay whole numbers
        // such as 28.
        EXPECT_EQ(member.vars.value(u8("找零金额")), QStringLiteral("0.50"));
        EXPECT_EQ(member.vars.value(u8("其它2")), QStringLiteral("0.50"));
        const QStringList memberTexts = member.texts();
        EXPECT_TRUE(memberTexts.contains(u8("会员编号：HY900"))) << memberTexts.join('|').toStdString();
        // The two templates may label the phone differently, so either wording is accepted, but
        // the number must stand in full.
        EXPECT_TRUE(memberTexts.contains(u8("联系电话：15912345888")) || memberTexts.contains(u8("电话：15912345888")));
        // filter() finds the name inside a longer text, where contains() on the list would need an
        // exact match.
        EXPECT_GE(memberTexts.filter(u8("罗技无线鼠标M185黑色")).size(), 1);

        const Previewed& walkIn = previewed[1];
        // Without a member the variable is not set at all, which differs from being set to an
        // empty value.
        EXPECT_FALSE(walkIn.vars.contains(u8("会员编号")));
        EXPECT_EQ(walkIn.vars.value(u8("会员姓名")), u8("零售客户"));
        // The phone of a customer without a member record comes from the sale's InvoiceNO column.
        EXPECT_EQ(walkIn.vars.value(u8("联系电话")), QStringLiteral("13800001111"));
        EXPECT_EQ(walkIn.vars.value(u8("找零金额")), QStringLiteral("0.00"));
        EXPECT_EQ(walkIn.vars.value(u8("储值卡付款")), QStringLiteral("0.00"));
        const QStringList walkInTexts = walkIn.texts();
        EXPECT_TRUE(walkInTexts.filter(u8("会员编号")).isEmpty());
        EXPECT_FALSE(walkInTexts.filter(u8("13800001111")).isEmpty());
    }
}

TEST_F(Receipts, AMissingTemplateIsToldAndNothingIsPreviewed)
{
    saveOnline(QStringLiteral("LS20261216-0012"), false);
    // This removes only the link, so the shipped templates stay and the next SetUp links them
    // again.
    QFile::remove(inProgramFolder(QStringLiteral("report")));
    mode(2);
    EXPECT_FALSE(PrintXP(QStringLiteral("LS20261216-0012"), Currency()));
    EXPECT_TRUE(previewed.empty());
    ASSERT_EQ(sink.shown.size(), 1u);
}

// ---- settings

TEST(ReceiptSettings, DefaultsFillOnlyAMissingLayoutAndBadNumbersReadTheirDefault)
{
    QTemporaryDir dir;
    setProgramFolderForTesting(dir.path());
    {
        IniFile ini = IniFile::sysSetup();
        // Neither x5 nor 2.5 is a whole number, so both read as their defaults, 10 feed lines and
        // one copy, and not as 5 or 2.
        ini.writeString(kPrintStyle, QStringLiteral("AdvEdit_Kh"), QStringLiteral("x5"));
        ini.writeString(kPrintStyle, QStringLiteral("AdvEdit_fs"), QStringLiteral("2.5"));
    }
    TPrint_Record r;
    LoadPrint_Record(r);
    EXPECT_EQ(r.XP_KH, 10);
    EXPECT_EQ(r.fs, 1);
    // The section already exists with two keys but has no width yet, so the defaults are still
    // filled in.
    DefaultPrintSet();
    LoadPrint_Record(r);
    EXPECT_EQ(r.bt1, u8("测试标题1"));
    EXPECT_TRUE(r.qx && r.qz && r.PrintBt1);
    EXPECT_EQ(r.PrintFont, 1);
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeString(kPrintStyle, QStringLiteral("TRMemo_Pos_Bt1"), QStringLiteral("mine"));
    }
    DefaultPrintSet();   // the section has its width now: nothing is written again
    LoadPrint_Record(r);
    EXPECT_EQ(r.bt1, QStringLiteral("mine"));
    const QList<ColumnSpec> cols = Load_CdsSpmxSet(IniFile::sysSetup());
    QStringList order;
    for (const ColumnSpec& c : cols) order << c.mc;
    EXPECT_EQ(order.join(u','), QStringLiteral("spmc,dw,spid,yj,sl,zje"));
    setProgramFolderForTesting(QString());
}

// The third field is the position: spid at 1 comes first, and sl and dw, both at 2, leave in the
// order they entered. An index outside 0 to 4 falls back to 32 characters.
TEST(ReceiptSettings, EqualPositionsKeepTheFixedOrderAndABadWidthIndexIs32)
{
    QList<ColumnSpec> cols{
        {QStringLiteral("sl"), 4, 2, 0}, {QStringLiteral("spid"), 4, 1, 0}, {QStringLiteral("dw"), 4, 2, 0}};
    sortColumns(cols);
    EXPECT_EQ(cols[0].mc, QStringLiteral("spid"));
    EXPECT_EQ(cols[1].mc, QStringLiteral("sl"));
    EXPECT_EQ(cols[2].mc, QStringLiteral("dw"));
    for (const auto& [index, width] : {std::pair{0, 32}, {1, 40}, {2, 46}, {3, 50}, {4, 58}, {9, 32}, {-1, 32}})
        EXPECT_EQ(GetPrintWidth(index), width) << index;
}

// ---- byte-width rules

TEST(TextRoutines, LeftStrExCutsWholeCharactersAndPadsAtMost39)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // Widths count GBK bytes, two for a Chinese character and one for a Latin letter. U盘16G at 4
    // keeps 1 + 2 + 1 bytes. A character that would be split is dropped and not made up with a
    // space, so U盘 at 2 gives a single byte.
    const Case cases[] = {
        {"联想笔记本电", 9, "联想笔记"},   // five Chinese at 9: four, 8 bytes
        {"联想笔记本", 10, "联想笔记本"}, {"ab", 5, "ab   "}, {"U盘", 2, "U"}, {"U盘16G", 4, "U盘1"}, {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LeftStrEx(u8(c.text), c.n), u8(c.expected)) << c.text << " " << c.n;
    // Padding stops at 39 spaces, so asking for 60 yields 40 bytes; a column wider than that would
    // not be filled.
    EXPECT_EQ(gbk::byteWidth(LeftStrEx(QStringLiteral("x"), 60)), 40);   // 1 + 39 spaces
}

TEST(TextRoutines, RowsBreakOnceAndTitlesCentreByTheirWidth)
{
    EXPECT_EQ(StrHH(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    // 商品名称 and its two spaces fill exactly 10 bytes; the break falls there and the spaces before
    // it are dropped.
    EXPECT_EQ(StrHH(u8("商品名称  单位  数量"), 10), u8("商品名称\n单位  数量"));
    const QString tooLong = QString(70, u'x');
    EXPECT_EQ(StrHH(tooLong, 32), QString(32, u'x') + u'\n' + QString(38, u'x'));   // second line not broken again
    struct Case {
        const char* title;
        int W;
        int size;
        int spaces;
    };
    // 测试标题1 is 9 bytes wide. At normal width (32 − 9) / 2 gives 11 spaces. Sizes 2 and 3 print
    // double width, spaces included, so the row holds 16 and (16 − 9) / 2 gives 3. The last title
    // needs 30 of those 16 and gets no spaces.
    const Case cases[] = {{"测试标题1", 32, 0, 11},
                          {"测试标题1", 32, 1, 11},
                          {"测试标题1", 32, 3, 3},
                          {"测试标题1", 32, 2, 3},
                          {"很长很长的标题文字超过宽度了吧", 32, 2, 0}};
    for (const Case& c : cases) {
        const QString out = FormatStrClient(u8(c.title), c.W, c.size);
        EXPECT_EQ(out, QString(c.spaces, u' ') + u8(c.title)) << c.title << " size " << c.size;
    }
}

TEST(TextRoutines, PhonesAreMasked)
{
    // The first and last three digits stay and the middle is starred: 11 digits show five stars
    // and 7 digits show one. With six digits there is no middle, so the number is unchanged;
    // blanks alone give an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"15912345888", "159*****888"},
        {"   ", ""},
        {"", ""},
        {"123456", "123456"},
        {"1234567", "123*567"},
        {"12345678901234567890123", "123*************123"},
    };
    for (const auto& [phone, masked] : cases)
        EXPECT_EQ(GetHylxdh(QString::fromLatin1(phone)), QString::fromLatin1(masked)) << phone;
}

TEST(TextRoutines, SizeAndCutCommandsByKind)
{
    EXPECT_EQ(GetPosFont(2, 0), QByteArray("\x1B\x21\x20", 3));
    // Kinds 3 and 4 size with GS !: every size, double height and width together included.
    const char gsSizes[] = {0x00, 0x01, 0x10, 0x11};
    for (int kind : {3, 4})
        for (int size = 0; size < 4; ++size)
            EXPECT_EQ(GetPosFont(size, kind), QByteArray("\x1D\x21", 2) + gsSizes[size]) << kind << " " << size;
    // A size or kind outside the known ones gives no bytes, so nothing is sent that the printer
    // might print as text.
    EXPECT_TRUE(GetPosFont(4, 0).isEmpty());
    EXPECT_TRUE(GetPosFont(0, 9).isEmpty());
    EXPECT_EQ(cutCommand(1), QByteArray("\x1D\x56\x31", 3));
    EXPECT_EQ(cutCommand(8), QByteArray("\x1B\x69", 2));
    EXPECT_TRUE(cutCommand(9).isEmpty());
    // Both kinds of line break come back as CR LF, so a text with bare LF does not return byte for
    // byte.
    EXPECT_EQ(fromIniText(toIniText(QStringLiteral("a\r\nb\nc"))), QStringLiteral("a\r\nb\r\nc"));
}

// ---- pictures

class Pictures : public ::testing::Test {
protected:
    void SetUp() override { qm::testing::ensureApplication(true); }
    // The format is passed separately from the name, so a test can store JPEG data under a .bmp
    // name.
    QString write(const QImage& image, const char* name, const char* format)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    static QImage filled(int w, int h, QColor c)
    {
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(c);
        return i;
    }
    // Rounds up to whole stripes of 24 rows: 24 rows make one stripe and 25 make two.
    static int stripes(int h) { return (h + 23) / 24; }
    // Two bytes of reset and four of line spacing, then for each stripe a 5-byte header and three
    // bytes per column, a line feed between stripes, and four closing bytes. For 8 × 25 that is 2
    // + 4 + 2 × 29 + 1 + 4 = 69.
    static qsizetype length(int w, int h)
    {
        const int s = stripes(h);
        return 2 + 4 + s * (5 + 3 * w) + std::max(s - 1, 0) + 3 + 1;
    }
    QTemporaryDir dir;
};

TEST_F(Pictures, StripesLengthAndHeaderBytes)
{
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{8, 24}, Case{8, 25}, Case{300, 1}, Case{384, 672}}) {
        const QByteArray doc = pictureBytes(write(filled(c.w, c.h, Qt::black), "p.bmp", "BMP"));
        ASSERT_EQ(doc.size(), length(c.w, c.h)) << c.w << "x" << c.h;
        EXPECT_TRUE(doc.startsWith(QByteArray("\x1B\x40\x0A\x1B\x33\x18\x1B\x2A\x21", 9)));
        // The width is sent low byte first: 300 becomes 44 and 1.
        EXPECT_EQ(doc.at(9), char(c.w % 256));
        EXPECT_EQ(doc.at(10), char(c.w / 256));
        EXPECT_TRUE(doc.endsWith(QByteArray("\x1B\x33\x1E\x0A", 4)));
        EXPECT_EQ(count(doc, QByteArray("\x1B\x2A\x21", 3)), stripes(c.h));
    }
    // Height 25: the second stripe holds one black row (bit 7 of its first byte) and white below.
    const QByteArray doc = pictureBytes(write(filled(1, 25, Qt::black), "q.bmp", "BMP"));
    // The explicit length keeps the zero bytes inside the literal: 6 opening bytes, 9 for the
    // first stripe with its line feed, 8 for the second and 4 at the end make 27.
    const QByteArray expected("\x1B\x40\x0A\x1B\x33\x18"
                              "\x1B\x2A\x21\x01\x00\xFF\xFF\xFF\x0A"
                              "\x1B\x2A\x21\x01\x00\x80\x00\x00"
                              "\x1B\x33\x1E\x0A",
                              27);
    EXPECT_EQ(doc.toHex(' '), expected.toHex(' '));
    // The column data starts after 6 opening and 5 header bytes, and 300 columns of three bytes
    // make 900, all zero for white.
    EXPECT_EQ(pictureBytes(write(filled(300, 5, Qt::white), "w.bmp", "BMP")).mid(11, 900), QByteArray(900, '\0'));
}

TEST_F(Pictures, ThresholdAndLuminanceRounding)
{
    EXPECT_EQ(luminance(127, 127, 127), 127);
    EXPECT_EQ(luminance(126, 126, 126), 126);
    EXPECT_EQ(luminance(0, 0, 5), 1);     // 0.55 → 1
    EXPECT_EQ(luminance(5, 0, 0), 2);     // 1.5 → 2 (halves to even)
    EXPECT_EQ(luminance(0, 0, 50), 6);    // 5.5 → 6
    EXPECT_EQ(luminance(50, 0, 0), 15);   // exactly 15
    EXPECT_EQ(luminance(25, 0, 0), 8);    // 7.5 → 8
    EXPECT_EQ(luminance(15, 0, 0), 4);    // 4.5 → 4
    // The limit lies between these two greys: 127 leaves the dot white and 126 sets it black.
    const TData grey = TPosPrintBmp::GetBitmapData(write(filled(2, 1, QColor(127, 127, 127)), "g.bmp", "BMP"));
    EXPECT_FALSE(grey.Dots[0]);
    const TData dark = TPosPrintBmp::GetBitmapData(write(filled(2, 1, QColor(126, 126, 126)), "d.bmp", "BMP"));
    EXPECT_TRUE(dark.Dots[0]);
}

TEST_F(Pictures, TheNameDecidesTheReader)
{
    const QImage img = filled(4, 4, Qt::black);
    struct Case {
        const char* name;
        const char* format;   // written as; nullptr: a text file
        bool printed;
    };
    // The ending .jpg works in any case, but .jpeg is not printed even though its data is valid. A
    // .bmp name holding JPEG data is refused too, since the content is not used to choose another
    // reader.
    const Case cases[] = {
        {"a.jpg", "JPG", true}, {"b.JPG", "JPG", true},  {"c.Jpg", "JPG", true},    {"d.jpeg", "JPG", false},
        {"e.bmp", "BMP", true}, {"f.bmp", "JPG", false}, {"g.bmp", nullptr, false},
    };
    for (const Case& c : cases) {
        QString path;
        if (c.format) {
            path = write(img, c.name, c.format);
        } else {
            path = dir.filePath(QString::fromLatin1(c.name));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a picture");
        }
        EXPECT_EQ(!pictureBytes(path).isEmpty(), c.printed) << c.name;
    }
    // A file that does not exist gives empty bytes, the same result as an unreadable one, so a
    // caller need only check for empty.
    EXPECT_TRUE(pictureBytes(dir.filePath(QStringLiteral("none.bmp"))).isEmpty());
}

}   // namespace
