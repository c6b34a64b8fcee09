// The stock views' forms offscreen against the real server: the distribution's chart follows
// each query and measure, the movement summary takes a category from its tree, the stock
// query's goods commands open their dialogs only on tabs 0 to 2, and the serial movement
// query finds parts of serial numbers.
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/inventory/StockViewForms.h"
#include "backoffice/inventory/TF_KC_Stock.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

class StockViewForms : public InventoryServerTest {
protected:
    // What the next modal dialog shows, read by `look` and then closed.
    template <typename Dialog> static void whenShown(std::function<void(Dialog*)> look)
    {
        QTimer::singleShot(0, [look] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            look(dialog);
            dialog->reject();
        });
    }
};

TEST_F(StockViewForms, DistributionChartFollowsQueryAndMeasure)
{
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('门市仓库', '00002', 30, 250)"));
    TF_kc_kcfbqk form;
    form.queryTotals();
    ASSERT_GE(form.CDS1.recordCount(), 2);
    QStringList labels = form.sliceLabels();
    ASSERT_EQ(labels.size(), form.CDS1.recordCount());
    double shares = 0;
    for (const QString& l : labels) {
        EXPECT_TRUE(l.endsWith('%')) << l.toStdString();
        shares += l.section(' ', -1).chopped(1).toDouble();
    }
    EXPECT_NEAR(shares, 100, 0.5);
    form.RadioButton_Chart->setChecked(true);
    EXPECT_FALSE(form.DBGrid1->isVisibleTo(&form));
    form.RadioButton_Cb->setChecked(true);
    EXPECT_NE(form.sliceLabels(), labels);   // rebuilt by cost value

    // The cross table: one row per goods, 合计 = Σ Part_SL; a single warehouse is one group.
    form.RzPageControl1->setCurrentIndex(1);
    form.Button2->click();
    EXPECT_DOUBLE_EQ(form.DBGrid2->footerValue(form.DBGrid2->columnOf("sl")).toDouble(),
                     scalar("select sum(Part_SL) from Stock"));
    form.ComboBox2->setCurrentIndex(form.ComboBox2->findText("门市仓库"));
    form.Edit2->setText("金士顿");
    form.Button2->click();
    ASSERT_EQ(form.CDS2.recordCount(), 1);
    const int n = form.ComboBox2->currentIndex();
    EXPECT_GE(form.DBGrid2->columnOf(QStringLiteral("F_%1_sl").arg(n)), 0);
    EXPECT_EQ(form.DBGrid2->columnOf("F_1_sl") >= 0, n == 1);
    EXPECT_DOUBLE_EQ(form.CDS2.fieldByName("sl").asFloat(), 30);
    // Printed, the two-level titles read on one line.
    const QStringList printed = gridReport(*form.DBGrid2, "库存分布明细").layout().pages.first().texts();
    EXPECT_TRUE(printed.contains("门市仓库 数量")) << printed.join(',').toStdString();
    EXPECT_FALSE(printed.join(QString()).contains('|'));
}

TEST_F(StockViewForms, MovementSummaryTakesACategoryFromItsTree)
{
    TF_kc_jxcbdqk form;
    EXPECT_FALSE(form.CDS.active() && !form.CDS.isEmpty());   // nothing at opening
    QTreeWidgetItem* parts = nullptr;
    for (QTreeWidgetItemIterator it(form.Panel_Tree->TreeView); *it; ++it)
        if ((*it)->text(0) == "电脑配件") parts = *it;
    ASSERT_TRUE(parts);
    form.ComboBox_Type->Button->click();
    EXPECT_TRUE(form.Panel_Tree->isVisible() || form.Panel_Tree->isVisibleTo(&form));
    form.Panel_Tree->TreeView->setCurrentItem(parts);
    form.Panel_Tree->Button_Ok->click();
    EXPECT_EQ(form.ComboBox_Type->Edit->text(), "电脑配件");
    EXPECT_EQ(form.ComboBox_Type->selection(), "'00000003','00000004','00000002'");
    // The query ran: the category's goods only, with those of the categories below it.
    QStringList goods;
    for (form.CDS.first(); !form.CDS.eof(); form.CDS.next()) goods << form.CDS.fieldByName("spid").asString();
    goods.sort();
    EXPECT_EQ(goods.join(','), "00001,00002,00004,00007");
    EXPECT_TRUE(form.DBGrid1->horizontalHeader()->sizeHint().height() > form.fontMetrics().height() * 2);

    // 查看明细 opens the ledger with the row's goods and closing stock.
    for (form.CDS.first(); form.CDS.fieldByName("spid").asString() != "00001"; form.CDS.next())
        ASSERT_FALSE(form.CDS.eof());
    whenShown<TF_KC_MX>([](TF_KC_MX* ledger) {
        EXPECT_EQ(ledger->Label_Name->text(), "英特尔 酷睿 i5 处理器");
        EXPECT_EQ(ledger->Label_Sl->text(), "10");
        EXPECT_FALSE(ledger->CDS.active() && !ledger->CDS.isEmpty());
    });
    form.Button_Mx->click();
}

