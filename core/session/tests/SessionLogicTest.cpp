// The session's rules that need no server: the automatic account-set choice, the rights
// strings, the czydl results and the copies of Sys_Setup and Company into the per-run state.
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/tests/TestState.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace qm {
namespace {

// Creates the application object once per process and leaves it in place, so each fixture that
// needs it can call this again at no cost.
void ensureApp()
{
    // QCoreApplication keeps references to argc and argv instead of copying them, so they must
    // live as long as the object; statics do, plain locals would dangle.
    static int argc = 1;
    static char name[] = "session_logic_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Builds one row per marker, numbered from 1: markers "0", "1" give the databases db1 and db2,
// with "1" in db_zt of the second row. The other columns stay unset. An empty vector gives an open
// data set without rows.
void accountList(DataSet& ds, const std::vector<QString>& markers)
{
    ds.close();
    ds.clearFieldDefs();
    for (const char* f : {"DB_Name", "rq", "S_Name", "ztbz", "DB_Bz", "db_zt"})
        ds.addFieldDef(QString::fromUtf8(f), FieldType::String, 50);
    ds.createDataSet();
    int n = 0;
    for (const QString& m : markers) {
        ++n;
        ds.append();
        ds.setValue(QStringLiteral("DB_Name"), QStringLiteral("账套%1").arg(n));
        ds.setValue(QStringLiteral("S_Name"), QStringLiteral("db%1").arg(n));
        ds.setValue(QStringLiteral("db_zt"), m);
        ds.post();
    }
}

struct AccountCase {
    const char* name;
    std::vector<QString> markers;
    int expected;   // row taken without asking, 0 = the dialog asks
};

class AutomaticAccount : public ::testing::TestWithParam<AccountCase> {};

// The result is a row number counted from 1, which leaves 0 free to mean that no row could be
// chosen.
TEST_P(AutomaticAccount, TakesTheOnlyOrTheFirstMarkedRow)
{
    DataSet ds;
    accountList(ds, GetParam().markers);
    EXPECT_EQ(automaticAccountRow(ds), GetParam().expected);
}

// A single row is taken whatever its marker says. With several rows the first one whose db_zt is
// exactly "1" wins, so "0", "1", "1" gives 2, while " 1", "1 " and "01" are no match and give 0.
// The lambda turns each case name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, AutomaticAccount,
    ::testing::Values(
        AccountCase{"OneUnmarked", {QStringLiteral("0")}, 1},
        AccountCase{"SecondOfThreeMarked", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0")}, 2},
        AccountCase{"NoneOfThreeMarked", {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}, 0},
        AccountCase{"TwoMarkedTakesFirst", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}, 2},
        AccountCase{"MarkerComparedExactly", {QStringLiteral(" 1"), QStringLiteral("1 "), QStringLiteral("01")}, 0},
        AccountCase{"EmptyList", {}, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TakeAccount, SetsTheDatabaseAndTheStatusPane)
{
    DataSet ds;
    accountList(ds, {QStringLiteral("0"), QStringLiteral("0")});
    QString seen;
    // The sink is called for every pane, so the lambda filters on AccountSet; text sent to another
    // pane must not overwrite what is compared below.
    setStatusPaneSink([&](StatusPane pane, const QString& text) {
        if (pane == StatusPane::AccountSet) seen = text;
    });
    // takeAccount works on the current row. Moving to the second of two rows shows that it does
    // not simply use the first: the expected values are db2 and 账套2.
    ds.setRecNo(2);
    takeAccount(ds);
    // The lambda refers to the local variable seen, so it has to be dropped before the test
    // returns. The pane text is read again afterwards, which shows that it is kept apart from the
    // sink.
    setStatusPaneSink({});
    EXPECT_EQ(pub().Client_Database, QStringLiteral("db2"));
    EXPECT_EQ(seen, QStringLiteral("当前账套：账套2"));
    EXPECT_EQ(statusPaneText(StatusPane::AccountSet), QStringLiteral("当前账套：账套2"));
}

struct RightCase {
    QString rights;
    // Counted from 1: with rights "10", position 2 is the "0" and is refused.
    int position;
    bool allowed;
};

// Rights are open by default. A letter, a blank, a position beyond the end and an empty string all
// allow; only a "0" found at the position refuses.
TEST(Rights, OnlyTheCharacterZeroRefuses)
{
    const std::vector<RightCase> cases{
        {QStringLiteral("0"), 1, false},
        {QStringLiteral("1"), 1, true},
        {QStringLiteral("10"), 2, false},
        {QStringLiteral("01"), 2, true},
        {QStringLiteral("1x1"), 2, true},
        {QStringLiteral(" "), 1, true},
        {QStringLiteral("0000000000"), 11, true},   // past the end: allowed
        {QString(), 1, true},
    };
    for (const RightCase& c : cases)
        EXPECT_EQ(rightAllowed(c.rights, c.position), c.allowed) << c.rights.toStdString() << " @" << c.position;
}

// The rights columns and their widths come from kRightsStrings, so a string added to that table
// gets its column here too. Each test has its own fixture object and so starts with an empty ds.
class OperatorRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : {"U_Name", "id", "Ht_Myyg", "Chain_ID", "Chain_Name"})
            ds.addFieldDef(QString::fromUtf8(f), FieldType::String, 50);
        for (const RightsString& r : kRightsStrings)
            ds.addFieldDef(QLatin1String(r.column), FieldType::String, r.length);
        ds.createDataSet();
    }
    // Writes the same rights text into every rights column, so a test can check any module without
    // caring which column it reads.
    void add(const QString& name, const QString& rights)
    {
        ds.append();
        ds.setValue(QStringLiteral("U_Name"), name);
        ds.setValue(QStringLiteral("id"), QStringLiteral("07"));
        ds.setValue(QStringLiteral("Ht_Myyg"), QStringLiteral("张伟"));
        ds.setValue(QStringLiteral("Chain_ID"), QStringLiteral("02"));
        ds.setValue(QStringLiteral("Chain_Name"), QStringLiteral("天河分店"));
        for (const RightsString& r : kRightsStrings) ds.setValue(QLatin1String(r.column), rights);
        ds.post();
    }
    DataSet ds;
};

// The row is filled with values that must not come through: rights "0000" become 65 ones, id "07"
// becomes "01" and the name in Ht_Myyg is emptied. The branch name is still taken from the row.
// Modules number 1 to 8, so slots 0 and 9 of Qx stay empty.
TEST_F(OperatorRow, AdminHasEveryRightWhateverItsColumnsHold)
{
    add(QStringLiteral("admin"), QStringLiteral("0000"));
    pub().U_Name = QStringLiteral("admin");
    Set_Czy_Qx(ds);
    for (const RightsString& r : kRightsStrings) {
        EXPECT_EQ(pub().Qx[std::size_t(r.module)], QString(65, QLatin1Char('1')));
        EXPECT_TRUE(HasRight({r.module, 1}));
    }
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("01"));
    EXPECT_TRUE(pub().Ht_Myyg.isEmpty());
    EXPECT_EQ(pub().Chain_Name, QStringLiteral("天河分店"));
    EXPECT_TRUE(pub().Qx[0].isEmpty());
    EXPECT_TRUE(pub().Qx[9].isEmpty());
}

