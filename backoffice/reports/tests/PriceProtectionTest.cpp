// Supplier price protection: Update_GhsJb's refusals (nothing written each time) and its two
// money effects against the account and payables figures; the form offscreen against the real
// server: the default supplier and last choices, the serial box, the dialogs merging by serial,
// the amounts after each line change, the save's checks and question, the next document, the
// closing question and the history; the packet texts cut by bytes.
#include "backoffice/documents/LedgerQueries.h"
#include "backoffice/reports/PriceProtection.h"
#include "backoffice/reports/PriceProtectionForms.h"
#include "backoffice/reports/tests/PriceProtectionSupport.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/AccountRule.h"
#include "tests/fixture/TestTools.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include "tests/fixture/QueryPlan.h"

namespace qm::reports::test {
namespace {

namespace pp = priceprotection;

QString q(const QString& v) { return sql::quote(v); }

// First column of the first row, or an empty Value when nothing matches. A failing query marks the
// test failed but does not stop it.
Value scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    return d.isEmpty() ? Value() : d.valueAt(0, 0);
}

class PriceProtection : public ReportServerTest {
protected:
    void SetUp() override
    {
        ReportServerTest::SetUp();
        s = supplier("价保源");
        g = goods("价保货");
        // The supplier's id ends each serial, which ties the serials to this test's supplier. It
        // has to be set before the receipt below, which buys U1, U2 and U3 at 100 apiece.
        tag = s.id;
        post(Doc::Receipt, s, {{g, 1, 100, 1, "U1" + tag}, {g, 1, 100, 1, "U2" + tag}, {g, 1, 100, 1, "U3" + tag}});
    }
    // What a refused call must leave as it was.
    QString written() const
    {
        // Four figures joined into one text: the supplier's ghsjb rows, its PJ_RK documents of
        // kind 4, the balance of the 现金 account and the supplier's Provide_Money. One comparison
        // then shows a change in any of them.
        return QStringList({scalar("select count(*) from ghsjb where dw_id = " + q(s.id)).toString(),
                            scalar("select count(*) from PJ_RK where Dj_zt = 4 and Provide_id = " + q(s.id)).toString(),
                            scalar("select dqje from Settlement where Settlement = '现金'").toString(),
                            scalar("select Provide_Money from ProvideBasic where Provide_id = " + q(s.id)).toString()})
            .join('|');
    }
    static void set(DataSet& d, int row, const char* field, const Value& v)
    {
        // Rows are counted from 0 by the callers and from 1 by setRecNo.
        d.setRecNo(row + 1);
        d.edit();
        d.setValue(QString::fromLatin1(field), v);
        d.post();
    }
    Partner s;
    QString g, tag;
};

TEST_F(PriceProtection, TheServerRefusesWithAReasonAndWritesNothing)
{
    // The other supplier's unit X1 is of the same goods at the same price, so that case differs
    // from a valid one by the supplier.
    const Partner other = supplier("价保别家");
    const QString h = goods("价保别货");
    post(Doc::Receipt, other, {{g, 1, 100, 1, "X1" + tag}});
    post(Doc::Receipt, s, {{g, 1, 100, 1, "U4" + tag}});
    // U4 was bought from the right supplier at the right price and then given back, which leaves
    // the return as the reason to refuse it.
    post(Doc::PurchaseReturn, s, {{g, 1, 100, 1, "U4" + tag}});
    using Change = std::function<void(GhsJbPackets&)>;
    // Each change spoils one aspect of a document that is otherwise accepted. The lines make 20 +
    // 10 = 30 due with 30 paid, so 31 in yfje no longer equals the differences and 31 in sfje is
    // one more than the due.
    const struct {
        const char* name;
        Change change;
        // A fragment that the server's reason must contain, so a refusal for a different reason
        // fails the case.
        const char* reply;
    } cases[] = {
        {"unknown supplier", [](GhsJbPackets& p) { set(p.head, 0, "Ghs_id", "没有的"); }, "不存在"},
        {"no lines", [](GhsJbPackets& p) { p.lines.emptyDataSet(); }, "请选择要价保的商品"},
        {"a serial twice", [](GhsJbPackets& p) { set(p.lines, 1, "ch", p.lines.valueAt(0, p.lines.fieldIndex("ch"))); },
         "重复"},
        {"another supplier's unit", [&](GhsJbPackets& p) { set(p.lines, 0, "Auto_ID", purchaseRow("X1" + tag)); },
         "不是该供货商"},
        {"a unit given back to the supplier",
         [&](GhsJbPackets& p) {
             set(p.lines, 0, "Auto_ID", purchaseRow("U4" + tag));
             set(p.lines, 0, "ch", "U4" + tag);
         },
         "不是该供货商"},
        {"another goods", [&](GhsJbPackets& p) { set(p.lines, 0, "spid", h); }, "不是该供货商"},
        {"a price other than the receipt's", [](GhsJbPackets& p) { set(p.lines, 0, "dj", Currency::fromInt(90)); },
         "不符"},
        {"an adjusted price below 0", [](GhsJbPackets& p) { set(p.lines, 0, "dj1", Currency::fromInt(-10)); }, "之间"},
        {"an adjusted price above the price", [](GhsJbPackets& p) { set(p.lines, 0, "dj1", Currency::fromInt(120)); },
         "之间"},
        {"due not the differences", [](GhsJbPackets& p) { set(p.head, 0, "yfje", Currency::fromInt(31)); }, "不符"},
        {"paid below 0", [](GhsJbPackets& p) { set(p.head, 0, "sfje", Currency::fromInt(-1)); }, "实付金额"},
        {"paid above the due", [](GhsJbPackets& p) { set(p.head, 0, "sfje", Currency::fromInt(31)); }, "实付金额"},
        {"cash without an account", [](GhsJbPackets& p) { set(p.head, 0, "fkfs", ""); }, "请选择付款方式"},
        {"cash into no such account", [](GhsJbPackets& p) { set(p.head, 0, "fkfs", "没有的账户"); }, "不存在"},
        {"no such settlement kind", [](GhsJbPackets& p) { set(p.head, 0, "fkzt", 3); }, "付款状态"},
    };
    // Taken after the receipts and the return above, whose own effects must not count as a change.
    const QString before = written();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GhsJbPackets p;
        // Built afresh for each case, so one case's change does not reach the next.
        buildGhsJb(p, s, {{g, "U1" + tag, 100, 80}, {g, "U2" + tag, 100, 90}}, 30, true);
        c.change(p);
        EXPECT_NE(sendGhsJb(p), 0);
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.reply))) << pub().Result_Str.toStdString();
        EXPECT_EQ(written(), before);
    }
    // The same document unchanged is taken.
    ASSERT_EQ(saveGhsJb(s, {{g, "U1" + tag, 100, 80}, {g, "U2" + tag, 100, 90}}, 30, true), 0)
        << pub().Result_Str.toStdString();
    // An accepted document does move these figures, so their staying equal in the loop means
    // something.
    EXPECT_NE(written(), before);
}

