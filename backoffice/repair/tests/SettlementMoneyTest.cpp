// A settled repair order moves its payment account: settled, modified and cancelled from the
// pick-up list, back-dated among other movements, the accounts keep their rule after each step
// and the cash window's ledger shows the order's balance-after; eight workstations settling at
// once lose nothing; and the server refuses the statements that would move money wrongly.
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/cashflow/ExpenseLogic.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/repair/tests/PickupTestSupport.h"
#include "core/net/ServerMethodsClient.h"
#include "tests/fixture/AccountRule.h"
#include <latch>
#include <thread>

using namespace qm;
using namespace qm::repair;
using qm::testing::expectAccountRule;
using qm::testing::scalar;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

// Runs settlements, modifications and cancels against the test server and compares the order row
// with the account balances after each step. The fixture gives a test two accounts of its own, one
// starting at 1000 and one at 500, and later figures are worked out from these. A step goes
// through the pick-up list's editor or as a statement sent straight to the server, so both ways in
// are held to the same balances. After a step the tests read the balance and then run the account
// rule check. The refusal cases reuse the fixture and expect nothing to have moved.
class SettlementMoney : public qm::testing::PickupTest {
protected:
    // The base class has to be set up first, since the inserts go through its server. The names
    // are unique to the test, so movements of other tests cannot change these balances. S_Money
    // and dqje start equal because no movement exists yet.
    void SetUp() override
    {
        PickupTest::SetUp();
        cash = unique("现金");
        card = unique("银行卡");
        straight(
            QStringLiteral("insert into Settlement (Settlement, S_Money, dqje) values (%1, 1000, 1000), (%2, 500, 500)")
                .arg(q(cash), q(card)));
    }
    // Reads the account's current balance as text, so expectations are written "1120" and not as a
    // number. The dqje of Settlement is the account's balance; the dqje that column() reads from
    // an order is the balance after that order's movement.
    static QString balance(const QString& account)
    {
        return scalar(QStringLiteral("select dqje from Settlement where Settlement=") + q(account));
    }
    // Settles (or modifies) through the pick-up list's editor on the given day.
    void settle(TF_Wx_Khqj& list, PickupPage* page, const QString& id, bool modify, const QString& amount,
                const QString& account, const QDate& day)
    {
        find(page, id);
        // Takes the place of the modal dialog: the handler fills in the editor and saves, and its
        // return value stands for the dialog's result. The cast is unchecked and relies on settle
        // and modify opening a PickupEditor. A failed save returns 0 and is not reported here, so
        // callers must check the figures afterwards.
        list.showModal = [&](FormBase& f) {
            auto& e = static_cast<PickupEditor&>(f);
            choose(e.AdvComboBox_qjjbr, QStringLiteral("张伟"));
            choose(e.AdvComboBox_qjfkfs, account);
            e.Edit_Qjje->setText(amount);
            e.DateTimePicker_Qj->setDate(day);
            return e.save() ? int(QDialog::Accepted) : 0;
        };
        if (modify) list.modify(page);
        else list.settle(page);
    }
    // Both accounts are checked after each step, because a modification can take money from one
    // and put it into the other. The step text tells which step broke the rule.
    void expectRules(const std::string& step)
    {
        expectAccountRule(cash, step);
        expectAccountRule(card, step);
    }
    QString cash, card;
};

