// The repair orders against the real server: Update_Wxjldj and Update_Wxxm with their refusals,
// the lists' query over every kind, state and branch, the search, and the step rule when another
// workstation moved an order first.
#include "backoffice/members/MemberLogic.h"
#include "backoffice/repair/RepairItems.h"
#include "backoffice/repair/RepairSteps.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include "core/session/Rights.h"
#include <QSet>

using namespace qm;
using namespace qm::repair;
using qm::testing::OrderRow;
using qm::testing::RepairTest;
using qm::testing::scalar;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

QString q(const QString& s) { return sql::quote(s); }

// ---- Update_Wxjldj

TEST_F(RepairTest, IntakeIsNumberedByTheServerForTheSignedInOperator)
{
    // The count at the end of this test relies on no other order having this customer name.
    const QString customer = unique("新客户");
    IntakeInput in = qm::testing::intakeOf(customer);
    // Operator and branch are sent wrong: the stored row must show the signed-in admin and branch
    // 01 instead, which proves that the server does not take them from the packet.
    in.operatorName = QStringLiteral("别人");
    in.chainId = QStringLiteral("02");
    in.kind = KindInStore;
    in.warranty = WarrantyOther;
    ASSERT_EQ(qm::testing::sendIntake(in), 0) << pub().Result_Str.toStdString();
    // Copied at once, because the next call writes its own reply into Result_Str.
    const QString number = pub().Result_Str;
    EXPECT_TRUE(number.startsWith(QStringLiteral("WX") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    // Two letters and eight digits of the date leave four characters for the rest of the number.
    EXPECT_EQ(number.size(), 14);
    // After the customer come state 0, the operator, the branch, and kind and warranty, both 2 for
    // in-store and other.
    EXPECT_EQ(selectedRows(QStringLiteral("select Wxjl_Khmc,Wxjl_Khwxzt,U_Name,Chain_ID,Wxjl_Wxzt,Wxjl_Bxzt from Wxjl"
                                          " where Wxjl_ID=")
                           + q(number)),
              customer + QStringLiteral("|0|admin|01|2|2"));
    // Only the first ten characters are compared, which are the date.
    EXPECT_EQ(scalar(QStringLiteral("select left(Wxjl_jrrq,10) from Wxjl where Wxjl_ID=") + q(number)),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // A modification replaces the intake columns under the same number.
    in.orderId = number;
    // From here on the input has an order number, which turns the same call into a change of that
    // order.
    in.fault = QStringLiteral("蓝屏");
    in.kind = KindInWarrantyFactory;
    in.warranty = WarrantyIn;
    ASSERT_EQ(qm::testing::sendIntake(in), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(pub().Result_Str, number);
    EXPECT_EQ(selectedRows(QStringLiteral("select Wxjl_Gzsm,Wxjl_Wxzt,U_Name from Wxjl where Wxjl_ID=") + q(number)),
              QStringLiteral("蓝屏|0|admin"));
    // One row for the customer shows that the change updated the order and did not insert a second
    // one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxjl where Wxjl_Khmc=") + q(customer)), QStringLiteral("1"));
}

// The intake packet as another client might send it: every text field wide enough for anything.
rpc::Variant widePacket(const IntakeInput& in)
{
    using members::PacketField;
    // Fields and values are matched by position only. The 21 fields built here must keep the order
    // of the 21 values passed to oneRow below, or a text would land in another column.
    static const char* const kTexts[] = {"u_id",      "Wxjl_ID", "Wxjl_Khmc", "Wxjl_Lxr", "Wxjl_Lxdh",
                                         "Wxjl_Lxdz", "Wxjl_Ch", "Wxjl_Ys",   "Wxjl_Xsrq"};
    std::vector<PacketField> fields;
    // The width of 400 lies above the limits of 50 and 200 characters tested below, so an overlong
    // text still fits its field and it is the server that has to refuse it.
    for (const char* f : kTexts) fields.push_back({f, FieldType::String, 400});
    fields.push_back({"Wxjl_Bxzt", FieldType::Integer, 0});
    for (const char* f : {"Wxjl_Spmc", "Wxjl_Pz", "Wxjl_Spbz", "Wxjl_djrq"})
        fields.push_back({f, FieldType::String, 400});
    fields.push_back({"Wxjl_Wxzt", FieldType::Integer, 0});
    for (const char* f : {"Wxjl_jbr", "Wxjl_Gzsm", "Wxjl_Wxbz", "U_Name"})
        fields.push_back({f, FieldType::String, 400});
    // True stands for a new order and follows from an empty order number, so the flag and the
    // number cannot contradict each other in this packet.
    fields.push_back({"zt", FieldType::Boolean, 0});
    fields.push_back({"Chain_ID", FieldType::String, 400});
    // An invalid date turns into an empty text here; the case BadRegistrationDate relies on this
    // and expects empty brackets in the reply.
    const QString day = in.registered.toString(QStringLiteral("yyyy-MM-dd"));
    return members::oneRow(fields,
                           {QString(),
                            in.orderId,
                            in.customer,
                            in.contact,
                            in.phone,
                            in.address,
                            in.serial,
                            in.colour,
                            in.purchaseDate.toString(QStringLiteral("yyyy-MM-dd")),
                            qint64(in.warranty),
                            in.brand,
                            in.configuration,
                            in.other,
                            day,
                            qint64(in.kind),
                            in.employee,
                            in.fault,
                            in.remark,
                            in.operatorName,
                            Value(in.orderId.isEmpty()),
                            in.chainId});
}

// A case starts from a valid intake and spoils one thing in it, so the reply can only be about
// that one.
struct Refusal {
    const char* name;
    std::function<void(IntakeInput&)> change;
    const char* text;   // part of the reply
};

// The fixture already has a test base through RepairTest, so the parameter comes from the plain
// interface; TestWithParam would bring in a second test base.
class IntakeRefusals : public RepairTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(IntakeRefusals, WriteNothing)
{
    const Refusal& r = GetParam();
    const QString customer = unique("拒绝");
    IntakeInput in = qm::testing::intakeOf(customer);
    r.change(in);
    // Counts the whole table rather than one customer's rows, because some cases blank the name or
    // send an unknown number.
    const QString before = scalar(QStringLiteral("select count(*) from Wxjl"));
    PublicState& s = pub();
    // The server is called directly with the wide packet instead of through sendIntake, so the
    // refusal seen is the server's own.
    EXPECT_NE(s._Server->Update_Wxjldj(s.Client_Database, s.Result_Str, widePacket(in)), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(r.text))) << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxjl")), before);
}

// The values lie just past their limits: kind 3 and warranty -1 border on 0 to 2, and 51 and 201
// characters exceed 50 and 200 by one. UnknownOrder sends a number that no order has, so it is
// refused as a change and does not become a new order.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntakeRefusals,
    ::testing::Values(
        Refusal{"BlankCustomer", [](IntakeInput& in) { in.customer = QStringLiteral("   "); },
                "请选择或输入客户名称！"},
        Refusal{"BlankFault", [](IntakeInput& in) { in.fault = QStringLiteral(" "); }, "请选择或输入故障说明！"},
        Refusal{"NoEmployee", [](IntakeInput& in) { in.employee.clear(); }, "请选择经办人！"},
        Refusal{"KindOutOfRange", [](IntakeInput& in) { in.kind = 3; }, "维修类型[3]"},
        Refusal{"WarrantyOutOfRange", [](IntakeInput& in) { in.warranty = -1; }, "保修状态[-1]"},
        Refusal{"BadRegistrationDate", [](IntakeInput& in) { in.registered = QDate(); }, "登记日期[]"},
        Refusal{"ContactTooLong", [](IntakeInput& in) { in.contact = QString(51, QChar(u'张')); },
                "联系人超过50个字符"},
        Refusal{"FaultTooLong", [](IntakeInput& in) { in.fault = QString(201, QChar(u'坏')); },
                "故障说明超过200个字符"},
        Refusal{"UnknownOrder", [](IntakeInput& in) { in.orderId = QStringLiteral("WX-NO-SUCH"); }, "不存在"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(RepairTest, IntakeOfAnOrderPastRegistrationIsRefused)
{
    const QString id = unique("WXT");
    // The order is put in at the estimated state directly, with no earlier step run for it.
    qm::testing::putOrder(server(), {id, unique("估价后"), KindInStore, StateEstimated});
    IntakeInput in = qm::testing::intakeOf(QStringLiteral("改名"));
    in.orderId = id;
    EXPECT_NE(qm::testing::sendIntake(in), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("登记信息不能再修改"))) << pub().Result_Str.toStdString();
    // The refusal has to leave the row alone as well as return an error, so the stored name is
    // read back.
    EXPECT_NE(scalar(QStringLiteral("select Wxjl_Khmc from Wxjl where Wxjl_ID=") + q(id)), QStringLiteral("改名"));
}

// ---- Update_Wxxm

int sendItem(const ItemInput& in)
{
    // Zero means the item was written; otherwise Result_Str has the reason.
    PublicState& s = pub();
    return s._Server->Update_Wxxm(s.Client_Database, s.Result_Str, itemPacket(in));
}

TEST_F(RepairTest, ItemsAreAddedAndChangedKeepingTheirDisabledFlag)
{
    ItemInput in;
    in.id = unique("3");
    in.name = QStringLiteral("更换电池");
    in.cost = Currency::fromInt(40);
    in.price = Currency::fromInt(120);
    in.commission = Currency::fromInt(8);
    in.technician = QStringLiteral("王强");
    ASSERT_EQ(sendItem(in), 0) << pub().Result_Str.toStdString();
    // The query is kept as text and run before and after the change, so both results show the same
    // columns.
    const QString row = QStringLiteral("select Wxxm_Mc,Wxxm_Mcjm,Wxxm_zt,Wxxm_dj,Wxxm_yg from Wxxm where Wxxm_ID=")
        + q(in.id);
    // The second column is derived by the server from the name, one pinyin initial for each
    // character: 更换电池 gives ghdc. A new item starts with its flag at False.
    EXPECT_EQ(selectedRows(row), QStringLiteral("更换电池|ghdc|False|120|王强"));
    // The same number again is refused; a change keeps the item disabled.
    EXPECT_NE(sendItem(in), 0);
    // The input still says new, so the repeated number is an error and not an update.
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("已经存在")));
    // Sets the flag to True outside the packet; the change that follows must not reset it.
    ASSERT_TRUE(Exec_SQL(toggleItemSql(in.id)));
    in.isNew = false;
    in.name = QStringLiteral("更换原装电池");
    in.price = Currency::fromInt(150);
    ASSERT_EQ(sendItem(in), 0) << pub().Result_Str.toStdString();
    // The short form follows the new name, the price is the new one, and the flag is still True.
    EXPECT_EQ(selectedRows(row), QStringLiteral("更换原装电池|ghyzdc|True|150|王强"));
}

TEST_F(RepairTest, ItemRefusals)
{
    ItemInput in;
    in.id = unique("4");
    in.name = QStringLiteral("除尘");
    // Sent as a change first, while the number does not exist, to get the refusal for a missing
    // item.
    in.isNew = false;
    EXPECT_NE(sendItem(in), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("不存在")));
    // Sent as new from here on, so that the missing item no longer hides the refusals of the
    // values.
    in.isNew = true;
    in.cost = Currency::fromInt(-1);
    EXPECT_NE(sendItem(in), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("维修成本不能小于0")));
    // The cost is made valid again, leaving the blank name as the only reason to refuse.
    in.cost = Currency();
    in.name = QStringLiteral("  ");
    EXPECT_NE(sendItem(in), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("维修名称不能为空")));
    // One count at the end covers all three attempts, since they used the same number.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxxm where Wxxm_ID=") + q(in.id)), QStringLiteral("0"));
}

