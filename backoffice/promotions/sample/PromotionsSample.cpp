// Renders the promotion forms and the opening-stock forms to PNG files against a stand-in
// server with the demo account set: promotions_sample OUT_FOLDER
#include "backoffice/promotions/PromotionDialogs.h"
#include "backoffice/promotions/TF_cxfa.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/forms/DataGrid.h"
#include "tests/fixture/SampleSupport.h"

#include <QTabWidget>

using qm::testing::shoot;

// Walks the promotion page through its three tabs, then builds the editor, the batch dialog and
// the plan dialog, taking a picture after each step. The server has to be started and the admin
// signed in before the page is constructed; a failed sign-in ends the run with exit code 1.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::TF_cxfa page;
    page.resize(1200, 700);
    shoot(page, out + QStringLiteral("/promotions-prices.png"));
    page.PageControl1->setCurrentIndex(1);
    shoot(page, out + QStringLiteral("/promotions-plans.png"));
    page.PageControl1->setCurrentIndex(2);
    page.queryLog();
    shoot(page, out + QStringLiteral("/promotions-log.png"));
    page.CDS_Spxx.first();
    {
        qm::TF_selectcxsp editor(page.CDS_Spxx, 0);
        shoot(editor, out + QStringLiteral("/promotions-editor.png"));
    }
    {
        qm::TF_pltj batch(3);
        shoot(batch, out + QStringLiteral("/promotions-batch.png"));
    }
    {
        qm::TF_cxfa_set plan;
        // Row 0 exists only when the plan list is not empty; with no plan the dialog is shot as it
        // opens, without loaded data.
        if (page.CDS_cxfa.recordCount() > 0) plan.loadPlan(page.CDS_cxfa, 0, page.CDS_cxfamx);
        shoot(plan, out + QStringLiteral("/promotions-plan.png"));
        plan.showGoods(plan.Edit_Zpid, false);
        shoot(plan, out + QStringLiteral("/promotions-plan-goods.png"));
    }
    return 0;
}
