// The goods analyses offscreen against the real server over a small ledger posted by the
// engine: the purchase lines and a goods' price points (same-day labels, returns left out, the
// window and its Esc), the month pivots of both sides (opening entries, a March buy and a May
// return, earlier years, a box of blanks, the exact customer name, the twelve points), the last
// purchase against the last sale, the slow sellers' sums and ratio, and every form opened from
// its page and the main menu under its right.
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/SalesForms.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/GoodsAnalysisForms.h"
#include "backoffice/reports/ReportForms.h"
#include "backoffice/reports/TrendChart.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/OpeningStock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

// What the trend window showed when it opened, read before Esc closed it.
struct Shown {
    // Stays false when no trend window came up, which is how the tests tell that nothing was
    // charted.
    bool opened = false;
    QString title;
    QList<ChartBar> points;
    QSize size;
    // Taken between the Esc key and the forced reject, so it speaks for the key alone.
    bool closedByEsc = false;
};

// Runs `open`, which may open the trend window modally; the window is read and closed with Esc.
Shown trendOf(const std::function<void()>& open)
{
    Shown shown;
    QTimer look;
    // The window blocks inside open(), so it can only be inspected from its own event loop. The
    // timer fires there every 10 ms until the window is the active modal widget. If open() returns
    // without running an event loop, the timer never fires and `shown` keeps its defaults.
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* w = qobject_cast<TF_p_jjfx_tb*>(QApplication::activeModalWidget());
        if (!w) return;
        shown.opened = true;
        shown.title = w->title();
        shown.points = w->points();
        shown.size = w->size();
        QTest::keyClick(w, Qt::Key_Escape);
        shown.closedByEsc = !w->isVisible();
        // Ends the modal loop even if Esc did not close the window; otherwise open() would never
        // return and the test would hang.
        w->reject();
    });
    look.start();
    open();
    look.stop();
    return shown;
}

// Label and value in one text, such as "2026-03-01=10", so that a whole series is compared at once
// and a mismatch prints readably.
QStringList texts(const QList<ChartBar>& points)
{
    QStringList out;
    for (const ChartBar& p : points) out << p.label + '=' + QString::number(p.value);
    return out;
}

// Posts documents on chosen dates and flattens a pivot row to text, so that each test can state
// its ledger and its expected months in a few lines. The tests share the server's database; they
// narrow the lists to their own goods, partners or dates instead of counting on an empty one.
class GoodsAnalyses : public ReportServerTest {
protected:
    QString postOn(const QDate& date, Doc kind, const Partner& partner, const QList<Line>& lines,
                   const QString& returnOf = {})
    {
        // The date stays set after the call, so a test that needs the starting day has to copy it
        // before the first postOn.
        day = date;
        return post(kind, partner, lines, QStringLiteral("张伟"), returnOf);
    }
    static int year() { return QDate::currentDate().year(); }
    // The pivot's row of a goods as "zsl|zje|month:sl/je ..." over the months that are not 0.
    static QString pivotRow(DataSet& pivot, const QString& goodsId)
    {
        // Moves the pivot's current row to the goods; "none" sets a goods that is missing apart
        // from one whose months are all 0.
        if (!pivot.locate("spid", goodsId)) return "none";
        QStringList months;
        for (int m = 1; m <= 12; ++m) {
            const double sl = pivot.value(QStringLiteral("sl%1").arg(m)).toDouble();
            const double je = pivot.value(QStringLiteral("je%1").arg(m)).toDouble();
            // A month shows when either figure differs from 0, so a quantity without an amount is
            // not lost. 10 pieces for 60 in March give "3:10/60".
            if (sl != 0 || je != 0) months << QStringLiteral("%1:%2/%3").arg(m).arg(sl).arg(je);
        }
        return QStringLiteral("%1|%2|").arg(pivot.value("zsl").toDouble()).arg(pivot.value("zje").toDouble())
            + months.join(' ');
    }
};