// F4/F5/F6 act on tabs 0 to 2 and do nothing elsewhere; the distribution dialog lists the
// operator's warehouses and the sales figures as "￥" amounts.
TEST_F(StockViewForms, GoodsCommandsOfTheStockQuery)
{
    TF_KC_Stock form;
    form.queryStock();
    for (form.CDS1.first(); form.CDS1.fieldByName("P_ID").asString() != "00005"; form.CDS1.next())
        ASSERT_FALSE(form.CDS1.eof());
    whenShown<TF_Batch>([](TF_Batch* batch) {
        EXPECT_EQ(batch->Label_Id->text(), "00005");
        ASSERT_GT(batch->CDS.recordCount(), 0);
        EXPECT_DOUBLE_EQ(batch->DBGrid1->footerValue(batch->DBGrid1->columnOf("sl")).toDouble(),
                         scalar("select count(*) from StockChange where P_ID = '00005' and ch <> '' and T_SL > 0"
                                " and Zt in (1, 2, 5, 8, 10, 12, 16)"));
    });
    QTest::keyClick(&form, Qt::Key_F5);
    whenShown<TF_KC_FB>([](TF_KC_FB* fb) {
        ASSERT_EQ(fb->CDS2.recordCount(), 11);
        fb->CDS2.setRecNo(2);
        EXPECT_TRUE(fb->CDS2.fieldByName("sz").asString().startsWith("￥"));
        fb->CDS2.setRecNo(10);
        EXPECT_EQ(fb->CDS2.fieldByName("xm").asString(), "库存总数量：");
        EXPECT_EQ(fb->CDS2.fieldByName("sz").asString(), "3");
        EXPECT_TRUE(fb->DBGrid2->rowColour(4).isValid());
    });
    QTest::keyClick(&form, Qt::Key_F6);
    whenShown<TF_KC_MX>([](TF_KC_MX* ledger) {
        ledger->DateTimePicker1->setDate(QDate(2000, 1, 1));
        ledger->Button_Query->click();
        EXPECT_GT(ledger->CDS.recordCount(), 0);
    });
    QTest::keyClick(&form, Qt::Key_F4);

    // Without U_Kc 19 the ledger is refused; on tab 3 nothing opens at all.
    pub().Qx[std::size_t(Module::Kc)] = QString(18, '1') + '0';
    sink.shown.clear();
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
    form.RzPageControl1->setCurrentIndex(TF_KC_Stock::WarehouseTab);
    form.queryWarehouses();
    sink.shown.clear();
    for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6}) QTest::keyClick(&form, key);
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(StockViewForms, SerialMovementQueryFindsPartsOfSerials)
{
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into StockChange (id, Zt, Ztsm, P_ID, Sl, Dj, dzl, ch, W_Name, Date_Time, T_SL) values "
        "('JHC1', 2, '采购入库', '00002', 1, 250, 1, 'AB123CD', '主仓库', '2026-01-02 10:00:00', 0),"
        "('XSC1', 4, '销售出库', '00002', 1, 329, 1, 'AB123CD', '主仓库', '2026-01-03 10:00:00', 0),"
        "('JHC2', 2, '采购入库', '00002', 1, 250, 1, 'X%_Y', '主仓库', '2026-01-02 10:00:00', 1)"));
    TF_chcx form;
    form.Edit1->setText("  ");
    form.Button_Query->click();
    EXPECT_EQ(sink.texts().join('\n'), "请输入商品序列号！");
    struct Case {
        const char* text;
        int rows;
    };
    for (const Case& c : {Case{"123", 2}, Case{" b123c ", 2}, Case{"%_", 1}, Case{"'", 0}}) {
        SCOPED_TRACE(c.text);
        form.Edit1->setText(c.text);
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        EXPECT_EQ(form.CDS.recordCount(), c.rows);
    }
}

}   // namespace
