// The report frame on the purchase summary, offscreen against the real server: no query at
// creation, the empty result, the warehouse rule, the period's end day, the query's last row
// drilled, drill-down by mouse only, the date presets, the supplier box's Enter rules, the
// goods-type choice, print and export, the kept layouts, a failed drill-down, and the forms
// opened from their pages under their rights.
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/SalesForms.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/ReportChart.h"
#include "backoffice/reports/ReportForms.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/forms/DataGrid.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

class ReportFrame : public ReportServerTest {
protected:
    // Two goods of one supplier on the test's day: A for 3 x 10, B for 1 x 5.
    void postTwo()
    {
        // The amounts are 30 and 5, so A leads a summary ordered by amount and B is its last row.
        // Tests rely on this when they expect B in the detail after a query.
        s = supplier("框架供货商");
        a = goods("框架甲");
        b = goods("框架乙");
        post(Doc::Receipt, s, {{a, 3, 10}});
        post(Doc::Receipt, s, {{b, 1, 5}});
    }
    static void press(QWidget* w, Qt::Key key)
    {
        // The widget gets the focus first, as it would have when a user presses the key.
        w->setFocus();
        QTest::keyClick(w, key);
    }
    // Filled by postTwo() or by the test itself; empty until then.
    Partner s;
    QString a, b;
};

TEST_F(ReportFrame, OpensWithoutAQueryAndAnEmptyResultLeavesNothingBehind)
{
    TF_P_cghz form;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(form.DateTimePicker2->date(), today);
    // Entry 0 of each list stands for no restriction.
    for (QComboBox* c : {form.AdvComboBox_djzt, form.AdvComboBox_ck, form.AdvComboBox_jbr})
        EXPECT_EQ(c->currentIndex(), 0);
    EXPECT_EQ(form.AdvComboBox_ck->itemText(0), "所有仓库");
    EXPECT_EQ(form.AdvComboBox_jbr->itemText(0), "所有员工");
    EXPECT_EQ(form.AdvEditBtn_splx->text(), "所有类型");
    EXPECT_EQ(form.RzPageControl1->currentIndex(), 0);
    EXPECT_TRUE(form.RadioButton_Table->isChecked());
    // Creating the form must not query any tab, so no summary has rows yet.
    for (int t = 0; t < form.tabCount(); ++t) EXPECT_EQ(form.summary(t).recordCount(), 0) << t;
    EXPECT_EQ(form.chart(0)->title(), "商品汇总图表");
    EXPECT_EQ(form.chart(2)->title(), "供货商汇总图表");

    // A day without purchases.
    narrow(form);
    form.query();
    // Active but empty tells a query that found nothing from one that never ran.
    EXPECT_TRUE(form.summary(0).active());
    EXPECT_TRUE(form.summary(0).isEmpty());
    // The ordering index is set only for a result with rows; the tests with receipts find "px"
    // here.
    EXPECT_TRUE(form.summary(0).indexName().isEmpty());
    EXPECT_TRUE(form.chart(0)->bars().isEmpty());
    EXPECT_TRUE(form.keyLabel(0)->text().isEmpty());
    // Without a summary row there is no key to drill, so the detail is not even opened.
    EXPECT_FALSE(form.detail(0).active());
    EXPECT_TRUE(sink.shown.empty());
    // Export and print of an empty grid do nothing.
    bool asked = false, previewed = false;
    // The hook replaces the file dialog. An empty answer stands for a cancelled one, but the point
    // is that the question is not asked at all.
    setSaveFileQuestion([&](QWidget*) {
        asked = true;
        return QString();
    });
    setGridPreview([&](report::Report&, QWidget*) { previewed = true; });
    form.exportGrid();
    form.printGrid();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(previewed);
    // The hooks outlive the test and hold references to its locals, so they must be cleared before
    // it returns.
    setSaveFileQuestion({});
    setGridPreview({});
}

