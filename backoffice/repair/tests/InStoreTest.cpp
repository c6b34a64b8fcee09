// The in-store track offscreen against the real server: the estimate with its lines, the
// dispatch and the completion with their modifications, cancels and guards, each step under the
// step rule, and the completion's SMS.
#include "backoffice/repair/DispatchForms.h"
#include "backoffice/repair/EstimateForms.h"
#include "backoffice/repair/InStoreSteps.h"
#include "backoffice/repair/RepairSms.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include "core/forms/Widgets.h"
#include "core/sms/SmsSendQueue.h"
#include "core/sms/SmsService.h"
#include "core/sms/tests/GatewayProcess.h"
#include "platform/sms/SmsLibrary.h"
#include "platform/ini/IniFile.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <memory>

using namespace qm;
using namespace qm::repair;
using qm::testing::OrderRow;
using qm::testing::scalar;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

// Gives a value as a quoted SQL literal. The statements below therefore put no quotes of their own
// around a %1 or an appended value that comes from here.
QString q(const QString& s) { return sql::quote(s); }

// An item row as the item list's pick gives it.
PickedRow item(const char* itemId, const char* name, int cost, int amount, const char* remark)
{
    // The field names and types are those the editor reads from a pick, so they have to match the
    // item list's columns. The row is posted before PickedRow is made from the set.
    DataSet d;
    d.addFieldDef(QStringLiteral("Wxxm_ID"), FieldType::String, 50);
    d.addFieldDef(QStringLiteral("Wxxm_Mc"), FieldType::String, 50);
    d.addFieldDef(QStringLiteral("Wxxm_Cb"), FieldType::Currency);
    d.addFieldDef(QStringLiteral("Wxxm_dj"), FieldType::Currency);
    d.addFieldDef(QStringLiteral("Wxxm_bz"), FieldType::String, 100);
    d.createDataSet();
    d.append();
    d.setValue(QStringLiteral("Wxxm_ID"), QString::fromUtf8(itemId));
    d.setValue(QStringLiteral("Wxxm_Mc"), QString::fromUtf8(name));
    d.setValue(QStringLiteral("Wxxm_Cb"), Value(Currency::fromInt(cost)));
    d.setValue(QStringLiteral("Wxxm_dj"), Value(Currency::fromInt(amount)));
    d.setValue(QStringLiteral("Wxxm_bz"), QString::fromUtf8(remark));
    d.post();
    return PickedRow(d);
}