// ---- the lists

// Who may see an order in each list: the track, the states and the branch rule.
bool listed(ListKind list, int kind, int state)
{
    // The rule is written out a second time here, apart from the SQL it checks; a changed list
    // condition has to be changed in both places.
    const bool factory = kind == 0 || kind == 1;
    switch (list) {
    case ListKind::Intake:
        return state == 0;
    case ListKind::Send:
        return factory && (state == 0 || state == 1);
    case ListKind::Return:
        return factory && (state == 1 || state == 2);
    case ListKind::Estimate:
        return !factory && (state == 0 || state == 4);
    case ListKind::Dispatch:
        return !factory && (state == 4 || state == 5);
    case ListKind::Completion:
        return !factory && (state == 5 || state == 6);
    // Pick-up lists show an order from registration on, not only when it is ready; this one spans
    // the whole factory track, states 0 to 3.
    case ListKind::PickupFactory:
        return factory && state >= 0 && state <= 3;
    // States 1 and 2 belong to the factory track, so an in-store order is listed in states 0, 3,
    // 4, 5 and 6.
    case ListKind::PickupInStore:
        return !factory && state != 1 && state != 2;
    case ListKind::Settled:
        return state == 3;
    }
    return false;
}

struct ListCase {
    const char* name;
    ListKind list;
    bool allBranches;
};

