// What the money dialogs save through the server's methods, read back from the account set:
// names, expense and income records, deposits, withdrawals and transfers, new and changed.
#include "backoffice/cashflow/CashForms.h"
#include "backoffice/cashflow/ExpenseForms.h"
#include "backoffice/cashflow/tests/MoneyTestSupport.h"
#include "core/forms/Widgets.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

using namespace qm;
using namespace qm::cashflow;

namespace {

using qm::testing::scalar;
using qm::testing::SignedInMemberTest;
// Drives the money forms as an operator would and checks the result in the database. In place of a
// modal window, the list forms call a handler (showEntry or showDialog) that fills the dialog it
// is given, saves it and returns Accepted or Rejected as save() reports. The form then refreshes
// its data sets, which the tests compare with rows read by SQL. Records and accounts get names
// from unique, so queries by name pick out a test's own rows. Dates must lie inside the period set
// on the list form, or the new row would not show there.
const auto& unique = qm::testing::uniqueName;
// Names go into SQL through q because one of them holds an apostrophe, which would otherwise end
// the string literal.
const auto& q = qm::testing::literal;

class MoneySaves : public SignedInMemberTest {
protected:
    // A missing text gives index -1 and fails here. The ASSERT leaves only this function, so the
    // calling handler still goes on to save.
    static void choose(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
    // A name of the kind saved through the name editor.
    QString newName(const char* prefix, const QString& kind)
    {
        const QString n = unique(prefix);
        TF_Fy_Sr editor(kind);
        editor.Edit1->setText(n);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value; the name
        // comes back even when the save failed.
        EXPECT_TRUE(editor.save()) << lastText().toStdString();
        return n;
    }
    // The account starts with zero balances, so its later dqje is the plain sum of the movements
    // the test made.
    void account(const QString& name)
    {
        server().execStraight(
            QStringLiteral("insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values (%1, 0, 0, 0, 0)")
                .arg(q(name)));
    }
    // Gives the account's stored movements in the order they were entered as one line, such as "CR
    // 0.00 ...; CR -80.50 ...", or an empty string when there are none. Only the two-letter prefix
    // of the number is kept, because the rest differs from run to run.
    static QString movements(const QString& account)
    {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(
            QStringLiteral("select t_id, je, sm from Xj_Yh_jl where mc=%1 order by id").arg(q(account)), ds));
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << fieldText(ds, "t_id").left(2) + QLatin1Char(' ') + fieldMoney(ds, "je").toFixed(2)
                    + QLatin1Char(' ') + fieldText(ds, "sm");
        return rows.join(QStringLiteral("; "));
    }
};

// The outer blanks of the name go but the one inside it stays: the query finds the row by n
// itself. The remark keeps its blanks and its apostrophe.
TEST_F(MoneySaves, NameEditorTrimsTheNameAndKeepsTheRemark)
{
    const QString n = unique("网 费");
    TF_Fy_Sr editor(QStringLiteral("费用"));
    editor.Edit1->setText(QStringLiteral("  ") + n + QStringLiteral(" "));
    editor.Edit2->setText(QStringLiteral(" 含'税 "));
    ASSERT_TRUE(editor.save()) << lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select bz from Fy_Sr where zt='费用' and mc=") + q(n)), QStringLiteral(" 含'税 "));

    TF_Fy_Sr empty(QStringLiteral("收入"));
    // Blanks alone trim to nothing, so this counts as an empty name.
    empty.Edit1->setText(QStringLiteral("   "));
    EXPECT_FALSE(empty.save());
    EXPECT_EQ(lastText(), QStringLiteral("收入名称不能为空！"));

    // A name taken in its kind is refused by the server and the editor stays open with it.
    TF_Fy_Sr again(QStringLiteral("费用"));
    again.Edit1->setText(n);
    EXPECT_FALSE(again.save());
    // Only the lead-in is compared; the text after it comes from the server.
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("服务器返回提示！"))) << lastText().toStdString();
    EXPECT_EQ(again.Edit1->text(), n);
}

