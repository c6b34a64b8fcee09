// The lending window and its two dialogs on the real server: serial entry adding every unit
// found once, the save's checks and what it stores, the lists of goods out and back, the
// return from one line with the serial panel, pasted serials, a refused return kept open,
// and lent goods sold at the current retail price with the received amount following the due.
#include "backoffice/documents/TF_jzxs.h"
#include "backoffice/documents/TF_khhh.h"
#include "backoffice/documents/TF_khjh.h"
#include "backoffice/documents/tests/SalesTestSupport.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/OpeningStock.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <memory>

using namespace qm;
using qm::sales::test::SalesServerTest;

namespace {

// Runs the lending window and its dialogs against a real database and reads the results back with
// SQL. A test creates its customer and goods under its own tag, lends them by saving through the
// window itself, then starts a dialog from a LendingStart looked up in the stored rows. Messages
// the forms show land in sink, which a test clears before the step whose message it compares.
class Lending : public SalesServerTest {
protected:
    void SetUp() override
    {
        SalesServerTest::SetUp();
        static int run = 0;
        // The counter is static, so it goes on rising across the tests of one run: J1, J2 and so
        // on. Rows of an earlier test therefore don't collide with a later test's ids, customers
        // or serials.
        tag = QStringLiteral("J%1").arg(++run);
    }
    QString tag;

    static QString q(const QString& v) { return qm::sql::quote(v); }

    // Goods at a retail price with opening stock at half of it.
    QString goods(const char* suffix, double retail, double stock, const QStringList& serials = {})
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(qm::testing::execStraight(
            "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP, P_StopUse) values (" + q(id) + ", "
            + q("商品" + id) + ", '台', " + QString::number(retail) + ", 0, 0)"));
        // Stock is booked at half the retail price. Callers with serials pass a quantity of 0 and
        // let the list give the units; plain goods pass a quantity and no list.
        qm::testing::openingStock(id, retail / 2, stock, serials);
        return id;
    }
    QString customer(const char* suffix)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        EXPECT_TRUE(
            qm::testing::execStraight("insert into CustomerBasic (C_ID, C_Name, C_Tel, C_Stop, xszk, mr, mrsj) values ("
                                      + q(id) + ", " + q("客户" + id) + ", '13900001111', 0, 1, 0, 0)"));
        return id;
    }
    // Gives tag-SN1 to tag-SNn, or an empty list for 0. Serial entry matches on part of a serial,
    // so with ten or more units "-SN1" would also find "-SN10"; the tests here stay at three or
    // fewer.
    QStringList serials(int n) const
    {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << tag + "-SN" + QString::number(i);
        return out;
    }
    // Printing after save is switched off so that save() ends without it. The warehouse is chosen
    // by its text; if that name were absent, findText would give -1 and the save would stop at the
    // warehouse check.
    static std::unique_ptr<TF_khjh> window(const QString& who)
    {
        auto f = std::make_unique<TF_khjh>();
        f->printAfterSave()->setChecked(false);
        f->SelectKH(who);
        f->AdvComboBox_ck->setCurrentIndex(f->AdvComboBox_ck->findText(QStringLiteral("主仓库")));
        return f;
    }
    // setText alone doesn't emit returnPressed, so the signal is raised by hand to run the entry
    // as the Enter key would.
    static void scan(TF_khjh& f, const QString& text)
    {
        f.serialBox()->setText(text);
        emit f.serialBox()->returnPressed();
    }
    // Lends the given serial units (or `quantity` of plain goods) to the customer through the window.
    void lend(const QString& who, const QStringList& units, const QString& plainGoods = {}, double quantity = 0)
    {
        auto f = window(who);
        for (const QString& u : units) scan(*f, u);
        if (!plainGoods.isEmpty()) {
            // Plain goods have no serial to scan, so a one-row set with the window's own line
            // layout is built and inserted. Its price of 50 differs from the retail prices used in
            // the tests, which lets a later sale show which price it took.
            DataSet row;
            docs::createLines(row, docs::PacketLayout::Lines);
            row.append();
            row.setValue("P_ID", plainGoods);
            row.setValue("sl", quantity);
            row.setValue("dj", 50.0);
            row.post();
            f->InsertSpxx(row);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on and will then miss the
        // lent rows.
        ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    }
    // Builds what the lending window would hand to a dialog, taken from the rows already stored,
    // so the goods must have been lent first. Without a serial it takes the lowest line and the
    // lowest document number of the customer, which belong together as long as the customer has
    // one lending document.
    LendingStart startOf(const QString& who, lending::Scope scope, const QString& serial = {})
    {
        LendingStart s;
        s.customerId = who;
        s.customerName = "客户" + who;
        s.warehouse = s.employee = QString();
        s.warehouse = QStringLiteral("主仓库");
        s.warehouses = pub().Ware_Name;
        s.employees = {QStringLiteral("张伟")};
        s.employee = QStringLiteral("张伟");
        s.scope = scope;
        // Zt 15 marks the rows a lending save stores, and T_SL is what is still out on them. Lines
        // returned or sold in full drop to 0 and are passed over.
        const QString where = " where Zt = 15 and T_SL <> 0 and DW_ID = " + q(who)
            + (serial.isEmpty() ? QString() : " and ch = " + q(serial));
        s.autoId = qint64(scalar("select min(auto_id) from StockChange" + where));
        s.number = text("select min(id) from StockChange" + where);
        return s;
    }
};

