// The cash-flow page in the main window: its four buttons and the four menu entries that press
// them open their window modally under its money right, the rights dialog otherwise.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/MainMenu.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/cashflow/TF_Money.h"
#include "core/forms/FormBase.h"
#include "core/net/U_Public.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace qm {
namespace {

// Stands for a money window: closes as soon as it shows, and says it was opened modally.
class StubWindow : public FormBase {
public:
    StubWindow(const QString& cls, QStringList* opened) : FormBase(cls, cls), m_opened(opened) {}

protected:
    void showEvent(QShowEvent* e) override
    {
        FormBase::showEvent(e);
        if (isModal()) *m_opened << objectName();
        QTimer::singleShot(0, this, &QDialog::reject);
    }

private:
    QStringList* m_opened;
};

struct Entry {
    const char* button;
    const char* menuCaption;
    const char* formClass;
    const rights::Right* right;
};
const Entry kEntries[] = {
    {"AdvShapeButton1", "费用支出", "TF_Money_Out", &rights::Expenses},
    {"AdvShapeButton2", "其它收入", "TF_Money_In", &rights::OtherIncome},
    {"AdvShapeButton3", "现金银行", "TF_Money_Yh", &rights::CashBank},
    {"AdvShapeButton4", "经营情况表", "TF_Money_Jyqk", &rights::BusinessStatement},
};

class MoneyPage : public testing::ServerTest {
protected:
    static void SetUpTestSuite()
    {
        testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        registerMoneyPage();
        for (const Entry& e : kEntries) {
            const QString cls = QString::fromLatin1(e.formClass);
            registerFormClass(cls, [this, cls] { return new StubWindow(cls, &opened); });
        }
        setPopedomDialog([this] { ++refused; });
        for (QString& r : pub().Qx) r.clear();
        pub().U_Name = QStringLiteral("admin");
        main = std::make_unique<TForm1>();
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        setPopedomDialog({});
        registerMoneyPage();
        ServerTest::TearDown();
    }
    void press(const Entry& e, bool viaMenu)
    {
        if (viaMenu) {
            for (const menu::Item& i : menu::items())
                if (QString::fromUtf8(i.caption) == QString::fromUtf8(e.menuCaption)) menu::run(i, main.get());
        } else {
            ASSERT_TRUE(main->clickFrameControl(QStringLiteral("F_Money1"), QString::fromLatin1(e.button))) << e.button;
        }
        QApplication::processEvents();
    }
    void denyOnly(const rights::Right& r)
    {
        pub().U_Name = QStringLiteral("cashier");
        for (QString& q : pub().Qx) q = QString(40, '1');
        pub().Qx[std::size_t(r.module)][r.position - 1] = '0';
    }

    std::unique_ptr<TForm1> main;
    QStringList opened;
    int refused = 0;
};

TEST_F(MoneyPage, ButtonsAndMenuOpenEachWindowUnderItsRight)
{
    TF_Money* page = main->findChild<TF_Money*>(QStringLiteral("F_Money1"));
    ASSERT_TRUE(page);
    // The main window places the panel itself, so no layout of the page holds it.
    EXPECT_EQ(page->RzPanel1->parentWidget(), page);
    EXPECT_EQ(page->layout(), nullptr);
    EXPECT_FALSE(page->Image1->pixmap().isNull());

    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.menuCaption);
        QAbstractButton* b = page->command(QString::fromLatin1(e.button));
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(e.menuCaption));
        for (bool viaMenu : {false, true}) {
            // "admin" holds every right.
            opened.clear();
            refused = 0;
            for (QString& q : pub().Qx) q.clear();
            pub().U_Name = QStringLiteral("admin");
            press(e, viaMenu);
            EXPECT_EQ(opened, QStringList{QString::fromLatin1(e.formClass)}) << (viaMenu ? "menu" : "button");
            EXPECT_EQ(refused, 0);
            // Another operator without this one right gets the rights dialog and no window.
            opened.clear();
            denyOnly(*e.right);
            press(e, viaMenu);
            EXPECT_EQ(refused, 1) << (viaMenu ? "menu" : "button");
            EXPECT_TRUE(opened.isEmpty());
            // The other money rights do not stand in for it.
            opened.clear();
            refused = 0;
            pub().Qx[std::size_t(Module::Money)] = QString(10, '0');
            pub().Qx[std::size_t(Module::Money)][e.right->position - 1] = '1';
            press(e, viaMenu);
            EXPECT_EQ(opened.size(), 1);
            EXPECT_EQ(refused, 0);
        }
    }
}

// The statement itself is what the fourth button opens when nothing stands in for it.
TEST_F(MoneyPage, TheStatementIsRegisteredByItsClassName)
{
    registerMoneyPage();
    std::unique_ptr<FormBase> form(createForm(QStringLiteral("TF_Money_Jyqk")));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "经营情况表(利润表)");
    EXPECT_TRUE(isFrameClassRegistered(QStringLiteral("TF_Money")));
}

}   // namespace
}   // namespace qm