// With a capital A the name is an ordinary operator, so the row's values are used as they are.
// Only the first of the ten characters is "0", so a refusal can only come from a right at position
// 1.
TEST_F(OperatorRow, OtherOperatorsTakeTheirColumnsAndAdminIsComparedExactly)
{
    add(QStringLiteral("Admin"), QStringLiteral("0111111111"));
    pub().U_Name = QStringLiteral("Admin");
    Set_Czy_Qx(ds);
    EXPECT_EQ(pub().Qx[std::size_t(Module::Kc)], QStringLiteral("0111111111"));
    EXPECT_FALSE(HasRight(rights::AddTransfer));
    EXPECT_TRUE(HasRight(rights::AddLoss));
    EXPECT_TRUE(HasRight(rights::StockQuery));   // the string is shorter than 11
    EXPECT_EQ(pub().Uses_ID, QStringLiteral("07"));
    EXPECT_EQ(pub().Ht_Myyg, QStringLiteral("张伟"));
    EXPECT_EQ(pub().Chain_ID, QStringLiteral("02"));
}

TEST_F(OperatorRow, TestRightShowsTheDialogOnlyWhenRefused)
{
    add(QStringLiteral("li"), QStringLiteral("10"));
    pub().U_Name = QStringLiteral("li");
    Set_Czy_Qx(ds);
    int shown = 0;
    // A counter stands in for the dialog, so the test runs without a window. With rights "10" the
    // first position passes silently and the second one refuses and raises the count to 1.
    setPopedomDialog([&] { ++shown; });
    EXPECT_TRUE(TestRight(rights::AddSale));
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(TestRight(rights::ChangeSalePrice));
    EXPECT_EQ(shown, 1);
    // The counter is a local variable captured by reference, so the callback must not outlive this
    // test.
    setPopedomDialog({});
}

