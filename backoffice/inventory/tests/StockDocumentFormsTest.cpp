// The stock document forms offscreen against the real server: the loss form's checks, line
// arithmetic, serial entry and next sheet; the transfer's warehouse checks and saved rows;
// the bundle form's recipe and totals; and the two lists read back through their SQL.
#include "backoffice/inventory/AssemblyForms.h"
#include "backoffice/inventory/InventoryForms.h"
#include "backoffice/inventory/TF_KC.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/inventory/StockDocumentForms.h"
#include "backoffice/inventory/StockDocumentLists.h"
#include "backoffice/inventory/StockDocumentQueries.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/lists/ListTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDateEdit>
#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

// Runs the stock document forms and the list queries against a live server and compares the
// messages, the form state and the stored rows with fixed expectations. Documents reach the server
// two ways: through a form, filled by choose() and addLine(), or straight through post(), which
// the list tests use to get known dates and totals. Messages are collected in the fixture's sink,
// so it is emptied before a step whose texts are compared in full. Modal dialogs block the call
// that opens them, so their handling is queued with a zero timer beforehand and runs inside the
// dialog's own event loop.
class StockDocumentForms : public InventoryServerTest {
protected:
    // An entry that is absent gives index -1 and a fatal failure, but that ends just this helper;
    // the calling test runs on with the old selection.
    static void choose(QComboBox* c, const QString& text)
    {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    // Writes the line straight into the form's dataset, past the pickers and the grid, so the
    // amount has to be computed here: 10 × 3 gives zje 30. The goods code doubles as the name.
    static void addLine(StockDocumentForm& f, const char* goods, double price, double quantity, const char* serial = "")
    {
        DataSet& l = f.lines();
        l.append();
        l.setValue("P_ID", goods);
        l.setValue("P_Name", goods);
        l.setValue("dj", price);
        l.setValue("sl", quantity);
        l.setValue("zje", price * quantity);
        l.setValue("dzl", 1.0);
        l.setValue("ch", serial);
        l.post();
    }
    // A stock document posted straight through the server, dated as given.
    static QString post(bool loss, const char* warehouse, const char* goods, double quantity, double price,
                        const char* date, const char* toWarehouse = nullptr)
    {
        // One line and one header are built as packets, without a form. No amount is set on the
        // line, just quantity and price.
        DataSet lines, head;
        docs::createLines(lines, docs::PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.post();
        // A receiving warehouse adds ckmc1 and switches the header to the transfer layout; the two
        // must go together.
        QHash<QString, Value> v{{"rq", date}, {"ckmc", warehouse}, {"ygmc", "张伟"}, {"bz", "列表测试"}};
        if (toWarehouse) v.insert("ckmc1", toWarehouse);
        docs::buildHeader(head, toWarehouse ? docs::PacketLayout::TransferHeader : docs::PacketLayout::ReturnHeader, v);
        PublicState& s = pub();
        QString djid;
        const rpc::Variant lp = rpc::Variant::packet(lines.data()), hp = rpc::Variant::packet(head.data());
        // The receiving warehouse is tested first, so `loss` has no effect on a transfer. The
        // server call fills djid, which the list tests later look for.
        const int r = toWarehouse ? s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, lp, hp)
            : loss                ? s._Server->Save_KcBs(s.Client_Database, s.Result_Str, djid, lp, hp)
                                  : s._Server->Save_KcBy(s.Client_Database, s.Result_Str, djid, lp, hp);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // After a failure the returned number is not usable.
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return djid;
    }
};

TEST_F(StockDocumentForms, LossChecksLineArithmeticAndNextSheet)
{
    TF_Bsd form;
    form.printAfterSave()->setChecked(false);
    sink.shown.clear();
    // An empty sheet ends as Stopped, while the repeated serial further down ends as Refused; the
    // two outcomes are kept apart.
    EXPECT_EQ(form.save(), documents::DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('|'), "请选择商品信息！");

    choose(form.AdvComboBox_ck, "主仓库");
    choose(form.AdvComboBox_jbr, "张伟");
    addLine(form, "00005", 5000, 1, "SN1001");
    addLine(form, "00005", 5000, 1, "SN1001");
    // The warehouse is locked as soon as lines exist, since the lines were picked from its stock;
    // emptying the lines unlocks it again.
    EXPECT_FALSE(form.AdvComboBox_ck->isEnabled());
    sink.shown.clear();
    EXPECT_EQ(form.save(), documents::DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().join('|'), "本地提示：\r下列串重复输入：SN1001");

    // Grid arithmetic: a typed price gives dj × sl; a typed quantity on a serial line is not taken.
    form.lines().emptyDataSet();
    EXPECT_TRUE(form.AdvComboBox_ck->isEnabled());
    addLine(form, "00002", 10, 3);
    addLine(form, "00005", 5000, 1, "SN1002");
    // The edits build on each other: 12.5 × 3 = 37.5, then the quantity 2 at the price already
    // changed gives 25. On the serial line the typed 5 leaves quantity 1 and amount 5000, and the
    // price typed next is multiplied by that 1.
    const struct {
        int row;
        const char* field;
        const char* typed;
        double dj, sl, zje;
    } edits[] = {
        {0, "dj", "12.5", 12.5, 3, 37.5},
        {0, "sl", "2", 12.5, 2, 25},
        {1, "sl", "5", 5000, 1, 5000},
        {1, "dj", "4999.99", 4999.99, 1, 4999.99},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(std::string(e.field) + " " + e.typed);
        // Returns true for the serial line's quantity as well, although the value is not taken, so
        // the fields have to be compared to see the effect.
        ASSERT_TRUE(inventory::applyTypedNumber(form.lines(), e.row, e.field, e.typed));
        // Record numbers start at 1, the rows of the table at 0.
        form.lines().setRecNo(e.row + 1);
        EXPECT_DOUBLE_EQ(form.lines().fieldByName("dj").asFloat(), e.dj);
        EXPECT_DOUBLE_EQ(form.lines().fieldByName("sl").asFloat(), e.sl);
        EXPECT_DOUBLE_EQ(form.lines().fieldByName("zje").asFloat(), e.zje);
    }

    // Removes the serial line, so that the saved document has the single line compared at the end.
    form.lines().setRecNo(2);
    form.lines().deleteRecord();
    form.AdvEdit_bz->setText("整单备注");
    // Yesterday's date makes the reset to today after saving visible; with today's date the check
    // would pass without any reset.
    form.DateTimePicker_djrq->setDate(QDate::currentDate().addDays(-1));
    sink.shown.clear();
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(form.lines().isEmpty());
    EXPECT_EQ(form.DateTimePicker_djrq->date(), QDate::currentDate());
    // The next sheet keeps the warehouse but loses lines, remark and date. With the lines gone,
    // the warehouse can be changed again.
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), "主仓库");
    EXPECT_TRUE(form.AdvComboBox_ck->isEnabled());
    EXPECT_TRUE(form.AdvEdit_bz->text().isEmpty());
    // The highest BS number is taken as the document just saved. rows() ends each field with '|',
    // so the first section is the bare number.
    const QString number = rows("select max(id) from StockChange where id like 'BS%'").section('|', 0, 0);
    // A loss is stored as a negative quantity, 2 becoming -2, with the price left positive. The
    // remark of the whole sheet is read back from InvoiceNO on the line.
    EXPECT_EQ(rows("select P_ID, Sl, Dj, InvoiceNO, isnull(ch, '') from StockChange where id = '" + number
                   + "' order by auto_id"),
              "00002|-2|12.5|整单备注||\n");
}

