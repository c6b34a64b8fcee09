// The factory track and the pick-up of both tracks offscreen against the real server: every
// list's guards, the editors' checks and questions, the send and the return with their SMS, the
// commission of an in-store settlement, the cancels, the branch rules of the two tabs, the
// ticket, and a settlement from a list that no longer shows the stored state.
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/repair/tests/PickupTestSupport.h"
#include "core/sms/SmsService.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

using namespace qm;
using namespace qm::repair;
using qm::testing::scalar;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

// Keeps the SMS requests of a test in a list, so the tests can count them and read the phone
// number without a dialog opening.
class Pickup : public qm::testing::PickupTest {
protected:
    // The base set-up comes first, then the SMS settings are put into a known state. The repair
    // SMS switch has to be on, or the return editor wouldn't offer its SMS box.
    void SetUp() override
    {
        PickupTest::SetUp();
        IniFile::sysSetup().writeBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), false);
        pub().khwx_SMS = true;
        pub().khwx_nr = QStringLiteral("您的机器已修好，请来取机。");
        setSmsDialogOpener([this](const SmsDialogRequest& r) { sms.push_back(r); });
    }
    // The opener holds a pointer to this fixture, so it must be taken out before the fixture goes;
    // a later SMS would otherwise write into a destroyed object.
    void TearDown() override
    {
        setSmsDialogOpener({});
        PickupTest::TearDown();
    }
    // In the order they were asked for.
    std::vector<SmsDialogRequest> sms;
};

// ---- the guards of the four lists

enum class List { Send, Return, FactoryPickup, InStorePickup };
// Step is the list's own move forward: send, give back or settle. Reprint belongs to the pick-up
// lists; the branches for the other two would treat it as a cancel.
enum class Action { Step, Modify, Cancel, Reprint };

// One refused action: an order is made in the given state, the action is run on it from the given
// list, and the message must be the only thing that happens.
struct GuardCase {
    const char* name;
    List list;
    // The state the order is created in, and the one it must still have afterwards.
    int state;
    Action action;
    // UTF-8 text, so it has to be read with fromUtf8.
    const char* message;
};

// Joins the order helpers and SMS capture of the fixture with one table row per test.
class ListGuards : public Pickup, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(ListGuards, RefuseTheStepFromTheWrongState)
{
    const GuardCase& g = GetParam();
    const bool inStoreOrder = g.list == List::InStorePickup;
    // The two tracks use different states, so the list decides which kind of order is created.
    const QString id = inStoreOrder ? inStore(g.state) : factory(g.state);
    int opened = 0;
    // Counts the editors opened and rejects them. A guard must act before its editor, so the count
    // has to stay 0.
    const auto noEditor = [&](FormBase&) { return ++opened, int(QDialog::Rejected); };
    // A cancel that slipped past its guard would ask for confirmation. With Yes waiting it would
    // go through, and the checks of the messages and the state would catch it.
    sink.scripted = {ui::Answer::Yes};
    if (g.list == List::Send || g.list == List::Return) {
        // The two forms share a base, but their page is a member of the concrete class. It is
        // therefore taken from the typed pointer before the form is handed to the unique_ptr; the
        // page is valid as long as the form lives.
        std::unique_ptr<RepairListForm> form;
        OrderListPage* page = nullptr;
        if (g.list == List::Send) {
            auto* f = new TF_Wx_Fcwx;
            page = f->Page;
            form.reset(f);
        } else {
            auto* f = new TF_Wx_Scfh;
            page = f->Page;
            form.reset(f);
        }
        form->showModal = noEditor;
        find(page, id);
        // Finding the order may leave messages of its own; only those of the action are to be
        // counted.
        sink.shown.clear();
        // Only one of the two casts succeeds, so exactly one form runs the action.
        if (auto* f = dynamic_cast<TF_Wx_Fcwx*>(form.get()))
            g.action == Action::Step ? f->send() : g.action == Action::Modify ? f->modify() : f->cancel();
        if (auto* f = dynamic_cast<TF_Wx_Scfh*>(form.get()))
            g.action == Action::Step ? f->giveBack() : g.action == Action::Modify ? f->modify() : f->cancel();
    } else {
        TF_Wx_Khqj form;
        form.showModal = noEditor;
        // Both tabs belong to one form, and its methods are told which page to work on.
        PickupPage* page = inStoreOrder ? form.InStore : form.Factory;
        find(page, id);
        sink.shown.clear();
        switch (g.action) {
        case Action::Step:
            form.settle(page);
            break;
        case Action::Modify:
            form.modify(page);
            break;
        case Action::Cancel:
            form.cancel(page);
            break;
        case Action::Reprint:
            form.reprint(page);
            break;
        }
    }
    // A second message would mean that a question followed the refusal. On failure the texts are
    // printed, and stopping here keeps back() off an empty list.
    ASSERT_EQ(sink.shown.size(), 1u) << sink.texts().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(sink.shown.back().text, QString::fromUtf8(g.message));
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("系统信息"));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(printed.empty());
    // The state is read from the server, not from the list.
    EXPECT_EQ(state(id), QString::number(g.state));
}