// The neighbours 4 and 6, and 50 with its leading 5, show that the two accepted codes are compared
// exactly and not as a range or a prefix.
TEST(Czydl, ZeroAndFiveSignInEverythingElseRefuses)
{
    for (int r : {0, 5}) EXPECT_TRUE(czydlAccepted(r)) << r;
    for (int r : {-1, 1, 4, 6, 50}) EXPECT_FALSE(czydlAccepted(r)) << r;
}

// Sys_Setup and Company rows as the server types them, with a temp program folder for the ini.
class ParameterRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        setProgramFolderForTesting(dir.path());
        // The recording sink is a member of the fixture, so the sink it replaces is kept and put
        // back in TearDown.
        previous = ui::setSink(&sink);
        test::clearParameters();
    }
    // Runs before the members are destroyed. Both the sink and the temp folder vanish with the
    // fixture, so nothing global may still point at them.
    void TearDown() override
    {
        ui::setSink(previous);
        setProgramFolderForTesting(QString());
    }

    // Leaves one posted row as the current one. Without withTmLx the Tm_lx column does not exist
    // at all, which is a different case from a column holding null. Half of the ten Boolean
    // columns are true and half false, so swapped fields can show up.
    static void sysSetup(DataSet& ds, bool withTmLx)
    {
        ds.addFieldDef(QStringLiteral("PurchasePrice_TS"), FieldType::Currency);
        for (const char* f : {"P_MinimumPrice_TS", "Fkc", "CK_TS", "SMS_TX", "SPid", "MemberID", "Setup_ygxx",
                              "Setup_Mrkh", "Setup_Kcdb_Cbj", "IC"})
            ds.addFieldDef(QString::fromUtf8(f), FieldType::Boolean);
        for (const char* f : {"Setup_Xyed", "IC_LX", "IC_DK"}) ds.addFieldDef(QString::fromUtf8(f), FieldType::Integer);
        if (withTmLx) ds.addFieldDef(QStringLiteral("Tm_lx"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("IC_MM"), FieldType::String, 100);
        ds.createDataSet();
        ds.append();
        ds.setValue(QStringLiteral("PurchasePrice_TS"), Currency::fromRaw(125000));
        for (const char* f : {"Fkc", "SPid", "Setup_ygxx", "Setup_Kcdb_Cbj", "IC"})
            ds.setValue(QString::fromUtf8(f), true);
        for (const char* f : {"P_MinimumPrice_TS", "CK_TS", "SMS_TX", "MemberID", "Setup_Mrkh"})
            ds.setValue(QString::fromUtf8(f), false);
        ds.setValue(QStringLiteral("Setup_Xyed"), 1);
        ds.setValue(QStringLiteral("IC_LX"), 1);
        ds.setValue(QStringLiteral("IC_DK"), 3);
        if (withTmLx) ds.setValue(QStringLiteral("Tm_lx"), 2);
        ds.setValue(QStringLiteral("IC_MM"), QStringLiteral("8F3A0C"));
        ds.post();
    }

    // The logo goes into the blob as given: a default Value means no logo, and bytes need not be a
    // picture.
    static void company(DataSet& ds, const Value& logo)
    {
        for (const char* f : {"C_Name", "C_Address", "C_PostalCode", "C_Fax", "C_Tel", "C_Net"})
            ds.addFieldDef(QString::fromUtf8(f), FieldType::String, 200);
        ds.addFieldDef(QStringLiteral("C_Image"), FieldType::Blob);
        ds.createDataSet();
        ds.append();
        ds.setValue(QStringLiteral("C_Name"), QStringLiteral("金桥电脑城"));
        ds.setValue(QStringLiteral("C_Tel"), QStringLiteral("020-38880000"));
        ds.setValue(QStringLiteral("C_Net"), QStringLiteral("www.jinqiao-pc.cn"));
        ds.setValue(QStringLiteral("C_Image"), logo);
        ds.post();
    }

    QTemporaryDir dir;
    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
};