TEST_F(ReportFrame, AnOperatorWithoutWarehousesSeesNothingOnAnyTab)
{
    // Receipts exist for the day, so an empty result comes from the warehouse rule and not from
    // missing data.
    postTwo();
    // An empty list must match no warehouse instead of dropping the condition, which would show
    // everything. It is cleared before the form is created, so both creation and query see it
    // empty.
    pub().Ware_Name.clear();
    TF_P_cghz form;
    narrow(form);
    for (int t = 0; t < form.tabCount(); ++t) {
        // query() works on the current tab only, so each tab is brought forward first.
        form.RzPageControl1->setCurrentIndex(t);
        form.query();
        EXPECT_TRUE(form.summary(t).isEmpty()) << t;
    }
}

TEST_F(ReportFrame, TheQueryCountsTheEndDayDrillsTheLastRowAndFollowsTheMouseOnly)
{
    postTwo();
    TF_P_cghz form;
    narrow(form);   // the lines are dated on the end day with their time
    // Narrows the day to this test's two receipts; others posted on the same day would change the
    // counts. Setting the text does not query by itself.
    form.AdvEditBtn_ghs->setText(s.name);
    form.query();
    DataSet& sum = form.summary(0);
    // The rows are read by position below, so a wrong count ends the test here.
    ASSERT_EQ(sum.recordCount(), 2);
    EXPECT_EQ(sum.indexName(), "px");
    EXPECT_EQ(form.grid(0)->cellText(0, form.grid(0)->columnOf("spid")), a);   // largest amount first
    // The chart's walk leaves the last row current, and the detail shows it.
    EXPECT_EQ(sum.recNo(), 2);
    EXPECT_EQ(form.keyLabel(0)->text(), b);
    ASSERT_EQ(form.detail(0).recordCount(), 1);
    EXPECT_EQ(form.detail(0).value("P_ID").toString(), b);
    EXPECT_EQ(form.chart(0)->bars().size(), 2);
    // The bars follow the summary's order, so the first is A's: 3 x 10 = 30.
    EXPECT_DOUBLE_EQ(form.chart(0)->bars().first().value, 30);

    // A click drills the row clicked.
    DataGrid* g = form.grid(0);
    // The grid needs its layout before a cell's rectangle can be used as the place of the click.
    form.show();
    // Row 0 is A. The drill-down therefore goes back from the last row, where the query left it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    EXPECT_EQ(form.keyLabel(0)->text(), a);
    EXPECT_EQ(form.detail(0).value("P_ID").toString(), a);
    // Moving with the keyboard does not.
    press(g, Qt::Key_Down);
    EXPECT_EQ(sum.value("spid").toString(), b);
    EXPECT_EQ(form.keyLabel(0)->text(), a);
    EXPECT_EQ(form.detail(0).value("P_ID").toString(), a);
    // A title click sorts without a chart refill or a drill-down.
    g->clickTitle(g->columnOf("zje"));
    // Had the sort run the query's steps again, the label would have gone to the last row of the
    // new order.
    EXPECT_EQ(form.keyLabel(0)->text(), a);
    EXPECT_DOUBLE_EQ(form.chart(0)->bars().first().value, 30);

    // The other tabs keep what they showed until they are queried.
    form.RzPageControl1->setCurrentIndex(2);
    // Changing the tab does not query; the supplier tab is filled by the call that follows.
    EXPECT_TRUE(form.summary(2).isEmpty());
    form.query();
    // Both receipts come from one supplier, so they fold into one row with two detail lines.
    ASSERT_EQ(form.summary(2).recordCount(), 1);
    EXPECT_EQ(form.keyLabel(2)->text(), s.name);
    EXPECT_EQ(form.detail(2).recordCount(), 2);
    // Querying the third tab leaves the first tab's rows in place.
    EXPECT_EQ(form.summary(0).recordCount(), 2);
}

