// What the counter's and the desk's own screens allow their operator, held by the server on
// the sale itself, against the real server: each counter line's amount by the one line rule, a
// price or factor the counter never offers without rights 1 and 2, a gift no plan owes without
// right 3, a discount typed at settlement without right 6 or past the operator's limit, a
// warehouse his box does not list; an upload booked with a note where only the prices now would
// refuse it, and booked once however often its counter sends it; the desk's sheet dated other
// than today without right 7.
#include "core/docs/DocumentPackets.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "core/pricing/CounterSale.h"
#include "core/pricing/Pricing.h"
#include "platform/types/Format.h"
#include "server/posting/Posting.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/SignIn.h"

#include <QDate>
#include <QDateTime>

using namespace qm;
using qm::posting::test::BookingServerTest;

namespace {

const QString kRight1 = QStringLiteral("您没有权限操作该功能！（前台操作权限：1、修改单价）");
const QString kRight2 = QStringLiteral("您没有权限操作该功能！（前台操作权限：2、修改折扣率）");
const QString kRight3 = QStringLiteral("您没有权限操作该功能！（前台操作权限：3、改变销售方式）");
const QString kRight6 = QStringLiteral("您没有权限操作该功能！（前台操作权限：6、结帐时输入优惠金额）");
const QString kNoted = QStringLiteral("已保存，与本店现在的价格或操作员权限不符：");

struct SaleLine {
    QString goods;
    double quantity;
    double price;
    double discount = 1;
    QString mode = pricing::kModeSale;
    QString unit = QStringLiteral("个");
    std::optional<double> amount = {};   // the line rule's unless given
};

struct SaleHead {
    QString member;
    QString warehouse = QStringLiteral("主仓库");
    double discount = 0;   // yh: the rounding difference and what the cashier typed
    QString localId;       // an upload's own number
    QString seller;        // U_name; the operator signed in unless given
    QString source;        // old_id: the held sale recalled
    QString key;           // POS_Key; a new one unless given
};

SaleHead ofMember(const QString& member)
{
    SaleHead h;
    h.member = member;
    return h;
}
SaleHead recalledFrom(const QString& held)
{
    SaleHead h;
    h.source = held;
    return h;
}
SaleHead discounted(double discount, const QString& localId = {})
{
    SaleHead h;
    h.discount = discount;
    h.localId = localId;
    return h;
}
SaleHead soldFrom(const QString& warehouse, double discount = 0)
{
    SaleHead h;
    h.warehouse = warehouse;
    h.discount = discount;
    return h;
}

class CounterRights : public BookingServerTest {
public:
    CounterRights() : BookingServerTest("CR") {}

protected:
    // A counter operator of the test with the rights string, his highest discount and 主仓库 as
    // his only warehouse; admin's password.
    QString cashier(const char* suffix, const QString& pos, double limit = 0)
    {
        const QString name = tag + QString::fromLatin1(suffix);
        qm::testing::execStraight(
            QStringLiteral(
                "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_POS, U_zjqx, Chain_ID, Chain_Name, yhje)"
                " select %1, %2, U_Pass, 0, 0, 1, %3, '', '01', '总店', %4 from Users where U_Name='admin'")
                .arg(q(name.right(8)), q(name), q(pos))
                .arg(limit));
        qm::testing::execStraight("insert into U_Ware (u_name, w_name) values (" + q(name) + ", '主仓库')");
        return name;
    }
    void signInAs(const QString& name)
    {
        qm::testing::signInWith(server(), name, qm::testing::passwordOf(server(), QStringLiteral("admin")));
    }

