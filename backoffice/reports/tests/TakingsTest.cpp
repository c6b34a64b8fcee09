// The owner's figures against the real server: money taken by back-office sales and by the
// counter reaches every takings figure in the column of its account's payment kind (the daily
// and monthly sales reports, the business report, the shift summary), each part of a counter
// sale paid in two kinds moves its own account, a sale by the second unit costs the units that
// left, and the partners' event lists show what a payment or receipt paid.
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/documents/LedgerQueries.h"
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/SalesPeriodForms.h"
#include "backoffice/reports/ShiftSummaryForm.h"
#include "backoffice/reports/SupplierReportForms.h"
#include "backoffice/reports/tests/CounterSales.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "tests/fixture/AccountRule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

class Takings : public ReportServerTest {
protected:
    void SetUp() override
    {
        ReportServerTest::SetUp();
        ASSERT_TRUE(loadOperators(DM().CDS_Czy));
        pub().U_Name = QStringLiteral("admin");
    }
    QString at(const char* time) const { return fmt::date(day) + QLatin1Char(' ') + QLatin1String(time); }
    static double balance(const char* account)
    {
        return qm::testing::selectedRows(QStringLiteral("select dqje from Settlement where Settlement = %1")
                                             .arg(sql::quote(QString::fromUtf8(account))))
            .toDouble();
    }
    // The summary row of the data set whose field `key` is `value`, as "field=value" texts.
    static QString row(DataSet& s, const char* key, const QString& value, const QStringList& fields)
    {
        for (int r = 0; r < s.recordCount(); ++r) {
            if (s.valueAt(r, s.fieldIndex(QString::fromLatin1(key))).toString() != value) continue;
            QStringList cells;
            for (const QString& f : fields)
                cells << f + "=" + QString::number(s.valueAt(r, s.fieldIndex(f)).toDouble());
            return cells.join(' ');
        }
        return {};
    }
    // Update_Khzw / Update_Ghszw with the dialog's packets: `amount` paid against `document`.
    static int pay(bool supplier, const Partner& who, const QString& document, double amount, const QString& date)
    {
        const ledgers::LedgerSide& side = ledgers::sideOf(supplier ? ledgers::Side::Supplier : ledgers::Side::Customer);
        DataSet head, list;
        ledgers::buildPaymentHead(side, head,
                                  {who.id, who.name, QStringLiteral("现金"), QStringLiteral("张伟"), date, QString(),
                                   QStringLiteral("admin"), Currency::fromDouble(amount), Currency(), false});
        ledgers::createPaymentRows(side, list);
        list.append();
        list.setValue("fk_zt", true);
        list.setValue("id", document);
        list.setValue("hkje", Currency::fromDouble(amount));
        list.setValue("yhje", Currency());
        list.post();
        PublicState& s = pub();
        const rpc::Variant h = rpc::Variant::packet(head.data()), r = rpc::Variant::packet(list.data());
        return supplier ? s._Server->Update_Ghszw(s.Client_Database, s.Result_Str, h, r)
                        : s._Server->Update_Khzw(s.Client_Database, s.Result_Str, h, r);
    }
};

