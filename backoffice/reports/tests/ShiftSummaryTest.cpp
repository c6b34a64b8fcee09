// The back office's shift summary against the real server: the operator box for admin and
// for anyone else, every figure of the sheet over ledger kinds and counter payments of one
// operator's shift, the takings without stored value, an empty shift, the print at once; the
// shift holds what was entered in it, back-office documents dated by their day alone too.
#include "backoffice/reports/ShiftSummary.h"
#include "backoffice/reports/ShiftSummaryForm.h"
#include "backoffice/reports/tests/CounterSales.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/print/U_Print.h"
#include "platform/report/Report.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

class ShiftSummary : public ReportServerTest {
protected:
    QString at(const char* time) const { return fmt::date(day) + QLatin1Char(' ') + QLatin1String(time); }
    // A ledger row as a back-office document leaves it: its day alone, the time in its entry time.
    void ledger(int kind, double qty, double price, double dzl, const char* user, const char* time = "10:00:00") const
    {
        server().execStraight(
            QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Date_Time, jrrq, U_Name)"
                           " values ('JB', %1, 'X', %2, %3, %4, '主仓库', %5, %6, %7)")
                .arg(kind)
                .arg(price)
                .arg(qty)
                .arg(dzl)
                .arg(sql::quote(fmt::date(day)), sql::quote(at(time)), sql::quote(QString::fromUtf8(user))));
    }
    // A sales-side head of the shift with its payment split, dated and entered as the ledger's rows.
    void head(int kind, const char* user, const QString& payments, double ys, double cost, double yh = 0) const
    {
        static int n = 0;
        server().execStraight(
            QStringLiteral(
                "insert into PJ_CK (id, Date_Time, ck_jrrq, Dj_zt, YS_je, SS_je, YH_je, yfk_je, XS_CB, U_Name,"
                " FK_Xj, FK_Czk, FK_Xyk, FK_Djq, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2) values"
                " ('JB%1', %2, %3, %4, %5, %5, %6, 0, %7, %8, %9)")
                .arg(++n)
                .arg(sql::quote(fmt::date(day)), sql::quote(at("11:00:00")))
                .arg(kind)
                .arg(ys)
                .arg(yh)
                .arg(cost)
                .arg(sql::quote(QString::fromUtf8(user)), payments));
    }
    void SetUp() override
    {
        ReportServerTest::SetUp();
        ASSERT_TRUE(loadOperators(DM().CDS_Czy));
    }
    void shiftOf(TF_jb& form) const
    {
        form.AdvDateTimePicker1->setDateTime(QDateTime(day, QTime(8, 0)));
        form.AdvDateTimePicker2->setDateTime(QDateTime(day, QTime(18, 0)));
    }
};

