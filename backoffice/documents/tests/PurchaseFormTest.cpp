// The purchase receipt and the purchase return driven offscreen against the real server, each
// case ending in what the form shows and the figures the server stored.
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/PurchaseQueries.h"
#include "backoffice/documents/PurchaseQueryForms.h"
#include "backoffice/documents/TF_P_RKTH.h"
#include "backoffice/documents/TF_p_DD.h"
#include "backoffice/documents/TF_P_Purchase.h"
#include "backoffice/documents/TF_P_TH.h"
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/documents/tests/SalesTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/docs/DocumentPackets.h"
#include "core/docs/ui/TF_Hint.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace qm;
using qm::documents::DocumentForm;
using qm::sales::test::SalesServerTest;

namespace {

// Drives the receipt and return forms through their own widgets and reads the stored figures back
// with SQL. A case seeds goods and a supplier under its tag, opens a form, adds lines by the
// pickers' entry point, arms an answer for the modal save prompt and then calls save. Receipts
// that must already exist are posted by receive, which bypasses the forms and gives returns their
// stock and suppliers their prepayments. The cases also share the process-wide pub() state, which
// holds the user's rights, the server connection and its last error text.
class PurchaseForm : public SalesServerTest {
protected:
    void SetUp() override
    {
        SalesServerTest::SetUp();
        static int run = 0;
        // The counter lives as long as the process, so the first case works with W1, the next with
        // W2. Ids are the tag plus a suffix starting with a letter, such as W1A or W1G, so W1 and
        // W11 cannot collide and a query by supplier finds this case's documents alone.
        tag = QStringLiteral("W%1").arg(++run);
        // The cases compare the whole joined list of messages, so anything shown during the base
        // set-up would spoil the first comparison.
        sink.shown.clear();
    }
    QString tag;

    static QString q(const QString& v) { return qm::sql::quote(v); }