TEST_F(PriceProtection, CashComesIntoTheAccountAndAPrepaymentIsACreditALaterPurchaseDeducts)
{
    // The account's figure as the account summary works it out over all dates, not the balance
    // stored in Settlement.
    const auto summary = [] {
        DataSet d;
        EXPECT_TRUE(Select_SQL(qm::testing::accountSummaryOverAllDatesSql("现金"), d));
        return d.value("je").toCurrency();
    };
    // Read anew at each call; a negative figure is credit the shop holds with the supplier.
    const auto owed = [this] {
        return scalar("select Provide_Money from ProvideBasic where Provide_id = " + q(s.id)).toCurrency();
    };
    const auto cost = [this] { return scalar("select Part_CB from Stock where P_ID = " + q(g)).toCurrency(); };
    // Starting figures: the checks below compare differences, so whatever the account already
    // holds does not matter.
    const Currency cash = summary(), owing = owed(), unitCost = cost();

    // 支付现金: 25 of the 30 due comes into the account; the rest is let off; nothing is owed.
    ASSERT_EQ(saveGhsJb(s, {{g, "U1" + tag, 100, 80}, {g, "U2" + tag, 100, 90}}, 25, true), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(summary() - cash, Currency::fromInt(25));
    qm::testing::expectAccountRule("现金", "price protection paid in cash");
    EXPECT_EQ(owed(), owing);
    // Three units at 100 make 300; less the 30 due that is 270, or 90 a unit. The cost falls by
    // the full due, not by the 25 paid.
    EXPECT_EQ(cost(), unitCost - Currency::fromInt(10)) << "the three units in stock are worth 30 less";
    // Each line's row repeats the amounts of its document, so one document with two lines gives
    // two rows with 25 and 30.
    EXPECT_EQ(
        scalar("select count(*) from ghsjb where zfzt = 1 and sfje = 25 and yfje = 30 and dw_id = " + q(s.id)).toInt(),
        2);

    // The document is no receipt or payment: neither reversed nor deleted.
    const QString number = scalar("select id from PJ_RK where Dj_zt = 4 and Provide_id = " + q(s.id)).toString();
    const QString kept = written();
    // A reversal packet naming the saved document with its due negated. The first two calls below
    // take this packet, the third just the number, and all three must refuse.
    DataSet undo;
    undo.addFieldDef("id", FieldType::String, 20);
    undo.addFieldDef("bz", FieldType::String, 50);
    undo.addFieldDef("Dj_zt", FieldType::Integer);
    undo.addFieldDef("YF_je", FieldType::Currency);
    undo.createDataSet();
    undo.append();
    undo.setValue("id", number);
    undo.setValue("bz", "撤销");
    undo.setValue("Dj_zt", 4);
    undo.setValue("YF_je", Currency::fromInt(-30));
    undo.post();
    PublicState& ps = pub();
    EXPECT_NE(ps._Server->Update_Fjz_Rkd(ps.Client_Database, ps.Result_Str, rpc::Variant::packet(undo.data())), 0);
    EXPECT_NE(ps._Server->Update_Delete_Rkd(ps.Client_Database, ps.Result_Str, rpc::Variant::packet(undo.data())), 0);
    EXPECT_NE(ps._Server->Delete_Fkd(ps.Client_Database, ps.Result_Str, number, "admin"), 0);
    EXPECT_EQ(written(), kept);

    // 存入预付款: 20 of 30 stays with the supplier as the shop's credit; no account moves. U1
    // stands at its protected price now.
    ASSERT_EQ(saveGhsJb(s, {{g, "U1" + tag, 80, 70}, {g, "U3" + tag, 100, 80}}, 20, false), 0)
        << pub().Result_Str.toStdString();
    // Due is (80 - 70) + (100 - 80) = 30. The account still shows just the 25 from the first
    // document, because a prepayment brings in no cash.
    EXPECT_EQ(summary() - cash, Currency::fromInt(25));
    // The credit is the 20 paid, not the 30 due, and it lowers Provide_Money.
    EXPECT_EQ(owed() - owing, Currency::fromInt(-20));
    ledgers::LedgerFilter f;
    f.name = s.name;
    f.everything = true;
    DataSet statistics;
    ASSERT_TRUE(Select_SQL(ledgers::pageSql(ledgers::sideOf(ledgers::Side::Supplier), ledgers::Page::Statistics, f),
                           statistics));
    ASSERT_EQ(statistics.recordCount(), 1);
    // The supplier statistics page must arrive at the same credit as the stored figure.
    EXPECT_EQ(statistics.value("je").toCurrency() - owing, Currency::fromInt(-20));

    // A later receipt deducts it: 50 due, 30 paid, 20 from the credit; nothing owed after.
    post(Doc::Receipt, s, {{g, 1, 50}}, "张伟", {}, {{"sfje", 30}, {"yfk", 20}});
    // The receipt leaves 50 - 30 = 20 unpaid, which uses up the credit of 20 and brings the figure
    // back to where it started.
    EXPECT_EQ(owed(), owing);
    qm::testing::expectAccountRule("现金", "the receipt after");
}

// ---- the form

class PriceProtectionForm : public PriceProtection {
protected:
    void SetUp() override
    {
        PriceProtection::SetUp();
        // The flag is cleared everywhere before it is set, so this supplier is the one default the
        // form can find.
        ASSERT_TRUE(qm::testing::execStraight("update ProvideBasic set mr = 0 where mr = 1"));
        ASSERT_TRUE(qm::testing::execStraight("update ProvideBasic set mr = 1 where Provide_id = " + q(s.id)));
        // Last choices the form is to restore. They differ from the 张伟 and 现金 used elsewhere in
        // these tests, so a match shows they came from here.
        IniFile ini = IniFile::sysSetup();
        ini.writeString("F_Ghsjb", "AdvComboBox_jbr", "李娜");
        ini.writeString("F_Ghsjb", "AdvComboBox_fkfs", "支付宝");
    }
    void TearDown() override
    {
        // The default flag and the ini section outlast the form, so they are removed before the
        // base fixture takes down its own part.
        qm::testing::execStraight("update ProvideBasic set mr = 0 where Provide_id = " + q(s.id));
        IniFile::sysSetup().eraseSection("F_Ghsjb");
        PriceProtection::TearDown();
    }
    // Does what entering a serial in the box does: the text first, then the handler that reads it.
    static void serial(TF_Ghsjb& form, const QString& text)
    {
        form.Edit_ch->setText(text);
        form.serialEntered();
    }
    // One text per line, serial|adjusted price|difference, for example U1...|80.00|20.00. A
    // dataset that is not open gives an empty list.
    static QStringList lines(const DataSet& d)
    {
        QStringList out;
        for (int r = 0; d.active() && r < d.recordCount(); ++r)
            out << d.valueAt(r, d.fieldIndex("ch")).toString() + '|'
                    + d.valueAt(r, d.fieldIndex("dj1")).toCurrency().toFixed(2) + '|'
                    + d.valueAt(r, d.fieldIndex("ce")).toCurrency().toFixed(2);
        return out;
    }
    // Writes through the grid's model, which runs the price check without a cell editor; typePrice
    // further down goes through the keyboard.
    static void typeAdjusted(TF_Ghsjb& form, int row, const char* price)
    {
        QAbstractItemModel* m = form.DBGridEh1->model();
        m->setData(m->index(row, form.DBGridEh1->columnOf("dj1")), QString::fromLatin1(price), Qt::EditRole);
    }
};

TEST_F(PriceProtectionForm, OpensOnTheDefaultSupplierAndTakesUnitsByTheirSerial)
{
    // The form reads the default supplier and the last choices as it is constructed, so SetUp has
    // to have written them by now.
    TF_Ghsjb form;
    EXPECT_EQ(form.Edit_ghsmc->text(), s.name);
    EXPECT_EQ(form.AdvComboBox_jbr->currentText(), "李娜");
    EXPECT_EQ(form.AdvComboBox_fkfs->currentText(), "支付宝");
    EXPECT_TRUE(form.RadioButton_yfk->isChecked());
    // Prepayment is the chosen kind, so the account box is disabled although it shows the restored
    // account.
    EXPECT_FALSE(form.AdvComboBox_fkfs->isEnabled());
    // The start date of the history search opens on the first of a month, whatever day the test
    // runs.
    EXPECT_EQ(form.DateTimePicker1->date().day(), 1);

    serial(form, "U1" + tag);          // the exact serial
    // The spaces around it are dropped before the comparison, so this counts as U1 again and not
    // as a missing serial.
    serial(form, " U1" + tag + " ");   // already a line
    serial(form, tag);                 // in every unit: several
    // A part of a serial is enough when a single unit contains it: here U2, which becomes the
    // second line.
    serial(form, "2" + tag);           // in one unit only
    serial(form, "NONE" + tag);
    EXPECT_EQ(lines(form.ClientDataSet1), QStringList({"U1" + tag + "|100.00|0.00", "U2" + tag + "|100.00|0.00"}));
    // Five entries, three messages: the two that found their unit say nothing.
    EXPECT_EQ(sink.texts(), QStringList({pp::kSerialTwice, pp::kSerialAmbiguous, pp::kSerialMissing}));
    // A serial that was not found stays in the box to be corrected.
    EXPECT_TRUE(form.Edit_ch->text().startsWith("NONE"));

    // The amounts follow each line change; a price beyond the purchase price is refused.
    typeAdjusted(form, 0, "80");
    // (100 - 80) + (100 - 100) = 20.
    EXPECT_EQ(form.Edit_yfje->text(), "20.00");
    // The paid amount follows the due until the operator types another.
    EXPECT_EQ(form.Edit_sfje->text(), "20.00");
    sink.shown.clear();
    typeAdjusted(form, 1, "120");
    EXPECT_EQ(sink.texts(), QStringList({pp::kAdjustedRefused}));
    // The refused 120 leaves the second line at 100 with no difference.
    EXPECT_EQ(lines(form.ClientDataSet1), QStringList({"U1" + tag + "|80.00|20.00", "U2" + tag + "|100.00|0.00"}));
    // Answers the question deleteLine asks; without a scripted answer the default applies.
    sink.scripted = {ui::Answer::Yes};
    form.ClientDataSet1.setRecNo(2);
    form.deleteLine();
    EXPECT_EQ(form.ClientDataSet1.recordCount(), 1);
    // The deleted line had a difference of 0, so the amounts stay at 20.
    EXPECT_EQ(form.Edit_sfje->text(), "20.00");

    // With lines the supplier stays.
    ::qm::testing::OnModal<QDialog> picker([](QDialog* d) { d->reject(); });
    // With lines present the click must open nothing; the handler above would reject a dialog that
    // did appear, so the test cannot hang on it.
    form.Button_Ghs->click();
    EXPECT_EQ(picker.seen(), 0);
    EXPECT_EQ(form.supplierId(), s.id);
}

TEST_F(PriceProtectionForm, TheDialogsOfferTheUnitsStillInStockAndMergeThemBySerial)
{
    // The sale takes U3 out of stock, leaving two of the three units to offer.
    post(Doc::Sale, customer("价保买家"), {{g, 1, 150, 1, "U3" + tag}});
    TF_Ghsjb form;
    // U1 is a line before the dialogs are used, so the first pick has to update one line and add
    // another.
    serial(form, "U1" + tag);
    // Runs the picker and its price dialog once with the given price and remark. Both are modal
    // and hold up addGoods, so the handlers are set up before the call and work from inside it.
    const auto pickAt = [&](const char* price, const char* remark) {
        // One goods bought from the supplier: the picker opens its price dialog at once.
        int units = -1;
        QString caption;
        ::qm::testing::OnModal<TF_Ghsjb_je> prices([&](TF_Ghsjb_je* d) {
            // Noted while the dialog is open and checked after addGoods returns.
            units = d->CDS_Units.recordCount();
            d->Edit_dj->setText(QString::fromLatin1(price));
            d->applyPrice();
            d->Edit_bz->setText(QString::fromUtf8(remark));
            d->Button_Save->click();
        });
        // The picker is saved once its price dialog has been and gone.
        std::function<void()> finish;
        ::qm::testing::OnModal<TF_Ghsjb_spxx> goods([&](TF_Ghsjb_spxx* d) {
            caption = d->windowTitle();
            // Looks every 10 ms until the price dialog has been seen and the picker is the active
            // modal window again, then saves. The function captures itself by reference, which
            // works because it lives in pickAt until addGoods has returned.
            finish = [&, d] {
                if (prices.seen() && QApplication::activeModalWidget() == d) d->Button_Save->click();
                else QTimer::singleShot(10, finish);
            };
            QTimer::singleShot(10, finish);
        });
        form.addGoods();
        EXPECT_EQ(units, 2);   // U1 and U2; U3 was sold
        EXPECT_EQ(caption, "选择商品[供货商：" + s.name + "]");
    };
    pickAt("70", "第一次");
    // U1 now carries the picked price and U2 has joined it: 100 - 70 = 30 on each, 60 together.
    EXPECT_EQ(lines(form.ClientDataSet1), QStringList({"U1" + tag + "|70.00|30.00", "U2" + tag + "|70.00|30.00"}));
    EXPECT_EQ(form.Edit_yfje->text(), "60.00");
    pickAt("60", "第二次");
    // Still two lines. The difference is taken from the purchase price of 100, not from the
    // earlier 70, so it is 40 each and 80 in all.
    EXPECT_EQ(lines(form.ClientDataSet1), QStringList({"U1" + tag + "|60.00|40.00", "U2" + tag + "|60.00|40.00"}));
    EXPECT_EQ(form.ClientDataSet1.value("bz").toString(), "第二次");
    EXPECT_EQ(form.Edit_sfje->text(), "80.00");
}

TEST_F(PriceProtectionForm, SaveChecksInOrderAsksAboutTheDiscountAndStartsTheNextDocument)
{
    TF_Ghsjb form;
    // Undoes the restored employee, and the account two lines down, so that the checks for missing
    // choices can fire.
    form.AdvComboBox_jbr->setCurrentIndex(-1);
    // The account is asked for when paying in cash, so the cash kind is chosen to reach that
    // check.
    form.RadioButton_xj->setChecked(true);
    form.AdvComboBox_fkfs->setCurrentIndex(-1);
    // Returns the messages so far and forgets them, so each expectation sees just those of the
    // save before it.
    const auto said = [&] {
        const QStringList t = sink.texts();
        sink.shown.clear();
        return t;
    };
    // Four things are wrong in turn, and each save reports just the first: employee, account,
    // lines, then amount. Putting one right brings out the next.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(said(), QStringList({"请选择经办人！"}));
    form.AdvComboBox_jbr->setCurrentText("张伟");
    EXPECT_FALSE(form.save());
    EXPECT_EQ(said(), QStringList({"请选择付款方式！"}));
    form.AdvComboBox_fkfs->setCurrentText("现金");
    EXPECT_FALSE(form.save());
    EXPECT_EQ(said(), QStringList({"请选择要价保的商品！"}));
    serial(form, "U1" + tag);
    typeAdjusted(form, 0, "90");
    // The due is 100 - 90 = 10, so 11 is one too many.
    form.Edit_sfje->setText("11");
    EXPECT_FALSE(form.save());
    EXPECT_EQ(said(), QStringList({"实付金额不能大于应付金额！"}));

    // Less paid than due: asked, No by default keeps everything.
    form.Edit_sfje->setText("0");
    form.Edit_bz->setText("价保备注");
    // No answer is scripted, so the question gets its default, No, and the save stops before
    // anything is sent.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(said(), QStringList({pp::kDiscountQuestion}));
    EXPECT_EQ(scalar("select count(*) from ghsjb where dw_id = " + q(s.id)).toInt(), 0);
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(form.save()) << sink.texts().join('\n').toStdString();
    // One line, so one row, holding 0 paid of 10 due.
    EXPECT_EQ(scalar("select count(*) from ghsjb where sfje = 0 and yfje = 10 and zfzt = 1 and fkfs = '现金' and "
                     "u_name = 'admin'"
                     " and bz = '价保备注' and dw_id = "
                     + q(s.id))
                  .toInt(),
              1);
    // The next document: default supplier, no lines, amounts 0; employee, account and kind kept.
    EXPECT_EQ(form.ClientDataSet1.recordCount(), 0);
    EXPECT_EQ(form.Edit_yfje->text(), "0.00");
    EXPECT_TRUE(form.Edit_bz->text().isEmpty());
    // Kept from the document just saved, not read from the 李娜 and 支付宝 that SetUp stored.
    EXPECT_EQ(form.AdvComboBox_jbr->currentText(), "张伟");
    EXPECT_EQ(form.AdvComboBox_fkfs->currentText(), "现金");
    EXPECT_TRUE(form.RadioButton_xj->isChecked());

    // The unit saved again: the server refuses nothing here (still in stock), a unit given
    // back to the supplier since it was picked is.
    post(Doc::Sale, customer("价保买家"), {{g, 1, 150, 1, "U2" + tag}});
    serial(form, "U3" + tag);
    // The line's price was not lowered, so due and paid are both 0 and there is no discount to ask
    // about.
    ASSERT_TRUE(form.save());
    serial(form, "U3" + tag);
    // The return comes after the unit became a line, so the form still holds it and it is the
    // server that has to refuse.
    post(Doc::PurchaseReturn, s, {{g, 1, 100, 1, "U3" + tag}});
    sink.shown.clear();
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(sink.texts().join('\n').startsWith("服务器返回提示！")) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(form.ClientDataSet1.recordCount(), 1);   // left for another try
}

// A unit protected before is offered at its protected price and protected on from there; the
// same document sent twice under its key is booked once.
TEST_F(PriceProtectionForm, AProtectedUnitIsOfferedAtItsProtectedPriceAndASaveSentTwiceBooksOnce)
{
    GhsJbPackets p;
    // The key goes into the head packet, so sending the same packets again repeats it.
    buildGhsJb(p, s, {{g, "U1" + tag, 100, 70}}, 30, true, QStringLiteral("现金"), tag + "-KEY");
    ASSERT_EQ(sendGhsJb(p), 0) << pub().Result_Str.toStdString();
    const QString once = written();
    // The repeat also returns 0. What tells it apart is the reply, which names the document
    // already saved.
    ASSERT_EQ(sendGhsJb(p), 0) << pub().Result_Str.toStdString();
    EXPECT_TRUE(pub().Result_Str.startsWith(QStringLiteral("该单据已经保存过，单号：JB")))
        << pub().Result_Str.toStdString();
    // Neither rows nor money are added by the repeat.
    EXPECT_EQ(written(), once);

    TF_Ghsjb form;
    form.RadioButton_xj->setChecked(true);
    form.AdvComboBox_fkfs->setCurrentText("现金");
    serial(form, "U1" + tag);
    ASSERT_EQ(form.ClientDataSet1.recordCount(), 1);
    // The purchase price offered is the 70 agreed in the earlier document, not the 100 of the
    // receipt.
    EXPECT_EQ(form.ClientDataSet1.valueAt(0, form.ClientDataSet1.fieldIndex("dj")).toCurrency(), Currency::fromInt(70));
    typeAdjusted(form, 0, "40");
    // 70 - 40 = 30, counted from the protected price.
    EXPECT_EQ(form.Edit_yfje->text(), "30.00");
    ASSERT_TRUE(form.save()) << sink.texts().join('\n').toStdString();
    // The two documents add up to the whole fall from 100 to 40: 30 + 30 = 60.
    EXPECT_EQ(scalar("select sum(dj - dj1) from ghsjb where ch = " + q("U1" + tag)).toCurrency(),
              Currency::fromInt(60));
}

TEST_F(PriceProtectionForm, ClosingWithLinesAsksAndTheHistoryListsEachDocumentOnce)
{
    ASSERT_EQ(saveGhsJb(s, {{g, "U1" + tag, 100, 80}, {g, "U2" + tag, 100, 90}}, 30, false), 0);
    ASSERT_EQ(saveGhsJb(s, {{g, "U3" + tag, 100, 50}}, 50, true), 0);
    TF_Ghsjb form;
    serial(form, "U1" + tag);
    sink.shown.clear();
    // The question gets its default answer, which keeps the form open with its line.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(sink.texts(), QStringList({pp::kClosingQuestion}));

    form.RzPageControl1->setCurrentIndex(1);
    // Both documents were saved just now, so a search starting today still finds them.
    form.DateTimePicker1->setDate(QDate::currentDate());
    form.AdvEditBtn_ghs->setText(s.name);
    form.BitBtn1->click();
    // Two documents, although their lines are three.
    ASSERT_EQ(form.CDS_Jbjl.recordCount(), 2);
    QStringList docs;
    for (int r = 0; r < 2; ++r)
        docs << form.CDS_Jbjl.valueAt(r, form.CDS_Jbjl.fieldIndex("zfbz")).toString() + '|'
                + form.CDS_Jbjl.valueAt(r, form.CDS_Jbjl.fieldIndex("yfje")).toCurrency().toFixed(2);
    // Sorted so that the check does not depend on the order in which the history lists them.
    docs.sort();
    // The first document is 20 + 10 = 30 as prepayment, the second 100 - 50 = 50 in cash.
    EXPECT_EQ(docs, QStringList({"存入预付款|30.00", "现金支付|50.00"}));
    // historyLines loads the lines of the current document, so the one with two lines is made
    // current first.
    form.CDS_Jbjl.locate("zfbz", "存入预付款");
    form.historyLines();
    EXPECT_EQ(form.CDS_Jbmx.recordCount(), 2);
    // Found by a serial's part or the goods' name, within the date and the supplier.
    form.Edit_cx->setText("3" + tag);
    form.BitBtn1->click();
    // This part occurs in the serial of U3 alone, which is on the cash document.
    EXPECT_EQ(form.CDS_Jbjl.recordCount(), 1);
    form.Edit_cx->setText("价保货");
    form.BitBtn1->click();
    // Both documents contain these goods.
    EXPECT_EQ(form.CDS_Jbjl.recordCount(), 2);
    form.AdvEditBtn_ghs->setText("别的供货商");
    form.BitBtn1->click();
    EXPECT_EQ(form.CDS_Jbjl.recordCount(), 0);
    // With no document found the lines of the earlier one are closed, not left on show.
    EXPECT_FALSE(form.CDS_Jbmx.active());
}

// What the fixture's sink records, shown the way the program shows it: a modal box that takes
// the keyboard from the cell editor and runs its own event loop until it is closed.
class BoxedSink : public ui::Sink {
public:
    // Keeps a reference, so the recording sink has to outlive this one.
    explicit BoxedSink(ui::RecordingSink& record) : m_record(record) {}
    void showMessage(const QString& text) override
    {
        // Recorded before the box opens, so the message is already listed while the box's event
        // loop runs.
        m_record.showMessage(text);
        run(text);
    }
    ui::Answer messageBox(const QString& text, const QString& caption, ui::Icon icon, ui::Buttons buttons,
                          ui::Answer defaultAnswer) override
    {
        // The answer comes from the script or the default; closing the box has no say in it.
        const ui::Answer a = m_record.messageBox(text, caption, icon, buttons, defaultAnswer);
        run(text);
        return a;
    }
    void setBusy(bool busy) override { m_record.setBusy(busy); }

private:
    static void run(const QString& text)
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        // Closes the box from inside its own loop after 20 ms. The box is the timer's context, so
        // the call cannot reach a box that is gone.
        QTimer::singleShot(20, &box, [&box] { box.accept(); });
        box.exec();
    }
    ui::RecordingSink& m_record;
};