TEST_F(GoodsAnalyses, PurchasePricesListReceiptsOnlyAndChartTheCurrentGoodsInTheListsOrder)
{
    const Partner s = supplier("进价供货商");
    const QString g = goods("进价甲"), other = goods("进价乙");
    // Copied before postOn changes the fixture's day.
    const QDate first = day, second = day.addDays(1);
    postOn(first, Doc::Receipt, s, {{g, 2, 10}, {other, 1, 50}});
    const QString receipt = postOn(second, Doc::Receipt, s, {{g, 1, 12}});
    postOn(second, Doc::Receipt, s, {{g, 3, 11}});
    postOn(second, Doc::PurchaseReturn, s, {{g, 1, 12}}, receipt);

    TF_p_jjfx form;
    form.DateTimePicker1->setDate(first);
    form.DateTimePicker2->setDate(second);
    form.query();
    DataSet& lines = form.summary(0);
    ASSERT_EQ(lines.recordCount(), 4);   // the return is not listed
    QStringList amounts;
    // The line amounts are 2 x 10, 1 x 50, 1 x 12 and 3 x 11. They are sorted as text because this
    // check is about which lines are listed, not their order.
    for (int r = 0; r < 4; ++r) amounts << QString::number(lines.valueAt(r, lines.fieldIndex("zje")).toDouble());
    amounts.sort();
    EXPECT_EQ(amounts, QStringList({"12", "20", "33", "50"}));

    // Sorted by price, not as the lines were posted: the points follow the sort, the other
    // goods left out.
    DataGrid* grid = form.grid(0);
    // The lines were posted at 10, 50, 12 and 11; the sort makes that 10, 11, 12, 50. Without the
    // other goods the points read 10, 11, 12, which posting order could not give.
    grid->clickTitle(grid->columnOf("dj"));
    // The trend is drawn for the current row's goods, so g is made current after the sort and
    // before the button is clicked.
    ASSERT_TRUE(lines.locate("P_ID", g));
    const QString name = lines.value("P_Name").toString();
    const Shown shown = trendOf([&] { form.Button_Trend->click(); });
    ASSERT_TRUE(shown.opened);
    EXPECT_EQ(shown.title, "进价走势图(商品名称：" + name + ")");
    const QString d1 = first.toString("yyyy-MM-dd"), d2 = second.toString("yyyy-MM-dd");
    EXPECT_EQ(texts(shown.points), QStringList({d1 + "=10", d2 + "=11", d2 + "=12"}));
    EXPECT_EQ(shown.points[1].colour, ysColor(1));
    EXPECT_EQ(shown.size, QSize(935, 537));
    EXPECT_TRUE(shown.closedByEsc);
    EXPECT_EQ(lines.recordCount(), 4);
    EXPECT_EQ(lines.recNo(), 4);   // the walk leaves the last row current

    // Nothing listed: no window.
    form.DateTimePicker1->setDate(second.addDays(1));
    // Both ends move to the day after the last receipt, a period for which this test posted
    // nothing.
    form.DateTimePicker2->setDate(second.addDays(1));
    form.query();
    EXPECT_FALSE(trendOf([&] { form.priceTrend(); }).opened);
}