// The states run 0 waiting to be sent, 1 at the factory, 2 returned and 3 settled; in-store orders
// come from 5, not yet completed, and 6, completed. Each row asks for a step its state doesn't
// allow: SendTwice, for one, sends an order already in state 1. The last argument names each test
// after its row, so the names must differ and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListGuards,
    ::testing::Values(
        GuardCase{"SendTwice", List::Send, 1, Action::Step, "已返厂的记录不能再返厂了！"},
        GuardCase{"ModifyUnsent", List::Send, 0, Action::Modify, "待返厂的记录不能修改！"},
        GuardCase{"CancelUnsent", List::Send, 0, Action::Cancel, "待返厂的记录不能返厂取消！"},
        GuardCase{"ReturnTwice", List::Return, 2, Action::Step, "已经返回的记录不能再做返回了！"},
        GuardCase{"ModifyUnreturned", List::Return, 1, Action::Modify, "送厂未返回的记录不能修改！"},
        GuardCase{"CancelUnreturned", List::Return, 1, Action::Cancel, "送厂未返回的记录不能返回取消！"},
        GuardCase{"SettleUnreturned", List::FactoryPickup, 1, Action::Step, "只有送厂返回的记录才能取机结算！"},
        GuardCase{"FactoryModifyUnsettled", List::FactoryPickup, 2, Action::Modify, "只有取机结算的记录才能修改！"},
        GuardCase{"FactoryCancelUnsettled", List::FactoryPickup, 2, Action::Cancel, "只有取机结算的记录才能结算取消！"},
        GuardCase{"ReprintUnsettled", List::FactoryPickup, 2, Action::Reprint, "只有取机结算的记录才能打印取机单！"},
        GuardCase{"SettleUncompleted", List::InStorePickup, 5, Action::Step, "只有维修完工的记录才能取机结算！"},
        GuardCase{"InStoreModifyUnsettled", List::InStorePickup, 6, Action::Modify, "只有维修取机的记录才能修改！"},
        GuardCase{"InStoreCancelUnsettled", List::InStorePickup, 6, Action::Cancel,
                  "只有取机结算的记录才能结算取消！"}),
    [](const ::testing::TestParamInfo<GuardCase>& i) { return std::string(i.param.name); });

// ---- the editors' checks and questions

enum class Editor { Send, Return, FactoryPickup, InStorePickup };

// One run of an editor: the order it opens on, what is chosen and typed, the answers waiting for
// its questions, and what must come of it. A field an editor has no use for is ignored, such as
// the amount when sending.
struct CheckCase {
    const char* name;
    Editor editor;
    int kind;               // of a factory order
    const char* repaired;   // its return amount
    bool employee;          // one chosen
    bool choice;            // a station (send) or an account (pick-up) chosen
    const char* amount;     // typed into the step's amount box
    // Stays empty where no question is expected.
    std::vector<ui::Answer> answers;
    const char* told;   // the last text shown, "" none
    // The same as the editor's starting state when the save must be refused. A save that goes
    // through moves 0 to 1 when sending, 1 to 2 on the return, and 2 or 6 to 3 at the pick-up.
    int stateAfter;
};

class EditorChecks : public Pickup, public ::testing::WithParamInterface<CheckCase> {};

