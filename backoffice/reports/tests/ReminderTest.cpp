// The reminders against the real server: the debt options over heads of each kind, amount and
// repayment date; customers who never bought; the stock alarm over two warehouses; birthdays of
// both calendars with a range across the year's end; the window's start-up box.
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/ReminderForm.h"
#include "backoffice/reports/Reminders.h"
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace qm::reports::test {
namespace {

using namespace remind;

// The values of `field` in the rows of a statement whose `filter` column equals `value`.
QStringList column(const QString& sql, const char* field, const char* filter, const QString& value)
{
    // A refused statement fails the test here but does not stop it. The set then stays inactive
    // and the caller gets an empty list, so the comparison that follows fails as well.
    DataSet ds;
    EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
    QStringList out;
    if (!ds.active()) return out;
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, ds.fieldIndex(QLatin1String(filter))).toString() == value)
            out << ds.valueAt(r, ds.fieldIndex(QLatin1String(field))).toString();
    // Sorted, so the expected strings do not depend on the order in which the statement returns
    // its rows.
    out.sort();
    return out;
}

class Reminders : public ReportServerTest {};

TEST_F(Reminders, DebtOptionsOverKindAmountAndRepaymentDate)
{
    const Partner c = customer("还款客户");
    // The day is passed to the statement, so the results do not move with the clock.
    const QDate t(2025, 6, 10);
    struct Head {
        const char* id;
        int kind;
        int owing;
        const char* repay;
    };
    // Each head sits on one edge: a repayment date with a time part, one past, one blank, one
    // three and one five days ahead. The last two must stay out of every option although both are
    // due today: one owes nothing, the other is of kind 2 and has the largest amount.
    const Head heads[] = {
        {"A-today", 1, 50, "2025-06-10 00:00:00"},
        {"B-late", 1, 20, "2025-06-01"},
        {"C-blank", 1, 10, ""},
        {"D-in3", 4, 30, "2025-06-13"},
        {"E-in5", 1, 40, "2025-06-15"},
        {"F-paid", 1, 0, "2025-06-10"},
        {"G-return", 2, 99, "2025-06-10"},
    };
    // The paid, discount and prepaid columns are all 0, so what a head owes is its whole YS_je.
    // The ids begin with the customer's id, which keeps them apart from the heads of other
    // customers.
    for (const Head& h : heads)
        server().execStraight(
            QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, Dj_zt, YS_je, SS_je, YH_je, yfk_je,"
                           " HK_Date_Time) values (%1, '2025-05-01 10:00:00', %2, %3, %4, %5, 0, 0, 0, %6)")
                .arg(sql::quote(c.id + h.id), sql::quote(c.id), sql::quote(c.name))
                .arg(h.kind)
                .arg(h.owing)
                .arg(sql::quote(QString::fromLatin1(h.repay))));
    // Only this customer's rows are taken, and the shared id prefix is cut off. What remains sorts
    // by its letter, so the lists read A to G.
    auto ids = [&](DebtOption o, int days) {
        QStringList out = column(debtsSql(o, days, t), "id", "C_id", c.id);
        for (QString& s : out) s.remove(c.id);
        return out.join(',');
    };
    EXPECT_EQ(ids(DebtOption::Today, 0), "A-today");
    // A blank repayment date counts as overdue, while a head due today does not: B-late and
    // C-blank are in, A-today is out.
    EXPECT_EQ(ids(DebtOption::Overdue, 0), "B-late,C-blank");
    EXPECT_EQ(ids(DebtOption::All, 0), "A-today,B-late,C-blank,D-in3,E-in5");
    // The range starts after today. With 0 days it is empty, and A-today, due on the day itself,
    // is not in it.
    EXPECT_EQ(ids(DebtOption::WithinDays, 0), "");
    // The last day counts: 10 June plus 3 is 13 June, so D-in3 is in and E-in5 waits for a range
    // of 5.
    EXPECT_EQ(ids(DebtOption::WithinDays, 3), "D-in3");
    EXPECT_EQ(ids(DebtOption::WithinDays, 5), "D-in3,E-in5");
    // The debt is 50 less three zeros, and it reads as plain "50" without decimals.
    EXPECT_EQ(column(debtsSql(DebtOption::Today, 0, t), "qk", "C_id", c.id), QStringList{"50"});
}