TEST_F(GoodsAnalyses, ThePurchasePivotCountsOpeningEntriesAndReturnsInTheirMonthsOfThisYearOnly)
{
    const Partner s = supplier("月分析供货商");
    const QString g = goods("月分析甲"), h = goods("月分析乙");
    // Counts as 4 pieces worth 20 in the current month, and it carries no supplier.
    qm::testing::openingStock(g, 5, 4);   // today
    const QString march = postOn(QDate(year(), 3, 10), Doc::Receipt, s, {{g, 10, 6}});
    postOn(QDate(year(), 5, 2), Doc::PurchaseReturn, s, {{g, 3, 6}}, march);
    // Would raise the total from 11 to 18 pieces if the year were not checked.
    postOn(QDate(year() - 1, 12, 20), Doc::Receipt, s, {{g, 7, 6}});
    postOn(QDate(year(), 1, 15), Doc::Receipt, s, {{h, 2, 10}});

    TF_p_jhyfx form;
    EXPECT_EQ(form.AdvEditBtn_splx->text(), "商品类型");
    const int now = QDate::currentDate().month();
    for (int m = 1; m <= 12; ++m) {
        // Months still to come are hidden: in June, sl7 to sl12 and je7 to je12.
        EXPECT_EQ(form.grid(0)->isColumnHidden(form.grid(0)->columnOf(QStringLiteral("sl%1").arg(m))), m > now) << m;
        EXPECT_EQ(form.grid(0)->isColumnHidden(form.grid(0)->columnOf(QStringLiteral("je%1").arg(m))), m > now) << m;
    }
    form.AdvEdit_cx->setText(g);
    form.query();
    // The opening entry is this month's, March's buy and May's return are theirs, last year's never.
    QMap<int, QPair<double, double>> months{{3, {10, 60}}};
    months[5] = {-3, -18};
    // Added to the month, not assigned, because the current month may be March or May. Run in May,
    // the return and the opening entry merge to 1 piece and 2 in amount. The map's ascending keys
    // give the month order that pivotRow writes.
    months[now].first += 4;
    months[now].second += 20;
    QStringList expected;
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        expected << QStringLiteral("%1:%2/%3").arg(it.key()).arg(it->first).arg(it->second);
    // 4 + 10 - 3 = 11 pieces and 20 + 60 - 18 = 62, in whatever month the test runs.
    EXPECT_EQ(pivotRow(form.summary(0), g), "11|62|" + expected.join(' '));
    EXPECT_EQ(form.summary(0).recordCount(), 1);

    // One supplier: both goods, the opening entry has no supplier.
    form.AdvEdit_cx->clear();
    form.AdvEditBtn_ghs->setText(s.name);
    form.query();
    EXPECT_EQ(form.summary(0).recordCount(), 2);
    // The opening entry's 4 pieces and 20 drop out: 10 - 3 = 7 and 60 - 18 = 42.
    EXPECT_EQ(pivotRow(form.summary(0), g), "7|42|3:10/60 5:-3/-18");
    EXPECT_EQ(pivotRow(form.summary(0), h), "2|20|1:2/20");
    EXPECT_TRUE(form.summary(0).indexName().isEmpty());

    // January only: twelve points, eleven of them 0, by amount and by quantity.
    ASSERT_TRUE(form.summary(0).locate("spid", h));
    // The chart is of the pivot's current row, which is why h is located before each of the two
    // charts. Its one receipt, 2 at 10 in January, gives 20 by amount here and 2 by quantity
    // below.
    const Shown amounts = trendOf([&] { form.monthChart(true); });
    ASSERT_TRUE(amounts.opened);
    EXPECT_EQ(amounts.title, "商品月分析图(商品名称：" + form.summary(0).value("spmc").toString() + ")");
    ASSERT_EQ(amounts.points.size(), 12);
    EXPECT_EQ(amounts.points[0].label, "一月");
    EXPECT_DOUBLE_EQ(amounts.points[0].value, 20);
    for (int m = 1; m < 12; ++m) EXPECT_DOUBLE_EQ(amounts.points[m].value, 0) << m;
    ASSERT_TRUE(form.summary(0).locate("spid", h));
    QAction* byQuantity = form.Button_Chart->menu()->actions().value(1);
    ASSERT_TRUE(byQuantity);
    EXPECT_EQ(byQuantity->text(), "按数量显示");
    // value(0) yields an empty bar when no window opened, so the comparison fails instead of
    // reading outside the list.
    EXPECT_DOUBLE_EQ(trendOf([&] { byQuantity->trigger(); }).points.value(0).value, 2);

    // A box of blanks names no supplier.
    form.AdvEditBtn_ghs->setText("  ");
    form.query();
    EXPECT_TRUE(form.summary(0).isEmpty());
    EXPECT_FALSE(trendOf([&] { form.monthChart(true); }).opened);
}

