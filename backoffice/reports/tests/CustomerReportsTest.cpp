// The customer analyses offscreen against the real server over documents posted by the engine:
// the customer list's figures, its filters and its phones for the bulk SMS; the spending
// ranking's exclusions and order; the customer events' kinds and previews.
#include "backoffice/documents/SalesForms.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/ReportForms.h"
#include "backoffice/reports/StaffForms.h"
#include "core/session/Session.h"
#include "backoffice/reports/CustomerReports.h"
#include "backoffice/reports/ReportChart.h"
#include "core/forms/Widgets.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/sms/ui/TF_SMS.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

class CustomerReports : public ReportServerTest {
protected:
    void straight(const QString& sql) { server().execStraight(sql); }
    static void setPhone(const Partner& p, const char* phone)
    {
        EXPECT_TRUE(qm::testing::execStraight(QStringLiteral("update CustomerBasic set C_Tel = %1 where C_ID = %2")
                                                  .arg(sql::quote(QString::fromLatin1(phone)), sql::quote(p.id))));
    }
    // The ids of `ours` the list shows as filtered, in the list's order.
    static QStringList listed(DataSet& list, const QList<Partner>& ours)
    {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r)
            for (const Partner& p : ours)
                if (list.valueAt(r, list.fieldIndex("c_id")).toString() == p.id) out << p.id;
        return out;
    }
    // A counter ticket's line naming a customer, as the counter's upload leaves one.
    void counterLine(const QString& partnerId, const QString& goodsId, const char* number)
    {
        straight(
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, DW_ID, DW_Name, "
                           "Personnel_Name, Date_Time, tcje) values (%1, 4, 'POS销售', %2, 50, 1, 1, 0, '主仓库', %3, "
                           "'x', '张伟', %4, 0)")
                .arg(sql::quote(QString::fromLatin1(number)), sql::quote(goodsId), sql::quote(partnerId),
                     sql::quote(fmt::date(day))));
    }
};

