// Renders the purchase and sales summaries to PNG files against a stand-in server with the
// demo account set, over all of its ledger: reports_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/ReminderForm.h"
#include "backoffice/reports/ShiftSummaryForm.h"
#include "core/net/DataModule.h"
#include "core/session/Session.h"
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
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
        TF_yybb form;
        form.resize(1300, 760);
        form.page(TF_yybb::Day).from->setDate(QDate(2000, 1, 1));
        form.query(TF_yybb::Day);
        form.summary(TF_yybb::Day).last();
        form.showDetail(TF_yybb::Day);
        shoot(form, out + QStringLiteral("/business_day.png"));
        form.RzPageControl1->setCurrentIndex(TF_yybb::Month);
        form.page(TF_yybb::Month).from->setDate(QDate(2000, 1, 1));
        form.query(TF_yybb::Month);
        form.summary(TF_yybb::Month).last();
        form.showDetail(TF_yybb::Month);
        form.Memo_Tel->setPlainText(QStringLiteral("13800000001\n13800000002"));
        form.showPhones();
        shoot(form, out + QStringLiteral("/business_month.png"));
        TF_yybb_sms sms;
        sms.Memo_nr->setPlainText(qm::reports::business::ownerSmsText(qm::reports::business::Period::Month,
                                                                       form.summary(TF_yybb::Month)));
        sms.Memo_tel->setPlainText(form.Memo_Tel->toPlainText());
        shoot(sms, out + QStringLiteral("/business_sms.png"));
    }
    {
        TF_Remind form;
        form.show();
        for (int t = 0; t < 4; ++t) {
            form.PageControl1->setCurrentIndex(t);
            if (t == TF_Remind::Buying) form.queryBuying();
            shoot(form, out + QStringLiteral("/remind_tab%1.png").arg(t + 1));
        }
    }
    {
        qm::loadOperators(qm::DM().CDS_Czy);
        TF_jb form;
        form.AdvDateTimePicker1->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        form.query();
        shoot(form, out + QStringLiteral("/shift_summary.png"));
    }
    return 0;
}
