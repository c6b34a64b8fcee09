// The purchase receipt and return on the real server: the head, the lots and the moving
// average, the supplier's balance with a prepayment deducted, the serials a receipt refuses,
// the sources it closes; the return's refusals, its receipt and its link through a temporary
// return.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/TestServer.h"

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::Line;

// Receipts and returns share one path: book() completes the head, packs it with the lines and
// calls the matching server method. receive() and giveBack() choose the side, keep() makes the
// temporary documents and orders they start from, and written() is the snapshot taken around a
// refusal.
class PurchaseBooking : public qm::posting::test::BookingServerTest {
public:
    PurchaseBooking() : BookingServerTest("P") {}

protected:
    static void fill(DataSet& lines, const std::vector<Line>& list)
    {
        // The full name is needed: inside the class a plain fill would find this two-argument
        // method and hide the one that takes a layout.
        qm::posting::test::fill(lines, PacketLayout::Lines, list);
    }
    // Stocked goods without stock, or not kept in stock.

    static QHash<QString, Value> withBase(const QString& who, QHash<QString, Value> head)
    {
        const QHash<QString, Value> base = {{"ghs_id", who},      {"Ghs_Name", "供货商" + who},
                                            {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
                                            {"ygmc", "张伟"},     {"fkfs", "现金"}};
        // Adds just the keys the test left out. The amounts are not among the defaults: book()
        // works out the due, and a head that names no paid amount leaves the document unpaid.
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        return head;
    }

    // Save_cgjh (a receipt) or Save_cgth (a return); the number in *number.
    static int book(bool receipt, const QString& who, const std::vector<Line>& list, QHash<QString, Value> head,
                    QString* number)
    {
        DataSet lines, h;
        fill(lines, list);
        // The due the form's box shows unless the test names one.
        if (!head.contains("yfje")) {
            // Keeps the cases about other rules from failing over the amount. With 3 at 10 and 1
            // at 50, both at a factor of 1, the due is 80. A test that names yfje keeps its own
            // figure.
            double due = 0;
            for (const Line& l : list) due += l.price * l.quantity * l.discount;
            head.insert("yfje", due);
        }
        // The two documents use different header layouts, so the flag that picks the server method
        // has to pick the layout too.
        buildHeader(h, receipt ? PacketLayout::DocumentHeader : PacketLayout::ReturnHeader, withBase(who, head));
        PublicState& s = pub();
        QString djid;
        const rpc::Variant l = rpc::Variant::packet(lines.data()), hd = rpc::Variant::packet(h.data());
        const int r = receipt ? s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, l, hd)
                              : s._Server->Save_cgth(s.Client_Database, s.Result_Str, djid, l, hd);
        // The number is handed over whatever the result was, and callers that expect a refusal may
        // leave the pointer null.
        if (number) *number = djid;
        return r;
    }
    static int receive(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head,
                       QString* number = nullptr)
    {
        return book(true, who, list, head, number);
    }
    static int giveBack(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head,
                        QString* number = nullptr)
    {
        return book(false, who, list, head, number);
    }
    // A temporary document of `kind` (2 receipt, 3 return) or a purchase order row (22).
    QString keep(int kind, const QString& who, const std::vector<Line>& list, const QString& link = {})
    {
        // Order rows are written straight into the table, so these tests do not depend on the
        // server method that saves orders. link is not used for them.
        if (kind == 22) {
            // The counter lives as long as the process; together with the tag it keeps the numbers
            // of several orders apart.
            static int n = 0;
            const QString id = QStringLiteral("CD%1%2").arg(tag).arg(++n);
            // One row for each line, all under the same number and open, with the discount factor
            // fixed at 1.
            for (const Line& l : list)
                EXPECT_TRUE(qm::testing::execStraight(
                    "insert into TempSheet (id, zt, SaveZT, Provide_id, W_Name, Date_Time, P_ID, dj, sl, dzl, yfje) "
                    "values ("
                    + q(id) + ", 22, 0, " + q(who) + ", '主仓库', '2026-12-15 09:00', " + q(l.goods) + ", "
                    + QString::number(l.price) + ", " + QString::number(l.quantity) + ", 1, 0)"));
            return id;
        }
        DataSet lines, h;
        fill(lines, list);
        // DD_ID carries the link: the order a temporary receipt fulfils, or the receipt that a
        // temporary return gives back.
        buildHeader(h, PacketLayout::TempHeader,
                    {{"Ghs_id", who},
                     {"Ghs_Name", "供货商" + who},
                     {"rq", "2026-12-16 10:00"},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"zt", kind},
                     {"DD_ID", link}});
        PublicState& s = pub();
        EXPECT_EQ(s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, rpc::Variant::packet(lines.data()),
                                          rpc::Variant::packet(h.data())),
                  0)
            << s.Result_Str.toStdString();
        // Save_Temp_Dj hands no number back, so the highest one of this kind and supplier is
        // taken. That finds the new document because the tests make suppliers of their own.
        return rows("select max(id) from TempSheet where zt = " + QString::number(kind)
                    + " and Provide_id = " + q(who));
    }
    static QString written()
    {
        // Joins documents, ledger rows, payments, both money totals and the number of closed
        // sources in one string. The last figure shows whether a refused document has closed its
        // source. The totals cover the whole shop, so the string has meaning just in comparison
        // with another one.
        return rows(
            "select (select count(*) from PJ_RK), (select count(*) from StockChange), (select count(*) from GhsFk), "
            "(select sum(Provide_Money) from ProvideBasic), (select sum(dqje) from Settlement), "
            "(select count(*) from TempSheet where SaveZT = 1)");
    }
};