    // Serial goods and plain goods are seeded alike. What makes a line a serial line in these
    // cases is the ch passed along with it, not the goods row.
    QString goods(const char* suffix)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        // An EXPECT is used because ASSERT macros return without a value and so do not compile in
        // a function that returns a string.
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP, P_StopUse) values (" + q(id) + ", "
            + q("商品" + id) + ", '个', 100, 0, 0)"));
        return id;
    }
    // A supplier; a balance below 0 is a prepayment left by an overpaid receipt.
    QString supplier(const char* suffix, double balance = 0)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Linkman, Provide_Tel, Provide_Stop, "
            "Provide_Money, mr) values ("
            + q(id) + ", " + q("供货商" + id) + ", '陈经理', '020-1', 0, 0, 0)"));
        // The row is inserted with a balance of 0 and the prepayment comes from a real receipt:
        // for -30, one unit at 100 is received and 100 - (-30) = 130 is paid. That leaves a
        // receipt which a later deduction can consume. A balance above 0 is not acted on.
        if (balance < 0) {
            // The temporary byte array lives until the end of this full expression, so the pointer
            // from constData stays valid for the whole call.
            const QString g = goods(QByteArray(suffix).append("-P").constData());
            QString number;
            EXPECT_EQ(receive(id, g, 1, 100, {}, 100 - balance, &number), 0) << pub().Result_Str.toStdString();
        }
        return id;
    }
    // Save_cgjh straight to the server: stock for a return to take.
    static int receive(const QString& who, const QString& goodsId, double quantity, double price, const QString& serial,
                       double paid, QString* number)
    {
        DataSet lines, head;
        docs::createLines(lines, docs::PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", goodsId);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.setValue("zje", price * quantity);
        lines.setValue("ch", serial);
        lines.post();
        docs::buildHeader(head, docs::PacketLayout::DocumentHeader,
                          {{"ghs_id", who},
                           {"Ghs_Name", "供货商"},
                           {"rq", "2026-12-10"},
                           {"ckmc", "主仓库"},
                           {"ygmc", "张伟"},
                           {"fkfs", "现金"},
                           {"yfje", price * quantity},
                           {"sfje", paid}});
        PublicState& s = pub();
        // Result_Str goes along with the call, which is why the callers print it when the code is
        // not 0.
        return s._Server->Save_cgjh(s.Client_Database, s.Result_Str, *number, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(head.data()));
    }
    // A line as a picker hands it over.
    static void addLine(documents::PurchaseDocumentForm& f, const QString& goodsId, double price, double quantity,
                        const QString& serial = {})
    {
        DataSet row;
        docs::createLines(row, docs::PacketLayout::Lines);
        row.append();
        row.setValue("P_ID", goodsId);
        row.setValue("P_Name", "商品" + goodsId);
        row.setValue("dj", price);
        row.setValue("sl", quantity);
        row.setValue("ch", serial);
        row.post();
        f.Update_CDS(row);
    }
    // The save prompt answered with the temporary or the final save; `offered` gets whether
    // posting could be chosen.
    static void answerHint(bool post, bool* offered = nullptr)
    {
        QTimer::singleShot(0, [post, offered] {
            auto* hint = qobject_cast<TF_Hint*>(QApplication::activeModalWidget());
            ASSERT_TRUE(hint);
            if (offered) *offered = hint->RadioButton2->isEnabled();
            (post && hint->RadioButton2->isEnabled() ? hint->RadioButton2 : hint->RadioButton1)->setChecked(true);
            // sendEvent delivers the key to the dialog directly and returns after it was handled,
            // so nothing depends on which widget has the focus in an offscreen run.
            QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(hint, &f5);
        });
    }
    // Builds a form that passes the save checks apart from its lines, with printing switched off
    // so that a save ends with the stored document. findText gives -1 for a missing name, which
    // would leave that box without a choice. Cases that fill the form from an order or a receipt
    // pass an empty supplier, so the one found afterwards must come from that source.
    template <class Form> std::unique_ptr<Form> open(const QString& supplierId, const char* payment = "现金")
    {
        auto f = std::make_unique<Form>();
        f->printAfterSave()->setChecked(false);
        f->setDocked(true);
        f->AdvComboBox_ck->setCurrentIndex(f->AdvComboBox_ck->findText("主仓库"));
        f->AdvComboBox_jbr->setCurrentIndex(f->AdvComboBox_jbr->findText("张伟"));
        f->AdvComboBox_fkfs->setCurrentIndex(f->AdvComboBox_fkfs->findText(QString::fromUtf8(payment)));
        f->SelectGhs(supplierId);
        return f;
    }
    // Joins due, paid, discount and owing, so one comparison covers all four:
    // 150.00/150.00/10.00/-10.00 reads as 150 due, 150 paid, 10 off and 150 - 150 - 10 = -10
    // owing.
    static QString amounts(const documents::PurchaseDocumentForm& f)
    {
        return QStringList{f.dueBox->text(), f.paidBox->text(), f.AdvEdit_yhje->text(), f.AdvEdit_qkje->text()}.join(
            '/');
    }
    // Gives a bracketed subquery, not a number, to be pasted after "id =". Receipts have Dj_zt 1
    // and returns 2. It is evaluated when the query runs, so the same text names a newer document
    // after another save.
    static QString last(const QString& supplierId, int djZt = 1)
    {
        return "(select max(id) from PJ_RK where Dj_zt = " + QString::number(djZt)
            + " and Provide_id = " + q(supplierId) + ")";
    }
    // Setting the text of a Qt line edit from code does not emit textEdited, which is reserved for
    // the user's typing. It is emitted by hand here so that the form recalculates as if the amount
    // had been keyed in.
    static void typeInto(NumericEdit* box, const QString& text)
    {
        box->setText(text);
        emit box->textEdited(text);
    }
};

// ---- the receipt ------------------------------------------------------------------------------

// The checks come one at a time in their order, each with its text; an unknown supplier clears
// the supplier row.
TEST_F(PurchaseForm, ReceiptChecksInOrder)
{
    const QString g = goods("A");
    auto f = open<TF_P_Purchase>(supplier("G"));
    struct Step {
        std::function<void()> change;
        const char* told;
    };
    // The steps build on one another in the same form: each change after the first repairs what
    // the previous step complained about and breaks the next field. Step three, for example,
    // restores supplier G and clears the warehouse. Reordering or dropping a step would change
    // which message the following ones get.
    const Step steps[] = {
        {[] {}, "请选择商品信息！"},
        {[&] {
             addLine(*f, g, 10, 1);
             f->SelectGhs("NOBODY");
         },
         "请选择供货商！"},
        {[&] {
             f->SelectGhs(tag + "G");
             f->AdvComboBox_ck->setEnabled(true);
             f->AdvComboBox_ck->setCurrentIndex(-1);
         },
         "请选择出货仓库！"},
        {[&] {
             f->AdvComboBox_ck->setCurrentIndex(f->AdvComboBox_ck->findText("主仓库"));
             f->AdvComboBox_jbr->setCurrentIndex(-1);
         },
         "请选择经办人！"},
        {[&] {
             f->AdvComboBox_jbr->setCurrentIndex(f->AdvComboBox_jbr->findText("张伟"));
             f->AdvComboBox_fkfs->setCurrentIndex(-1);
         },
         "请选择付款方式！"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.told);
        s.change();
        // Cleared after the change and before the save, so the comparison sees the save's own
        // message and nothing the change may have shown.
        sink.shown.clear();
        EXPECT_EQ(f->save(), DocumentForm::Outcome::Stopped);
        EXPECT_EQ(sink.texts().join('|'), QString::fromUtf8(s.told));
    }
    f->SelectGhs("NOBODY");
    EXPECT_EQ(f->GhsID, "");
    // Supplier G was loaded with a name, a contact and a telephone number. The joined text is
    // empty only if all four boxes are.
    EXPECT_EQ(f->AdvEdit_ghsmc->text() + f->AdvEdit_lxr->text() + f->AdvEdit_lxdh->text() + f->AdvEdit_lxdz->text(),
              "");
    EXPECT_EQ(f->Label_qk->text() + f->balanceBox->text(), "我方欠款：0.00");
}