// A owes 50 on a sale of 200 and got 30 back; B never bought; C has a counter ticket only; D
// overpaid; E's sale has no remark at all and still counts.
TEST_F(CustomerReports, TrackingFiguresFiltersAndTheBulkSmsNumbers)
{
    const QString g = goods("跟踪商品");
    post(Doc::Receipt, supplier("跟踪供货商"), {{g, 20, 10}});
    const Partner a = customer("跟踪甲"), b = customer("跟踪乙"), c = customer("跟踪丙"), d = customer("跟踪丁"),
                  e = customer("跟踪戊");
    const QList<Partner> ours{a, b, c, d, e};
    const QString sale = post(Doc::Sale, a, {{g, 2, 100}});
    straight(QStringLiteral("update PJ_CK set SS_je = 150 where id = %1").arg(sql::quote(sale)));
    post(Doc::SaleReturn, a, {{g, 1, 30}}, QStringLiteral("张伟"), sale);
    straight(QStringLiteral("insert into PJ_CK (id, Dj_zt, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, bz, Date_Time) "
                            "values ('LS%1', 1, %2, %3, 80, 0, 0, 0, 'POS销售', %4)")
                 .arg(c.id, sql::quote(c.id), sql::quote(c.name), sql::quote(fmt::date(day))));
    counterLine(c.id, g, qPrintable(QStringLiteral("LS%1").arg(c.id)));
    const QString overpaid = post(Doc::Sale, d, {{g, 1, 100}});
    straight(QStringLiteral("update PJ_CK set SS_je = 120 where id = %1").arg(sql::quote(overpaid)));
    const QString bare = post(Doc::Sale, e, {{g, 1, 40}});
    straight(QStringLiteral("update PJ_CK set bz = null where id = %1").arg(sql::quote(bare)));
    setPhone(a, "13800000001");
    setPhone(b, "");
    setPhone(d, "13800000004");
    setPhone(e, "13800000005");

    TF_s_khxsfx form;
    form.query();
    DataSet& list = form.summary(0);
    const auto figures = [&](const Partner& p) {
        EXPECT_TRUE(list.locate("c_id", p.id));
        return QStringLiteral("%1|%2|%3")
            .arg(list.value("xsrq").toString().left(10), list.value("xsje").toCurrency().toString(),
                 list.value("qkje").toCurrency().toString());
    };
    const QString saleDay = fmt::date(day);
    // With 0 days every customer whose last back-office sale was before today, and those with none.
    EXPECT_EQ(listed(list, ours), QStringList({a.id, b.id, c.id, d.id, e.id}));
    list.setFiltered(false);
    EXPECT_EQ(figures(a), saleDay + "|170|50");   // 200 - 30 due, 200 - 150 - (30 - 30) owed
    EXPECT_EQ(figures(b), "|0|0");
    EXPECT_EQ(figures(c), "|0|0");   // the counter counts for neither
    EXPECT_EQ(figures(d), saleDay + "|100|-20");
    EXPECT_EQ(figures(e), saleDay + "|40|0");

    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"never bought",
         [&] {
             form.ComboBox_cx->setCurrentIndex(0);
             form.RadioButton_wxf->setChecked(true);
         },
         {b.id, c.id}},
        {"spent more than 99",
         [&] {
             form.ComboBox_cx->setCurrentIndex(1);
             form.ComboBox_xfje->setCurrentText(">");
             form.Edit_xfje->setText("99");
         },
         {a.id, d.id}},
        {"spent nothing",
         [&] {
             form.ComboBox_xfje->setCurrentText("=");
             form.Edit_xfje->setText("0.00");
         },
         {b.id, c.id}},
        {"owing more than 0",
         [&] {
             form.ComboBox_cx->setCurrentIndex(2);
             form.ComboBox_qkje->setCurrentText(">");
             form.Edit_qkje->setText("0");
         },
         {a.id}},
        {"owing nothing", [&] { form.RadioButton_wqk->setChecked(true); }, {b.id, c.id, d.id, e.id}},
    };
    QString phones;
    form.showSms = [&phones](TF_SMS& sms) {
        phones = sms.numberList()->toPlainText();
        EXPECT_EQ(sms.pages()->currentIndex(), int(TF_SMS::CustomPage));
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.set();
        form.query();
        EXPECT_EQ(listed(list, ours), k.expected);
    }
    // The filtered list's phones, those without one skipped.
    form.groupSms();
    const QStringList sent = phones.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(sent.contains("13800000004") && sent.contains("13800000005"));
    EXPECT_FALSE(sent.contains("13800000001"));
    EXPECT_FALSE(sent.contains(""));

    // Loaded once a form's life: a later sale shows in the next form only.
    post(Doc::Sale, b, {{g, 1, 10}});
    form.ComboBox_cx->setCurrentIndex(1);
    form.query();
    EXPECT_TRUE(listed(list, {b}).contains(b.id));
    TF_s_khxsfx fresh;
    fresh.ComboBox_cx->setCurrentIndex(0);
    fresh.RadioButton_wxf->setChecked(true);
    fresh.query();
    EXPECT_EQ(listed(fresh.summary(0), ours), QStringList({c.id}));
}

// The text of a date: a sale on the day the days count back to, with a time, is not before it.
TEST(CustomerTracking, TheLastSaleIsComparedAsText)
{
    customers::TrackingChoice c;
    c.days = 3;
    EXPECT_EQ(customers::trackingFilter(c, QDate(2026, 3, 10)), " xsrq<='2026-03-07' or xsrq=''");
    c.entry = customers::Tracking::Debt;
    c.op = "<>";
    c.amount = Currency::fromDouble(-12.5);
    EXPECT_EQ(customers::trackingFilter(c, QDate(2026, 3, 10)), "qkje<>-12.5");
}