TEST_F(MoneySaves, RecordsSaveNewAndChanged)
{
    // The apostrophe in the name, and another in the remark below, show that quotes survive the
    // save and the later queries.
    const QString n = newName("快递's费", QStringLiteral("费用"));
    MoneyRecordsForm list(Kind::Expense);
    list.DateTimePicker1->setDate(QDate(2033, 3, 1));
    list.DateTimePicker2->setDate(QDate(2033, 3, 31));
    // The cast is unchecked, so it holds only while the list passes a MoneyEntryDialog to
    // showEntry. The name was saved beforehand because the dialog's box must already list it.
    list.showEntry = [&](FormBase& f) {
        auto& d = static_cast<MoneyEntryDialog&>(f);
        choose(d.AdvComboBox1, n);
        d.AdvEdit1->clear();   // an empty amount saves a zero record
        choose(d.AdvComboBox2, QStringLiteral("张伟"));
        choose(d.AdvComboBox3, QStringLiteral("银行卡"));
        d.AdvEdit2->setText(QStringLiteral("首'单"));
        d.DateTimePicker1->setDate(QDate(2033, 3, 4));
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    list.addRecord();
    // The list refills its names from the dialog and queries at once.
    EXPECT_GE(list.AdvComboBox1->findText(n), 0);
    // Besides finding the record, this puts the cursor on it; the field reads below and
    // changeRecord() work on the cursor's row.
    ASSERT_TRUE(list.detailSet.locate(QStringLiteral("mc"), Value(n)));
    EXPECT_EQ(fieldMoney(list.detailSet, "je"), Currency());
    EXPECT_EQ(fieldText(list.detailSet, "bz"), QStringLiteral("首'单"));
    EXPECT_EQ(fieldText(list.detailSet, "Settlement"), QStringLiteral("银行卡"));
    // Kept to prove later that the change went to this same record.
    const QString id = fieldText(list.detailSet, "id");

    // The new handler first checks that the dialog opened with the stored values, then changes the
    // amount and the account.
    list.showEntry = [&](FormBase& f) {
        auto& d = static_cast<MoneyEntryDialog&>(f);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改费用支出"));
        EXPECT_EQ(d.AdvComboBox1->currentText(), n);
        EXPECT_EQ(d.DateTimePicker1->date(), QDate(2033, 3, 4));
        d.AdvEdit1->setText(QStringLiteral("1234567.89"));
        choose(d.AdvComboBox3, QStringLiteral("现金"));
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    list.changeRecord();
    EXPECT_EQ(fieldText(list.detailSet, "id"), id);   // the cursor back on the record
    // Still one row for the name: the change updated the record and did not add a second.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fy_Sr_jl where mc=") + q(n)), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select je from Fy_Sr_jl where id=") + id), QStringLiteral("1234567.89"));
    EXPECT_EQ(scalar(QStringLiteral("select Settlement from Fy_Sr_jl where id=") + id), QStringLiteral("现金"));
}

TEST_F(MoneySaves, DepositsWithdrawalsAndTheirChanges)
{
    const QString acct = unique("建行");
    account(acct);
    TF_Money_Yh cash;
    cash.DateTimePicker1->setDate(QDate(2033, 4, 1));
    cash.DateTimePicker2->setDate(QDate(2033, 4, 30));
    // Builds a handler for one amount. The amount is captured by value because it is a parameter
    // of the outer lambda and is gone when the handler runs; acct outlives both and can be held by
    // reference.
    const auto fill = [&](const char* amount) {
        return [&, amount](FormBase& f) {
            auto& d = static_cast<TF_Money_Yh_Crk&>(f);
            choose(d.AdvComboBox1, acct);
            d.AdvEdit1->setText(QString::fromLatin1(amount));
            choose(d.AdvComboBox2, QStringLiteral("李娜"));
            d.DateTimePicker1->setDate(QDate(2033, 4, 8));
            return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    };
    // A zero deposit is accepted and stored as a movement of its own.
    cash.showDialog = fill("0.00");
    cash.depositOrWithdraw(true);
    cash.showDialog = fill("80.5");
    cash.depositOrWithdraw(false);
    // The dialog was given 80.5 without a sign; the withdrawal is what makes it negative.
    EXPECT_EQ(movements(acct), QStringLiteral("CR 0.00 %1入款; CR -80.50 %1出款").arg(acct));
    // Withdrawals show in the figures at once, and the box still lists the account.
    EXPECT_EQ(cash.AdvComboBox1->currentText(), QStringLiteral("所有"));
    ASSERT_TRUE(cash.summarySet.locate(QStringLiteral("Settlement"), Value(acct)));
    // The zero deposit and the withdrawal together: 0.00 - 80.50.
    EXPECT_EQ(fieldMoney(cash.summarySet, "je").toFixed(2), QStringLiteral("-80.50"));

    // The withdrawal changed: shown positive, sent with its old negative amount.
    for (cash.ledgerSet.first(); !cash.ledgerSet.eof(); cash.ledgerSet.next())
        if (fieldText(cash.ledgerSet, "Settlement") == acct && fieldMoney(cash.ledgerSet, "zje") < Currency()) break;
    // The end of the ledger would mean that no row matched. The test for a negative zje skips the
    // zero deposit of the same account and leaves the cursor on the withdrawal.
    ASSERT_FALSE(cash.ledgerSet.eof());
    const QString tId = fieldText(cash.ledgerSet, "T_ID");
    cash.showDialog = [&](FormBase& f) {
        auto& d = static_cast<TF_Money_Yh_Crk&>(f);
        // The dialog knows the direction from the row, so the user again sees and types a positive
        // amount.
        EXPECT_FALSE(d.deposit());
        EXPECT_EQ(d.AdvEdit1->text(), QStringLiteral("80.50"));
        d.AdvEdit1->setText(QStringLiteral("100"));
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    cash.changeRow();
    EXPECT_EQ(fieldText(cash.ledgerSet, "T_ID"), tId);
    EXPECT_EQ(movements(acct), QStringLiteral("CR 0.00 %1入款; CR -100.00 %1出款").arg(acct));
    // The account began at 0 and the new amount replaces the old one, which gives -100; adding it
    // on top would give -180.50.
    EXPECT_EQ(scalar(QStringLiteral("select dqje from Settlement where Settlement=") + q(acct)),
              QStringLiteral("-100"));
}

// The sum over the accounts is the invariant here: a transfer takes from one what it gives to the
// other, whether new, changed or deleted.
TEST_F(MoneySaves, TransfersMoveBothLegsAndKeepTheTotal)
{
    const QString from = unique("招行"), to = unique("浦发");
    account(from);
    account(to);
    TF_Money_Yh cash;
    cash.DateTimePicker1->setDate(QDate(2033, 5, 1));
    cash.DateTimePicker2->setDate(QDate(2033, 5, 31));
    // Needed before the first total(), which adds up the rows this query puts into summarySet.
    cash.query();
    // Walks summarySet to its end, so the cursor has to be placed again before a row of it is
    // used.
    const auto total = [&cash] {
        Currency sum;
        for (cash.summarySet.first(); !cash.summarySet.eof(); cash.summarySet.next())
            sum += fieldMoney(cash.summarySet, "je");
        return sum;
    };
    const Currency before = total();
    cash.showDialog = [&](FormBase& f) {
        auto& d = static_cast<TF_Money_Yh_Zz&>(f);
        choose(d.AdvComboBox1, from);
        choose(d.AdvComboBox3, to);
        d.AdvEdit1->setText(QStringLiteral("250"));
        choose(d.AdvComboBox2, QStringLiteral("张伟"));
        d.DateTimePicker1->setDate(QDate(2033, 5, 6));
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    cash.transfer();
    EXPECT_TRUE(movements(from).startsWith(QStringLiteral("ZZ -250.00"))) << movements(from).toStdString();
    EXPECT_TRUE(movements(to).startsWith(QStringLiteral("ZZ 250.00"))) << movements(to).toStdString();
    // Both legs share one number, which is how a change or a deletion finds the pair.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(distinct t_id) from Xj_Yh_jl where mc in (%1, %2)").arg(q(from), q(to))),
        QStringLiteral("1"));
    EXPECT_EQ(total(), before);

    // A changed transfer replaces both legs under its number.
    ASSERT_TRUE(cash.ledgerSet.locate(QStringLiteral("Settlement"), Value(from)));
    while (!fieldText(cash.ledgerSet, "T_ID").startsWith(QLatin1String("ZZ"))) cash.ledgerSet.next();
    const QString tId = fieldText(cash.ledgerSet, "T_ID");
    // Only the amount is set, so the accounts, the employee and the date go back as the dialog
    // loaded them from the row.
    cash.showDialog = [&](FormBase& f) {
        auto& d = static_cast<TF_Money_Yh_Zz&>(f);
        EXPECT_EQ(d.Hint, tId);
        d.AdvEdit1->setText(QStringLiteral("300"));
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    cash.changeRow();
    EXPECT_EQ(fieldText(cash.ledgerSet, "T_ID"), tId);
    EXPECT_TRUE(movements(from).startsWith(QStringLiteral("ZZ -300.00"))) << movements(from).toStdString();
    // Two rows under the number and not four: the old legs are gone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Xj_Yh_jl where t_id=") + q(tId)), QStringLiteral("2"));
    // The receiver holds 300, not 250 + 300 = 550, so the first amount was taken back.
    EXPECT_EQ(scalar(QStringLiteral("select dqje from Settlement where Settlement=") + q(to)), QStringLiteral("300"));
    EXPECT_EQ(total(), before);

    // Deleting one leg takes the whole transfer away.
    for (cash.ledgerSet.first(); !cash.ledgerSet.eof(); cash.ledgerSet.next())
        if (fieldText(cash.ledgerSet, "Settlement") == to
            && fieldText(cash.ledgerSet, "T_ID").startsWith(QLatin1String("ZZ")))
            break;
    // The cursor must stand on the receiving leg. The change above started from the paying one, so
    // both legs are tried as a starting point.
    ASSERT_FALSE(cash.ledgerSet.eof());
    const int rows = cash.ledgerSet.recordCount();
    // Answers the question deleteRow() asks before it deletes.
    sink.scripted = {ui::Answer::Yes};
    cash.deleteRow();
    // The ledger is one row shorter, although both stored legs are gone, as the two checks after
    // this show.
    EXPECT_EQ(cash.ledgerSet.recordCount(), rows - 1) << sink.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(movements(from), QString());
    EXPECT_EQ(movements(to), QString());
    // With the -300 leg removed the payer is back at its starting balance.
    EXPECT_EQ(scalar(QStringLiteral("select dqje from Settlement where Settlement=") + q(from)), QStringLiteral("0"));
}

}   // namespace