// Without right 8 only the temporary save is offered; without 2 the price column is locked;
// without 26 the date is.
TEST_F(PurchaseForm, ReceiptRights)
{
    const QString g = goods("A"), who = supplier("G");
    // A reference into the shared state, so the edits below take effect for the form opened
    // afterwards. Rights count from 1 and the string from 0: right 2 is qx[1], right 8 is qx[7]
    // and right 26 is qx[25]. They are taken away before the form is built because its date box is
    // checked straight after.
    QString& qx = pub().Qx[std::size_t(Module::Purchase)];
    qx[1] = '0';
    qx[7] = '0';
    qx[25] = '0';
    auto f = open<TF_P_Purchase>(who);
    EXPECT_FALSE(f->DateTimePicker_djrq->isEnabled());
    const int dj = f->grid()->columnOf("dj");
    addLine(*f, g, 10, 1);
    // Asks the grid's model whether the price cell could be edited, so no cell editor has to be
    // opened.
    EXPECT_FALSE(f->grid()->model()->flags(f->grid()->model()->index(0, dj)) & Qt::ItemIsEditable);
    // Starts as true so that the later EXPECT_FALSE also proves that the prompt appeared and the
    // answer wrote its finding.
    bool offered = true;
    answerHint(true, &offered);
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_FALSE(offered);
    EXPECT_EQ(scalar("select count(*) from PJ_RK where Provide_id = " + q(who)), 0);
    // TempSheet keeps one row per goods line and zt tells the kinds apart: 2 for a temporary
    // receipt, 3 for a temporary return, 22 for an order. The count of 1 is this document's single
    // line.
    EXPECT_EQ(scalar("select count(*) from TempSheet where zt = 2 and Provide_id = " + q(who)), 1);
    EXPECT_EQ(IniFile::sysSetup().readString("F_P_Purchase", "GHS"), who) << "the supplier is kept on every save";
}

// "A1" twice is refused before the server is called and kept by a temporary save; "A1" with
// quantity 3 travels as one unit at its price; a serial the server knows is named back.
TEST_F(PurchaseForm, ReceiptSerials)
{
    const QString n = goods("S"), who = supplier("G");
    // The serial contains the tag, so when the server reports it as existing it can only be the
    // unit this case posted itself.
    const QString a1 = tag + "-A1";
    auto f = open<TF_P_Purchase>(who);
    addLine(*f, n, 50, 1, a1);
    addLine(*f, n, 50, 1, a1);
    answerHint(true);
    EXPECT_EQ(f->save(), DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().join('|'), "本地提示：\r下列串重复输入：" + a1);
    // The same form is saved again without adding anything, which shows that the refusal left both
    // lines in place: two rows with the serial arrive in TempSheet.
    answerHint(false);
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet where zt = 2 and ch = " + q(a1)), 2);

    // The successful save has emptied the document, so a supplier is chosen again before the next
    // lines go in.
    f->SelectGhs(who);
    addLine(*f, n, 50, 3, a1);
    EXPECT_EQ(f->lines().fieldByName("sl").asFloat(), 1);
    answerHint(true);
    // The two temporary rows holding the same serial do not stand in the way: a serial counts as
    // existing once it was really received, not when it merely waits in TempSheet.
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(rows("select Sl, Dj from StockChange where Zt = 2 and ch = " + q(a1)), "1|50|\n");
    // One unit at 50 is owed, not 3 x 50 = 150, so the reduction to one unit reached the amount
    // due as well.
    EXPECT_EQ(scalar("select YF_je from PJ_RK where id = " + last(who)), 50);

    f->SelectGhs(who);
    addLine(*f, n, 50, 1, a1);
    sink.shown.clear();
    answerHint(true);
    EXPECT_EQ(f->save(), DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().join('|'), "以下序列号数据库中已经存在：" + a1);
    EXPECT_EQ(f->lines().recordCount(), 1) << "the document stays for correction";
}

