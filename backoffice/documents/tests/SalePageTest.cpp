// The sales page inside the real main window: each command checks its right, opens its form
// as a tab once, and the temporary list gets the sales kinds.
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
#include <memory>

using namespace qm;
using qm::sales::test::SalesServerTest;

namespace {

class SalePage : public SalesServerTest {
};

TEST_F(SalePage, CommandsCheckTheirRightAndOpenTheirTabOnce)
{
    registerSalesForms();
    // Stand-ins for the forms, so that the page's own work is what is tested.
    const char* const forms[] = {"TF_S_XS", "TF_S_HH", "TF_S_DD", "TF_Temp_dj", "TF_chcx"};
    for (const char* f : forms)
        registerFormClass(QString::fromLatin1(f), [f] { return new FormBase(QString::fromLatin1(f), QString::fromLatin1(f)); });
    auto main = std::make_unique<TForm1>();
    auto* page = qobject_cast<TF_Sale*>(main->frame(QStringLiteral("F_Sale1")));
    ASSERT_TRUE(page);

    const PageCommand cases[] = {
        {"AdvShapeButton1", 1, "F_S_XS"},
        {"AdvShapeButton5", 13, "F_S_hh"},
        {"AdvShapeButton11", 15, "F_S_DD"},
        {"Label15", 18, "F_Temp_dj"},
        {"Label13", 34, "F_chcx"},
    };
    expectCommandsCheckRightAndOpenTabOnce(*main, [&](const QString& name) { return page->command(name); }, Module::Sale, cases);
    EXPECT_EQ(formVariable(QStringLiteral("TF_Temp_dj"))->property("Kind").toInt(), 7);
    main.reset();
    for (const char* f : forms) unregisterClass(QString::fromLatin1(f));
}

} // namespace