    // Save_HyXs of the lines, paid in cash: the due their amounts, collected less the discount.
    int counterSale(const std::vector<SaleLine>& list, const SaleHead& h = {}, QString* number = nullptr)
    {
        using F = FieldType;
        DataSet lines, head;
        for (const char* f : {"P_id", "T_P_Unit", "ch", "bz"}) lines.addFieldDef(QLatin1String(f), F::String, 50);
        for (const char* f : {"dj", "zje"}) lines.addFieldDef(QLatin1String(f), F::Currency);
        for (const char* f : {"DZL", "sl"}) lines.addFieldDef(QLatin1String(f), F::Float);
        lines.createDataSet();
        Currency due;
        for (const SaleLine& l : list) {
            const Currency amount = l.amount
                ? Currency::fromDouble(*l.amount)
                : *pricing::lineAmount(Currency::fromDouble(l.price), l.quantity, l.discount);
            due += amount;
            lines.append();
            lines.setValue("P_id", l.goods);
            lines.setValue("T_P_Unit", l.unit);
            lines.setValue("ch", QString());
            lines.setValue("bz", l.mode);
            lines.setValue("dj", Currency::fromDouble(l.price));
            lines.setValue("zje", amount);
            lines.setValue("DZL", l.discount);
            lines.setValue("sl", l.quantity);
            lines.post();
        }
        for (const char* f : {"ghs_id", "ghs_Name", "rq", "ckmc", "ygmc", "U_name", "fkfs", "InvoiceNO", "old_id",
                              "ZfbWx_ID", "POS_Key", "POS_LocalID"})
            head.addFieldDef(QLatin1String(f), F::String, 50);
        for (const char* f : {"xj", "czk", "xyk", "djq", "jf", "yh", "yfje", "sfje", "zfb", "wx", "qt1", "qt2"})
            head.addFieldDef(QLatin1String(f), F::Currency);
        head.createDataSet();
        head.append();
        for (const char* f : {"czk", "xyk", "djq", "jf", "zfb", "wx", "qt1", "qt2"})
            head.setValue(QLatin1String(f), Currency());
        const Currency paid = due - Currency::fromDouble(h.discount);
        head.setValue("ghs_id", h.member);
        head.setValue("ghs_Name", QStringLiteral("顾客"));
        head.setValue("rq", fmt::dateTime(QDateTime::currentDateTime()));
        head.setValue("ckmc", h.warehouse);
        head.setValue("ygmc", QStringLiteral("张伟"));
        head.setValue("U_name", h.seller.isEmpty() ? pub().U_Name : h.seller);
        head.setValue("fkfs", QStringLiteral("现金"));
        head.setValue("InvoiceNO", QString());
        head.setValue("old_id", h.source);
        head.setValue("ZfbWx_ID", QString());
        head.setValue("POS_Key", h.key.isEmpty() ? tag + "-" + QString::number(++m_keys) : h.key);
        head.setValue("POS_LocalID", h.localId);
        head.setValue("xj", paid);
        head.setValue("yh", Currency::fromDouble(h.discount));
        head.setValue("yfje", due);
        head.setValue("sfje", paid);
        head.post();
        PublicState& s = pub();
        QString ignored;
        return s._Server->Save_HyXs(s.Client_Database, s.Result_Str, number ? *number : ignored,
                                    rpc::Variant::packet(lines.data()), rpc::Variant::packet(head.data()));
    }