TEST_F(StockDocumentForms, SerialEntryTakesTheExactUnitElseTheOldest)
{
    // 主仓库 holds SN1001 (older) and SN1002 of the notebook; 门市仓库 holds SN2001.
    const struct {
        // "SN100" fits both units in the warehouse, so the older one wins; "sn1002" shows that
        // case is ignored and "1002" that a part of the serial is enough. SN2001 lies in another
        // warehouse. "%" and "SN_00" would match as SQL wildcards, so finding nothing proves they
        // are taken literally.
        const char* typed;
        const char* found;   // empty: "序列号不存在，请重新输入！"
    } cases[] = {
        {"SN100", "SN1001"}, {"sn1002", "SN1002"}, {"1002", "SN1002"}, {"SN2001", ""}, {"%", ""}, {"SN_00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new form for each case, so a line found earlier can't affect the count or be reported
        // as a repeated serial.
        TF_Bsd form;
        choose(form.AdvComboBox_ck, "主仓库");
        sink.shown.clear();
        form.serialBox()->setText(c.typed);
        // Emits the signal directly, so the offscreen form needs neither focus nor a real key
        // press.
        QMetaObject::invokeMethod(form.serialBox(), "returnPressed");
        if (*c.found) {
            ASSERT_EQ(form.lines().recordCount(), 1) << sink.texts().join('|').toStdString();
            form.lines().first();
            EXPECT_EQ(form.lines().fieldByName("ch").asString(), c.found);
            EXPECT_EQ(form.lines().fieldByName("sl").asFloat(), 1);
            // The unit is entered with quantity 1, so the amount equals the price whatever price
            // the server gives.
            EXPECT_EQ(form.lines().fieldByName("zje").asFloat(), form.lines().fieldByName("dj").asFloat());
            EXPECT_EQ(form.lines().fieldByName("bz").asString(), "");
        } else {
            EXPECT_TRUE(form.lines().isEmpty());
            EXPECT_EQ(sink.texts().join('|'), "序列号不存在，请重新输入！");
            EXPECT_TRUE(form.serialBox()->text().isEmpty());
        }
    }
    // Without a warehouse the box is cleared and the warehouse asked for.
    TF_KC_Change transfer;
    sink.shown.clear();
    transfer.serialBox()->setText("SN1001");
    QMetaObject::invokeMethod(transfer.serialBox(), "returnPressed");
    EXPECT_EQ(sink.texts().join('|'), "请先选择仓库！");
    // The transfer's line carries no amount.
    choose(transfer.AdvComboBox_ck, "主仓库");
    transfer.serialBox()->setText("SN1001");
    QMetaObject::invokeMethod(transfer.serialBox(), "returnPressed");
    ASSERT_EQ(transfer.lines().recordCount(), 1);
    transfer.lines().first();
    // The same entry on the loss form gives an amount equal to the price; here it has to stay 0.
    EXPECT_EQ(transfer.lines().fieldByName("zje").asFloat(), 0);
}

TEST_F(StockDocumentForms, TransferChecksItsWarehousesAndTheDateFollowsTheRight)
{
    {
        TF_KC_Change form;
        // The receiving list offers all warehouses, not a selection limited to the operator.
        EXPECT_EQ(form.AdvComboBox_ck2->count(), int(lists::warehouses()->size()));
        choose(form.AdvComboBox_ck, "主仓库");
        choose(form.AdvComboBox_jbr, "张伟");
        addLine(form, "00002", 260.5, 1);
        const struct {
            const char* receiving;
            const char* message;
        } cases[] = {{"", "请选择收货仓库！"}, {"主仓库", "发货仓库与收货仓库不能相同！"}};
        for (const auto& c : cases) {
            // choose() is not used here because the empty text may have no entry: findText() then
            // gives -1, which clears the selection, and that is the state wanted.
            form.AdvComboBox_ck2->setCurrentIndex(form.AdvComboBox_ck2->findText(c.receiving));
            sink.shown.clear();
            EXPECT_EQ(form.save(), documents::DocumentForm::Outcome::Stopped);
            EXPECT_EQ(sink.texts().join('|'), c.message);
        }
        // The receiving warehouse may change with lines; the sending one may not.
        EXPECT_TRUE(form.AdvComboBox_ck2->isEnabled());
        EXPECT_FALSE(form.AdvComboBox_ck->isEnabled());
    }
    // Takes the right away in each string of Qx before the form is built, because the date box is
    // checked straight after construction. Index 17 is the 18th character.
    for (QString& q : pub().Qx) q[17] = '0';
    TF_Byd overage;
    EXPECT_FALSE(overage.DateTimePicker_djrq->isEnabled());
}

TEST_F(StockDocumentForms, BundleRecipeTotalsAndRefusals)
{
    // Old recipe rows are removed first, so that the component order, the totals and the final
    // count of 3 depend on the rows inserted here alone.
    ASSERT_TRUE(qm::testing::execStraight("delete from CfKb where P_ID_1 = '00001'"));
    ASSERT_TRUE(qm::testing::execStraight("insert into CfKb (P_ID_1, P_ID_2, sl, zt) values ('00001', '00002', 1, 2), "
                                          "('00001', '00004', 2, 2), ('00001', '00005', 0.5, 2)"));
    // Puts 10 of 00004 into the warehouse by an overage, so that the last save, which needs 2 of
    // it, has stock to draw on.
    post(false, "主仓库", "00004", 10, 45, "2026-01-05 09:00");
    TF_KC_Kb form;
    form.AdvEdit2->setText("4");
    // Lines added by hand are replaced by the recipe.
    form.AdvEdit3->setText("00004");
    // Queued before searchOther(), which does not return while its quantity dialog is open. The
    // dialog is tried with 0, which is refused and leaves it up, and then with -1, which is
    // accepted. Without that second value the test would hang in the dialog.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TF_cfsl*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "输入捆绑数量");
        d->AdvEdit3->setText("0");
        d->save();   // refused, the dialog stays
        d->AdvEdit3->setText("-1");
        d->save();
    });
    form.searchOther();
    ASSERT_EQ(form.lines().recordCount(), 1);
    form.lines().first();
    EXPECT_EQ(form.lines().fieldByName("sl").asFloat(), -1);
    EXPECT_TRUE(sink.texts().contains("捆绑系数不能为0！"));

    form.AdvEdit1->setText("00001");
    // Loading the product puts its recipe in place of the line just added by hand; three totals
    // follow, not four.
    form.searchProduct();
    EXPECT_EQ(form.productId(), "00001");
    // Walks the form's own dataset, so the current record is moved to the end each time it is
    // called.
    auto totals = [&] {
        QStringList out;
        for (form.lines().first(); !form.lines().eof(); form.lines().next())
            out << QString::number(form.lines().fieldByName("zsl").asFloat());
        return out.join(' ');
    };
    // Bundle quantity 4 times the recipe's 1, 2 and 0.5.
    EXPECT_EQ(totals(), "4 8 2");
    form.AdvEdit2->setText("3");
    // setText() does not make the box lose focus, so the handler is called directly; it
    // recalculates the totals to 3 × 1, 3 × 2 and 3 × 0.5.
    form.quantityLeft();
    EXPECT_EQ(totals(), "3 6 1.5");

    // The product among its own components: refused, the list stays open.
    form.AdvEdit3->setText("00001");
    sink.shown.clear();
    form.searchOther();
    EXPECT_EQ(sink.texts().join('|'), "要捆绑的商品与捆绑成的商品不能相同！");
    // isHidden() rather than isVisible(): the form itself is not shown, so isVisible() would be
    // false for an open panel too.
    EXPECT_FALSE(form.Panel_sp2->isHidden());
    EXPECT_EQ(form.lines().recordCount(), 3);

    // Refused by the server (stock short): everything stays; then saved, the next save asks for a product.
    form.CheckBox2->setChecked(false);
    choose(form.AdvComboBox2, "主仓库");
    // 100 bundles need 200 of 00004, far more than the 10 posted above, which provokes the
    // server's refusal.
    form.AdvEdit2->setText("100");
    form.quantityLeft();
    sink.shown.clear();
    EXPECT_FALSE(form.save());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.texts().first().startsWith("服务器返回提示！")) << sink.texts().first().toStdString();
    EXPECT_EQ(form.lines().recordCount(), 3);
    // The recipe's third component is the notebook at 0.5 a bundle; without it, one bundle needs 1
    // of 00002 and 2 of 00004.
    form.lines().last();
    form.lines().deleteRecord();   // the serial notebook
    form.AdvEdit2->setText("1");
    form.quantityLeft();
    ASSERT_TRUE(form.save()) << sink.texts().join('|').toStdString();
    sink.shown.clear();
    // A successful save clears the product, so saving again stops at the first question instead of
    // posting the bundle twice.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(sink.texts().join('|'), "请选择捆绑成的商品！");
    // The sheet was saved with two lines, yet the stored recipe still has its three rows: deleting
    // a line there does not touch the recipe.
    EXPECT_EQ(rows("select count(*) from CfKb where P_ID_1 = '00001'"), "3|\n");
}