// 3 at 10 into stock of 2 at 7 (cost becomes 8.8), a serial unit, paid in part: the head, the
// rows and lots, the stock, the latest purchase price and what the shop now owes.
TEST_F(PurchaseBooking, ReceiptBooksHeadLotsAverageCostAndTheSuppliersBalance)
{
    const QString g = goods("A"), n = goods("N"), who = supplier("G");
    // Paid in full, so the stock of 2 at 7 is there while the supplier's balance is still 0 when
    // the receipt under test is booked.
    ASSERT_EQ(receive(who, {{g, 2, 7}}, {{"yfje", 14.0}, {"sfje", 14.0}}), 0) << pub().Result_Str.toStdString();
    // Read after the first receipt, so that the difference below comes from the second alone.
    const QString cash = rows("select dqje from Settlement where Settlement = '现金'");
    QString number;
    // 3 × 10 and 250 make the due of 280. It is met by 200 in cash and a discount of 5, and the
    // rest stays owed.
    ASSERT_EQ(receive(who, {{g, 3, 10}, {n, 1, 250, tag + "-SN1"}},
                      {{"yfje", 280.0}, {"sfje", 200.0}, {"yhje", 5.0}, {"InvoiceNO", "FP-778"}, {"bz", "月底结"}},
                      &number),
              0)
        << pub().Result_Str.toStdString();
    EXPECT_TRUE(number.startsWith("JH")) << number.toStdString();
    // Success has to leave the message empty, because a receipt reports refused serials through
    // the same string.
    EXPECT_EQ(pub().Result_Str, "");
    EXPECT_EQ(
        rows("select Dj_zt, YF_je, SF_je, YH_je, yfk_je, sf, InvoiceNO, TH_Zt, sm, bz, u_name from PJ_RK where id = "
             + q(number)),
        "1|280|200|5|0|200|FP-778|0|采购入库|月底结|admin");
    // A fresh lot has everything left, so T_SL equals Sl. The rows keep their own purchase cost of
    // 10 and 250; the average belongs to the stock row.
    EXPECT_EQ(rows("select Zt, Ztsm, P_ID, Sl, Dj, Cb, T_SL, ifnull(ch, ''), KcBd from StockChange where id = "
                   + q(number) + " order by auto_id"),
              QString("2|采购入库|%1|3|10|10|3||1\n2|采购入库|%2|1|250|250|1|%3-SN1|1").arg(g, n, tag));
    // 2 at 7 and 3 at 10 are worth 44, and 44 / 5 = 8.8.
    EXPECT_EQ(rows("select Part_SL, Part_CB from Stock where W_Name = '主仓库' and P_ID = " + q(g)), "5|8.8");
    // The latest price is the 10 of this receipt and not the average of 8.8.
    EXPECT_EQ(
        rows("select Lately_PurchasePrice from PartBasic where P_ID in (" + q(g) + ", " + q(n) + ") order by P_ID"),
        "10\n250");
    // 280 − 200 − 5 = 75: the discount lowers the debt just as a payment does.
    EXPECT_EQ(rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)), "75");
    // Cash falls by the 200 paid; the discount of 5 does not touch it.
    EXPECT_EQ(rows("select dqje from Settlement where Settlement = '现金'").toDouble(), cash.toDouble() - 200);
}