// 100, then 10 off, then a second line of 50: 150 due, 150 paid, 10 owed back, and the save
// asks first; on credit nothing is paid now.
TEST_F(PurchaseForm, ReceiptAmountsEndToEnd)
{
    const QString g = goods("A"), who = supplier("G");
    auto f = open<TF_P_Purchase>(who);
    addLine(*f, g, 100, 1);
    EXPECT_EQ(amounts(*f), "100.00/100.00/0.00/0.00");
    typeInto(f->AdvEdit_yhje, "10");
    // On a receipt the discount comes off what is paid now: 100 - 10 = 90, and nothing stays
    // owing.
    EXPECT_EQ(amounts(*f), "100.00/90.00/10.00/0.00");
    addLine(*f, g, 50, 1);
    // A new line sets the paid amount back to the full due of 150 but keeps the discount, so 150 -
    // 150 - 10 = -10.
    EXPECT_EQ(amounts(*f), "150.00/150.00/10.00/-10.00");
    // No answer is armed for the save prompt here, because a No to this question stops the save
    // before the prompt opens.
    sink.scripted = {ui::Answer::No};
    EXPECT_EQ(f->save(), DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('|'), "欠款金额为负数，系统将自动保存成预付款，是否确定继续?");
    sink.scripted = {ui::Answer::Yes};
    answerHint(true);
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(rows("select YF_je, SF_je, YH_je from PJ_RK where id = " + last(who)), "150|150|10|\n");
    // The supplier began at 0, so the balance of -10 is exactly the overpaid part, now held as a
    // prepayment.
    EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id = " + q(who)), -10);

    auto credit = open<TF_P_Purchase>(supplier("C"), "挂账");
    addLine(*credit, g, 100, 1);
    EXPECT_EQ(amounts(*credit), "100.00/0.00/0.00/100.00");
}

// A supplier holding 30 of ours: a first line of 100 deducts the 30; paid in cash that leaves
// 70 owed, on credit 70 paid now and nothing owed. The printed balance, the stored balance and
// the consumed receipt follow. Unticking gives the deduction back.
TEST_F(PurchaseForm, ReceiptPrepaymentOfThirty)
{
    struct Case {
        const char* payment;
        const char* shown;   // due/paid/discount/owing
        const char* printed;
        double balance;
    };
    // In both rows due - paid - discount - deduction gives the owing: 100 - 0 - 0 - 30 = 70 and
    // 100 - 70 - 0 - 30 = 0. The stored balance starts at -30, gets the used 30 back and adds the
    // owing: 70 for cash, 0 on credit.
    const Case cases[] = {{"现金", "100.00/0.00/0.00/70.00", "我方欠款：70.00", 70},
                          {"挂账", "100.00/70.00/0.00/0.00", "我方预付：0.00", 0}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payment);
        const QString g = goods(QByteArray("A").append(char('0' + i)).constData());
        // The index moves on in this line, after the goods above used it, so goods and supplier of
        // one pass share a digit: A0 with G0, then A1 with G1.
        const QString who = supplier(QByteArray("G").append(char('0' + i++)).constData(), -30);
        // Strips the outer brackets so that the subquery can run on its own. The number has to be
        // read now: after the save below, last(who) names the new receipt and no longer the
        // overpaid one.
        const QString credit = text(last(who).mid(1).chopped(1));
        auto f = open<TF_P_Purchase>(who, c.payment);
        EXPECT_EQ(f->Label_qk->text() + f->balanceBox->text(), "我方预付：30.00");
        EXPECT_TRUE(f->CheckBox_yfk->isEnabled());
        EXPECT_TRUE(f->CheckBox_yfk->isChecked());
        addLine(*f, g, 100, 1);
        EXPECT_EQ(amounts(*f), QString::fromUtf8(c.shown));
        EXPECT_EQ(f->AdvEdit_yfk->text(), "30.00");
        // The text for the printout is asked for directly, as printing is off. The opening 30 is
        // passed without a sign and the caption says which way it runs: 30 prepaid, 30 deducted
        // and 70 owing make 70 owed.
        EXPECT_EQ(purchase::balanceAfterText(f->Label_qk->text(), Currency::fromInt(30), f->amounts()->owing(),
                                             f->amounts()->deducted()),
                  QString::fromUtf8(c.printed));
        answerHint(true);
        ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
        EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id = " + q(who)), c.balance);
        // The overpaid receipt carries -30 and the new one +30, so the two entries cancel and the
        // prepayment is used up.
        EXPECT_EQ(scalar("select yfk_je from PJ_RK where id = " + q(credit)), -30);
        EXPECT_EQ(scalar("select yfk_je from PJ_RK where id = " + last(who)), 30);
    }
    const QString who = supplier("U", -30);
    auto f = open<TF_P_Purchase>(who);
    addLine(*f, goods("U"), 100, 1);
    // click acts like the user's mouse and emits clicked as well as toggled, whereas setChecked
    // emits toggled alone. The box starts ticked for a supplier with a prepayment, so one click
    // unticks it.
    f->CheckBox_yfk->click();
    EXPECT_EQ(f->AdvEdit_yfk->text(), "0.00");
    EXPECT_EQ(amounts(*f), "100.00/100.00/0.00/0.00");
}