// Tests act on the list forms and replace the list's showModal with a function that works the
// editor and returns its result, so no dialog blocks. Messages and questions go through the base
// fixture's sink: sink.scripted holds the answers to come and sink.shown what was displayed. SMS
// requests land in the sms member.
class InStore : public qm::testing::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        // The editors remember boxes in a section named after the form. A choice left by an
        // earlier test would fill an employee box, and the checks that a save first asks for the
        // employee would fail.
        for (const char* s : {"F_Wx_GjAdd", "F_Wx_PgAdd", "F_Wx_WxwcAdd"})
            IniFile::sysSetup().eraseSection(QString::fromLatin1(s));
        // With this switch off an SMS goes through the dialog opener, which is replaced below. The
        // gateway test turns it on for itself.
        IniFile::sysSetup().writeBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), false);
        pub().khwx_SMS = true;
        pub().khwx_nr = QStringLiteral("您的机器已修好，请于<当前日期>后来取。");
        // The opener records the request in place of a dialog. It holds this fixture's pointer, so
        // TearDown has to take it away again.
        setSmsDialogOpener([this](const SmsDialogRequest& r) { sms.push_back(r); });
    }
    void TearDown() override
    {
        setSmsDialogOpener({});
        // Routes set by a test may refer to that test's locals, which are gone by now, so the
        // route is removed before the base class does its own cleaning up.
        setSqlRoute({});
        RepairTest::TearDown();
    }
    // An in-store order of the test's own in `state`, with the groups its state has: two lines
    // (更换屏幕 300/480, 清洁除尘 0/50), dispatched to 王强, completed at 300/530.
    QString order(int state, bool withLines = true)
    {
        // The order is written straight to the database, past the forms, so a test can start in
        // any state without depending on the steps before it. The state goes in with the first
        // row; the updates below add the columns that belong to it.
        const QString id = unique("WXI");
        OrderRow o(id, unique("店内客户"), KindInStore, state);
        // Seven fixed digits and the last four characters of the id make a phone of eleven that
        // differs between orders.
        o.phone = QStringLiteral("1390000") + id.right(4);
        qm::testing::putOrder(server(), o);
        // The groups build up: a registered order stops here, an estimated one gets the estimate,
        // a dispatched one the dispatch as well, and a completed one all three.
        if (state == StateRegistered) return id;
        if (withLines)
            server().execStraight(
                QStringLiteral("insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID)"
                               " values ('00001', '更换屏幕', 300, 480, '原装', %1),"
                               " ('00002', '清洁除尘', 0, 50, '', %1)")
                    .arg(q(id)));
        // The totals agree with the lines above: 300 + 0 is the cost, 480 + 50 = 530 the amount.
        // Without lines the names are empty and both totals zero.
        server().execStraight(
            QStringLiteral("update Wxjl set Wxjl_Gj_Gjrq='2024-05-02', Wxjl_Gj_Gjjbr='王强', Wxjl_Gj_Wxxm=%1,"
                           " Wxjl_Gj_Cb=%2, Wxjl_Gj_Je=%3 where Wxjl_ID=%4")
                .arg(q(withLines ? QStringLiteral("更换屏幕;清洁除尘;") : QString()),
                     withLines ? QStringLiteral("300") : QStringLiteral("0"),
                     withLines ? QStringLiteral("530") : QStringLiteral("0"), q(id)));
        if (state == StateDispatched || state == StateCompleted)
            server().execStraight(
                QStringLiteral("update Wxjl set Wxjl_Pg_rq='2024-05-03', Wxjl_Pg_Yg='王强', Wxjl_Pg_bz='加急'"
                               " where Wxjl_ID=")
                + q(id));
        // The stored completion is 280 and 500, on purpose not the estimate's 300 and 530, so a
        // test can tell which of the two an editor shows.
        if (state == StateCompleted)
            server().execStraight(
                QStringLiteral("update Wxjl set Wxjl_Wg_Wgrq='2024-05-04', Wxjl_Wg_Wgjbr='张伟', Wxjl_Wg_cb=280,"
                               " Wxjl_Wg_je=500 where Wxjl_ID=")
                + q(id));
        return id;
    }
    // The order's lines as "id|name|cost|amount|remark", sorted (they have no order of their own).
    static QString lines(const QString& id)
    {
        // The sort makes the joined text comparable with a fixed expectation; two rows equal in
        // every column may come in either order without a difference.
        return selectedRows(
            QStringLiteral("select Wxxmjl_ID,Wxxmjl_Mc,Wxxmjl_Cb,Wxxmjl_Je,Wxxmjl_Bz from Wxxmjl where Wxjl_ID=%1"
                           " order by Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Bz")
                .arg(q(id)));
    }
    static QString state(const QString& id)
    {
        return scalar(QStringLiteral("select Wxjl_Khwxzt from Wxjl where Wxjl_ID=") + q(id));
    }
    // Leaves the list with the one order, which is then its current row, the one add, modify and
    // cancel work on. The early start date takes in orders of any test date. A failed ASSERT here
    // leaves this function, not the calling test.
    template <class List> static void find(List& list, const QString& id)
    {
        list.Page->DateTimePicker1->setDate(QDate(2000, 1, 1));
        list.Page->Edit_Search->setText(id);
        ASSERT_TRUE(list.Page->query());
        ASSERT_EQ(list.Page->CDS.recordCount(), 1) << id.toStdString();
    }
    static void choose(QComboBox* box, const char* text)
    {
        // A name that is not in the box gives index -1, which leaves nothing chosen; the save that
        // follows then asks for the employee.
        box->setCurrentIndex(box->findText(QString::fromUtf8(text)));
    }
    // Another workstation writes in the instant after this one's first reading of the order's
    // state: that reading is answered as it was, then the other's statements run.
    void moveAfterTheRead(const QString& id, const QString& otherWrites)
    {
        // The flag is shared because the route is stored as a copyable function and its by-value
        // captures are constant; the pointer lets the one flag be changed from inside.
        auto moved = std::make_shared<bool>(false);
        // The first slot sees queries, the second one statements. An answer of nullopt lets the
        // text take its normal way, a bool is the result handed to the caller.
        setSqlRoute({[this, id, otherWrites, moved](const QString& text, DataSet& rows) -> std::optional<bool> {
                         if (*moved || !text.startsWith(QStringLiteral("select Wxjl_Khwxzt from Wxjl"))
                             || !text.contains(id))
                             return std::nullopt;
                         *moved = true;
                         // The order of these two lines is the point: rows gets the old state,
                         // then the database moves on, so the caller decides on a state that no
                         // longer holds. The flag was raised before, so the same text passing the
                         // route again is let through.
                         const bool read = Select_SQL(text, rows);
                         server().execStraight(otherWrites);
                         return read;
                     },
                     {}});
    }

    std::vector<SmsDialogRequest> sms;
};

// ---- the estimate

struct EstimateCase {
    const char* name;
    bool modify;                         // on an estimated order with two lines
    // A plain function pointer, so the lambdas of the cases cannot capture anything.
    std::vector<PickedRow> (*added)();   // items picked in the editor
    // The test adds its picks before it deletes, so in a modification row 0 is one of the stored
    // lines.
    int removeRows;                      // lines deleted from the top first
    const char* expectedLines;
    const char* names;
    const char* cost;
    const char* amount;
};

class Estimates : public InStore, public ::testing::WithParamInterface<EstimateCase> {};

