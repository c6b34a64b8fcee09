// The supplier follow-up lists offscreen against the real server over documents posted by the
// engine: one supplier's goods with their purchases, sales to anyone and stock, its names and
// its failures; the purchase-side events with their debt and previews; serial units traced to
// their supplier in stock and sold; and the five forms opened from the purchase page and the
// menu under their rights.
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/PriceProtectionForms.h"
#include "backoffice/reports/ReportForms.h"
#include "backoffice/reports/SupplierReportForms.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "backoffice/reports/tests/PriceProtectionSupport.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/print/U_Print.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Template.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

// The rows of a data set as "f1|f2|..." texts, sorted.
QStringList rowsOf(const DataSet& d, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; d.active() && r < d.recordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            const Value v = d.valueAt(r, d.fieldIndex(f));
            cells << (v.getIf<QString>() ? v.toString() : QString::number(v.toDouble()));
        }
        out << cells.join('|');
    }
    out.sort();
    return out;
}

class SupplierReports : public ReportServerTest {
protected:
    QHash<QString, Value> on(const QDate& d) const { return {{"rq", fmt::date(d)}}; }
};

const QStringList kGoodsSales = {"spid", "ghsmc", "jhsl", "jhzje", "xssl", "xszje", "xscb", "xslr", "kcsl", "kczje"};

TEST_F(SupplierReports, GoodsSalesFoldsPurchasesSalesToAnyoneAndStock)
{
    const Partner s = supplier("货源"), other = supplier("别家"), c = customer("买家");
    const QString a = goods("旧货"), b = goods("退光"), g = goods("主货"), d = goods("别家货");
    // A: bought before the period, one sold in it. B: bought and all returned. C: bought here
    // at 90 % and elsewhere, two sold, one of them returned. D: never bought from this supplier.
    post(Doc::Receipt, s, {{a, 2, 10}}, "张伟", {}, on(day.addDays(-1)));
    const QString rb = post(Doc::Receipt, s, {{b, 2, 5}});
    post(Doc::PurchaseReturn, s, {{b, 2, 5}}, "张伟", rb);
    post(Doc::Receipt, s, {{g, 4, 10, 0.9}});
    post(Doc::Receipt, other, {{g, 1, 20}, {d, 1, 20}});
    post(Doc::Sale, c, {{a, 1, 30}});
    const QString sale = post(Doc::Sale, c, {{g, 2, 25}, {d, 1, 30}});
    post(Doc::SaleReturn, c, {{g, 1, 25}}, "张伟", sale);

    TF_p_ghsspxs form;
    narrow(form);
    form.AdvEditBtn_ghs->setText(s.name);
    form.query();
    const QString n = s.name;
    // The rows come sorted as texts, and the goods codes need not have as many digits each.
    QStringList want = {a + "|" + n + "|0|0|1|30|10|20|1|10", b + "|" + n + "|0|0|0|0|0|0|0|0",
                        g + "|" + n + "|4|36|1|25|11.2|13.8|4|44.8"};
    want.sort();
    EXPECT_EQ(rowsOf(form.summary(0), kGoodsSales), want);
    // The row written last is current and drilled; the detail lists every movement of the goods.
    EXPECT_EQ(form.keyLabel(0)->text(), form.summary(0).value("spid").toString());
    ASSERT_TRUE(form.summary(0).locate("spid", g));
    form.drillDown(0);
    EXPECT_EQ(form.detail(0).recordCount(), 4);   // both receipts, the sale, the return
    const int before = form.summary(0).recordCount();
    form.RadioButton2->click();
    EXPECT_EQ(rowsOf(form.detail(0), {"zje"}), QStringList({"20", "36"}));
    form.RadioButton3->click();
    EXPECT_EQ(rowsOf(form.detail(0), {"zje"}), QStringList({"-25", "50"}));
    EXPECT_EQ(form.summary(0).recordCount(), before);
}

