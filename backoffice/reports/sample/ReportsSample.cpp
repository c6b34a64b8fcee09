// Renders the purchase and sales summaries to PNG files against a stand-in server with the
// demo account set, over all of its ledger: reports_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/SalesPeriodForms.h"
#include "tests/fixture/SampleSupport.h"
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using qm::testing::shoot;
using namespace qm::reports;

namespace {

// Every day of the ledger: the date menu's "所有".
void allDays(ReportForm& form) { form.SpeedButton1->menu()->actions().last()->trigger(); }

void shootTabs(ReportForm& form, const QString& out, const QString& stem)
{
    for (int t = 0; t < form.tabCount(); ++t) {
        form.RzPageControl1->setCurrentIndex(t);
        form.query();
        shoot(form, out + QStringLiteral("/%1_tab%2.png").arg(stem).arg(t + 1));
    }
    form.RadioButton_Chart->setChecked(true);
    for (int t = 0; t < form.tabCount(); ++t) {
        form.RzPageControl1->setCurrentIndex(t);
        shoot(form, out + QStringLiteral("/%1_chart%2.png").arg(stem).arg(t + 1));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    qm::Set_Ys();
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    {
        TF_P_cghz form;
        form.resize(1200, 700);
        allDays(form);
        shootTabs(form, out, QStringLiteral("purchase_summary"));
    }
    {
        TF_s_xshz form;
        form.resize(1200, 700);
        allDays(form);
        shootTabs(form, out, QStringLiteral("sales_summary"));
    }
    // The daily report of this month with the lines of its busiest day, the monthly of the
    // year, the counter's three pages and the business history over all days.
    {
        TF_s_xsrb form;
        form.resize(1200, 700);
        form.query();
        qm::DataSet& rows = form.summary(0);
        int busiest = 1;
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, rows.fieldIndex("xsje")).toDouble() > rows.valueAt(busiest - 1, rows.fieldIndex("xsje")).toDouble())
                busiest = r + 1;
        rows.setRecNo(busiest);
        form.drillDown(0);
        shoot(form, out + QStringLiteral("/daily_sales.png"));
        form.RadioButton_Chart->setChecked(true);
        shoot(form, out + QStringLiteral("/daily_sales_chart.png"));
    }
    {
        TF_s_xsyb form;
        form.resize(1200, 700);
        form.preset(2);
        shoot(form, out + QStringLiteral("/monthly_sales.png"));
        form.RadioButton_Chart->setChecked(true);
        shoot(form, out + QStringLiteral("/monthly_sales_chart.png"));
    }
    {
        TF_POS_xscx form;
        form.resize(1200, 700);
        allDays(form);
        for (int t = 0; t < form.tabCount(); ++t) {
            form.RzPageControl1->setCurrentIndex(t);
            form.query();
            shoot(form, out + QStringLiteral("/pos_sales_page%1.png").arg(t + 1));
        }
    }
    {
        TFzhcx form;
        form.resize(1200, 700);
        allDays(form);
        shoot(form, out + QStringLiteral("/business_history.png"));
    }
    return 0;
}
