// Goods lent to customers on the real server: the lending's ledger rows, the return of lent
// goods with every bad line refused and nothing changed, and lent goods turned into a sale
// (no second stock movement, returnable, undone back into a loan).
#include "core/docs/DocumentPackets.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/tests/BookingServerFixture.h"

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::LendLine;
using Method = qm::posting::test::LendMethod;

// Tests lend first, find the ledger row of the lent line with rowOf(), and name that row's auto_id
// when goods are returned or sold. T_SL of this row, read by openOf(), is the quantity still out
// and links all the steps: returns and sales lower it, undoing a sale raises it again.
class LendingServer : public qm::posting::test::BookingServerTest {
public:
    LendingServer() : BookingServerTest("L") {}

protected:
    static int call(Method m, const QString& who, const std::vector<LendLine>& list, QString* number = nullptr,
                    QHash<QString, Value> head = {})
    {
        return lending(m, who, list, number, std::move(head));
    }
    // A failed lending is reported here but does not stop the test, so later checks may then fail
    // for want of a ledger row.
    QString lend(const QString& who, const std::vector<LendLine>& list)
    {
        QString number;
        EXPECT_EQ(call(Method::Lend, who, list, &number), 0) << pub().Result_Str.toStdString();
        return number;
    }
    // Goods lent by serial have a row for each unit, so the serial must be given to find the right
    // one. ifnull is needed because a null ch would not equal anything in SQL. The id passes
    // through a double, which is exact for whole numbers up to 2^53.
    static qint64 rowOf(const QString& number, const QString& goods, const QString& serial = {})
    {
        return qint64(scalar("select auto_id from StockChange where id = " + q(number) + " and P_ID = " + q(goods)
                             + " and ifnull(ch, '') = " + q(serial)));
    }
    // Summed over all warehouses. Goods with no Stock row give 0 through ifnull, as the service
    // does.
    static double stock(const QString& goods)
    {
        return scalar("select ifnull(sum(Part_SL), 0) from Stock where P_ID = " + q(goods));
    }
    static double openOf(qint64 row)
    {
        return scalar("select T_SL from StockChange where auto_id = " + QString::number(row));
    }
    // The stock, the lots and the ledger of the goods, to see that a refusal changed nothing.
    static QString picture(const QString& goods)
    {
        return rows("select Part_SL, Part_CB, ifnull(xssl, 0) from Stock where P_ID = " + q(goods)) + "\n"
            + rows("select auto_id, Zt, T_SL from StockChange where P_ID = " + q(goods) + " order by auto_id");
    }
    // Undoes a sale by its number. The due sent along is read from the booked document, so the
    // caller need not know it and the sale has to exist when this is called.
    static int undo(const QString& number)
    {
        DataSet p;
        p.addFieldDef("id", FieldType::String, 20);
        p.addFieldDef("Dj_zt", FieldType::Integer);
        p.addFieldDef("W_Name", FieldType::String, 50);
        p.addFieldDef("u_name", FieldType::String, 20);
        p.addFieldDef("YF_je", FieldType::Currency);
        p.addFieldDef("bz", FieldType::String, 200);
        p.createDataSet();
        p.append();
        p.setValue("id", number);
        p.setValue("Dj_zt", 1);
        p.setValue("YF_je", Currency::fromDouble(scalar("select YS_je from PJ_CK where id = " + q(number))));
        p.setValue("bz", "客户又不要了");
        p.post();
        PublicState& s = pub();
        return s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, rpc::Variant::packet(p.data()));
    }
};

TEST_F(LendingServer, LendingLeavesTheStockAndKeepsWhatIsOut)
{
    const QString who = customer("C");
    const QString disk = stockedGoods("D", 60, 10);
    // No quantity is given for goods with serials; the two serials make the stock of 2, of which
    // one is left after the lending.
    const QString pc = stockedGoods("P", 3000, 0, {tag + "-SN1", tag + "-SN2"});
    const QString service = goods("S", false);
    // The packet calls the service stocked and the disk not: the goods records decide.
    const QString jc = lend(who, {{disk, 3, 0, {}, 100, 1}, {pc, 1, 0, tag + "-SN2"}, {service, 1, 0, {}, 100, 0}});
    ASSERT_TRUE(jc.startsWith("JC")) << jc.toStdString();
    EXPECT_EQ(stock(disk), 7);
    EXPECT_EQ(stock(pc), 1);
    EXPECT_EQ(stock(service), 0);
    // The ledger row carries the movement as -3 and the quantity still out as 3. Its cost is the
    // stock's 60, not the price of 100 in the packet, and a later return or sale uses this cost.
    EXPECT_EQ(rows("select Zt, Sl, T_SL, Cb, DW_ID, InvoiceNO from StockChange where auto_id = "
                   + QString::number(rowOf(jc, disk))),
              "15|-3|3|60|" + who + "|借给展会");
    EXPECT_EQ(openOf(rowOf(jc, pc, tag + "-SN2")), 1);
    // Goods without stock still get a ledger row with an open quantity, so a lent service can be
    // followed like the rest.
    EXPECT_EQ(openOf(rowOf(jc, service)), 1);
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + q(jc)), 0);   // no money, no head
    // The lent unit is out: it cannot be lent again.
    EXPECT_NE(call(Method::Lend, who, {{pc, 1, 0, tag + "-SN2"}}), 0);
    EXPECT_EQ(stock(pc), 1);
}

