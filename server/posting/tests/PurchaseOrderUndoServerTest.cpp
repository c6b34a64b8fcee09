// Purchase orders, and the reversal and deletion of purchase receipts and returns, through
// their server methods: refusals write nothing; an undo gives back every figure, the record
// comes back as a temporary document, and posting it again gives the same figures.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/TestServer.h"

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::fill;
using qm::posting::test::Line;

// Each test makes its own goods and supplier and drives the server methods through the helpers
// here. order() and undo() return the server's result so that refusals can be tested, while book()
// and sell() expect success and return the document number.
class PurchaseOrderAndUndo : public qm::posting::test::BookingServerTest {
public:
    PurchaseOrderAndUndo() : BookingServerTest("P") {}

protected:
    // Goods with a last purchase price of 7, so that a receipt undone shows it back.
    QString goods(const char* suffix) { return BookingServerTest::goods(suffix, true, 7); }

    static double total(const std::vector<Line>& list)
    {
        // Price times quantity times discount factor, so 4 at 12 with a factor of 1 come to 48.
        // Used for both the due and the paid amount.
        double t = 0;
        for (const Line& l : list) t += l.price * l.quantity * l.discount;
        return t;
    }

    int order(const QString& who, const std::vector<Line>& list, QHash<QString, Value> head, QString* number)
    {
        DataSet lines, h;
        fill(lines, PacketLayout::PurchaseOrderLines, list);
        const QHash<QString, Value> base = {
            {"Ghs_id", who},  {"Ghs_Name", "供货商" + who}, {"rq", "2026-12-16 09:30"}, {"ckmc", "主仓库"},
            {"ygmc", "张伟"}, {"JhRQ", "2026-12-22"}};
        // Defaults fill in just the keys the caller left out, which lets a case put NOBODY in
        // place of the supplier. No deposit is among them.
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        buildHeader(h, PacketLayout::OrderHeader, head);
        PublicState& s = pub();
        QString djid;
        // The server leaves its message in Result_Str of the shared state, where the tests read it
        // through pub() before making another call.
        const int r = s._Server->Save_cgdd(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                           rpc::Variant::packet(h.data()));
        *number = djid;
        return r;
    }

    // Save_cgjh (returns: Save_cgth with TH_ID) paid in full in cash.
    QString book(bool receipt, const QString& who, const std::vector<Line>& list, QHash<QString, Value> extra = {})
    {
        DataSet lines, h;
        fill(lines, PacketLayout::Lines, list);
        // Due and paid are equal, so the supplier's balance stays put unless a test passes amounts
        // of its own.
        QHash<QString, Value> head = {
            {"ghs_id", who},  {"Ghs_Name", "供货商" + who}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"}, {"ygmc", "张伟"},
            {"fkfs", "现金"}, {"yfje", total(list)},        {"sfje", total(list)}};
        // Unlike in order(), the caller's values are laid over the defaults: inserting an existing
        // key replaces its value. A due of 30 with 20 paid thus leaves 10 owed.
        for (auto it = extra.begin(); it != extra.end(); ++it) head.insert(it.key(), it.value());
        buildHeader(h, receipt ? PacketLayout::DocumentHeader : PacketLayout::ReturnHeader, head);
        PublicState& s = pub();
        QString djid;
        const int r = receipt
            ? s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(h.data()))
            : s._Server->Save_cgth(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(h.data()));
        // A non-fatal check, because the fatal ones of the test library cannot be used in a
        // function that returns a value.
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return djid;
    }
    QString sell(const std::vector<Line>& list, const QString& warehouse = QStringLiteral("主仓库"))
    {
        DataSet lines, h;
        fill(lines, PacketLayout::Lines, list);
        // The sale is paid in full in cash, so the customer's balance is left alone while the cash
        // account moves.
        buildHeader(h, PacketLayout::SaleHeader,
                    {{"ghs_id", "K0002"},
                     {"Ghs_Name", "广州新星网吧"},
                     {"rq", "2026-12-16"},
                     {"ckmc", warehouse},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"yfje", total(list)},
                     {"sfje", total(list)}});
        PublicState& s = pub();
        QString djid;
        EXPECT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(h.data())),
                  0)
            << s.Result_Str.toStdString();
        return djid;
    }

    // The packet the purchase query sends, from the stored head unless told otherwise.
    static int undo(bool deletion, const QString& number, const QString& reason, std::optional<double> due = {},
                    std::optional<int> djZt = {})
    {
        // A due or kind given by the test plays a query that has gone stale; left empty, both come
        // from the stored head.
        return BookingServerTest::undo(false, deletion, number, reason, due, djZt);
    }

    // What the shop reads of one test's goods and supplier.
    QString figures(const QString& g, const QString& who)
    {
        // The parts are, from 0: stock, ledger rows, supplier's balance, last purchase price and
        // cash. Tests pick them by position after splitting at "\n#", so their order has to stay.
        // The ledger part leaves out document numbers and costs, which lets a receipt posted again
        // under a new number compare equal.
        return rows("select W_Name, Part_SL, Part_CB from Stock where P_ID = " + q(g) + " order by W_Name") + "\n#"
            + rows("select W_Name, Zt, ifnull(ch, ''), T_SL from StockChange where P_ID = " + q(g)
                   + " order by 1, 2, 3, 4")
            + "\n#" + rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)) + "\n#"
            + rows("select Lately_PurchasePrice from PartBasic where P_ID = " + q(g)) + "\n#"
            + rows("select dqje from Settlement where Settlement = '现金'");
    }
};

