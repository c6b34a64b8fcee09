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
        const QHash<QString, Value> base = {
            {"ghs_id", who},  {"Ghs_Name", "供货商" + who}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"}, {"ygmc", "张伟"},
            {"fkfs", "现金"}, {"yfje", total(list)},        {"sfje", total(list)}};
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
        const QHash<QString, Value> base = {{"ghs_id", who},       {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16"},
                                            {"ckmc", "主仓库"},    {"ygmc", "张伟"},           {"fkfs", "现金"},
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
        return undo(scalar("select count(*) from PJ_CK where id = " + q(number)) > 0, false, number,
                    QStringLiteral("反结账"));
    }

    static QString stockOf(const QString& goods)
    {
        return rows("select Part_SL, Part_CB from Stock where P_ID = " + q(goods) + " and W_Name = '主仓库'");
    }
    static double costOf(const QString& number) { return scalar("select XS_CB from PJ_CK where id = " + q(number)); }
};

// One step of a reversal case: a receipt, a sale, a return of an earlier sale, a return by a
// customer who bought none, or the reversal of an earlier document (`of` the index of that step).
struct Step {
    enum Kind { Receive, Sell, Return, ReturnUnsold, Reverse } kind;
    double quantity = 0;
    double price = 0;
    int of = -1;
};

struct ReversalCase {
    const char* name;
    std::vector<Step> steps;
    double quantityLeft;
    double costLeft;
    int sale;              // the step whose cost follows
    double saleCost;       // its XS_CB afterwards
    double nextSaleCost;   // a sale of what is left then books this cost (-1: none)
};

class Reversals : public StockValue, public ::testing::WithParamInterface<ReversalCase> {};

TEST_P(Reversals, LeaveTheUnitsAtTheCostTheyCameInAtAndTheSalesFollow)
{
    const ReversalCase& c = GetParam();
    const QString g = goods("A");
    const QString who = supplier("G");
    const QString buyer = customer("K");
    const QString stranger = customer("O");
    std::vector<QString> numbers;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const QString what = QStringLiteral("step %1").arg(i + 1);
        QString number;
        switch (s.kind) {
        case Step::Receive:
            ASSERT_EQ(purchase(true, who, {{g, s.quantity, s.price}}, {}, &number), 0)
                << what.toStdString() << pub().Result_Str.toStdString();
            break;
        case Step::Sell:
            ASSERT_EQ(sell(buyer, {{g, s.quantity, s.price}},
                           {{"yfje", s.quantity * s.price}, {"sfje", s.quantity * s.price}}, &number),
                      0)
                << what.toStdString() << pub().Result_Str.toStdString();
            break;
        case Step::Return:
            ASSERT_EQ(giveBack(buyer, {{g, s.quantity, s.price}}, {{"TH_ID", numbers[size_t(s.of)]}}, &number), 0)
                << what.toStdString() << pub().Result_Str.toStdString();
            break;
        case Step::ReturnUnsold:
            ASSERT_EQ(giveBack(stranger, {{g, s.quantity, s.price}}, {}, &number), 0)
                << what.toStdString() << pub().Result_Str.toStdString();
            break;
        case Step::Reverse:
            ASSERT_EQ(reverse(numbers[size_t(s.of)]), 0) << what.toStdString() << pub().Result_Str.toStdString();
            break;
        }
        numbers.push_back(number);
        expectServerInvariants(what);
    }
    EXPECT_EQ(stockOf(g), QStringLiteral("%1|%2").arg(c.quantityLeft).arg(c.costLeft));
    EXPECT_NEAR(costOf(numbers[size_t(c.sale)]), c.saleCost, 0.001);
    if (c.nextSaleCost >= 0) {
        QString next;
        ASSERT_EQ(sell(buyer, {{g, c.quantityLeft, 99}}, {{"yfje", c.quantityLeft * 99}, {"sfje", c.quantityLeft * 99}},
                       &next),
                  0)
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
                     5,
                     30,
                     1,
                     150,
                     150},
        // 11 sold of 10 at 10 and 10 at 30, 3 returned: the second receipt reversed, the unit
        // it gave moves to the returned lot. What came back of the sale carries the sale's cost,
        // and that is 10 a unit, the receipt everything came from: the 2 left at 10.
        ReversalCase{"DrawMovedToAReturnedLot",
                     {{Step::Receive, 10, 10},
                      {Step::Receive, 10, 30},
                      {Step::Sell, 11, 50},
                      {Step::Return, 3, 50, 2},
                      {Step::Reverse, 0, 0, 1}},
                     2,
                     10,
                     2,
                     110,
                     20},
        // A receipt no sale drew on, reversed: the earlier sale left at the average it counted in,
        // and now at the lot it drew on.
        ReversalCase{"UndrawnReceiptTakesItsShareOutOfTheSale",
                     {{Step::Receive, 10, 10}, {Step::Receive, 10, 30}, {Step::Sell, 5, 50}, {Step::Reverse, 0, 0, 1}},
                     5,
                     10,
                     2,
                     50,
                     50},
        // A sales return drawn on by a later sale, reversed: that sale's units come from the
        // receipt after it.
        ReversalCase{"ReturnDrawnOnByALaterSale",
                     {{Step::Receive, 5, 10},
                      {Step::Sell, 5, 50},
                      {Step::Return, 2, 50, 1},
                      {Step::Receive, 5, 30},
                      {Step::Sell, 3, 50},
                      {Step::Reverse, 0, 0, 2}},
                     2,
                     30,
                     4,
                     90,
                     60},
        // Units that came back without their sale came in at the stock's cost then, 20; with the
        // first receipt reversed that cost is 30, and so is theirs.
        ReversalCase{"ReturnWithoutItsSaleTakesTheCostAgain",
                     {{Step::Receive, 10, 10},
                      {Step::Receive, 10, 30},
                      {Step::Sell, 5, 50},
                      {Step::ReturnUnsold, 2, 80},
                      {Step::Reverse, 0, 0, 0}},
                     7,
                     30,
                     2,
                     150,
                     210}),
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

