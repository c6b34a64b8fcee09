// The stocktake window offscreen against the real server: a new stocktake from the stock, the
// search and the count, the open save and its reopening, the post that books the
// differences, and the refusals of the window's own checks.
#include "backoffice/inventory/StocktakeCount.h"
#include "backoffice/inventory/StocktakeForms.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

class Stocktaking : public InventoryServerTest {
protected:
    // Goods of the test's own under the root category, with stock from an overage.
    static void stocked(const QString& code, double quantity, double cost, const QString& serial = {})
    {
        ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, "
                                            "P_StopUse, Kc_SP) values (%1, %2, 'pdt', '个', '00000001', 0, 0)")
                                 .arg(sql::quote(code), sql::quote(QStringLiteral("盘点") + code))));
        DataSet lines, head;
        docs::createLines(lines, docs::PacketLayout::Lines);
        for (int i = 0; i < (serial.isEmpty() ? 1 : int(quantity)); ++i) {
            lines.append();
            lines.setValue("P_ID", code);
            lines.setValue("sl", serial.isEmpty() ? quantity : 1.0);
            lines.setValue("dj", cost);
            lines.setValue("dzl", 1.0);
            lines.setValue("ch", serial.isEmpty() ? QString() : serial + QString::number(i + 1));
            lines.post();
        }
        docs::buildHeader(head, docs::PacketLayout::ReturnHeader, {{"rq", "2026-12-01"}, {"ckmc", "主仓库"}, {"ygmc", "张伟"}});
        PublicState& s = pub();
        QString djid;
        ASSERT_EQ(s._Server->Save_KcBy(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
    }

    // A new stocktake of the main warehouse through TF_PdNew.
    static void createNew(TF_KcPd& f, bool serials)
    {
        QTimer::singleShot(0, [serials] {
            auto* d = qobject_cast<TF_PdNew*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->ComboBox_ck->setCurrentIndex(d->ComboBox_ck->findText("主仓库"));
            (serials ? d->RadioButton_serial : d->RadioButton_plain)->setChecked(true);
            d->confirmChoice();
        });
        f.newStocktake();
    }

    static bool locate(TF_KcPd& f, const QString& goods, const QString& serial = {})
    {
        for (f.CDS_Pd.first(); !f.CDS_Pd.eof(); f.CDS_Pd.next())
            if (f.CDS_Pd.value("spid").toString() == goods && f.CDS_Pd.value("ch").toString() == serial) return true;
        return false;
    }

    static QString count(TF_KcPd& f, const QString& search, const QString& quantity)
    {
        f.Edit_cx->setText(search);
        emit f.Edit_cx->returnPressed();
        f.Edit_sl->setText(quantity);
        f.enterQuantity();
        return f.CDS_Pd.value("spid").toString();
    }
};