// A prepayment of 30 (an overpaid receipt) deducted by the next receipt of 100: paid 0 leaves
// 70 owed, paid 70 leaves nothing; the credit row takes an offsetting yfk_je of -30.
TEST_F(PurchaseBooking, PrepaymentIsConsumedFromTheOverpaidReceipt)
{
    struct Case {
        double paid;
        const char* balance;
    };
    for (const Case& c : {Case{0, "70"}, Case{70, "0"}}) {
        SCOPED_TRACE(c.paid);
        // Each case has a supplier of its own, so the balance left by the first cannot serve as a
        // credit in the second.
        const QString g = goods(c.paid > 0 ? "B2" : "B1"), who = supplier(c.paid > 0 ? "G2" : "G1");
        QString credit, next;
        // Paying 130 for goods worth 100 makes the balance -30, and this receipt becomes the one
        // that holds the credit.
        ASSERT_EQ(receive(who, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 130.0}}, &credit), 0)
            << pub().Result_Str.toStdString();
        EXPECT_EQ(rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)), "-30");
        // Deducting the prepayment does not move the balance a second time: -30 + 100 − 0 = 70,
        // and -30 + 100 − 70 = 0. The yfk field settles which document uses the credit.
        ASSERT_EQ(receive(who, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", c.paid}, {"yfk", 30.0}}, &next), 0)
            << pub().Result_Str.toStdString();
        EXPECT_EQ(rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)), c.balance);
        // The two receipts carry opposite amounts, so their sum is 0 and the credit cannot be used
        // again.
        EXPECT_EQ(rows("select yfk_je from PJ_RK where id = " + q(credit)), "-30");
        EXPECT_EQ(rows("select yfk_je from PJ_RK where id = " + q(next)), "30");
        // The payment row ties the receipt with the credit to the one that uses it, and its yfk of
        // 1 sets it apart from a payment in money.
        EXPECT_EQ(rows("select Fk_ID, FkTo_ID, Fk_je, yfk from GhsFk where yfk = 1 and FkTo_ID = " + q(next)),
                  credit + "|" + next + "|30|1");
    }
}

// Result 1 names every serial that cannot come in, all at once and nothing else: one in
// stock, one sold and still returnable, one typed twice; a unit given back to its supplier
// may come in again.
TEST_F(PurchaseBooking, ReceiptAnswersOneWithTheSerialsThatCannotComeIn)
{
    const QString n = goods("S"), who = supplier("G"), buyer = customer("K");
    const QString inStock = tag + "-IN", sold = tag + "-SOLD", back = tag + "-BACK";
    QString first;
    // The three units start alike on one receipt. One then stays in stock, one is sold and one
    // goes back to the supplier.
    ASSERT_EQ(receive(who, {{n, 1, 50, inStock}, {n, 1, 50, sold}, {n, 1, 50, back}}, {}, &first), 0)
        << pub().Result_Str.toStdString();
    DataSet saleLines, sale;
    fill(saleLines, {{n, 1, 80, sold}});
    buildHeader(sale, PacketLayout::SaleHeader,
                {{"ghs_id", buyer},
                 {"Ghs_Name", "客户"},
                 {"rq", "2026-12-16"},
                 {"ckmc", "主仓库"},
                 {"ygmc", "张伟"},
                 {"fkfs", "现金"},
                 {"yfje", 80.0},
                 {"sfje", 80.0}});
    PublicState& s = pub();
    QString djid;
    ASSERT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(saleLines.data()),
                                   rpc::Variant::packet(sale.data())),
              0)
        << s.Result_Str.toStdString();
    // This empties the lot of the unit without leaving a sale behind, which is why its serial may
    // be used again.
    ASSERT_EQ(giveBack(who, {{n, 1, 50, back}}, {{"TH_ID", first}, {"yfje", 50.0}, {"sfje", 50.0}}), 0)
        << s.Result_Str.toStdString();

    // Taken after the sale and the return, so that the refused receipt is the one thing between
    // the two snapshots.
    const QString before = written();
    const QString twice = tag + "-TWICE";
    // The last two lines differ just in letter case, which shows that serials are compared without
    // regard to it.
    EXPECT_EQ(receive(who, {{n, 1, 50, inStock}, {n, 1, 50, sold}, {n, 1, 50, twice}, {n, 1, 50, twice.toLower()}}, {}),
              1);
    // The serials follow the order of the lines. For the pair the spelling of the second line is
    // named, as that is the one that repeats.
    EXPECT_EQ(s.Result_Str, inStock + "," + sold + "," + twice.toLower());
    EXPECT_EQ(written(), before);
    QString again;
    EXPECT_EQ(receive(who, {{n, 1, 55, back}}, {}, &again), 0) << s.Result_Str.toStdString();
    // Zt 2 picks the receipt row, and 1 left means the returned unit has an open lot again.
    EXPECT_EQ(rows("select T_SL from StockChange where Zt = 2 and id = " + q(again)), "1");
}