// The row splits two ways: general settings land in pub(), while the four IC columns are read back
// from the IC section of the ini in the temp folder. SPid is a Boolean in the row but becomes a
// digit count, true giving SPidws 5.
TEST_F(ParameterRows, SetupFillsTheGlobalsAndTheCardReaderSettings)
{
    DataSet ds;
    sysSetup(ds, true);
    applySetup(ds);
    const PublicState& s = pub();
    EXPECT_EQ(s.PurchasePrice_TS, Currency::fromRaw(125000));
    EXPECT_TRUE(s.Fkc);
    EXPECT_TRUE(s.Setup_ygxx);
    EXPECT_TRUE(s.Setup_Kcdb_Cbj);
    EXPECT_FALSE(s.CK_TS);
    EXPECT_FALSE(s.Setup_Mrkh);
    EXPECT_EQ(s.Tm_lx, 2);
    EXPECT_EQ(s.SPidws, 5);
    EXPECT_EQ(s.Setup_Xyed, 1);

    const IniFile ini = IniFile::sys_Setup();
    EXPECT_TRUE(ini.readBool(QStringLiteral("IC"), QStringLiteral("ICzt")));
    EXPECT_EQ(ini.readInteger(QStringLiteral("IC"), QStringLiteral("IClx")), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("IC"), QStringLiteral("ICdk")), 3);
    EXPECT_EQ(ini.readString(QStringLiteral("IC"), QStringLiteral("ICPWD")), QStringLiteral("8F3A0C"));
}

TEST_F(ParameterRows, SetupWithoutTmLxGivesZeroAndSpidFalseGivesNoDigits)
{
    // Set to a value other than zero first, so the 0 expected below proves that applySetup writes
    // the field even when the column is missing.
    pub().Tm_lx = 7;
    DataSet ds;
    sysSetup(ds, false);
    // The posted row has to be put into edit mode before a value can change; only SPid differs
    // from the first test.
    ds.edit();
    ds.setValue(QStringLiteral("SPid"), false);
    ds.post();
    applySetup(ds);
    EXPECT_EQ(pub().Tm_lx, 0);
    EXPECT_EQ(pub().SPidws, 0);
    // A missing column is an accepted case and must not bring up a message.
    EXPECT_TRUE(sink.shown.empty());
}

// C_Jpg has three outcomes: a null pointer without a logo, a picture for readable bytes, and a
// null image behind a valid pointer for unreadable ones. Code using it must check both the pointer
// and isNull.
TEST_F(ParameterRows, CompanyLogoNoneValidAndInvalid)
{
    {
        DataSet ds;
        company(ds, Value());
        applyCompany(ds);
        EXPECT_EQ(pub().C_Name, QStringLiteral("金桥电脑城"));
        EXPECT_EQ(pub().C_Net, QStringLiteral("www.jinqiao-pc.cn"));
        EXPECT_EQ(pub().C_Jpg, nullptr);
    }
    {
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // The JPEG is made in memory, so no picture file is needed. If encoding fails the test
        // stops here, as the checks below would say nothing about applyCompany.
        ASSERT_TRUE(logo.save(&buffer, "JPG"));
        DataSet ds;
        company(ds, Value(jpeg));
        applyCompany(ds);
        // ASSERT, not EXPECT, because the next line dereferences the pointer. The size is compared
        // and not the pixels, since JPEG is lossy.
        ASSERT_NE(pub().C_Jpg, nullptr);
        EXPECT_EQ(pub().C_Jpg->size(), QSize(40, 20));
    }
    {
        DataSet ds;
        // pub() still holds the 40 by 20 picture from the block before, so the null image expected
        // here also shows that a bad logo replaces the old one.
        company(ds, Value(QByteArray("not a picture at all")));
        applyCompany(ds);
        ASSERT_NE(pub().C_Jpg, nullptr);   // an empty picture, not none
        EXPECT_TRUE(pub().C_Jpg->isNull());
    }
    EXPECT_TRUE(sink.shown.empty());
}

}   // namespace
}   // namespace qm

// ---- the rights table