// A receipt reversed re-costs the rows that drew on it and every row that took its cost from
// one of them, on through the goods and warehouses they reached: a sale's return, the lending,
// its return and its sale, that sale's return, a bundle's product and its sale, a split's
// results, a transfer's arrival and a sale from there. A takes 10 @ 10 (reversed at the end) and
// 30 @ 40: everything leaves at 32.5 while both are there, at 40 once the first is gone.
TEST_F(StockValue, AReversalRestatesEveryCostTakenFromTheRowsItRecosts)
{
    using qm::posting::test::LendMethod;
    const QString a = goods("A"), b = stockedGoods("B", 100, 5), p = goods("P"), c = goods("C"), d = goods("D");
    ASSERT_TRUE(qm::testing::execStraight("update PartBasic set P_RetailPrice = 300 where P_ID = " + q(d)));
    const QString there = tag + "仓";
    ASSERT_TRUE(qm::testing::execStraight("insert into WareBasic (W_Name) values (" + q(there) + ")"));
    const QString who = supplier("G"), buyer = customer("K");
    QString r1, r2, s1, t1, l1, h1, j1, t2, db, s2, s3;
    const auto step = [&](const char* what, int result) {
        EXPECT_EQ(result, 0) << what << ": " << pub().Result_Str.toStdString();
        expectServerInvariants(QString::fromUtf8(what));
        return result == 0;
    };
    const auto paid = [](double due) { return QHash<QString, Value>{{"yfje", due}, {"sfje", due}}; };
    ASSERT_TRUE(step("receipt 10 @ 10", purchase(true, who, {{a, 10, 10}}, {}, &r1)));
    ASSERT_TRUE(step("receipt 30 @ 40", purchase(true, who, {{a, 30, 40}}, {}, &r2)));
    ASSERT_TRUE(step("sale of 8", sell(buyer, {{a, 8, 50}}, paid(400), &s1)));
    ASSERT_TRUE(step("3 of it returned", giveBack(buyer, {{a, 3, 50}}, {{"TH_ID", s1}}, &t1)));
    ASSERT_TRUE(step("6 lent", lending(LendMethod::Lend, buyer, {{a, 6}}, &l1)));
    const qint64 lent = qint64(scalar("select auto_id from StockChange where id = " + q(l1)));
    ASSERT_TRUE(step("2 lent back", lending(LendMethod::Return, buyer, {{a, 2, lent}}, &h1)));
    ASSERT_TRUE(step("3 lent sold", lending(LendMethod::Sell, buyer, {{a, 3, lent, {}, 50}}, &j1)));
    ASSERT_TRUE(step("1 of the lent sold returned", giveBack(buyer, {{a, 1, 50}}, {{"TH_ID", j1}}, &t2)));
    ASSERT_TRUE(step("2 P of 2 A and 1 B", assemble(true, p, 2, {{a, 2}, {b, 1}})));
    ASSERT_TRUE(step("4 A split into 2 C and 2 D", assemble(false, a, 4, {{c, 0.5}, {d, 0.5}})));
    ASSERT_TRUE(step("5 A moved", transfer("主仓库", there, {{a, 5, 0}}, &db)));
    ASSERT_TRUE(
        step("2 A sold there", sell(buyer, {{a, 2, 50}}, {{"ckmc", there}, {"yfje", 100.0}, {"sfje", 100.0}}, &s2)));
    ASSERT_TRUE(step("1 P sold", sell(buyer, {{p, 1, 300}}, paid(300), &s3)));

    // Each row of A, P, C and D: its document, kind, warehouse and quantity, its cost before
    // the reversal and after it (-1: gone with it).
    const QString main = QStringLiteral("主仓库");
    struct Cost {
        QString number;
        int zt;
        QString goods, warehouse;
        double sl, before, after;
    };
    const Cost costs[] = {
        {r1, 2, a, main, 10, 10, -1},
        {r2, 2, a, main, 30, 40, 40},
        {s1, 4, a, main, 8, 32.5, 40},
        {t1, 5, a, main, -3, 32.5, 40},
        {l1, 15, a, main, -6, 32.5, 40},
        {h1, 16, a, main, 2, 32.5, 40},
        {j1, 4, a, main, 3, 32.5, 40},
        {t2, 5, a, main, -1, 32.5, 40},
        // The bundle: 4 A and 2 B at 100 make 2 P; the split: 4 A over 2 C at retail 100 and 2 D at 300.
        {"KB", 14, a, main, -4, 32.5, 40},
        {"KB", 13, p, main, 2, 165, 180},
        {"CF", 11, a, main, -4, 32.5, 40},
        {"CF", 12, c, main, 2, 16.25, 20},
        {"CF", 12, d, main, 2, 48.75, 60},
        {db, 7, a, main, -5, 32.5, 40},
        {db, 8, a, there, 5, 32.5, 40},
        {s2, 4, a, there, 2, 32.5, 40},
        {s3, 4, p, main, 1, 165, 180},
    };
    const auto ledger = [&](bool after) {
        QStringList out;
        for (const Cost& x : costs)
            if (!after || x.after >= 0)
                out << QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(x.number.left(2))
                           .arg(x.zt)
                           .arg(x.goods + "@" + x.warehouse)
                           .arg(x.sl)
                           .arg(after ? x.after : x.before);
        return out.join('\n');
    };
    const QString read = "select substr(id, 1, 2), Zt, P_ID || '@' || W_Name, Sl, Cb from StockChange where P_ID in ("
        + q(a) + ", " + q(p) + ", " + q(c) + ", " + q(d) + ") order by auto_id";
    // The heads' cost of goods sold, a return's negative: before and after.
    struct HeadCost {
        QString number;
        double before, after;
    };
    const HeadCost heads[] = {{s1, 260, 320},   {t1, -97.5, -120}, {j1, 97.5, 120},
                              {t2, -32.5, -40}, {s2, 65, 80},      {s3, 165, 180}};
    // Every stock of the four goods and B: quantity and cost before the reversal, and after it.
    struct Held {
        QString goods, warehouse, before, after;
    };
    const Held held[] = {{a, main, "19|32.5", "9|40"}, {a, there, "3|32.5", "3|40"}, {b, main, "3|100", "3|100"},
                         {p, main, "1|165", "1|180"},  {c, main, "2|16.25", "2|20"}, {d, main, "2|48.75", "2|60"}};
    const auto expectAll = [&](bool after) {
        SCOPED_TRACE(after ? "after the reversal" : "before the reversal");
        EXPECT_EQ(rows(read), ledger(after));
        for (const HeadCost& h : heads)
            EXPECT_NEAR(costOf(h.number), after ? h.after : h.before, 0.0001) << h.number.toStdString();
        for (const Held& h : held)
            EXPECT_EQ(rows("select Part_SL, Part_CB from Stock where P_ID = " + q(h.goods)
                           + " and W_Name = " + q(h.warehouse)),
                      after ? h.after : h.before)
                << (h.goods + "@" + h.warehouse).toStdString();
    };
    expectAll(false);
    ASSERT_TRUE(step("the first receipt reversed", reverse(r1)));
    expectAll(true);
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
        {"sale",
         [&] {
             return sell(buyer, {{g, 1, 40}}, {{"yfje", 4000.0}, {"sfje", 0.0}});
         },
         "应收金额 4000.00 与商品总金额 40.00 不符！"},
        {"return without its sale",
         [&] {
             return giveBack(buyer, {{g, 1, 40}}, {{"yfje", 4000.0}, {"sfje", 0.0}}, nullptr);
         },
         "应收金额 4000.00 与商品总金额 40.00 不符！"},
        {"return of a sale",
         [&] {
             return giveBack(buyer, {{g, 1, 40}}, {{"TH_ID", sale}, {"yfje", 4.0}, {"sfje", 0.0}}, nullptr);
         },
         "应收金额 4.00 与商品总金额 40.00 不符！"},
        {"receipt",
         [&] {
             return purchase(true, who, {{g, 1, 10}}, {{"yfje", 5000.0}, {"sfje", 0.0}}, nullptr);
         },
         "应付金额 5000.00 与商品总金额 10.00 不符！"},
        {"purchase return",
         [&] {
             return purchase(false, who, {{g, 1, 10}}, {{"TH_ID", receipt}, {"yfje", 1.0}, {"sfje", 0.0}}, nullptr);
         },
         "应付金额 1.00 与商品总金额 10.00 不符！"},
        {"discount above the due",
         [&] {
             return giveBack(buyer, {{g, 1, 40}}, {{"sfje", 0.0}, {"yhje", 41.0}}, nullptr);
         },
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

}   // namespace