TEST_F(SupplierReports, GoodsSalesAsksForASupplierFindsNoneAndNeverShowsHalfAnAnswer)
{
    const Partner s = supplier("两名"), c = customer("两名买家");
    const QString g = goods("两名货");
    post(Doc::Receipt, s, {{g, 1, 10}});
    post(Doc::Receipt, {s.id, "新名" + s.id}, {{g, 1, 10}});
    post(Doc::Sale, c, {{g, 1, 15}});
    TF_p_ghsspxs form;
    narrow(form);

    form.AdvEditBtn_ghs->setText("  ");
    form.query();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "请选择要查询的供货商");
    EXPECT_EQ(sink.shown[0].caption, "系统提示");
    EXPECT_FALSE(form.summary(0).active() && form.summary(0).recordCount() > 0);

    // Listed under both names; only the first row gets the sales.
    form.AdvEditBtn_ghs->setText(s.name);
    form.query();
    EXPECT_EQ(rowsOf(form.summary(0), {"ghsmc", "jhsl", "xssl"}),
              QStringList({s.name + "|1|1", "新名" + s.id + "|1|0"}));

    // A failed step leaves nothing, not the rows of the steps before it.
    setSqlRoute({[](const QString& sql, DataSet&) -> std::optional<bool> {
                     if (sql.contains("from Stock where")) return false;
                     return std::nullopt;
                 },
                 {}});
    form.query();
    setSqlRoute({});
    EXPECT_EQ(form.summary(0).recordCount(), 0);
    EXPECT_FALSE(form.detail(0).active());

    form.AdvEditBtn_ghs->setText("没有这个供货商");
    form.query();
    EXPECT_EQ(form.summary(0).recordCount(), 0);
    EXPECT_TRUE(form.keyLabel(0)->text().isEmpty());
    EXPECT_FALSE(form.detail(0).active());
}

TEST_F(SupplierReports, EventsListTheDocumentsNewestFirstWithWhatIsStillOwed)
{
    const Partner s = supplier("事件"), other = supplier("事件别家");
    const QString g = goods("事件货");
    const QDate today = QDate::currentDate();
    const QString unit = "EV" + s.id;
    const QString receipt = post(Doc::Receipt, s, {{g, 3, 10}, {g, 1, 50, 1, unit}}, "张伟", {},
                                 {{"rq", fmt::date(today) + " 00:00:01"}, {"sfje", 10}});
    const QString back = post(Doc::PurchaseReturn, s, {{g, 1, 10}}, "张伟", receipt,
                              {{"rq", fmt::date(today) + " 00:00:02"}});
    post(Doc::Receipt, other, {{g, 1, 10}}, "张伟", {}, on(today));
    // A price protection is of another kind: listed without an event text, and opens nothing.
    ASSERT_EQ(saveGhsJb(s, {{g, unit, 50, 40}}, 10, true), 0) << pub().Result_Str.toStdString();

    TF_p_ghssjgz form;
    form.DateTimePicker1->setDate(today);
    form.DateTimePicker2->setDate(today);
    form.AdvEditBtn_ghs->setText(s.name);
    form.query();
    DataSet& list = form.summary(0);
    ASSERT_EQ(list.recordCount(), 3);
    QStringList order;
    for (int r = 0; r < 3; ++r)
        order << list.valueAt(r, list.fieldIndex("Dj_zt")).toString()
                + list.valueAt(r, list.fieldIndex("sjlx")).toString();
    EXPECT_EQ(order, QStringList({"4", "2采购退货", "1采购进货"}));
    EXPECT_EQ(rowsOf(list, {"Dj_zt", "qk"}), QStringList({"1|70", "2|0", "4|0"}));

    // The receipt's template, empty, where the program looks for it; taken away again, since the
    // program folder outlives the test and the other tests print with the shipped templates.
    const QString folder = programFolder() + "/report";
    const bool made = !QDir(folder).exists();
    QDir().mkpath(folder);
    struct Cleanup {
        QString folder;
        bool made;
        ~Cleanup()
        {
            QFile::remove(folder + "/rkd.qmr");
            if (made) QDir().rmdir(folder);
        }
    } cleanup{folder, made};
    QString error;
    ASSERT_TRUE(report::Template().save(folder + "/rkd.qmr", &error)) << error.toStdString();
    int previews = 0;
    const print::DocumentOutput before = print::setDocumentOutput([&](report::Report&, bool) { ++previews; });
    list.first();
    form.Button_View->click();
    EXPECT_EQ(previews, 0);
    list.last();
    form.Button_View->click();
    EXPECT_EQ(previews, 1) << sink.texts().join('\n').toStdString();
    print::setDocumentOutput(before);

    form.AdvComboBox_djzt->setCurrentIndex(2);   // 退货事件 queries at once
    EXPECT_EQ(rowsOf(list, {"id"}), QStringList({back}));
    form.AdvComboBox_djzt->setCurrentIndex(0);
    form.AdvEditBtn_ghs->clear();
    form.query();
    EXPECT_GE(list.recordCount(), 4);   // every supplier's
}