// The editor is opened through its list as a user would, filled from the table row and saved once.
TEST_P(EditorChecks, AskForWhatIsMissingAndQuestionTheZeroAmounts)
{
    const CheckCase& c = GetParam();
    // Each editor opens only from one state, so the order is created in the one its list lets
    // through: 0, 1, 2 or 6.
    const int from = c.editor == Editor::Send ? 0
        : c.editor == Editor::Return          ? 1
        : c.editor == Editor::FactoryPickup   ? 2
                                              : 6;
    // Kind and return amount apply to factory orders only; an in-store order leaves both unused.
    const QString id = c.editor == Editor::InStorePickup ? inStore(from)
                                                         : factory(from, c.kind, QString::fromLatin1(c.repaired));
    // The balance of the cash account before the step, to show later that a refused settlement
    // moved nothing.
    const QString cashBefore = scalar(QStringLiteral("select dqje from Settlement where Settlement='现金'"));
    bool saved = false;
    // Runs in place of the modal dialog for all four editors and finds out from the type which one
    // it was given. The outcome goes into saved, which the checks after the step read.
    const auto runEditor = [&](FormBase& f) {
        // Cleared here, once the editor is open, so that the last text can only come from the
        // save.
        sink.shown.clear();
        sink.scripted = c.answers;
        if (auto* e = dynamic_cast<TF_Wx_FcwxAdd*>(&f)) {
            if (c.choice) {
                choose(e->AdvComboBox_wxd, QStringLiteral("华硕授权维修中心"));
                // Setting the box is not enough; this call takes over the chosen station.
                e->chooseStation();
            }
            if (c.employee) choose(e->AdvComboBox_fcjbr, QStringLiteral("张伟"));
            saved = e->save();
        } else if (auto* r = dynamic_cast<TF_Wx_Fcfh*>(&f)) {
            if (c.employee) choose(r->AdvComboBox_fhjbr, QStringLiteral("李娜"));
            // Overwrites whatever amount the editor proposed, so the case alone decides whether it
            // is zero.
            r->Edit_Fhje->setText(QString::fromLatin1(c.amount));
            // The return editor has no station or account to choose, so the case's choice isn't
            // looked at.
            saved = r->save();
        } else if (auto* p = dynamic_cast<PickupEditor*>(&f)) {
            // Both pick-up editors derive from this class, so one branch serves the factory and
            // the in-store settlement.
            if (c.employee) choose(p->AdvComboBox_qjjbr, QStringLiteral("张伟"));
            if (c.choice) choose(p->AdvComboBox_qjfkfs, QStringLiteral("现金"));
            p->Edit_Qjje->setText(QString::fromLatin1(c.amount));
            saved = p->save();
        }
        return saved ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    switch (c.editor) {
    case Editor::Send: {
        TF_Wx_Fcwx list;
        list.showModal = runEditor;
        find(list.Page, id);
        list.send();
        break;
    }
    case Editor::Return: {
        TF_Wx_Scfh list;
        list.showModal = runEditor;
        find(list.Page, id);
        list.giveBack();
        break;
    }
    // Both pick-ups share the form and differ only in the page they settle.
    default: {
        TF_Wx_Khqj list;
        list.showModal = runEditor;
        PickupPage* page = c.editor == Editor::InStorePickup ? list.InStore : list.Factory;
        find(page, id);
        list.settle(page);
    }
    }
    EXPECT_EQ(lastText(), QString::fromUtf8(c.told));
    // What save reports must agree with the stored state: true exactly when the order has moved
    // on.
    EXPECT_EQ(saved, c.stateAfter != from);
    EXPECT_EQ(state(id), QString::number(c.stateAfter));
    // Only a refused settlement is compared, as sending and returning have no account.
    if (c.stateAfter == from && (c.editor == Editor::FactoryPickup || c.editor == Editor::InStorePickup)) {
        EXPECT_EQ(scalar(QStringLiteral("select dqje from Settlement where Settlement='现金'")), cashBefore)
            << "no money moved";
    }
}

using A = ui::Answer;
// The zero questions depend on more than the typed amount. A return at 0 asks only out of
// warranty: kind 1 asks, kind 0 doesn't. A factory pick-up at 0 asks only if the repair had a
// price: 120 settled at 0 asks, 0 settled at 0 doesn't. The in-store pick-up never asks at 0. An
// account is required for an amount above zero but not for 0, while the employee is required each
// time. No keeps the starting state, Yes saves.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorChecks,
    ::testing::Values(
        CheckCase{"SendWithoutStation", Editor::Send, 1, "0", true, false, "", {}, "请选择维修站点！", 0},
        CheckCase{"SendWithoutEmployee", Editor::Send, 1, "0", false, true, "", {}, "请选择经办人！", 0},
        CheckCase{"SendComplete", Editor::Send, 1, "0", true, true, "", {}, "", 1},
        CheckCase{
            "ReturnWithoutEmployee", Editor::Return, 1, "0", false, false, "100.00", {}, "经办人不能为空，请选择！", 1},
        CheckCase{"ReturnOutOfWarrantyAtZeroAnsweredNo",
                  Editor::Return,
                  1,
                  "0",
                  true,
                  false,
                  "0.00",
                  {A::No},
                  "该记录为过保并且维修金额为0，确认是否要保存?",
                  1},
        CheckCase{"ReturnOutOfWarrantyAtZeroAnsweredYes",
                  Editor::Return,
                  1,
                  "0",
                  true,
                  false,
                  "0.00",
                  {A::Yes},
                  "该记录为过保并且维修金额为0，确认是否要保存?",
                  2},
        CheckCase{"ReturnInWarrantyAtZeroAsksNothing", Editor::Return, 0, "0", true, false, "0.00", {}, "", 2},
        CheckCase{"FactoryPickupWithoutEmployee",
                  Editor::FactoryPickup,
                  1,
                  "120",
                  false,
                  true,
                  "120.00",
                  {},
                  "经办人不能为空，请选择！",
                  2},
        CheckCase{"FactoryPickupWithoutAccount",
                  Editor::FactoryPickup,
                  1,
                  "120",
                  true,
                  false,
                  "120.00",
                  {},
                  "付款方式不能为空，请选择！",
                  2},
        CheckCase{"FactoryPickupAmountNotANumber",
                  Editor::FactoryPickup,
                  1,
                  "120",
                  true,
                  true,
                  "12a",
                  {},
                  "结算金额不正确，请重新输入！",
                  2},
        CheckCase{"ZeroRepairSettledAtZeroWithoutAccountAsksNothing",
                  Editor::FactoryPickup,
                  0,
                  "0",
                  true,
                  false,
                  "0.00",
                  {},
                  "",
                  3},
        CheckCase{"PaidRepairSettledAtZeroAnsweredNoWritesNothing",
                  Editor::FactoryPickup,
                  1,
                  "120",
                  true,
                  false,
                  "0.00",
                  {A::No},
                  "结算金额为0，确认是否要保存?",
                  2},
        CheckCase{"PaidRepairSettledAtZeroAnsweredYes",
                  Editor::FactoryPickup,
                  1,
                  "120",
                  true,
                  false,
                  "0.00",
                  {A::Yes},
                  "结算金额为0，确认是否要保存?",
                  3},
        CheckCase{
            "InStoreWithoutEmployee", Editor::InStorePickup, 2, "0", false, true, "500.00", {}, "请选择经办人！", 6},
        CheckCase{"InStoreWithoutAccount",
                  Editor::InStorePickup,
                  2,
                  "0",
                  true,
                  false,
                  "500.00",
                  {},
                  "付款方式不能为空，请选择！",
                  6},
        CheckCase{"InStoreAtZeroNeverAsks", Editor::InStorePickup, 2, "0", true, false, "0.00", {}, "", 3}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// ---- the factory track from the send to the pick-up

TEST_F(Pickup, FactoryOrderGoesOutComesBackAndIsSettled)
{
    // The same order runs through all three lists. Each list lives in its own block, so the next
    // one has to read from the server what the one before has stored.
    const QString id = factory(StateRegistered, KindOutOfWarrantyFactory);
    {
        TF_Wx_Fcwx list;
        EXPECT_TRUE(list.Page->PopupMenu1->isEmpty()) << "no context menu";
        find(list.Page, id);
        list.showModal = [&](FormBase& f) {
            auto& e = static_cast<TF_Wx_FcwxAdd&>(f);
            // The contact shown below isn't typed; it comes with the chosen station.
            choose(e.AdvComboBox_wxd, QStringLiteral("金士顿售后服务站"));
            e.chooseStation();
            EXPECT_EQ(e.Label_Lxr->text(), QStringLiteral("林小姐"));
            choose(e.AdvComboBox_fcjbr, QStringLiteral("张伟"));
            // The apostrophe has to come through the update unharmed.
            e.Edit_Fcbz->setText(QStringLiteral("客户's 加急"));
            return e.save() ? int(QDialog::Accepted) : 0;
        };
        list.send();
        // Name, contact and phone are stored with the order itself, which is why they outlast the
        // station, as the next part shows.
        EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Fc_Wxdmc,Wxjl_Fc_Wxdlxr,Wxjl_Fc_Wxdlxdh,Wxjl_Fc_jbr,Wxjl_Fc_bz"),
                  QStringLiteral("1|金士顿售后服务站|林小姐|0755-83330002|张伟|客户's 加急"));
        EXPECT_EQ(list.Page->orderId(), id);
        // The modification shows what was stored; a station since deleted is not chosen.
        straight(QStringLiteral("update Wxjl set Wxjl_Fc_Wxdmc='已撤销的维修点' where Wxjl_ID=") + q(id));
        // The row was changed behind the list's back, so it must be read again before the editor
        // opens on it.
        ASSERT_TRUE(list.Page->query());
        list.showModal = [&](FormBase& f) {
            auto& e = static_cast<TF_Wx_FcwxAdd&>(f);
            // The stored name matches no entry, so nothing is chosen, yet the contact kept in the
            // order is still shown. The save then insists on a station and doesn't write an empty
            // one.
            EXPECT_EQ(e.AdvComboBox_wxd->currentIndex(), -1);
            EXPECT_EQ(e.Label_Lxr->text(), QStringLiteral("林小姐"));
            EXPECT_EQ(e.AdvComboBox_fcjbr->currentText(), QStringLiteral("张伟"));
            EXPECT_FALSE(e.save());
            EXPECT_EQ(lastText(), QStringLiteral("请选择维修站点！"));
            return 0;
        };
        list.modify();
    }
    {
        TF_Wx_Scfh list;
        find(list.Page, id);
        list.showModal = [&](FormBase& f) {
            auto& e = static_cast<TF_Wx_Fcfh&>(f);
            // isVisibleTo asks whether the box would show if the editor did; plain visibility
            // would be false for an editor that is never on the screen.
            EXPECT_TRUE(e.CheckBox2->isVisibleTo(&e)) << "the repair SMS switch is on";
            choose(e.AdvComboBox_fhjbr, QStringLiteral("李娜"));
            e.Edit_Fhcb->setText(QStringLiteral("60"));
            e.Edit_Fhje->setText(QStringLiteral("120"));
            e.AdvComboBox_wxcs->setCurrentText(QStringLiteral("更换电池"));
            // The box goes with the new serial: text typed while it is ticked must be gone after
            // unticking, and the last column read below is empty.
            e.CheckBox1->setChecked(true);
            e.Edit_Xch->setText(QStringLiteral("旧的"));
            e.CheckBox1->setChecked(false);
            EXPECT_TRUE(e.Edit_Xch->text().isEmpty()) << "unticking clears the serial";
            // In this editor the box asks for an SMS after the save; in the pick-up editor a box
            // of the same name asks for the ticket.
            e.CheckBox2->setChecked(true);
            return e.save() ? int(QDialog::Accepted) : 0;
        };
        list.giveBack();
        EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Fh_jbr,Wxjl_Fh_cb,Wxjl_Fh_je,Wxjl_Fh_wxcs,Wxjl_Fh_ch"),
                  QStringLiteral("2|李娜|60|120|更换电池|"));
        // Saving the return has opened one SMS, addressed to the phone stored with the order.
        ASSERT_EQ(sms.size(), 1u);
        EXPECT_EQ(sms[0].tel, list.Page->current("Wxjl_Lxdh"));
        // The pick-up SMS of the list: only on a returned order.
        emit list.Page->PopupMenu1->aboutToShow();
        EXPECT_TRUE(list.Action_Sms->isEnabled());
        // The list's own SMS command opens another one on top of the editor's, which makes two.
        list.sendSms();
        EXPECT_EQ(sms.size(), 2u);
        // A modification shows the stored return and sends nothing.
        list.showModal = [&](FormBase& f) {
            auto& e = static_cast<TF_Wx_Fcfh&>(f);
            EXPECT_FALSE(e.CheckBox2->isVisibleTo(&e));
            EXPECT_EQ(e.Edit_Fhje->text(), QStringLiteral("120.00"));
            EXPECT_EQ(e.AdvComboBox_wxcs->currentText(), QStringLiteral("更换电池"));
            EXPECT_FALSE(e.CheckBox1->isChecked());
            e.Edit_Fhje->setText(QStringLiteral("150"));
            return e.save() ? int(QDialog::Accepted) : 0;
        };
        list.modify();
        EXPECT_EQ(column(id, "Wxjl_Fh_je"), QStringLiteral("150"));
        // Still two: changing the return from 120 to 150 sends no further SMS.
        EXPECT_EQ(sms.size(), 2u);
    }
    {
        TF_Wx_Khqj list;
        // The form opens on the factory tab, and each tab is preset to the orders waiting for
        // pick-up on its track.
        EXPECT_EQ(list.PageControl1->currentWidget(), list.Factory);
        EXPECT_EQ(list.Factory->AdvComboBox_zt->currentText(), QStringLiteral("返厂已送回"));
        EXPECT_EQ(list.InStore->AdvComboBox_zt->currentText(), QStringLiteral("已完工待取机"));
        find(list.Factory, id);
        list.showModal = [&](FormBase& f) {
            auto& e = static_cast<TF_Wx_KhqjAdd&>(f);
            // The amount is the modified one, 150, not the 120 of the first return.
            EXPECT_EQ(e.Edit_Qjje->text(), QStringLiteral("150.00")) << "the repair amount to settle";
            EXPECT_EQ(e.AdvComboBox_Fhjbr->currentText(), QStringLiteral("李娜"));
            // The return's details are shown here for reading only.
            EXPECT_FALSE(e.GroupBox4->isEnabled());
            // Enter walks employee, amount, account, remark, then saves.
            EXPECT_EQ(e.enterChain(),
                      (QList<QWidget*>{e.AdvComboBox_qjjbr, e.Edit_Qjje, e.AdvComboBox_qjfkfs, e.Edit_Qjbz}));
            choose(e.AdvComboBox_qjjbr, QStringLiteral("张伟"));
            choose(e.AdvComboBox_qjfkfs, QStringLiteral("现金"));
            // Asks for the ticket to be printed with the save.
            e.CheckBox2->setChecked(true);
            return e.save() ? int(QDialog::Accepted) : 0;
        };
        list.settle(list.Factory);
        EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Qj_je,Wxjl_Qj_Fkfs,Wxjl_Qj_jbr"), QStringLiteral("3|150|现金|张伟"));
        // The one ticket so far comes from the save. The reprint below adds a second, shown as a
        // preview instead of being printed at once.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_FALSE(printed[0].preview) << "printed at once after the save";
        EXPECT_EQ(printed[0].number, id);
        EXPECT_EQ(printed[0].repairAmount, QStringLiteral("150.00"));
        EXPECT_EQ(printed[0].measure, QStringLiteral("更换电池"));
        EXPECT_EQ(list.Factory->state(), StateSettled) << "still listed, now settled";
        list.reprint(list.Factory);
        ASSERT_EQ(printed.size(), 2u);
        EXPECT_TRUE(printed[1].preview);
        EXPECT_EQ(printed[1].paid, QStringLiteral("150.00"));
    }
}

