// The daily and monthly sales reports offscreen against the real server: the calendar's rows
// (one day, month ends, a leap of months, last month, an empty period charted as zeros), the
// dates out of order, sales and returns of the back office and the counter summed with their
// takings by payment kind, and the operator box narrowing the figures but not the lines.
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/ReportChart.h"
#include "backoffice/reports/SalesPeriodForms.h"
#include "backoffice/reports/tests/CounterSales.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace qm::reports::test {
namespace {

class PeriodReports : public ReportServerTest {
protected:
    static QStringList keys(DataSet& s)
    {
        QStringList out;
        for (int r = 0; r < s.recordCount(); ++r) out << s.valueAt(r, s.fieldIndex("rq")).toString();
        return out;
    }
    // The summary row of the key as "field=value" texts of the fields asked.
    static QString row(DataSet& s, const QString& key, const QStringList& fields)
    {
        for (int r = 0; r < s.recordCount(); ++r) {
            if (s.valueAt(r, s.fieldIndex("rq")).toString() != key) continue;
            QStringList cells;
            for (const QString& f : fields)
                cells << f + "=" + QString::number(s.valueAt(r, s.fieldIndex(f)).toDouble());
            return cells.join(' ');
        }
        return {};
    }
    static double scalar(const QString& sql)
    {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds));
        return ds.active() && !ds.isEmpty() ? ds.valueAt(0, 0).toDouble() : 0;
    }
    // Clicks the summary row of the key, as the operator does, so that its lines load.
    static void click(SalesPeriodForm& form, const QString& key)
    {
        DataSet& s = form.summary(0);
        ASSERT_TRUE(s.locate("rq", key));
        form.drillDown(0);
    }
    QString when(const char* time) const { return fmt::date(day) + " " + QString::fromLatin1(time); }
};

TEST_F(PeriodReports, OneRowADayOrMonthNewestFirstChartedAsZerosWhereNothingHappened)
{
    struct Case {
        const char* name;
        period::Span span;
        QDate from, to;
        int preset;   // >= 0: the monthly preset on 2031-03-15 instead of the dates
        QStringList keys;
    };
    const Case cases[] = {
        {"one day", period::Span::Day, {2031, 5, 6}, {2031, 5, 6}, -1, {"2031-05-06"}},
        {"31st to 1st", period::Span::Day, {2031, 5, 31}, {2031, 6, 1}, -1, {"2031-06-01", "2031-05-31"}},
        {"31 January to 1 March",
         period::Span::Month,
         {2031, 1, 31},
         {2031, 3, 1},
         -1,
         {"2031-03", "2031-02", "2031-01"}},
        {"上月", period::Span::Month, {}, {}, 1, {"2031-02"}},
        {"本年", period::Span::Month, {}, {}, 2, {"2031-03", "2031-02", "2031-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SalesPeriodForm> form;
        if (c.span == period::Span::Day) form = std::make_unique<TF_s_xsrb>();
        else form = std::make_unique<TF_s_xsyb>();
        if (c.preset >= 0) {
            static_cast<TF_s_xsyb&>(*form).preset(c.preset, QDate(2031, 3, 15));
        } else {
            form->DateTimePicker1->setDate(c.from);
            form->DateTimePicker2->setDate(c.to);
            form->query();
        }
        EXPECT_EQ(keys(form->summary(0)), c.keys);
        EXPECT_EQ(form->grid(0)->footerText(0), QStringLiteral("记录数：%1").arg(c.keys.size()));
        const QList<ChartBar> points = form->chart(0)->bars();
        ASSERT_EQ(points.size(), c.keys.size());
        for (int i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].label, c.keys[i]);
            EXPECT_EQ(points[i].value, 0);
            EXPECT_EQ(points[i].colour, ysColor(i % 9));
        }
        EXPECT_EQ(row(form->summary(0), c.keys.front(), {"xssl", "xsje", "ysje", "xj"}), "xssl=0 xsje=0 ysje=0 xj=0");
    }
    TF_s_xsyb monthly;
    monthly.preset(1, QDate(2031, 3, 15));
    EXPECT_EQ(monthly.DateTimePicker1->date(), QDate(2031, 2, 15));
    EXPECT_EQ(monthly.DateTimePicker2->date(), QDate(2031, 2, 15));
    EXPECT_EQ(monthly.chart(0)->title(), "销售月报图表");
}

