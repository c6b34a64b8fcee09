// The stock's value through the server's methods: reversals of inbound documents whose units
// were drawn, returns without their sale, and the due of every booking method checked against
// its lines; the engine's invariants (the value identity among them) after every step.
#include "server/posting/tests/BookingServerFixture.h"

#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

#include <functional>

using namespace qm;
using namespace qm::docs;
using qm::posting::test::BookingServerTest;
using qm::posting::test::Line;

namespace {

class StockValue : public BookingServerTest {
public:
    StockValue() : BookingServerTest("V") {}

protected:
    static double total(const std::vector<Line>& list)
    {
        double t = 0;
        for (const Line& l : list) t += l.price * l.quantity * l.discount;
        return t;
    }

    // Save_cgjh or Save_cgth paid in full in cash, the due the lines' total unless told.
    static int purchase(bool receipt, const QString& who, const std::vector<Line>& list, QHash<QString, Value> head,
                        QString* number)
    {
        DataSet lines, h;
        qm::posting::test::fill(lines, PacketLayout::Lines, list);
        const QHash<QString, Value> base = {{"ghs_id", who}, {"Ghs_Name", "供货商" + who}, {"rq", "2026-12-16"},
                                            {"ckmc", "主仓库"}, {"ygmc", "张伟"}, {"fkfs", "现金"},
                                            {"yfje", total(list)}, {"sfje", total(list)}};
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        buildHeader(h, receipt ? PacketLayout::DocumentHeader : PacketLayout::ReturnHeader, head);
        PublicState& s = pub();
        QString djid;
        const rpc::Variant l = rpc::Variant::packet(lines.data()), hd = rpc::Variant::packet(h.data());
        const int r = receipt ? s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, l, hd)
                              : s._Server->Save_cgth(s.Client_Database, s.Result_Str, djid, l, hd);
        if (number) *number = djid;
        return r;
    }

    // Save_XsTh paid back in cash, the due the lines' total unless told.
    static int giveBack(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head, QString* number)
    {
        DataSet lines, h;
        qm::posting::test::fill(lines, PacketLayout::Lines, list);
        const QHash<QString, Value> base = {{"ghs_id", who}, {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16"},
                                            {"ckmc", "主仓库"}, {"ygmc", "张伟"}, {"fkfs", "现金"},
                                            {"yfje", total(list)}, {"sfje", total(list)}};
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        buildHeader(h, PacketLayout::ReturnHeader, head);
        PublicState& s = pub();
        QString djid;
        const int r = s._Server->Save_XsTh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                           rpc::Variant::packet(h.data()));
        if (number) *number = djid;
        return r;
    }

    // 反结账 of a document of either side.
    static int reverse(const QString& number)
    {
        return undo(scalar("select count(*) from PJ_CK where id = " + q(number)) > 0, false, number, QStringLiteral("反结账"));
    }

    static QString stockOf(const QString& goods)
    {
        return rows("select Part_SL, Part_CB from Stock where P_ID = " + q(goods) + " and W_Name = '主仓库'");
    }
    static double costOf(const QString& number) { return scalar("select XS_CB from PJ_CK where id = " + q(number)); }
};

// One step of a reversal case: a receipt, a sale, a return of an earlier sale, or the reversal
// of an earlier document (`of` the index of that step).
struct Step {
    enum Kind { Receive, Sell, Return, Reverse } kind;
    double quantity = 0;
    double price = 0;
    int of = -1;
};

struct ReversalCase {
    const char* name;
    std::vector<Step> steps;
    double quantityLeft;
    double costLeft;
    int sale;                 // the step whose cost follows
    double saleCost;          // its XS_CB afterwards
    double nextSaleCost;      // a sale of what is left then books this cost (-1: none)
};

class Reversals : public StockValue, public ::testing::WithParamInterface<ReversalCase> {};