// Every other refusal is -1 with its text, and nothing is written.
TEST_F(PurchaseBooking, ReceiptRefusalsAreMinusOneAndWriteNothing)
{
    const QString g = goods("R"), who = supplier("G");
    struct Case {
        const char* name;
        std::vector<Line> lines;
        QHash<QString, Value> head;
        QString text;
    };
    // The supplier is new and has no credit, so the prepayment of 5 is refused with 0.00
    // available. The empty document gets a due of 0 from book(), so the missing lines are what it
    // is refused for.
    const std::vector<Case> cases = {
        {"negative paid", {{g, 1, 10}}, {{"yfje", 10.0}, {"sfje", -1.0}}, "单据金额不能为负数！"},
        {"prepayment above the credit",
         {{g, 1, 10}},
         {{"yfje", 10.0}, {"yfk", 5.0}},
         "预付款余额不足：可用 0.00，本单扣除 5.00！"},
        {"discount factor 0", {{g, 1, 10, {}, 0}}, {}, "商品 " + g + " 的折扣率必须大于 0！"},
        {"unknown supplier", {{g, 1, 10}}, {{"ghs_id", "NOBODY"}}, "供货商 NOBODY 不存在！"},
        {"no lines", {}, {}, "单据中没有商品！"},
        {"serial line of 2", {{g, 2, 10, tag + "-X"}}, {}, "有序列号的商品 " + g + " 每行数量必须为 1！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = written();
        // The result 1 means a list of serials to the caller. A wrong quantity on a serial line is
        // therefore -1 like the others, even though it concerns a serial.
        EXPECT_EQ(receive(who, c.lines, c.head), -1);
        EXPECT_EQ(pub().Result_Str, c.text);
        EXPECT_EQ(written(), before);
    }
}

// old_id closes the temporary receipt and the order it names, or an order received directly;
// a source posted already is refused.
TEST_F(PurchaseBooking, ReceiptClosesItsSources)
{
    const QString g = goods("C"), who = supplier("G");
    const QString order = keep(22, who, {{g, 4, 10}});
    // The temporary receipt names the order as its link, giving a chain of two documents that one
    // posting has to close.
    const QString temp = keep(2, who, {{g, 4, 10}}, order);
    QString number;
    ASSERT_EQ(receive(who, {{g, 4, 10}}, {{"old_id", temp}, {"yfje", 40.0}, {"sfje", 40.0}}, &number), 0)
        << pub().Result_Str.toStdString();
    // Both are closed although the head named the temporary receipt alone; the order was reached
    // through it.
    EXPECT_EQ(
        rows("select distinct id, SaveZT from TempSheet where id in (" + q(temp) + ", " + q(order) + ") order by id"),
        order + "|1\n" + temp + "|1");
    // The posted receipt keeps both sources, old_id for the document it was made from and DD_ID
    // for the order behind it.
    EXPECT_EQ(rows("select old_id, DD_ID from PJ_RK where id = " + q(number)), temp + "|" + order);
    // Posting the same source twice would bring the goods in twice, so a closed one is refused.
    EXPECT_EQ(receive(who, {{g, 1, 10}}, {{"old_id", temp}, {"yfje", 10.0}, {"sfje", 10.0}}), -1);
    EXPECT_EQ(pub().Result_Str, "该单据已经过账，请重新选择！");

    // Here old_id names an order and not a temporary document, so the server has to tell the two
    // apart by the stored kind.
    const QString direct = keep(22, who, {{g, 2, 10}});
    ASSERT_EQ(receive(who, {{g, 2, 10}}, {{"old_id", direct}, {"yfje", 20.0}, {"sfje", 20.0}}, &number), 0)
        << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select distinct SaveZT from TempSheet where id = " + q(direct)), "1");
}

}   // namespace

