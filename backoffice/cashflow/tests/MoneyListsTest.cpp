// The money windows' lists over rows of the test's own: the expense and income lists and the
// name list, the account summary and ledger with the rows only this window may change.
#include "backoffice/cashflow/CashForms.h"
#include "backoffice/cashflow/ExpenseForms.h"
#include "backoffice/cashflow/tests/MoneyTestSupport.h"
#include "core/forms/Widgets.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

using namespace qm;
using namespace qm::cashflow;

namespace {

using qm::testing::scalar;
using qm::testing::SignedInMemberTest;
// Names made for one test, so that sums and counts looked up by such a name take in that test's
// rows alone.
const auto& unique = qm::testing::uniqueName;
// Turns a text into a quoted SQL literal; a name with an apostrophe, as used below, would break
// the statements without it.
const auto& q = qm::testing::literal;

// The helpers write straight into the server's tables and so bypass the dialogs and their checks.
// A test can thereby place rows in any period, or rows that the dialogs would refuse.
class MoneyLists : public SignedInMemberTest {
protected:
    // Books one income or expense: zt 0 is an expense and 1 an income. The amount is text that
    // goes into the statement as a bare number.
    void record(const QString& name, int zt, const char* amount, const char* rq,
                const QString& account = QStringLiteral("现金"))
    {
        // The four texts are put in by one arg call, which leaves %5 for the number after it. %3
        // serves twice, as the day and as the start of the time of entry.
        server().execStraight(
            QStringLiteral("insert into Fy_Sr_jl (mc, je, rq, jrrq, Personnel_Name, Settlement, bz, zt, U_Name,"
                           " Chain_name, dqje) values (%1, %2, '%3', '%3 10:00:00', '张伟', %4, '', %5, 'admin',"
                           " '总店', 0)")
                .arg(q(name), QString::fromLatin1(amount), QString::fromLatin1(rq), q(account))
                .arg(zt));
    }
    // Adds a name to the list of one kind; the kind is the Chinese text, 费用 for expenses, not a
    // number.
    void name(const QString& mc, const char* kind)
    {
        server().execStraight(
            QStringLiteral("insert into Fy_Sr (mc, zt) values (%1, '%2')").arg(q(mc), QString::fromUtf8(kind)));
    }
    // Books one leg of an account movement. The sign of je gives the direction, and the two legs
    // of a transfer carry the same tId.
    void movement(const QString& tId, const QString& account, const char* je, const char* rq)
    {
        server().execStraight(
            QStringLiteral("insert into Xj_Yh_jl (t_id, mc, je, rq, jrrq, Personnel_Name, sm, bz, dqje, U_Name,"
                           " Chain_name) values (%1, %2, %3, '%4', '%4 09:00:00', '张伟', '', 'memo', 0,"
                           " 'admin', '')")
                .arg(q(tId), q(account), QString::fromLatin1(je), QString::fromLatin1(rq)));
    }
    // The opening amount also becomes the current one, as %2 fills both columns.
    void account(const QString& name, const char* opening)
    {
        server().execStraight(
            QStringLiteral("insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values (%1, 0, 0, %2, %2)")
                .arg(q(name), QString::fromLatin1(opening)));
    }
    static void period(QDateEdit* from, QDateEdit* to, int y1, int m1, int d1, int y2, int m2, int d2)
    {
        from->setDate(QDate(y1, m1, d1));
        to->setDate(QDate(y2, m2, d2));
    }
    // Leaves the set past its last row, so a test that needs a current row afterwards has to place
    // the cursor again.
    static QStringList column(DataSet& ds, const char* field)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << fieldText(ds, field);
        return out;
    }
    static QString summaryOf(DataSet& ds, const char* keyField, const QString& key, const char* valueField)
    {
        for (ds.first(); !ds.eof(); ds.next())
            if (fieldText(ds, keyField) == key) return fieldMoney(ds, valueField).toFixed(2);
        return QStringLiteral("<none>");
    }
};