TEST_F(PeriodReports, AStartAfterTheEndIsRefusedAndLeavesTheRowsAsTheyWere)
{
    TF_s_xsrb form;
    form.DateTimePicker1->setDate({2031, 5, 6});
    form.DateTimePicker2->setDate({2031, 5, 7});
    form.query();
    ASSERT_EQ(form.summary(0).recordCount(), 2);
    form.DateTimePicker1->setDate({2031, 5, 8});
    sink.shown.clear();
    form.query();
    EXPECT_EQ(sink.texts().join('|'), "开始日期不能大于截止日期！");
    EXPECT_EQ(form.summary(0).recordCount(), 2);
}

TEST_F(PeriodReports, SalesAndReturnsOfOfficeAndCounterSumWithTheirTakingsByPaymentKind)
{
    const Partner s = supplier("日报进货商"), c = customer("日报客户");
    const QString g = goods("日报货");
    post(Doc::Receipt, s, {{g, 10, 6}});
    // The office: 3 at 10 less 10 %, 1 of them back. The counter: 2 at 20 and 1 taken back.
    const QString sale = post(Doc::Sale, c, {{g, 3, 10, 0.9}});
    const QString back = post(Doc::SaleReturn, c, {{g, 1, 10}}, QStringLiteral("张伟"), sale);
    const QString ls = sell(when("11:00:00"), {{g, 2, 20}}, Paid{.card = 5, .wx = 3, .zfb = 2, .scan = 4, .other = 1});
    const QString lsBack = sell(when("12:00:00"), {{g, -1, 20}});

    TF_s_xsrb form;
    narrow(form);
    form.query();
    const QString key = fmt::date(day);
    ASSERT_EQ(keys(form.summary(0)), QStringList({key}));
    EXPECT_EQ(row(form.summary(0), key, {"xssl", "xsje", "xscb", "xslr"}), "xssl=3 xsje=37 xscb=18 xslr=19");
    const QString heads =
        QStringLiteral(" from PJ_CK where id in ('%1', '%2', '%3', '%4')").arg(sale, back, ls, lsBack);
    const auto sumOf = [&](const char* column) {
        return QString::number(scalar(QStringLiteral("select sum(%1)").arg(column) + heads));
    };
    EXPECT_EQ(row(form.summary(0), key, {"ysje", "ssje", "yhje", "yfkje", "qkje"}),
              "ysje=" + sumOf("YS_je") + " ssje=" + sumOf("SS_je") + " yhje=" + sumOf("YH_je")
                  + " yfkje=" + sumOf("yfk_je") + " qkje=" + sumOf("YS_je - SS_je - YH_je - yfk_je"));
    EXPECT_EQ(row(form.summary(0), key, {"xj", "xyk", "wx", "zfb", "qt"}),
              "xj=" + sumOf("FK_Xj") + " xyk=5 wx=3 zfb=2 qt=4");   // the other kind (qt2) is in no column

    // A query leaves the lines alone; a click on the row loads every sale and return line.
    EXPECT_FALSE(form.detail(0).active());
    click(form, key);
    EXPECT_EQ(form.Label_rq->text(), key);
    EXPECT_EQ(form.detail(0).recordCount(), 4);
}

TEST_F(PeriodReports, TheOperatorNarrowsTheRowButNotItsLines)
{
    const QString cashier = counterOperator("日报收银");
    server().execStraight(QStringLiteral("update Users set U_Ht = 1 where U_Name = '%1'").arg(cashier));
    ASSERT_TRUE(loadOperators(DM().CDS_Czy));
    const QString g = goods("操作员货");
    post(Doc::Receipt, supplier("操作员进货商"), {{g, 10, 6}});
    sell(when("09:00:00"), {{g, 2, 15}});
    sell(when("10:00:00"), {{g, 1, 50}}, Paid{.scan = 50}, cashier);

    TF_s_xsrb form;
    narrow(form);
    const QString key = fmt::date(day);
    const int i = form.AdvComboBox_czy->findText(cashier);
    ASSERT_GT(i, 0);
    EXPECT_EQ(form.AdvComboBox_czy->itemText(0), "所有操作员");
    form.AdvComboBox_czy->setCurrentIndex(i);   // the box's change queries
    EXPECT_EQ(row(form.summary(0), key, {"xssl", "xsje", "qt"}), "xssl=1 xsje=50 qt=50");
    click(form, key);
    EXPECT_EQ(form.detail(0).recordCount(), 2);
    form.AdvComboBox_czy->setCurrentIndex(0);
    EXPECT_EQ(row(form.summary(0), key, {"xssl", "xsje", "qt"}), "xssl=3 xsje=80 qt=50");
}

}   // namespace
}   // namespace qm::reports::test