TEST_F(Lending, SerialEntryAddsEveryUnitFoundOnceAndTheSaveStoresTheRemarkAsInvoice)
{
    const QString who = customer("C");
    const QString pc = goods("P", 3000, 0, serials(3));
    auto f = window(who);
    scan(*f, tag + "-SN");   // part of a serial: every unit in stock containing it
    EXPECT_EQ(f->lines().recordCount(), 3);
    scan(*f, tag + "-SN2");   // already on a line
    EXPECT_EQ(f->lines().recordCount(), 3);
    // Once lines exist the warehouse is locked, since they were found in that warehouse's stock.
    EXPECT_FALSE(f->AdvComboBox_ck->isEnabled());

    // The checks in their order, each stopping before anything is sent.
    struct Check {
        const char* what;
        std::function<void(TF_khjh&)> spoil;
        const char* message;
    };
    const Check checks[] = {
        {"no customer", [](TF_khjh& w) { w.KhID.clear(); }, "请选择客户！"},
        {"no warehouse", [](TF_khjh& w) { w.AdvComboBox_ck->setCurrentIndex(-1); }, "请选择借货仓库！"},
        {"no employee", [](TF_khjh& w) { w.AdvComboBox_jbr->setCurrentIndex(-1); }, "请选择经办人！"},
    };
    // Each case spoils one thing in a fresh, otherwise complete window. SN1 can be scanned again
    // although f already lists it, because stock changes only on save. Comparing the whole sink
    // text also proves that one message appears and no later check runs.
    for (const Check& c : checks) {
        auto w = window(who);
        scan(*w, tag + "-SN1");
        c.spoil(*w);
        sink.shown.clear();
        EXPECT_EQ(w->save(), documents::DocumentForm::Outcome::Stopped) << c.what;
        EXPECT_EQ(sink.texts().join('\n'), QString::fromUtf8(c.message)) << c.what;
    }
    auto empty = window(who);
    sink.shown.clear();
    EXPECT_EQ(empty->save(), documents::DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('\n'), QStringLiteral("请选择商品信息！"));

    // The apostrophe checks that the remark is quoted on its way into the database; it must come
    // back as a single character.
    f->AdvEdit_bz->setText(QStringLiteral("展会借用'三天"));
    ASSERT_EQ(f->save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    // One row per unit, each with quantity 1 and 1 still out. abs() leaves the sign of the stored
    // movement open.
    EXPECT_EQ(rows("select Zt, abs(Sl), T_SL, InvoiceNO from StockChange where DW_ID = " + q(who) + " order by ch"),
              "15|1|1|展会借用'三天|\n15|1|1|展会借用'三天|\n15|1|1|展会借用'三天|\n");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(pc)), 0);
    EXPECT_TRUE(f->lines().isEmpty());
    EXPECT_TRUE(f->AdvEdit_bz->text().isEmpty());
    EXPECT_NE(f->KhID, who) << "the next document starts with the default customer";
    EXPECT_EQ(f->AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));

    // 借货查询 lists them; its amount column needs right 35.
    f->RzPageControl1->setCurrentIndex(1);
    f->Lent.text->setText(tag + "C");
    f->queryLent();
    EXPECT_EQ(f->CDS_Jhcx.recordCount(), 3);
    EXPECT_TRUE(f->Lent.grid->columns()[f->Lent.grid->columnOf("zje")].visible);
    // Rights are counted from 1 and the string from 0, so right 35 sits at position 34. It is
    // changed in the shared pub() state before the second window is built, which must come up with
    // the column already hidden.
    pub().Qx[std::size_t(Module::Sale)][34] = '0';
    TF_khjh hidden;
    EXPECT_FALSE(hidden.Lent.grid->columns()[hidden.Lent.grid->columnOf("zje")].visible);
}