TEST_F(SettlementMoney, AccountsKeepTheirRuleThroughSettlementsModificationsAndCancels)
{
    const QDate today = QDate::currentDate();
    const QString f = factory(StateBackFromStation);
    const QString s = inStore(StateCompleted);
    TF_Wx_Khqj list;

    // 1000 + 120 = 1120, on the account and as the order's own balance-after.
    settle(list, list.Factory, f, false, QStringLiteral("120"), cash, today.addDays(-5));
    EXPECT_EQ(column(f, "Wxjl_Khwxzt,Wxjl_Qj_je,Wxjl_Qj_Fkfs,dqje"), QStringLiteral("3|120|%1|1120").arg(cash));
    EXPECT_EQ(balance(cash), QStringLiteral("1120"));
    expectRules("settled 120 back-dated");

    // An expense on the same account after it, dated before it.
    PublicState& p = pub();
    // The expense item is entered under a unique name first, because the expense record below
    // refers to it by that name.
    const QString item = unique("杂费");
    ASSERT_EQ(p._Server->Update_Money_FyZc_Mc(p.Client_Database, p.Result_Str, item, QStringLiteral("费用"), QString(),
                                              QString(), 0),
              0);
    cashflow::RecordInput expense;
    expense.name = item;
    expense.employee = QStringLiteral("张伟");
    expense.account = cash;
    expense.date = today.addDays(-8);
    expense.amount = Currency::fromInt(30);
    ASSERT_EQ(p._Server->Update_Money_FyZc(p.Client_Database, p.Result_Str,
                                           cashflow::recordPacket(cashflow::sideOf(cashflow::Kind::Expense), expense,
                                                                  QStringLiteral("admin"), QString())),
              0)
        << p.Result_Str.toStdString();
    // 1120 - 30 = 1090: the current balance takes the expense in although its day lies before the
    // settlement's.
    EXPECT_EQ(balance(cash), QStringLiteral("1090"));
    expectRules("an expense between");

    // Changes amount and account in one modification. The old 120 leaves cash (1090 - 120 = 970)
    // and the new 100 goes to the card (500 + 100 = 600), so the order's balance-after is now the
    // card's.
    settle(list, list.Factory, f, true, QStringLiteral("100"), card, today.addDays(-4));
    EXPECT_EQ(balance(cash), QStringLiteral("970"));
    EXPECT_EQ(balance(card), QStringLiteral("600"));
    EXPECT_EQ(column(f, "Wxjl_Qj_je,Wxjl_Qj_Fkfs,dqje"), QStringLiteral("100|%1|600").arg(card));
    expectRules("modified to 100 on the card");

    // Dated before both earlier movements but entered last: 970 + 500 = 1470.
    settle(list, list.InStore, s, false, QStringLiteral("500"), cash, today.addDays(-10));
    EXPECT_EQ(balance(cash), QStringLiteral("1470"));
    expectRules("an in-store settlement");

    // The cash window's ledger shows each settled order with its balance-after.
    cashflow::AccountFilter all{QDate(2000, 1, 1), today, false, cash, true};
    // One row is expected, as the factory order now sits on the card. Its balance-after is 1470,
    // which still counts the expense dated two days later; going by date it would be 1000 + 500 =
    // 1500. The balance-after therefore follows the order of entry, not the day.
    EXPECT_EQ(selectedRows(QStringLiteral("select sm,zje,dqje,T_ID from (%1) as t where sm='维修结算'")
                               .arg(cashflow::accountLedgerSql(all))),
              QStringLiteral("维修结算|500|1470|%1").arg(s));

    // Cancelling asks for confirmation, and the scripted Yes answers it. The order goes back from
    // 3 to 2 and loses its movement number and balance-after, while the card returns to 500 and
    // cash stays untouched.
    find(list.Factory, f);
    sink.scripted = {ui::Answer::Yes};
    list.cancel(list.Factory);
    EXPECT_EQ(column(f, "Wxjl_Khwxzt,isnull(Money_Seq,0),dqje"), QStringLiteral("2|0|0"));
    EXPECT_EQ(balance(card), QStringLiteral("500"));
    EXPECT_EQ(balance(cash), QStringLiteral("1470"));
    expectRules("the factory settlement cancelled");

    find(list.InStore, s);
    sink.scripted = {ui::Answer::Yes};
    list.cancel(list.InStore);
    // 1470 - 500 = 970, which is the opening 1000 less the expense of 30 that remains.
    EXPECT_EQ(balance(cash), QStringLiteral("970"));
    expectRules("the in-store settlement cancelled");
}