TEST_F(Takings, EverySalesMoneyReachesEachReportInItsKindAndEachPartItsOwnAccount)
{
    // Everything below is entered in admin's shift, which starts now.
    const QDateTime shiftStart = QDateTime::currentDateTime();
    const Partner c = customer("收款客户");
    const QString g = goods("收款货");
    post(Doc::Receipt, supplier("收款供货商"), {{g, 20, 6}}, QStringLiteral("张伟"), {}, {{"rq", at("09:00:00")}});
    const double cashBefore = balance("现金"), cardBefore = balance("银行卡"), alipayBefore = balance("支付宝");
    // The back office: 240 in cash, 170 on the bank-card account, 50 by Alipay, 90 back in cash.
    const QString office = post(Doc::Sale, c, {{g, 2, 120}}, QStringLiteral("张伟"), {}, {{"rq", at("10:00:00")}});
    const QString card = post(Doc::Sale, c, {{g, 1, 170}}, QStringLiteral("张伟"), {},
                              {{"rq", at("10:10:00")}, {"fkfs", "银行卡"}});
    const QString alipay = post(Doc::Sale, c, {{g, 1, 50}}, QStringLiteral("张伟"), {},
                                {{"rq", at("10:20:00")}, {"fkfs", "支付宝"}});
    const QString back = post(Doc::SaleReturn, c, {{g, 1, 90}}, QStringLiteral("张伟"), {}, {{"rq", at("10:30:00")}});
    // The counter: 270, of it 170 by bank card and the rest in cash, on a sale naming 现金.
    const QString counter = sell(at("11:00:00"), {{g, 1, 270}}, Paid{.card = 170});
    ASSERT_FALSE(counter.isEmpty());

    EXPECT_EQ(
        qm::testing::selectedRows(
            QStringLiteral(
                "select id, Settlement, ss, FK_Xj, FK_Xyk, FK_Zfb, FK_Czk from PJ_CK where id in (%1, %2, %3, %4, "
                "%5) order by Date_Time")
                .arg(sql::quote(office), sql::quote(card), sql::quote(alipay), sql::quote(back), sql::quote(counter))),
        QStringList({office + "|现金|240|240|0|0|0", card + "|银行卡|170|0|170|0|0", alipay + "|支付宝|50|0|0|50|0",
                     back + "|现金|-90|-90|0|0|0", counter + "|现金|100|100|170|0|0"})
            .join('\n'));

    // Each account moved by what was paid into it, the counter's card part on the bank card.
    EXPECT_EQ(balance("现金") - cashBefore, 240 - 90 + 100);
    EXPECT_EQ(balance("银行卡") - cardBefore, 170 + 170);
    EXPECT_EQ(balance("支付宝") - alipayBefore, 50);
    for (const char* account : {"现金", "银行卡", "支付宝"})
        qm::testing::expectAccountRule(QString::fromUtf8(account), "the day's sales");
    // The cash window's ledger: one movement per part of the counter sale, each on its account.
    const cashflow::AccountFilter all{day, day, true, QString(), false};
    EXPECT_EQ(qm::testing::selectedRows(
                  QStringLiteral("select Settlement, zje from (%1) as t where rq = %2 order by Settlement")
                      .arg(cashflow::accountLedgerSql(all), sql::quote(at("11:00:00")))),
              QStringLiteral("现金|100\n银行卡|170"));

    // 销售日报 and 销售月报: the day's takings by kind; the month's row is its days' sum.
    const QStringList kinds{"ssje", "xj", "xyk", "zfb", "czk"};
    TF_s_xsrb daily;
    narrow(daily);
    daily.query();
    EXPECT_EQ(row(daily.summary(0), "rq", fmt::date(day), kinds), "ssje=640 xj=250 xyk=340 zfb=50 czk=0");
    TF_s_xsrb wholeMonth;
    wholeMonth.DateTimePicker1->setDate(QDate(day.year(), day.month(), 1));
    wholeMonth.DateTimePicker2->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
    wholeMonth.query();
    double monthCash = 0, monthCard = 0;
    DataSet& days = wholeMonth.summary(0);
    for (int r = 0; r < days.recordCount(); ++r) {
        monthCash += days.valueAt(r, days.fieldIndex("xj")).toDouble();
        monthCard += days.valueAt(r, days.fieldIndex("xyk")).toDouble();
    }
    TF_s_xsyb monthly;
    narrow(monthly);
    monthly.query();
    EXPECT_EQ(row(monthly.summary(0), "rq", day.toString("yyyy-MM"), {"xj", "xyk"}),
              "xj=" + QString::number(monthCash) + " xyk=" + QString::number(monthCard));

    // 营业报表: the day's takings and their payment rows.
    TF_yybb business;
    business.page(TF_yybb::Day).from->setDate(day);
    business.page(TF_yybb::Day).to->setDate(day);
    business.query(TF_yybb::Day);
    ASSERT_EQ(business.summary(TF_yybb::Day).recordCount(), 1);
    EXPECT_EQ(business.summary(TF_yybb::Day).value("yyzz").toCurrency(), Currency::fromInt(250 + 340 + 50));
    business.showDetail(TF_yybb::Day);
    for (const auto& [caption, value] : {std::pair{"现金收费：", "250.00"}, std::pair{"银行卡收费：", "340.00"},
                                         std::pair{"支付宝收费：", "50.00"}, std::pair{"储值卡收费：", "0.00"}})
        EXPECT_EQ(business.sheetText(TF_yybb::Day, QString::fromUtf8(caption)), QString::fromUtf8(value)) << caption;

    // 当班营业数据: admin's shift, from before the first document was entered until now.
    TF_jb shift;
    shift.AdvDateTimePicker1->setDateTime(shiftStart);
    shift.AdvDateTimePicker2->setDateTime(QDateTime::currentDateTime());
    shift.AdvComboBox1->setCurrentIndex(shift.AdvComboBox1->findText("admin"));
    shift.query();
    for (const auto& [name, value] : {std::pair{"现金收费", "250.00"}, std::pair{"信用卡收费", "340.00"},
                                      std::pair{"支付宝收费", "50.00"}, std::pair{"储值卡收费", "0.00"}})
        EXPECT_EQ(shift.variable(QString::fromUtf8(name)), QString::fromUtf8(value)) << name;
}