    // Save_Temp_Dj of a sale held at the counter (kind 41), in place of the held sale `replaces`.
    int counterHold(const std::vector<SaleLine>& list, const QString& replaces = {})
    {
        DataSet lines, head;
        docs::createLines(lines, docs::PacketLayout::Lines);
        for (const SaleLine& l : list) {
            lines.append();
            lines.setValue("P_ID", l.goods);
            lines.setValue("T_P_Unit", l.unit);
            lines.setValue("sl", l.quantity);
            lines.setValue("dj", l.price);
            lines.setValue("dzl", l.discount);
            lines.setValue("zje", *pricing::lineAmount(Currency::fromDouble(l.price), l.quantity, l.discount));
            lines.setValue("bz", l.mode);
            lines.post();
        }
        docs::buildHeader(head, docs::PacketLayout::TempHeader,
                          {{"Ghs_id", QString()},
                           {"Ghs_Name", "顾客"},
                           {"rq", fmt::date(QDate::currentDate())},
                           {"ckmc", "主仓库"},
                           {"ygmc", "张伟"},
                           {"fkfs", "现金"},
                           {"bz", "前台挂单"},
                           {"zt", posting::kHeldSaleKind},
                           {"old_id", replaces}});
        PublicState& s = pub();
        return s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data()));
    }

    // Everything a counter sale writes.
    static QString written()
    {
        return rows("select (select count(*) from PJ_CK), (select count(*) from StockChange), (select count(*) from "
                    "PosSaleKey), "
                    "(select sum(dqje) from Settlement), (select sum(M_Integral) from Member)");
    }

    // Booked and written, or refused with exactly `refusal` and nothing written.
    static void expectOutcome(int result, const QString& before, const QString& refusal)
    {
        if (refusal.isEmpty()) {
            EXPECT_EQ(result, 0) << pub().Result_Str.toStdString();
            EXPECT_NE(written(), before);
        } else {
            EXPECT_NE(result, 0);
            EXPECT_EQ(pub().Result_Str, refusal);
            EXPECT_EQ(written(), before);
        }
    }

    // One plan: buying `buy` of the goods gives `gift` of the other.
    void plan(const QString& bought, double buy, const QString& given, double gift)
    {
        qm::testing::execStraight("insert into cxfa (p_id, xssl, zt, ksrq, jzrq) values (" + q(bought) + ", "
                                  + QString::number(buy) + ", 1, '', '')");
        qm::testing::execStraight("insert into cxfamx (cxfa_id, p_id, zssl) select max(id), " + q(given) + ", "
                                  + QString::number(gift) + " from cxfa where p_id = " + q(bought));
    }

private:
    int m_keys = 0;
};