// Eight workstations settle orders of their own on one account at once: every amount arrives,
// each numbered once.
TEST_F(SettlementMoney, EightConnectionsSettlingOnOneAccountLoseNothing)
{
    constexpr int kConnections = 8, kEach = 5;
    std::vector<QString> orders;
    for (int i = 0; i < kConnections * kEach; ++i) orders.push_back(factory(StateBackFromStation));
    std::vector<qm::testing::Workstation> stations = qm::testing::openWorkstations(server(), kConnections,
                                                                                   pub().Client_Database);
    // A local copy, so the threads read this string and not the shared state behind pub().
    const QString database = pub().Client_Database;
    std::latch start(kConnections);
    // One counter per thread, so no lock is needed; they are read after the joins. The checks then
    // run on the main thread.
    std::vector<int> failures(kConnections, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kConnections; ++i)
        threads.emplace_back([&, i] {
            // Holds each thread until all eight have arrived, so that the settlements really
            // overlap.
            start.arrive_and_wait();
            for (int n = 0; n < kEach; ++n) {
                PickupInput in;
                // Gives each thread a block of five orders: thread 3 takes 15 to 19. No two
                // threads touch the same order, so the account is what they compete for.
                in.orderId = orders[std::size_t(i * kEach + n)];
                in.date = QDate::currentDate();
                in.employee = QStringLiteral("张伟");
                in.amount = Currency::fromInt(10);
                in.account = cash;
                QString text;
                if (stations[std::size_t(i)].client->Exe_SQL(database, text, pickupStatement(in)) != 0)
                    ++failures[std::size_t(i)];
            }
        });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kConnections; ++i) EXPECT_EQ(failures[std::size_t(i)], 0) << "connection " << i;
    // 1000 + 8 * 5 * 10 = 1400; a lost update would leave less.
    EXPECT_EQ(balance(cash), QStringLiteral("1400"));
    // A number given twice or left null would bring the distinct count below 40.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct Money_Seq) from Wxjl where Wxjl_Qj_Fkfs=") + q(cash)),
              QString::number(kConnections * kEach));
    expectAccountRule(cash, "eight workstations");
}

// What the server refuses of a client's statement, whatever the form did: nothing changes.
struct Refusal {
    // Also becomes the test's name through the generator below, so it may hold only letters and
    // digits.
    const char* name;
    const char* assignments;   // %1: the test's account
};

// WithParamInterface adds just the parameter, since the fixture already derives from the test base
// class. SetUp runs again for each case, so each starts with fresh accounts.
class SettlementRefusals : public SettlementMoney, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SettlementRefusals, LeaveTheOrderAndTheAccountsAsTheyWere)
{
    const QString id = factory(StateBackFromStation);
    const QString before = column(id, "Wxjl_Khwxzt,Wxjl_Qj_je,Wxjl_Qj_Fkfs,isnull(Money_Seq,0),dqje");
    QString assignments = QString::fromUtf8(GetParam().assignments);
    // Some cases name no account, and QString::arg warns when there is no placeholder to fill.
    if (assignments.contains(QLatin1String("%1"))) assignments = assignments.arg(q(cash));
    // The order really is in the state named here, so a refusal comes from the assignments and not
    // from an outdated state.
    const QString statement = stepUpdate(id, StateBackFromStation, assignments);
    EXPECT_FALSE(Exec_SQL(statement));
    EXPECT_FALSE(sink.shown.empty()) << "the operator is told";
    EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Qj_je,Wxjl_Qj_Fkfs,isnull(Money_Seq,0),dqje"), before);
    EXPECT_EQ(balance(cash), QStringLiteral("1000"));
    expectAccountRule(cash, GetParam().name);
}

