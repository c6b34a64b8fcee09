// The staff analysis: the commission modes as one table over the document totals, the lines'
// commissions and the brackets; and offscreen against the real server, the commission tab
// beside the ledger's summary after a document discount, the staff rule and the detail of a
// mode-1 row.
#include "backoffice/reports/StaffForms.h"
#include "backoffice/reports/StaffReports.h"
#include "backoffice/reports/CustomerReports.h"
#include "server/schema/Schema.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

void table(DataSet& d, const QList<FieldDef>& fields, const QList<QList<Value>>& rows)
{
    declare(d, fields);
    for (const auto& row : rows) {
        d.append();
        for (int i = 0; i < fields.size(); ++i) d.setValue(fields[i].name, row.value(i));
        d.post();
    }
}

FieldDef money(const char* n) { return moneyField(n); }
FieldDef txt(const char* n) { return textField(n, 50); }
FieldDef whole(const char* n) { return {QString::fromLatin1(n), FieldType::Integer, 0}; }
Value cash(double v) { return Value(Currency::fromDouble(v)); }

struct ModeCase {
    const char* name;
    int mode;
    double percent;         // Personnel_Tc_Je
    double sales, profit;   // the documents' totals; sales < 0: none
    double lines;           // the lines' commissions
    const char* how;
    double commission;
    const char* note;
};

class CommissionModes : public ::testing::TestWithParam<ModeCase> {};

// The brackets of staff "0001": percentages 0-5000 at 1 %, 4000-9000 at 2 % (overlapping),
// fixed 0-1000 pays 50 and 1000.0001-5000 pays 80; one of another staff member of the same
// name's code would pay 999.
TEST_P(CommissionModes, GiveTheirAmountAndExplanation)
{
    const ModeCase& c = GetParam();
    const QString name = QStringLiteral("O'Brien");
    DataSet staff, totals, lines, brackets;
    table(staff, {whole("Personnel_Tc"), money("Personnel_Tc_Je"), txt("Personnel_Name"), txt("Personnel_id")},
          {{Value(c.mode), cash(c.percent), Value(name), Value(QStringLiteral("0001"))}});
    table(totals, {txt("Personnel_Name"), money("ze"), money("lr")},
          c.sales < 0 ? QList<QList<Value>>{} : QList<QList<Value>>{{Value(name), cash(c.sales), cash(c.profit)}});
    table(lines, {txt("Personnel_Name"), money("tc")}, {{Value(name), cash(c.lines)}});
    table(brackets, {txt("Personnel_id"), whole("tc_zt"), money("Tc_SX"), money("Tc_XX"), money("Tc_JE"), txt("Tc_bz")},
          {{Value(QStringLiteral("0002")), Value(0), cash(0), cash(100000), cash(999), Value(QStringLiteral("别人的"))},
           {Value(QStringLiteral("0001")), Value(0), cash(0), cash(5000), cash(1), Value(QStringLiteral("一级"))},
           {Value(QStringLiteral("0001")), Value(0), cash(4000), cash(9000), cash(2), Value(QStringLiteral("二级"))},
           {Value(QStringLiteral("0001")), Value(1), cash(0), cash(1000), cash(50), Value(QStringLiteral("固定一"))},
           {Value(QStringLiteral("0001")), Value(1), cash(1000.0001), cash(5000), cash(80),
            Value(QStringLiteral("固定二"))}});
    DataSet out;
    staff::foldCommission(staff, totals, lines, brackets, out);
    ASSERT_EQ(out.recordCount(), 1);
    EXPECT_EQ(out.value("ygmc").toString(), name);
    EXPECT_EQ(out.value("tcms").toString(), QString::fromUtf8(c.how));
    EXPECT_EQ(out.value("tcje").toCurrency(), Currency::fromDouble(c.commission));
    EXPECT_EQ(out.value("bz").toString(), QString::fromUtf8(c.note));
    EXPECT_EQ(out.value("tczt").toInt(), c.mode);
    EXPECT_EQ(out.value("xsje").toCurrency(), Currency::fromDouble(std::max(c.sales, 0.0)));
}