class ListConditions : public RepairTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListConditions, ShowTheirKindsStatesAndBranches)
{
    const ListCase& c = GetParam();
    // The tag is in the number and the customer name of each order made here, so a search for it
    // leaves out what other tests put in the table.
    const QString tag = unique("LC");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    QSet<QString> expected;
    int n = 0;
    for (const char* chain : {"01", "02"})
        for (int kind : {0, 1, 2})
            for (int state : {0, 1, 2, 3, 4, 5, 6}) {
                const bool factory = kind != 2;
                // Skips states that a track does not have. Two factory kinds with four states and
                // the in-store kind with five make 13 orders a branch, 26 in all.
                if (factory ? state > 3 : (state == 1 || state == 2)) continue;
                OrderRow o{tag + QStringLiteral("-") + QString::number(++n), tag, kind, state,
                           QString::fromLatin1(chain)};
                qm::testing::putOrder(server(), o);
                // Settled orders get today as their settlement day too, so they fall in the period
                // whether a list goes by registration or by settlement.
                if (state == 3)
                    server().execStraight(
                        QStringLiteral("update Wxjl set Wxjl_Qj_Qjrq='%1' where Wxjl_ID=%2").arg(today, q(o.id)));
                const bool own = o.chain == QLatin1String("01");
                // The factory pick-up list stays with its own branch even when all branches are
                // asked for: an order of branch 02 is not expected there.
                const bool branchOk = c.list == ListKind::PickupFactory ? own : (c.allBranches || own);
                if (listed(c.list, kind, state) && branchOk) expected.insert(o.id);
            }
    // Outside the period: never listed.
    OrderRow old{tag + QStringLiteral("-old"), tag, 2, 0};
    // An in-store order in state 0 would show in the intake, estimate and in-store pick-up lists;
    // only its date keeps it out.
    old.registered = yesterday;
    qm::testing::putOrder(server(), old);