TEST_F(StockDocumentForms, ListsGroupDocumentsAndReadTheirLines)
{
    // Late on the last day of the range, to show that the end date counts as a whole day: listed
    // with an end of 31 March, gone with 30 March.
    const QString loss = post(true, "主仓库", "00002", 3, 10, "2024-03-31 18:20");
    const QString overage = post(false, "主仓库", "00002", 2, 5, "2024-03-05 09:00");
    // Lies within the dates but in a warehouse left out of the filter's items, so the first lists
    // must not contain it.
    const QString inbound = post(false, "维修仓库", "00002", 4, 5, "2024-03-06 09:00");
    const QString transfer = post(false, "主仓库", "00002", 1, 0, "2024-03-07 09:00", "门市仓库");
    const QString hidden = post(false, "维修仓库", "00002", 1, 0, "2024-03-08 09:00", "主仓库");

    inventory::StockDocumentFilter f;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    // The entry for all warehouses comes first, followed by the operator's own; choosing all still
    // means just those named here.
    f.warehouseItems = {"所有仓库", "主仓库", "门市仓库"};
    // Runs the generated SQL and joins number, total quantity and total amount of each document,
    // keeping the order of the query, so the sorting is checked too.
    auto listed = [](inventory::StockDocumentList list, const inventory::StockDocumentFilter& filter) {
        DataSet d;
        EXPECT_TRUE(Select_SQL(inventory::stockDocumentsSql(list, filter), d));
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(d.fieldByName("id").asString())
                       .arg(d.fieldByName("zsl").asFloat())
                       .arg(d.fieldByName("zje").asFloat());
        return out.join(", ");
    };
    using L = inventory::StockDocumentList;
    // Newest first, with totals shown as positive amounts: the loss 3 × 10 = 30, then the overage
    // 2 × 5 = 10.
    EXPECT_EQ(listed(L::LossesAndOverages, f), QStringLiteral("%1 3 30, %2 2 10").arg(loss, overage));
    // Kind 1 leaves the losses alone; 0 brings both kinds back.
    f.kind = 1;
    EXPECT_EQ(listed(L::LossesAndOverages, f), QStringLiteral("%1 3 30").arg(loss));
    f.kind = 0;
    f.to = QDate(2024, 3, 30);
    EXPECT_EQ(listed(L::LossesAndOverages, f), QStringLiteral("%1 2 10").arg(overage));
    f.to = QDate(2024, 3, 31);
    // The sending warehouse decides: 维修仓库 → 主仓库 is not among the operator's.
    EXPECT_EQ(listed(L::Transfers, f), QStringLiteral("%1 1 0").arg(transfer));
    (void)hidden;
    DataSet lines;
    ASSERT_TRUE(Select_SQL(inventory::stockDocumentLinesSql(L::Transfers, transfer), lines));
    // A transfer reads back as a single line with quantity 1, although two warehouses are
    // involved.
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.fieldByName("sl").asFloat(), 1);

    // The form: first row's lines under their number, the kind list re-queries.
    TF_BsByCX form;
    form.DateTimePicker1->setDate(QDate(2024, 3, 1));
    form.DateTimePicker2->setDate(QDate(2024, 3, 31));
    form.query();
    // At least two, not exactly two, because the form uses the operator's own warehouses and so
    // finds the 维修仓库 overage as well.
    ASSERT_GE(form.CDS_Dj.recordCount(), 2);
    EXPECT_EQ(form.Label_djh->text(), "该单据的商品明细  单据号：" + loss);
    EXPECT_EQ(form.CDS_MX.recordCount(), 1);
    // The quantity appears as 3, although a loss is stored as a negative number.
    EXPECT_EQ(form.CDS_MX.fieldByName("sl").asFloat(), 3);
    EXPECT_EQ(form.CDS_MX.fieldByName("zje").asFloat(), 30);
    // The operator's own 维修仓库 counts here: its overage is listed, newest first.
    form.AdvComboBox_zt->setCurrentIndex(2);
    ASSERT_EQ(form.CDS_Dj.recordCount(), 2);
    form.CDS_Dj.first();
    EXPECT_EQ(form.CDS_Dj.fieldByName("id").asString(), inbound);
    // Preset 7 stands for the widest range, from the start of 2000 to today.
    form.datePreset(7);
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2000, 1, 1));
    EXPECT_EQ(form.DateTimePicker2->date(), QDate::currentDate());
}