INSTANTIATE_TEST_SUITE_P(
    Staff, CommissionModes,
    ::testing::Values(
        ModeCase{"none", 0, 0, 800, 100, 12, "不提成", 0, ""},
        ModeCase{"lines_over_sale_and_return", 1, 0, 800, 100, 7.5, "按商品销售提成", 7.5, ""},
        ModeCase{"bracket", 2, 0, 3000, 100, 0, "按销售额分等级百分比提成", 30, "一级"},
        ModeCase{"overlapping_first_entered", 2, 0, 4500, 100, 0, "按销售额分等级百分比提成", 45, "一级"},
        ModeCase{"no_bracket", 2, 0, 9500, 100, 0, "按销售额分等级百分比提成", 0, "销售金额不在提成等级中"},
        ModeCase{"percent_half_to_even", 2, 0, 0.025, 0, 0, "按销售额分等级百分比提成", 0.0002, "一级"},
        ModeCase{"profit", 3, 5, 800, 100, 0, "按销售利润百分比提成", 5, "按销售利润的5%提成"},
        ModeCase{"loss", 3, 2.5, 800, -40, 0, "按销售利润百分比提成", -1, "按销售利润的2.5%提成"},
        ModeCase{"profit_half_to_even", 3, 50, 1, 0.0005, 0, "按销售利润百分比提成", 0.0002, "按销售利润的50%提成"},
        ModeCase{"fixed_from_zero_without_sales", 4, 0, -1, 0, 0, "按销售额分等级固定金额提成", 50, "固定一"},
        ModeCase{"fixed_in_no_bracket", 4, 0, 6000, 0, 0, "按销售额分等级固定金额提成", 0, "销售金额不在提成等级中"},
        ModeCase{"unknown_mode", 9, 0, 800, 100, 12, "不提成", 0, ""}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

class StaffReport : public ReportServerTest {};

// 张伟 (mode 2 in the demo: 0-5000 at 1 %) sells 2 at 100 on a document let off 20, goods of
// commission 3 a unit; 李娜 (mode 3 at 5 %) sells one at 50; a departed member's line and a
// line without staff count on no tab.
TEST_F(StaffReport, TheCommissionTabReadsTheDocumentsTheSummaryTheLines)
{
    const QString g = goods("提成商品");
    server().execStraight(
        QStringLiteral("update PartBasic set Tc = 1, Tc_Money = 3 where P_ID = %1").arg(sql::quote(g)));
    post(Doc::Receipt, supplier("提成供货商"), {{g, 20, 0}});
    const Partner k = customer("提成客户");
    const QString sale = post(Doc::Sale, k, {{g, 2, 100}});
    server().execStraight(
        QStringLiteral("update PJ_CK set YH_je = 20, SS_je = 180 where id = %1").arg(sql::quote(sale)));
    post(Doc::Sale, k, {{g, 1, 50}}, QStringLiteral("李娜"));
    post(Doc::Sale, k, {{g, 1, 70}}, QStringLiteral("王强"));
    EXPECT_TRUE(Exec_SQL("update PersonnelBasic set Personnel_Stop = 1 where Personnel_Name = '王强'"));
    post(Doc::Sale, k, {{g, 1, 30}}, QString());

    TF_s_ygxsfx form;
    narrow(form);
    EXPECT_EQ(form.AdvComboBox_jbr->findText("王强"), -1);
    form.query();
    DataSet& summary = form.summary(0);
    QStringList staffSummed;
    for (int r = 0; r < summary.recordCount(); ++r)
        staffSummed << summary.valueAt(r, summary.fieldIndex("ygmc")).toString() + "|"
                + summary.valueAt(r, summary.fieldIndex("zje")).toCurrency().toString();
    EXPECT_EQ(staffSummed, QStringList({"张伟|200", "李娜|50"}));
    form.RzPageControl1->setCurrentIndex(1);
    form.query();
    EXPECT_EQ(form.summary(1).recordCount(), 2);

    form.RzPageControl1->setCurrentIndex(2);
    EXPECT_FALSE(form.AdvEditBtn_splx->isEnabled());
    form.query();
    DataSet& tc = form.summary(2);
    ASSERT_TRUE(tc.locate("ygmc", QStringLiteral("张伟")));
    EXPECT_EQ(tc.value("xsje").toCurrency(), Currency::fromInt(180));   // after the discount, unlike the summary
    EXPECT_EQ(tc.value("tcje").toCurrency(), Currency::fromDouble(1.8));
    ASSERT_TRUE(tc.locate("ygmc", QStringLiteral("李娜")));
    EXPECT_EQ(tc.value("tcje").toCurrency(), Currency::fromDouble(2.5));   // 5 % of 50, the goods cost nothing
    EXPECT_FALSE(tc.locate("ygmc", QStringLiteral("王强")));

    // Mode 1: the lines' commissions, and its detail on a click; another mode's row empties it.
    server().execStraight("update PersonnelBasic set Personnel_Tc = 1 where Personnel_Name = '李娜'");
    form.query();
    ASSERT_TRUE(tc.locate("ygmc", QStringLiteral("李娜")));
    EXPECT_EQ(tc.value("tcje").toCurrency(), Currency::fromInt(3));
    EXPECT_EQ(tc.value("tcms").toString(), "按商品销售提成");
    const int liRow = tc.recNo() - 1;
    ASSERT_TRUE(tc.locate("ygmc", QStringLiteral("张伟")));
    const int zhangRow = tc.recNo() - 1;
    form.show();
    DataGrid* g2 = form.grid(2);
    const auto click = [g2](int row) {
        QTest::mouseClick(g2->viewport(), Qt::LeftButton, {}, g2->visualRect(g2->model()->index(row, 1)).center());
    };
    click(liRow);
    EXPECT_EQ(form.Label_ygmc->text(), "李娜");
    ASSERT_EQ(form.ClientDataSet3.recordCount(), 1);
    EXPECT_EQ(form.ClientDataSet3.value("tcje").toCurrency(), Currency::fromInt(3));
    form.query();   // a query leaves the detail as it was
    EXPECT_EQ(form.ClientDataSet3.recordCount(), 1);
    click(zhangRow);
    EXPECT_TRUE(form.Label_ygmc->text().isEmpty());
    EXPECT_FALSE(form.ClientDataSet3.active());
    server().execStraight("update PersonnelBasic set Personnel_Tc = 3 where Personnel_Name = '李娜'");
    EXPECT_TRUE(Exec_SQL("update PersonnelBasic set Personnel_Stop = 0 where Personnel_Name = '王强'"));

    form.RzPageControl1->setCurrentIndex(0);
    EXPECT_TRUE(form.AdvEditBtn_splx->isEnabled());
}

}   // namespace
}   // namespace qm::reports::test

