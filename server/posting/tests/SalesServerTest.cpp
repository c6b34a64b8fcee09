// The sales methods on the real server: a sale with its head, courier fee, prepayment and
// balance; the refusals of bad figures; the credit limit held by the server; temporary sales and
// orders as sources; orders kept in TempSheet; the exchange with its signed head and the sale
// rows it settles.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Documents.h"
#include "server/posting/InputRules.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"

#include "core/net/ServerMethodsClient.h"
#include "platform/rpc/Connection.h"
#include "platform/system/Processes.h"

#include <latch>
#include <memory>
#include <random>
#include <thread>

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::fill;
using qm::posting::test::Line;

class SalesServer : public qm::posting::test::BookingServerTest {
public:
    SalesServer() : BookingServerTest("S") {}

protected:
    QString goods(const char* suffix, double cost, double quantity, const QStringList& serials = {})
    {
        return stockedGoods(suffix, cost, quantity, serials);
    }

    int keep(const QString& who, const std::vector<Line>& list, QString* number = nullptr, const QString& order = {})
    {
        DataSet lines, h;
        fill(lines, PacketLayout::Lines, list);
        buildHeader(h, PacketLayout::TempHeader,
                    {{"Ghs_id", who},
                     {"Ghs_Name", "客户" + who},
                     {"rq", "2026-12-16 10:00"},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"zt", 4},
                     {"DD_ID", order}});
        PublicState& s = pub();
        const int r = s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, rpc::Variant::packet(lines.data()),
                                              rpc::Variant::packet(h.data()));
        if (number && r == 0) *number = rows("select max(id) from TempSheet where zt = 4 and Provide_id = " + q(who));
        return r;
    }
    int order(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head, QString* number)
    {
        DataSet lines, h;
        fill(lines, PacketLayout::SalesOrderLines, list);
        const QHash<QString, Value> base = {{"Ghs_id", who},    {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16 09:30"},
                                            {"ckmc", "主仓库"}, {"ygmc", "张伟"},           {"JhRQ", "2026-12-20"}};
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        buildHeader(h, PacketLayout::OrderHeader, head);
        PublicState& s = pub();
        QString djid;
        const int r = s._Server->Save_Xsdd(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                           rpc::Variant::packet(h.data()));
        *number = djid;
        return r;
    }
    int exchange(const QString& who, const std::vector<Line>& back, const std::vector<Line>& out,
                 QHash<QString, Value> head, QString* number = nullptr)
    {
        DataSet b, o, h;
        fill(b, PacketLayout::ExchangeLines, back);
        fill(o, PacketLayout::ExchangeLines, out);
        const QHash<QString, Value> base = {
            {"ghs_id", who},      {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16"}, {"ckmc_t", "主仓库"},
            {"ckmc_s", "主仓库"}, {"ckmc", "主仓库"},         {"ygmc", "张伟"},     {"fkfs", "现金"}};
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        buildHeader(h, PacketLayout::ExchangeHeader, head);
        PublicState& s = pub();
        QString djid;
        const int r = s._Server->Update_Xshh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(h.data()),
                                             rpc::Variant::packet(b.data()), rpc::Variant::packet(o.data()));
        if (number) *number = djid;
        return r;
    }
    static QString written()
    {
        return rows("select (select count(*) from PJ_CK), (select count(*) from StockChange), (select count(*) from "
                    "TempSheet), "
                    "(select count(*) from KHFk), (select sum(C_Money) from CustomerBasic)");
    }
};

