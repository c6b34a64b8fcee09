// The purchase page inside the real main window: each command checks its right, opens its
// form as a tab once, and the temporary list gets the purchase kinds.
#include "backoffice/documents/PurchaseForms.h"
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

class PurchasePage : public SalesServerTest {
};

TEST_F(PurchasePage, CommandsCheckTheirRightAndOpenTheirTabOnce)
{
    registerPurchaseForms();
    // Stand-ins for the forms, so that the page's own work is what is tested.
    const char* const forms[] = {"TF_P_Purchase", "TF_P_TH", "TF_P_RKTH", "TF_p_DD", "TF_Temp_dj"};
    for (const char* f : forms)
        registerFormClass(QString::fromLatin1(f), [f] { return new FormBase(QString::fromLatin1(f), QString::fromLatin1(f)); });
    auto main = std::make_unique<TForm1>();
    auto* page = qobject_cast<TF_Purchase*>(main->frame(QStringLiteral("F_Purchase1")));
    ASSERT_TRUE(page);

    const PageCommand cases[] = {
        {"AdvShapeButton1", 1, "F_P_Purchase"},
        {"AdvShapeButton2", 3, "F_p_th"},
        {"AdvShapeButton3", 5, "F_P_RKTH"},
        {"AdvShapeButton9", 12, "F_p_DD"},
        {"Label12", 15, "F_Temp_dj"},
    };
    expectCommandsCheckRightAndOpenTabOnce(*main, [&](const QString& name) { return page->command(name); }, Module::Purchase, cases);
    EXPECT_EQ(formVariable(QStringLiteral("TF_Temp_dj"))->property("Kind").toInt(), 6);
    // 采购或退货查询 opens the query's tab that 进退货查询 opened.
    const int tabs = main->AdvPageControl1->count();
    page->command(QStringLiteral("Label3"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), tabs);
    EXPECT_EQ(main->activeDockedForm()->objectName(), QStringLiteral("F_P_RKTH"));
    main.reset();
    for (const char* f : forms) unregisterClass(QString::fromLatin1(f));
}

// A form not in this build is told, not opened.
TEST_F(PurchasePage, AFormNotRegisteredIsTold)
{
    registerPurchaseForms();
    unregisterClass(QStringLiteral("TF_p_DD"));
    auto main = std::make_unique<TForm1>();
    auto* page = qobject_cast<TF_Purchase*>(main->frame(QStringLiteral("F_Purchase1")));
    ASSERT_TRUE(page);
    const int before = main->AdvPageControl1->count();
    sink.shown.clear();
    page->command(QStringLiteral("AdvShapeButton9"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), before);
    EXPECT_FALSE(sink.texts().isEmpty());
}

} // namespace