TEST_F(ShiftSummary, EveryFigureOfOneOperatorsShift)
{
    ledger(1, 5, 4, 1, "admin");                  // opening 20
    ledger(2, 10, 10, 1, "admin");                // purchase 100
    ledger(3, -2, 10, 1, "admin");                // purchase return -20
    ledger(8, 2, 5, 1, "admin");                  // transfer in 10
    ledger(10, 1, 7, 1, "admin");                 // overage 7
    ledger(4, 2, 100, 0.9, "admin");              // sale 180
    ledger(5, -1, 50, 1, "admin");                // sales return -50
    ledger(7, -2, 5, 1, "admin");                 // transfer out -10
    ledger(9, -2, 30, 1, "admin");                // loss -60
    ledger(2, 1, 1000, 1, "admin", "07:59:59");   // before the shift
    ledger(2, 1, 1000, 1, "张三");                // another operator's
    //      cash, stored value, bank card, voucher, Alipay, WeChat, scan-pay, other
    head(1, "admin", "10, 20, 30, 40, 0, 50, 0, 0", 150, 90, 5);
    head(4, "admin", "0, 0, 0, 0, 6, 0, 7, 8", 21, 11);
    head(2, "admin", "-5, 0, 0, 0, 0, 0, 0, 0", -5, -3);
    head(1, "张三", "999, 0, 0, 0, 0, 0, 0, 0", 999, 1);
    server().execStraight(
        QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, U_Name) values"
                       " (%1, 'M1', %2, 200, 'admin')")
            .arg(sql::quote(QStringLiteral("JBCZ%1").arg(day.dayOfYear())), sql::quote(at("12:00:00"))));
    pub().U_Name = QStringLiteral("admin");
    TF_jb form;
    shiftOf(form);
    form.AdvComboBox1->setCurrentIndex(form.AdvComboBox1->findText("admin"));
    ASSERT_GE(form.AdvComboBox1->currentIndex(), 1);
    form.query();
    const QList<QPair<const char*, const char*>> expected = {
        {"入库总额", "117.00"},
        {"出库总额", "200.00"},
        {"营业总额", "161.00"},
        {"销售成本", "98.00"},
        {"优惠金额", "5.00"},
        {"欠款金额", "-5.00"},
        {"当日报损", "60.00"},
        {"当日报溢", "7.00"},
        {"当日毛利", "10.00"},
        {"期初建帐", "20.00"},
        {"进货入库", "100.00"},
        {"采购退货", "-20.00"},
        {"调拔入库", "10.00"},
        {"报溢入库", "7.00"},
        {"销售出库", "180.00"},
        {"销售退货", "-50.00"},
        {"商品退货金额", "-50.00"},
        {"商品销售金额", "180.00"},
        {"调拔出库", "-10.00"},
        {"报损出库", "-60.00"},
        {"商品销售成本", "101.00"},
        {"商品退货成本", "-3.00"},
        {"现金收费", "5.00"},
        {"储值卡收费", "20.00"},
        {"信用卡收费", "30.00"},
        {"代金券收费", "40.00"},
        {"支付宝收费", "6.00"},
        {"微信收费", "50.00"},
        {"扫呗收费", "7.00"},
        {"其它收费", "8.00"},
        {"会员交费", "200.00"},
        // Top-ups, cash, bank card, voucher, Alipay, WeChat, scan-pay, other; never stored value.
        {"当日营业额", "346.00"},
        {"操作员", "admin"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(form.variable(QString::fromUtf8(name)), QString::fromUtf8(value)) << name;
    // 出库总额: the sale, the return lowering it, the transfer out and the loss at their size.
    EXPECT_EQ(form.preview()->pageCount(), 1);

    // Printing goes straight to the printer with the variables shown.
    std::optional<bool> shown;
    QString printedFigure;
    const print::DocumentOutput before = print::setDocumentOutput([&](report::Report& r, bool showPrint) {
        shown = showPrint;
        printedFigure = r.variable(QStringLiteral("当日营业额"));
    });
    form.printSheet();
    print::setDocumentOutput(before);
    EXPECT_EQ(shown, false);
    EXPECT_EQ(printedFigure, "346.00");

    // Every operator: the other operator's shift joins in.
    form.AdvComboBox1->setCurrentIndex(0);
    form.query();
    EXPECT_EQ(form.variable("进货入库"), "1100.00");
    EXPECT_EQ(form.variable("操作员"), "所有操作员");
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

// Shifts over several days and parts of days: the ledger's rows entered between the two times
// and no other, whatever day their documents carry (an entry time of a date alone sorts before
// that day's times).
TEST_F(ShiftSummary, TheLedgerRowsBetweenTheTimesOverDaysAndPartsOfDays)
{
    const QDate d1(2033, 3, 10), d2 = d1.addDays(1), d3 = d1.addDays(2);
    const auto stamp = [](const QDate& d, const char* time) { return fmt::date(d) + QLatin1String(time); };
    // One purchase line of a price of its own each: the sum names the lines it took.
    const QList<QPair<QString, int>> lines = {
        {stamp(d1, " 07:00:00"), 1},  {stamp(d1, ""), 2},  {stamp(d1, " 09:00:00"), 4},  {stamp(d2, ""), 8},
        {stamp(d2, " 12:00:00"), 16}, {stamp(d3, ""), 32}, {stamp(d3, " 17:00:00"), 64}, {stamp(d3, " 19:00:00"), 128}};
    for (const auto& [time, price] : lines)
        server().execStraight(
            QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Date_Time, jrrq, U_Name)"
                           " values ('JBD', 2, 'X', %1, 1, 1, '主仓库', %2, %3, 'admin')")
                .arg(price)
                .arg(sql::quote(fmt::date(d1.addDays(-30))), sql::quote(time)));
    struct Case {
        const char* what;
        QDateTime from, to;
        const char* purchases;
    };
    const Case cases[] = {
        {"three days from and to a time", QDateTime(d1, QTime(8, 0)), QDateTime(d3, QTime(18, 0)), "124.00"},
        {"a whole first day", QDateTime(d1, QTime(0, 0)), QDateTime(d1, QTime(23, 59, 59)), "5.00"},
        {"a whole middle day", QDateTime(d2, QTime(0, 0)), QDateTime(d2, QTime(23, 59, 59)), "16.00"},
        {"the end of the last day", QDateTime(d3, QTime(18, 0)), QDateTime(d3, QTime(23, 59, 59)), "128.00"},
        {"the times the wrong way round", QDateTime(d3, QTime(18, 0)), QDateTime(d1, QTime(8, 0)), "0.00"},
    };
    pub().U_Name = QStringLiteral("admin");
    TF_jb form;
    for (const Case& c : cases) {
        form.AdvDateTimePicker1->setDateTime(c.from);
        form.AdvDateTimePicker2->setDateTime(c.to);
        form.query();
        EXPECT_EQ(form.variable("进货入库"), c.purchases) << c.what;
        EXPECT_EQ(form.variable("入库总额"), c.purchases) << c.what;
    }
}

