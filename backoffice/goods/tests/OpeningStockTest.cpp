// Opening stock: the list and its entry dialog offscreen, booked by the real server.
#include "GoodsTestSupport.h"
#include "backoffice/goods/OpeningStock.h"
#include "backoffice/goods/TF_PartBegin.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace qm;
using namespace qm::goodstest;

namespace {

const QString kMain = QStringLiteral("主仓库");
const QString kShop = QStringLiteral("门市仓库");

class OpeningStock : public GoodsTest {
protected:
    QString newGoods()
    {
        const QString code = uniqueCode(QStringLiteral("QC"));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
        // form; the code is returned even if the save was refused.
        EXPECT_EQ(addGoods(code, QStringLiteral("期初测试") + code), 0);
        return code;
    }
    // The list on the warehouse, its cursor on the goods.
    void pick(TF_PartBegin& list, const QString& warehouse, const QString& code)
    {
        // Warehouse and search text are both set before query(), so that the list is loaded for
        // this warehouse and these goods.
        list.ComboBox_Ware->setCurrentText(warehouse);
        list.Edit_Search->setText(code);
        list.query();
        // openEntry() works on the current record, so the cursor has to stand on the goods. A
        // failure here ends only this helper, not the calling test.
        ASSERT_TRUE(list.CDS_Begin.locate(QStringLiteral("P_ID"), code));
    }
    static void typeSerial(TF_PartBeginAdd& d, const QString& serial, const QString& cost)
    {
        d.Edit_Ch->setText(serial);
        d.Edit_Dj->setText(cost);
        d.addSerial();
    }
    // Reads by row index in the order of the data set, so the first entry is the top row of the
    // dialog's list.
    static QStringList serials(const DataSet& list)
    {
        QStringList out;
        for (int r = 0; r < list.recordCount(); ++r)
            out << list.valueAt(r, list.fieldIndex(QStringLiteral("ch"))).toString();
        return out;
    }
    // Compared as text by the callers: a missing stock row gives an empty text, not "0".
    QString stock(const QString& code, const QString& warehouse, const char* field)
    {
        return scalar(QStringLiteral("select %1 from Stock where P_ID = '%2' and W_Name = '%3'")
                          .arg(QLatin1String(field), code, warehouse));
    }
};

TEST_F(OpeningStock, AMovementInOneWarehouseBlocksOnlyThatOne)
{
    const QString code = newGoods();
    // Plants a movement of one unit out of the main warehouse directly in the table, so that the
    // goods count as already moved there but not in the shop.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral(
            "insert into StockChange (id, Zt, P_ID, W_Name, Sl, T_SL) values ('XS-%1', 4, '%1', '%2', -1, 0)")
            .arg(code, kMain)));
    TF_PartBegin list;
    int shown = 0;
    // Takes the place of showing the dialog; its return value is the dialog result that
    // openEntry() sees. Counting the calls tells whether the dialog was reached at all.
    list.showEntry = [&](TF_PartBeginAdd&) {
        ++shown;
        return int(QDialog::Rejected);
    };
    pick(list, kMain, code);
    list.openEntry();
    // The refusal comes before the dialog: the counter is still 0 and the message is the last one
    // shown.
    EXPECT_EQ(shown, 0);
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().text, opening::kAlreadyMoved);
    // Same goods, other warehouse: the dialog now opens, which takes the counter to 1.
    pick(list, kShop, code);
    list.openEntry();
    EXPECT_EQ(shown, 1);
}