TEST_F(Pickup, CancellingAReturnEmptiesItsRemarkToo)
{
    // Starts as returned, so the cancels can walk the order back one step at a time, from 2 to 1
    // and from 1 to 0.
    const QString id = factory(StateBackFromStation);
    TF_Wx_Scfh list;
    find(list.Page, id);
    // The menu works out its entries as it opens; the signal stands in for the opening.
    emit list.Page->PopupMenu1->aboutToShow();
    EXPECT_TRUE(list.Action_Sms->isEnabled());
    sink.scripted = {ui::Answer::Yes};
    list.cancel();
    EXPECT_EQ(sink.shown.front().text, QStringLiteral("是否确定要取消返回记录吗?"));
    // The step goes back to 1, the two amounts become 0, and date, employee, serial and remark
    // become empty.
    EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Fh_Fhrq,Wxjl_Fh_jbr,Wxjl_Fh_je,Wxjl_Fh_cb,Wxjl_Fh_ch,Wxjl_Fh_bz"),
              QStringLiteral("1|||0|0||"));
    emit list.Page->PopupMenu1->aboutToShow();
    EXPECT_FALSE(list.Action_Sms->isEnabled()) << "not on an order still at the station";
    // Each question uses an answer, so another is laid out for the second cancel.
    sink.scripted = {ui::Answer::Yes};
    TF_Wx_Fcwx send;
    find(send.Page, id);
    // This works only because the return was cancelled first, which left the order in state 1.
    send.cancel();
    EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Fc_Wxdmc,Wxjl_Fc_jbr"), QStringLiteral("0||"));
}