// Works a whole save through the list: the editor gets its lines, the save writes them, and the
// database is read back for the state, the line rows and the summary columns of the order.
TEST_P(Estimates, SaveReplacesTheLinesAndDescribesThem)
{
    const EstimateCase& c = GetParam();
    const QString id = order(c.modify ? StateEstimated : StateRegistered);
    TF_Wx_Gjpg list;
    find(list, id);
    list.showModal = [&](FormBase& f) {
        // The cast holds because this list opens the same editor class for add and for modify.
        auto& e = static_cast<TF_Wx_GjAdd&>(f);
        std::vector<PickedRow> picks = c.added();
        std::size_t next = 0;
        // Each addItem takes the next pick. at() throws if the editor asked more often than the
        // case has items, so a surplus request cannot pass unnoticed.
        e.pickItem = [&]() -> std::optional<PickedRow> { return picks.at(next++); };
        for (std::size_t i = 0; i < picks.size(); ++i) e.addItem();
        for (int i = 0; i < c.removeRows; ++i) {
            // Each deletion asks first, so a fresh Yes is scripted per row. Row 0 is deleted each
            // time, as the rows below move up.
            sink.scripted = {ui::Answer::Yes};
            e.deleteLine(0);
        }
        // A modification has to keep the stored employee without a new choice; the expectation
        // below names the same person for both kinds.
        if (!c.modify) choose(e.AdvComboBox_Gjjbr, "王强");
        // The apostrophe would end the SQL literal early if the remark reached the statement
        // unquoted.
        e.Edit_Gjbz->setText(QStringLiteral("客户's 要求"));
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    if (c.modify) list.modify();
    else list.add();
    EXPECT_EQ(state(id), QStringLiteral("4"));
    EXPECT_EQ(lines(id), QString::fromUtf8(c.expectedLines));
    EXPECT_EQ(
        selectedRows(QStringLiteral(
                         "select Wxjl_Gj_Wxxm,Wxjl_Gj_Cb,Wxjl_Gj_Je,Wxjl_Gj_Gjjbr,Wxjl_Gj_bz from Wxjl where Wxjl_ID=")
                     + q(id)),
        QStringLiteral("%1|%2|%3|王强|客户's 要求")
            .arg(QString::fromUtf8(c.names), QString::fromLatin1(c.cost), QString::fromLatin1(c.amount)));
    EXPECT_EQ(list.Page->orderId(), id) << "the list moves to the order";
}

// The name column joins the line names, each followed by a semicolon. One item picked twice stays
// two lines: 50 + 50 = 100. In the modification, 更换屏幕 is deleted from three lines, leaving a cost
// of 0 + 120 = 120 and an amount of 50 + 260 = 310. Lines of zero are accepted too.
INSTANTIATE_TEST_SUITE_P(
    Cases, Estimates,
    ::testing::Values(
        EstimateCase{"TwoLinesOfOneItem", false,
                     [] {
                         return std::vector<PickedRow>{item("00002", "清洁除尘", 0, 50, ""),
                                                       item("00002", "清洁除尘", 0, 50, "")};
                     },
                     0, "00002|清洁除尘|0|50|\n00002|清洁除尘|0|50|", "清洁除尘;清洁除尘;", "0", "100"},
        EstimateCase{"ModifyRemovingOneOfThree", true,
                     [] { return std::vector<PickedRow>{item("00004", "主板维修", 120, 260, "")}; }, 1,
                     "00002|清洁除尘|0|50|\n00004|主板维修|120|260|", "清洁除尘;主板维修;", "120", "310"},
        EstimateCase{"AllZeroLines", false, [] { return std::vector<PickedRow>{item("00009", "检测", 0, 0, "")}; }, 0,
                     "00009|检测|0|0|", "检测;", "0", "0"},
        EstimateCase{"QuotesInNameAndRemark", false,
                     [] { return std::vector<PickedRow>{item("00010", "O'Neil 检测", 10, 20, "客户's 备注")}; }, 0,
                     "00010|O'Neil 检测|10|20|客户's 备注", "O'Neil 检测;", "10", "20"}),
    [](const ::testing::TestParamInfo<EstimateCase>& i) { return std::string(i.param.name); });

// A No leaves the estimate as it is; a Yes removes the lines, takes the order back to registered
// and clears the group, with empty text and dates but zeros for the two sums.
TEST_F(InStore, EstimateCancelDeletesTheLinesAndEmptiesTheGroup)
{
    const QString id = order(StateEstimated);
    TF_Wx_Gjpg list;
    find(list, id);
    sink.scripted = {ui::Answer::No};
    list.cancel();
    EXPECT_EQ(state(id), QStringLiteral("4"));
    sink.scripted = {ui::Answer::Yes};
    list.cancel();
    // front() is the question of the first attempt, the one answered with No.
    EXPECT_EQ(sink.shown.front().text, QStringLiteral("是否要取消该维修估价记录吗?"));
    EXPECT_EQ(state(id), QStringLiteral("0"));
    EXPECT_EQ(lines(id), QString());
    EXPECT_EQ(selectedRows(
                  QStringLiteral(
                      "select Wxjl_Gj_Gjrq,Wxjl_Gj_Gjjbr,Wxjl_Gj_Wxxm,Wxjl_Gj_Cb,Wxjl_Gj_Je from Wxjl where Wxjl_ID=")
                  + q(id)),
              QStringLiteral("|||0|0"));
    EXPECT_EQ(list.Page->state(), StateRegistered) << "still listed, now registered";
}

// The save sends its statements as one text, so a refusal must leave neither a state change nor
// some of the lines, and the editor must keep its lines for the next try.
TEST_F(InStore, EstimateWithAFailingInsertStaysOpenAndTheNextSaveIsWhole)
{
    const QString id = order(StateRegistered);
    TF_Wx_GjAdd e;
    {
        // The row set ends with this block, so from here on the editor works with what it took
        // over from it.
        DataSet row;
        ASSERT_TRUE(
            Select_SQL(listSql(ListKind::Estimate,
                               {QDate(2000, 1, 1), QDate::currentDate(), id, std::nullopt, QStringLiteral("01"), true}),
                       row));
        e.showOrder(row);
    }
    e.pickItem = [] { return std::optional<PickedRow>(item("00001", "更换屏幕", 300, 480, "")); };
    e.addItem();
    e.addItem();
    choose(e.AdvComboBox_Gjjbr, "王强");
    // The server refuses the text that holds the lines.
    bool refuse = true;
    // The route stays in place for the whole test and reads refuse by reference, so clearing the
    // flag later is enough to let the same save through.
    setSqlRoute({{}, [&refuse](const QString& text) -> std::optional<bool> {
                     if (refuse && text.contains(QStringLiteral("insert into Wxxmjl"))) {
                         ui::showMessage(QStringLiteral("服务器返回提示！拒绝"));
                         return false;
                     }
                     return std::nullopt;
                 }});
    EXPECT_FALSE(e.save());
    EXPECT_EQ(e.result(), 0) << "the dialog stays open";
    EXPECT_EQ(state(id), QStringLiteral("0"));
    EXPECT_EQ(lines(id), QString());
    refuse = false;
    // Two lines after the second save, not four: the refused attempt left nothing behind in the
    // database and did not change the editor's own lines.
    ASSERT_TRUE(e.save());
    EXPECT_EQ(state(id), QStringLiteral("4"));
    EXPECT_EQ(lines(id), QStringLiteral("00001|更换屏幕|300|480|\n00001|更换屏幕|300|480|"));
}

// Fixes the order of the checks, employee first and then lines, and shows that neither a refused
// save nor work in the grid touches the database.
TEST_F(InStore, EditorsAskForWhatTheyNeedFirst)
{
    const QString id = order(StateRegistered);
    DataSet row;
    ASSERT_TRUE(
        Select_SQL(listSql(ListKind::Estimate,
                           {QDate(2000, 1, 1), QDate::currentDate(), id, std::nullopt, QStringLiteral("01"), true}),
                   row));
    TF_Wx_GjAdd e;
    e.showOrder(row);
    EXPECT_EQ(e.Lines->Label_Cb->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(e.save());
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("请选择经办人！"));
    choose(e.AdvComboBox_Gjjbr, "王强");
    EXPECT_FALSE(e.save());
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("请选择维修项目！"));
    // Deleting with no line does nothing; the totals follow the lines.
    sink.shown.clear();
    // With an empty set there is nothing to delete, so not even the question appears.
    e.deleteLine(0);
    EXPECT_TRUE(sink.shown.empty());
    e.pickItem = [] { return std::optional<PickedRow>(item("00004", "主板维修", 120, 260, "")); };
    // The same item twice gives 2 x 120 = 240 for the cost and 2 x 260 = 520 for the amount.
    e.addItem();
    e.addItem();
    EXPECT_EQ(e.Lines->Label_Cb->text(), QStringLiteral("240.00"));
    EXPECT_EQ(e.Lines->Label_Je->text(), QStringLiteral("520.00"));
    DataSet& l = e.Lines->CDS_Gj;
    l.first();
    l.edit();
    // A typed change counts once it is posted: the first line falls from 260 to 200, so the amount
    // becomes 200 + 260 = 460.
    l.setValue(QStringLiteral("Wxxm_dj"), Value(Currency::fromInt(200)));
    l.post();
    EXPECT_EQ(e.Lines->Label_Je->text(), QStringLiteral("460.00"));
    EXPECT_EQ(state(id), QStringLiteral("0")) << "nothing written";
}