TEST_F(GoodsAnalyses, TheSalesPivotTakesTheExactCustomerAndItsReturnsInTheirMonth)
{
    // c and near are made from the same base name, so near's sales would slip in if the filter
    // matched a part of the name.
    const Partner s = supplier("销售月供货商"), c = customer("销售月客户"), near = customer("销售月客户");
    const QString g = goods("销售月货");
    postOn(QDate(year(), 1, 2), Doc::Receipt, s, {{g, 20, 5}});
    // The last figure is a discount: 3 x 10 x 0.9 = 27, and the return below takes back 9.
    const QString sale = postOn(QDate(year(), 3, 3), Doc::Sale, c, {{g, 3, 10, 0.9}});
    postOn(QDate(year(), 3, 20), Doc::SaleReturn, c, {{g, 1, 10, 0.9}}, sale);
    postOn(QDate(year(), 5, 5), Doc::Sale, c, {{g, 2, 10}});
    postOn(QDate(year(), 5, 6), Doc::Sale, near, {{g, 4, 10}});
    postOn(QDate(year() - 1, 5, 6), Doc::Sale, c, {{g, 1, 10}});

    TF_s_xsyfx form;
    form.AdvEditBtn_kh->setText(c.name);
    form.AdvEdit_cx->setText(g);
    form.query();
    // March is 3 - 1 = 2 pieces for 18, May is c's own 2 for 20. near's 4 pieces and last year's
    // sale are absent.
    EXPECT_EQ(pivotRow(form.summary(0), g), "4|38|3:2/18 5:2/20");
    // A part of the name is no customer.
    form.AdvEditBtn_kh->setText(c.name.left(c.name.size() - 1));
    form.query();
    EXPECT_TRUE(form.summary(0).isEmpty());
    form.AdvEditBtn_kh->clear();
    form.query();
    // With the box cleared, near's 4 pieces for 40 join May: 6 for 60, and 78 in total.
    EXPECT_EQ(pivotRow(form.summary(0), g), "8|78|3:2/18 5:6/60");
}

TEST_F(GoodsAnalyses, TheSalesAnalysisListsGoodsInStockNotSoldSinceTheirLastPurchase)
{
    const Partner s = supplier("销售分析供货商"), t = supplier("销售分析二号"), c = customer("销售分析客户");
    // One goods for each outcome: never sold, sold after its purchase, bought too recently,
    // without a stock row, and bought from two suppliers with a sale in between.
    const QString unsold = goods("未售"), sold = goods("已售"), recent = goods("新进"), gone = goods("无库存"),
                  two = goods("两家");
    const QDate longAgo = QDate::currentDate().addDays(-100), lately = QDate::currentDate().addDays(-5);
    postOn(longAgo, Doc::Receipt, s, {{unsold, 5, 10}, {sold, 5, 10}, {gone, 1, 10}, {two, 5, 10}});
    postOn(longAgo.addDays(10), Doc::Sale, c, {{sold, 1, 20}, {two, 1, 20}});
    postOn(lately, Doc::Receipt, s, {{recent, 1, 10}});
    // Ten days after the sale of `two`, so its last purchase is from t and unsold since, while the
    // one from s was followed by a sale. The stock is 5 - 1 + 1 = 5.
    postOn(longAgo.addDays(20), Doc::Receipt, t, {{two, 1, 10}});
    // Removes the whole stock row, not just its quantity; the goods then appears in neither mode.
    server().execStraight(QStringLiteral("delete from Stock where P_ID = %1").arg(sql::quote(gone)));
    const QStringList mine{unsold, sold, recent, gone, two};

    TF_spxsfx form;
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.Edit_ts->text(), "0");
    const auto listed = [&] {
        QStringList rows;
        DataSet& out = form.summary(0);
        for (int r = 0; r < out.recordCount(); ++r) {
            const QString id = out.valueAt(r, out.fieldIndex("p_id")).toString();
            // The list covers the whole database, so goods of other tests are passed over.
            if (!mine.contains(id)) continue;
            rows << id + '|' + out.valueAt(r, out.fieldIndex("dwname")).toString() + '|'
                    + out.valueAt(r, out.fieldIndex("kcsl")).toString();
        }
        // Goods ids are handed out at run time, so both sides are sorted and the order of the list
        // is not checked.
        rows.sort();
        return rows;
    };
    form.Edit_ts->setText("30");
    form.Edit_ts->setFocus();
    // Return in the days box runs the query by itself; no query() call is made before the list is
    // read.
    QTest::keyClick(form.Edit_ts, Qt::Key_Return);
    QStringList expected{unsold + '|' + s.name + "|5", two + '|' + t.name + "|5"};
    expected.sort();
    // `recent` was bought 5 days ago, inside the 30, and is left out; `sold` had its sale after
    // its purchase.
    EXPECT_EQ(listed(), expected);
    form.RadioButton2->setChecked(true);
    form.query();
    QStringList neverSold{recent + '|' + s.name + "|1", unsold + '|' + s.name + "|5"};
    neverSold.sort();
    // The box still says 30, yet `recent` is listed: this mode does not look at the days. `two`
    // goes, having been sold once.
    EXPECT_EQ(listed(), neverSold);
    EXPECT_TRUE(form.grid(0)->contextMenuPolicy() == Qt::NoContextMenu);
}