// A shift holds the documents entered in it. The back office's sale, return and purchase keep
// the day their date picker gave, today without a time, which sorts before the shift's start;
// the counter's sale carries its time. Each counts once, by when it was entered, and a receipt
// entered before the shift began does not count.
TEST_F(ShiftSummary, BackOfficeDocumentsCountByWhenTheyWereEntered)
{
    const QString g = goods("班次商品");
    const Partner vendor = supplier("班次供货商"), buyer = customer("班次客户");
    const QString today = fmt::date(QDate::currentDate());
    const QHash<QString, Value> datedToday = {{"rq", today}};
    const QString before = post(Doc::Receipt, vendor, {{g, 1, 1000}}, QStringLiteral("张伟"), {}, datedToday);
    // The shift starts the second after that receipt was entered.
    const std::optional<QDateTime> entered = fmt::parseDateTime(
        qm::testing::selectedRows("select max(jrrq) from StockChange where id = " + sql::quote(before)));
    ASSERT_TRUE(entered);
    const QDateTime start = entered->addSecs(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentDateTime() >= start; }, 60000));

    post(Doc::Receipt, vendor, {{g, 10, 10}}, QStringLiteral("张伟"), {}, datedToday);   // 100
    const QString sale = post(Doc::Sale, buyer, {{g, 2, 100, 0.9}}, QStringLiteral("张伟"), {},
                              datedToday);                                                     // 180 cash
    post(Doc::SaleReturn, buyer, {{g, 1, 50}}, QStringLiteral("张伟"), sale, datedToday);      // 50 back in cash
    ASSERT_FALSE(sell(fmt::dateTime(QDateTime::currentDateTime()), {{g, 1, 30}}).isEmpty());   // 30 cash
    EXPECT_EQ(qm::testing::selectedRows("select Date_Time from PJ_CK where id = " + sql::quote(sale)), today);

    TF_jb form;
    form.AdvDateTimePicker1->setDateTime(start);
    form.AdvDateTimePicker2->setDateTime(QDateTime::currentDateTime());
    const QList<QPair<const char*, const char*>> expected = {
        {"进货入库", "100.00"}, {"入库总额", "100.00"},     {"销售出库", "210.00"}, {"销售退货", "-50.00"},
        {"出库总额", "160.00"}, {"商品销售金额", "210.00"}, {"现金收费", "160.00"}, {"营业总额", "160.00"}};
    for (int box : {form.AdvComboBox1->findText("admin"), 0}) {
        ASSERT_GE(box, 0);
        form.AdvComboBox1->setCurrentIndex(box);
        form.query();
        for (const auto& [name, value] : expected)
            EXPECT_EQ(form.variable(QString::fromUtf8(name)).toStdString(), value)
                << name << " " << form.variable("操作员").toStdString();
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

TEST_F(ShiftSummary, OperatorBoxAndAnEmptyShift)
{
    struct Case {
        const char* user;
        bool enabled;
        const char* shown;
    };
    const Case cases[] = {{"admin", true, "所有操作员"}, {"张三", false, "张三"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        pub().U_Name = QString::fromUtf8(c.user);
        TF_jb form;
        EXPECT_EQ(form.AdvComboBox1->isEnabled(), c.enabled);
        EXPECT_EQ(form.AdvComboBox1->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(form.AdvComboBox1->itemText(0), "所有操作员");
        shiftOf(form);
        form.query();
        for (const char* name : {"入库总额", "当日营业额", "会员交费", "商品销售金额", "现金收费", "当日报损"})
            EXPECT_EQ(form.variable(QString::fromUtf8(name)), "0.00") << name;
    }
    pub().U_Name = QStringLiteral("admin");
}

}   // namespace
}   // namespace qm::reports::test
