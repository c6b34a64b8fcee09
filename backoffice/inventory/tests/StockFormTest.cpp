// The stock query form offscreen against the real server: the list shows what Stock holds,
// the average-cost change needs a warehouse and re-reads the list on the same row, the serial
// tab wants a text, and cost columns follow the operator's right.
#include "backoffice/inventory/SerialForms.h"
#include "backoffice/inventory/SerialStockForms.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/inventory/TF_KC.h"
#include "backoffice/inventory/TF_KC_Stock.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

class StockForm : public InventoryServerTest {};

TEST_F(StockForm, ListAgreesWithStockAndTheCostChangeKeepsTheRow)
{
    TF_KC_Stock form;
    form.queryStock();
    const int total = form.DBGrid1->columnOf("zsl");
    EXPECT_DOUBLE_EQ(form.DBGrid1->footerValue(total).toDouble(),
                     scalar("select sum(Part_SL) from Stock where Part_SL <> 0"));
    // The movement summary of a period ending today closes on the stock held now.
    form.RzPageControl1->setCurrentIndex(TF_KC_Stock::MovementTab);
    form.Button2->click();
    EXPECT_DOUBLE_EQ(form.DBGrid2->footerValue(form.DBGrid2->columnOf("qmsl")).toDouble(),
                     scalar("select sum(Part_SL) from Stock"));
    form.RzPageControl1->setCurrentIndex(TF_KC_Stock::StockTab);

    // "所有仓库": asked for a warehouse, nothing sent.
    const double logged = scalar("select count(*) from CB_Change");
    form.Button_Cb->click();
    EXPECT_EQ(sink.texts().join('\n'), "请先选择仓库名称！");
    EXPECT_EQ(scalar("select count(*) from CB_Change"), logged);

    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText("主仓库"));
    form.queryStock();
    ASSERT_GE(form.CDS1.recordCount(), 2);
    form.CDS1.setRecNo(2);
    const QString goods = form.CDS1.fieldByName("P_ID").asString();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TF_ChangeCB*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->Edit1->setText("123.45");
        dialog->Button1->click();
    });
    form.Button_Cb->click();
    EXPECT_EQ(scalar("select Part_CB from Stock where W_Name = '主仓库' and P_ID = " + sql::quote(goods)), 123.45);
    EXPECT_EQ(form.CDS1.recNo(), 2);
    EXPECT_EQ(form.CDS1.fieldByName("cb").asFloat(), 123.45);
}

TEST_F(StockForm, SerialTabWantsATextAndCostsFollowTheRight)
{
    // Layouts are kept per operator: each case its own.
    pub().U_Name = QStringLiteral("无成本");
    pub().Qx[std::size_t(Module::Kc)] = QString(14, '1') + '0';
    TF_KC_Stock form;
    EXPECT_FALSE(form.DBGrid1->isColumnVisible(form.DBGrid1->columnOf("cb")));
    EXPECT_FALSE(form.DBGrid4->isColumnVisible(form.DBGrid4->columnOf("zcb")));
    EXPECT_TRUE(form.DBGrid1->isColumnVisible(form.DBGrid1->columnOf("zsl")));
    pub().Qx[std::size_t(Module::Kc)] = QString(14, '1');   // shorter: shown
    pub().U_Name = QStringLiteral("短权限");
    TF_KC_Stock shown;
    EXPECT_TRUE(shown.DBGrid1->isColumnVisible(shown.DBGrid1->columnOf("cb")));

    // Layouts are kept per operator, whatever the name holds.
    EXPECT_EQ(inventory::operatorSection("F_KC_Stock", "张[1]=a;b%"), "F_KC_Stock张%5B1%5D%3Da%3Bb%25");
    pub().U_Name = QStringLiteral("店员[1]");
    {
        TF_KC_Stock narrowed;
        narrowed.DBGrid1->setColumnVisible(narrowed.DBGrid1->columnOf("P_Tm"), false);
    }
    TF_KC_Stock again;
    EXPECT_FALSE(again.DBGrid1->isColumnVisible(again.DBGrid1->columnOf("P_Tm")));
    pub().U_Name = QStringLiteral("另一位");
    TF_KC_Stock other;
    EXPECT_TRUE(other.DBGrid1->isColumnVisible(other.DBGrid1->columnOf("P_Tm")));

    form.RzPageControl1->setCurrentIndex(TF_KC_Stock::SerialTab);
    EXPECT_FALSE(form.Button_Cb->isEnabled());
    form.Edit7->setText("   ");
    form.Button7->click();
    EXPECT_EQ(sink.texts().join('\n'), "请输入序列号信息！");
    EXPECT_FALSE(form.CDS7.active() && !form.CDS7.isEmpty());
}