// Price and quantity typed into the grid give a four-decimal amount; a serial line's quantity
// is not taken.
TEST_F(PurchaseForm, ReceiptGridEditsInFourDecimals)
{
    const QString g = goods("A"), n = goods("S");
    auto f = open<TF_P_Purchase>(supplier("G"));
    addLine(*f, g, 1, 1);
    addLine(*f, n, 50, 1, tag + "-S1");
    QAbstractItemModel* m = f->grid()->model();
    // Commits a value the way a closing cell editor does: the column's delegate reads it from the
    // line edit and writes it to the model. Setting the field in the dataset would skip the
    // rounding and the refusal tested here.
    auto edit = [&](int row, const char* field, const QString& value) {
        const int column = f->grid()->columnOf(QString::fromLatin1(field));
        QLineEdit editor;
        editor.setText(value);
        f->grid()->itemDelegateForColumn(column)->setModelData(&editor, m, m->index(row, column));
    };
    // The price is cut to four decimals before it is multiplied: 3.3333 x 3 = 9.9999. Multiplying
    // first would give 9.99999, which rounds to 10.0000.
    edit(0, "dj", "3.33333");
    edit(0, "sl", "3");
    // Record numbers start at 1 and grid rows at 0, so row 0 of the edits above is record 1.
    f->lines().setRecNo(1);
    EXPECT_EQ(f->lines().fieldByName("zje").asFloat(), 9.9999);
    edit(1, "sl", "4");
    f->lines().setRecNo(2);
    EXPECT_EQ(f->lines().fieldByName("sl").asFloat(), 1);
    // 9.9999 for the first line and 50 for the untouched serial unit make 59.9999, shown with two
    // decimals.
    EXPECT_EQ(f->dueBox->text(), "60.00");
}

// Filled from a temporary receipt that came from an order, and from an order directly: the
// numbers travel in old_id (and DD_ID), the order's deposit gives way to the lines, and
// emptying the lines forgets the source.
TEST_F(PurchaseForm, ReceiptSources)
{
    const QString g = goods("A"), who = supplier("G");
    const QString order = tag + "-CD";
    // An order of two units at 20 with a deposit of 15 in yfje. SaveZT 0 means that it has not
    // been received yet.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into TempSheet (id, zt, SaveZT, Provide_id, W_Name, Date_Time, Personnel_Name, Settlement, "
        "P_ID, dj, sl, dzl, yfje, dj_bz) values ("
        + q(order) + ", 22, 0, " + q(who)
        + ", '主仓库', "
          "'2026-12-15 09:00', '张伟', '现金', "
        + q(g) + ", 20, 2, 1, 15, '订单备注')"));
    // Opened without a supplier, so the one found below must have come from the order.
    auto f = open<TF_P_Purchase>(QString());
    f->loadOrderNumber(order);
    EXPECT_EQ(f->CGDD_ID, order);
    EXPECT_EQ(f->GhsID, who);
    EXPECT_EQ(f->AdvEdit_bz->text(), "订单备注");
    EXPECT_EQ(amounts(*f), "40.00/40.00/0.00/0.00") << "the deposit does not outlive the lines";
    answerHint(false);
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    const QString temp = text("select max(id) from TempSheet where zt = 2 and Provide_id = " + q(who));
    EXPECT_EQ(text("select distinct DD_ID from TempSheet where id = " + q(temp)), order);

    DataSet row;
    // The row has header columns and no goods, so the single line found after loading is fetched
    // by the form itself. TempSheet repeats the header on each goods line, hence top 1.
    ASSERT_TRUE(
        Select_SQL("select top 1 id, Provide_id, Date_Time, W_Name, Personnel_Name, Settlement, dj_bz from TempSheet "
                   "where id = "
                       + q(temp),
                   row));
    // loadTemporary is handed the dataset itself and not a number, so the record to load has to be
    // the current one.
    row.first();
    f->loadTemporary(&row);
    EXPECT_EQ(f->Temp_ID, temp);
    EXPECT_EQ(f->lines().recordCount(), 1);
    answerHint(true);
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    // The posted receipt names both ancestors: the temporary receipt in old_id and, passed on
    // through it, the order in DD_ID.
    EXPECT_EQ(rows("select old_id, DD_ID from PJ_RK where id = " + last(who)), temp + "|" + order + "|\n");
    // With distinct, the single 1 shows that the temporary receipt and the order were both marked
    // as done by the final save.
    EXPECT_EQ(rows("select distinct SaveZT from TempSheet where id in (" + q(temp) + ", " + q(order) + ")"), "1|\n");

    // Emptied, the document is a new one.
    const QString second = tag + "-CD2";
    // This second order has neither employee nor payment method, so loading it clears both boxes
    // and they must be chosen again before the save can pass its checks.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into TempSheet (id, zt, SaveZT, Provide_id, W_Name, Date_Time, P_ID, dj, sl, dzl, yfje) values ("
        + q(second) + ", 22, 0, " + q(who) + ", '主仓库', '2026-12-15 09:00', " + q(g) + ", 20, 1, 1, 0)"));
    f->loadOrderNumber(second);
    f->lines().emptyDataSet();
    EXPECT_EQ(f->CGDD_ID, "");
    EXPECT_EQ(f->AdvComboBox_jbr->currentIndex(), -1) << "an order without employee leaves none chosen";
    f->AdvComboBox_jbr->setCurrentIndex(f->AdvComboBox_jbr->findText("张伟"));
    f->AdvComboBox_fkfs->setCurrentIndex(f->AdvComboBox_fkfs->findText("现金"));
    addLine(*f, g, 20, 1);
    answerHint(true);
    ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_EQ(rows("select old_id from PJ_RK where id = " + last(who)), "|\n");
    // The receipt no longer belongs to the order, so the order must stay open for receiving
    // although the same goods were posted.
    EXPECT_EQ(scalar("select SaveZT from TempSheet where id = " + q(second)), 0);
}