TEST_F(MoneyLists, RecordsFilterByPeriodAndNameNewestFirst)
{
    const QString a = unique("车费"), b = unique("快递费");
    name(a, "费用");
    name(b, "费用");
    record(a, 0, "10", "2031-05-02");
    record(a, 0, "20.5", "2031-05-09");
    record(a, 0, "30", "2031-05-05");
    record(a, 0, "99", "2031-06-01");   // after the period
    record(a, 1, "7", "2031-05-03");    // income of the same name
    record(b, 0, "4", "2031-05-04");
    MoneyRecordsForm f(Kind::Expense);
    period(f.DateTimePicker1, f.DateTimePicker2, 2031, 5, 1, 2031, 5, 31);
    f.query();
    // 10 + 20.5 + 30 = 60.50: the 99 lies after the period and the 7 is income.
    EXPECT_EQ(summaryOf(f.summarySet, "mc", a, "zje"), QStringLiteral("60.50"));
    EXPECT_EQ(summaryOf(f.summarySet, "mc", b, "zje"), QStringLiteral("4.00"));

    f.AdvComboBox1->setCurrentIndex(f.AdvComboBox1->findText(a));
    f.query();
    EXPECT_EQ(column(f.summarySet, "mc"), QStringList{a});
    // The rows were inserted as the 2nd, 9th and 5th, so this order can come only from sorting by
    // date, newest first.
    EXPECT_EQ(column(f.detailSet, "rq"),
              (QStringList{QStringLiteral("2031-05-09"), QStringLiteral("2031-05-05"), QStringLiteral("2031-05-02")}));

    MoneyRecordsForm income(Kind::Income);
    period(income.DateTimePicker1, income.DateTimePicker2, 2031, 5, 1, 2031, 5, 31);
    income.query();
    // The same name has separate sums per kind, and the second name, booked as an expense only, is
    // absent here.
    EXPECT_EQ(summaryOf(income.summarySet, "mc", a, "zje"), QStringLiteral("7.00"));
    EXPECT_EQ(summaryOf(income.summarySet, "mc", b, "zje"), QStringLiteral("<none>"));
}

TEST_F(MoneyLists, ViewDetailChoosesTheSummaryName)
{
    const QString a = unique("办公用品");
    name(a, "费用");
    record(a, 0, "12", "2031-07-02");
    MoneyRecordsForm f(Kind::Expense);
    period(f.DateTimePicker1, f.DateTimePicker2, 2031, 7, 1, 2031, 7, 31);
    f.query();
    // viewDetail works on the summary's current row, so the cursor has to stand on the name first.
    ASSERT_TRUE(f.summarySet.locate(QStringLiteral("mc"), Value(a)));
    f.viewDetail();
    EXPECT_EQ(f.AdvComboBox1->currentText(), a);
    EXPECT_EQ(f.RzPageControl1->currentIndex(), 1);
    // No query is called between viewDetail and this check: the command itself has to load the
    // detail for the chosen name.
    EXPECT_EQ(column(f.detailSet, "mc"), QStringList{a});
}

TEST_F(MoneyLists, DeletedRecordLeavesTheDetailAtOnceAndTheSummaryLater)
{
    // The apostrophe carries the quoting test through the query, the deletion and the log entry.
    const QString a = unique("杂费's");
    name(a, "费用");
    record(a, 0, "15.5", "2031-08-03");
    record(a, 0, "4.5", "2031-08-04");
    MoneyRecordsForm f(Kind::Expense);
    period(f.DateTimePicker1, f.DateTimePicker2, 2031, 8, 1, 2031, 8, 31);
    f.AdvComboBox1->setCurrentIndex(f.AdvComboBox1->findText(a));
    f.query();
    ASSERT_EQ(f.detailSet.recordCount(), 2);
    f.detailSet.first();   // the newest: 4.5
    // The answer the confirmation will get. With No, the record has to stay in the list.
    sink.scripted = {ui::Answer::No};
    f.deleteRecord();
    EXPECT_EQ(f.detailSet.recordCount(), 2);
    sink.scripted = {ui::Answer::Yes};
    f.deleteRecord();
    EXPECT_EQ(f.detailSet.recordCount(), 1);
    // The summary still shows 15.5 + 4.5 = 20.00, since deleting takes the row out of the detail
    // without summing again. The query further down brings 15.50.
    EXPECT_EQ(summaryOf(f.summarySet, "mc", a, "zje"), QStringLiteral("20.00"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fy_Sr_jl where mc=") + q(a)), QStringLiteral("1"));
    // The log is matched by its whole text, in which the amount reads 4.5 and not 4.50.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from UseLog where Content=")
                     + q(QStringLiteral("删除费用支出:[费用名称") + a + QStringLiteral("];[付款金额4.5元]"))),
              QStringLiteral("1"));
    f.query();
    EXPECT_EQ(summaryOf(f.summarySet, "mc", a, "zje"), QStringLiteral("15.50"));
}