// X bought 2 at 100 and returned 3 (more than this period's sales); Y bought 1 at 300. A counter
// ticket naming Y, a member's line and a line without partner count nowhere.
TEST_F(CustomerReports, RankingLeavesOutCounterMembersAndNoPartnerAndPutsANegativeRowLast)
{
    const QString g = goods("排行商品");
    post(Doc::Receipt, supplier("排行供货商"), {{g, 20, 10}});
    const Partner x = customer("排行甲"), y = customer("排行乙");
    const QString earlier = post(Doc::Sale, x, {{g, 3, 100}});
    straight(QStringLiteral("update CustomerBasic set C_Type = '00000003' where C_ID = %1").arg(sql::quote(y.id)));
    post(Doc::Sale, x, {{g, 2, 100}});
    post(Doc::SaleReturn, x, {{g, 3, 100}}, QStringLiteral("张伟"), earlier);
    post(Doc::Sale, y, {{g, 1, 300}});
    counterLine(y.id, g, qPrintable(QStringLiteral("LS%1").arg(y.id)));
    counterLine(QStringLiteral("M%1").arg(y.id), g, qPrintable(QStringLiteral("CKM%1").arg(y.id)));
    counterLine(QString(), g, qPrintable(QStringLiteral("CKN%1").arg(y.id)));
    // The earlier sale lies before the period.
    straight(QStringLiteral("update StockChange set Date_Time = %1 where id = %2")
                 .arg(sql::quote(fmt::date(day.addDays(-1))), sql::quote(earlier)));

    TF_s_khxfnl form;
    narrow(form);
    form.query();
    DataSet& byCustomer = form.summary(0);
    QStringList rows;
    for (int r = 0; r < byCustomer.recordCount(); ++r) {
        byCustomer.setRecNo(r + 1);
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(byCustomer.value("khid").toString(), byCustomer.value("xsje").toCurrency().toString(),
                         byCustomer.value("thje").toCurrency().toString(),
                         byCustomer.value("zje").toCurrency().toString(), byCustomer.value("zsl").toString());
    }
    EXPECT_EQ(rows, QStringList({y.id + "|300|0|300|1", x.id + "|200|300|-100|-1"}));
    EXPECT_EQ(form.chart(0)->bars().size(), 2);

    form.RzPageControl1->setCurrentIndex(1);
    form.query();
    DataSet& byType = form.summary(1);
    ASSERT_EQ(byType.recordCount(), 2);
    byType.first();
    EXPECT_EQ(byType.value("zje").toCurrency(), Currency::fromInt(300));
    byType.last();
    EXPECT_EQ(byType.value("zje").toCurrency(), Currency::fromInt(-100));

    // The lines, and only those of the chosen customer type; the switch hidden there.
    form.RzPageControl1->setCurrentIndex(2);
    form.show();
    EXPECT_FALSE(form.RadioButton_Chart->isVisible());
    form.query();
    EXPECT_EQ(form.summary(2).recordCount(), 3);
    form.SelectKHID = QStringLiteral(",'00000003'");
    form.query();
    ASSERT_EQ(form.summary(2).recordCount(), 1);
    EXPECT_EQ(form.summary(2).value("DW_Name").toString(), y.name);
    form.SelectKHID = QStringLiteral(",'1') or (1=1");
    sink.shown.clear();
    form.query();
    EXPECT_EQ(form.summary(2).recordCount(), 1);   // refused: told, the list as it was
    EXPECT_EQ(sink.texts().join('\n'), "客户类型选择有误，请重新选择！");
    form.RzPageControl1->setCurrentIndex(0);
    EXPECT_TRUE(form.RadioButton_Chart->isVisible());
}