// ---- the in-store pick-up: the commission

TEST_F(Pickup, CommissionIsTheLinesItemsCountedAtEachShowing)
{
    // The fourth number is never inserted into the items table, so its line refers to an item that
    // doesn't exist.
    const QString a = unique("TC"), b = unique("TC"), c = unique("TC"), gone = unique("TC");
    // The items carry commissions of 5, 10 and 0.
    for (const auto& [item, tc] : {std::pair{a, 5}, std::pair{b, 10}, std::pair{c, 0}})
        straight(QStringLiteral("insert into Wxxm (Wxxm_ID, Wxxm_Mc, Wxxm_tc) values (%1, '提成项目', %2)")
                     .arg(q(item))
                     .arg(tc));
    const QString id = inStore(StateCompleted,
                               {{a, QStringLiteral("甲"), 100},
                                {b, QStringLiteral("乙"), 200},
                                {c, QStringLiteral("丙"), 0},
                                {gone, QStringLiteral("已删项目"), 50}});
    // An order without lines, for the empty sum.
    const QString bare = inStore(StateCompleted);
    TF_Wx_Khqj list;
    // Filled anew at each opening of the editor, so it always holds the figure of the last one
    // shown.
    QString shown;
    list.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_KhqjAdd1&>(f);
        shown = e.Edit_Tcje->text();
        choose(e.AdvComboBox_qjjbr, QStringLiteral("张伟"));
        choose(e.AdvComboBox_qjfkfs, QStringLiteral("现金"));
        return e.save() ? int(QDialog::Accepted) : 0;
    };
    find(list.InStore, id);
    list.settle(list.InStore);
    // 5 + 10 + 0, and nothing for the line whose item is gone, makes 15.
    EXPECT_EQ(shown, QStringLiteral("15.00"));
    // The amount is the order's completion amount of 500, not the 350 its line prices add up to.
    EXPECT_EQ(column(id, "Wxjl_Khwxzt,Wxjl_Qj_je,Wxjl_Qj_Ygtc"), QStringLiteral("3|500|15"));
    // The items' commissions change: a modification counts them afresh.
    straight(QStringLiteral("update Wxxm set Wxxm_tc=20 where Wxxm_ID=") + q(b));
    list.modify(list.InStore);
    // With the second item raised from 10 to 20 the sum is 5 + 20 + 0 = 25, and the save replaces
    // the stored 15.
    EXPECT_EQ(shown, QStringLiteral("25.00"));
    EXPECT_EQ(column(id, "Wxjl_Qj_Ygtc"), QStringLiteral("25"));
    find(list.InStore, bare);
    list.settle(list.InStore);
    // No lines give 0.00, and the settlement still goes through.
    EXPECT_EQ(shown, QStringLiteral("0.00"));
    EXPECT_EQ(column(bare, "Wxjl_Khwxzt,Wxjl_Qj_Ygtc"), QStringLiteral("3|0"));
}