// The docked temporary list posts a temporary receipt and a temporary return in their forms,
// shown modally and filled.
TEST_F(PurchaseForm, TheDockedListPostsBothPurchaseKinds)
{
    // The list finds the forms to open by class name in the registry, so they have to be
    // registered before it posts. They are taken out again at the end so that later cases do not
    // inherit them.
    registerPurchaseForms();
    const QString g = goods("A"), who = supplier("G");
    QString number;
    ASSERT_EQ(receive(who, g, 5, 10, {}, 50, &number), 0) << pub().Result_Str.toStdString();
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        // The two forms are different types, so both branches are converted to a pointer to their
        // common base, through which the rest of the loop works.
        auto f = kind == 2 ? std::unique_ptr<documents::PurchaseDocumentForm>(open<TF_P_Purchase>(who))
                           : std::unique_ptr<documents::PurchaseDocumentForm>(open<TF_P_TH>(who));
        addLine(*f, g, 10, 2);
        answerHint(false);
        ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    }
    TF_Temp_dj list;
    list.setDocked(true);
    list.setKind(6);
    list.Edit1->setText(who);
    list.query();
    // Kind 6 brings up both purchase kinds together: the temporary receipt and the temporary
    // return saved above.
    ASSERT_EQ(list.CDS_Ddcx.recordCount(), 2);
    for (int i = 0; i < 2; ++i) {
        list.CDS_Ddcx.setRecNo(i + 1);
        const int kind = list.CDS_Ddcx.fieldByName("zt").asInteger();
        const QString id = list.CDS_Ddcx.fieldByName("id").asString();
        // The dataset record was moved to read the expected kind and number; the grid's current
        // row is now put on the same entry, as a click would do.
        list.DBGridEh1->setCurrentIndex(list.DBGridEh1->model()->index(i, 0));
        // Turns a form that never opened into a failure, since the checks inside the timer would
        // otherwise simply not run.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<documents::PurchaseDocumentForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            seen = true;
            // The cast above accepts either form because both share the base class, so the class
            // name is what tells a receipt from a return.
            EXPECT_EQ(QString::fromLatin1(form->metaObject()->className()),
                      kind == 2 ? "qm::TF_P_Purchase" : "qm::TF_P_TH");
            EXPECT_EQ(form->Temp_ID, id);
            EXPECT_EQ(form->GhsID, who);
            EXPECT_EQ(form->lines().recordCount(), 1);
            form->lines().emptyDataSet();
            // Closed without saving, so neither temporary document is posted and the list keeps
            // both entries for the next pass.
            form->reject();
        });
        list.post();
        EXPECT_TRUE(seen);
    }
    unregisterClass(QStringLiteral("TF_P_Purchase"));
    unregisterClass(QStringLiteral("TF_P_TH"));
}

// ---- the return -------------------------------------------------------------------------------