// Opened for one line the return lists that line only, while the serial panel offers every unit
// the customer holds; a ticked one becomes a further line, and after the save the lending
// window's list no longer shows them.
TEST_F(Lending, ReturnFromOneLineTakesFurtherUnitsFromTheSerialPanel)
{
    const QString who = customer("C");
    goods("P", 3000, 0, serials(3));
    lend(who, serials(3));
    auto f = window(who);
    f->RzPageControl1->setCurrentIndex(1);
    f->Lent.text->setText(tag + "C");
    f->queryLent();
    ASSERT_EQ(f->CDS_Jhcx.recordCount(), 3);
    // The row is looked up by serial so that the test doesn't depend on the order of the list.
    int row = -1;
    for (int r = 0; r < 3; ++r)
        if (f->CDS_Jhcx.valueAt(r, f->CDS_Jhcx.fieldIndex("ch")).toString() == tag + "-SN1") row = r;
    f->Lent.grid->selectRow(row);

    int listed = -1, offered = -1;
    // Open_khhh runs the dialog modally and returns only when it closes, so the work inside it is
    // queued beforehand and runs in the dialog's own event loop. The locals captured by reference
    // outlive that call. If no return dialog is active, both counts stay at -1 and the
    // expectations fail.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TF_khhh*>(QApplication::activeModalWidget());
        if (!d) return;
        listed = d->lines().recordCount();
        offered = d->CDS_Ch.recordCount();
        d->showSerialPanel();
        // SN3 is pasted twice and SN1 is already the opening line, so just one line is added: 1 +
        // 1 = 2 units go back, and 3 - 2 = 1 stays in the lent list.
        d->Memo_Ch->setPlainText(tag + "-SN3\n" + tag + "-SN3\n" + tag + "-SN1");
        d->acceptSerialPanel();
        d->save();
    });
    f->Open_khhh(lending::Scope::Line);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(f->CDS_Jhcx.recordCount(), 1) << "the list is queried again";
    EXPECT_EQ(rows("select ch from StockChange where Zt = 16 and DW_ID = " + q(who) + " order by ch"),
              tag + "-SN1|\n" + tag + "-SN3|\n");
    f->RzPageControl1->setCurrentIndex(2);
    f->Returned.text->setText(tag + "C");
    f->queryReturned();
    EXPECT_EQ(f->CDS_Hhcx.recordCount(), 2);
}

TEST_F(Lending, PastedSerialsAreCheckedLineByLine)
{
    const QString who = customer("C");
    goods("P", 3000, 0, serials(2));
    lend(who, serials(2));
    struct Case {
        const char* what;
        QString pasted;
        bool accepted;
        QString message;
        int lines;
    };
    // Each case starts with SN1 as its one line. The blank line case shows that a paste is taken
    // whole or not at all: SN2 stands before the bad line, yet the count stays at 1. Padding is
    // trimmed and repeats collapse, so the third case ends with 1 + 1 = 2 lines.
    const Case cases[] = {
        {"unknown", tag + "-SN1\n" + tag + "-XX", false, "序列号[" + tag + "-XX]不存在，请重新输入！", 1},
        {"blank line", tag + "-SN2\n\n" + tag + "-SN1", false, "序列号[]不存在，请重新输入！", 1},
        {"twice and padded", "  " + tag + "-SN2\n" + tag + "-SN2  \n", true, {}, 2},
        {"already a line", tag + "-SN1", true, {}, 1},
    };
    for (const Case& c : cases) {
        // No case saves, so both units stay lent and every fresh dialog starts from the same
        // state.
        TF_khhh d;
        ASSERT_TRUE(d.start(startOf(who, lending::Scope::Line, tag + "-SN1"))) << c.what;
        d.showSerialPanel();
        d.Memo_Ch->setPlainText(c.pasted);
        sink.shown.clear();
        EXPECT_EQ(d.acceptSerialPanel(), c.accepted) << c.what;
        EXPECT_EQ(sink.texts().join('\n'), c.message) << c.what;
        // The dialog itself is never shown, so isVisible() would be false in every case;
        // isVisibleTo asks whether the panel would show along with the dialog.
        EXPECT_EQ(d.Panel_Ch->isVisibleTo(&d), !c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(d.PageControl_Ch->currentIndex(), 1) << c.what;
        }
        EXPECT_EQ(d.lines().recordCount(), c.lines) << c.what;
    }
}

