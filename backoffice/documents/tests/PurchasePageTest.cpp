// The purchase page inside the real main window: each command checks its right, opens its
// form as a tab once, and the temporary list gets the purchase kinds.
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/SalesForms.h"
#include "backoffice/documents/TF_Sale.h"
#include "backoffice/documents/TF_Purchase.h"
#include "backoffice/documents/tests/SalesTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <memory>

using namespace qm;
using qm::sales::test::SalesServerTest;

namespace {

// Clicks the commands of the purchase page inside a TForm1 built for each test, and reads the
// outcome from the tab count of AdvPageControl1, the object name of the active docked form and the
// messages in sink. Forms are created from a registry keyed by class name, so a test registers or
// removes names before it clicks. Where plain FormBase objects take the place of real forms, the
// window is destroyed first and their names are unregistered after it. The open form of a class is
// reached through formVariable, which is how the Kind given to the temporary list is read.
class PurchasePage : public SalesServerTest {};

TEST_F(PurchasePage, CommandsCheckTheirRightAndOpenTheirTabOnce)
{
    registerPurchaseForms();
    // Stand-ins for the forms, so that the page's own work is what is tested.
    const char* const forms[] = {"TF_P_Purchase", "TF_P_TH",   "TF_P_RKTH",      "TF_FK",           "TF_p_DD",
                                 "TF_Temp_dj",    "TF_P_cghz", "TF_p_ghsspxs",   "TF_p_ghssjgz",    "TF_p_jjfx",
                                 "TF_p_jhyfx",    "TF_Ghsjb",  "TF_ghschkc",     "TF_ghschxsqk",    "TFzhcx",
                                 "TF_KC_Stock",   "TF_Part",   "TF_Set_Provide", "TF_Set_Personnel"};
    // These registrations follow registerPurchaseForms so that a name known to both ends up
    // creating the plain FormBase. The lambda copies the pointer f, which points to a string
    // literal and so stays valid after the loop.
    for (const char* f : forms)
        registerFormClass(QString::fromLatin1(f),
                          [f] { return new FormBase(QString::fromLatin1(f), QString::fromLatin1(f)); });
    auto main = std::make_unique<TForm1>();
    auto* page = qobject_cast<TF_Purchase*>(main->frame(QStringLiteral("F_Purchase1")));
    ASSERT_TRUE(page);

    // Each row gives a control, the number of the right it checks and the object name of the form
    // it opens: AdvShapeButton9 must check right 12 and open F_p_DD. The object names are not
    // simply the class names without the T; TF_P_TH, for one, opens as F_p_th.
    const PageCommand cases[] = {
        {"AdvShapeButton1", 1, "F_P_Purchase"},
        {"AdvShapeButton2", 3, "F_p_th"},
        {"AdvShapeButton3", 5, "F_P_RKTH"},
        {"AdvShapeButton4", 6, "f_fk"},
        {"AdvShapeButton9", 12, "F_p_DD"},
        {"Label12", 15, "F_Temp_dj"},
        {"Label1", 18, "F_P_cghz"},
        {"Label2", 19, "F_p_ghsspxs"},
        {"Label5", 20, "F_p_ghssjgz"},
        {"Label6", 21, "F_p_jjfx"},
        {"Label7", 22, "F_p_jhyfx"},
        {"Label9", 23, "F_Ghsjb"},
        {"Label10", 24, "F_ghschkc"},
        {"Label11", 25, "F_ghschxsqk"},
    };
    expectCommandsCheckRightAndOpenTabOnce(
        *main, [&](const QString& name) { return page->command(name); }, Module::Purchase, cases);
    // A property that was never set would read as 0, so 6 shows that the command behind Label12
    // passed the kind on.
    EXPECT_EQ(formVariable(QStringLiteral("TF_Temp_dj"))->property("Kind").toInt(), 6);
    // 采购或退货查询 opens the query's tab that 进退货查询 opened.
    const int tabs = main->AdvPageControl1->count();
    page->command(QStringLiteral("Label3"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), tabs);
    EXPECT_EQ(main->activeDockedForm()->objectName(), QStringLiteral("F_P_RKTH"));
    // Label8 is kept out of the table above because its right, number 1, belongs to Module::Other
    // and not to Module::Purchase.
    const PageCommand other[] = {{"Label8", 1, "fzhcx"}};
    expectCommandsCheckRightAndOpenTabOnce(
        *main, [&](const QString& name) { return page->command(name); }, Module::Other, other);
    // The buttons that press another control: the stock-query button and the settings page's.
    const std::pair<const char*, const char*> pressed[] = {{"AdvShapeButton10", "F_KC_Stock"},
                                                           {"AdvShapeButton6", "F_Part"},
                                                           {"AdvShapeButton7", "F_Set_Provide"},
                                                           {"AdvShapeButton8", "F_Set_Personnel"},
                                                           {"Label4", "f_fk"}};
    // Each click must bring forward a tab other than the one before it, so a click that does
    // nothing fails the name check. The tab f_fk is already open from AdvShapeButton4, so Label4
    // has to activate it again.
    for (const auto& [control, tab] : pressed) {
        page->command(QString::fromLatin1(control))->click();
        ASSERT_TRUE(main->activeDockedForm()) << control;
        EXPECT_EQ(main->activeDockedForm()->objectName(), QString::fromLatin1(tab)) << control;
    }
    main.reset();
    for (const char* f : forms) unregisterClass(QString::fromLatin1(f));
}

// The one temporary list, opened from the purchase page, switches to the sales kinds when the
// sales page's link is clicked.
TEST_F(PurchasePage, TheSalesPageSwitchesTheOpenTemporaryList)
{
    registerPurchaseForms();
    registerSalesForms();
    // A plain FormBase is enough here, since the test reads Kind through the Qt property system
    // and needs no member of the real list.
    registerFormClass(QStringLiteral("TF_Temp_dj"),
                      [] { return new FormBase(QStringLiteral("TF_Temp_dj"), QStringLiteral("临时保存记录")); });
    auto main = std::make_unique<TForm1>();
    auto* purchase = qobject_cast<TF_Purchase*>(main->frame(QStringLiteral("F_Purchase1")));
    auto* sales = qobject_cast<TF_Sale*>(main->frame(QStringLiteral("F_Sale1")));
    ASSERT_TRUE(purchase && sales);
    purchase->command(QStringLiteral("Label12"))->click();
    FormBase* list = formVariable(QStringLiteral("TF_Temp_dj"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("Kind").toInt(), 6);
    // Counted after the list has opened, so that a second tab from the sales page would show as
    // one more.
    const int tabs = main->AdvPageControl1->count();
    sales->command(QStringLiteral("Label15"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), tabs);
    // The same pointer means the open list was reused; only its Kind may change, from 6 to 7.
    EXPECT_EQ(formVariable(QStringLiteral("TF_Temp_dj")), list);
    EXPECT_EQ(list->property("Kind").toInt(), 7);
    main.reset();
    unregisterClass(QStringLiteral("TF_Temp_dj"));
}

// A form not in this build is told, not opened.
TEST_F(PurchasePage, AFormNotRegisteredIsTold)
{
    registerPurchaseForms();
    // Removed after registerPurchaseForms, so the name is absent even if that call has just
    // registered it.
    unregisterClass(QStringLiteral("TF_p_DD"));
    auto main = std::make_unique<TForm1>();
    auto* page = qobject_cast<TF_Purchase*>(main->frame(QStringLiteral("F_Purchase1")));
    ASSERT_TRUE(page);
    const int before = main->AdvPageControl1->count();
    // Earlier messages are dropped, so that the final check can only be met by one the click
    // itself caused.
    sink.shown.clear();
    page->command(QStringLiteral("AdvShapeButton9"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), before);
    EXPECT_FALSE(sink.texts().isEmpty());
}

}   // namespace