// ---- the guards of the three lists

struct Guard {
    const char* name;
    // The state the order starts in, and must still have after the refused action.
    int state;
    int list;     // 0 estimate, 1 dispatch, 2 completion
    int action;   // 0 add, 1 modify, 2 cancel
    const char* message;
};

class Guards : public InStore, public ::testing::WithParamInterface<Guard> {};

// A refusal means exactly one message, no editor opened and the state unchanged. All three are
// checked for each case.
TEST_P(Guards, RefuseTheStepFromTheWrongState)
{
    const Guard& g = GetParam();
    const QString id = order(g.state);
    int opened = 0;
    // A generic lambda, so the same body runs on the three list classes, which offer the same
    // method names.
    const auto run = [&](auto& list) {
        find(list, id);
        // Counts the opening and reports a rejected dialog, so a guard that failed to stop the
        // action would show up in the count and not hang the test.
        list.showModal = [&](FormBase&) { return ++opened, int(QDialog::Rejected); };
        // Cleared after the query and just before the action, so the size check below counts only
        // what the action itself displayed.
        sink.shown.clear();
        if (g.action == 0) list.add();
        else if (g.action == 1) list.modify();
        else list.cancel();
    };
    if (g.list == 0) {
        TF_Wx_Gjpg l;
        run(l);
    } else if (g.list == 1) {
        TF_Wx_Pg l;
        run(l);
    } else {
        TF_Wx_Wxwc l;
        run(l);
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().text, QString::fromUtf8(g.message));
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("系统信息"));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(state(id), QString::number(g.state));
}