// Lines lock the warehouse; the last one deleted frees it and forgets the receipt. A serial
// typed in part finds the first unit in this warehouse at its receipt price; one kept in
// another warehouse only is not found.
TEST_F(PurchaseForm, ReturnWarehouseAndSerialEntry)
{
    const QString n = goods("S"), who = supplier("G");
    QString number;
    // Two units whose serials share the beginning, at different prices, both in 主仓库. After the
    // second call number holds the second receipt.
    ASSERT_EQ(receive(who, n, 1, 55, tag + "-X1", 0, &number), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(receive(who, n, 1, 60, tag + "-X2", 0, &number), 0) << pub().Result_Str.toStdString();
    auto f = open<TF_P_TH>(who);
    f->AdvComboBox_ck->setCurrentIndex(-1);
    f->serialBox()->setText(tag + "-X");
    // Emitting returnPressed stands for the Enter key. The text is set anew before each attempt,
    // so nothing depends on what the form leaves in the box.
    emit f->serialBox()->returnPressed();
    EXPECT_EQ(sink.texts().join('|'), "请先选择仓库！");
    sink.shown.clear();
    f->AdvComboBox_ck->setCurrentIndex(f->AdvComboBox_ck->findText("门市仓库"));
    f->serialBox()->setText(tag + "-X");
    emit f->serialBox()->returnPressed();
    EXPECT_EQ(sink.texts().join('|'), "序列号不存在，请重新输入！");
    EXPECT_TRUE(f->lines().isEmpty());

    f->AdvComboBox_ck->setCurrentIndex(f->AdvComboBox_ck->findText("主仓库"));
    f->serialBox()->setText(tag + "-X");
    emit f->serialBox()->returnPressed();
    ASSERT_EQ(f->lines().recordCount(), 1);
    EXPECT_EQ(f->lines().fieldByName("ch").asString(), tag + "-X1");
    // 55 is what this unit cost on its own receipt, neither the 60 of the other unit nor the
    // retail price of 100 in the goods row.
    EXPECT_EQ(f->dueBox->text(), "55.00");
    EXPECT_FALSE(f->AdvComboBox_ck->isEnabled());
    // Set by hand, because the line came from a serial and not from a receipt. Emptying the lines
    // must drop the link together with the warehouse lock.
    f->TH_ID = number;
    f->lines().emptyDataSet();
    EXPECT_TRUE(f->AdvComboBox_ck->isEnabled());
    EXPECT_EQ(f->TH_ID, "");
}

// From receipt R: the return names R, stores its invoice, and R is returned. Saved temporarily
// it keeps R, and posted later from the temporary return it still returns R.
TEST_F(PurchaseForm, ReturnFromAReceiptDirectlyAndThroughATemporaryReturn)
{
    const QString g = goods("A"), who = supplier("G");
    // Each pass posts a receipt of its own, since a pass ends with its receipt marked as returned.
    for (bool temporarily : {false, true}) {
        SCOPED_TRACE(temporarily);
        QString receipt;
        ASSERT_EQ(receive(who, g, 3, 10, {}, 30, &receipt), 0) << pub().Result_Str.toStdString();
        auto f = open<TF_P_TH>(QString());
        f->loadReceipt(receipt);
        EXPECT_EQ(f->GhsID, who);
        EXPECT_EQ(f->TH_ID, receipt);
        ASSERT_EQ(f->lines().recordCount(), 1);
        EXPECT_EQ(amounts(*f), "30.00/30.00/0.00/0.00");
        f->invoiceBox->setText("FP-" + tag);
        if (temporarily) {
            answerHint(false);
            ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
            const QString temp = text("select max(id) from TempSheet where zt = 3 and Provide_id = " + q(who));
            // DD_ID holds the source of the temporary document: the order for a receipt, but here
            // the receipt being returned. That column is how the link survives until the later
            // posting.
            EXPECT_EQ(text("select distinct DD_ID from TempSheet where id = " + q(temp)), receipt);
            DataSet row;
            ASSERT_TRUE(Select_SQL("select top 1 id, Provide_id, Date_Time, W_Name, Personnel_Name, Settlement, dj_bz "
                                   "from TempSheet where id = "
                                       + q(temp),
                                   row));
            row.first();
            f->loadTemporary(&row);
            EXPECT_EQ(f->Temp_ID, temp);
        }
        answerHint(true);
        ASSERT_EQ(f->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
        // The form shows 30 to be received back, yet the return is stored as 3 x 10 with a minus
        // sign. TH_ID names the original receipt, not the temporary return.
        EXPECT_EQ(rows("select TH_ID, YF_je, sm from PJ_RK where id = " + last(who, 2)), receipt + "|-30|采购退货|\n");
        EXPECT_EQ(scalar("select TH_Zt from PJ_RK where id = " + q(receipt)), 1);
        if (!temporarily) {
            EXPECT_EQ(text("select InvoiceNO from PJ_RK where id = " + last(who, 2)), "FP-" + tag);
        }
    }
}

// 100 received, then 10 off: 10 owed back, refused without a question; on credit nothing is
// received now; without right 10 only the temporary save is offered.
TEST_F(PurchaseForm, ReturnAmountsAndRights)
{
    const QString g = goods("A"), who = supplier("G");
    QString receipt;
    ASSERT_EQ(receive(who, g, 3, 100, {}, 300, &receipt), 0) << pub().Result_Str.toStdString();
    auto f = open<TF_P_TH>(who);
    addLine(*f, g, 100, 1);
    EXPECT_EQ(amounts(*f), "100.00/100.00/0.00/0.00");
    typeInto(f->AdvEdit_yhje, "10");
    // Unlike on a receipt, the discount leaves the received amount at 100 instead of lowering it
    // to 90, so 100 - 100 - 10 = -10.
    EXPECT_EQ(amounts(*f), "100.00/100.00/10.00/-10.00");
    // Neither a scripted answer nor a prompt answer is armed: the return stops outright where the
    // receipt would ask whether to keep a prepayment.
    EXPECT_EQ(f->save(), DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('|'), "欠款金额不能为负数，请调整后再保存！");

    auto credit = open<TF_P_TH>(who, "挂账");
    addLine(*credit, g, 100, 1);
    EXPECT_EQ(amounts(*credit), "100.00/0.00/0.00/100.00");
    // Right 10 is index 9. It is taken away after the form was opened and filled, so the prompt
    // has to follow the right as it stands at the time of saving.
    pub().Qx[std::size_t(Module::Purchase)][9] = '0';
    bool offered = true;
    answerHint(true, &offered);
    ASSERT_EQ(credit->save(), DocumentForm::Outcome::Saved) << sink.texts().join('|').toStdString();
    EXPECT_FALSE(offered);
    EXPECT_EQ(scalar("select count(*) from PJ_RK where Dj_zt = 2 and Provide_id = " + q(who)), 0);
}

// 打开入库单 picks the receipt in the purchase query and 打开采购订单 the order in the order
// form, both through the registry: the forms fill from what was picked.
TEST_F(PurchaseForm, SourcesArePickedInTheQueryAndTheOrderForm)
{
    documents::registerPurchaseQueryForms();
    const QString g = goods("A"), who = supplier("G");
    QString receipt;
    ASSERT_EQ(receive(who, g, 2, 10, {}, 20, &receipt), 0) << pub().Result_Str.toStdString();
    auto back = open<TF_P_TH>(QString());
    // Armed before openReceipt, which blocks until the query is closed. The checks on the return
    // run after pick has ended the dialog.
    QTimer::singleShot(0, [&] {
        auto* query = qobject_cast<documents::TF_P_RKTH*>(QApplication::activeModalWidget());
        ASSERT_TRUE(query);
        // receive dates its documents 2026-12-10, so the range has to start before that day for
        // the receipt to be listed.
        query->DateTimePicker1->setDate(QDate(2026, 12, 1));
        query->AdvEdit_cx->setText(receipt);
        query->query();
        ASSERT_FALSE(query->CDS_DJ.isEmpty());
        query->pick();
    });
    back->openReceipt();
    EXPECT_EQ(back->TH_ID, receipt);
    EXPECT_EQ(back->GhsID, who);
    EXPECT_EQ(back->lines().recordCount(), 1);

    const QString order = tag + "-CD";
    // Dated today because the order query below runs with the dates the form sets by itself.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into TempSheet (id, zt, SaveZT, Provide_id, Provide_Name, W_Name, Date_Time, P_ID, dj, sl, dzl, yfje) "
        "values ("
        + q(order) + ", 22, 0, " + q(who) + ", " + q("供货商" + who) + ", '主仓库', "
        + q(QDate::currentDate().toString("yyyy-MM-dd") + " 09:00") + ", " + q(g) + ", 20, 3, 1, 0)"));
    auto receiptForm = open<TF_P_Purchase>(QString());
    QTimer::singleShot(0, [&] {
        auto* orders = qobject_cast<TF_p_DD*>(QApplication::activeModalWidget());
        ASSERT_TRUE(orders);
        orders->query();
        if (orders->CDS_Ddcx.isEmpty()) {
            // ADD_FAILURE does not leave the function, so the dialog is rejected and the callback
            // left by hand. Otherwise the modal loop would keep the test waiting.
            ADD_FAILURE() << "the order is not listed";
            orders->reject();
            return;
        }
        // Other orders may be listed too, so the records are walked until the wanted one is
        // current; receiveOrder acts on the current record.
        for (orders->CDS_Ddcx.first(); !orders->CDS_Ddcx.eof(); orders->CDS_Ddcx.next())
            if (orders->CDS_Ddcx.fieldByName("id").asString() == order) break;
        orders->receiveOrder();
    });
    receiptForm->openOrder();
    EXPECT_EQ(receiptForm->CGDD_ID, order);
    // Three units at 20, with no deposit on this order.
    EXPECT_EQ(receiptForm->dueBox->text(), "60.00");
    unregisterClass(QStringLiteral("TF_P_RKTH"));
    unregisterClass(QStringLiteral("TF_p_DD"));
}

}   // namespace