TEST_F(Pickup, InStoreTicketShowsTheEstimateInTheEditorAndTheCompletionOnAReprint)
{
    // The line prices add up to 480 + 50 = 530, while the order was completed at 500. The two
    // figures tell apart which amount a ticket shows.
    const QString id = inStore(StateCompleted,
                               {{QStringLiteral("00001"), QStringLiteral("更换屏幕"), 480},
                                {QStringLiteral("00002"), QStringLiteral("清洁除尘"), 50}});
    TF_Wx_Khqj list;
    find(list.InStore, id);
    list.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_KhqjAdd1&>(f);
        // Unticked, the save prints nothing, so the two tickets counted below are the preview and
        // the reprint.
        EXPECT_FALSE(e.CheckBox2->isChecked()) << "not remembered";
        EXPECT_EQ(e.Edit_Qjje->text(), QStringLiteral("500.00")) << "the completion amount";
        // Previewing needs neither employee nor account; both are chosen only afterwards.
        e.preview();
        choose(e.AdvComboBox_qjjbr, QStringLiteral("张伟"));
        choose(e.AdvComboBox_qjfkfs, QStringLiteral("现金"));
        return e.save() ? int(QDialog::Accepted) : 0;
    };
    list.settle(list.InStore);
    list.reprint(list.InStore);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed[0].preview);
    EXPECT_EQ(printed[0].repairAmount, QStringLiteral("530.00"));
    // Each line's name is followed by a semicolon, the last one too.
    EXPECT_EQ(printed[0].measure, QStringLiteral("更换屏幕;清洁除尘;"));
    EXPECT_EQ(printed[0].technician, QStringLiteral("王强"));
    EXPECT_EQ(printed[1].repairAmount, QStringLiteral("500.00"));
    EXPECT_EQ(printed[1].measure, QStringLiteral("更换屏幕;清洁除尘;"));
    EXPECT_TRUE(printed[1].newSerial.isEmpty());
}