    ListFilter f;
    // Both ends are the same day, so the period must include its bounds for anything to be listed.
    f.from = f.to = QDate::currentDate();
    f.search = tag;
    f.chainId = QStringLiteral("01");
    f.allBranches = c.allBranches;
    DataSet rows;
    ASSERT_TRUE(Select_SQL(listSql(c.list, f), rows));
    QSet<QString> got;
    for (rows.first(); !rows.eof(); rows.next()) {
        got.insert(rows.value(QStringLiteral("Wxjl_ID")).toString());
        // The state text is the list's own.
        if (!listSpec(c.list).states.empty()) {
            // The text comes from the query, and stateText gives the same wording on the client;
            // the comparison keeps the two from drifting apart.
            EXPECT_EQ(rows.value(QStringLiteral("Wxjl_Khwxztsm")).toString(),
                      stateText(c.list, int(rows.value(QStringLiteral("Wxjl_Khwxzt")).toInt())));
        }
    }
    // Compared as whole sets, so a missing order fails the test just as an extra one does.
    EXPECT_EQ(got, expected);
}

// FactoryPickupOwnBranchAlways asks for all branches and still expects only the eight factory
// orders of branch 01, whereas InStorePickupAllBranches expects five from each branch.
INSTANTIATE_TEST_SUITE_P(Cases, ListConditions,
                         ::testing::Values(ListCase{"IntakeOwnBranch", ListKind::Intake, false},
                                           ListCase{"IntakeAllBranches", ListKind::Intake, true},
                                           ListCase{"SendOwnBranch", ListKind::Send, false},
                                           ListCase{"SendAllBranches", ListKind::Send, true},
                                           ListCase{"ReturnAllBranches", ListKind::Return, true},
                                           ListCase{"EstimateOwnBranch", ListKind::Estimate, false},
                                           ListCase{"DispatchAllBranches", ListKind::Dispatch, true},
                                           ListCase{"CompletionOwnBranch", ListKind::Completion, false},
                                           ListCase{"FactoryPickupOwnBranchAlways", ListKind::PickupFactory, true},
                                           ListCase{"InStorePickupAllBranches", ListKind::PickupInStore, true},
                                           ListCase{"InStorePickupOwnBranch", ListKind::PickupInStore, false},
                                           ListCase{"SettledOwnBranch", ListKind::Settled, false}),
                         [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

TEST_F(RepairTest, SearchFindsNumberNamePhoneOrSerialWithQuotesAndWildcardsAsCharacters)
{
    // The tag is part of all four numbers, while each order also has one text of its own in its
    // name, phone or serial.
    const QString tag = unique("SR");
    qm::testing::putOrder(server(), {tag + QStringLiteral("-1"), QStringLiteral("O'Neil ") + tag, 0, 0});
    OrderRow byPhone(tag + QStringLiteral("-2"), QStringLiteral("某客户"));
    byPhone.phone = QStringLiteral("139") + tag;
    qm::testing::putOrder(server(), byPhone);
    OrderRow bySerial(tag + QStringLiteral("-3"), QStringLiteral("某客户"));
    bySerial.serial = QStringLiteral("SN-") + tag;
    qm::testing::putOrder(server(), bySerial);
    const auto found = [](const QString& search) {
        ListFilter f;
        f.from = f.to = QDate::currentDate();
        f.search = search;
        f.chainId = QStringLiteral("01");
        DataSet rows;
        EXPECT_TRUE(Select_SQL(listSql(ListKind::Intake, f), rows));
        QStringList ids;
        for (rows.first(); !rows.eof(); rows.next()) ids << rows.value(QStringLiteral("Wxjl_ID")).toString();
        return ids;
    };
    // The name has a percent sign before the tag and an underscore after it, so this is the one
    // order that the two wildcard searches may find.
    qm::testing::putOrder(server(),
                          {tag + QStringLiteral("-4"), QStringLiteral("满减%") + tag + QStringLiteral("_一"), 0, 0});
    EXPECT_EQ(found(tag).size(), 4);
    // A wildcard typed is a character searched for, not any text.
    EXPECT_EQ(found(QStringLiteral("%") + tag), QStringList{tag + QStringLiteral("-4")});
    // As a wildcard the underscore would also match the hyphen after the tag in each number, and
    // all four orders would come back.
    EXPECT_EQ(found(tag + QStringLiteral("_")), QStringList{tag + QStringLiteral("-4")});
    EXPECT_EQ(found(QStringLiteral("O'Neil ") + tag), QStringList{tag + QStringLiteral("-1")});
    EXPECT_EQ(found(QStringLiteral("139") + tag), QStringList{tag + QStringLiteral("-2")});
    EXPECT_EQ(found(QStringLiteral("SN-") + tag), QStringList{tag + QStringLiteral("-3")});
    EXPECT_EQ(found(tag + QStringLiteral("-2")), QStringList{tag + QStringLiteral("-2")});
    // Blanks add no condition: every order of the day, ours among them.
    const QStringList all = found(QStringLiteral("   "));
    // Only tests that the four are contained, because orders of other tests from the same day may
    // be listed as well.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(all.contains(tag + QStringLiteral("-%1").arg(i)));
}

// ---- the step rule

TEST_F(RepairTest, StepOnAnOrderAnotherWorkstationMovedWritesNothing)
{
    const QString id = unique("WXS");
    // The order starts in state 0, the state this workstation goes on believing in.
    qm::testing::putOrder(server(), {id, unique("步骤"), KindInStore, StateRegistered});
    // Another workstation estimates the order after this one listed it in state 0.
    server().execStraight(QStringLiteral("update Wxjl set Wxjl_Khwxzt=4, Wxjl_Gj_bz='别处' where Wxjl_ID=") + q(id));
    // Emptied so that the count below covers only the message of the refused step.
    sink.shown.clear();
    EXPECT_FALSE(runStep(id, StateRegistered, StateEstimated,
                         {stepUpdate(id, StateRegistered, QStringLiteral("Wxjl_Khwxzt=4, Wxjl_Gj_bz='这里'"))}));
    // An ASSERT, because back() on an empty list would be undefined.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.back().text, kChangedMeanwhile);
    // The remark of the other workstation survives: the refused step has overwritten nothing.
    EXPECT_EQ(scalar(QStringLiteral("select Wxjl_Gj_bz from Wxjl where Wxjl_ID=") + q(id)), QStringLiteral("别处"));
    // Nor is it deleted as a registered order.
    EXPECT_FALSE(runStep(id, StateRegistered, -1, {orderDelete(id, StateRegistered)}));
    // The delete names the outdated state as well, so the row must still be there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxjl where Wxjl_ID=") + q(id)), QStringLiteral("1"));
    // From where it stands the step goes through.
    EXPECT_TRUE(runStep(id, StateEstimated, StateEstimated,
                        {stepUpdate(id, StateEstimated, QStringLiteral("Wxjl_Gj_bz='这里'"))}));
    // A step may start and end in the same state, here 4 to 4; what counts is that the starting
    // state matches the stored one.
    EXPECT_EQ(scalar(QStringLiteral("select Wxjl_Gj_bz from Wxjl where Wxjl_ID=") + q(id)), QStringLiteral("这里"));
}

}   // namespace