// Cost 80 a unit, two sold at 100 with a courier fee of 12 on credit in part; then an overpaid
// sale leaves the customer a credit that the next sale deducts.
TEST_F(SalesServer, SaleBooksItsHeadStockCostAndTheCustomersBalance)
{
    const QString g = goods("A", 80, 10);
    const QString k = customer("K");
    QString first;
    ASSERT_EQ(sell(k, {{g, 2, 100}},
                   {{"yfje", 200.0},
                    {"sfje", 150.0},
                    {"yhje", 10.0},
                    {"InvoiceNO", "FP-1"},
                    {"HK_Date_Time", "2027-01-16"},
                    {"Kdmc", "顺丰速运"},
                    {"kdje", Currency::fromInt(12)},
                    {"kddh", "SF100"}},
                   &first),
              0)
        << pub().Result_Str.toStdString();
    EXPECT_TRUE(first.startsWith("CK"));
    EXPECT_EQ(rows("select Dj_zt, YS_je, SS_je, YH_je, yfk_je, ss, InvoiceNO, HK_Date_Time, Kdmc, Kdje, Kddh, XS_CB, "
                   "th_zt, sm "
                   "from PJ_CK where id = "
                   + q(first)),
              "1|200|150|10|0|150|FP-1|2027-01-16|顺丰速运|12|SF100|172|0|商品销售");
    EXPECT_EQ(rows("select Zt, Sl, T_SL, Cb from StockChange where id = " + q(first)), "4|2|2|80");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(g)), 8);
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), 40);

    // 100 due, 440 paid: he owes nothing and has 300 in hand.
    QString second;
    ASSERT_EQ(sell(k, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 440.0}}, &second), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), -300);

    // A sale of 500: 300 deducted, 200 paid.
    QString third;
    ASSERT_EQ(sell(k, {{g, 5, 100}}, {{"yfje", 500.0}, {"sfje", 200.0}, {"yfk", 300.0}}, &third), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), 0);
    EXPECT_EQ(rows("select Fk_ID, Fk_je, yfk from KHFk where FkTo_ID = " + q(third) + " and yfk = 1"),
              second + "|300|1");
    EXPECT_EQ(scalar("select yfk_je from PJ_CK where id = " + q(third)), 300);
    EXPECT_EQ(scalar("select sum(YS_je - SS_je - YH_je - yfk_je) from PJ_CK where C_id = " + q(k)), 0);
}

// Each refused with its text, nothing written.
// Lines whose amounts fall on half a ten-thousandth, or come out apart when the factors are
// multiplied in another order: the due the forms add up from their line amounts is booked.
TEST_F(SalesServer, AwkwardLinesAreBookedWithTheFormsDue)
{
    const QString g = goods("A", 10, 100);
    const QString k = customer("K");
    const std::vector<std::vector<Line>> sales = {
        {{g, 3, 94.35, {}, 0.559}},
        {{g, 5, 1.05, {}, 0.559}},
        {{g, 0.35, 919.0475, {}, 0.4}, {g, 3, 94.35, {}, 0.559}, {g, 5, 1.05, {}, 0.559}},
    };
    for (const std::vector<Line>& list : sales) {
        DataSet lines;
        fill(lines, PacketLayout::Lines, list);
        const Currency due = linesTotal(lines);
        EXPECT_EQ(sell(k, list, {{"yfje", due}, {"sfje", due}}), 0) << pub().Result_Str.toStdString();
    }
}

// The same agreement over generated documents of one to five awkward lines (prices of four
// decimals, quantities of two, discounts of three): the due the form's line set adds up is
// never refused by the server's check of it.
TEST(DueOfTheLines, AFormsDueIsNeverRefusedForRounding)
{
    std::mt19937 random(76);
    std::uniform_int_distribution<int> lineCount(1, 5), priceRaw(1, 99'999'999), hundredths(1, 5000),
        thousandths(1, 1000);
    QString error;
    for (int d = 0; d < 3000; ++d) {
        DataSet lines;
        createLines(lines, PacketLayout::Lines);
        std::vector<posting::DocumentLine> sent;
        for (int n = lineCount(random); n > 0; --n) {
            posting::DocumentLine l;
            l.price = Currency::fromRaw(priceRaw(random));
            l.quantity = hundredths(random) / 100.0;
            l.discount = thousandths(random) / 1000.0;
            lines.append();
            lines.setValue("dj", l.price.toDouble());
            lines.setValue("sl", l.quantity);
            lines.setValue("dzl", l.discount);
            setLineAmount(lines);
            lines.post();
            sent.push_back(l);
        }
        posting::DocumentHead head;
        head.due = linesTotal(lines);
        ASSERT_TRUE(posting::input::dueMatchesLines(head, sent, &error)) << error.toStdString();
    }
}

