// The purchase and sales summaries offscreen against the real server over a small ledger
// posted by the engine: the figures of every tab, the discount, returns only, a renamed
// supplier, the lines under a row, the names given to lines without a partner or staff
// member, and the partner list of one text.
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

// Posts small purchase and sale documents for each test and compares the summary forms with
// figures worked out by hand. The two helpers build on each other: rows() selects a tab and
// queries it, and detailAmounts() then reads the detail which that query left behind, so it has to
// follow rows() for the same tab. Both give plain texts, so a whole tab is checked in one
// comparison.
class Summaries : public ReportServerTest {
protected:
    // Every tab queried in turn; the summary of tab t as "key|f1|f2..." rows.
    static QStringList rows(ReportForm& form, int t, const QStringList& fields)
    {
        // The tab is selected before the query, because the query fills the tab that is current.
        form.RzPageControl1->setCurrentIndex(t);
        form.query();
        QStringList out;
        DataSet& s = form.summary(t);
        for (int r = 0; r < s.recordCount(); ++r) {
            QStringList cells;
            for (const QString& f : fields) {
                const Value v = s.valueAt(r, s.fieldIndex(f));
                // Numbers go through double so that an amount prints without trailing zeros, 100
                // and not 100.0000. Texts are kept as they are, since a code made of digits would
                // otherwise lose its leading zeros.
                cells << (v.getIf<QString>() ? v.toString() : QString::number(v.toDouble()));
            }
            out << cells.join('|');
        }
        return out;
    }
    static QStringList detailAmounts(ReportForm& form, int t)
    {
        QStringList out;
        DataSet& d = form.detail(t);
        for (int r = 0; r < d.recordCount(); ++r) out << QString::number(d.valueAt(r, d.fieldIndex("zje")).toDouble());
        // Sorted as text, not by value: "100" comes before "20", and the expected lists are
        // written in that order.
        out.sort();
        return out;
    }
};

TEST_F(Summaries, PurchasesByGoodsAtLinePricesByTypeAndSupplierWithTheDiscount)
{
    const QString t1 = goodsType("采购类一"), t2 = goodsType("采购类二");
    const Partner s = supplier("采购汇总供货商");
    const QString a = goods("汇总甲", t1), b = goods("汇总乙", t2);
    // A: 2 at 10 and 2 at 12 bought, 1 at 12 returned; B: 1 at 100 less 10 %.
    const QString receipt = post(Doc::Receipt, s, {{a, 2, 10}, {a, 2, 12}});
    post(Doc::Receipt, s, {{b, 1, 100, 0.9}});
    post(Doc::PurchaseReturn, s, {{a, 1, 12}}, QStringLiteral("张伟"), receipt);

    TF_P_cghz form;
    narrow(form);
    form.AdvEditBtn_ghs->setText(s.name);
    // The goods tab ignores the 10 % discount: B stands at 100. For A the amount is 20 + 24 - 12 =
    // 32, while dj is 11, which equals the purchases' 44 / 4 and not the net 32 / 3.
    EXPECT_EQ(rows(form, 0, {"spid", "jhsl", "thsl", "zsl", "dj", "zje"}),
              QStringList({b + "|1|0|1|100|100", a + "|4|1|3|11|32"}));
    EXPECT_EQ(detailAmounts(form, 0), QStringList({"-12", "20", "24"}));   // A is the last row
    EXPECT_EQ(form.keyLabel(0)->text(), a);
    // By type the discount counts, so B is 90 here; A is 44 bought less 12 returned, 32.
    EXPECT_EQ(rows(form, 1, {"lxid", "jhsl", "jhje", "thsl", "thje", "zsl", "zje"}),
              QStringList({t2 + "|1|90|0|0|1|90", t1 + "|4|44|1|12|3|32"}));
    EXPECT_TRUE(form.keyLabel(1)->text().startsWith("采购类一"));
    // The supplier's purchases are 90 + 44 = 134, less 12 returned leaves 122.
    EXPECT_EQ(rows(form, 2, {"ghsmc", "jhsl", "jhje", "thsl", "thje", "zsl", "zje"}),
              QStringList({s.name + "|5|134|1|12|4|122"}));
    // The detail keeps line prices, so its amounts add up to 132 and not to the row's 122.
    EXPECT_EQ(detailAmounts(form, 2), QStringList({"-12", "100", "20", "24"}));

    // Returns only: no purchase figures, the net negative.
    form.AdvComboBox_djzt->setCurrentIndex(2);
    // B was never returned and drops out; A's dj is now the return's own 12.
    EXPECT_EQ(rows(form, 0, {"spid", "jhsl", "thsl", "zsl", "dj", "zje"}), QStringList({a + "|0|1|-1|12|-12"}));
    EXPECT_EQ(rows(form, 2, {"ghsmc", "jhsl", "jhje", "thsl", "thje", "zsl", "zje"}),
              QStringList({s.name + "|0|0|1|12|-1|-12"}));
    EXPECT_EQ(detailAmounts(form, 2), QStringList({"-12"}));
}

