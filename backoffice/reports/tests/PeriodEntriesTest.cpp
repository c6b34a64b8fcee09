// The daily and monthly reports, the point-of-sale sales query and the business history
// opened from the main menu and from the purchase and sales pages, each under its right.
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/SalesForms.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/ReportForms.h"
#include "backoffice/reports/ReportForm.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"

#include <QAction>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

using PeriodEntries = ReportServerTest;

// Walks five routes to four report tabs, taking the operator's right away and giving it back for
// each. With the right off, both the menu item and the page's control must answer with the
// no-right text; with it on, the control opens the form and the menu item then finds that same
// form again. Nothing closes a tab, so the main window, the rights and the message sink carry over
// from one entry to the next.
TEST_F(PeriodEntries, MenuAndPagesOpenEachFormOnceUnderItsRight)
{
    registerPurchaseForms();
    registerSalesForms();
    registerReportForms();
    TForm1 main;
    // A stopped timer cannot fire between the steps below, which compare exact message text and
    // tab counts.
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    struct Entry {
        const char* menu;
        const char* frame;
        const char* control;
        Module module;
        int right;
        const char* tab;
        const char* className;
    };
    const Entry entries[] = {
        {"销售日报", "F_Sale1", "Label9", Module::Sale, 29, "F_s_xsrb", "qm::reports::TF_s_xsrb"},
        {"销售月报", "F_Sale1", "Label10", Module::Sale, 30, "F_s_xsyb", "qm::reports::TF_s_xsyb"},
        {"前台POS销售查询", "F_Sale1", "Label14", Module::Sale, 37, "F_POS_xscx", "qm::reports::TF_POS_xscx"},
        {"经营历程", "F_Sale1", "Label7", Module::Other, 1, "fzhcx", "qm::reports::TFzhcx"},
        {"经营历程", "F_Purchase1", "Label8", Module::Other, 1, "fzhcx", "qm::reports::TFzhcx"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.tab) + " " + e.frame);
        QAction* item = main.findChild<QAction*>(QString::fromUtf8(e.menu));
        ASSERT_TRUE(item);
        QString& qx = pub().Qx[std::size_t(e.module)];
        // Rights count from 1 and the string from 0, so right 29 is the character at index 28. qx
        // is a reference, so the change reaches the session's own rights.
        qx[e.right - 1] = '0';
        sink.shown.clear();
        const int before = main.AdvPageControl1->count();
        item->trigger();
        EXPECT_EQ(main.AdvPageControl1->count(), before);
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        main.bringFrameToFront(e.frame);
        // Emptied again, or the menu's refusal would still be there and the joined text would hold
        // two messages.
        sink.shown.clear();
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        qx[e.right - 1] = '1';
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        auto* form = qobject_cast<ReportForm*>(main.activeDockedForm());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), e.tab);
        EXPECT_STREQ(form->metaObject()->className(), e.className);
        const int open = main.AdvPageControl1->count();
        item->trigger();
        EXPECT_EQ(main.activeDockedForm(), form);   // the open tab brought forward
        EXPECT_EQ(main.AdvPageControl1->count(), open);
    }
}

}   // namespace
}   // namespace qm::reports::test