TEST_P(Reversals, LeaveTheUnitsAtTheCostTheyCameInAtAndTheSalesFollow)
{
    const ReversalCase& c = GetParam();
    const QString g = goods("A");
    const QString who = supplier("G");
    const QString buyer = customer("K");
    std::vector<QString> numbers;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const QString what = QStringLiteral("step %1").arg(i + 1);
        QString number;
        switch (s.kind) {
        case Step::Receive: ASSERT_EQ(purchase(true, who, {{g, s.quantity, s.price}}, {}, &number), 0) << what.toStdString() << pub().Result_Str.toStdString(); break;
        case Step::Sell: ASSERT_EQ(sell(buyer, {{g, s.quantity, s.price}}, {{"yfje", s.quantity * s.price}, {"sfje", s.quantity * s.price}}, &number), 0) << what.toStdString() << pub().Result_Str.toStdString(); break;
        case Step::Return:
            ASSERT_EQ(giveBack(buyer, {{g, s.quantity, s.price}}, {{"TH_ID", numbers[size_t(s.of)]}}, &number), 0)
                << what.toStdString() << pub().Result_Str.toStdString();
            break;
        case Step::Reverse: ASSERT_EQ(reverse(numbers[size_t(s.of)]), 0) << what.toStdString() << pub().Result_Str.toStdString(); break;
        }
        numbers.push_back(number);
        expectServerInvariants(what);
    }
    EXPECT_EQ(stockOf(g), QStringLiteral("%1|%2").arg(c.quantityLeft).arg(c.costLeft));
    EXPECT_NEAR(costOf(numbers[size_t(c.sale)]), c.saleCost, 0.001);
    if (c.nextSaleCost >= 0) {
        QString next;
        ASSERT_EQ(sell(buyer, {{g, c.quantityLeft, 99}}, {{"yfje", c.quantityLeft * 99}, {"sfje", c.quantityLeft * 99}}, &next), 0)
            << pub().Result_Str.toStdString();
        EXPECT_NEAR(costOf(next), c.nextSaleCost, 0.001);
        expectServerInvariants("the rest sold");
    }
}

INSTANTIATE_TEST_SUITE_P(
    StockValue, Reversals,
    ::testing::Values(
        // The sale drew on the first receipt; reversed, the draw moves to the second lot and the
        // sale costs what that lot came in at.
        ReversalCase{"DrawMovedToALaterLot",
                     {{Step::Receive, 10, 10}, {Step::Sell, 5, 50}, {Step::Receive, 10, 30}, {Step::Reverse, 0, 0, 0}},
                     5, 30, 1, 150, 150},
        // 11 sold of 10 at 10 and 10 at 30, 3 returned: the second receipt reversed, the unit
        // it gave moves to the returned lot; the 2 left carry the return's 20.
        ReversalCase{"DrawMovedToAReturnedLot",
                     {{Step::Receive, 10, 10}, {Step::Receive, 10, 30}, {Step::Sell, 11, 50}, {Step::Return, 3, 50, 2},
                      {Step::Reverse, 0, 0, 1}},
                     2, 20, 2, 120, 40},
        // A receipt no sale drew on, reversed: the earlier sale left at the average it counted in,
        // and now at the lot it drew on.
        ReversalCase{"UndrawnReceiptTakesItsShareOutOfTheSale",
                     {{Step::Receive, 10, 10}, {Step::Receive, 10, 30}, {Step::Sell, 5, 50}, {Step::Reverse, 0, 0, 1}},
                     5, 10, 2, 50, 50},
        // A sales return drawn on by a later sale, reversed: that sale's units come from the
        // receipt after it.
        ReversalCase{"ReturnDrawnOnByALaterSale",
                     {{Step::Receive, 5, 10}, {Step::Sell, 5, 50}, {Step::Return, 2, 50, 1}, {Step::Receive, 5, 30},
                      {Step::Sell, 3, 50}, {Step::Reverse, 0, 0, 2}},
                     2, 30, 4, 90, 60}),
    [](const ::testing::TestParamInfo<ReversalCase>& i) { return std::string(i.param.name); });