TEST_F(ReportFrame, TheListsQueryOnChangeAndThePickersDoNot)
{
    postTwo();
    TF_P_cghz form;
    form.AdvEditBtn_ghs->setText(s.name);
    narrow(form);
    EXPECT_FALSE(form.summary(0).recordCount());
    // The day still lies in the wider period, so a query would find two rows; 0 shows that none
    // ran.
    form.DateTimePicker1->setDate(day.addDays(-1));
    EXPECT_EQ(form.summary(0).recordCount(), 0);
    // Purchases only. The two rows appear without a call to query(), so the change of the list ran
    // it.
    form.AdvComboBox_djzt->setCurrentIndex(1);
    EXPECT_EQ(form.summary(0).recordCount(), 2);
    form.AdvComboBox_djzt->setCurrentIndex(2);   // returns only: none
    EXPECT_EQ(form.summary(0).recordCount(), 0);
    form.AdvComboBox_djzt->setCurrentIndex(0);
    // This employee handled neither receipt, so the result becomes empty.
    form.AdvComboBox_jbr->setCurrentIndex(form.AdvComboBox_jbr->findText("李娜"));
    EXPECT_EQ(form.summary(0).recordCount(), 0);
    form.AdvComboBox_jbr->setCurrentIndex(0);
    // Entry 0 is the "all" entry, so at least one warehouse must follow it for the next step.
    ASSERT_GT(form.AdvComboBox_ck->count(), 1);
    form.AdvComboBox_ck->setCurrentIndex(form.AdvComboBox_ck->findText("主仓库"));
    EXPECT_EQ(form.summary(0).recordCount(), 2);
    // Enter in the free text queries; it finds the goods' code literally.
    form.AdvEdit_cx->setText(a);
    press(form.AdvEdit_cx, Qt::Key_Return);
    EXPECT_EQ(form.summary(0).recordCount(), 1);
    // As a pattern this would match both goods. Searched for literally it occurs in none of their
    // texts, so nothing is found.
    form.AdvEdit_cx->setText("%");
    press(form.AdvEdit_cx, Qt::Key_Return);
    EXPECT_EQ(form.summary(0).recordCount(), 0);
}

TEST_F(ReportFrame, DatePresetsSetThePeriodAndQuery)
{
    TF_P_cghz form;
    // The menu has separators among its actions, so the positions used below count the presets
    // alone.
    QList<QAction*> presets;
    for (QAction* act : form.SpeedButton1->menu()->actions())
        if (!act->isSeparator()) presets << act;
    ASSERT_EQ(presets.size(), 8);
    presets[7]->trigger();   // 所有
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2000, 1, 1));
    EXPECT_EQ(form.DateTimePicker2->date(), QDate::currentDate());
    EXPECT_TRUE(form.summary(0).active());
    // Closed, so that an active set after the next preset proves that this preset queried too.
    form.summary(0).close();
    presets[4]->trigger();   // 上周
    // dayOfWeek() is 1 on Monday, so 1 minus it leads to this week's Monday and 7 more days to
    // last week's. On a Wednesday that is 1 - 3 - 7 = -9 days.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek() - 7);
    EXPECT_EQ(form.DateTimePicker1->date(), monday);
    EXPECT_EQ(form.DateTimePicker2->date(), monday.addDays(6));
    EXPECT_TRUE(form.summary(0).active());
}

