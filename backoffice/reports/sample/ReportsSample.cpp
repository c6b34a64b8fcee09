// Renders the purchase and sales summaries and the goods analyses to PNG files against a
// stand-in server with the demo account set, over all of its ledger: reports_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/GoodsAnalysisForms.h"
#include "backoffice/reports/TrendChart.h"
// Renders the summaries and the customer and staff analyses to PNG files against a stand-in server with the
// demo account set, over all of its ledger: reports_sample OUT_FOLDER
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/StaffForms.h"
#include <QComboBox>
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/SalesPeriodForms.h"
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
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using qm::testing::shoot;

// SupplierSample.cpp
void shootSupplierReports(const QString& out);
using namespace qm::reports;

namespace {

// Every day of the ledger: the date menu's "所有".
void allDays(ReportForm& form) { form.SpeedButton1->menu()->actions().last()->trigger(); }

// Makes two passes over the tabs. The first queries a tab and takes its picture, the second
// switches to the charts and calls no query, so it draws from what the first pass loaded. File
// names count from 1: index 0 of "sales_summary" becomes sales_summary_tab1.png and
// sales_summary_chart1.png.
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

// The trend window as a caller fills it, shown without its modal loop.
void shootTrend(const QString& title, const QList<ChartBar>& points, const QString& file)
{
    // Built without a parent, so it centres on the primary screen. The points must be in before
    // show(), because the axes are drawn from them in the show event; exec() would block here
    // until someone closed the window.
    TF_p_jjfx_tb window;
    window.setTitle(title);
    for (const ChartBar& p : points) window.addPoint(p.label, p.value, p.colour);
    window.show();
    shoot(window, file);
}

// Takes the pictures of the price analysis, the two month analyses, the goods sales analysis and
// the slow sellers. The trend pictures need a row to take the goods from: the first row of the
// summary is used.
void shootGoodsAnalyses(const QString& out)
{
    {
        TF_p_jjfx form;
        form.resize(1200, 700);
        allDays(form);
        shoot(form, out + QStringLiteral("/purchase_prices.png"));
        qm::DataSet& lines = form.summary(0);
        // With no purchase lines the function ends here, so the pictures further down are not made
        // either.
        if (lines.isEmpty()) return;
        lines.first();
        const QString name = lines.value(QStringLiteral("P_Name")).toString();
        // The title names the goods of the current row, and the same row's P_ID selects the
        // points, so both must be read before the cursor moves.
        shootTrend(QStringLiteral("进价走势图(商品名称：%1)").arg(name),
                   goods::pricePoints(lines, lines.value(QStringLiteral("P_ID")).toString()),
                   out + QStringLiteral("/price_trend.png"));
    }
    // The demo's ledger is of 2025: its year stands for the current one.
    for (MonthAnalysisForm* form : std::initializer_list<MonthAnalysisForm*>{new TF_p_jhyfx, new TF_s_xsyfx}) {
        // The loop sees the two forms through their common base; both are created before its first
        // round, and each is deleted at the end of its own.
        form->resize(1200, 700);
        // The year has to be set before the query, which otherwise runs for the year the form was
        // created with.
        form->year = 2025;
        form->query();
        // The base pointer does not tell the two forms apart, so the object name decides the file
        // name.
        const QString stem = form->objectName() == QLatin1String("F_p_jhyfx") ? QStringLiteral("purchase_months")
                                                                              : QStringLiteral("sales_months");
        shoot(*form, out + QStringLiteral("/%1.png").arg(stem));
        qm::DataSet& pivot = form->summary(0);
        // An empty pivot still leaves the picture of the form itself; just the chart, which needs
        // a goods row, is left out.
        if (!pivot.isEmpty()) {
            pivot.first();
            shootTrend(QStringLiteral("商品月分析图(商品名称：%1)").arg(pivot.value(QStringLiteral("spmc")).toString()),
                       goods::monthPoints(pivot, true), out + QStringLiteral("/%1_chart.png").arg(stem));
        }
        delete form;
    }
    {
        TF_spxsfx form;
        form.resize(1200, 700);
        form.query();
        shoot(form, out + QStringLiteral("/goods_sales_analysis.png"));
        // The other choice takes a new query before its picture, and a file name of its own, so
        // the first picture is kept.
        form.RadioButton2->setChecked(true);
        form.query();
        shoot(form, out + QStringLiteral("/goods_sales_analysis_never.png"));
    }
    {
        TF_s_zxsptj form;
        form.resize(1200, 700);
        form.query();
        shoot(form, out + QStringLiteral("/slow_sellers.png"));
    }
}

}   // namespace