TEST_F(Stocktaking, CountSaveReopenAndPost)
{
    stocked("T28F", 10, 5);
    stocked("T28G", 4, 2);
    pub().Chain_ID = QStringLiteral("01");   // admin's branch: the open list is the branch's
    TF_KcPd f;
    createNew(f, false);
    EXPECT_EQ(f.Label_ck->text(), "主仓库");
    EXPECT_TRUE(f.Label_djh->text().startsWith("PD"));
    EXPECT_EQ(f.Label_djh->text().size(), 16);
    ASSERT_TRUE(locate(f, "T28F"));
    EXPECT_EQ(f.CDS_Pd.value("kcsl").toDouble(), 10);
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 10) << "the count starts at the recorded quantity";
    EXPECT_FALSE(f.CDS_Pd.value("zt").toBool());
    EXPECT_FALSE(f.DBGrid1->isColumnVisible(f.DBGrid1->columnOf("ch")));

    // The search shows the matching rows only, by short code in upper case too; the count
    // goes to the row shown.
    f.search("pdt");
    int shown = 0;
    for (int r = 0; r < f.CDS_Pd.recordCount(); ++r) shown += f.DBGrid1->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(count(f, "T28F", "8"), "T28F");
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 8);
    EXPECT_EQ(f.CDS_Pd.value("yksl").toDouble(), -2);
    EXPECT_EQ(f.CDS_Pd.value("ykje").toCurrency(), Currency::fromDouble(-10));
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());
    EXPECT_TRUE(f.Edit_cx->text().isEmpty());
    EXPECT_EQ(count(f, "T28G", "6"), "T28G");
    EXPECT_EQ(count(f, "T28G", "7"), "T28G");
    EXPECT_EQ(f.CDS_Pd.value("yksl").toDouble(), 3) << "counted twice, the last count holds";

    // Saving needs the employee; while the search hides rows the whole list is still saved.
    f.ComboBox_jbr->setCurrentIndex(-1);
    f.save();
    EXPECT_TRUE(sink.texts().contains("请选择经办人！"));
    f.ComboBox_jbr->setCurrentIndex(f.ComboBox_jbr->findText("张伟"));
    ASSERT_GE(f.ComboBox_jbr->currentIndex(), 0);
    const QString number = f.Label_djh->text();
    const int listed = f.CDS_Pd.recordCount();
    f.search("T28F");
    f.save();
    EXPECT_TRUE(f.Label_ck->text().isEmpty()) << sink.texts().join('\n').toStdString();
    EXPECT_TRUE(f.CDS_Pd.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockPD where PDZT = 0 and PD_ID = %1").arg(sql::quote(number))), listed);

    // Reopened: the quantities recorded with it and the counts.
    QTimer::singleShot(0, [number] {
        auto* d = qobject_cast<TF_OpenPD*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        if (d->CDS.locate("PD_ID", number)) {
            d->choose();
        } else {
            ADD_FAILURE() << number.toStdString() << " not listed";
            d->reject();
        }
    });
    f.openStocktake();
    EXPECT_EQ(f.Label_djh->text(), number);
    EXPECT_EQ(f.ComboBox_jbr->currentText(), "张伟");
    ASSERT_EQ(f.CDS_Pd.recordCount(), listed);
    ASSERT_TRUE(locate(f, "T28F"));
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 8);
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());

    // Steps: the uncounted and the counted rows; then the post of the counted ones only.
    f.nextStep();
    EXPECT_EQ(f.CDS_Wp.recordCount(), listed - 2);
    f.nextStep();
    EXPECT_EQ(f.CDS_Yk.recordCount(), 2);
    sink.scripted = {ui::Answer::Yes};
    f.post();
    ASSERT_TRUE(sink.texts().contains("修正库存完成！")) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(f.step(), 0);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'T28F' and W_Name = '主仓库'"), 8);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'T28G' and W_Name = '主仓库'"), 7);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockPD where PDZT = 0 and PD_ID = %1").arg(sql::quote(number))), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockPD where PDZT = 1 and PD_ID = %1").arg(sql::quote(number))), 2);
}

TEST_F(Stocktaking, SerialUnitsCountOnlyZeroOrOne)
{
    stocked("T28H", 2, 50, "T28H-");
    TF_KcPd f;
    createNew(f, true);
    // A number of its own: another test's stocktake may have been made in the same second.
    f.Label_djh->setText(QStringLiteral("PD20260101000028"));
    EXPECT_TRUE(f.DBGrid1->isColumnVisible(f.DBGrid1->columnOf("ch")));
    ASSERT_TRUE(locate(f, "T28H", "T28H-1"));
    EXPECT_EQ(f.CDS_Pd.value("kcsl").toDouble(), 1);
    EXPECT_EQ(f.CDS_Pd.value("dj").toCurrency(), Currency::fromDouble(50));
    EXPECT_EQ(count(f, "T28H-1", "2"), "T28H");
    EXPECT_TRUE(sink.texts().contains("序列号商品的盘点数量只能为0或1！"));
    EXPECT_FALSE(f.CDS_Pd.value("zt").toBool());
    count(f, "T28H-1", "0");
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());
    f.ComboBox_jbr->setCurrentIndex(f.ComboBox_jbr->findText("张伟"));
    sink.scripted = {ui::Answer::Yes};
    f.post();
    ASSERT_TRUE(sink.texts().contains("修正库存完成！")) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from StockChange where ch = 'T28H-1' and Zt = 9"), 1);
    EXPECT_EQ(scalar("select count(*) from StockChange where ch = 'T28H-2' and Zt = 9"), 0);
}

TEST_F(Stocktaking, ChecksBeforeSavingAndPosting)
{
    TF_KcPd f;
    f.save();
    f.nextStep();
    sink.scripted = {ui::Answer::Yes};
    f.post();
    EXPECT_EQ(sink.texts(), QStringList({"盘点仓库不能为空，请先新建盘点单！", "没有盘点商品，不能下一步操作！",
                                         "盘点仓库不能为空，请先新建盘点单！"}));
}

} // namespace