TEST_F(SalesServer, BadFiguresAreRefusedAndNothingIsWritten)
{
    const QString g = goods("A", 80, 10);
    const QString k = customer("K");
    QString open;
    ASSERT_EQ(keep(k, {{g, 1, 100}}, &open), 0) << pub().Result_Str.toStdString();
    ASSERT_TRUE(qm::testing::execStraight("insert into TempSheet (id, zt, P_ID, sl, SaveZT) values (" + q(tag + "-T5")
                                          + ", 5, " + q(g) + ", 1, 0)"));
    struct Case {
        const char* name;
        std::vector<Line> lines;
        QHash<QString, Value> head;
        const char* refusal;
    };
    const Case cases[] = {
        {"due is not the lines' sum",
         {{g, 2, 100}},
         {{"yfje", 199.99}, {"sfje", 199.99}},
         "应收金额 199.99 与商品总金额 200.00 不符"},
        {"received below 0", {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", -1.0}}, "单据金额不能为负数"},
        {"discount below 0", {{g, 1, 100}}, {{"yfje", 100.0}, {"yhje", -5.0}}, "单据金额不能为负数"},
        {"courier fee below 0",
         {{g, 1, 100}},
         {{"yfje", 100.0}, {"kdje", Currency::fromInt(-3)}},
         "单据金额不能为负数"},
        {"more prepayment than he has", {{g, 1, 100}}, {{"yfje", 100.0}, {"yfk", 50.0}}, "预付款余额不足"},
        {"source of another kind",
         {{g, 1, 100}},
         {{"yfje", 100.0}, {"sfje", 100.0}, {"old_id", tag + "-T5"}},
         "不是本类单据的临时单据或订单"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = written();
        EXPECT_NE(sell(k, c.lines, c.head), 0);
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.refusal))) << pub().Result_Str.toStdString();
        EXPECT_EQ(written(), before);
    }
}

// A temporary sale keeps a serial typed twice; its posting refuses the repeat, the posting of
// the mended lines closes it (and the order it came from), and it cannot be posted twice. Two
// sales of one serial: the second is refused.
TEST_F(SalesServer, TemporarySalesOrdersAndOneSerialSoldOnce)
{
    const QString g = goods("S", 500, 0, {tag + "-SN1", tag + "-SN2"});
    const QString k = customer("K");
    QString orderNo;
    ASSERT_EQ(order(k, {{g, 1, 900, tag + "-SN1"}}, {}, &orderNo), 0) << pub().Result_Str.toStdString();
    QString temp;
    ASSERT_EQ(keep(k, {{g, 1, 900, tag + "-SN1"}, {g, 1, 900, tag + "-SN1"}}, &temp, orderNo), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + q(temp)), 2);

    EXPECT_NE(sell(k, {{g, 1, 900, tag + "-SN1"}, {g, 1, 900, tag + "-SN1"}}, {{"yfje", 1800.0}, {"old_id", temp}}), 0);
    EXPECT_TRUE(pub().Result_Str.contains("重复")) << pub().Result_Str.toStdString();
    QString sale;
    ASSERT_EQ(sell(k, {{g, 1, 900, tag + "-SN1"}}, {{"yfje", 900.0}, {"sfje", 900.0}, {"old_id", temp}}, &sale), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select distinct SaveZT from TempSheet where id in (" + q(temp) + ", " + q(orderNo) + ")"), "1");
    EXPECT_NE(sell(k, {{g, 1, 900, tag + "-SN2"}}, {{"yfje", 900.0}, {"old_id", temp}}), 0);
    EXPECT_EQ(pub().Result_Str, "该单据已经过账，请重新选择！");

    const QString other = customer("L");
    EXPECT_NE(sell(other, {{g, 1, 900, tag + "-SN1"}}, {{"yfje", 900.0}, {"sfje", 900.0}}), 0);
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt = 4 and ch = " + q(tag + "-SN1")), 1);
}

// Two workstations, each on its own connection and signed in, post a sale of the same serial to
// two customers at the same moment: one sale is booked, the other is refused with a text, and
// the unit leaves stock once.
TEST_F(SalesServer, TwoConnectionsSellingOneSerialAtOnce)
{
    const QString g = goods("C", 500, 0, {tag + "-SN1"});
    const QString k = customer("K"), l = customer("L");
    const QString guid = newGuid();
    rpc::Connection second;
    second.setParam("HostName", "127.0.0.1");
    second.setParam("Port", QString::number(server().port()));
    second.setParam("DSAuthenticationUser", guid);
    second.setParam("DSAuthenticationPassword", server().password());
    second.open();
    TServerMethods1Client other(&second);
    QString otherText;
    ASSERT_TRUE(qm::testing::proveAndSignIn(other, pub().Client_Database, "admin",
                                            qm::testing::passwordOf(server(), "admin"), guid, &otherText))
        << otherText.toStdString();

    const auto first = salePackets(k, {{g, 1, 900, tag + "-SN1"}}, {{"yfje", 900.0}, {"sfje", 900.0}});
    const auto rival = salePackets(l, {{g, 1, 880, tag + "-SN1"}}, {{"yfje", 880.0}, {"sfje", 880.0}});
    const QString database = pub().Client_Database;
    std::latch start(2);
    int results[2] = {-1, -1};
    QString texts[2], numbers[2];
    std::thread a([&] {
        start.arrive_and_wait();
        results[0] = pub()._Server->Save_PfXs(database, texts[0], numbers[0], first.first, first.second);
    });
    std::thread b([&] {
        start.arrive_and_wait();
        results[1] = other.Save_PfXs(database, texts[1], numbers[1], rival.first, rival.second);
    });
    a.join();
    b.join();

    ASSERT_EQ((results[0] == 0) + (results[1] == 0), 1) << texts[0].toStdString() << " / " << texts[1].toStdString();
    const int won = results[0] == 0 ? 0 : 1;
    EXPECT_FALSE(texts[1 - won].isEmpty());
    EXPECT_EQ(rows("select C_id from PJ_CK where id = " + q(numbers[won])), won == 0 ? k : l);
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt = 4 and ch = " + q(tag + "-SN1")), 1);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(g) + " and W_Name = '主仓库'"), 0);
    EXPECT_EQ(scalar("select sum(C_Money) from CustomerBasic where C_ID in (" + q(k) + ", " + q(l) + ")"), 0);
}