namespace {

// A receipt of 3 plain units at 10 and two serial units, some of them given back: the return
// goes out at the stock's cost, draws that receipt's lots first, marks it returned, keeps the
// invoice and lowers what the shop owes.
TEST_F(PurchaseBooking, ReturnBooksAgainstItsReceipt)
{
    const QString g = goods("A"), n = goods("N"), who = supplier("G");
    QString older, receipt, number;
    // An older lot at another price, there to show which lot the return draws on. No payment is
    // named, so 8 remain owed.
    ASSERT_EQ(receive(who, {{g, 2, 4}}, {{"yfje", 8.0}}, &older), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(receive(who, {{g, 3, 10}, {n, 1, 50, tag + "-1"}, {n, 1, 50, tag + "-2"}}, {{"yfje", 130.0}}, &receipt),
              0)
        << pub().Result_Str.toStdString();
    // 2 × 10 and 50 make 70, of which the supplier pays back 60; the other 10 lower the debt.
    ASSERT_EQ(giveBack(who, {{g, 2, 10}, {n, 1, 50, tag + "-2"}},
                       {{"TH_ID", receipt}, {"yfje", 70.0}, {"sfje", 60.0}, {"InvoiceNO", "FP-TH"}}, &number),
              0)
        << pub().Result_Str.toStdString();
    EXPECT_TRUE(number.startsWith("CT")) << number.toStdString();
    // The head is entered with positive amounts and stored with negative ones, so summing the
    // table gives net purchases.
    EXPECT_EQ(rows("select Dj_zt, YF_je, SF_je, YH_je, yfk_je, sf, InvoiceNO, TH_ID, TH_Zt, sm from PJ_RK where id = "
                   + q(number)),
              "2|-70|-60|0|0|-60|FP-TH|" + receipt + "|0|采购退货");
    EXPECT_EQ(rows("select TH_Zt from PJ_RK where id = " + q(receipt)), "1");
    // Out at the average cost (2 at 4 and 3 at 10 make 7.6); the receipt's lot gives first.
    EXPECT_EQ(rows("select Zt, Sl, Dj, Cb from StockChange where id = " + q(number) + " and P_ID = " + q(g)),
              "3|-2|10|7.6");
    // The named receipt goes from 3 to 1 and the older lot keeps its 2. Taking the oldest first
    // would have emptied the older lot.
    EXPECT_EQ(rows("select id, T_SL from StockChange where Zt = 2 and P_ID = " + q(g) + " order by auto_id"),
              older + "|2\n" + receipt + "|1");
    EXPECT_EQ(rows("select T_SL from StockChange where Zt = 2 and ch = " + q(tag + "-2")), "0");
    // 8 and 130 were received unpaid, and the return took off 70 − 60 = 10, which leaves 128.
    EXPECT_EQ(rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)),
              QString::number(8 + 130 - 10));
}