TEST_F(LendingServer, ReturnComesBackAtTheLendingCostAndBadLinesAreRefused)
{
    const QString who = customer("C");
    const QString other = customer("O");
    const QString disk = stockedGoods("D", 60, 10);
    const QString pc = stockedGoods("P", 3000, 0, {tag + "-SN1"});
    const QString jc = lend(who, {{disk, 3}, {pc, 1, 0, tag + "-SN1"}});
    const qint64 diskRow = rowOf(jc, disk), pcRow = rowOf(jc, pc, tag + "-SN1");
    // Lent before the picture is taken, since this lending changes the disk's stock and ledger
    // too.
    const QString otherJc = lend(other, {{disk, 1}});

    const QString before = picture(disk) + picture(pc);
    struct Bad {
        const char* what;
        QString customer;
        std::vector<LendLine> lines;
        QString says;
    };
    // Each line has one fault, and the last column is text the refusal must contain. In the second
    // case each line of 2 fits the 3 still out, but together they ask for 4, so lines naming the
    // same row have to be added up before they are checked. The last case names the disk's first
    // row with Zt 1, which is no lending row.
    const Bad bad[] = {
        {"more than lent", who, {{disk, 4, diskRow}}, "未还数量为 3"},
        {"two lines over what is out", who, {{disk, 2, diskRow}, {disk, 2, diskRow}}, "未还数量为 3"},
        {"another customer's row", who, {{disk, 1, rowOf(otherJc, disk)}}, otherJc},
        {"a missing row", who, {{disk, 1, 999999999}}, "999999999"},
        {"no row named", who, {{disk, 1, 0}}, disk},
        {"other goods than the row's", who, {{pc, 1, diskRow, tag + "-SN1"}}, jc},
        {"another serial", who, {{pc, 1, pcRow, tag + "-SNX"}}, tag + "-SNX"},
        {"a row that is no lending",
         who,
         {{disk, 1, qint64(scalar("select min(auto_id) from StockChange where Zt = 1 and P_ID = " + q(disk)))}},
         "不存在"},
    };
    for (const Bad& b : bad) {
        EXPECT_NE(call(Method::Return, b.customer, b.lines), 0) << b.what;
        EXPECT_TRUE(pub().Result_Str.contains(b.says)) << b.what << ": " << pub().Result_Str.toStdString();
        // All cases compare with the one picture taken before the loop, so a change made by any of
        // them also shows in those that follow.
        EXPECT_EQ(picture(disk) + picture(pc), before) << b.what;
    }

    // Into another warehouse at the lending row's cost.
    QString hc;
    ASSERT_EQ(
        call(Method::Return, who, {{disk, 2, diskRow}, {pc, 1, pcRow, tag + "-SN1"}}, &hc, {{"ckmc", "维修仓库"}}), 0)
        << pub().Result_Str.toStdString();
    EXPECT_TRUE(hc.startsWith("HC"));
    EXPECT_EQ(openOf(diskRow), 1);
    EXPECT_EQ(openOf(pcRow), 0);
    // T_SL on the return's own row is 2, the quantity that came in, while the lending row fell
    // from 3 to 1. The cost of 60 was carried over from the lending row.
    EXPECT_EQ(rows("select Zt, Sl, T_SL, Cb, W_Name from StockChange where id = " + q(hc) + " and P_ID = " + q(disk)),
              "16|2|2|60|维修仓库");
    EXPECT_EQ(scalar("select Part_SL from Stock where W_Name = '维修仓库' and P_ID = " + q(disk)), 2);
    // The serial unit is home again: a second return of it is refused.
    EXPECT_NE(call(Method::Return, who, {{pc, 1, pcRow, tag + "-SN1"}}), 0);
    EXPECT_TRUE(pub().Result_Str.contains("已经还清")) << pub().Result_Str.toStdString();
}