// Three cases (OwnBalanceAfter, OwnNumber, NegativeCommission) leave the state alone: such values
// are refused even when the order is not being settled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettlementRefusals,
    ::testing::Values(Refusal{"AmountIntoNoAccount", "Wxjl_Khwxzt=3,Wxjl_Qj_je=50,Wxjl_Qj_Fkfs=''"},
                      Refusal{"AmountIntoAnUnknownAccount", "Wxjl_Khwxzt=3,Wxjl_Qj_je=50,Wxjl_Qj_Fkfs='没有的账户'"},
                      Refusal{"NegativeAmount", "Wxjl_Khwxzt=3,Wxjl_Qj_je=-50,Wxjl_Qj_Fkfs=%1"},
                      Refusal{"OwnBalanceAfter", "dqje=5"}, Refusal{"OwnNumber", "Money_Seq=99"},
                      Refusal{"SettledWithItsOwnBalance", "Wxjl_Khwxzt=3,Wxjl_Qj_je=50,Wxjl_Qj_Fkfs=%1,dqje=5"},
                      Refusal{"AmountPastTheMoneyRange", "Wxjl_Khwxzt=3,Wxjl_Qj_je=99999999999999,Wxjl_Qj_Fkfs=%1"},
                      Refusal{"AmountThatIsNoNumber", "Wxjl_Khwxzt=3,Wxjl_Qj_je='九十',Wxjl_Qj_Fkfs=%1"},
                      Refusal{"DayNoCalendarHas",
                              "Wxjl_Khwxzt=3,Wxjl_Qj_Qjrq='2026-13-45',Wxjl_Qj_je=90,Wxjl_Qj_Fkfs=%1"},
                      Refusal{"NegativeCommission", "Wxjl_Qj_Ygtc=-5"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// Two workstations on one settled order: the second changes it to 100 on the card while the
// first still shows 120 on cash. The first one's modification, through its stale list or as a
// text carrying what it showed, is refused and the money stays where the second put it.
TEST_F(SettlementMoney, AStaleModificationIsRefusedAndMovesNoMoney)
{
    const QDate today = QDate::currentDate();
    const QString id = factory(StateBackFromStation);
    TF_Wx_Khqj list;
    settle(list, list.Factory, id, false, QStringLiteral("120"), cash, today);
    ASSERT_EQ(column(id, "Wxjl_Qj_je,Wxjl_Qj_Fkfs"), QStringLiteral("120|%1").arg(cash));
    // Found again after the settlement, so the row and the five figures taken from it show 120 on
    // cash.
    find(list.Factory, id);
    const QStringList shownHere = shownFigures(
        list.Factory->CDS, {"Wxjl_Qj_Qjrq", "Wxjl_Qj_jbr", "Wxjl_Qj_je", "Wxjl_Qj_Fkfs", "Wxjl_Qj_bz"});
    ASSERT_EQ(shownHere.size(), 5);

    std::vector<qm::testing::Workstation> other = qm::testing::openWorkstations(server(), 1, pub().Client_Database);
    PickupInput change;
    change.orderId = id;
    // The order is already settled, so the statement has to start from that state to be a
    // modification.
    change.from = StateSettled;
    change.date = today;
    change.employee = QStringLiteral("张伟");
    change.amount = Currency::fromInt(100);
    change.account = card;
    QString text;
    ASSERT_EQ(other[0].client->Exe_SQL(pub().Client_Database, text, pickupStatement(change)), 0) << text.toStdString();
    // The other desk's change took the 120 back out of cash (1120 - 120 = 1000) and put 100 on the
    // card (600). These figures must hold after both stale attempts too.
    const auto settledAtTheOtherDesk = [&](const std::string& step) {
        EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Qj_je,Wxjl_Qj_Fkfs"), QStringLiteral("3|100|%1").arg(card)) << step;
        EXPECT_EQ(balance(cash), QStringLiteral("1000")) << step;
        EXPECT_EQ(balance(card), QStringLiteral("600")) << step;
        expectRules(step);
    };
    settledAtTheOtherDesk("changed at the other desk");

    // The text as the stale screen sends it, past its own reading: the guard refuses it whole.
    PickupInput stale = change;
    stale.amount = Currency::fromInt(120);
    stale.account = cash;
    // The order is still in the settled state, so the state alone would let this text through; the
    // figures shown on the stale screen give it away.
    EXPECT_FALSE(Exec_SQL(stepText(id, StateSettled, {pickupStatement(stale)}, shownHere)));
    settledAtTheOtherDesk("the stale text");

    // The stale list's modification.
    sink.shown.clear();
    // Starts as true, so the test also fails if the editor never opens.
    bool saved = true;
    list.showModal = [&](FormBase& f) {
        auto& e = static_cast<PickupEditor&>(f);
        EXPECT_EQ(e.Edit_Qjje->text(), QStringLiteral("120.00")) << "the screen still shows the first settlement";
        saved = e.save();
        return saved ? int(QDialog::Accepted) : 0;
    };
    // Called without the settle helper, which would find the order again first; the list has to
    // keep the row it loaded before the other desk's change.
    list.modify(list.Factory);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(sink.texts().contains(kChangedMeanwhile)) << sink.texts().join(QLatin1Char('\n')).toStdString();
    settledAtTheOtherDesk("the stale modification");
}

// Settled at 0 on no account: no movement, and the order is settled all the same.
TEST_F(SettlementMoney, ZeroSettlementWithoutAccountIsNoMovement)
{
    const QString id = factory(StateBackFromStation, KindInWarrantyFactory, QStringLiteral("0"));
    PickupInput in;
    in.orderId = id;
    in.date = QDate::currentDate();
    in.employee = QStringLiteral("张伟");
    // No account is set. The same lack of an account is refused in AmountIntoNoAccount, where the
    // amount is 50.
    ASSERT_TRUE(runStep(id, StateBackFromStation, StateSettled, {pickupStatement(in)}));
    // State 3 without a movement number or balance-after; isnull makes a missing number read as 0.
    EXPECT_EQ(column(id, "Wxjl_Khwxzt,isnull(Money_Seq,0),dqje"), QStringLiteral("3|0|0"));
}

}   // namespace