// Two patterns per list. Adding is refused when the order already has the step's own result (4, 5,
// 6); modifying and cancelling are refused one step earlier (0, 4, 5), when there is nothing yet
// to change.
INSTANTIATE_TEST_SUITE_P(Cases, Guards,
                         ::testing::Values(Guard{"EstimateTwice", 4, 0, 0, "已估价的记录不能再估价了！"},
                                           Guard{"ModifyUnestimated", 0, 0, 1, "未估价的记录不能修改！"},
                                           Guard{"CancelUnestimated", 0, 0, 2, "未估价的记录不能取消！"},
                                           Guard{"DispatchTwice", 5, 1, 0, "已派工的记录不能再派工了！"},
                                           Guard{"ModifyUndispatched", 4, 1, 1, "未派工的记录不能修改！"},
                                           Guard{"CancelUndispatched", 4, 1, 2, "未派工的记录不能取消！"},
                                           Guard{"CompleteTwice", 6, 2, 0, "已完工的记录不能再添加完工了！"},
                                           Guard{"ModifyUncompleted", 5, 2, 1, "未完工的记录不能修改！"},
                                           Guard{"CancelUncompleted", 5, 2, 2, "未完工的记录不能取消！"}),
                         [](const ::testing::TestParamInfo<Guard>& i) { return std::string(i.param.name); });

// ---- dispatch and completion

TEST_F(InStore, AnOrderGoesThroughTheTrackAndBackByTheCancels)
{
    // The order moves 4, 5, 6 and back 5, 4. Each cancel has to clear its own group and leave the
    // groups of the earlier steps alone.
    const QString id = order(StateEstimated);
    TF_Wx_Pg dispatch;
    find(dispatch, id);
    dispatch.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_PgAdd&>(f);
        EXPECT_EQ(e.Lines->CDS_Gj.recordCount(), 2);
        EXPECT_EQ(e.Lines->Label_Je->text(), QStringLiteral("530.00"));
        // Tried before any choice, so the message proves that the employee box starts empty in a
        // new dispatch.
        EXPECT_FALSE(e.save());
        EXPECT_EQ(sink.shown.back().text, QStringLiteral("请选择维修员工！"));
        choose(e.AdvComboBox_Pgyg, "王强");
        e.Edit_Pgbz->setText(QStringLiteral("今天修好"));
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    dispatch.add();
    EXPECT_EQ(selectedRows(QStringLiteral("select Wxjl_Khwxzt,Wxjl_Pg_Yg,Wxjl_Pg_bz from Wxjl where Wxjl_ID=") + q(id)),
              QStringLiteral("5|王强|今天修好"));

    TF_Wx_Wxwc completion;
    find(completion, id);
    completion.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_WxwcAdd&>(f);
        // The edits hold the estimate totals; the dispatch is shown.
        EXPECT_EQ(e.Edit_Wgcb->text(), QStringLiteral("300.00"));
        EXPECT_EQ(e.Edit_Wgje->text(), QStringLiteral("530.00"));
        EXPECT_EQ(e.Edit_Pgyg->text(), QStringLiteral("王强"));
        // isHidden and not isVisible, because the dialog is never shown here and isVisible would
        // be false in either mode.
        EXPECT_FALSE(e.CheckBox2->isHidden()) << "the SMS box shows in add mode";
        choose(e.AdvComboBox_Wgjbr, "张伟");
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    completion.add();
    EXPECT_EQ(
        selectedRows(QStringLiteral("select Wxjl_Khwxzt,Wxjl_Wg_Wgjbr,Wxjl_Wg_cb,Wxjl_Wg_je from Wxjl where Wxjl_ID=")
                     + q(id)),
        QStringLiteral("6|张伟|300|530"));
    EXPECT_TRUE(sms.empty()) << "the box was not ticked";

    // The one scripted answer is for the cancel's question.
    sink.scripted = {ui::Answer::Yes};
    completion.cancel();
    EXPECT_EQ(
        selectedRows(QStringLiteral(
                         "select Wxjl_Khwxzt,Wxjl_Wg_Wgrq,Wxjl_Wg_Wgjbr,Wxjl_Wg_cb,Wxjl_Wg_je from Wxjl where Wxjl_ID=")
                     + q(id)),
        QStringLiteral("5|||0|0"));
    // The dispatch list was read before the completion, so it is queried again to get the order's
    // present state before the cancel.
    find(dispatch, id);
    sink.scripted = {ui::Answer::Yes};
    dispatch.cancel();
    EXPECT_EQ(
        selectedRows(QStringLiteral("select Wxjl_Khwxzt,Wxjl_Pg_rq,Wxjl_Pg_Yg,Wxjl_Pg_bz from Wxjl where Wxjl_ID=")
                     + q(id)),
        QStringLiteral("4|||"));
    // The rows come joined by line breaks, so one break stands for two lines.
    EXPECT_EQ(lines(id).count(QLatin1Char('\n')), 1) << "the lines stay with the estimate";
}