// An order is one TempSheet row per line with its head; 修改 keeps its number, a sold one
// stays as sold; a deposit wants a payment method and books no money.
TEST_F(SalesServer, OrdersAreKeptUnderTheirNumberUntilSold)
{
    const QString g = goods("A", 80, 10);
    const QString k = customer("K");
    const double cash = scalar("select dqje from Settlement where Settlement = '现金'");
    QString no;
    EXPECT_NE(order(k, {{g, 3, 10, {}, 0.9}}, {{"yfje", Currency::fromInt(100)}}, &no), 0);
    EXPECT_EQ(pub().Result_Str, "请选择付款方式！");
    ASSERT_EQ(order(k, {{g, 3, 10, {}, 0.9}, {g, 0, 10}},
                    {{"yfje", Currency::fromInt(100)}, {"fkfs", "现金"}, {"bz", "周五送"}}, &no),
              0)
        << pub().Result_Str.toStdString();
    EXPECT_TRUE(no.startsWith("XD"));
    EXPECT_EQ(
        rows("select zt, Provide_id, W_Name, Personnel_Name, Settlement, U_Name, Date_Time, JhRQ, yfje, dj_bz, SaveZT, "
             "dj, sl, dzl from TempSheet where id = "
             + q(no) + " order by auto_id"),
        QStringLiteral("44|%1|主仓库|张伟|现金|admin|2026-12-16 09:30|2026-12-20|100|周五送|0|10|3|0.9\n"
                       "44|%1|主仓库|张伟|现金|admin|2026-12-16 09:30|2026-12-20|100|周五送|0|10|0|1")
            .arg(k));
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'"), cash);

    QString again;
    ASSERT_EQ(order(k, {{g, 5, 10}}, {{"old_id", no}}, &again), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(again, no);
    EXPECT_EQ(rows("select sl, yfje from TempSheet where id = " + q(no)), "5|0");

    ASSERT_EQ(sell(k, {{g, 5, 10}}, {{"yfje", 50.0}, {"sfje", 50.0}, {"old_id", no}}), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select SaveZT from TempSheet where id = " + q(no)), 1);
    EXPECT_NE(order(k, {{g, 1, 10}}, {{"old_id", no}}, &again), 0);
    EXPECT_EQ(pub().Result_Str, "该订单已经销售，不能再修改了！");
    EXPECT_NE(sell(k, {{g, 1, 10}}, {{"yfje", 10.0}, {"old_id", no}}), 0);
    EXPECT_EQ(pub().Result_Str, "该单据已经过账，请重新选择！");
}

// 300 back and 500 out, 500 back and 300 out, 150 refunded with 20 off, equal totals and an
// overpaid one: the head's signed amounts and the balance they leave.
TEST_F(SalesServer, ExchangeBooksSignedAmountsAndTheRowsItSettles)
{
    struct Case {
        const char* name;
        double back, out, due, paid, discount, owing;
    };
    const Case cases[] = {
        {"customer pays 200", 300, 500, 200, 200, 0, 0},
        {"shop pays back 200", 500, 300, -200, -200, 0, 0},
        {"150 back with 20 off", 500, 300, -200, -150, -20, -30},
        {"equal totals", 300, 300, 0, 0, 0, 0},
        {"overpaid", 300, 500, 200, 250, 0, -50},
    };
    const QString g = goods("A", 80, 40);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString k = customer(QByteArray("K").append(char('0' + i++)).constData());
        // He bought 5 at 100 (cost 80) first: the goods taken back settle that sale row.
        QString sale;
        ASSERT_EQ(sell(k, {{g, 5, 100}}, {{"yfje", 500.0}, {"sfje", 500.0}}, &sale), 0)
            << pub().Result_Str.toStdString();
        QString no;
        ASSERT_EQ(exchange(k, {{g, c.back / 100, 100}}, {{g, c.out / 100, 100}},
                           {{"yfje", c.due}, {"sfje", c.paid}, {"yhje", c.discount}}, &no),
                  0)
            << pub().Result_Str.toStdString();
        EXPECT_TRUE(no.startsWith("HH"));
        EXPECT_EQ(rows("select Dj_zt, W_Name, YS_je, SS_je, YH_je, ss from PJ_CK where id = " + q(no)),
                  QStringLiteral("1|主仓库|%1|%2|%3|%2").arg(c.due).arg(c.paid).arg(c.discount));
        EXPECT_EQ(rows("select Zt, Sl, Cb from StockChange where id = " + q(no) + " order by auto_id"),
                  QStringLiteral("5|%1|80\n4|%2|80").arg(-c.back / 100).arg(c.out / 100));
        EXPECT_EQ(scalar("select T_SL from StockChange where id = " + q(sale)), 5 - c.back / 100);
        EXPECT_EQ(scalar("select XS_CB from PJ_CK where id = " + q(no)), (c.out - c.back) / 100 * 80);
        EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), c.owing);
    }
}

