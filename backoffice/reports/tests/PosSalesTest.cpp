// The point-of-sale sales query offscreen against the real server, counter sales booked
// through Save_HyXs: office sales ("CK") on no page, receipts of sales only against the
// cashier takings of every counter document, each payment kind in its column, the lines with
// and without returns, the boxes querying the page shown, the cashier's lines.
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/tests/CounterSales.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

class PosQuery : public ReportServerTest {
protected:
    static QStringList column(DataSet& s, const char* field)
    {
        QStringList out;
        if (!s.active()) return out;
        for (int r = 0; r < s.recordCount(); ++r) {
            const Value v = s.valueAt(r, s.fieldIndex(QString::fromLatin1(field)));
            out << (v.getIf<QString>() ? v.toString() : QString::number(v.toDouble()));
        }
        return out;
    }
    static QStringList page(TF_POS_xscx& form, int p, const char* field)
    {
        form.RzPageControl1->setCurrentIndex(p);
        form.query();
        return column(form.summary(p), field);
    }
    QString when(const char* time) const { return fmt::date(day) + " " + QString::fromLatin1(time); }
};

TEST_F(PosQuery, ReceiptsAreCounterSalesOnlyAndTheTakingsEveryCounterDocument)
{
    const Partner s = supplier("前台进货商"), c = customer("前台客户");
    const QString g = goods("前台货");
    post(Doc::Receipt, s, {{g, 10, 6}});
    const QString office = post(Doc::Sale, c, {{g, 1, 30}});
    const QString first = sell(when("09:00:00"), {{g, 2, 20}},
                               Paid{.card = 10, .wx = 5, .zfb = 4, .scan = 3, .other = 2});
    const QString second = sell(when("10:00:00"), {{g, 1, 20}, {g, -1, 20}});   // sold one, took one back
    // A counter document that is no sale (kind 2) counts in the takings, never as a receipt.
    const QString other = "LSX" + fmt::date(day).remove('-');
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, YS_je, SS_je, YH_je, yfk_je, FK_Xj, U_Name, Dj_zt) "
                       "values ('%1', '%2', -7, -7, 0, 0, -7, 'admin', 2)")
            .arg(other, when("11:00:00"))));

    TF_POS_xscx form;
    narrow(form);
    EXPECT_EQ(page(form, 0, "id"), QStringList({second, first}));   // newest first
    EXPECT_FALSE(page(form, 0, "id").contains(office));
    // Each payment kind in its own column, the newest receipt first.
    EXPECT_EQ(column(form.summary(0), "FK_Xyk"), QStringList({"0", "10"}));
    EXPECT_EQ(column(form.summary(0), "FK_Wx"), QStringList({"0", "5"}));
    EXPECT_EQ(column(form.summary(0), "FK_Zfb"), QStringList({"0", "4"}));
    EXPECT_EQ(column(form.summary(0), "FK_Qt1"), QStringList({"0", "3"}));
    EXPECT_EQ(column(form.summary(0), "FK_Qt2"), QStringList({"0", "2"}));
    EXPECT_EQ(column(form.summary(0), "FK_Xj"), QStringList({"0", "16"}));
    // The current receipt after the query is the newest: its sale and its return line.
    EXPECT_EQ(form.keyLabel(0)->text(), second);
    EXPECT_EQ(column(form.detail(0), "sl"), QStringList({"1", "-1"}));

    EXPECT_EQ(page(form, 1, "id"), QStringList({second, first}));   // kind-4 lines only: the return is left out
    EXPECT_EQ(column(form.summary(1), "sl"), QStringList({"1", "2"}));

    EXPECT_EQ(page(form, 2, "u_name"), QStringList({"admin"}));
    EXPECT_EQ(column(form.summary(2), "ys"), QStringList({"33"}));   // 40 + 0 - 7
    EXPECT_EQ(column(form.summary(2), "xj"), QStringList({"9"}));    // 16 + 0 - 7
    EXPECT_EQ(column(form.summary(2), "qt2"), QStringList({"2"}));
    EXPECT_EQ(form.keyLabel(2)->text(), "admin");
    EXPECT_EQ(column(form.detail(2), "id"),
              QStringList({first, second, second}));   // every counter line, the return too
}

TEST_F(PosQuery, TheBoxesAndTheTextNarrowThePageShown)
{
    const QString cashier = counterOperator("前台收银");
    const QString g = goods("收银货"), h = goods("别的货");
    const Partner s = supplier("收银进货商");
    post(Doc::Receipt, s, {{g, 10, 6}, {h, 10, 6}});
    const QString mine = sell(when("09:00:00"), {{g, 1, 20}}, {}, cashier, QStringLiteral("李娜"));
    const QString admins = sell(when("10:00:00"), {{h, 1, 30}});

    TF_POS_xscx form;
    narrow(form);
    ASSERT_GT(form.AdvComboBox_syy->findText(cashier), 0);
    EXPECT_EQ(form.AdvComboBox_syy->findText("admin"), 1);   // the counter operators of Users
    form.RzPageControl1->setCurrentIndex(1);
    form.AdvComboBox_syy->setCurrentIndex(form.AdvComboBox_syy->findText(cashier));   // queries the page shown
    EXPECT_EQ(column(form.summary(1), "id"), QStringList({mine}));
    EXPECT_FALSE(form.summary(0).active());
    form.AdvComboBox_syy->setCurrentIndex(0);
    form.AdvComboBox_jbr->setCurrentIndex(form.AdvComboBox_jbr->findText("李娜"));
    EXPECT_EQ(column(form.summary(1), "id"), QStringList({mine}));
    form.AdvComboBox_jbr->setCurrentIndex(0);
    form.AdvEdit_cx->setText(h);
    EXPECT_EQ(page(form, 1, "id"), QStringList({admins}));
    form.AdvEdit_cx->setText(admins.mid(3));
    EXPECT_EQ(page(form, 0, "id"), QStringList({admins}));
    form.AdvEdit_cx->clear();
    // The cashier's lines follow the clicked row, whatever the employee box says.
    EXPECT_EQ(page(form, 2, "u_name"), QStringList({"admin", cashier}));
    form.summary(2).locate("u_name", cashier);
    form.drillDown(2);
    EXPECT_EQ(form.keyLabel(2)->text(), cashier);
    EXPECT_EQ(column(form.detail(2), "id"), QStringList({mine}));
}

}   // namespace
}   // namespace qm::reports::test
