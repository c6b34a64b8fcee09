// The purchase order offscreen against the real server: the save checks in their order, the
// order kept under its number when changed and new once its lines were emptied, and the query
// page's refusals for received orders and in the receipt's picking mode.
#include "backoffice/documents/TF_p_DD.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace qm;

namespace {

// Runs the order form as both entry form and query page, then checks the result in TempSheet,
// where orders have zt 22. prepare makes a form ready to save, addLine writes goods into it,
// listOrders fills the query page and lastOrder reads the number just stored. Every case has its
// own supplier, by which all the counts are filtered, so orders of other cases do not disturb
// them. Changing, receiving and deleting work on the query page's current record, so a case
// locates the order first.
class PurchaseOrderForm : public qm::documents::test::SalesFormsTest {
protected:
    void SetUp() override
    {
        SalesFormsTest::SetUp();
        // Counts through the whole process, giving GD1, GD2 and so on. The balance of -30 inserted
        // below is a prepayment, which the form shows without its sign as 30.00.
        static int n = 0;
        supplierId = QStringLiteral("GD%1").arg(++n);
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Stop, Provide_Money, mr) "
                           "values (%1, %2, 0, -30, 0)")
                .arg(sql::quote(supplierId), sql::quote("订单供货商" + supplierId))));
    }

    // Writes directly into the form's lines without a picker, so the caller's figures must be
    // complete: the line amount zje is set here as price times quantity. No brand is given, which
    // a later case relies on.
    static void addLine(TF_p_DD& form, const char* goods, double quantity, double price)
    {
        DataSet& l = form.lines();
        l.append();
        l.setValue("P_ID", goods);
        l.setValue("P_Name", "商品");
        l.setValue("sl", quantity);
        l.setValue("dj", price);
        l.setValue("dzl", 1.0);
        l.setValue("zje", price * quantity);
        l.post();
    }

    // A form ready to save one order of this test's supplier.
    void prepare(TF_p_DD& form)
    {
        form.printAfterSave()->setChecked(false);
        form.SelectGhs(supplierId);
        form.AdvComboBox_ck->setCurrentIndex(form.AdvComboBox_ck->findText("主仓库"));
        form.AdvComboBox_jbr->setCurrentIndex(form.AdvComboBox_jbr->findText("张伟"));
        form.AdvComboBox_fkfs->setCurrentIndex(-1);
    }

    // The highest number of this supplier, so it names the latest order and changes with each new
    // save. It is empty while nothing has been stored.
    QString lastOrder() const
    {
        return text("select max(id) from TempSheet where zt = 22 and Provide_id = " + sql::quote(supplierId));
    }
    // The dates span 2000 to 2099 so that they exclude nothing, and the supplier narrows the list
    // to this case. received decides whether orders already taken into stock are listed too. The
    // filters must be set before query runs.
    void listOrders(TF_p_DD& form, bool received)
    {
        form.DateTimePicker3->setDate(QDate(2000, 1, 1));
        form.DateTimePicker4->setDate(QDate(2099, 12, 31));
        form.AdvEdit7->setText(supplierId);
        form.CheckBox3->setChecked(received);
        form.query();
    }

    QString supplierId;
};

// Every faulty form must stop with exactly one message and store nothing; afterwards a correct
// order without a deposit goes through.
TEST_F(PurchaseOrderForm, SaveChecksComeInTheirOrder)
{
    TF_p_DD form;
    EXPECT_EQ(form.windowTitle(), "采购订单");
    form.SelectGhs(supplierId);
    EXPECT_EQ(form.Label_qk->text(), "我方预付：");
    EXPECT_EQ(form.AdvEdit_qk->text(), "30.00");

    struct Case {
        const char* name;
        std::function<void(TF_p_DD&)> change;
        const char* message;
    };
    // Each case gets a fresh prepared form with one thing wrong, so the cases do not depend on
    // each other. Since the message list must hold just the one text, the checks before it have
    // passed.
    const Case cases[] = {
        {"no lines", [](TF_p_DD&) {}, "请选择商品信息！"},
        {"no supplier",
         [](TF_p_DD& f) {
             addLine(f, "00001", 1, 10);
             f.SelectGhs("NOBODY");
         },
         "请选择供货商！"},
        {"no warehouse",
         [this](TF_p_DD& f) {
             addLine(f, "00001", 1, 10);
             f.SelectGhs(supplierId);
             f.AdvComboBox_ck->setCurrentIndex(-1);
         },
         "请选择仓库！"},
        {"no employee",
         [this](TF_p_DD& f) {
             addLine(f, "00001", 1, 10);
             f.SelectGhs(supplierId);
             f.AdvComboBox_jbr->setCurrentIndex(-1);
         },
         "请选择经办人！"},
        {"a deposit without payment method",
         [](TF_p_DD& f) {
             addLine(f, "00001", 1, 10);
             // prepare left the payment method empty, which is accepted until a deposit is
             // entered.
             f.AdvEdit_yddj->setText("50");
         },
         "请选择付款方式！"},
    };
    for (const Case& c : cases) {
        TF_p_DD f;
        prepare(f);
        c.change(f);
        sink.shown.clear();
        EXPECT_EQ(f.save(), documents::DocumentForm::Outcome::Stopped) << c.name;
        EXPECT_EQ(sink.texts().join('\n'), QString::fromUtf8(c.message)) << c.name;
    }
    // All five stopped saves together left no order for this supplier.
    EXPECT_EQ(lastOrder(), "");

    // Without a deposit no payment method is needed.
    prepare(form);
    addLine(form, "00001", 3, 10);
    sink.shown.clear();
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    EXPECT_TRUE(lastOrder().startsWith("CD"));
    // A successful save empties the form for the next order.
    EXPECT_TRUE(form.lines().isEmpty());
}