// The loss and transfer pickers' colour cell drops down the system's colours; the colour
// picked there reaches the document line.
TEST_F(StockDocumentForms, StockPickersOfferTheSystemColours)
{
    TF_Bsd loss;
    TF_KC_Change transfer;
    for (StockDocumentForm* form :
         {static_cast<StockDocumentForm*>(&loss), static_cast<StockDocumentForm*>(&transfer)}) {
        SCOPED_TRACE(form->objectName().toStdString());
        choose(form->AdvComboBox_ck, "主仓库");
        QStringList offered, inEditor;
        // The lambda may capture the local lists by reference because the click further down
        // blocks until the picker has closed, so it runs while they still exist.
        QTimer::singleShot(0, [&] {
            auto* picker = qobject_cast<TF_SelectSP1*>(QApplication::activeModalWidget());
            // Without a picker both lists stay empty, and the comparison with the three colours
            // fails.
            if (!picker) return;
            offered = picker->chosenColumnPickList("颜色");
            DataSet& chosen = picker->CDS_Select;
            chosen.append();
            chosen.setValue("P_ID", "00002");
            chosen.setValue("P_Name", "金士顿 16G 内存条");
            chosen.setValue("sl", 1.0);
            chosen.setValue("dj", 10.0);
            chosen.setValue("zje", 10.0);
            chosen.setValue("dzl", 1.0);
            chosen.post();
            DataGrid* grid = picker->DBGridEh3;
            const QModelIndex cell = grid->model()->index(0, grid->columnOf("ys"));
            grid->setCurrentIndex(cell);
            // The combo box exists just while the cell is being edited, so the editor has to be
            // opened before it can be looked up among the grid's children.
            grid->edit(cell);
            if (auto* pick = grid->findChild<QComboBox*>()) {
                for (int i = 0; i < pick->count(); ++i) inEditor << pick->itemText(i);
                // Takes the second colour, so a default of the first entry could not pass for the
                // picked one.
                pick->setCurrentIndex(pick->findText("白色"));
            }
            picker->SpeedButton7Click();
            // A picker still open after the first handler needs the second one, since the click
            // that opened it returns once the dialog is gone.
            if (picker->isVisible()) picker->N1Click();
        });
        form->findChild<QPushButton*>("SpeedButton2")->click();
        EXPECT_EQ(offered, (QStringList{"黑色", "白色", "银色"}));
        EXPECT_EQ(inEditor, offered);
        ASSERT_EQ(form->lines().recordCount(), 1);
        form->lines().first();
        EXPECT_EQ(form->lines().fieldByName("ys").asString(), "白色");
    }
}