// The server refuses a return of more than was lent; the dialog keeps what was entered.
TEST_F(Lending, ARefusedReturnKeepsTheDialogOpen)
{
    const QString who = customer("C");
    const QString disk = goods("D", 80, 10);
    lend(who, {}, disk, 2);
    TF_khhh d;
    ASSERT_TRUE(d.start(startOf(who, lending::Scope::Customer)));
    ASSERT_EQ(d.lines().recordCount(), 1);
    d.lines().first();
    d.lines().edit();
    // One more than the 2 lent, while 8 of the 10 are still in stock, so the limit tested is the
    // lent quantity.
    d.lines().setValue("sl", 3.0);
    d.lines().post();
    sink.shown.clear();
    // Refused means the server turned the document down, unlike Stopped, where a check in the form
    // ends the save before sending. Only the prefix of the message is compared, as the rest is the
    // server's text.
    EXPECT_EQ(d.save(), documents::DocumentForm::Outcome::Refused);
    EXPECT_TRUE(sink.texts().join('\n').startsWith(QStringLiteral("服务器返回提示：")))
        << sink.texts().join('\n').toStdString();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.lines().recordCount(), 1);
    // The refusal left no partial booking: the full 2 are still out.
    EXPECT_EQ(scalar("select T_SL from StockChange where Zt = 15 and DW_ID = " + q(who)), 2);
}

// The sale starts at today's retail price; received follows the due after each line change,
// and what is owed shows minus the discount until the received amount is corrected.
TEST_F(Lending, LentGoodsSoldAtTodaysRetailPriceWithTheReceivedFollowingTheDue)
{
    const QString who = customer("C");
    const QString disk = goods("D", 80, 10);
    lend(who, {}, disk, 3);
    // Raised after lending, so that 120 can come neither from the lending price of 50 nor from the
    // old retail price of 80. Three units make 3 * 120 = 360.
    ASSERT_TRUE(Exec_SQL("update PartBasic set P_RetailPrice = 120 where P_ID = " + q(disk)));
    const QString ini = programFolder() + "/SysSetup.ini";
    {
        TF_jzxs d;
        ASSERT_TRUE(d.start(startOf(who, lending::Scope::Document)));
        ASSERT_EQ(d.lines().recordCount(), 1);
        d.lines().first();
        EXPECT_EQ(d.lines().fieldByName("dj").asFloat(), 120);
        EXPECT_EQ(d.AdvEdit_ysje->text(), QStringLiteral("360.00"));
        EXPECT_EQ(d.AdvEdit_ssje->text(), QStringLiteral("360.00"));
        d.AdvEdit_yhje->setText(QStringLiteral("10.00"));
        // setText doesn't emit textEdited, so the signal is raised by hand to recalculate as
        // typing would. Owed is due minus received minus discount: 360 - 360 - 10 = -10. The
        // discount doesn't lower the received amount.
        emit d.AdvEdit_yhje->textEdited(QStringLiteral("10.00"));
        EXPECT_EQ(d.AdvEdit_qkje->text(), QStringLiteral("-10.00"));
        d.lines().edit();
        d.lines().setValue("sl", 2.0);
        // The amount is written together with the quantity, 2 * 120 = 240. After post the received
        // amount moves to 240 as well, so the owed amount stays at 240 - 240 - 10 = -10.
        d.lines().setValue("zje", 240.0);
        d.lines().post();
        EXPECT_EQ(d.AdvEdit_ssje->text(), QStringLiteral("240.00"));
        EXPECT_EQ(d.AdvEdit_qkje->text(), QStringLiteral("-10.00"));
        // A received amount typed by hand is kept and changes what is owed: 240 - 200 - 10 = 30.
        d.AdvEdit_ssje->setText(QStringLiteral("200.00"));
        emit d.AdvEdit_ssje->textEdited(QStringLiteral("200.00"));
        EXPECT_EQ(d.AdvEdit_qkje->text(), QStringLiteral("30.00"));

        sink.shown.clear();
        // This stop needs the payment box to start empty. A new dialog preselects the method
        // stored in the ini file, so a remembered one would let the save through.
        EXPECT_EQ(d.save(), documents::DocumentForm::Outcome::Stopped);
        EXPECT_EQ(sink.texts().join('\n'), QStringLiteral("请选择付款方式！"));
        d.AdvComboBox3->setCurrentIndex(d.AdvComboBox3->findText(QStringLiteral("现金")));
        ASSERT_EQ(d.save(), documents::DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(rows("select sm, YS_je, SS_je, YH_je, Settlement from PJ_CK where C_id = " + q(who)),
              "借货转销售|240|200|10|现金|\n");
    // Selling 2 of the 3 lent units leaves 1 out on the lending line.
    EXPECT_EQ(scalar("select T_SL from StockChange where Zt = 15 and DW_ID = " + q(who)), 1);
    EXPECT_EQ(IniFile(ini).readString("F_jzxs", "AdvComboBox3"), QStringLiteral("现金"));
    // The first dialog is gone by now, so the preselected method can come only from what was
    // stored, not from a live form.
    TF_jzxs again;
    EXPECT_EQ(again.AdvComboBox3->currentText(), QStringLiteral("现金"));
}

}   // namespace