// The operator's way into a price cell: the cell made current, the figures typed over it,
// then Enter; afterwards whatever the key left queued runs.
void typePrice(QWidget* window, DataGrid* grid, int row, const char* price)
{
    window->show();
    window->activateWindow();
    // Key strokes need an active window with a focus widget. A failure here leaves this helper,
    // not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, grid->columnOf("dj1")));
    // The focus widget is asked for at each stroke, because typing moves the focus from the grid
    // to the cell's editor.
    for (const char* c = price; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Long enough for a message box, which closes after 20 ms, and for events queued behind it.
    QTest::qWait(80);
}

TEST_F(PriceProtectionForm, APriceAboveTheOneReceivedTypedWithEnterIsRefusedAndTheGridsGoOn)
{
    // Wraps the fixture's sink, so the texts can still be read from sink while real boxes appear.
    BoxedSink boxed(sink);
    ui::Sink* previous = ui::setSink(&boxed);
    {
        // The form has its own block and is destroyed while the boxed sink is still in place.
        TF_Ghsjb form;
        EXPECT_TRUE(form.Button_Ghs->isEnabled());
        serial(form, "U1" + tag);
        serial(form, "U2" + tag);
        EXPECT_FALSE(form.Button_Ghs->isEnabled());   // the supplier stays while there are lines
        sink.shown.clear();
        typePrice(&form, form.DBGridEh1, 0, "120");
        // Exactly one refusal: the box takes the focus from the editor, and that must not submit
        // the same price a second time.
        EXPECT_EQ(sink.texts(), QStringList({pp::kAdjustedRefused}));
        // The next cell has to accept typing after the refusal; the first line is back at 100 and
        // adds nothing to the 30 due.
        typePrice(&form, form.DBGridEh1, 1, "70");
        EXPECT_EQ(lines(form.ClientDataSet1), QStringList({"U1" + tag + "|100.00|0.00", "U2" + tag + "|70.00|30.00"}));
        EXPECT_EQ(form.Edit_yfje->text(), "30.00");

        // One answer for each of the two deletions.
        sink.scripted = {ui::Answer::Yes, ui::Answer::Yes};
        form.deleteLine();
        form.deleteLine();
        EXPECT_EQ(form.ClientDataSet1.recordCount(), 0);
        // Once the last line is gone the supplier may be changed again.
        EXPECT_TRUE(form.Button_Ghs->isEnabled());
    }
    {
        // The price dialog opened directly for these goods. Nothing was sold or returned in this
        // test, so it offers all three units.
        TF_Ghsjb_je dialog(s.id, {g, "价保货", {}, {}});
        ASSERT_TRUE(dialog.load());
        ASSERT_EQ(dialog.CDS_Units.recordCount(), 3);
        sink.shown.clear();
        typePrice(&dialog, dialog.DBGridEh1, 0, "120");
        EXPECT_EQ(sink.texts(), QStringList({pp::kAdjustedRefused}));
        typePrice(&dialog, dialog.DBGridEh1, 1, "90");
        const auto dj1 = [&dialog](int r) {
            return dialog.CDS_Units.valueAt(r, dialog.CDS_Units.fieldIndex("dj1")).toCurrency();
        };
        // The refused 120 left the first unit at its purchase price, while the second took its 90.
        EXPECT_EQ(dj1(0), Currency::fromInt(100));
        EXPECT_EQ(dj1(1), Currency::fromInt(90));
        dialog.reject();
    }
    // The earlier sink goes back while boxed, a local of this test, still exists.
    ui::setSink(previous);
}

TEST(PriceProtectionLines, TextsAreCutToThePacketsBytesNeverInsideACharacter)
{
    DataSet lines;
    pp::createLines(lines);
    // The character takes two bytes in GBK, so 120 of them are 240.
    const QString wide(120, QChar(0x4E2D));   // 240 bytes
    pp::mergeUnit(lines, {"G1", "a" + wide, "", "S1", Currency::fromInt(10), Currency::fromInt(8), "a" + wide, 1});
    // One byte for the letter and 99 x 2 for the rest; a hundredth character would end at byte
    // 201.
    EXPECT_EQ(lines.value("bz").toString(), "a" + QString(99, QChar(0x4E2D)));   // 199 of 200 bytes
    // 1 + 24 x 2 = 49; one more character would make 51.
    EXPECT_EQ(gbk::byteWidth(lines.value("spmc").toString()), 49);
    EXPECT_EQ(lines.value("ce").toCurrency(), Currency::fromInt(2));
    // Merged again by serial: the adjusted price and remark change, nothing is added.
    pp::mergeUnit(lines, {"G1", "", "", "S1", Currency::fromInt(99), Currency::fromInt(5), "新", 1});
    EXPECT_EQ(lines.recordCount(), 1);
    // The 99 passed with the second merge is ignored, because a line keeps the price it was added
    // with.
    EXPECT_EQ(lines.value("dj").toCurrency(), Currency::fromInt(10));
    // 10 - 5 = 5, worked out from the kept price; the passed 99 would have given 94.
    EXPECT_EQ(lines.value("ce").toCurrency(), Currency::fromInt(5));
}

}   // namespace