TEST_F(InStore, CompletionModifyShowsTheStoredFiguresAndSendsNothing)
{
    const QString id = order(StateCompleted);
    // The SMS tick is stored as remembered beforehand; without it the empty sms list at the end
    // would prove nothing about modify mode.
    IniFile::sysSetup().writeBool(QStringLiteral("F_Wx_WxwcAdd"), QStringLiteral("CheckBox2"), true);
    TF_Wx_Wxwc completion;
    find(completion, id);
    completion.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_WxwcAdd&>(f);
        EXPECT_EQ(e.windowTitle(), QStringLiteral("修改维修完成"));
        // These are the stored completion's figures; the estimate would have given 300.00 and
        // 530.00.
        EXPECT_EQ(e.Edit_Wgcb->text(), QStringLiteral("280.00"));
        EXPECT_EQ(e.Edit_Wgje->text(), QStringLiteral("500.00"));
        EXPECT_TRUE(e.CheckBox2->isHidden());
        EXPECT_EQ(e.AdvComboBox_Wgjbr->currentText(), QStringLiteral("张伟"));
        e.Edit_Wgje->setText(QStringLiteral("520"));
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    completion.modify();
    EXPECT_EQ(scalar(QStringLiteral("select Wxjl_Wg_je from Wxjl where Wxjl_ID=") + q(id)), QStringLiteral("520"));
    EXPECT_TRUE(sms.empty());
}

TEST_F(InStore, CompletionOfAnOrderWithoutLinesStartsAtZeroAndTellsTheCustomer)
{
    // No line rows exist, so the sums must come out as zero and not as empty text.
    const QString id = order(StateDispatched, false);
    TF_Wx_Wxwc completion;
    find(completion, id);
    completion.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_WxwcAdd&>(f);
        EXPECT_EQ(e.Edit_Wgcb->text(), QStringLiteral("0.00"));
        EXPECT_EQ(e.Edit_Wgje->text(), QStringLiteral("0.00"));
        EXPECT_EQ(e.Lines->Label_Je->text(), QStringLiteral("0.00"));
        choose(e.AdvComboBox_Wgjbr, "张伟");
        // Text that is not a number is refused with a message and the editor stays usable, so the
        // same dialog can then save the corrected figures.
        e.Edit_Wgcb->setText(QStringLiteral("abc"));
        EXPECT_FALSE(e.save());
        EXPECT_EQ(sink.shown.back().text, QStringLiteral("维修成本不正确，请重新输入！"));
        e.Edit_Wgcb->setText(QStringLiteral("15"));
        e.Edit_Wgje->setText(QStringLiteral("60"));
        // click() toggles the box as the operator would. It ends up ticked because SetUp erased
        // the remembered value.
        e.CheckBox2->click();
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    completion.add();
    EXPECT_EQ(selectedRows(QStringLiteral("select Wxjl_Khwxzt,Wxjl_Wg_cb,Wxjl_Wg_je from Wxjl where Wxjl_ID=") + q(id)),
              QStringLiteral("6|15|60"));
    ASSERT_EQ(sms.size(), 1u);
    // The number comes from the order's own phone column, and the placeholder for the day is
    // filled with today's date by the time the request reaches the opener.
    EXPECT_EQ(sms[0].tel, completion.Page->current("Wxjl_Lxdh"));
    EXPECT_EQ(sms[0].kind, QStringLiteral("客户维修"));
    EXPECT_EQ(sms[0].text,
              QStringLiteral("您的机器已修好，请于%1后来取。")
                  .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
}

// The other workstation completes the order before this one reads its state, or in the instant
// between the reading and the writing: nothing of this one is stored and no SMS goes.
TEST_F(InStore, AStepAnotherWorkstationTookFirstWritesAndSendsNothing)
{
    // The two rounds test different defences: a change before the reading can be seen in the state
    // that is read, while one after it can only be caught by the writing itself.
    for (const bool betweenReadAndWrite : {false, true}) {
        SCOPED_TRACE(betweenReadAndWrite ? "between the reading and the writing" : "before the reading");
        const QString id = order(StateDispatched);
        const QString otherWrites = QStringLiteral("update Wxjl set Wxjl_Khwxzt=6, Wxjl_Wg_Wgjbr='张伟' where Wxjl_ID=")
            + q(id);
        TF_Wx_Wxwc completion;
        find(completion, id);
        completion.showModal = [&](FormBase& f) {
            auto& e = static_cast<TF_Wx_WxwcAdd&>(f);
            choose(e.AdvComboBox_Wgjbr, "李娜");
            // Ticked, so that an SMS would go out if the refused save were taken for a success.
            e.CheckBox2->setChecked(true);
            if (betweenReadAndWrite) moveAfterTheRead(id, otherWrites);
            else server().execStraight(otherWrites);
            EXPECT_FALSE(e.save());
            // The operator gets the same message in both rounds, whichever of the two checks
            // caught the change.
            EXPECT_EQ(sink.shown.back().text, kChangedMeanwhile);
            return int(QDialog::Rejected);
        };
        completion.add();
        // Removed before the results are read and before the next round sets up its own order.
        setSqlRoute({});
        // The other workstation's 张伟 must still stand; 李娜 here would mean this save had
        // overwritten it.
        EXPECT_EQ(scalar(QStringLiteral("select Wxjl_Wg_Wgjbr from Wxjl where Wxjl_ID=") + q(id)),
                  QStringLiteral("张伟"));
        EXPECT_TRUE(sms.empty());
    }
}

// The same instant for an estimate: the whole text is refused and the other's estimate keeps
// its lines.
TEST_F(InStore, AnOrderMovedBetweenTheReadingAndTheWritingKeepsWhatTheOtherStored)
{
    const QString estimated = order(StateRegistered);
    // The other workstation stores a full estimate of its own, the state together with a line, so
    // there is something that a late write could delete or add to.
    moveAfterTheRead(
        estimated,
        QStringLiteral("update Wxjl set Wxjl_Khwxzt=4, Wxjl_Gj_Wxxm='数据恢复;' where Wxjl_ID=%1;"
                       " insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID)"
                       " values ('00005', '数据恢复', 0, 200, '别处', %1)")
            .arg(q(estimated)));
    // This time runStep is called directly with statements built from a local line set, without an
    // editor.
    DataSet mine;
    createLineSet(mine);
    appendLine(mine, QStringLiteral("00001"), QStringLiteral("更换屏幕"), Currency::fromInt(300),
               Currency::fromInt(480), {});
    EstimateInput in;
    in.orderId = estimated;
    in.date = QDate::currentDate();
    in.employee = QStringLiteral("王强");
    sink.shown.clear();
    // The state read is still 0 and fits the expected one, so the step goes on to write. The text
    // as a whole has to fail then, including any part that deals with lines.
    EXPECT_FALSE(runStep(estimated, StateRegistered, StateEstimated, estimateStatements(in, mine)));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().text, kChangedMeanwhile);
    // One line, the other's: its row was not deleted and 更换屏幕 was not put beside it.
    EXPECT_EQ(lines(estimated), QStringLiteral("00005|数据恢复|0|200|别处"));
    EXPECT_EQ(scalar(QStringLiteral("select Wxjl_Gj_Wxxm from Wxjl where Wxjl_ID=") + q(estimated)),
              QStringLiteral("数据恢复;"));
}