// What a return may not do, each refused with its text and nothing written.
TEST_F(PurchaseBooking, ReturnRefusalsWriteNothing)
{
    const QString g = goods("R"), n = goods("N"), who = supplier("G"), other = supplier("H");
    QString receipt, returned, foreign;
    ASSERT_EQ(receive(who, {{g, 3, 10}, {n, 1, 50, tag + "-1"}}, {}, &receipt), 0) << pub().Result_Str.toStdString();
    ASSERT_EQ(receive(who, {{g, 2, 10}, {n, 1, 50, tag + "-2"}}, {}, &returned), 0) << pub().Result_Str.toStdString();
    // One unit of four rows' worth of goods is enough to mark this receipt as returned, which the
    // "returned already" case needs.
    ASSERT_EQ(giveBack(who, {{g, 1, 10}}, {{"TH_ID", returned}, {"yfje", 10.0}, {"sfje", 10.0}}), 0)
        << pub().Result_Str.toStdString();
    ASSERT_EQ(receive(other, {{g, 1, 10}}, {}, &foreign), 0) << pub().Result_Str.toStdString();
    // A warehouse without stock, so that the serial exists but is not in the one the return names.
    ASSERT_TRUE(qm::testing::execStraight("insert into WareBasic (W_Name, W_Bz) values (" + q(tag + "仓") + ", '')"));
    const QString sale = rows("select id from PJ_CK where Dj_zt = 1 limit 1");
    // Without a sale in the data the case below would name an empty receipt and test something
    // else, so the test stops here.
    ASSERT_FALSE(sale.isEmpty());

    struct Case {
        const char* name;
        std::vector<Line> lines;
        QHash<QString, Value> head;
        QString text;
    };
    // "Beyond the receipt" has two lines of 2, each within the 3 received, so the quantities must
    // be added up by goods before they are compared. "Stock short" names no receipt and reports 5:
    // 3 + 2 received, 1 returned and 1 from the other supplier. "Owing below 0" comes from 10 − 10
    // − 1.
    const std::vector<Case> cases = {
        {"another supplier's receipt",
         {{g, 1, 10}},
         {{"TH_ID", foreign}},
         "采购入库单 " + foreign + " 不是供货商 " + who + " 的单据！"},
        {"returned already",
         {{g, 1, 10}},
         {{"TH_ID", returned}},
         "采购入库单 " + returned + " 已经做过退货，不能重复退货！"},
        {"a sales document", {{g, 1, 10}}, {{"TH_ID", sale}}, "单据 " + sale + " 是销售单据，不是采购入库单！"},
        {"beyond the receipt",
         {{g, 2, 10}, {g, 2, 10}},
         {{"TH_ID", receipt}},
         "商品 " + g + " 的退货数量 4 超过采购入库单 " + receipt + " 的入库数量 3！"},
        {"a serial not from it",
         {{n, 1, 50, tag + "-2"}},
         {{"TH_ID", receipt}},
         "序列号 " + tag + "-2 不是采购入库单 " + receipt + " 入库的商品！"},
        {"stock short",
         {{g, 99, 10}},
         {},
         "商品 " + g + "（测试商品" + g + "）在仓库 主仓库 的库存不足：库存 5，本单 99！"},
        {"serial not in that warehouse",
         {{n, 1, 50, tag + "-1"}},
         {{"ckmc", tag + "仓"}},
         "商品 " + n + "（测试商品" + n + "）在仓库 " + tag + "仓 的库存不足：库存 0，本单 1！"},
        {"owing below 0", {{g, 1, 10}}, {{"yfje", 10.0}, {"sfje", 10.0}, {"yhje", 1.0}}, "欠款金额不能为负数！"},
        {"a prepayment", {{g, 1, 10}}, {{"yfje", 10.0}, {"yfk", 5.0}}, "退货单不能扣除预付款！"},
        {"negative amount", {{g, 1, 10}}, {{"yfje", 10.0}, {"sfje", -1.0}}, "单据金额不能为负数！"},
        {"discount factor below 0", {{g, 1, 10, {}, -1}}, {}, "商品 " + g + " 的折扣率必须大于 0！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = written();
        // A refused return answers 1, where a receipt answers -1 and keeps 1 for serials. Callers
        // of the two methods cannot share one check for the exact value.
        EXPECT_EQ(giveBack(who, c.lines, c.head), 1);
        EXPECT_EQ(pub().Result_Str, c.text);
        EXPECT_EQ(written(), before);
    }
}

// A temporary return made from a receipt names it in DD_ID; posted from it without TH_ID it
// still returns that receipt.
TEST_F(PurchaseBooking, TemporaryReturnKeepsItsReceipt)
{
    const QString g = goods("T"), who = supplier("G");
    QString receipt, number;
    ASSERT_EQ(receive(who, {{g, 3, 10}}, {}, &receipt), 0) << pub().Result_Str.toStdString();
    // The third argument has no counterpart in the posting call below, so the link stored here is
    // the one way to the receipt.
    const QString temp = keep(3, who, {{g, 3, 10}}, receipt);
    ASSERT_EQ(giveBack(who, {{g, 3, 10}}, {{"old_id", temp}, {"yfje", 30.0}, {"sfje", 30.0}}, &number), 0)
        << pub().Result_Str.toStdString();
    // TH_ID is filled in although the head did not give it; the server took it from DD_ID of the
    // temporary return.
    EXPECT_EQ(rows("select TH_ID, old_id from PJ_RK where id = " + q(number)), receipt + "|" + temp);
    // The receipt is marked as if it had been named directly, so a second return against it would
    // be refused.
    EXPECT_EQ(rows("select TH_Zt from PJ_RK where id = " + q(receipt)), "1");
    // The temporary return is closed as well, which keeps it from being posted twice.
    EXPECT_EQ(rows("select distinct SaveZT from TempSheet where id = " + q(temp)), "1");
}

}   // namespace