// A return that settles no sale row comes back at the stock's cost, the last one when none is
// left, never at its refund.
TEST_F(StockValue, AReturnWithoutItsSaleComesBackAtTheStocksCost)
{
    const QString g = goods("A");
    const QString who = supplier("G");
    const QString buyer = customer("K");
    ASSERT_EQ(purchase(true, who, {{g, 1, 50}}, {}, nullptr), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(sell(customer("O"), {{g, 1, 90}}, {{"yfje", 90.0}, {"sfje", 90.0}}), 0) << pub().Result_Str.toStdString();
    QString number;
    ASSERT_EQ(giveBack(buyer, {{g, 1, 80}}, {}, &number), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(stockOf(g), "1|50");
    EXPECT_EQ(rows("select Cb from StockChange where id = " + q(number)), "50");
    EXPECT_NEAR(costOf(number), -50, 0.001);
    expectServerInvariants("returned");
}

// Every booking method compares the head's due with its lines, and its discount with the due,
// with one rule and one text, before it writes anything.
TEST_F(StockValue, EveryBookingMethodChecksItsDueAgainstItsLines)
{
    const QString g = goods("A");
    const QString who = supplier("G");
    const QString buyer = customer("K");
    QString receipt, sale;
    ASSERT_EQ(purchase(true, who, {{g, 5, 10}}, {}, &receipt), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(sell(buyer, {{g, 2, 40}}, {{"yfje", 80.0}, {"sfje", 80.0}}, &sale), 0) << pub().Result_Str.toStdString();
    struct Case {
        const char* name;
        std::function<int()> call;
        QString text;
    };
    const std::vector<Case> cases = {
        {"sale", [&] { return sell(buyer, {{g, 1, 40}}, {{"yfje", 4000.0}, {"sfje", 0.0}}); }, "应收金额 4000.00 与商品总金额 40.00 不符！"},
        {"return without its sale", [&] { return giveBack(buyer, {{g, 1, 40}}, {{"yfje", 4000.0}, {"sfje", 0.0}}, nullptr); },
         "应收金额 4000.00 与商品总金额 40.00 不符！"},
        {"return of a sale", [&] { return giveBack(buyer, {{g, 1, 40}}, {{"TH_ID", sale}, {"yfje", 4.0}, {"sfje", 0.0}}, nullptr); },
         "应收金额 4.00 与商品总金额 40.00 不符！"},
        {"receipt", [&] { return purchase(true, who, {{g, 1, 10}}, {{"yfje", 5000.0}, {"sfje", 0.0}}, nullptr); },
         "应付金额 5000.00 与商品总金额 10.00 不符！"},
        {"purchase return", [&] { return purchase(false, who, {{g, 1, 10}}, {{"TH_ID", receipt}, {"yfje", 1.0}, {"sfje", 0.0}}, nullptr); },
         "应付金额 1.00 与商品总金额 10.00 不符！"},
        {"discount above the due", [&] { return giveBack(buyer, {{g, 1, 40}}, {{"sfje", 0.0}, {"yhje", 41.0}}, nullptr); },
         "优惠金额 41.00 不能大于应收(应付)金额 40.00！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = rows("select C_Money from CustomerBasic where C_ID = " + q(buyer)) + "#"
                             + rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)) + "#"
                             + rows("select count(*) from PJ_CK") + rows("select count(*) from PJ_RK") + stockOf(g);
        EXPECT_NE(c.call(), 0);
        EXPECT_EQ(pub().Result_Str, c.text);
        EXPECT_EQ(rows("select C_Money from CustomerBasic where C_ID = " + q(buyer)) + "#"
                      + rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)) + "#"
                      + rows("select count(*) from PJ_CK") + rows("select count(*) from PJ_RK") + stockOf(g),
                  before);
    }
}

} // namespace