// Old_id carries the identity of the order being changed. While it is set, a save replaces the
// order under its number; emptying the lines clears it, and the next save creates a second order.
TEST_F(PurchaseOrderForm, AChangedOrderKeepsItsNumberUntilItsLinesAreEmptied)
{
    TF_p_DD form;
    prepare(form);
    addLine(form, "00001", 3, 10);
    form.AdvComboBox_fkfs->setCurrentIndex(form.AdvComboBox_fkfs->findText("现金"));
    form.AdvEdit_yddj->setText("50");
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    const QString number = lastOrder();
    EXPECT_EQ(text("select yfje from TempSheet where id = " + sql::quote(number)), "50");

    listOrders(form, false);
    // locate also makes the found order the current record, which the detail caption follows and
    // which changeOrder loads.
    ASSERT_TRUE(form.CDS_Ddcx.locate("id", number));
    EXPECT_EQ(form.Label5->text(), "该单据的订货明细  单据号：" + number);
    const QDate delivery(2027, 1, 8);
    // Set after the order was stored and before it is loaded, so the check further down shows that
    // loading leaves this box as it was.
    form.DateTimePicker_jhrq->setDate(delivery);
    form.changeOrder();
    EXPECT_EQ(form.RzPageControl1->currentIndex(), 0);
    EXPECT_EQ(form.Old_id, number);
    // The line was saved without a brand, so the one shown now is looked up from the goods table
    // on loading.
    EXPECT_EQ(form.lines().fieldByName("P_Brand").asString(),
              text("select P_Brand from PartBasic where P_ID = '00001'"));
    EXPECT_EQ(form.DateTimePicker_jhrq->date(), delivery);
    EXPECT_EQ(form.AdvEdit_dhje->text(), "30.00");
    form.lines().edit();
    // Only the quantity is edited, from 3 to 4, to tell a replaced order from an added one.
    form.lines().setValue("sl", 4.0);
    form.lines().post();
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    // One number with a quantity of 4 means that the old line was replaced; had the new one been
    // added beside it, the sum would be 7.
    EXPECT_EQ(text("select count(distinct id) || '|' || cast(sum(sl) as int) from TempSheet where Provide_id = "
                   + sql::quote(supplierId)),
              "1|4");

    // Emptied and filled again, it is a new order.
    listOrders(form, false);
    ASSERT_TRUE(form.CDS_Ddcx.locate("id", number));
    form.changeOrder();
    form.lines().emptyDataSet();
    EXPECT_TRUE(form.Old_id.isEmpty());
    addLine(form, "00001", 1, 10);
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    // The first order is still there under its own number, and the refilled form was stored under
    // another.
    EXPECT_EQ(text("select count(distinct id) from TempSheet where Provide_id = " + sql::quote(supplierId)), "2");
}

// Two orders of one supplier, the first marked as received: it is hidden from the normal list and
// refuses both changing and receiving, but can still be deleted. The second one serves the picking
// mode.
TEST_F(PurchaseOrderForm, AReceivedOrderIsOnlyViewedAndDeleted)
{
    TF_p_DD form;
    prepare(form);
    addLine(form, "00001", 2, 10);
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    // Read before the second save, after which lastOrder names the newer order.
    const QString received = lastOrder();
    // Sets the mark that posting a receipt from the order would leave, so no receipt is needed
    // here.
    ASSERT_TRUE(qm::testing::execStraight("update TempSheet set SaveZT = 1 where id = " + sql::quote(received)));
    form.SelectGhs(supplierId);   // the next order starts with the default supplier
    addLine(form, "00001", 1, 10);
    ASSERT_EQ(form.save(), documents::DocumentForm::Outcome::Saved);
    const QString open = lastOrder();

    listOrders(form, false);
    EXPECT_FALSE(form.CDS_Ddcx.locate("id", received));
    listOrders(form, true);
    ASSERT_TRUE(form.CDS_Ddcx.locate("id", received));
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    const Case refusals[] = {
        {"change", [&] { form.changeOrder(); }, "该订单已经入库，不能再修改了！"},
        {"receive", [&] { form.receiveOrder(); }, "该订单已经入库，不能再入库了！"},
    };
    for (const Case& c : refusals) {
        sink.shown.clear();
        // Located again for each refusal, so the second does not depend on where the first left
        // the current record.
        ASSERT_TRUE(form.CDS_Ddcx.locate("id", received));
        c.run();
        EXPECT_EQ(sink.texts().join('\n'), QString::fromUtf8(c.message)) << c.name;
    }
    // Deleting asks for confirmation first; this answers it.
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(form.CDS_Ddcx.locate("id", received));
    form.deleteOrder();
    EXPECT_EQ(text("select count(*) from TempSheet where id = " + sql::quote(received)), "0");

    // In the receipt's picking mode: no change, and 订单入库 hands the order over.
    TF_p_DD picker;
    picker.setPickingMode();
    // Page 0 is where orders are entered, the page changeOrder switches to, so it is hidden while
    // an order is being picked.
    EXPECT_FALSE(picker.RzPageControl1->isTabVisible(0));
    listOrders(picker, false);
    ASSERT_TRUE(picker.CDS_Ddcx.locate("id", open));
    sink.shown.clear();
    picker.changeOrder();
    EXPECT_EQ(sink.texts().join('\n'), "该模式下不能修改订单！");
    // The dialog is not run modally here, so its result is set to Rejected first. Accepted can
    // then only come from receiveOrder.
    picker.setResult(QDialog::Rejected);
    picker.receiveOrder();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // The caller of the picking mode gets the chosen order as a record, from which it reads the
    // number.
    EXPECT_EQ(picker.pickedOrder()->value("id").toString(), open);
}

}   // namespace