TEST_F(Reminders, CustomersWhoNeverBoughtAndBuyersByDateAndAmount)
{
    const Partner never = customer("从未购买"), buyer = customer("老顾客");
    // The buyer's total is (100 - 10) + (-20 - 0) = 70: the discount is taken off and the return
    // carries its own minus sign. The later head is the return of 1 March.
    server().execStraight(QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, Dj_zt, YS_je, YH_je) values"
                                         " ('%1-1', '2025-01-05 10:00:00', '%1', 'x', 1, 100, 10),"
                                         " ('%1-2', '2025-03-01 09:00:00', '%1', 'x', 2, -20, 0)")
                              .arg(buyer.id));
    // Exactly 30 days after the buyer's last head, so the 29 and 31 day cases fall on either side
    // of it.
    const QDate t(2025, 3, 31);
    struct Case {
        const char* name;
        BuyingFilter f;
        const char* listed;   // of the two customers, by id order
    };
    // The limits are strict: a total of 70 is not less than 70 but is less than 71. A customer
    // without heads passes every condition, having no last date and a total of 0, which is below
    // even 0.01. Raw currency units are ten-thousandths, so 100 of them make that 0.01.
    const Case cases[] = {
        {"no condition", {}, "both"},
        {"not for 29 days", {true, 29, false, {}}, "never,buyer"},
        {"not for 31 days", {true, 31, false, {}}, "never"},
        {"less than 70", {false, 0, true, Currency::fromInt(70)}, "never"},
        {"less than 71", {false, 0, true, Currency::fromInt(71)}, "never,buyer"},
        {"less than 0.01", {false, 0, true, Currency::fromRaw(100)}, "never"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = buyingSql(c.f, t);
        QStringList listed;
        // Only presence matters here. Each customer is looked up by id, so other customers in the
        // result do no harm.
        if (!column(sql, "C_ID", "C_ID", never.id).isEmpty()) listed << "never";
        if (!column(sql, "C_ID", "C_ID", buyer.id).isEmpty()) listed << "buyer";
        EXPECT_EQ(listed.join(','),
                  QString::fromLatin1(c.listed) == "both" ? "never,buyer" : QString::fromLatin1(c.listed));
    }
    EXPECT_EQ(column(buyingSql({}, t), "zje", "C_ID", buyer.id), QStringList{"70"});
    // The date is that of the latest head of either kind; here it is the return, not the sale of
    // January.
    EXPECT_EQ(column(buyingSql({}, t), "rq", "C_ID", buyer.id), QStringList{"2025-03-01 09:00:00"});
    // A customer without heads is listed with 0, not with a blank amount.
    EXPECT_EQ(column(buyingSql({}, t), "zje", "C_ID", never.id), QStringList{"0"});
}