// The upper grid's filter row narrows the documents listed, and the lower grid follows.
TEST_F(StockDocumentForms, ListFilterRowNarrowsTheDocuments)
{
    const QString loss = post(true, "主仓库", "00002", 1, 10, "2024-05-10 10:00");
    const QString overage = post(false, "主仓库", "00002", 2, 5, "2024-05-11 10:00");
    TF_BsByCX form;
    form.DateTimePicker1->setDate(QDate(2024, 5, 1));
    form.DateTimePicker2->setDate(QDate(2024, 5, 31));
    form.query();
    ASSERT_EQ(form.CDS_Dj.recordCount(), 2);
    const int kindColumn = form.DBGridEh1->columnOf("Ztsm");
    QLineEdit* box = form.DBGridEh1->filterEditor(kindColumn);
    ASSERT_NE(box, nullptr);
    // Typed as an input method commits Chinese text.
    QInputMethodEvent typed;
    typed.setCommitString("报溢");
    // sendEvent() delivers at once, so the filter has already worked when the next line counts the
    // records; no query is started by hand.
    QCoreApplication::sendEvent(box, &typed);
    ASSERT_EQ(form.CDS_Dj.recordCount(), 1);
    EXPECT_EQ(form.CDS_Dj.fieldByName("id").asString(), overage);
    EXPECT_EQ(form.Label_djh->text(), "该单据的商品明细  单据号：" + overage);
    // The footer adds up the filtered rows: 2 for the overage, where both documents together would
    // give 3.
    EXPECT_EQ(form.DBGridEh1->footerValue(form.DBGridEh1->columnOf("zsl")).toDouble(), 2);
    // A new query keeps what is typed.
    form.query();
    EXPECT_EQ(form.CDS_Dj.recordCount(), 1);
    form.DBGridEh1->setColumnFilter(kindColumn, QString());
    // Amounts are compared as numbers: 1 × 10 and 2 × 5 are both above 5, so this filter keeps
    // both documents.
    form.DBGridEh1->setColumnFilter(form.DBGridEh1->columnOf("zje"), ">5");
    ASSERT_EQ(form.CDS_Dj.recordCount(), 2);   // 10 and 10
    // Filters of several columns apply together; the amount filter is still set while the number
    // narrows the list to one.
    form.DBGridEh1->setColumnFilter(form.DBGridEh1->columnOf("id"), loss);
    ASSERT_EQ(form.CDS_Dj.recordCount(), 1);
    EXPECT_EQ(form.CDS_Dj.fieldByName("id").asString(), loss);
}

// Each form is reached from its command of the inventory page.
TEST_F(StockDocumentForms, TheInventoryPageReachesEveryForm)
{
    // Registration has to come first, because the loop below asks the registry for each form
    // class.
    registerInventoryForms();
    TF_KC page;
    const struct {
        const char* command;
        const char* formClass;
    } commands[] = {{"AdvShapeButton1", "TF_KC_Change"},
                    {"AdvShapeButton2", "TF_Bsd"},
                    {"AdvShapeButton3", "TF_Byd"},
                    {"AdvShapeButton8", "TF_KC_Kb"},
                    {"AdvShapeButton9", "TF_KC_Cf"},
                    {"Label1", "TF_KC_ChangeCX"},
                    {"Label2", "TF_BsByCX"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.formClass);
        // Checks both halves of the route: the page knows the command, and the class it should
        // open is registered. A mistake in either would leave the form out of reach.
        EXPECT_TRUE(page.command(QString::fromLatin1(c.command)));
        EXPECT_TRUE(isFormClassRegistered(QString::fromLatin1(c.formClass)));
    }
}

}   // namespace
