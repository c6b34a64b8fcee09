// The money windows offscreen against the real server with the demo account set, "admin"
// signed in: the entry dialogs' boxes and checks, the rights of the windows' commands, the
// lists, the account figures and the movements.
#include "backoffice/cashflow/CashForms.h"
#include "backoffice/cashflow/CashflowForms.h"
#include "backoffice/cashflow/ExpenseForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/tests/MemberTestSupport.h"
#include "core/forms/Widgets.h"
#include "core/session/Rights.h"
#include "platform/ini/IniFile.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace qm;
using namespace qm::cashflow;

namespace {

using qm::testing::SignedInMemberTest;

// Base of the window tests here: a signed-in session in which the entry dialogs remember no
// earlier choices.
class MoneyForms : public SignedInMemberTest {
protected:
    void SetUp() override
    {
        SignedInMemberTest::SetUp();
        // These sections hold the last choices of the dialogs. Left in place, they would let one
        // test preselect boxes in the next and make the outcome depend on the order of the run.
        for (const char* section : {"F_Money_OutAdd", "F_Money_InAdd", "F_Money_Yh_Crk", "F_Money_Yh_Zz"})
            IniFile::sysSetup().eraseSection(QString::fromLatin1(section));
    }
    // The rights string of the money module with position `position` refused.
    static void refuseMoneyRight(int position)
    {
        // Works on the session's own string, so windows see the change at once. Positions count
        // from 1: position 5 clears index 4 and leaves the other 19 rights granted. A position
        // outside 1 to 20 would write beyond the string.
        QString& money = pub().Qx[std::size_t(Module::Money)];
        money = QString(20, QLatin1Char('1'));
        money[position - 1] = QLatin1Char('0');
    }
};

TEST_F(MoneyForms, AmountBoxDropsWhatTheKeyRuleDrops)
{
    MoneyEntryDialog d(Kind::Expense);
    d.AdvEdit1->clear();
    // Key by key: the leading point is dropped, the minus is taken as first character, then 1, 2,
    // the point, 3 and 4 pass. The letter and the comma are dropped, and so is the 5, as a third
    // decimal.
    QTest::keyClicks(d.AdvEdit1, QStringLiteral(".-1a2.3,45"));
    EXPECT_EQ(d.AdvEdit1->text(), QStringLiteral("-12.34"));
    // Typing over a selection replaces it, so the minus counts as the first character again
    // although the box still holds -12.34 when the key arrives.
    d.AdvEdit1->selectAll();
    QTest::keyClicks(d.AdvEdit1, QStringLiteral("-7"));
    EXPECT_EQ(d.AdvEdit1->text(), QStringLiteral("-7"));
}

TEST_F(MoneyForms, LastChoicesComeBackOnlyWhileListed)
{
    IniFile ini = IniFile::sysSetup();
    // This name is not in the list of expenses, so its box has to open empty, while the other two
    // stored choices are listed and come back.
    ini.writeString(QStringLiteral("F_Money_OutAdd"), QStringLiteral("AdvComboBox1"), QStringLiteral("已删除的费用"));
    ini.writeString(QStringLiteral("F_Money_OutAdd"), QStringLiteral("AdvComboBox2"), QStringLiteral("李娜"));
    ini.writeString(QStringLiteral("F_Money_OutAdd"), QStringLiteral("AdvComboBox3"), QStringLiteral("支付宝"));
    {
        MoneyEntryDialog d(Kind::Expense);
        EXPECT_EQ(d.AdvComboBox1->currentText(), QString());
        EXPECT_EQ(d.AdvComboBox2->currentText(), QStringLiteral("李娜"));
        EXPECT_EQ(d.AdvComboBox3->currentText(), QStringLiteral("支付宝"));
        // The operator's choice is written at once.
        d.AdvComboBox1->setCurrentIndex(d.AdvComboBox1->findText(QStringLiteral("水电费")));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it by hand. The dialog is then dropped without a save, and the next
        // one still finds the choice.
        emit d.AdvComboBox1->activated(d.AdvComboBox1->currentIndex());
    }
    MoneyEntryDialog again(Kind::Expense);
    EXPECT_EQ(again.AdvComboBox1->currentText(), QStringLiteral("水电费"));
    // The income side keeps its own choices and lists only income names.
    MoneyEntryDialog income(Kind::Income);
    // The expense choice was stored under F_Money_OutAdd; the income dialog has a section of its
    // own, which SetUp erased.
    EXPECT_EQ(income.AdvComboBox1->currentText(), QString());
    EXPECT_EQ(income.AdvComboBox1->findText(QStringLiteral("水电费")), -1);
    EXPECT_GE(income.AdvComboBox1->findText(QStringLiteral("维修收入")), 0);
}

// A record whose name, employee or account has left its list opens with that box empty, and
// the save stops at that box's message before anything is sent.
struct GoneCase {
    // Becomes the last part of the generated test name, so it has to be unique among the cases and
    // made of letters and digits.
    const char* name;
    Kind kind;
    const char* recordName;
    const char* employee;
    const char* account;
    // The full text expected from save(); it differs between expense and income.
    const char* message;
};

class GoneValues : public MoneyForms, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneValues, SaveStopsAtTheEmptyBox)
{
    const GoneCase& c = GetParam();
    MoneyEntryDialog d(c.kind);
    // The unreadable date tests one more rule: the date box falls back to today instead of staying
    // empty or refusing the record.
    d.showRecord(QString::fromUtf8(c.recordName), QStringLiteral("25.00"), QString::fromUtf8(c.employee),
                 QString::fromUtf8(c.account), QStringLiteral("备注"), QStringLiteral("not a date"));
    EXPECT_EQ(d.DateTimePicker1->date(), QDate::currentDate());
    // Drops whatever was told while the record was loaded, so that the count below covers save()
    // alone. Exactly one message means that the checks stop at the first empty box.
    sink.shown.clear();
    EXPECT_FALSE(d.save());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().text, QString::fromUtf8(c.message));
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("系统信息"));
}