// ---- cancels

TEST_F(Pickup, CancelReturnsEachTrackToItsStepAndOnlyTheInStoreOneLosesItsCommission)
{
    const QString f = factory(StateSettled);
    // A factory pick-up has no commission of its own. The 7 is planted to show that cancelling on
    // this track leaves the column alone.
    straight(QStringLiteral("update Wxjl set Wxjl_Qj_Ygtc=7 where Wxjl_ID=") + q(f));
    const QString s = inStore(StateSettled);
    TF_Wx_Khqj list;
    for (const auto& [page, id] : {std::pair{list.Factory, f}, std::pair{list.InStore, s}}) {
        find(page, id);
        // No comes first, while the order is still settled. After a Yes there would be nothing
        // left to cancel.
        sink.scripted = {ui::Answer::No};
        list.cancel(page);
        EXPECT_EQ(state(id), QStringLiteral("3")) << "No keeps it settled";
        sink.scripted = {ui::Answer::Yes};
        list.cancel(page);
        EXPECT_EQ(sink.shown.back().text, QStringLiteral("是否确定要取消结算记录吗?"));
    }
    // Back to 2, returned from the factory, with the pick-up fields emptied, the amount 0 and the
    // planted 7 still there.
    EXPECT_EQ(column(f, "Wxjl_Khwxzt,Wxjl_Qj_Qjrq,Wxjl_Qj_jbr,Wxjl_Qj_je,Wxjl_Qj_Fkfs,Wxjl_Qj_bz,Wxjl_Qj_Ygtc"),
              QStringLiteral("2|||0|||7"));
    // Back to 6, completed, and here the commission is set to 0 as well.
    EXPECT_EQ(column(s, "Wxjl_Khwxzt,Wxjl_Qj_Qjrq,Wxjl_Qj_jbr,Wxjl_Qj_je,Wxjl_Qj_Fkfs,Wxjl_Qj_bz,Wxjl_Qj_Ygtc"),
              QStringLiteral("6|||0|||0"));
}