TEST_F(ReportFrame, TheSupplierBoxsEnterQueriesPicksOrOpensTheList)
{
    postTwo();
    const Partner other = supplier("框架供货商");   // shares the first's name as a prefix... only by the stem
    TF_P_cghz form;
    narrow(form);
    QLineEdit* box = form.AdvEditBtn_ghs;
    // Blank: the query runs without a supplier condition.
    press(box, Qt::Key_Return);
    EXPECT_TRUE(form.summary(0).active());
    // At least two, as without a supplier condition other receipts of the day may be listed as
    // well.
    EXPECT_GE(form.summary(0).recordCount(), 2);
    EXPECT_FALSE(form.Panel_kh->isVisible());
    // One supplier found: picked, then the query runs for it.
    form.summary(0).close();
    // The id fits one supplier. The box then takes the name, because the report's condition
    // compares names and not ids.
    box->setText(s.id);
    press(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), s.name);
    ASSERT_TRUE(form.summary(0).active());
    EXPECT_EQ(form.summary(0).recordCount(), 2);
    // Several found: the list opens with them.
    form.show();
    // The common stem of both names, so the search finds more than one supplier and must not pick
    // one by itself.
    box->setText("框架供货商");
    press(box, Qt::Key_Return);
    EXPECT_TRUE(form.Panel_kh->isVisible());
    EXPECT_GE(form.Panel_kh->CDS_kh.recordCount(), 2);
    EXPECT_TRUE(form.Panel_kh->CDS_kh.locate("id", other.id));
    // A name that no ledger line carries yields no rows.
    form.Panel_kh->hide();
    box->setText(other.name);
    // query() takes the box as it stands, without the search that Enter does. The second supplier
    // has no receipts, so the name matches no line.
    form.query();
    EXPECT_TRUE(form.summary(0).isEmpty());
}

TEST_F(ReportFrame, AGoodsTypeNarrowsToItsCodesAndTheRootToNone)
{
    const QString type = goodsType("框架类型");
    s = supplier("类型供货商");
    a = goods("类型甲", type);
    // B is of another type, so choosing the new type must drop it although it is on the same
    // receipt.
    b = goods("类型乙");
    post(Doc::Receipt, s, {{a, 1, 10}, {b, 1, 10}});
    TF_P_cghz form;
    narrow(form);
    form.AdvEditBtn_ghs->setText(s.name);
    QTreeWidgetItem *node = nullptr, *root = nullptr;
    // The nodes are found by their code, not by text or position, as the tree may hold other types
    // too.
    for (QTreeWidgetItemIterator it(form.RzTreeView_lx); *it; ++it) {
        if (nodeDate(*it).Num == type) node = *it;
        if (nodeDate(*it).Num == category::kRootCode) root = *it;
    }
    ASSERT_TRUE(node && root);
    form.RzTreeView_lx->setCurrentItem(node);
    form.chooseGoodsType();
    // The list of codes keeps a comma in front of each quoted code, the first included; the
    // statement's condition drops that leading one.
    EXPECT_EQ(form.SelectID, ",'" + type + "'");
    EXPECT_EQ(form.AdvEditBtn_splx->text(), node->text(0));
    // No query() is called here: choosing a type runs it.
    ASSERT_EQ(form.summary(0).recordCount(), 1);
    EXPECT_EQ(form.summary(0).value("spid").toString(), a);
    form.RzTreeView_lx->setCurrentItem(root);
    form.chooseGoodsType();
    // Two forms of the root are accepted. Under the "all types" caption it sets no condition;
    // otherwise the list holds the codes and ends with the root's. Both goods come back either
    // way.
    if (root->text(0) == "所有类型") EXPECT_TRUE(form.SelectID.isEmpty());
    else EXPECT_TRUE(form.SelectID.endsWith(",'00000001'"));
    EXPECT_EQ(form.summary(0).recordCount(), 2);
}

TEST_F(ReportFrame, PrintIsTitledWithTheTabAndExportsTakeTheirGrid)
{
    postTwo();
    TF_P_cghz form;
    narrow(form);
    form.AdvEditBtn_ghs->setText(s.name);
    for (int t = 0; t < form.tabCount(); ++t) {
        form.RzPageControl1->setCurrentIndex(t);
        form.query();
        // Declared inside the loop, so a tab that prints nothing cannot pass with the title of the
        // tab before.
        QString title;
        // The first text of the first page is taken as the title. value() gives a default when
        // there is none, so a missing title fails the comparison instead of the access.
        setGridPreview([&](report::Report& r, QWidget*) { title = r.layout().pages.value(0).texts().value(0); });
        form.printGrid();
        EXPECT_EQ(title, form.tab(t).caption);
    }
    setGridPreview({});
    const QString file = server().clientFolder() + "/detail.xlsx";
    setSaveFileQuestion([&](QWidget*) { return file; });
    // The third tab was queried last in the loop, so its detail has rows to export.
    form.exportDetail(2);
    EXPECT_TRUE(QFile::exists(file));
    setSaveFileQuestion({});
}