// Books three serials, reads back stock, movements and list, then reopens the entry and replaces
// the three with one. The costs 10, 10 and 12 are chosen so that their mean differs from each of
// them.
TEST_F(OpeningStock, SerialsKeepTheirCostsAndTheStockTakesTheirMean)
{
    const QString code = newGoods();
    TF_PartBegin list;
    list.showEntry = [&](TF_PartBeginAdd& d) {
        // New goods have no stored serials, so the serial box starts hidden. With serial entry on,
        // the quantity follows the number of serials and cannot be typed.
        EXPECT_TRUE(d.GroupBox_Ch->isHidden());
        d.setSerialEntry(true);
        EXPECT_FALSE(d.Edit_Sl->isEnabled());
        typeSerial(d, QStringLiteral("SN-%1-A").arg(code), QStringLiteral("10"));
        typeSerial(d, QStringLiteral("SN-%1-B").arg(code), QStringLiteral("10"));
        typeSerial(d, QStringLiteral("SN-%1-B").arg(code), QStringLiteral("10"));   // refused: listed
        typeSerial(d, QStringLiteral("sn-%1-b").arg(code), QStringLiteral("12"));   // another text: taken
        EXPECT_EQ(d.CDS_CH.recordCount(), 3);
        EXPECT_EQ(serials(d.CDS_CH).first(), QStringLiteral("sn-%1-b").arg(code));   // newest on top
        EXPECT_EQ(d.Edit_Sl->text(), "3");
        // The dialog does not show the mean here: after costs of 10, 10 and 12 it shows 12.00, and
        // the amount is 3 x 12.00 = 36.00.
        EXPECT_EQ(d.Edit_Cb->text(), "12.00");
        EXPECT_EQ(d.Edit_Zje->text(), "36.00");
        // The server tells the case variants apart from nothing: the save is refused and the
        // dialog keeps what was typed.
        d.save();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        EXPECT_EQ(d.CDS_CH.recordCount(), 3);
        d.DBGrid1->setFocus();
        d.CDS_CH.first();
        // The newest serial is on top, so the first record is the lower-case variant. Removing it
        // leaves A and B, and adding C makes three serials the server can tell apart.
        d.CDS_CH.deleteRecord();
        typeSerial(d, QStringLiteral("SN-%1-C").arg(code), QStringLiteral("12"));
        d.save();
        return d.result();
    };
    pick(list, kMain, code);
    list.openEntry();
    // Two refusals lie behind this, the repeated serial and the first save, hence at least two
    // messages.
    EXPECT_TRUE(sink.shown.size() >= 2);
    EXPECT_EQ(stock(code, kMain, "Part_SL"), "3");
    // (10 + 10 + 12) / 3 = 10.6667, kept to four decimals; the refused save added nothing to it.
    EXPECT_EQ(stock(code, kMain, "Part_CB"), "10.6667");
    // Ordered by serial the rows are A, B and C, so each keeps its own cost although the stock
    // holds the mean.
    EXPECT_EQ(column(QStringLiteral("select Dj from StockChange where P_ID = '%1' and Zt = 1 order by ch").arg(code)),
              (QStringList{"10", "10", "12"}));
    // One movement for each serial: a single unit in, a single unit in stock, and price equal to
    // cost.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from StockChange where P_ID = '%1' and Zt = 1 and Ztsm = '期初建帐' "
                              "and id like 'QC%' and Sl = 1 and T_SL = 1 and Dj = Cb")
                   .arg(code)),
        "3");
    // The serial query of the stock views sees the units in stock.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockChange where ch like 'SN-%1-%' and T_SL > 0").arg(code)),
              "3");
    // The list shows the stock as the server now holds it, on the same row.
    EXPECT_EQ(list.CDS_Begin.value(QStringLiteral("P_ID")).toString(), code);
    EXPECT_EQ(list.CDS_Begin.value(QStringLiteral("Part_SL")).toDouble(), 3);

    // Opening the goods again shows serial entry with the stored serials; a repeat replaces them.
    list.showEntry = [&](TF_PartBeginAdd& d) {
        EXPECT_TRUE(d.CheckBox_Ch->isChecked());
        EXPECT_EQ(d.CDS_CH.recordCount(), 3);
        // The stored serials were loaded into the dialog, so they are cleared first; otherwise D
        // would be saved as a fourth serial.
        d.CDS_CH.emptyDataSet();
        typeSerial(d, QStringLiteral("SN-%1-D").arg(code), QStringLiteral("20"));
        d.save();
        return d.result();
    };
    list.openEntry();
    // The second booking takes the place of the first: 1 unit at 20, not 4 units at a mean of 13,
    // and the three old movements are gone.
    EXPECT_EQ(stock(code, kMain, "Part_SL"), "1");
    EXPECT_EQ(stock(code, kMain, "Part_CB"), "20");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockChange where P_ID = '%1'").arg(code)), "1");
    EXPECT_FALSE(
        scalar(
            QStringLiteral("select Content from UseLog where Content like '期初建帐：%1%' order by id desc").arg(code))
            .isEmpty());
}