TEST_F(Takings, ASaleByTheSecondUnitCostsTheUnitsThatLeft)
{
    // A cable kept in boxes of 100 m, bought at 240 a box, sold by the metre at the counter and
    // by the box in the back office.
    const QString cable = QStringLiteral("RPCABLE") + day.toString("yyyyMMdd");
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_A_Unit, Unit_Connec, P_Type, "
                       "P_Specifications, P_RetailPrice, Kc_SP, P_StopUse) values (%1, '网线', 'WX', '箱', '米', "
                       "100, 'STD', '00000003', 500, 0, 0)")
            .arg(sql::quote(cable))));
    post(Doc::Receipt, supplier("网线供货商"), {{cable, 3, 240}});
    const Partner buyer = customer("网线客户");
    const struct {
        const char* sold;
        std::function<void()> book;
        const char* figures;   // the day's row so far
    } steps[] = {
        {"a metre at the counter",
         [&] {
             ASSERT_FALSE(sell(at("10:00:00"), {{cable, 1, 5, QStringLiteral("米")}}).isEmpty());
         },
         "xssl=1 xsje=5 xscb=2.4 xslr=2.6"},
        {"a box in the back office",
         [&] {
             post(Doc::Sale, buyer, {{cable, 1, 500}});
         },
         "xssl=2 xsje=505 xscb=242.4 xslr=262.6"},
    };
    TF_s_xsrb daily;
    narrow(daily);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sold);
        step.book();
        daily.query();
        EXPECT_EQ(row(daily.summary(0), "rq", fmt::date(day), {"xssl", "xsje", "xscb", "xslr"}), step.figures);
    }
}

TEST_F(Takings, EventListsShowWhatEachPaymentAndReceiptPaid)
{
    const QString g = goods("事件付款货");
    const Partner s = supplier("付款供货商"), c = customer("收款事件客户");
    const QString receipt = post(Doc::Receipt, s, {{g, 5, 100}}, QStringLiteral("张伟"), {},
                                 {{"rq", at("09:00:00")}, {"sfje", 0}});
    const QString sale = post(Doc::Sale, c, {{g, 2, 250}}, QStringLiteral("张伟"), {},
                              {{"rq", at("10:00:00")}, {"sfje", 0}});
    ASSERT_EQ(pay(true, s, receipt, 500, at("11:00:00")), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(pay(false, c, sale, 500, at("12:00:00")), 0) << pub().Result_Str.toStdString();

    TF_p_ghssjgz suppliers;
    narrow(suppliers);
    suppliers.AdvEditBtn_ghs->setText(s.name);
    suppliers.query();
    EXPECT_EQ(row(suppliers.summary(0), "Dj_zt", "3", {"YF_je", "SF_je", "YH_je", "qk"}),
              "YF_je=0 SF_je=500 YH_je=0 qk=0");
    EXPECT_EQ(row(suppliers.summary(0), "Dj_zt", "1", {"YF_je", "SF_je", "qk"}), "YF_je=500 SF_je=500 qk=0");

    TF_s_khsjgz customers;
    narrow(customers);
    customers.AdvEditBtn_kh->setText(c.name);
    customers.query();
    EXPECT_EQ(row(customers.summary(0), "Dj_zt", "3", {"YS_je", "SS_je", "YH_je", "qk"}),
              "YS_je=0 SS_je=500 YH_je=0 qk=0");
    EXPECT_EQ(row(customers.summary(0), "Dj_zt", "1", {"YS_je", "SS_je", "qk"}), "YS_je=500 SS_je=500 qk=0");
}

}   // namespace
}   // namespace qm::reports::test