// A sale, its return and a payment; a document of another kind shows with no event name.
TEST_F(CustomerReports, EventsByKindCustomerAndTheirPreviews)
{
    const QString g = goods("事件商品");
    post(Doc::Receipt, supplier("事件供货商"), {{g, 20, 10}});
    const Partner k = customer("事件客户"), other = customer("事件别人");
    const QString sale = post(Doc::Sale, k, {{g, 2, 50}});
    const QString back = post(Doc::SaleReturn, k, {{g, 1, 50}}, QStringLiteral("张伟"), sale);
    post(Doc::Sale, other, {{g, 1, 50}});
    const QString paid = QStringLiteral("SK%1").arg(k.id), odd = QStringLiteral("QT%1").arg(k.id);
    for (const auto& [number, kind] : {std::pair{paid, 3}, std::pair{odd, 7}})
        straight(QStringLiteral("insert into PJ_CK (id, Dj_zt, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, Date_Time) "
                                "values (%1, %2, %3, %4, 0, 20, 0, 0, %5)")
                     .arg(sql::quote(number))
                     .arg(kind)
                     .arg(sql::quote(k.id), sql::quote(k.name), sql::quote(fmt::date(day) + " 23:00:00")));

    TF_s_khsjgz form;
    narrow(form);
    form.AdvEditBtn_kh->setText(k.name);
    form.query();
    DataSet& list = form.summary(0);
    QStringList kinds;
    for (int r = 0; r < list.recordCount(); ++r) kinds << list.valueAt(r, list.fieldIndex("sjlx")).toString();
    ASSERT_EQ(list.recordCount(), 4);
    EXPECT_EQ(list.valueAt(0, list.fieldIndex("Date_Time")).toString().left(16),
              fmt::date(day) + " 23:00");   // newest first
    EXPECT_TRUE(kinds.contains("销售出库") && kinds.contains("销售退货") && kinds.contains("客户付款")
                && kinds.contains(""));
    ASSERT_TRUE(list.locate("id", sale));
    EXPECT_EQ(list.value("qk").toCurrency(), Currency::fromInt(0));
    form.AdvComboBox_djzt->setCurrentIndex(2);   // "退货事件" queries on its own
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.value("id").toString(), back);
    form.AdvComboBox_djzt->setCurrentIndex(0);
    form.AdvEditBtn_kh->setText(k.name.left(3));   // a part of a name finds nothing
    form.query();
    EXPECT_TRUE(list.isEmpty());

    // 查看单据: each kind's own preview, read the way a direct print reads it; nothing for another kind.
    form.AdvEditBtn_kh->setText(k.name);
    form.query();
    QStringList reads;
    print::setSelectFunction([&reads](const QString& sql, DataSet&) {
        reads << sql;
        return false;
    });
    const auto firstRead = [&reads](const std::function<void()>& run) {
        reads.clear();
        run();
        return reads.value(0);
    };
    const std::vector<std::pair<QString, std::function<void()>>> expected = {
        {sale, [&] { Print_Xsck_Cx(sale, true); }},
        {back, [&] { Print_Xsth_Cx(back, true); }},
        {paid, [&] { Print_Khskd_Cx(paid); }},
    };
    for (const auto& [number, direct] : expected) {
        SCOPED_TRACE(number.toStdString());
        ASSERT_TRUE(list.locate("id", number));
        const QString viaForm = firstRead([&] { form.previewDocument(); });
        EXPECT_FALSE(viaForm.isEmpty());
        EXPECT_EQ(viaForm, firstRead(direct));
    }
    ASSERT_TRUE(list.locate("id", odd));
    EXPECT_TRUE(firstRead([&] { form.previewDocument(); }).isEmpty());
    print::setSelectFunction({});
}

// The sales page opens each analysis under its own right, as a tab of its own class.
TEST_F(CustomerReports, TheSalesPageOpensEachUnderItsRight)
{
    registerSalesForms();
    registerReportForms();
    TForm1 main;
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    struct Entry {
        const char* control;
        int right;
        const char* tab;
        std::function<bool(QWidget*)> isClass;
    };
    const Entry entries[] = {
        {"Label2", 24, "F_s_khxsfx", [](QWidget* w) { return qobject_cast<TF_s_khxsfx*>(w) != nullptr; }},
        {"Label5", 25, "F_s_khxfnl", [](QWidget* w) { return qobject_cast<TF_s_khxfnl*>(w) != nullptr; }},
        {"Label6", 27, "F_s_ygxsfx", [](QWidget* w) { return qobject_cast<TF_s_ygxsfx*>(w) != nullptr; }},
        {"Label4", 28, "F_s_khsjgz", [](QWidget* w) { return qobject_cast<TF_s_khsjgz*>(w) != nullptr; }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.tab);
        main.bringFrameToFront("F_Sale1");
        QString& qx = pub().Qx[std::size_t(Module::Sale)];
        qx[e.right - 1] = '0';
        sink.shown.clear();
        const int before = main.AdvPageControl1->count();
        ASSERT_TRUE(main.clickFrameControl("F_Sale1", e.control));
        EXPECT_EQ(main.AdvPageControl1->count(), before);
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        qx[e.right - 1] = '1';
        ASSERT_TRUE(main.clickFrameControl("F_Sale1", e.control));
        QWidget* form = main.activeDockedForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), e.tab);
        EXPECT_TRUE(e.isClass(form));
        EXPECT_EQ(main.AdvPageControl1->count(), before + 1);
    }
}

}   // namespace
}   // namespace qm::reports::test