// The inventory page: a refused right tells and opens nothing; the serial change dialog walks
// lookup, free test and save by Enter and closes with OK.
TEST_F(StockForm, PageRightsAndTheSerialChangeDialog)
{
    TF_KC page;
    pub().Qx[std::size_t(Module::Kc)] = QString(15, '1') + '0';
    page.command("Label4")->click();
    EXPECT_EQ(sink.texts().join('\n'), kNoRightText);

    ASSERT_TRUE(qm::testing::execStraight(
        "insert into StockChange (id, Zt, Ztsm, P_ID, Sl, ch, W_Name, Date_Time, T_SL) values "
        "('JHF1', 2, '采购入库', '00001', 1, 'FORM-1', '主仓库', '2026-01-02 10:00:00', 1)"));
    sink.shown.clear();
    TF_chbg_add add;
    add.Edit1->setText(" FORM-1 ");
    QTest::keyClick(add.Edit1, Qt::Key_Return);
    EXPECT_EQ(add.Edit5->text(), "00001");
    EXPECT_EQ(add.Edit8->text(), "JHF1;");
    add.Edit2->setText("FORM-1");
    QTest::keyClick(add.Edit2, Qt::Key_Return);
    EXPECT_EQ(sink.texts().join('\n'), "更换后的序列号已经存在，请重新输入！");
    add.Edit2->setText("FORM-2");
    add.Edit3->setText("换标签");
    add.Button1->click();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select count(*) from StockChange where ch = 'FORM-2'"), 1);

    TF_chbg log;
    EXPECT_GE(log.CDS.recordCount(), 1);
}

// The in-stock serial list and its editor: one unit, then every unit of the goods in stock in
// every warehouse, the unit out of stock untouched; the edited row stays current.
TEST_F(StockForm, SerialInformationOneUnitOrAll)
{
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into StockChange (id, Zt, Ztsm, P_ID, Sl, Dj, dzl, ch, W_Name, Date_Time, T_SL) values "
        "('JHG1', 2, '采购入库', '00003', 1, 10, 1, 'XG-1', '主仓库', '2026-01-02 10:00:00', 1),"
        "('JHG2', 8, '调拔入库', '00003', 1, 10, 1, 'XG-2', '门市仓库', '2026-01-02 10:00:00', 1),"
        "('JHG3', 2, '采购入库', '00003', 1, 10, 1, 'XG-3', '主仓库', '2026-01-02 10:00:00', 0)"));
    TF_kc_chkcqk list;
    list.Edit1->setText("xg-");
    list.query();
    ASSERT_EQ(list.CDS.recordCount(), 2);
    const auto figures = [] {
        DataSet d;
        EXPECT_TRUE(Select_SQL("select ch, ys, dj from StockChange where ch like 'XG-%' order by ch", d));
        QString out;
        for (d.first(); !d.eof(); d.next())
            out += d.field(0).asString() + ':' + d.field(1).asString() + ':' + QString::number(d.field(2).asFloat())
                + ' ';
        return out.trimmed();
    };
    struct Case {
        const char* name;
        bool all;
        const char* colour;
        const char* after;
    };
    for (const Case& c : {Case{"this unit", false, "红", "XG-1:红:55.5 XG-2::10 XG-3::10"},
                          Case{"every unit in stock", true, "蓝", "XG-1:蓝:55.5 XG-2:蓝:55.5 XG-3::10"}}) {
        SCOPED_TRACE(c.name);
        for (list.CDS.first(); list.CDS.fieldByName("CH").asString() != "XG-1"; list.CDS.next()) {}
        const qint64 edited = list.CDS.fieldByName("Auto_ID").asInteger();
        QTimer::singleShot(0, [&c] {
            auto* editor = qobject_cast<TF_xgxx*>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->Edit4->text(), "XG-1");
            editor->ComboBox1->setCurrentText(QString::fromUtf8(c.colour));
            editor->Edit5->setText("55.5");
            editor->CheckBox1->setChecked(c.all);
            editor->Button1->click();
        });
        list.Button_Edit->click();
        EXPECT_EQ(figures(), c.after);
        EXPECT_EQ(list.CDS.fieldByName("Auto_ID").asInteger(), edited);
    }
}

}   // namespace