TEST_F(MoneyLists, NameListComesBackWithTheChosenNameWhileItIsThere)
{
    // The third name is only made up here; the hook below inserts it while the name window is
    // supposed to be open.
    const QString kept = unique("通讯费"), gone = unique("培训费"), added = unique("广告费");
    name(kept, "费用");
    name(gone, "费用");
    MoneyEntryDialog d(Kind::Expense);
    // Stands in for the name window: it changes the table as an operator would and returns, after
    // which the dialog has to read its list again.
    d.showNames = [&](FormBase& list) {
        EXPECT_EQ(list.windowTitle(), QStringLiteral("费用设置"));
        server().execStraight(QStringLiteral("delete from Fy_Sr where mc=") + q(gone));
        name(added, "费用");
        return int(QDialog::Accepted);
    };
    d.AdvComboBox1->setCurrentIndex(d.AdvComboBox1->findText(kept));
    d.openNames();
    // The choice survives the reload because its name is still listed, although another name was
    // removed and a new one added.
    EXPECT_EQ(d.AdvComboBox1->currentText(), kept);
    EXPECT_GE(d.AdvComboBox1->findText(added), 0);
    d.AdvComboBox1->setCurrentIndex(d.AdvComboBox1->findText(added));
    // This time the chosen name itself is removed, so the box has to come back empty rather than
    // move to a neighbouring name.
    d.showNames = [&](FormBase&) {
        server().execStraight(QStringLiteral("delete from Fy_Sr where mc=") + q(added));
        return int(QDialog::Accepted);
    };
    d.openNames();
    EXPECT_EQ(d.AdvComboBox1->currentText(), QString());
    EXPECT_EQ(d.AdvComboBox1->findText(gone), -1);
}