TEST_F(Summaries, ASupplierUnderTwoNamesIsOneRowNamedAfterItsFirst)
{
    const Partner s = supplier("改名前");
    const QString a = goods("改名货");
    post(Doc::Receipt, s, {{a, 1, 10}});
    // Same id under another name, which must not split the supplier into two rows.
    post(Doc::Receipt, {s.id, "改名后" + s.id}, {{a, 1, 10}});
    TF_P_cghz form;
    narrow(form);
    // Filtered by the goods, so that both receipts count whichever supplier name they carry.
    form.AdvEdit_cx->setText(a);
    EXPECT_EQ(rows(form, 2, {"ghsid", "ghsmc", "jhsl", "zje"}), QStringList({s.id + "|" + s.name + "|2|20"}));
}

TEST_F(Summaries, SalesWithCostAndProfitOnEveryTab)
{
    const QString type = goodsType("销售类");
    const Partner s = supplier("销售进货商"), c = customer("销售汇总客户");
    const QString g = goods("销售货", type);
    post(Doc::Receipt, s, {{g, 10, 6}});
    // 3 at 10 less 10 %, then 1 back at 10.
    const QString sale = post(Doc::Sale, c, {{g, 3, 10, 0.9}}, QStringLiteral("李娜"));
    post(Doc::SaleReturn, c, {{g, 1, 10}}, QStringLiteral("李娜"), sale);

    TF_s_xshz form;
    narrow(form);
    form.AdvEditBtn_kh->setText(c.name);
    // Sales count after the discount on the goods tab too: 27 - 10 = 17. The two units kept cost 6
    // each, 12, which leaves a profit of 5.
    EXPECT_EQ(rows(form, 0, {"spid", "xssl", "thsl", "zsl", "zje", "cb", "lr"}), QStringList({g + "|3|1|2|17|12|5"}));
    EXPECT_EQ(detailAmounts(form, 0), QStringList({"-10", "30"}));
    const QStringList figures{"xssl", "xsje", "thsl", "thje", "zsl", "zje", "cb", "lr"};
    // One type, one customer and one staff member hold all the lines, so the three other tabs
    // share these figures.
    const QString expected = "|3|27|1|10|2|17|12|5";
    EXPECT_EQ(rows(form, 1, QStringList{"lxid"} + figures), QStringList({type + expected}));
    EXPECT_EQ(rows(form, 2, QStringList{"khmc"} + figures), QStringList({c.name + expected}));
    EXPECT_EQ(detailAmounts(form, 2), QStringList({"-10", "30"}));
    EXPECT_EQ(rows(form, 3, QStringList{"ygmc"} + figures), QStringList({"李娜" + expected}));
    EXPECT_EQ(form.keyLabel(3)->text(), "李娜");
    EXPECT_EQ(detailAmounts(form, 3), QStringList({"-10", "30"}));

    form.AdvComboBox_djzt->setCurrentIndex(2);   // returns only
    // The returned unit takes its cost back as well: -10 less -6 is a profit of -4.
    EXPECT_EQ(rows(form, 3, QStringList{"ygmc"} + figures), QStringList({"李娜|0|0|1|10|-1|-10|-6|-4"}));
}

TEST_F(Summaries, LinesWithoutStaffOrPartnerNameHaveTheirOwnRowsAndDetail)
{
    const Partner s = supplier("无名进货商");
    const QString g = goods("无名货");
    post(Doc::Receipt, s, {{g, 10, 6}});
    // The partner keeps a real id and lacks only the name; the sale below also has no staff
    // member.
    const Partner nameless{customer("无名客户").id, QString()};
    post(Doc::Sale, nameless, {{g, 2, 10}}, QString());
    TF_s_xshz form;
    narrow(form);
    form.AdvEdit_cx->setText(g);
    EXPECT_EQ(rows(form, 3, {"ygmc", "xssl", "zje"}), QStringList({"无经办人|2|20"}));
    EXPECT_EQ(form.keyLabel(3)->text(), "无经办人");
    // The row's label is a text that the sale line doesn't hold, yet the detail must still find
    // the line.
    EXPECT_EQ(detailAmounts(form, 3), QStringList({"20"}));
    EXPECT_EQ(rows(form, 2, {"khid", "khmc", "xssl"}), QStringList({nameless.id + "|无卡会员|2"}));
}

TEST_F(Summaries, OneTextMatchingACustomerAndAMemberListsBoth)
{
    const Partner c = customer("同名");
    const QString text = c.name;
    // The member's name is longer than the text searched for, so a match on part of the name is
    // enough.
    server().execStraight(
        QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_State) values (%1, %2, 'TM', "
                       "'普通会员', 0)")
            .arg(sql::quote("M" + c.id), sql::quote(text + "会员")));
    TF_s_xshz form;
    // Shown first, because a child widget doesn't count as visible while its window is hidden.
    form.show();
    form.AdvEditBtn_kh->setText(text);
    form.AdvEditBtn_kh->setFocus();
    QTest::keyClick(form.AdvEditBtn_kh, Qt::Key_Return);
    EXPECT_TRUE(form.Panel_kh->isVisible());
    DataSet& list = form.Panel_kh->CDS_kh;
    ASSERT_EQ(list.recordCount(), 2);
    QStringList kinds;
    for (int r = 0; r < 2; ++r) kinds << list.valueAt(r, list.fieldIndex("lx")).toString();
    // The customer is listed ahead of the member.
    EXPECT_EQ(kinds, QStringList({"客户", "会员"}));
}

}   // namespace
}   // namespace qm::reports::test