// Starts the application, the demo server and a session, then builds the forms one after another,
// each in a block of its own so that it is destroyed before the next one opens. The exit code is 1
// when signing in fails and 0 otherwise; the pictures are not checked here.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    qm::Set_Ys();
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    // The forms query through the signed-in session, so without it the program stops before the
    // first picture.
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
    shootGoodsAnalyses(out);
    shootSupplierReports(out);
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
        // This form gets one pass over its tabs with a query for each, and no chart pass as in
        // shootTabs.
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
    // The daily report of this month with the lines of its busiest day, the monthly of the
    // year, the counter's three pages and the business history over all days.
    {
        TF_s_xsrb form;
        form.resize(1200, 700);
        form.query();
        qm::DataSet& rows = form.summary(0);
        // Holds a record number counted from 1, while valueAt counts rows from 0, hence the - 1
        // and + 1. With xsje of 100, 300 and 300 it moves from 1 to 2 and stays there, since an
        // equal amount does not replace the earlier day.
        int busiest = 1;
        for (int r = 0; r < rows.recordCount(); ++r)
            if (rows.valueAt(r, rows.fieldIndex("xsje")).toDouble()
                > rows.valueAt(busiest - 1, rows.fieldIndex("xsje")).toDouble())
                busiest = r + 1;
        // The cursor must stand on the chosen day before the drill-down, which shows that day's
        // lines.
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
    {
        TF_yybb form;
        form.resize(1300, 760);
        // An early start date brings the whole ledger into the period; it has to be set before the
        // query.
        form.page(TF_yybb::Day).from->setDate(QDate(2000, 1, 1));
        form.query(TF_yybb::Day);
        // The detail belongs to the current row, so the cursor is moved to the last period before
        // showDetail.
        form.summary(TF_yybb::Day).last();
        form.showDetail(TF_yybb::Day);
        shoot(form, out + QStringLiteral("/business_day.png"));
        form.RzPageControl1->setCurrentIndex(TF_yybb::Month);
        // The month page has its own start date, so the one set on the day page does not serve
        // here.
        form.page(TF_yybb::Month).from->setDate(QDate(2000, 1, 1));
        form.query(TF_yybb::Month);
        form.summary(TF_yybb::Month).last();
        form.showDetail(TF_yybb::Month);
        // One number to a line; the same text is handed to the message window below.
        form.Memo_Tel->setPlainText(QStringLiteral("13800000001\n13800000002"));
        form.showPhones();
        shoot(form, out + QStringLiteral("/business_month.png"));
        TF_yybb_sms sms;
        // The message text is made from the month summary, so it needs the month query above and
        // has to be built while the form still exists.
        sms.Memo_nr->setPlainText(
            qm::reports::business::ownerSmsText(qm::reports::business::Period::Month, form.summary(TF_yybb::Month)));
        sms.Memo_tel->setPlainText(form.Memo_Tel->toPlainText());
        shoot(sms, out + QStringLiteral("/business_sms.png"));
    }
    // A chart of a thousand goods: thirty bars and "其它".
    {
        qm::DataSet summary;
        summary.addFieldDef(QStringLiteral("spmc"), qm::FieldType::String, 50);
        summary.addFieldDef(QStringLiteral("zje"), qm::FieldType::Currency);
        // The fields are declared first, because createDataSet builds the record layout from them.
        summary.createDataSet();
        // The amounts fall by whole-number division from 200000 at i = 0 to 200 at i = 999. At i =
        // 7, 57, 107 and so on 9000 is taken off: i = 7 gives 25000 - 9000 = 16000, but i = 57
        // gives 3448 - 9000 = -5552, so the chart also meets negative amounts among the small
        // ones.
        for (int i = 0; i < 1000; ++i) {
            summary.append();
            summary.setValue(QStringLiteral("spmc"), QStringLiteral("联想笔记本电脑 型号%1").arg(1000 + i));
            summary.setValue(QStringLiteral("zje"), qm::Currency::fromInt(200000 / (i + 1) - (i % 50 == 7 ? 9000 : 0)));
            summary.post();
        }
        // The chart is given a pointer to the summary, which is declared before it and so outlives
        // it.
        ReportChart chart(nullptr, QStringLiteral("Chart1"), QStringLiteral("商品汇总图表"), &summary,
                          QStringLiteral("spmc"));
        chart.resize(1100, 560);
        chart.refill();
        shoot(chart, out + QStringLiteral("/long_chart.png"));
    }
    {
        TF_Remind form;
        form.show();
        for (int t = 0; t < 4; ++t) {
            form.PageControl1->setCurrentIndex(t);
            // The buying page has a query of its own, run here before its picture; for the other
            // pages none is called.
            if (t == TF_Remind::Buying) form.queryBuying();
            shoot(form, out + QStringLiteral("/remind_tab%1.png").arg(t + 1));
        }
    }
    {
        // The operators are loaded into the shared data module before the shift form is created,
        // so that it finds them there.
        qm::loadOperators(qm::DM().CDS_Czy);
        TF_jb form;
        // The start is moved back to the year 2000 before the query, so that the ledger's shifts
        // fall into the period.
        form.AdvDateTimePicker1->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        form.query();
        shoot(form, out + QStringLiteral("/shift_summary.png"));
    }
    return 0;
}