TEST_F(GoodsAnalyses, SlowSellersSetStockedAgainstSoldPerWarehouseWithTheRatioAsText)
{
    const Partner s = supplier("滞销供货商"), c = customer("滞销客户");
    // The ratio is sold over stocked: `quarter` is 1 of 4, `ten` 1 of 10 and `nine` 9 of 100.
    // `none` has its receipt fully returned, and `only` never gets a ledger row.
    const QString never = goods("滞销未售"), quarter = goods("滞销四一"), none = goods("滞销零进"),
                  only = goods("滞销仅库存"), ten = goods("滞销十"), nine = goods("滞销九");
    postOn(day, Doc::Receipt, s, {{never, 10, 5}, {quarter, 4, 5}, {none, 2, 5}, {ten, 10, 5}, {nine, 100, 5}});
    postOn(day, Doc::PurchaseReturn, s, {{none, 2, 5}});
    postOn(day, Doc::Sale, c, {{quarter, 1, 9}, {ten, 1, 9}, {nine, 9, 9}});
    // A second warehouse of the operator's.
    const QString other = QStringLiteral("滞销分仓") + day.toString("MMdd");
    server().execStraight(
        QStringLiteral("insert into WareBasic (W_Name, W_Bz) values (%1, '')").arg(sql::quote(other)));
    server().execStraight(
        QStringLiteral("insert into U_Ware (u_name, w_name) values ('admin', %1)").arg(sql::quote(other)));
    // Runs once the U_Ware row is in and before the form is built, because the expected figures
    // for every warehouse include this second one.
    Get_Ware();
    // A sale without stocked quantity, and stock alone, straight into the ledger and the stock.
    server().execStraight(
        QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, Date_Time, U_Name, "
                       "T_SL) values ('CKZX', 4, '销售出库', %1, 9, 1, 1, 5, '主仓库', '2024-01-01 10:00:00', "
                       "'admin', 0)")
            .arg(sql::quote(none)));
    server().execStraight(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values (%1, %2, 3, 5)")
                              .arg(sql::quote(other), sql::quote(only)));
    // Goes with the ledger receipt of 7 inserted next, so that purchases and stock agree in the
    // second warehouse: 10 + 7 = 17 on both sides.
    server().execStraight(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values (%1, %2, 7, 5)")
                              .arg(sql::quote(other), sql::quote(never)));
    server().execStraight(
        QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, Date_Time, U_Name, "
                       "T_SL) values ('JHZX', 2, '采购进货', %1, 5, 7, 1, 5, %2, '2024-01-01 10:00:00', 'admin', 7)")
            .arg(sql::quote(never), sql::quote(other)));

    TF_s_zxsptj form;
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), "所有仓库");
    // Queries for one goods and gives "stocked|sold|in stock|ratio". Any other number of rows
    // comes back as a text such as "0 rows", which a case can expect like a figure.
    const auto row = [&](const QString& goodsId) {
        form.AdvEdit_cx->setText(goodsId);
        form.query();
        DataSet& d = form.summary(0);
        if (d.recordCount() != 1) return QStringLiteral("%1 rows").arg(d.recordCount());
        return QStringList{QString::number(d.value("jhsl").toDouble()), QString::number(d.value("xssl").toDouble()),
                           QString::number(d.value("kcsl").toDouble()), d.value("bl").toString()}
            .join('|');
    };
    struct Case {
        const char* what;
        QString goods;
        const char* all;    // every warehouse
        const char* main;   // 主仓库 alone
    };
    // With nothing stocked the ratio is "0%", although one piece was sold, so there is no division
    // by 0. Stock held only in the second warehouse gives no row at all for the main one.
    const Case cases[] = {
        {"never sold", never, "17|0|17|0%", "10|0|10|0%"},
        {"a quarter sold", quarter, "4|1|3|25%", "4|1|3|25%"},
        {"nothing stocked", none, "0|1|0|0%", "0|1|0|0%"},
        {"stock only", only, "0|0|3|0%", "0 rows"},
    };
    for (const Case& k : cases) EXPECT_EQ(row(k.goods), QString::fromLatin1(k.all)) << k.what;
    // The warehouse is found by its text, so the case does not depend on the order of the box.
    form.AdvComboBox_ck->setCurrentIndex(form.AdvComboBox_ck->findText("主仓库"));
    for (const Case& k : cases) EXPECT_EQ(row(k.goods), QString::fromLatin1(k.main)) << k.what;

    // The ratio sorts as text: 10 % before 9 % when rising.
    form.AdvComboBox_ck->setCurrentIndex(0);
    // The wider search brings back this test's other goods as well; the loop below keeps just the
    // two whose ratios are compared.
    form.AdvEdit_cx->setText("滞销");
    form.query();
    DataGrid* grid = form.grid(0);
    const int bl = grid->columnOf("bl");
    grid->clickTitle(bl);
    QStringList order;
    DataSet& d = form.summary(0);
    for (int r = 0; r < d.recordCount(); ++r) {
        const QString id = d.valueAt(r, d.fieldIndex("p_id")).toString();
        if (id == ten || id == nine) order << d.valueAt(r, d.fieldIndex("bl")).toString();
    }
    EXPECT_EQ(order, QStringList({"10%", "9%"}));
}