TEST_F(SalesServer, ExchangeRefusesUnsettledFiguresAndAnotherCustomersSerial)
{
    const QString g = goods("S", 500, 0, {tag + "-SN1"});
    const QString owner = customer("K");
    const QString k = customer("L");
    ASSERT_EQ(sell(owner, {{g, 1, 900, tag + "-SN1"}}, {{"yfje", 900.0}, {"sfje", 900.0}}), 0)
        << pub().Result_Str.toStdString();
    struct Case {
        const char* name;
        QString who;
        QHash<QString, Value> head;
        QString refusal;
    };
    const Case cases[] = {
        {"due not minus the difference",
         owner,
         {{"yfje", 900.0}, {"sfje", -900.0}},
         "与换出和退回商品的差额 -900.00 不符"},
        {"refund signed like a payment", owner, {{"yfje", -900.0}, {"sfje", 900.0}}, "必须与应收金额同号"},
        {"serial of another customer",
         k,
         {{"yfje", -900.0}, {"sfje", -900.0}},
         QStringLiteral("序列号 %1-SN1 是客户 客户%2（%2）购买的商品").arg(tag, owner)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = written();
        EXPECT_NE(exchange(c.who, {{g, 1, 900, tag + "-SN1"}}, {}, c.head), 0);
        EXPECT_TRUE(pub().Result_Str.contains(c.refusal)) << pub().Result_Str.toStdString();
        EXPECT_EQ(written(), before);
    }
    ASSERT_EQ(exchange(owner, {{g, 1, 900, tag + "-SN1"}}, {}, {{"yfje", -900.0}, {"sfje", -900.0}}), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(g)), 1);
}

// The credit limit is the server's too: Setup_Xyed 1 refuses a sale that brings what the
// customer owes to his limit, on the balance as it stands when the sale is booked.
class CreditLimitServer : public SalesServer {
protected:
    void TearDown() override
    {
        setMode(0);
        SalesServer::TearDown();
    }
    static void setMode(int mode)
    {
        ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("update Sys_Setup set Setup_Xyed = %1").arg(mode)));
    }
    static QString refusal(int limit)
    {
        return QStringLiteral("欠款金额已经达到该客户的信用额度[%1]元，该单据不能保存。").arg(limit);
    }
};