TEST_F(OpeningStock, QuantityEntryAndThePlaceholderSerialRow)
{
    const QString code = newGoods();
    TF_PartBegin list;
    list.showEntry = [&](TF_PartBeginAdd& d) {
        d.Edit_Sl->setText(QStringLiteral("2.5"));
        d.Edit_Cb->setText(QStringLiteral("4.00"));
        // The amount follows the typed fields at once: 2.5 x 4.00 = 10.00.
        EXPECT_EQ(d.Edit_Zje->text(), "10.00");
        // Serials typed and then switched off are not sent; the cost starts again at 0.00.
        d.setSerialEntry(true);
        typeSerial(d, QStringLiteral("SN-%1-X").arg(code), QStringLiteral("9"));
        d.setSerialEntry(false);
        EXPECT_EQ(d.Edit_Cb->text(), "0.00");
        EXPECT_TRUE(d.Edit_Sl->isEnabled());
        DataSet sent;
        // With serial entry off, the packet is one row with an empty serial, whatever was typed
        // into the list before.
        opening::serialPacket(d.CDS_CH, false, sent);
        EXPECT_EQ(sent.recordCount(), 1);
        EXPECT_TRUE(sent.value(QStringLiteral("ch")).toString().isEmpty());
        // Typed again because switching serial entry on and off has overwritten the earlier
        // values.
        d.Edit_Sl->setText(QStringLiteral("2.5"));
        d.Edit_Cb->setText(QStringLiteral("4"));
        d.save();
        return d.result();
    };
    pick(list, kMain, code);
    list.openEntry();
    EXPECT_EQ(stock(code, kMain, "Part_SL"), "2.5");
    EXPECT_EQ(stock(code, kMain, "Part_CB"), "4");
    // The stock figures alone would not show a leaked serial, so the movements are searched for it
    // as well.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockChange where ch = 'SN-%1-X'").arg(code)), "0");

    // Stored quantity without serials: the dialog reopens with serial entry off.
    list.showEntry = [&](TF_PartBeginAdd& d) {
        EXPECT_FALSE(d.CheckBox_Ch->isChecked());
        EXPECT_EQ(d.Edit_Sl->text(), "2.5");
        // Rejected closes the reopened dialog without a booking; only its starting state matters
        // here.
        return int(QDialog::Rejected);
    };
    list.openEntry();
}

TEST_F(OpeningStock, AMovementPostedWhileTheDialogIsOpenRefusesTheSave)
{
    const QString code = newGoods();
    TF_PartBegin list;
    list.showEntry = [&](TF_PartBeginAdd& d) {
        d.Edit_Sl->setText(QStringLiteral("5"));
        d.Edit_Cb->setText(QStringLiteral("3"));
        // Inserted from inside the callback, that is after openEntry() let the dialog open and
        // before the save. Only the server's own check can still catch it.
        EXPECT_TRUE(qm::testing::execStraight(QStringLiteral("insert into StockChange (id, Zt, P_ID, W_Name, Sl, T_SL) "
                                                             "values ('XS2-%1', 4, '%1', '%2', -1, 0)")
                                                  .arg(code, kMain)));
        d.save();
        EXPECT_EQ(d.Edit_Sl->text(), "5");
        return d.result();
    };
    pick(list, kMain, code);
    list.openEntry();
    ASSERT_FALSE(sink.shown.empty());
    // The server's text is looked for inside the message, since the dialog may put words around
    // it.
    EXPECT_TRUE(sink.shown.back().text.contains(opening::kAlreadyMoved)) << sink.shown.back().text.toStdString();
    // An empty text means that no stock quantity was stored for the goods.
    EXPECT_EQ(stock(code, kMain, "Part_SL"), "");
}