// Each case spoils one value and keeps the others listed, so the message can come from that box
// only. The account has two cases because its label is 付款方式 for an expense and 收款方式 for an income.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoneValues,
    ::testing::Values(GoneCase{"ExpenseName", Kind::Expense, "旧费用", "张伟", "现金", "费用名称不能为空，请选择！"},
                      GoneCase{"IncomeName", Kind::Income, "旧收入", "张伟", "现金", "收入名称不能为空，请选择！"},
                      GoneCase{"Employee", Kind::Expense, "房租", "离职员工", "现金", "经办人不能为空，请选择！"},
                      GoneCase{"ExpenseAccount", Kind::Expense, "房租", "张伟", "旧账户", "付款方式不能为空，请选择！"},
                      GoneCase{"IncomeAccount", Kind::Income, "维修收入", "张伟", "旧账户",
                               "收款方式不能为空，请选择！"}),
    [](const ::testing::TestParamInfo<GoneCase>& i) { return std::string(i.param.name); });

// Each guarded command shows the rights dialog and opens nothing without its right.
struct RightCase {
    const char* name;
    // Counted from 1, as refuseMoneyRight expects.
    int position;
    // Runs the command and adds one to the counter for each dialog it tries to open.
    std::function<void(int& opened)> run;
};

class GuardedCommands : public MoneyForms, public ::testing::WithParamInterface<RightCase> {};

TEST_P(GuardedCommands, ShowTheRightsDialogOnly)
{
    // Refused before the window is built inside run(), so the window never sees the right granted.
    refuseMoneyRight(GetParam().position);
    int opened = 0;
    GetParam().run(opened);
    EXPECT_EQ(popedoms, 1);
    EXPECT_EQ(opened, 0);
}

// Kind and command are template arguments, so that each combination is a plain function that fits
// RightCase::run. The form is never queried: the rights dialog has to appear even without a
// current record.
template <Kind K, bool Change> void recordCommand(int& opened)
{
    MoneyRecordsForm f(K);
    // Replaces the modal dialog, which would block the test: the call is counted and answered as
    // cancelled.
    f.showEntry = [&opened](FormBase&) { return ++opened, int(QDialog::Rejected); };
    Change ? f.changeRecord() : f.deleteRecord();
}

// The same for the account window, whose hook is called showDialog.
template <bool Change> void ledgerCommand(int& opened)
{
    TF_Money_Yh f;
    f.showDialog = [&opened](FormBase&) { return ++opened, int(QDialog::Rejected); };
    Change ? f.changeRow() : f.deleteRow();
}

