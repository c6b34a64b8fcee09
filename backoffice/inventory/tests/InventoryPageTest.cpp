// The inventory page inside the real main window, walked as its command table: each command
// is refused with its right at "0" and opens nothing, and with a rights string too short to
// reach its position it opens one tab however often it is pressed.
#include "backoffice/inventory/InventoryForms.h"
#include "backoffice/inventory/TF_KC.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/SettingsButtons.h"
#include "core/forms/FormBase.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTabWidget>
#include <memory>
#include <vector>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

class InventoryPage : public InventoryServerTest {};

TEST_F(InventoryPage, EveryCommandChecksItsRightAndOpensItsTabOnce)
{
    registerInventoryForms();
    std::vector<const settings::Target*> commands;
    for (auto list : {TF_KC::buttons(), TF_KC::links()})
        for (const settings::Target& t : list) commands.push_back(&t);
    ASSERT_EQ(commands.size(), 15u);
    // Stand-ins for the forms, so that the page's own work is what is tested.
    QStringList classes;
    for (const settings::Target* t : commands) {
        const QString cls = QString::fromLatin1(t->formClass);
        if (classes.contains(cls)) continue;
        classes << cls;
        registerFormClass(cls, [cls] { return new FormBase(cls, cls); });
    }
    auto main = std::make_unique<TForm1>();
    auto* page = qobject_cast<TF_KC*>(main->frame(QStringLiteral("F_KC1")));
    ASSERT_TRUE(page);

    for (const settings::Target* t : commands) {
        SCOPED_TRACE(t->control);
        QAbstractButton* command = page->command(QString::fromLatin1(t->control));
        ASSERT_TRUE(command);
        EXPECT_EQ(command->text().isEmpty() ? command->toolTip() : command->text(), QString::fromUtf8(t->hint));
        // The stock-query entries press the window's button, which tests the stock-query right.
        const rights::Right& right = t->right ? *t->right : rights::StockQuery;
        ASSERT_EQ(right.module, Module::Kc);
        QString& qx = pub().Qx[std::size_t(Module::Kc)];
        qx = QString(65, '1');
        qx[right.position - 1] = '0';
        sink.shown.clear();
        const int before = main->AdvPageControl1->count();
        command->click();
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        EXPECT_EQ(main->AdvPageControl1->count(), before);

        qx = QString(right.position - 1, '1');
        command->click();
        command->click();
        EXPECT_EQ(main->AdvPageControl1->count(), before + 1) << "a second press activates the open tab";
        FormBase* form = main->activeDockedForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), QString::fromLatin1(t->formName));
        main->closeDockedForm(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    main.reset();
    for (const QString& cls : classes) unregisterClass(cls);
    registerInventoryForms();
}

}   // namespace