TEST_F(LendingServer, LentGoodsSoldMoveNoStockStayReturnableAndUndoBackIntoTheLoan)
{
    const QString who = customer("C");
    const QString disk = stockedGoods("D", 60, 10);
    const QString pc = stockedGoods("P", 3000, 0, {tag + "-SN1"});
    const QString jc = lend(who, {{disk, 3}, {pc, 1, 0, tag + "-SN1"}});
    const qint64 diskRow = rowOf(jc, disk), pcRow = rowOf(jc, pc, tag + "-SN1");
    // Taken after the lending, which has already drawn on these lots. The sale must leave them as
    // they are, or the same goods would leave the stock twice.
    const QString lots = rows("select auto_id, T_SL from StockChange where Zt = 1 and P_ID in (" + q(disk) + ", "
                              + q(pc) + ")");
    const double cashBefore = scalar("select dqje from Settlement where Settlement = '现金'");

    // A due unlike the lines is refused before anything is booked.
    EXPECT_NE(call(Method::Sell, who, {{disk, 2, diskRow, {}, 80}}, nullptr, {{"fkfs", "现金"}, {"yfje", 150.0}}), 0);
    EXPECT_EQ(openOf(diskRow), 3);

    QString ck;
    // The due is 2 × 80 + 3500 = 3660. Paying 3000 of it leaves the customer owing 660 and adds
    // 3000 to the account.
    ASSERT_EQ(call(Method::Sell, who, {{disk, 2, diskRow, {}, 80}, {pc, 1, pcRow, tag + "-SN1", 3500}}, &ck,
                   {{"fkfs", "现金"}, {"yfje", 3660.0}, {"sfje", 3000.0}}),
              0)
        << pub().Result_Str.toStdString();
    ASSERT_TRUE(ck.startsWith("CK"));
    EXPECT_EQ(stock(disk), 7);
    EXPECT_EQ(stock(pc), 0);
    EXPECT_EQ(rows("select auto_id, T_SL from StockChange where Zt = 1 and P_ID in (" + q(disk) + ", " + q(pc) + ")"),
              lots);
    EXPECT_EQ(openOf(diskRow), 1);
    EXPECT_EQ(openOf(pcRow), 0);
    // The row shows 2 sold but KcBd 0, as no stock moved with the sale; the goods left when they
    // were lent.
    EXPECT_EQ(rows("select Zt, Sl, T_SL, KcBd, Cb from StockChange where id = " + q(ck) + " and P_ID = " + q(disk)),
              "4|2|2|0|60");
    // XS_CB is built from the lending rows' costs: 2 × 60 + 3000 = 3120.
    EXPECT_EQ(rows("select Dj_zt, sm, YS_je, SS_je, XS_CB, th_zt from PJ_CK where id = " + q(ck)),
              "1|借货转销售|3660|3000|3120|0");
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(who)), 660);
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'"), cashBefore + 3000);
    // Although the stock stays at 7, the sold quantity is still counted on the Stock row, and the
    // undo has to take it back to 0.
    EXPECT_EQ(scalar("select xssl from Stock where W_Name = '主仓库' and P_ID = " + q(disk)), 2);
    // Gone from the goods still lent out.
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt = 15 and T_SL <> 0 and P_ID = " + q(pc)), 0);

    // The undo gives the loan back and makes no temporary sale.
    ASSERT_EQ(undo(ck), 0) << pub().Result_Str.toStdString();
    // The disk goes from 1 back to 3 and the serial unit from 0 to 1, while the stock remains 7:
    // the goods are with the customer again, not in the warehouse.
    EXPECT_EQ(openOf(diskRow), 3);
    EXPECT_EQ(openOf(pcRow), 1);
    EXPECT_EQ(stock(disk), 7);
    EXPECT_EQ(scalar("select xssl from Stock where W_Name = '主仓库' and P_ID = " + q(disk)), 0);
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + q(ck)), 0);
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = " + q(who)), 0);
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'"), cashBefore);

    // Sold again, the serial unit comes back by a sales return like any sold unit; the sale
    // with a return is no longer undone.
    ASSERT_EQ(call(Method::Sell, who, {{pc, 1, pcRow, tag + "-SN1", 3500}}, &ck), 0) << pub().Result_Str.toStdString();
    DataSet back, head;
    qm::posting::test::fill(back, PacketLayout::Lines, {{pc, 1, 3500, tag + "-SN1"}});
    buildHeader(head, PacketLayout::ReturnHeader,
                {{"ghs_id", who},
                 {"Ghs_Name", "客户"},
                 {"rq", "2026-12-16"},
                 {"ckmc", "主仓库"},
                 {"ygmc", "张伟"},
                 {"fkfs", "现金"},
                 {"yfje", 3500.0},
                 {"sfje", 3500.0}});
    PublicState& s = pub();
    QString xt;
    ASSERT_EQ(s._Server->Save_XsTh(s.Client_Database, s.Result_Str, xt, rpc::Variant::packet(back.data()),
                                   rpc::Variant::packet(head.data())),
              0)
        << s.Result_Str.toStdString();
    EXPECT_EQ(stock(pc), 1);
    // The unit came back against the sale, so the lending row stays settled.
    EXPECT_EQ(openOf(pcRow), 0);
    // Undoing now would reopen the loan for a unit that is already back in stock, so it would
    // count as both lent and present.
    EXPECT_NE(undo(ck), 0);
    EXPECT_EQ(stock(pc), 1);
}

}   // namespace
