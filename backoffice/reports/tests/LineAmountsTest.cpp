// Awkward lines, booked through the sale (Save_PfXs) and the counter (Save_HyXs) at the line
// rule's amount, half a cent rounded up: 3 at 94.35 less 44.1 % (158.22495 exactly) at 158.2250,
// due 158.23, and 3 at 10.35 less 28.1 % (22.32495) at 22.3250, due 22.33. Everything that shows
// such a line reads its amount back: the printed sale (its line, total and amount in words), the
// sales summary from the lines and from the ledger's sums, the counter's sales query and the shift
// summary all say the due, where multiplying price, quantity and discount again in binary gives
// a hair below it (the first line in the order price × quantity × discount, the second in every
// order) and showed a cent less under the due.
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/ShiftSummaryForm.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/tests/CounterSales.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/tests/PrintTestSupport.h"
#include "core/session/Session.h"
#include "platform/types/Format.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QThread>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

class LineAmounts : public ReportServerTest {
protected:
    void SetUp() override
    {
        ReportServerTest::SetUp();
        copyShippedTemplates();
    }
    // A money figure of a row as a list shows it, to the cent.
    static QString cents(const DataSet& s, int row, const char* field)
    {
        return s.valueAt(row, s.fieldIndex(QString::fromLatin1(field))).toCurrency().toFixed(2);
    }
    static QString centsOf(DataSet& s, const char* key, const QString& value, const char* field)
    {
        for (int r = 0; r < s.recordCount(); ++r)
            if (s.valueAt(r, s.fieldIndex(QString::fromLatin1(key))).toString() == value) return cents(s, r, field);
        return QStringLiteral("<no row %1>").arg(value);
    }
};

TEST_F(LineAmounts, TheAwkwardLineReadsAsBookedWhereverItIsShown)
{
    struct Case {
        const char* goods;
        const char* customer;
        double price;
        double discount;
        const char* due;
        const char* inWords;
    };
    const Case cases[] = {
        {"金额货甲", "金额客户甲", 94.35, 0.559, "158.23", "壹佰伍拾捌元贰角叁分整"},
        {"金额货乙", "金额客户乙", 10.35, 0.719, "22.33", "贰拾贰元叁角叁分整"},
    };
    ASSERT_TRUE(loadOperators(DM().CDS_Czy));
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.goods);
        const QString due = QString::fromLatin1(k.due);
        const Partner c = customer(k.customer);
        const QString g = goods(k.goods);
        ASSERT_FALSE(post(Doc::Receipt, supplier("金额供货商"), {{g, 10, 50}}).isEmpty());
        const QString sale = post(Doc::Sale, c, {{g, 3, k.price, k.discount}});
        ASSERT_FALSE(sale.isEmpty());
        // Each counter sale on a day of its own, so that the sales query shows its one line; the
        // shift summary reads when it was entered, so its shift opens on a second no other
        // document of the test was entered in.
        const QDate counterDay = day.addDays(++n);
        const QDateTime opened = QDateTime::currentDateTime().addSecs(1);
        while (QDateTime::currentDateTime() < opened) QThread::msleep(20);
        const QString counter = sell(fmt::date(counterDay) + QStringLiteral(" 10:00:00"),
                                     {{g, 3, k.price, QStringLiteral("个"), k.discount}});
        ASSERT_FALSE(counter.isEmpty());
        const QDateTime closed = QDateTime::currentDateTime().addSecs(1);

        // The printed sale: its line, its total and the total in words under the due.
        std::vector<print::testing::Printed> printed;
        const print::DocumentOutput before = print::setDocumentOutput([&](report::Report& r, bool showPrint) {
            printed.push_back({r.reportTemplate().title, showPrint, r.variables(), r.layout()});
        });
        Print_Xsck_Cx(sale, false);
        print::setDocumentOutput(before);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].column(QStringLiteral("zje")), QStringList{due});
        EXPECT_EQ(printed[0].column(QStringLiteral("total_zje")), QStringList{due});
        EXPECT_EQ(printed[0].column(QStringLiteral("capital")), QStringList{QString::fromUtf8(k.inWords)});
        EXPECT_TRUE(printed[0].texts().contains(QStringLiteral("应收金额：") + due))
            << printed[0].texts().join('\n').toStdString();

        // The sales summary by goods: the day's ledger sums without a customer, the lines with one.
        TF_s_xshz summary;
        narrow(summary);
        summary.query();
        EXPECT_EQ(centsOf(summary.summary(0), "spid", g, "zje"), due) << "from the ledger's sums";
        summary.AdvEditBtn_kh->setText(c.name);
        summary.query();
        EXPECT_EQ(centsOf(summary.summary(0), "spid", g, "zje"), due) << "from the lines";
        summary.RzPageControl1->setCurrentIndex(2);
        summary.query();
        EXPECT_EQ(centsOf(summary.summary(2), "khmc", c.name, "xsje"), due) << "by customer";

        // The counter's sales query: the receipt's line.
        TF_POS_xscx pos;
        pos.DateTimePicker1->setDate(counterDay);
        pos.DateTimePicker2->setDate(counterDay);
        pos.RzPageControl1->setCurrentIndex(1);
        pos.query();
        EXPECT_EQ(centsOf(pos.summary(1), "id", counter, "zje"), due);

        // The shift summary of the counter's day.
        TF_jb shift;
        shift.AdvDateTimePicker1->setDateTime(
            QDateTime(opened.date(), QTime(opened.time().hour(), opened.time().minute(), opened.time().second())));
        shift.AdvDateTimePicker2->setDateTime(closed);
        shift.AdvComboBox1->setCurrentIndex(shift.AdvComboBox1->findText(QStringLiteral("admin")));
        shift.query();
        for (const char* figure : {"销售出库", "商品销售金额", "出库总额"})
            EXPECT_EQ(shift.variable(QString::fromUtf8(figure)), due) << figure;
    }
}

}   // namespace
}   // namespace qm::reports::test
