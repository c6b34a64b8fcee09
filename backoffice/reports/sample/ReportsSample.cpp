// Renders the summaries and the customer and staff analyses to PNG files against a stand-in server with the
// demo account set, over all of its ledger: reports_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/StaffForms.h"
#include <QComboBox>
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
    {
        TF_s_khxsfx form;
        form.resize(1200, 700);
        form.query();
        shoot(form, out + QStringLiteral("/customer_tracking.png"));
        form.ComboBox_cx->setCurrentIndex(2);
        form.ComboBox_qkje->setCurrentIndex(1);   // ">" 0: the customers who owe
        form.query();
        shoot(form, out + QStringLiteral("/customer_tracking_debt.png"));
    }
    {
        TF_s_khxfnl form;
        form.resize(1200, 700);
        allDays(form);
        shootTabs(form, out, QStringLiteral("customer_ranking"));
    }
    {
        TF_s_ygxsfx form;
        form.resize(1200, 700);
        allDays(form);
        for (int t = 0; t < form.tabCount(); ++t) {
            form.RzPageControl1->setCurrentIndex(t);
            form.query();
            shoot(form, out + QStringLiteral("/staff_sales_tab%1.png").arg(t + 1));
        }
    }
    {
        TF_s_khsjgz form;
        form.resize(1200, 700);
        allDays(form);
        form.query();
        shoot(form, out + QStringLiteral("/customer_events.png"));
    }
    return 0;
}