TEST_F(GoodsAnalyses, ThePagesAndTheMenuOpenEachFormOnceUnderItsRight)
{
    // The forms are registered before the main window is asked to open them by name.
    registerPurchaseForms();
    registerSalesForms();
    registerReportForms();
    TForm1 main;
    // The main window's timers are stopped so that none of them fires in the middle of the clicks
    // and adds a message or a window of its own.
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    struct Entry {
        const char* frame;
        const char* control;
        const char* menu;
        Module module;
        // Counted from 1, while the rights text is indexed from 0: right 21 is qx[20].
        int right;
        const char* tab;
    };
    const Entry entries[] = {
        {"F_Purchase1", "Label6", "商品进价分析", Module::Purchase, 21, "F_p_jjfx"},
        {"F_Purchase1", "Label7", "商品进货月分析", Module::Purchase, 22, "F_p_jhyfx"},
        {"F_Sale1", "Label1", "商品销售跟踪分析", Module::Sale, 23, "F_spxsfx"},
        {"F_Sale1", "Label8", "滞销商品查询", Module::Sale, 26, "F_s_zxsptj"},
        {"F_Sale1", "Label11", "商品销售月分析", Module::Sale, 31, "F_s_xsyfx"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.tab);
        main.bringFrameToFront(e.frame);
        // A reference into the session's live rights, so the writes below take effect at the next
        // click without signing in again.
        QString& qx = pub().Qx[std::size_t(e.module)];
        qx[e.right - 1] = '0';
        sink.shown.clear();
        // Taken anew for each entry, as the tabs opened by earlier entries stay open.
        const int before = main.AdvPageControl1->count();
        // The click itself succeeds even without the right; the refusal shows in the unchanged tab
        // count and the message.
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        EXPECT_EQ(main.AdvPageControl1->count(), before);
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        qx[e.right - 1] = '1';
        ASSERT_TRUE(main.clickFrameControl(e.frame, e.control));
        auto* form = qobject_cast<ReportForm*>(main.activeDockedForm());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), e.tab);
        // The menu item brings the same tab forward.
        QAction* item = nullptr;
        for (QAction* a : main.findChildren<QAction*>())
            if (a->text() == QString::fromUtf8(e.menu)) item = a;
        ASSERT_TRUE(item);
        // Puts the page back in front first, so that the menu item really has to bring the tab
        // forward.
        main.bringFrameToFront(e.frame);
        item->trigger();
        // The same pointer and a count of just one more show that the menu reused the open form
        // instead of creating a second.
        EXPECT_EQ(main.activeDockedForm(), form);
        EXPECT_EQ(main.AdvPageControl1->count(), before + 1);
    }
}

}   // namespace
}   // namespace qm::reports::test