// The first workstation's sale leaves him owing 800 of 1000; the second, whose form read a
// balance of 0 when the customer was picked, sends 300 more on credit straight through the
// proxy: refused, nothing booked. 150 more passes; then 50 reaches the limit exactly.
TEST_F(CreditLimitServer, ASecondWorkstationCannotSellPastTheLimitTheFirstLeft)
{
    setMode(1);
    const QString g = goods("A", 80, 20);
    const QString k = customer("K", 1000);
    ASSERT_EQ(sell(k, {{g, 8, 100}}, {{"yfje", 800.0}}), 0) << pub().Result_Str.toStdString();
    std::vector<qm::testing::Workstation> other = qm::testing::openWorkstations(server(), 1, pub().Client_Database);
    auto sendFromOther = [&](double due, QString* text) {
        const auto p = salePackets(k, {{g, due / 100, 100}}, {{"yfje", due}});
        QString number;
        return other[0].client->Save_PfXs(pub().Client_Database, *text, number, p.first, p.second);
    };
    QString text;
    const QString before = written();
    EXPECT_NE(sendFromOther(300, &text), 0);
    EXPECT_EQ(text, refusal(1000));
    EXPECT_EQ(written(), before);
    expectServerInvariants("the refused sale");

    EXPECT_EQ(sendFromOther(150, &text), 0) << text.toStdString();
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), 950);
    EXPECT_NE(sendFromOther(50, &text), 0);
    EXPECT_EQ(text, refusal(1000)) << "the limit counts as reached at equality";
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(k)), 950);
    expectServerInvariants("after the second workstation");
}

// What each setting does with a sale that reaches the limit, and who is never held: a customer
// without a limit, one who has paid in advance, a sale below the limit.
TEST_F(CreditLimitServer, TheSettingDecidesWhatTheServerBooks)
{
    struct Case {
        const char* name;
        int mode;
        double limit;
        double prepaid;   // paid over on an earlier sale: his balance below 0
        double owing;
        bool booked;
    };
    const Case cases[] = {
        {"ask: the form asked, the server books", 0, 1000, 0, 1000, true},
        {"refuse at the limit", 1, 1000, 0, 1000, false},
        {"refuse past the limit", 1, 1000, 0, 1500, false},
        {"below the limit", 1, 1000, 0, 999.99, true},
        {"another setting holds nothing", 2, 1000, 0, 1500, true},
        {"no limit", 1, 0, 0, 1500, true},
        {"a customer in credit is never held", 1, 1000, 300, 1500, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMode(c.mode);
        const QByteArray suffix = QByteArray("K") + QByteArray::number(i++);
        const QString g = goods(suffix.constData(), 80, 30);
        const QString k = customer(suffix.constData(), c.limit);
        if (c.prepaid > 0) {
            ASSERT_EQ(sell(k, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 100 + c.prepaid}}), 0)
                << pub().Result_Str.toStdString();
        }
        const QString before = written();
        // Two lines: the due is 1000 of goods, paid down to what is left owing.
        const int r = sell(k, {{g, 10, 100}, {g, 5, 100}}, {{"yfje", 1500.0}, {"sfje", 1500 - c.owing}});
        EXPECT_EQ(r == 0, c.booked) << pub().Result_Str.toStdString();
        if (!c.booked) {
            EXPECT_EQ(pub().Result_Str, refusal(int(c.limit)));
            EXPECT_EQ(written(), before);
        }
    }
    expectServerInvariants("the settings");
}

// The front desk's sale and the exchange are held like the back office's sale; the desk's sale
// keeps its courier fee in the cost and its caption, as the engine books the head.
TEST_F(CreditLimitServer, TheDeskSaleAndTheExchangeAreHeldToo)
{
    setMode(1);
    const QString g = goods("A", 80, 20);
    const QString k = customer("K", 1000);
    auto desk = [&](double due, double paid, QString* number) {
        const auto p = salePackets(
            k, {{g, due / 100, 100}},
            {{"yfje", due}, {"sfje", paid}, {"Kdmc", "顺丰速运"}, {"kdje", Currency::fromInt(12)}, {"kddh", "SF9"}});
        PublicState& s = pub();
        return s._Server.desk()->Save_RiloXs(s.Client_Database, s.Result_Str, *number, p.first, p.second);
    };
    QString number;
    ASSERT_EQ(desk(900, 0, &number), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select XS_CB, Kdje, sm, th_zt from PJ_CK where id = " + q(number)), "732|12|商品销售|0");
    const QString before = written();
    EXPECT_NE(desk(100, 0, &number), 0);
    EXPECT_EQ(pub().Result_Str, refusal(1000));
    EXPECT_NE(exchange(k, {}, {{g, 1, 100}}, {{"yfje", 100.0}}), 0);
    EXPECT_EQ(pub().Result_Str, refusal(1000));
    EXPECT_EQ(written(), before);
    ASSERT_EQ(exchange(k, {}, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 100.0}}), 0)
        << "paid in full it leaves him below the limit: " << pub().Result_Str.toStdString();
    expectServerInvariants("the desk and the exchange");
}

}   // namespace