TEST(RightsTable, EveryStringHasItsLengthAndACaptionAtEveryPosition)
{
    using namespace qm::rights;
    using qm::kRightsStrings;
    // Indexed by string id, not by place in kStrings. If kStringCount grows without a new number
    // here, the added entry is 0 and the length check fails; if it shrinks, this no longer
    // compiles.
    const std::array<int, kStringCount> lengths{22, 26, 38, 20, 10, 12, 11, 12, 9, 13, 8, 9, 14, 7};
    for (const StringLayout& s : kStrings) {
        const std::size_t k = std::size_t(s.id);
        EXPECT_EQ(s.length, lengths[k]) << s.column;
        EXPECT_FALSE(moduleCaption(s.id).isEmpty()) << s.column;
        // Positions run from 1 to the length inclusive. The two checks after the loop pin the
        // edges: for a string of 22, both 0 and 23 must give an empty text.
        for (int p = 1; p <= s.length; ++p) {
            EXPECT_FALSE(rightText(s.id, p).isEmpty()) << s.column << " " << p;
            EXPECT_TRUE(positionCaption(s.id, p).startsWith(QString::number(p) + QStringLiteral("、")));
        }
        EXPECT_TRUE(rightText(s.id, 0).isEmpty());
        EXPECT_TRUE(rightText(s.id, s.length + 1).isEmpty());
    }
    // The back office's eight strings are the first eight, in Qx order.
    for (std::size_t i = 0; i < kRightsStrings.size(); ++i) {
        EXPECT_STREQ(kStrings[i].column, kRightsStrings[i].column);
        EXPECT_EQ(kStrings[i].length, kRightsStrings[i].length);
        // Modules start at 1, so entry 0 is module 1. This offset ties the table to the slots of
        // Qx.
        EXPECT_EQ(int(kRightsStrings[i].module), int(i) + 1);
        EXPECT_EQ(kStrings[i].tree, Tree::BackOffice);
    }
    EXPECT_EQ(layout(Str::POS).tree, Tree::PointOfSale);
    EXPECT_EQ(layout(Str::MobileJbxx).tree, Tree::Mobile);
    EXPECT_EQ(layout(Str::Zjqx).tree, Tree::FrontDesk);
}

TEST(RightsTable, NamedRightsPointAtTheirPositions)
{
    using namespace qm::rights;
    using qm::kRightsStrings;
    // Pairs a named right with its string and the caption expected at its position, so a right
    // that slips by one position is caught by its text.
    struct Case {
        Right right;
        Str string;
        const char* caption;
    };
    const Case cases[] = {
        {AddGoods, Str::Setup, "2、添加商品"},
        {Operators, Str::Setup, "11、操作员设置"},
        {Branches, Str::Setup, "22、分店设置"},
        {ChangePurchaseDate, Str::Purchase, "26、修改进货单退货单日期"},
        {Promotions, Str::Sale, "20、促销方案"},
        {SaleQueryCost, Str::Sale, "38、销售查询显示成本"},
        {StockQuery, Str::Kc, "11、库存综合查询"},
        {DeleteCashMovement, Str::Money, "10、删除出入款"},
        {GridColumns, Str::Other, "9、设置表格显示列"},
        {MemberSpendingStatistics, Str::Member, "11、会员消费统计"},
        {RepairAllBranches, Str::Wx, "12、查询所有分店数据"},
    };
    for (const Case& c : cases) {
        // A Right stores a module, counted from 1, while Str counts from 0, hence the added 1.
        EXPECT_EQ(int(c.right.module), int(c.string) + 1) << c.caption;
        EXPECT_EQ(positionCaption(c.string, c.right.position), QString::fromUtf8(c.caption));
    }
    // These two rights carry a string id in place of a module, so their caption is looked up
    // directly without the offset.
    EXPECT_EQ(positionCaption(PosShiftHandover.string, PosShiftHandover.position), QStringLiteral("9、操作员交班"));
    EXPECT_EQ(positionCaption(DeskChangeDocumentDate.string, DeskChangeDocumentDate.position),
              QStringLiteral("7、修改单据日期"));
    EXPECT_EQ(moduleCaption(Str::Setup), QStringLiteral("一、系统设置"));
    // The numeral is not a running count over the whole table: this string comes after the eight
    // back-office ones and still carries 四, four.
    EXPECT_EQ(moduleCaption(Str::MobileJbxx), QStringLiteral("四、基本信息"));
}