// The positions run in pairs, changing before deleting: 5 and 6 for expenses, 7 and 8 for income,
// 9 and 10 for account movements.
INSTANTIATE_TEST_SUITE_P(Cases, GuardedCommands,
                         ::testing::Values(RightCase{"ChangeExpense", 5, recordCommand<Kind::Expense, true>},
                                           RightCase{"DeleteExpense", 6, recordCommand<Kind::Expense, false>},
                                           RightCase{"ChangeIncome", 7, recordCommand<Kind::Income, true>},
                                           RightCase{"DeleteIncome", 8, recordCommand<Kind::Income, false>},
                                           RightCase{"ChangeMovement", 9, ledgerCommand<true>},
                                           RightCase{"DeleteMovement", 10, ledgerCommand<false>}),
                         [](const ::testing::TestParamInfo<RightCase>& i) { return std::string(i.param.name); });

// The function keys reach their commands from the grids, where the operator's focus is.
TEST_F(MoneyForms, FunctionKeysOpenTheirDialogs)
{
    QStringList opened;
    const auto record = [&opened](FormBase& f) {
        // The title is recorded as well because deposit and withdrawal share the object name
        // F_Money_Yh_Crk.
        opened << f.objectName() + QLatin1Char(' ') + f.windowTitle();
        return int(QDialog::Rejected);
    };
    MoneyRecordsForm income(Kind::Income);
    income.showEntry = record;
    income.show();
    income.DBGridEh1->setFocus();
    // The key goes to the grid itself, so the test fails if the grid keeps it instead of letting
    // the window act on it.
    QTest::keyClick(income.DBGridEh1, Qt::Key_F2);
    TF_Money_Yh cash;
    cash.showDialog = record;
    cash.show();
    // In this order the keys open deposit, withdrawal and transfer, which is the order of the
    // expected list.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
        cash.DBGridEh2->setFocus();
        QTest::keyClick(cash.DBGridEh2, key);
    }
    EXPECT_EQ(opened,
              (QStringList{QStringLiteral("F_Money_InAdd 添加其它收入"), QStringLiteral("F_Money_Yh_Crk 入款"),
                           QStringLiteral("F_Money_Yh_Crk 出款"), QStringLiteral("F_Money_Yh_Zz 转账")}));
}

TEST_F(MoneyForms, AccountListNeedsItsSettingsRight)
{
    QString& setup = pub().Qx[std::size_t(Module::Setup)];
    setup = QString(30, QLatin1Char('1'));
    // Index 25 is the 26th right of the setup module, the one that guards the account list.
    setup[25] = QLatin1Char('0');
    TF_Money_Yh_Crk d;
    int opened = 0;
    d.showAccounts = [&opened](FormBase&) { return ++opened, int(QDialog::Rejected); };
    d.openAccounts();
    EXPECT_EQ(popedoms, 1);
    EXPECT_EQ(opened, 0);
    // setup refers to the session's string, so the same dialog passes on its second call: the
    // right is read at each command, not when the dialog is built.
    setup[25] = QLatin1Char('1');
    d.openAccounts();
    EXPECT_EQ(opened, 1);
}

TEST_F(MoneyForms, WindowsOpenByTheirClassNames)
{
    // createForm finds the classes by name only after this registration.
    registerCashflowForms();
    const struct {
        const char* cls;
        const char* form;
        const char* caption;
    } forms[] = {{"TF_Money_Out", "F_Money_Out", "费用支出"},
                 {"TF_Money_In", "F_Money_In", "其它收入"},
                 {"TF_Money_Yh", "F_Money_Yh", "现金银行"}};
    for (const auto& f : forms) {
        // The factory hands over a bare pointer; the unique_ptr deletes each window at the end of
        // its round.
        std::unique_ptr<FormBase> form(createForm(QString::fromLatin1(f.cls)));
        // An assertion rather than an expectation, since the lines below use the pointer.
        ASSERT_TRUE(form) << f.cls;
        EXPECT_EQ(form->objectName(), QString::fromLatin1(f.form));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(f.caption));
        // Nothing is asked of the server until the operator queries.
        auto* box = form->findChild<QComboBox*>(QStringLiteral("AdvComboBox1"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->currentText(), QStringLiteral("所有"));
        const auto* grid = form->findChild<DataGrid*>(QStringLiteral("DBGridEh1"));
        ASSERT_TRUE(grid);
        EXPECT_FALSE(grid->dataSet()->active());
    }
    EXPECT_EQ(sink.texts(), QStringList());   // nothing told on opening
}

}   // namespace