TEST_F(InStore, ADispatchedTechnicianWhoLeftIsNoChoice)
{
    const QString id = order(StateDispatched);
    // The name is written past the forms because no employee of the list has it.
    server().execStraight(QStringLiteral("update Wxjl set Wxjl_Pg_Yg='离职技师' where Wxjl_ID=") + q(id));
    TF_Wx_Pg dispatch;
    find(dispatch, id);
    dispatch.showModal = [&](FormBase& f) {
        auto& e = static_cast<TF_Wx_PgAdd&>(f);
        // The stored name is not added to the box for the occasion, so a modification cannot be
        // saved until a listed employee is chosen.
        EXPECT_EQ(e.AdvComboBox_Pgyg->currentIndex(), -1);
        EXPECT_FALSE(e.save());
        EXPECT_EQ(sink.shown.back().text, QStringLiteral("请选择维修员工！"));
        return int(QDialog::Rejected);
    };
    dispatch.modify();
}

TEST_F(InStore, PickUpSmsFromTheListOnlyForACompletedOrder)
{
    const QString done = order(StateCompleted);
    TF_Wx_Wxwc completion;
    find(completion, done);
    // The menu is never opened here, so its signal is sent by hand to have the action's state
    // worked out for the current row.
    emit completion.Page->PopupMenu1->aboutToShow();
    EXPECT_TRUE(completion.Action_Sms->isEnabled());
    completion.sendSms();
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].tel, completion.Page->current("Wxjl_Lxdh"));
    // A dispatched order replaces the completed one as the list's current row, and the action must
    // be switched off when the menu is next prepared.
    find(completion, order(StateDispatched));
    emit completion.Page->PopupMenu1->aboutToShow();
    EXPECT_FALSE(completion.Action_Sms->isEnabled());
    // An empty template sends nothing.
    pub().khwx_nr.clear();
    find(completion, done);
    completion.sendSms();
    // Still the one request from before: the order is completed again in the list, so the empty
    // template alone is what stops this one.
    EXPECT_EQ(sms.size(), 1u);
}

// ---- the repair SMS