TEST_F(Reminders, BirthdaysOfBothCalendarsWrapAtTheYearsEnd)
{
    // A new tag for each run in the same process, so members of an earlier run are not counted.
    // The closing X keeps SR1X from being a prefix of SR10X.
    static int run = 0;
    const QString tag = QStringLiteral("SR%1X").arg(++run);
    struct Member {
        const char* id;
        int lunar;
        const char* birthday;
    };
    // The blank birthday must appear in no list, not even in the longest range. The lunar member's
    // date must not be read as 15 August of the solar calendar.
    const Member members[] = {{"dec28", 0, "12-28"}, {"dec31", 0, "12-31"}, {"jan04", 0, "01-04"},
                              {"jan05", 0, "01-05"}, {"blank", 0, ""},      {"moon", 1, "08-15"}};
    for (const Member& m : members)
        server().execStraight(
            QStringLiteral("insert into Member (M_ID, M_Name, M_Tel, BirState, M_Birthday) values (%1, %1, '138',"
                           " %2, %3)")
                .arg(sql::quote(tag + m.id))
                .arg(m.lunar)
                .arg(sql::quote(QString::fromLatin1(m.birthday))));
    // Keeps the members with this run's tag, strips the tag and sorts, so the expected lists are
    // alphabetical and not in birthday order.
    auto listed = [&](BirthdayOption o, int days, const QDate& today) {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(birthdaysSql(o, days, today), ds));
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QString id = ds.valueAt(r, ds.fieldIndex("M_ID")).toString();
            if (id.startsWith(tag)) out << id.mid(tag.size());
        }
        out.sort();
        return out.join(',');
    };
    const QDate dec28(2025, 12, 28);
    EXPECT_EQ(listed(BirthdayOption::Today, 0, dec28), "dec28");
    // Both ends count: 28 December plus 7 is 4 January, so jan04 is in and jan05 is out. Unlike
    // the debts, the range includes today.
    EXPECT_EQ(listed(BirthdayOption::WithinDays, 7, dec28), "dec28,dec31,jan04");
    // Exactly the eighth day and nothing before it: 28 December plus 8 is 5 January.
    EXPECT_EQ(listed(BirthdayOption::InDays, 8, dec28), "jan05");
    // The range is longer than a year, so 28 December falls in it twice, on day 0 and day 365, yet
    // the member is listed once.
    EXPECT_EQ(listed(BirthdayOption::WithinDays, 400, dec28), "dec28,dec31,jan04,jan05,moon");
    // 2024-09-17 is the 15th of the 8th lunar month.
    EXPECT_EQ(listed(BirthdayOption::Today, 0, QDate(2024, 9, 17)), "moon");
    DataSet ds;
    ASSERT_TRUE(Select_SQL(birthdaysSql(BirthdayOption::Today, 0, QDate(2024, 9, 17)), ds));
    // The loop checks only the text of the row; that the row is there was shown by the list above.
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (ds.valueAt(r, ds.fieldIndex("M_ID")).toString() == tag + "moon") {
            EXPECT_EQ(ds.valueAt(r, ds.fieldIndex("Remind_bz")).toString(), "农历08-15");
        }
    }
}

TEST_F(Reminders, TheWindowOpensWithDebtsAndAlarmAndWritesItsStartUpBox)
{
    const QString g = goods("报警甲");
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update PartBasic set P_StockUp = 10 where P_ID = %1").arg(sql::quote(g))));
    // Neither warehouse exceeds the limit of 10 alone. Only the sum, 7 + 5 = 12, raises the alarm.
    server().execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL) values ('主仓库', %1, 7), ('二号仓', %1, 5)")
            .arg(sql::quote(g)));
    // Without the key the default is read, and the default is to open the reminders.
    IniFile::sysSetup().deleteKey(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"));
    EXPECT_TRUE(reminderAtStart());
    {
        // The block ends this window's life before the second one is created, which must learn the
        // state from the file.
        TF_Remind form;
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_TRUE(form.list(TF_Remind::Debts).active());
        EXPECT_FALSE(form.list(TF_Remind::Buying).active()) << "customers' buying waits for its query";
        EXPECT_FALSE(form.list(TF_Remind::Birthdays).active()) << "birthdays come when the window shows";
        DataSet& alarm = form.list(TF_Remind::Alarm);
        // Counted, to show that two stock rows of one article give one alarm row.
        int found = 0;
        for (int r = 0; r < alarm.recordCount(); ++r)
            if (alarm.valueAt(r, alarm.fieldIndex("p_id")).toString() == g) {
                ++found;
                EXPECT_EQ(alarm.valueAt(r, alarm.fieldIndex("lx")).toString(), "超出上限");
                EXPECT_EQ(alarm.valueAt(r, alarm.fieldIndex("sl")).toDouble(), 12);
            }
        EXPECT_EQ(found, 1);
        form.show();
        EXPECT_TRUE(form.list(TF_Remind::Birthdays).active());
        // Each click is written at once; the window need not be closed for reminderAtStart() to
        // see it.
        form.CheckBox1->click();
        EXPECT_FALSE(reminderAtStart()) << "unticked: the next start-up opens no reminders";
        form.CheckBox1->click();
        EXPECT_TRUE(reminderAtStart());
        // The third click leaves the box unticked, which is the state the second window must find.
        form.CheckBox1->click();
        // The bulk numbers of the debts: in list order, blank ones left out.
        form.list(TF_Remind::Debts).close();
        EXPECT_TRUE(form.bulkNumbers(TF_Remind::Debts).isEmpty());
    }
    TF_Remind again;
    EXPECT_FALSE(again.CheckBox1->isChecked());
    // Removes the key again, so later readers of this setting find the default.
    IniFile::sysSetup().deleteKey(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"));
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

}   // namespace
}   // namespace qm::reports::test