namespace qm::reports {
namespace {

// The customer and staff analyses' reads go through their indexes: each customer's last sale
// by partner and kind, the customers' sums and the month's commissions from their indexes
// alone, the ranking from the sums by customer, the staff summary by each active member, kind and date.
TEST(CustomerAndStaffPlans, ReadThroughTheirIndexes)
{
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    ReportFilter f;
    f.from = QDate(2025, 11, 1);
    f.to = QDate(2025, 11, 30);
    struct Case {
        const char* name;
        QString sql;
        QStringList indexes;
    };
    const Case cases[] = {
        {"customer list",
         customers::trackingSql(),
         {"IX_StockChange_PartnerKindDate (DW_ID=? AND Zt=?)", "COVERING INDEX IX_PJ_CK_CustomerSums"}},
        // The ranking from the ledger's sums by customer: the month's key.
        {"ranking by customer",
         *customers::rankingSql(customers::ByCustomer, f, {}),
         {"USING PRIMARY KEY (lv=? AND rq>? AND rq<?)"}},
        {"events", customers::eventsSql(f, 0), {"IX_PJ_CK_Date"}},
        {"line commissions", staff::lineCommissionsSql(f), {"COVERING INDEX IX_StockChange_Commission"}},
        {"staff summary",
         *staff::summarySql(f),
         {"IX_StockChange_StaffKindDate (Personnel_Name=? AND Zt=? AND Date_Time>?"}},
        {"document totals", staff::totalsSql(f), {"IX_PJ_CK_KindDate"}},
    };
    for (const Case& c : cases) {
        const QStringList steps = test::planOf(*db, c.sql).split(QLatin1Char('\n'));
        for (const QString& index : c.indexes)
            EXPECT_TRUE(steps.join('\n').contains(index)) << c.name << ":\n" << steps.join('\n').toStdString();
    }
}

}   // namespace
}   // namespace qm::reports