// The serial box of a price protection finds the supplier's unit through the serial index on a
// ledger of rows mostly without a serial, not through every unit in stock.
TEST(PriceProtectionLookUp, AUnitIsFoundThroughTheSerialIndex)
{
    using qm::testing::KeyedRows;
    const std::unique_ptr<qm::sql::Database> db = qm::testing::mostlyKeylessShop();
    ASSERT_TRUE(db);
    // The start of the plan's text: the index by name, searched by equality on ch.
    const QString serialIndex = QStringLiteral("IX_StockChange_SerialUnit (ch=?");
    // The stocked serial is looked up under its own supplier and under another, and then a sold
    // serial is tried. The plan must name the serial index in all three, whether or not the unit
    // can be offered.
    qm::testing::expectEachReadsItsIndex(
        *db,
        {
            {"a unit in stock",
             qm::reports::priceprotection::serialExactSql(KeyedRows::supplier, KeyedRows::stockedSerial), serialIndex},
            {"another supplier's",
             qm::reports::priceprotection::serialExactSql(QStringLiteral("GOTHER"), KeyedRows::stockedSerial),
             serialIndex, ""},
            {"a sold unit", qm::reports::priceprotection::serialExactSql(KeyedRows::supplier, KeyedRows::soldSerial),
             serialIndex, ""},
        });
}

}   // namespace qm::reports::test