TEST_F(OpeningStock, TheServerRefusesBadEntriesWithoutAWrite)
{
    const QString code = newGoods();
    const QString stopped = newGoods();
    const QString service = newGoods();
    ASSERT_TRUE(exec(QStringLiteral("update PartBasic set P_StopUse = 1 where P_ID = '%1'").arg(stopped)));
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("update PartBasic set Kc_SP = 1 where P_ID = '%1'").arg(service)));
    // One bad entry per case, sent to the server without the dialog. Cases with serials leave
    // quantity and cost at 0, so that the refusal comes from the serials.
    struct Case {
        const char* name;
        QString goods, warehouse;
        double quantity, cost;
        QStringList serials;
        double serialCost;
        const char* expected;   // part of the refusal
    };
    // The last case differs only in letter case: addSerial() takes "R1" and "r1" as two texts,
    // while the server counts them as the same serial.
    const Case cases[] = {
        {"negative quantity", code, kMain, -1, 1, {}, 0, "负数"},
        {"negative cost", code, kMain, 1, -1, {}, 0, "负数"},
        {"negative serial cost", code, kMain, 0, 0, {"N1"}, -2, "负数"},
        {"unknown goods", "NO-SUCH", kMain, 1, 1, {}, 0, "不存在"},
        {"unknown warehouse", code, "没有的仓库", 1, 1, {}, 0, "不存在"},
        {"stopped goods", stopped, kMain, 1, 1, {}, 0, "停用"},
        {"goods not in stock", service, kMain, 1, 1, {}, 0, "不是库存商品"},
        {"serial twice in the packet", code, kMain, 0, 0, {"R1", "r1"}, 1, "重复"},
    };
    PublicState& s = pub();
    for (const Case& c : cases) {
        // Fresh data sets for each case, so no row of an earlier case is sent again.
        DataSet goods, serialRows;
        opening::createGoodsPacket(goods);
        goods.append();
        goods.setValue(QStringLiteral("p_id"), c.goods);
        goods.setValue(QStringLiteral("w_name"), c.warehouse);
        goods.setValue(QStringLiteral("Part_Sl"), Currency::fromDouble(c.quantity));
        goods.setValue(QStringLiteral("Part_CB"), Currency::fromDouble(c.cost));
        goods.post();
        opening::createSerialPacket(serialRows);
        for (const QString& sn : c.serials)
            opening::addSerial(serialRows, sn, Currency::fromDouble(c.serialCost), {}, {});
        // The case name is printed on failure, as the loop would otherwise not tell which entry
        // was accepted.
        EXPECT_NE(s._Server->Spxx_Qcjz(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(goods),
                                       rpc::Variant::fromDataSet(serialRows)),
                  0)
            << c.name;
        EXPECT_TRUE(s.Result_Str.contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << s.Result_Str.toStdString();
    }
    // A packet without a field the server needs.
    DataSet partial, none;
    // Holds only p_id, without warehouse, quantity and cost, so the server has to notice the
    // missing fields before it reads them.
    partial.addFieldDef(QStringLiteral("p_id"), FieldType::String, 50);
    partial.createDataSet();
    partial.append();
    partial.setValue(QStringLiteral("p_id"), code);
    partial.post();
    opening::createSerialPacket(none);
    EXPECT_NE(s._Server->Spxx_Qcjz(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(partial),
                                   rpc::Variant::fromDataSet(none)),
              0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("缺少字段")));
    // Checked once after all refusals: a single movement written by any of the cases for these
    // three goods would make the count differ from 0.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockChange where P_ID in ('%1', '%2', '%3')")
                         .arg(code, stopped, service)),
              "0");
}

}   // namespace