TEST_F(PurchaseOrderAndUndo, OrdersAreKeptAsKind22AndBookNoMoney)
{
    const QString g = goods("A");
    const QString who = supplier("G");
    // Taken before the first order, and compared after a valid one to show that stock, balances
    // and cash did not move.
    const QString before = figures(g, who);
    const QString written = rows("select count(*) from TempSheet");
    struct Case {
        const char* name;
        std::vector<Line> lines;
        QHash<QString, Value> head;
        QString message;
    };
    // A case differs from a valid order in one respect, so that its message can come from that
    // check alone. A deposit needs a payment method, and a negative one is refused even with the
    // method given.
    const Case refused[] = {
        {"unknown supplier", {{g, 1, 10}}, {{"Ghs_id", "NOBODY"}}, "供货商 NOBODY 不存在！"},
        {"a serial on a line", {{g, 1, 10, "SN-1"}}, {}, "订单中的商品 " + g + " 不能带序列号！"},
        {"a discount of 0", {{g, 1, 10, {}, 0}}, {}, "商品 " + g + " 的折扣率必须大于0！"},
        {"a deposit without payment method", {{g, 1, 10}}, {{"yfje", Currency::fromInt(50)}}, "请选择付款方式！"},
        {"a negative deposit",
         {{g, 1, 10}},
         {{"yfje", Currency::fromInt(-5)}, {"fkfs", "现金"}},
         "预付订金不能为负数！"},
        {"a negative quantity", {{g, -1, 10}}, {}, "商品 " + g + " 的数量不能为负数！"},
        {"a sales order replaced", {{g, 1, 10}}, {{"old_id", "XD-NONE"}}, "订单 XD-NONE 不存在！"},
    };
    for (const Case& c : refused) {
        QString no;
        EXPECT_NE(order(who, c.lines, c.head, &no), 0) << c.name;
        EXPECT_EQ(pub().Result_Str, c.message) << c.name;
        EXPECT_EQ(rows("select count(*) from TempSheet"), written) << c.name;
    }

    QString no;
    // The second line has a quantity of 0, which an order accepts although it refuses -1.
    ASSERT_EQ(order(who, {{g, 3, 10}, {g, 0, 12}},
                    {{"yfje", Currency::fromInt(30)}, {"fkfs", "现金"}, {"bz", "月底到"}}, &no),
              0)
        << pub().Result_Str.toStdString();
    EXPECT_TRUE(no.startsWith("CD")) << no.toStdString();
    // An order has no head table: each line is a row of TempSheet and repeats the head's values,
    // with SaveZT at 0 while the order is open.
    EXPECT_EQ(
        rows("select zt, Provide_id, W_Name, Settlement, JhRQ, yfje, dj_bz, SaveZT, dj, sl from TempSheet where id = "
             + q(no) + " order by auto_id"),
        QStringLiteral("22|%1|主仓库|现金|2026-12-22|30|月底到|0|10|3\n22|%1|主仓库|现金|2026-12-22|30|月底到|0|12|0")
            .arg(who));
    // Even the cash deposit of 30 is just noted on the order; the cash account is part of these
    // figures and has not changed.
    EXPECT_EQ(figures(g, who), before);

    // Changed under its number; a sales order's number is no purchase order.
    QString again;
    ASSERT_EQ(order(who, {{g, 5, 9}}, {{"old_id", no}}, &again), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(again, no);
    // The order had two lines and comes back with one, so saving under old_id replaces the rows
    // and does not add to them.
    EXPECT_EQ(rows("select sl, dj from TempSheet where id = " + q(no)), "5|9");
    // Written straight into the table as kind 44, with the same supplier and goods, so that the
    // kind is the reason for the refusal.
    ASSERT_TRUE(
        qm::testing::execStraight("insert into TempSheet (id, zt, Provide_id, P_ID, sl, dj, SaveZT) values ('XD-T" + tag
                                  + "', 44, " + q(who) + ", " + q(g) + ", 1, 1, 0)"));
    EXPECT_NE(order(who, {{g, 1, 10}}, {{"old_id", "XD-T" + tag}}, &again), 0);
    EXPECT_EQ(pub().Result_Str, "单据 XD-T" + tag + " 不是采购订单！");

    // A received order stays as it was received.
    ASSERT_TRUE(qm::testing::execStraight("update TempSheet set SaveZT = 1 where id = " + q(no)));
    EXPECT_NE(order(who, {{g, 1, 10}}, {{"old_id", no}}, &again), 0);
    EXPECT_EQ(pub().Result_Str, "该订单已经入库，不能再修改了！");
    // The refused change must leave the rows of the received order as they were, since replacing
    // an order removes its old rows.
    EXPECT_EQ(rows("select sl, dj from TempSheet where id = " + q(no)), "5|9");
}

TEST_F(PurchaseOrderAndUndo, RefusedUndoChangesNothing)
{
    const QString g = goods("A");
    const QString who = supplier("G");
    // Two serial units on one receipt. Selling the second blocks the undo of the whole receipt,
    // though the first is still in stock.
    const QString serialIn = book(true, who, {{g, 1, 50, "U" + tag + "-1"}, {g, 1, 50, "U" + tag + "-2"}});
    const QString sale = sell({{g, 1, 80, "U" + tag + "-2"}});
    const QString plain = book(true, who, {{g, 2, 40}});
    // Taken after the setup, so that each case is compared with the state just before the undo
    // calls.
    const QString before = figures(g, who);
    struct Case {
        const char* name;
        bool deletion;
        QString number;
        QString reason;
        std::optional<double> due;
        std::optional<int> djZt;
        QString message;
    };
    // The plain receipt is of kind 1 with 80 due, so a due of 1 or a kind of 2 makes the request
    // stale. The opening debt is given its amount and kind outright and is refused for what it is.
    // A reason of two spaces counts as none.
    const Case cases[] = {
        {"a serial unit sold",
         false,
         serialIn,
         "反结账",
         {},
         {},
         "序列号 U" + tag + "-2 已经被单据 " + sale + " 出库，不能反结账或删除！"},
        {"a stale amount", false, plain, "反结账", 1, {}, "单据 " + plain + " 已经被修改，请重新查询后再操作！"},
        {"a stale kind", true, plain, "错单", {}, 2, "单据 " + plain + " 已经被修改，请重新查询后再操作！"},
        {"a sales document", false, sale, "反结账", {}, {}, "单据 " + sale + " 是销售单据，请在销售查询中处理！"},
        {"an opening debt", true, "QG202401020001", "错单", 500, 3, "单据 QG202401020001 不是采购入库单或采购退货单！"},
        {"no document", false, "JH19990101", "反结账", {}, {}, "单据 JH19990101 不存在！"},
        {"a blank reason", true, plain, "  ", {}, {}, "请输入删除原因！"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(undo(c.deletion, c.number, c.reason, c.due, c.djZt), 0) << c.name;
        EXPECT_EQ(pub().Result_Str, c.message) << c.name;
        // The figures include the lots and the cash, so an undo that put back part of a receipt
        // before refusing would show here.
        EXPECT_EQ(figures(g, who), before) << c.name;
    }
}

// 3 at 10 from an order, then 4 at 12, then 2 sold from the first lot: the newer receipt
// reversed and posted again gives the same lots, balances and prices, while the sale, which
// without it left at 10, keeps that cost; the older one, drawn on by the sale, is deleted while
// the newer lot still holds stock, and the sale is re-pointed to that lot and costs 12.
TEST_F(PurchaseOrderAndUndo, UndoGivesBackEveryFigureAndPostsAgainTheSame)
{
    const QString g = goods("A");
    const QString who = supplier("G");
    QString cd;
    ASSERT_EQ(order(who, {{g, 3, 10}}, {}, &cd), 0) << pub().Result_Str.toStdString();
    // old_id names the order this receipt fulfils, and paying 20 of the 30 leaves 10 owed, which
    // the undo has to take back later.
    const QString first = book(true, who, {{g, 3, 10}}, {{"old_id", cd}, {"yfje", 30.0}, {"sfje", 20.0}});
    const QString second = book(true, who, {{g, 4, 12}});
    const QString sale = sell({{g, 2, 20}});
    const QString afterSale = figures(g, who);
    // 3 at 10 and 4 at 12 are worth 78, and 78 / 7 is held as 11.1429; two units cost 22.2858. The
    // unrounded average would give 22.2857.
    EXPECT_EQ(rows("select XS_CB from PJ_CK where id = " + q(sale)), "22.2858");
    EXPECT_EQ(rows("select Lately_PurchasePrice from PartBasic where P_ID = " + q(g)), "12");

    // The newer receipt reversed: the price goes back to the older one; it comes back as a
    // temporary receipt.
    ASSERT_EQ(undo(false, second, "反结账"), 0) << pub().Result_Str.toStdString();
    // The remaining receipt brought in 3 and the sale took 2, which leaves 1 at 10.
    EXPECT_EQ(rows("select Part_SL, Part_CB from Stock where P_ID = " + q(g)), "1|10");
    // Without the receipt at 12 the sale would have gone out at 10 each, so its stored cost is
    // worked out again as 2 × 10.
    EXPECT_EQ(rows("select XS_CB from PJ_CK where id = " + q(sale)), "20");
    EXPECT_EQ(rows("select Lately_PurchasePrice from PartBasic where P_ID = " + q(g)), "10");
    // The temporary receipt keeps the number of the reversed one, which is what lets it be passed
    // as old_id below. SaveZT at 0 means it is waiting to be posted.
    EXPECT_EQ(rows("select zt, sl, dj, SaveZT from TempSheet where id = " + q(second)), "2|4|12|0");
    EXPECT_EQ(rows("select U_Name from UseLog where Content like " + q("%" + second + "%")), "admin");
    const QString back = book(true, who, {{g, 4, 12}}, {{"old_id", second}});
    // Part 0, the stock, is left out because its average differs: the sale keeps its cost of 10,
    // so 1 at 10 and 4 at 12 are worth 58, or 11.6 each, where it was 11.1429 before.
    for (int part : {1, 2, 3, 4})
        EXPECT_EQ(figures(g, who).section("\n#", part, part), afterSale.section("\n#", part, part));
    EXPECT_EQ(rows("select Part_SL, Part_CB from Stock where P_ID = " + q(g)), "5|11.6");

    // The older receipt, drawn on by the sale, deleted: the sale now draws on the newer lot.
    ASSERT_EQ(undo(true, first, "供货商开错"), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select Part_SL from Stock where P_ID = " + q(g) + " and W_Name = '主仓库'"), "2");
    // The newer lot held 4. The sale's 2 units move to it when their own lot disappears, so 2 are
    // left.
    EXPECT_EQ(rows("select T_SL from StockChange where id = " + q(back)), "2");
    // The deleted receipt still names its order in DD_ID, and the reason is added to the remark
    // behind a fixed prefix.
    EXPECT_EQ(rows("select zt, DD_ID, dj_bz from TempSheet where id = " + q(first)),
              "2|" + cd + "|删除原因：供货商开错");
    // With its receipt gone the order is open again, so the goods can still be received against
    // it.
    EXPECT_EQ(rows("select SaveZT from TempSheet where id = " + q(cd)), "0");
    // The 10 left owing by the deleted receipt are gone; the newer receipt was paid in full.
    EXPECT_EQ(rows("select Provide_Money from ProvideBasic where Provide_id = " + q(who)), "0");
    // old_id names the temporary receipt and not the order. The order is closed all the same,
    // through the link kept in DD_ID.
    book(true, who, {{g, 3, 10}}, {{"old_id", first}, {"yfje", 30.0}, {"sfje", 20.0}});
    EXPECT_EQ(rows("select SaveZT from TempSheet where id = " + q(cd)), "1");
    // The supplier's balance as after the sale; the sale draws on the newer lot at its cost, and
    // the stock holds 2 at 12 and 3 at 10; the newest receipt's price.
    EXPECT_EQ(figures(g, who).section("\n#", 2, 2), afterSale.section("\n#", 2, 2));
    // The sale stays on the lot it was moved to and costs 2 × 12; bringing the older receipt back
    // does not return it to 10.
    EXPECT_EQ(rows("select XS_CB from PJ_CK where id = " + q(sale)), "24");
    // 2 at 12 and 3 at 10 are worth 54, which makes 10.8 for each of the 5.
    EXPECT_EQ(rows("select Part_SL, Part_CB from Stock where P_ID = " + q(g)), "5|10.8");
    // The receipt first booked earliest is now the latest one posted, so its price of 10 replaces
    // 12.
    EXPECT_EQ(rows("select Lately_PurchasePrice from PartBasic where P_ID = " + q(g)), "10");
}

TEST_F(PurchaseOrderAndUndo, AReturnUndoneOpensItsReceiptAgain)
{
    const QString g = goods("A");
    const QString who = supplier("G");
    const QString jh = book(true, who, {{g, 5, 10}});
    // The state before the return, which undoing the return has to restore.
    const QString received = figures(g, who);
    const QString ct = book(false, who, {{g, 2, 10}}, {{"TH_ID", jh}});
    // The receipt is marked as returned even though 2 of its 5 units went back. The undo must
    // clear the mark, or no further return could name this receipt.
    EXPECT_EQ(rows("select TH_Zt from PJ_RK where id = " + q(jh)), "1");
    ASSERT_EQ(undo(false, ct, "反结账"), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select TH_Zt from PJ_RK where id = " + q(jh)), "0");
    // A return comes back as kind 3 and keeps its receipt in DD_ID, so posting it again can find
    // that receipt.
    EXPECT_EQ(rows("select distinct zt, DD_ID from TempSheet where id = " + q(ct)), "3|" + jh);
    // This covers the lot, back at 5, the cash, and the ledger, in which the row of the return no
    // longer appears.
    EXPECT_EQ(figures(g, who), received);
}

}   // namespace
