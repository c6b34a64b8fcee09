// The sales page inside the real main window: each command checks its right, opens its form
// as a tab once, the repair register modally, the buttons that press another control run that
// control's own check, and the temporary list gets the sales kinds.
#include "backoffice/documents/SalesForms.h"
#include "backoffice/documents/TF_Sale.h"
#include "backoffice/documents/tests/SalesTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>
#include "backoffice/documents/SalesQueries.h"
#include "tests/fixture/QueryPlan.h"

using namespace qm;
using qm::sales::test::SalesServerTest;

namespace {

// Stand-ins for the forms, so that the page's own work is what is tested.
const char* const kForms[] = {"TF_S_XS",   "TF_S_XSTH",   "TF_S_XS_TH",  "TF_SK",       "TF_S_HH",     "TF_S_DD",
                              "TF_khjh",   "TF_Temp_dj",  "TF_chcx",     "TFzhcx",      "TF_hygztj",   "TF_s_xshz",
                              "TF_spxsfx", "TF_s_khxsfx", "TF_s_khxfnl", "TF_s_zxsptj", "TF_s_ygxsfx", "TF_s_khsjgz",
                              "TF_s_xsrb", "TF_s_xsyb",   "TF_s_xsyfx",  "TF_POS_xscx", "TF_KC_Stock", "TF_cxfa"};

class SalePage : public SalesServerTest {
protected:
    void SetUp() override
    {
        SalesServerTest::SetUp();
        registerSalesForms();
        for (const char* f : kForms)
            registerFormClass(QString::fromLatin1(f),
                              [f] { return new FormBase(QString::fromLatin1(f), QString::fromLatin1(f)); });
        main = std::make_unique<TForm1>();
        page = qobject_cast<TF_Sale*>(main->frame(QStringLiteral("F_Sale1")));
        ASSERT_TRUE(page);
    }
    void TearDown() override
    {
        main.reset();
        for (const char* f : kForms) unregisterClass(QString::fromLatin1(f));
        unregisterClass(QStringLiteral("TF_fcwx"));
        SalesServerTest::TearDown();
    }
    std::unique_ptr<TForm1> main;
    TF_Sale* page = nullptr;
};

TEST_F(SalePage, CommandsCheckTheirRightAndOpenTheirTabOnce)
{
    const PageCommand sales[] = {
        {"AdvShapeButton1", 1, "F_S_XS"},  {"AdvShapeButton2", 3, "F_S_XSTH"}, {"AdvShapeButton3", 5, "F_S_XS_TH"},
        {"AdvShapeButton4", 6, "F_SK"},    {"AdvShapeButton5", 13, "F_S_hh"},  {"AdvShapeButton11", 15, "F_S_DD"},
        {"AdvShapeButton8", 33, "F_khjh"}, {"Label15", 18, "F_Temp_dj"},       {"Label13", 34, "F_chcx"},
        {"Label12", 22, "F_s_xshz"},       {"Label1", 23, "F_spxsfx"},         {"Label2", 24, "F_s_khxsfx"},
        {"Label5", 25, "F_s_khxfnl"},      {"Label8", 26, "F_s_zxsptj"},       {"Label6", 27, "F_s_ygxsfx"},
        {"Label4", 28, "F_s_khsjgz"},      {"Label9", 29, "F_s_xsrb"},         {"Label10", 30, "F_s_xsyb"},
        {"Label11", 31, "F_s_xsyfx"},      {"Label14", 37, "F_POS_xscx"},
    };
    expectCommandsCheckRightAndOpenTabOnce(
        *main, [&](const QString& name) { return page->command(name); }, Module::Sale, sales);
    EXPECT_EQ(formVariable(QStringLiteral("TF_Temp_dj"))->property("Kind").toInt(), 7);
    const PageCommand member[] = {{"Label3", 10, "F_hygztj"}};
    expectCommandsCheckRightAndOpenTabOnce(
        *main, [&](const QString& name) { return page->command(name); }, Module::Member, member);
    const PageCommand other[] = {{"Label7", 1, "fzhcx"}};
    expectCommandsCheckRightAndOpenTabOnce(
        *main, [&](const QString& name) { return page->command(name); }, Module::Other, other);
}

// The members page runs the same action without a sales page of its own.
TEST_F(SalePage, MemberSalesTrackingRunsFromOutsideThePage)
{
    pub().Qx[std::size_t(Module::Member)][9] = '0';
    sink.shown.clear();
    TF_Sale::Label3Click();
    EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
    EXPECT_FALSE(formVariable(QStringLiteral("TF_hygztj")));
    pub().Qx[std::size_t(Module::Member)][9] = '1';
    TF_Sale::Label3Click();
    ASSERT_TRUE(main->activeDockedForm());
    EXPECT_EQ(main->activeDockedForm()->objectName(), QStringLiteral("F_hygztj"));
}

TEST_F(SalePage, RepairRegisterOpensModallyOnlyWithItsRight)
{
    bool shownModally = false;
    registerFormClass(QStringLiteral("TF_fcwx"), [&shownModally] {
        auto* f = new FormBase(QStringLiteral("F_fcwx"), QStringLiteral("配件维修登记"));
        QTimer::singleShot(0, f, [f, &shownModally] {
            shownModally = f->isModal();
            f->reject();
        });
        return f;
    });
    QAbstractButton* repair = page->command(QStringLiteral("AdvShapeButton9"));
    ASSERT_TRUE(repair);
    const int tabs = main->AdvPageControl1->count();
    pub().Qx[std::size_t(Module::Sale)][31] = '0';
    sink.shown.clear();
    repair->click();
    EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
    EXPECT_FALSE(shownModally);
    pub().Qx[std::size_t(Module::Sale)][31] = '1';
    repair->click();
    EXPECT_TRUE(shownModally);
    EXPECT_EQ(main->AdvPageControl1->count(), tabs);
    EXPECT_FALSE(formVariable(QStringLiteral("TF_fcwx"))) << "created, shown and freed";
}

// 库存查询 and 促销方案 press the stock-query button and the settings page's button: no
// check of their own, the pressed control's right decides.
TEST_F(SalePage, PressedControlsCheckTheirOwnRight)
{
    struct Case {
        const char* control;
        Module module;
        int right;
        const char* tab;
    };
    const Case cases[] = {{"AdvShapeButton12", Module::Kc, 11, "F_KC_Stock"},
                          {"AdvShapeButton7", Module::Sale, 20, "F_cxfa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QString& qx = pub().Qx[std::size_t(c.module)];
        qx[c.right - 1] = '0';
        sink.shown.clear();
        const int tabs = main->AdvPageControl1->count();
        page->command(QString::fromLatin1(c.control))->click();
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        EXPECT_EQ(main->AdvPageControl1->count(), tabs);
        qx[c.right - 1] = '1';
        page->command(QString::fromLatin1(c.control))->click();
        ASSERT_TRUE(main->activeDockedForm());
        EXPECT_EQ(main->activeDockedForm()->objectName(), QString::fromLatin1(c.tab));
    }
}

// A form of a later subsystem is told as not installed.
TEST_F(SalePage, AFormNotInstalledIsTold)
{
    unregisterClass(QStringLiteral("TF_s_xsrb"));
    const int tabs = main->AdvPageControl1->count();
    sink.shown.clear();
    page->command(QStringLiteral("Label9"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), tabs);
    EXPECT_FALSE(sink.texts().isEmpty());
}

// A sales return's serial box finds the sold unit through the serial index on a ledger of rows
// mostly without a serial, not through every sale.
TEST(SoldSerialLookUp, ReadsTheSerialIndex)
{
    using qm::testing::KeyedRows;
    const std::unique_ptr<qm::sql::Database> db = qm::testing::mostlyKeylessShop();
    ASSERT_TRUE(db);
    const QString serialIndex = QStringLiteral("IX_StockChange_SerialUnit (ch=?");
    qm::testing::expectEachReadsItsIndex(
        *db,
        {
            {"a sold unit", qm::sales::soldSerialSql(KeyedRows::soldSerial), serialIndex, "PLAN00001"},
            {"a unit in stock", qm::sales::soldSerialSql(KeyedRows::stockedSerial), serialIndex, ""},
        });
}

}   // namespace