// ---- the branch rules of the two tabs

TEST_F(Pickup, FactoryTabKeepsToTheOwnBranchWhateverTheRights)
{
    // Both orders belong to branch 02, which isn't the user's own.
    const QString f = factory(StateBackFromStation, 1, QStringLiteral("120"), QStringLiteral("02"));
    const QString s = inStore(StateCompleted, {}, QStringLiteral("王强"), QStringLiteral("02"));
    // A reference into the shared rights, so the change in the loop takes effect for the list
    // created after it. The character at index 11 lets the user see all branches.
    QString& repair = pub().Qx[std::size_t(Module::Wx)];
    for (const bool allBranches : {true, false}) {
        SCOPED_TRACE(allBranches);
        repair[11] = allBranches ? QLatin1Char('1') : QLatin1Char('0');
        TF_Wx_Khqj list;
        // The period is opened wide, the state filter set to its first entry and the order
        // searched by number, so that only the branch rule can keep it out.
        for (PickupPage* page : {list.Factory, list.InStore}) {
            page->DateTimePicker1->setDate(QDate(2000, 1, 1));
            page->AdvComboBox_zt->setCurrentIndex(0);
            page->Edit_Search->setText(page->inStore() ? s : f);
            ASSERT_TRUE(page->query());
        }
        // The factory tab finds nothing in either round. The in-store tab finds its order with the
        // right and loses it without.
        EXPECT_EQ(list.Factory->CDS.recordCount(), 0);
        EXPECT_EQ(list.InStore->CDS.recordCount(), allBranches ? 1 : 0);
    }
}

// ---- the step rule at the pick-up

TEST_F(Pickup, SettlingFromAStaleListBooksNothingAndPrintsNothing)
{
    const QString id = factory(StateBackFromStation);
    TF_Wx_Khqj list;
    find(list.Factory, id);
    // Another workstation settles the order after this list was queried.
    straight(QStringLiteral("update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_je=120, Wxjl_Qj_Fkfs='现金', Wxjl_Qj_jbr='李娜',"
                            " Wxjl_Qj_Qjrq='2024-05-08' where Wxjl_ID=")
             + q(id));
    // Read after the other settlement was written, so only a booking by the save below could
    // change it.
    const QString cash = scalar(QStringLiteral("select dqje from Settlement where Settlement='现金'"));
    list.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_KhqjAdd&>(f);
        choose(e.AdvComboBox_qjjbr, QStringLiteral("张伟"));
        choose(e.AdvComboBox_qjfkfs, QStringLiteral("现金"));
        // Ticked on purpose: a missing ticket then proves that the refused save held it back, not
        // the box.
        e.CheckBox2->setChecked(true);
        EXPECT_FALSE(e.save());
        return 0;
    };
    list.settle(list.Factory);
    EXPECT_EQ(lastText(), kChangedMeanwhile);
    // The other workstation's employee is still there, so the refused save has overwritten
    // nothing.
    EXPECT_EQ(column(id, "Wxjl_Qj_jbr"), QStringLiteral("李娜"));
    EXPECT_EQ(scalar(QStringLiteral("select dqje from Settlement where Settlement='现金'")), cash);
    EXPECT_TRUE(printed.empty());
}

}   // namespace