TEST_F(ReportFrame, SummaryLayoutsOutliveTheFormAndDetailLayoutsDoNot)
{
    {
        // The block destroys the form, so the second one can know the widths only from what was
        // kept outside it.
        TF_P_cghz form;
        // The widths differ from each other, so a summary width applied to the detail grid would
        // not be mistaken for a kept detail layout.
        form.grid(1)->setColumnWidth(0, 233);
        form.detailGrid(1)->setColumnWidth(0, 211);
    }
    TF_P_cghz again;
    EXPECT_EQ(again.grid(1)->columnWidth(0), 233);
    EXPECT_NE(again.detailGrid(1)->columnWidth(0), 211);
}

// The detail statement refused by the server once the summary is there.
class BrokenDetail : public TF_P_cghz {
protected:
    // Replaces only the detail statement; the summary is still built and run by the base class.
    QString detailQuery(int, const ReportFilter&, const DataSet&) const override { return "select * from NoSuchTable"; }
};

TEST_F(ReportFrame, AFailedDrillDownSaysSoAndShowsNoRowsOfAnotherKey)
{
    postTwo();
    BrokenDetail form;
    narrow(form);
    form.AdvEditBtn_ghs->setText(s.name);
    form.query();
    // The failed detail leaves the summary whole, with both rows.
    ASSERT_EQ(form.summary(0).recordCount(), 2);
    EXPECT_FALSE(sink.shown.empty());
    // The key label already names the last row, B, though its lines could not be read. The closed
    // detail makes sure that no lines of another key stand under that label.
    EXPECT_EQ(form.keyLabel(0)->text(), b);
    EXPECT_FALSE(form.detail(0).active());
}

TEST_F(ReportFrame, ThePagesOpenEachSummaryOnceUnderItsRight)
{
    registerPurchaseForms();
    registerSalesForms();
    registerReportForms();
    TForm1 main;
    // The timers are stopped so that no timeout adds a tab or a message while both are being
    // counted.
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    // The right is a position in the module's string of rights counted from 1, hence the "- 1" at
    // each access.
    struct Entry {
        const char* frame;
        const char* control;
        Module module;
        int right;
        const char* tab;
    };
    for (const Entry& e : {Entry{"F_Purchase1", "Label1", Module::Purchase, 18, "F_P_cghz"},
                           Entry{"F_Sale1", "Label12", Module::Sale, 22, "F_s_xshz"}}) {
        SCOPED_TRACE(e.tab);
        main.bringFrameToFront(e.frame);
        // A reference into the operator's own rights, so each change below holds for the next
        // click without a new login or window.
        QString& qx = pub().Qx[std::size_t(e.module)];
        qx[e.right - 1] = '0';
        sink.shown.clear();
        const int before = main.AdvPageControl1->count();
        // The click counts as handled even when the right is missing; the refusal shows only in
        // the message and in the unchanged number of tabs.
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        EXPECT_EQ(main.AdvPageControl1->count(), before);
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        qx[e.right - 1] = '1';
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        auto* form = qobject_cast<ReportForm*>(main.activeDockedForm());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), e.tab);
        // A mark in the form. A newly created form would show its default text here, so finding
        // the mark again proves that the same form came back.
        form->AdvEditBtn_splx->setText("留下的");
        // The page has to be in front again, as the opened report covers it.
        main.bringFrameToFront(e.frame);
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        EXPECT_EQ(main.activeDockedForm(), form);   // brought forward as it was
        EXPECT_EQ(form->AdvEditBtn_splx->text(), "留下的");
        // Two permitted clicks, one tab.
        EXPECT_EQ(main.AdvPageControl1->count(), before + 1);
    }
}

}   // namespace
}   // namespace qm::reports::test