TEST_F(SupplierReports, SerialsTraceTheirSupplierInStockAndSold)
{
    const Partner s = supplier("串号源"), other = supplier("串号别家"), c = customer("串号买家");
    const QString g = goods("串号货");
    const QString tag = s.id;   // serials of this test only
    const QDate today = QDate::currentDate();
    // In stock: K1 (bought on the test's day), K2 (today), R bought, returned, bought again.
    // Sold: S1 once, S2 sold, taken back and sold again. P returned to the supplier.
    const QString first = post(Doc::Receipt, s,
                               {{g, 1, 100, 1, "K1" + tag},
                                {g, 1, 100, 1, "R" + tag},
                                {g, 1, 100, 1, "S1" + tag},
                                {g, 1, 100, 1, "S2" + tag},
                                {g, 1, 100, 1, "P" + tag}});
    post(Doc::Receipt, s, {{g, 1, 90, 1, "K2" + tag}}, "张伟", {}, on(today));
    post(Doc::PurchaseReturn, s, {{g, 1, 100, 1, "R" + tag}, {g, 1, 100, 1, "P" + tag}}, "张伟", first);
    post(Doc::Receipt, s, {{g, 1, 95, 1, "R" + tag}});
    post(Doc::Receipt, other, {{g, 1, 80, 1, "O" + tag}});
    post(Doc::Sale, c, {{g, 1, 150, 1, "S1" + tag}});
    const QString sale = post(Doc::Sale, c, {{g, 1, 160, 1, "S2" + tag}});
    post(Doc::SaleReturn, c, {{g, 1, 160, 1, "S2" + tag}}, "张伟", sale);
    post(Doc::Sale, c, {{g, 1, 170, 1, "S2" + tag}});

    TF_ghschkc stock;
    stock.AdvEdit_cx->setText("  " + tag + " ");
    stock.AdvEditBtn_ghs->setText(s.name);
    stock.query();
    const QString age = QString::number(day.daysTo(today) + 1);
    EXPECT_EQ(rowsOf(stock.summary(0), {"ch", "dj", "zl"}),
              QStringList({"K1" + tag + "|100|" + age, "K2" + tag + "|90|1", "R" + tag + "|100|" + age,
                           "R" + tag + "|95|" + age}));
    stock.AdvEditBtn_ghs->clear();
    stock.query();
    EXPECT_EQ(stock.summary(0).recordCount(), 5);   // the other supplier's unit too
    stock.AdvEditBtn_ghs->setText("   ");
    stock.query();
    EXPECT_EQ(stock.summary(0).recordCount(), 0);

    TF_ghschxsqk sold;
    narrow(sold);
    sold.AdvEdit_cx->setText(tag);
    sold.AdvEditBtn_ghs->setText(s.name);
    sold.query();
    EXPECT_EQ(
        rowsOf(sold.summary(0), {"ch", "jhdj", "xsdj", "w_name"}),
        QStringList({"S1" + tag + "|100|150|主仓库", "S2" + tag + "|100|160|主仓库", "S2" + tag + "|100|170|主仓库"}));
    sold.DateTimePicker1->setDate(day.addDays(1));
    sold.DateTimePicker2->setDate(day.addDays(1));
    sold.query();
    EXPECT_EQ(sold.summary(0).recordCount(), 0);
}

TEST_F(SupplierReports, ThePurchasePageAndTheMenuOpenTheFormsUnderTheirRights)
{
    registerPurchaseForms();
    registerReportForms();
    TForm1 main;
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    QString& qx = pub().Qx[std::size_t(Module::Purchase)];
    const struct {
        const char* control;
        int right;
        const char* tab;
    } entries[] = {{"Label2", 19, "F_p_ghsspxs"},
                   {"Label5", 20, "F_p_ghssjgz"},
                   {"Label9", 23, "F_Ghsjb"},
                   {"Label10", 24, "F_ghschkc"},
                   {"Label11", 25, "F_ghschxsqk"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.tab);
        main.bringFrameToFront("F_Purchase1");
        qx[e.right - 1] = '0';
        sink.shown.clear();
        const int before = main.AdvPageControl1->count();
        ASSERT_TRUE(main.clickFrameControl("F_Purchase1", e.control));
        EXPECT_EQ(main.AdvPageControl1->count(), before);
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        qx[e.right - 1] = '1';
        ASSERT_TRUE(main.clickFrameControl("F_Purchase1", e.control));
        ASSERT_TRUE(main.activeDockedForm());
        EXPECT_EQ(main.activeDockedForm()->objectName(), e.tab);
        EXPECT_EQ(main.AdvPageControl1->count(), before + 1);
    }
    // The menu's item finds the open form; closed, it opens it again.
    auto* item = main.findChild<QAction*>("供货商价保");
    ASSERT_TRUE(item);
    const int open = main.AdvPageControl1->count();
    item->trigger();
    EXPECT_EQ(main.AdvPageControl1->count(), open);
    EXPECT_EQ(main.activeDockedForm()->objectName(), "F_Ghsjb");
    ASSERT_TRUE(main.closeDockedForm(main.activeDockedForm()));
    item->trigger();
    EXPECT_TRUE(qobject_cast<TF_Ghsjb*>(main.activeDockedForm()));
}

}   // namespace
}   // namespace qm::reports::test