TEST_F(MoneyLists, NameInUseByEitherKindStays)
{
    const QString used = unique("押金"), free = unique("停车费");
    name(used, "费用");
    name(free, "费用");
    record(used, 1, "5", "2031-09-01");   // an income record carries the expense name
    TF_Set_Fy_Sr names;
    names.open(QStringLiteral("费用"));
    ASSERT_TRUE(names.CDS.locate(QStringLiteral("mc"), Value(used)));
    // No answer is scripted, since the refusal comes as a message and not as a question.
    names.deleteClick();
    EXPECT_EQ(lastText(), QStringLiteral("费用已经在使用，不能删除！"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fy_Sr where mc=") + q(used)), QStringLiteral("1"));
    ASSERT_TRUE(names.CDS.locate(QStringLiteral("mc"), Value(free)));
    sink.scripted = {ui::Answer::Yes};
    names.deleteClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Fy_Sr where mc=") + q(free)), QStringLiteral("0"));
    // The row has to leave the loaded set as well as the table.
    EXPECT_FALSE(names.CDS.locate(QStringLiteral("mc"), Value(free)));
}

TEST_F(MoneyLists, SummaryKeepsTheOpeningAmountWhateverThePeriod)
{
    const QString acct = unique("备用金");
    account(acct, "100");
    movement(unique("CR"), acct, "40", "2031-10-05");
    movement(unique("CR"), acct, "-15", "2031-10-20");
    movement(unique("CR"), acct, "1000", "2031-11-02");   // after the period
    TF_Money_Yh f;
    period(f.DateTimePicker1, f.DateTimePicker2, 2031, 10, 1, 2031, 10, 31);
    f.query();
    // 100 opening + 40 - 15 = 125; the 1000 of November falls outside the period.
    EXPECT_EQ(summaryOf(f.summarySet, "Settlement", acct, "je"), QStringLiteral("125.00"));
    period(f.DateTimePicker1, f.DateTimePicker2, 2040, 1, 1, 2040, 1, 31);
    f.query();
    // No movement falls into 2040, so the opening 100 stands alone. The earlier movements are not
    // carried forward either: the figure is the opening amount plus the period's movements, not a
    // running balance.
    EXPECT_EQ(summaryOf(f.summarySet, "Settlement", acct, "je"), QStringLiteral("100.00"));
}

TEST_F(MoneyLists, LedgerRowsOfOtherSourcesStayAsTheyAre)
{
    const QString acct = unique("零用金");
    account(acct, "50");
    record(unique("其它"), 0, "8", "2031-12-03", acct);
    TF_Money_Yh f;
    period(f.DateTimePicker1, f.DateTimePicker2, 2031, 12, 1, 2031, 12, 31);
    f.AdvComboBox1->addItem(acct);
    // The last entry is the one just added.
    f.AdvComboBox1->setCurrentIndex(f.AdvComboBox1->count() - 1);
    f.query();
    // One row for the opening amount and one for the expense record; neither was booked as a
    // movement of this window.
    ASSERT_EQ(f.ledgerSet.recordCount(), 2);
    EXPECT_EQ(column(f.ledgerSet, "sm"), (QStringList{QStringLiteral("期初建账"), QStringLiteral("费用支出")}));
    int opened = 0;
    f.showDialog = [&opened](FormBase&) { return ++opened, int(QDialog::Rejected); };
    for (f.ledgerSet.first(); !f.ledgerSet.eof(); f.ledgerSet.next()) {
        // The commands may move the cursor, so the row number is noted and restored after each.
        // Otherwise the deletion or the loop could go on from another row.
        const int at = f.ledgerSet.recNo();
        sink.shown.clear();
        f.changeRow();
        f.ledgerSet.setRecNo(at);
        f.deleteRow();
        f.ledgerSet.setRecNo(at);
        // One message from each command, so neither passed over the row in silence.
        ASSERT_EQ(sink.shown.size(), 2u);
        EXPECT_EQ(sink.shown[0].text, kOnlyOwnMovements);
        EXPECT_EQ(sink.shown[1].text, kOnlyOwnMovements);
    }
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(f.ledgerSet.recordCount(), 2);
}

TEST_F(MoneyLists, ChangingAMovementOpensItsDialogFilledIn)
{
    const QString from = unique("工行"), to = unique("农行");
    account(from, "0");
    account(to, "0");
    // One number for both legs of the transfer and another for the single withdrawal.
    const QString zz = unique("ZZ"), cr = unique("CR");
    movement(zz, from, "-300", "2032-01-10");
    movement(zz, to, "300", "2032-01-10");
    movement(cr, to, "-45.5", "2032-01-12");
    TF_Money_Yh f;
    period(f.DateTimePicker1, f.DateTimePicker2, 2032, 1, 1, 2032, 1, 31);
    f.query();
    QStringList seen;
    // One hook serves both dialogs; the cast that succeeds tells which one was opened and which
    // boxes to read.
    f.showDialog = [&seen](FormBase& d) {
        if (auto* z = qobject_cast<TF_Money_Yh_Zz*>(&d))
            seen << QStringLiteral("转账 %1→%2 %3 %4")
                        .arg(z->AdvComboBox1->currentText(), z->AdvComboBox3->currentText(), z->AdvEdit1->text(),
                             z->Hint);
        if (auto* c = qobject_cast<TF_Money_Yh_Crk*>(&d))
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(c->windowTitle(), c->AdvComboBox1->currentText(), c->AdvEdit1->text(), c->T_je.toFixed(2),
                             c->DateTimePicker1->date().toString(Qt::ISODate));
        return int(QDialog::Rejected);
    };
    // Either leg of the transfer opens the one dialog with both accounts.
    for (const QString& leg : {from, to}) {
        // Both legs have the same T_ID, so the account is compared too. The break leaves the
        // cursor on the leg that changeRow is to open.
        for (f.ledgerSet.first(); !f.ledgerSet.eof(); f.ledgerSet.next())
            if (fieldText(f.ledgerSet, "T_ID") == zz && fieldText(f.ledgerSet, "Settlement") == leg) break;
        f.changeRow();
    }
    ASSERT_TRUE(f.ledgerSet.locate(QStringLiteral("T_ID"), Value(cr)));
    f.changeRow();
    const QString transfer = QStringLiteral("转账 %1→%2 300.00 %3").arg(from, to, zz);
    // Both legs give the same text, from the paying to the receiving account with a positive
    // 300.00. For the withdrawal the box shows 45.50 without its sign, T_je keeps -45.50, and the
    // negative amount makes the title 出款.
    EXPECT_EQ(seen, (QStringList{transfer, transfer, QStringLiteral("出款 %1 45.50 -45.50 2032-01-12").arg(to)}));
}

TEST_F(MoneyLists, ViewingAnAccountMissingFromTheBoxShowsItsOwnRows)
{
    const QString gone = unique("旧POS机");   // named by movements only, no Settlement row
    movement(unique("CR"), gone, "66", "2032-02-02");
    TF_Money_Yh f;
    period(f.DateTimePicker1, f.DateTimePicker2, 2032, 2, 1, 2032, 2, 28);
    f.query();
    ASSERT_TRUE(f.summarySet.locate(QStringLiteral("Settlement"), Value(gone)));
    f.viewAccount();
    // The box has to show the account although no Settlement row lists it; without that the ledger
    // could not be narrowed to it.
    EXPECT_EQ(f.AdvComboBox1->currentText(), gone);
    EXPECT_EQ(f.RzPageControl1->currentIndex(), 1);
    // A single row: without a Settlement row there is no opening entry before the movement.
    EXPECT_EQ(column(f.ledgerSet, "Settlement"), QStringList{gone});
    // The summary is narrowed to the account as well, and with no opening amount the sum is the
    // movement of 66 alone.
    EXPECT_EQ(column(f.summarySet, "je"), QStringList{QStringLiteral("66")});
}

}   // namespace