// Each line's amount is its price × quantity × discount: a line sent with another is refused,
// naming it, online and in an upload; the amounts the rule gives (a gift's 0 among them) book.
TEST_F(CounterRights, ALineWhoseAmountIsNotItsPriceTimesQuantityIsRefused)
{
    const QString a = goods("A", false), g = goods("G", false);
    struct Case {
        const char* what;
        std::vector<SaleLine> lines;
        QString upload;
        QString refusal;   // empty: booked
    } cases[] = {
        {"2 × 25.00 sent as 30.00",
         {{a, 1, 100}, {a, 2, 25, 1, pricing::kModeSale, "个", 30.0}},
         {},
         QStringLiteral("第 2 行商品 %1 的金额 30.00 不等于 单价×数量×折扣 50.00！").arg(a)},
        {"the same in an upload",
         {{a, 2, 25, 1, pricing::kModeSale, "个", 30.0}},
         "LS-U1",
         QStringLiteral("第 1 行商品 %1 的金额 30.00 不等于 单价×数量×折扣 50.00！").arg(a)},
        {"a gift charged",
         {{a, 1, 100}, {g, 1, 100, 0, pricing::kModeGift, "个", 100.0}},
         {},
         QStringLiteral("第 2 行商品 %1 的金额 100.00 不等于 单价×数量×折扣 0.00！").arg(g)},
        {"a ten-thousandth off",
         {{a, 3, 94.35, 0.559, pricing::kModeSale, "个", 158.2251}},
         {},
         QStringLiteral("第 1 行商品 %1 的金额 158.2251 不等于 单价×数量×折扣 158.2250！").arg(a)},
        {"by the rule", {{a, 3, 94.35, 0.559}, {a, 1, 100}}, {}, {}},
        {"by the rule, uploaded", {{a, 2, 100}}, "LS-U2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = written();
        SaleHead h;
        h.localId = c.upload.isEmpty() ? QString() : tag + c.upload;
        h.seller = QStringLiteral("admin");
        expectOutcome(counterSale(c.lines, h), before, c.refusal);
    }
    expectServerInvariants("the line rule");
}

// A sold line's price and factor: what the counter's price query, its split unit and the held
// sale it was recalled from give a cashier; anything else asks the right to change the price
// (1) or the factor (2), or the sale mode (3), which turns a return line of any price into a
// sale. A line taken back asks nothing.
TEST_F(CounterRights, ASoldLineAtAPriceTheCounterDoesNotOfferNeedsItsRight)
{
    const QString a = goods("A", false), d = goods("D", false), s = goods("S", false), m = goods("M", false);
    qm::testing::execStraight("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, zsz_zt) values (" + q(d)
                              + ", 0.85, 0, 0, 0, 0, 0)");
    qm::testing::execStraight("update PartBasic set P_A_Unit = '瓶', Unit_Connec = 12, P_A_RetailPrice = 10, "
                              "P_A_Member_Price = 9 where P_ID = "
                              + q(s));
    qm::testing::execStraight("update PartBasic set P_Member_Price = 90 where P_ID = " + q(m));
    const QString held = tag + "-HELD";
    qm::testing::execStraight("insert into TempSheet (id, zt, P_ID, dj, sl, dzl, W_Name, U_Name, bz) values (" + q(held)
                              + ", 41, " + q(a) + ", 80, 1, 0.5, '主仓库', 'admin', '销售')");
    const QString none = cashier("N", "000111111", 100), price = cashier("P", "100111111", 100),
                  factor = cashier("F", "010111111", 100), mode = cashier("S", "001111111", 100);
    // A unit sold by admin, for the returns.
    ASSERT_EQ(counterSale({{a, 3, 100}}), 0) << pub().Result_Str.toStdString();

    struct Case {
        const char* what;
        QString who;
        std::vector<SaleLine> lines;
        SaleHead head;
        QString refusal;   // the right's text at its start; empty: booked
    } cases[] = {
        {"the retail price", none, {{a, 1, 100}}, {}, {}},
        {"the goods' own factor", none, {{d, 1, 100, 0.85}}, {}, {}},
        {"the member's price and factor", none, {{m, 1, 90, 0.9}}, ofMember("M0004"), {}},
        {"a member's line left at the walk-in price", none, {{m, 1, 100}}, ofMember("M0004"), {}},
        {"the split unit at its price", none, {{s, 2, 10, 1, pricing::kModeSale, "瓶"}}, {}, {}},
        {"the held sale's own price", none, {{a, 1, 80, 0.5}}, recalledFrom(held), {}},
        {"a lower price", none, {{a, 1, 90}}, {}, kRight1},
        {"the member's price to a walk-in customer", none, {{m, 1, 90, 0.9}}, {}, kRight1},
        {"the split unit at the case's price", none, {{s, 1, 100, 1, pricing::kModeSale, "瓶"}}, {}, kRight1},
        {"the held price without its held sale", none, {{a, 1, 80, 0.5}}, {}, kRight1},
        {"a factor of its own", none, {{a, 1, 100, 0.8}}, {}, kRight2},
        {"the member's factor on the retail price", none, {{m, 1, 100, 0.9}}, ofMember("M0004"), kRight2},
        {"a lower price with right 1", price, {{a, 1, 90}}, {}, {}},
        {"a factor of its own without right 2", price, {{a, 1, 90, 0.8}}, {}, kRight2},
        {"a factor of its own with right 2", factor, {{a, 1, 100, 0.8}}, {}, {}},
        {"a lower price without right 1", factor, {{a, 1, 90, 0.8}}, {}, kRight1},
        {"any price with right 3", mode, {{a, 1, 50, 0.5}}, {}, {}},
        {"a return at a price of its own", none, {{a, -1, 50, 1, pricing::kModeReturn}}, {}, {}},
        {"a return line made a sale by its quantity", none, {{a, 1, 50, 1, pricing::kModeReturn}}, {}, kRight1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signInAs(c.who);
        const QString before = written();
        const int r = counterSale(c.lines, c.head);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(r, 0) << pub().Result_Str.toStdString();
            EXPECT_NE(written(), before);
        } else {
            EXPECT_NE(r, 0);
            EXPECT_TRUE(pub().Result_Str.startsWith(c.refusal + QStringLiteral("第 1 行商品 ")))
                << pub().Result_Str.toStdString();
            EXPECT_EQ(written(), before);
        }
    }
    EXPECT_EQ(rows("select count(*) from TempSheet where id = " + q(held)), "0") << "the held sale went with its sale";
    expectServerInvariants("the prices");
}

// A held sale keeps its prices through its recall, so it is held only at what the sale itself
// could bring: a cashier without right 1 cannot park a price of his own and ring it up later.
TEST_F(CounterRights, ASaleIsHeldOnlyAtThePricesItsCashierCouldSellAt)
{
    const QString a = goods("A", false);
    const QString none = cashier("N", "000111111", 100), price = cashier("P", "100111111", 100);
    auto held = [&] { return rows("select count(*), ifnull(sum(dj * sl), 0) from TempSheet where P_ID = " + q(a)); };
    signInAs(none);
    const QString before = held();
    EXPECT_NE(counterHold({{a, 1, 1}}), 0);
    EXPECT_TRUE(pub().Result_Str.startsWith(kRight1 + QStringLiteral("第 1 行商品 ")))
        << pub().Result_Str.toStdString();
    EXPECT_EQ(held(), before);
    EXPECT_NE(counterHold({{a, 1, 100, 0.5}}), 0);
    EXPECT_TRUE(pub().Result_Str.startsWith(kRight2)) << pub().Result_Str.toStdString();

    ASSERT_EQ(counterHold({{a, 2, 100}, {a, -1, 5, 1, pricing::kModeReturn}}), 0) << pub().Result_Str.toStdString();
    const QString number = rows("select id from TempSheet where P_ID = " + q(a) + " limit 1");
    // His colleague with right 1 lowers the price; the sale recalled keeps it when held again.
    signInAs(price);
    ASSERT_EQ(counterHold({{a, 2, 80}}, number), 0) << pub().Result_Str.toStdString();
    signInAs(none);
    ASSERT_EQ(counterHold({{a, 1, 80}}, number), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(counterSale({{a, 1, 80}}, recalledFrom(number)), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select count(*) from TempSheet where id = " + q(number)), "0");
    expectServerInvariants("the held sales");
}

// The counter adds what a buy-N-get-gift plan owes by itself, counted in whole units of each line
// sold; a gift beyond it was made with the sale mode (right 3).
TEST_F(CounterRights, AGiftNoPlanOwesNeedsTheSaleModeRight)
{
    const QString a = goods("A", false), g = goods("G", false), other = goods("O", false);
    plan(a, 2, g, 1);
    const QString none = cashier("N", "000111111", 100), mode = cashier("S", "001111111", 100);
    auto gift = [](const QString& goods, double quantity) {
        return SaleLine{goods, quantity, 100, 0, pricing::kModeGift};
    };
    struct Case {
        const char* what;
        QString who;
        std::vector<SaleLine> lines;
        bool booked;
    } cases[] = {
        {"buy 2 get 1", none, {{a, 2, 100}, gift(g, 1)}, true},
        {"buy 5 over two lines get 2", none, {{a, 3, 100}, {a, 2, 100}, gift(g, 2)}, true},
        {"whole units of each line: 1.5 and 0.5 owe none", none, {{a, 1.5, 100}, {a, 0.5, 100}, gift(g, 1)}, false},
        {"whole units of each line: 1.5 and 1.5 owe one", none, {{a, 1.5, 100}, {a, 1.5, 100}, gift(g, 1)}, true},
        {"buy 2 get 2", none, {{a, 2, 100}, gift(g, 1), gift(g, 1)}, false},
        {"buy 1 get 1", none, {{a, 1, 100}, gift(g, 1)}, false},
        {"a gift of goods no plan gives", none, {{a, 2, 100}, gift(other, 1)}, false},
        {"any gift with right 3", mode, {{a, 1, 100}, gift(other, 3)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signInAs(c.who);
        const QString before = written();
        const int r = counterSale(c.lines);
        EXPECT_EQ(r == 0, c.booked) << pub().Result_Str.toStdString();
        if (!c.booked) {
            EXPECT_TRUE(pub().Result_Str.startsWith(kRight3)) << pub().Result_Str.toStdString();
            EXPECT_EQ(written(), before);
        }
    }
}

// The head's discount is the rounding difference of the shop's rule (whole yuan here) and what
// the cashier typed at settlement: that needs right 6 and stays within his highest discount, an
// upload's too; the warehouse must be one of his.
TEST_F(CounterRights, ATypedDiscountNeedsRight6WithinTheLimitAndTheWarehouseMustBeHis)
{
    const QString a = goods("A", false);
    const QString without6 = cashier("N", "111110111", 100), with6 = cashier("Y", "111111111", 10);
    struct Case {
        const char* what;
        QString who;
        double price;
        SaleHead head;
        QString refusal;   // empty: booked
    } cases[] = {
        {"the rounding difference alone", without6, 100.4, discounted(0.4), {}},
        {"a rounding up", without6, 100.6, discounted(-0.4), {}},
        {"a typed discount without right 6", without6, 100, discounted(5), kRight6},
        {"a typed surcharge without right 6", without6, 100, discounted(-1), kRight6},
        {"uploaded without right 6", without6, 100, discounted(5, tag + "-U1"), kRight6},
        {"an upload rounded by another rule", without6, 100.45, discounted(0.05, tag + "-U2"), {}},
        {"within the limit", with6, 100, discounted(10), {}},
        {"past the limit", with6, 100.4, discounted(10.5),
         QStringLiteral("优惠金额大于该操作员的最高优惠金额！最高优惠金额为：10.00元")},
        {"another warehouse", with6, 100, soldFrom("门市仓库"),
         QStringLiteral("您没有权限操作该功能！操作员[%1]不能使用仓库[门市仓库]。").arg(with6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signInAs(c.who);
        const QString before = written();
        expectOutcome(counterSale({{a, 1, c.price}}, c.head), before, c.refusal);
    }
    signInAs(QStringLiteral("admin"));
    EXPECT_EQ(counterSale({{a, 20, 100}}, soldFrom("门市仓库", 1000)), 0)
        << "admin sells from every warehouse, up to his limit: " << pub().Result_Str.toStdString();
}

// An upload happened with the offline copy's prices and plans: what only the prices and plans
// now, or the seller's rights as they read now, would refuse is booked and told in the reply.
TEST_F(CounterRights, AnUploadBeyondThePricesNowIsBookedAndTold)
{
    const QString a = goods("A", false), g = goods("G", false);
    const QString seller = cashier("N", "000011111", 100);
    struct Case {
        const char* what;
        std::vector<SaleLine> lines;
        QString warehouse;
        QString told;
    } cases[] = {
        {"a price", {{a, 1, 90}}, "主仓库", kRight1 + "第 1 行商品 " + a + " 的单价 90.00 不是本店的售价 100.00。"},
        {"a factor", {{a, 1, 100, 0.8}}, "主仓库", kRight2 + "第 1 行商品 " + a + " 的折扣 0.8 不是本店的折扣 1。"},
        {"a gift",
         {{a, 1, 100}, {g, 1, 100, 0, pricing::kModeGift}},
         "主仓库",
         kRight3 + "第 2 行赠送商品 " + g + " 的数量 1 超过促销方案应送的数量 0。"},
        {"a warehouse",
         {{a, 1, 100}},
         "门市仓库",
         "您没有权限操作该功能！操作员[" + seller + "]不能使用仓库[门市仓库]。"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString number;
        SaleHead h;
        h.warehouse = c.warehouse;
        h.localId = tag + "-LS" + QString::number(++n);
        h.seller = seller;
        ASSERT_EQ(counterSale(c.lines, h, &number), 0) << pub().Result_Str.toStdString();
        EXPECT_EQ(pub().Result_Str, kNoted + c.told);
        EXPECT_EQ(rows("select count(*) from PJ_CK where id = " + q(number)), "1");
    }
}

// An offline sale is booked once: sent again under a new key (its counter's file rebuilt) with
// the same content it is answered its first number; the same offline number with other content
// is another counter's sale and books under a number of its own.
TEST_F(CounterRights, AnUploadSentTwiceUnderTwoKeysBooksOnce)
{
    const QString a = goods("A", false);
    SaleHead h;
    h.localId = tag + "-LS5001";
    h.seller = QStringLiteral("admin");
    h.key = tag + "-K1";
    QString first, again, other;
    ASSERT_EQ(counterSale({{a, 2, 100}}, h, &first), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(first, h.localId);
    const QString booked = written();

    h.key = tag + "-K2";
    ASSERT_EQ(counterSale({{a, 2, 100}}, h, &again), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(again, first);
    EXPECT_EQ(pub().Result_Str, pricing::kSaleSavedBefore + first);
    EXPECT_EQ(written(), booked);

    h.key = tag + "-K3";
    ASSERT_EQ(counterSale({{a, 3, 100}}, h, &other), 0) << pub().Result_Str.toStdString();
    EXPECT_TRUE(other.startsWith(QStringLiteral("LS")) && other != first) << other.toStdString();
    EXPECT_EQ(rows("select count(*) from PJ_CK where id in (" + q(first) + ", " + q(other) + ")"), "2");
    EXPECT_EQ(rows("select sum(Sl) from StockChange where P_ID = " + q(a)), "5");
}

// The desk dates a sheet when it begins it and gives its fitter the date picker only with right
// 7: a sheet dated other than today (or the day before, begun before midnight) needs it; a
// temporary sheet is sold through the document query, which right 6 opens.
TEST_F(CounterRights, TheDesksSheetDatedOtherThanTodayNeedsRight7)
{
    const QString g = goods("A", false), k = customer("K");
    const QDate today = QDate::currentDate();
    const QString sheet = tag + "-ZC";
    qm::testing::execStraight("insert into TempSheet (id, zt, P_ID, dj, sl, dzl, W_Name, U_Name, Provide_id) values ("
                              + q(sheet) + ", 4, " + q(g) + ", 100, 1, 1, '主仓库', '装机员小王', " + q(k) + ")");
    struct Case {
        const char* what;
        const char* fitter;
        QDate day;
        QString source;
        QString refusal;   // empty: booked
    } cases[] = {
        {"today without right 7", "装机员小赵", today, {}, {}},
        {"begun yesterday without right 7", "装机员小赵", today.addDays(-1), {}, {}},
        {"last year without right 7",
         "装机员小赵",
         today.addYears(-1),
         {},
         QStringLiteral("您没有权限操作该功能！（前台装机操作权限：7、修改单据日期）单据日期 %1 不是今天 %2。")
             .arg(fmt::date(today.addYears(-1)), fmt::date(today))},
        {"a temporary sheet without right 6", "装机员小赵", today, sheet,
         QStringLiteral("您没有权限操作该功能！（前台装机操作权限：6、单据查询）")},
        {"last year with right 7", "装机员小王", today.addYears(-1), {}, {}},
        {"a temporary sheet with right 6", "装机员小王", today, sheet, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server().signIn(QString::fromUtf8(c.fitter));
        const QString before = written();
        const auto [lines, head] = salePackets(
            k, {{g, 1, 100}},
            {{"rq", fmt::date(c.day) + " 10:00"}, {"yfje", 100.0}, {"sfje", 100.0}, {"old_id", c.source}});
        PublicState& s = pub();
        QString number;
        const int r = s._Server.desk()->Save_RiloXs(s.Client_Database, s.Result_Str, number, lines, head);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(r, 0) << pub().Result_Str.toStdString();
            EXPECT_EQ(rows("select substr(Date_Time, 1, 10) from PJ_CK where id = " + q(number)), fmt::date(c.day));
        } else {
            EXPECT_NE(r, 0);
            EXPECT_EQ(pub().Result_Str, c.refusal);
            EXPECT_EQ(written(), before);
        }
    }
    EXPECT_EQ(rows("select distinct SaveZT from TempSheet where id = " + q(sheet)), "1") << "the sheet sold is closed";
}

}   // namespace