TEST_F(InStore, WithTheWorkstationsSendSwitchTheSmsGoesWithoutTheDialog)
{
    qm::testing::GatewayProcess gateway;
    // The address has to be stored before the login, so that SMS_dl reaches the test gateway.
    IniFile::sys_Setup().writeString(QStringLiteral("SMS"), QStringLiteral("Net"), gateway.endpoint());
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update SMS_SYS set SMS_Name='shop',SMS_Pass='s3cret',Auto_dl=-1")));
    SMS_dl();
    // Turned on after the login; from here a repair SMS is sent straight away and the recording
    // opener must stay unused.
    IniFile::sysSetup().writeBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), true);
    pub().khwx_nr = QStringLiteral("您的机器已修好");
    // A number of its own, padded to at least four digits, lets the gateway's list and the record
    // table be filtered for this one message.
    const QString phone = QStringLiteral("1380013") + unique("").rightJustified(4, QLatin1Char('0'));
    sendRepairSms(phone);
    // An empty entry queued behind the SMS serves as a marker: when its future is ready, the
    // message before it has been dealt with. Events are processed between the short waits so that
    // work handed back to this thread can run.
    const auto done = smsSendQueue().enqueue({QString(), QString(), QString()});
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) QCoreApplication::processEvents();
    // One more round for events posted just before the marker was done.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sms.empty()) << "no dialog";
    EXPECT_EQ(gateway.sent().filter(phone), QStringList{phone + QStringLiteral("\t您的机器已修好")});
    EXPECT_EQ(scalar(QStringLiteral("select bz from SMS_Record where Tel=") + q(phone)), QStringLiteral("客户维修"));
    // Logs out and empties the account again, so later tests do not start with this login.
    sms::SkLogout();
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update SMS_SYS set SMS_Name='',Auto_dl=0")));
}

// A repair message knows the phone and the time but no member or payment, so the three name and
// card placeholders become empty and the four figures become 0.
TEST_F(InStore, TemplateFillsTheDayAndLeavesTheOtherPlaceholdersEmptyOrZero)
{
    pub().khwx_nr = QStringLiteral(
        "<当前日期> <当前时间>|<客户名称>|<会员卡号>|<会员姓名>|<交费金额>|<应收金额>|<本次积分>|<欠款金额>");
    // A fixed moment with one-digit hour, minute and second shows that each is padded to two
    // digits.
    const QDateTime at(QDate(2025, 3, 15), QTime(9, 5, 7));
    EXPECT_EQ(fillSmsTemplate(repairSmsRequest(QStringLiteral("13800001111")), at),
              QStringLiteral("2025-03-15 09:05:07||||0|0|0|0"));
    const Thyxx_SMS r = repairSmsRequest(QStringLiteral("13800001111"));
    EXPECT_EQ(r.lxdh, QStringLiteral("13800001111"));
    EXPECT_EQ(r.Sms_lx, QStringLiteral("客户维修"));
    EXPECT_TRUE(r.Send_zt);
}

// Runs the dialog four times in a row on one SMS_SYS record; each block starts from what the block
// before it stored.
TEST_F(InStore, TemplateDialogStoresBothColumnsAndAnUntickedSaveSilencesTheRun)
{
    {
        TF_Wx_Sms d;
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.Memo1->toPlainText(), pub().khwx_nr);
        // Blanks alone count as no text. The next text shows the same trimming at work: the spaces
        // around it are not stored.
        d.Memo1->setPlainText(QStringLiteral("   "));
        EXPECT_FALSE(d.save());
        EXPECT_EQ(sink.shown.back().text, QStringLiteral("请输入短信内容！"));
        d.Memo1->setPlainText(QStringLiteral("  修好了，请来取机  "));
        ASSERT_TRUE(d.save());
        EXPECT_EQ(sink.shown.back().text, QStringLiteral("保存完成！"));
        EXPECT_EQ(selectedRows(QStringLiteral("select khwx,khwx_nr from SMS_SYS")),
                  QStringLiteral("True|修好了，请来取机"));
        EXPECT_EQ(pub().khwx_nr, QStringLiteral("修好了，请来取机"));
    }
    {
        // A statement the server refused changes nothing of the program's copies.
        setSqlRoute({{}, [](const QString& text) -> std::optional<bool> {
                         if (text.contains(QStringLiteral("SMS_SYS"))) return false;
                         return std::nullopt;
                     }});
        TF_Wx_Sms d;
        d.CheckBox1->setChecked(false);
        sink.shown.clear();
        EXPECT_FALSE(d.save());
        EXPECT_TRUE(sink.shown.empty() || sink.shown.back().text != QStringLiteral("保存完成！"));
        // The program's copy may change only after the database accepted the statement, so the
        // switch is still on here.
        EXPECT_TRUE(pub().khwx_SMS);
        setSqlRoute({});
    }
    {
        TF_Wx_Sms d;
        d.CheckBox1->setChecked(false);
        ASSERT_TRUE(d.save());
        EXPECT_FALSE(pub().khwx_SMS);
        // An unticked save empties the program's copy of the text but leaves the column in the
        // database, so the wording is not lost with the switch.
        EXPECT_TRUE(pub().khwx_nr.isEmpty());
        EXPECT_EQ(selectedRows(QStringLiteral("select khwx,khwx_nr from SMS_SYS")),
                  QStringLiteral("False|修好了，请来取机"));
    }
    // Opened with the switch off, the text starts empty; the rest of the run sends nothing.
    TF_Wx_Sms again;
    EXPECT_FALSE(again.CheckBox1->isChecked());
    EXPECT_TRUE(again.Memo1->toPlainText().isEmpty());
    // The gateway switch is off in this test, so a message would have reached the recorder; the
    // empty list shows that the switch and the emptied text stopped it.
    sendRepairSms(QStringLiteral("13800001111"));
    EXPECT_TRUE(sms.empty());
}

}   // namespace
