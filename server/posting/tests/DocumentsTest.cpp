// Documents through the engine on the demo account set: ledger rows, lots, stock, balances
// and the invariants after every step; refusals that change nothing; undo and repost.
#include "server/posting/Documents.h"
#include "server/posting/tests/PostingFixture.h"

#include <functional>

using namespace qm::posting;
using namespace qm::posting::test;
using qm::Currency;

namespace {

DocumentHead head(DocumentKind kind, const char* partner, double due, double paid, const char* settlement = "现金")
{
    DocumentHead h = documentHead(kind, partner, due, paid);
    h.settlement = QString::fromUtf8(settlement);
    return h;
}

class Documents : public qm::posting::test::PostingFixture {
protected:
    QString post(const DocumentHead& h, const std::vector<DocumentLine>& lines)
    {
        PostResult r;
        QString error;
        EXPECT_TRUE(postDocument(*db, admin, h, lines, &r, &error)) << error.toStdString();
        return r.number;
    }
    double stock(const char* goods, const char* warehouse = "主仓库")
    {
        return scalar(QStringLiteral("select ifnull(sum(Part_SL), 0) from Stock where P_ID = '%1' and W_Name = '%2'")
                          .arg(QString::fromUtf8(goods), QString::fromUtf8(warehouse)));
    }
    double cost(const char* goods, const char* warehouse = "主仓库")
    {
        return scalar(QStringLiteral("select Part_CB from Stock where P_ID = '%1' and W_Name = '%2'")
                          .arg(QString::fromUtf8(goods), QString::fromUtf8(warehouse)));
    }
    double open(const QString& number, const char* goods, const char* warehouse = "主仓库")
    {
        return scalar(
            QStringLiteral(
                "select ifnull(sum(T_SL), -1) from StockChange where id = '%1' and P_ID = '%2' and W_Name = '%3'")
                .arg(number, QString::fromUtf8(goods), QString::fromUtf8(warehouse)));
    }
    double customer() { return scalar("select C_Money from CustomerBasic where C_ID = 'K0002'"); }
    double supplier() { return scalar("select Provide_Money from ProvideBasic where Provide_id = 'G0001'"); }
    // The cash the demo's member top-ups brought in before any document.
    double topUpCash() { return scalar("select ifnull(sum(M_M_Money), 0) from M_Money where Settlement = '现金'"); }
    // What the documents moved in cash.
    double cash() { return scalar("select dqje from Settlement where Settlement = '现金'") - topUpCash(); }
    // The figures a shop reads: stock, cost, lots per goods and warehouse, balances, accounts.
    QString figures()
    {
        QString out;
        for (const char* sql : {"select P_ID, W_Name, Part_SL, Part_CB, xssl from Stock order by P_ID, W_Name",
                                "select P_ID, W_Name, sum(T_SL) from StockChange where Zt in (1,2,5,8,10,12,13,16) "
                                "group by P_ID, W_Name order by 1, 2",
                                "select C_ID, C_Money from CustomerBasic order by 1",
                                "select Provide_id, Provide_Money from ProvideBasic order by 1",
                                "select Settlement, dqje from Settlement order by 1"}) {
            for (const auto& row : db->queryNative(QString::fromUtf8(sql)).packet.rows) {
                for (const auto& v : row) out += v.toString() + '|';
                out += '\n';
            }
        }
        return out;
    }
};

// One day of a shop, each step checked against what its documents say.
TEST_F(Documents, ADayOfDocumentsKeepsLotsStockAndBalancesTrue)
{
    // Receipt: 5 more CPUs at 1200 (10 at 1050 before: 15 at 1100) and two serial memory sticks.
    auto receipt = head(DocumentKind::Receipt, "G0001", 6500, 6000);
    const QString jh = post(receipt,
                            {line("00001", 5, 1200), line("00002", 1, 250, "SN-A"), line("00002", 1, 250, "SN-B")});
    ASSERT_TRUE(jh.startsWith("JH"));
    EXPECT_EQ(stock("00001"), 15);
    EXPECT_EQ(cost("00001"), 1100);
    EXPECT_EQ(stock("00002"), 27);
    EXPECT_EQ(supplier(), 500);
    EXPECT_EQ(cash(), -6000);
    EXPECT_EQ(scalar("select dqje from PJ_RK where id = '" + jh + "'") - topUpCash(), -6000);
    EXPECT_EQ(scalar("select KC_sl from StockChange where id = '" + jh + "' and P_ID = '00001'"), 15);
    EXPECT_EQ(scalar("select count(*) from GhsFk where Fk_ID = '" + jh + "' and FkTo_ID = '" + jh + "'"), 1);
    expectInvariants("receipt");

    // Sale of 12 CPUs takes the opening lot (10) and then 2 of the receipt's, oldest first.
    auto sale = head(DocumentKind::Sale, "K0002", 15917, 10000);
    const QString ck = post(sale, {line("00001", 12, 1299), line("00002", 1, 329, "SN-A")});
    EXPECT_EQ(open("QC00001", "00001"), 0);
    EXPECT_EQ(open(jh, "00001"), 3);
    EXPECT_EQ(scalar("select T_SL from StockChange where ch = 'SN-A' and id = '" + jh + "'"), 0);
    EXPECT_EQ(open(ck, "00001"), 12);   // not returned yet
    EXPECT_EQ(scalar("select Cb from StockChange where id = '" + ck + "' and P_ID = '00001'"), 1100);
    EXPECT_EQ(scalar("select Sl from StockChange where id = '" + ck + "' and P_ID = '00001'"), 12);
    EXPECT_EQ(text("select Ztsm from StockChange where id = '" + ck + "' and P_ID = '00001'"), "商品销售");
    EXPECT_EQ(
        scalar("select count(*) from StockTrace t join StockChange c on c.auto_id = t.By_ID where c.id = '" + ck + "'"),
        3);
    EXPECT_EQ(stock("00001"), 3);
    EXPECT_EQ(scalar("select xssl from Stock where P_ID = '00001' and W_Name = '主仓库'"), 12);
    EXPECT_EQ(customer(), 5917);
    EXPECT_EQ(cash(), 4000);
    expectInvariants("sale");

    // Two CPUs come back against the sale, at the sale row's cost.
    auto back = head(DocumentKind::SalesReturn, "K0002", 2598, 0);
    back.returnOf = ck;
    const QString xt = post(back, {line("00001", 2, 1299)});
    EXPECT_EQ(open(ck, "00001"), 10);
    EXPECT_EQ(open(xt, "00001"), 2);
    EXPECT_EQ(scalar("select Sl from StockChange where id = '" + xt + "'"), -2);
    EXPECT_EQ(scalar("select Cb from StockChange where id = '" + xt + "'"), 1100);
    EXPECT_EQ(scalar("select th_zt from PJ_CK where id = '" + ck + "'"), 1);
    EXPECT_EQ(stock("00001"), 5);
    EXPECT_EQ(customer(), 3319);
    expectInvariants("sales return");

    // A service sold and taken back against its sale: no stock, no lot, the sale row settled.
    const QString service = post(head(DocumentKind::Sale, "K0002", 50, 50), {line("00003", 1, 50)});
    EXPECT_EQ(open(service, "00003"), 1);
    EXPECT_EQ(scalar("select KcBd from StockChange where id = '" + service + "'"), 0);
    auto undoService = head(DocumentKind::SalesReturn, "K0002", 50, 50);
    undoService.returnOf = service;
    const QString serviceBack = post(undoService, {line("00003", 1, 50)});
    EXPECT_EQ(open(service, "00003"), 0);
    EXPECT_EQ(open(serviceBack, "00003"), 0);
    EXPECT_EQ(stock("00003"), 0);
    EXPECT_EQ(customer(), 3319);
    EXPECT_EQ(cash(), 4000);
    expectInvariants("service sold and returned");

    // Three CPUs go back to the supplier from the receipt's own lot.
    auto ret = head(DocumentKind::PurchaseReturn, "G0001", 3600, 0);
    ret.returnOf = jh;
    const QString ct = post(ret, {line("00001", 3, 1200)});
    EXPECT_EQ(open(jh, "00001"), 0);
    EXPECT_EQ(open(xt, "00001"), 2);
    EXPECT_EQ(stock("00001"), 2);
    EXPECT_EQ(supplier(), -3100);   // the shop has credit with the supplier now
    expectInvariants("purchase return");

    // A receipt paid from that credit: the return row's outstanding moves by an offsetting yfk_je.
    auto prepaid = head(DocumentKind::Receipt, "G0001", 250, 0, "");
    prepaid.prepaid = money(250);
    const QString jh2 = post(prepaid, {line("00002", 1, 250)});
    EXPECT_EQ(supplier(), -2850);
    EXPECT_EQ(scalar("select yfk_je from PJ_RK where id = '" + ct + "'"), -250);
    EXPECT_EQ(scalar("select sum(yfk_je) from PJ_RK"), 0);
    EXPECT_EQ(scalar("select Fk_je from GhsFk where Fk_ID = '" + ct + "' and FkTo_ID = '" + jh2 + "' and yfk = 1"),
              250);
    expectInvariants("prepaid receipt");

    // Transfer of a serial unit; loss and overage.
    auto move = head(DocumentKind::Transfer, "", 0, 0, "");
    move.toWarehouse = QStringLiteral("门市仓库");
    const QString db_ = post(move, {line("00002", 1, 0, "SN-B")});
    EXPECT_EQ(text("select W_Name from StockChange where ch = 'SN-B' and T_SL > 0"), "门市仓库");
    EXPECT_EQ(text("select Ztsm from StockChange where id = '" + db_ + "' and Zt = 7"), "调拔出库");
    EXPECT_EQ(text("select Ztsm from StockChange where id = '" + db_ + "' and Zt = 8"), "调拔入库");
    EXPECT_EQ(stock("00002", "门市仓库"), 1);
    EXPECT_EQ(cost("00002", "门市仓库"), cost("00002"));   // the sender's average cost
    expectInvariants("transfer");
    post(head(DocumentKind::Loss, "", 0, 0, ""), {line("00002", 2, 0)});
    post(head(DocumentKind::Overage, "", 0, 0, ""), {line("00001", 1, 1000)});
    EXPECT_EQ(stock("00002"), 24);
    EXPECT_EQ(stock("00001"), 3);
    expectInvariants("loss and overage");
}

// Goods lent, some brought back, some kept and paid; an exchange of a serial unit.
TEST_F(Documents, LendingLendToSaleAndExchange)
{
    const QString jc = post(head(DocumentKind::LendOut, "K0002", 0, 0, ""), {line("00001", 3, 1299)});
    ASSERT_TRUE(jc.startsWith("JC"));
    const qint64 lent = qint64(scalar("select auto_id from StockChange where id = '" + jc + "'"));
    EXPECT_EQ(stock("00001"), 7);
    EXPECT_EQ(open(jc, "00001"), 3);
    EXPECT_EQ(scalar("select Sl from StockChange where id = '" + jc + "'"), -3);
    EXPECT_EQ(text("select Ztsm from StockChange where id = '" + jc + "'"), "客户借货");
    expectInvariants("lent");

    auto giveBack = head(DocumentKind::LendReturn, "K0002", 0, 0, "");
    auto one = line("00001", 1, 0);
    one.settlesRow = lent;
    const QString hc = post(giveBack, {one});
    EXPECT_TRUE(hc.startsWith("HC"));
    EXPECT_EQ(open(jc, "00001"), 2);
    EXPECT_EQ(stock("00001"), 8);
    EXPECT_EQ(scalar("select Cb from StockChange where id = '" + hc + "'"), 1050);
    expectInvariants("lent goods returned");

    auto keep = head(DocumentKind::LendToSale, "K0002", 2598, 2598);
    auto two = line("00001", 2, 1299);
    two.settlesRow = lent;
    const QString ck = post(keep, {two});
    EXPECT_TRUE(ck.startsWith("CK"));
    EXPECT_EQ(open(jc, "00001"), 0);
    EXPECT_EQ(open(ck, "00001"), 2);
    EXPECT_EQ(stock("00001"), 8);   // the units left with the lending
    EXPECT_EQ(scalar("select xssl from Stock where P_ID = '00001' and W_Name = '主仓库'"), 2);
    EXPECT_EQ(cash(), 2598);
    expectInvariants("lent goods sold");
    QString error;
    ASSERT_FALSE(undoDocument(*db, admin, jc, "", false, &error));   // its units were returned or sold
    ASSERT_TRUE(undoDocument(*db, admin, ck, QStringLiteral("客户又还了"), false, &error)) << error.toStdString();
    EXPECT_EQ(open(jc, "00001"), 2);
    EXPECT_EQ(scalar("select xssl from Stock where P_ID = '00001' and W_Name = '主仓库'"), 0);
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = '" + ck + "'"),
              0);   // lent again, not a temporary sale
    EXPECT_EQ(cash(), 0);
    expectInvariants("lend-to-sale undone");

    // Exchange: a sold memory stick comes back into the repair warehouse, a CPU goes out; the
    // customer pays the difference.
    post(head(DocumentKind::Receipt, "G0001", 0, 0, ""), {line("00002", 1, 250, "X-1")});
    const QString sold = post(head(DocumentKind::Sale, "K0002", 329, 329), {line("00002", 1, 329, "X-1")});
    auto swap = head(DocumentKind::Exchange, "K0002", 970, 900);
    swap.returnWarehouse = QStringLiteral("维修仓库");
    swap.discount = money(20);
    PostResult r;
    ASSERT_TRUE(postExchange(*db, admin, swap, {line("00002", 1, 329, "X-1")}, {line("00001", 1, 1299)}, &r, &error))
        << error.toStdString();
    EXPECT_TRUE(r.number.startsWith("HH"));
    EXPECT_EQ(open(sold, "00002"), 0);   // the sale row is settled
    EXPECT_EQ(text("select W_Name from StockChange where ch = 'X-1' and T_SL > 0"), "维修仓库");
    EXPECT_EQ(scalar("select Sl from StockChange where id = '" + r.number + "' and Zt = 5"), -1);
    EXPECT_EQ(scalar("select Sl from StockChange where id = '" + r.number + "' and Zt = 4"), 1);
    // Back at what the sale took it out at.
    EXPECT_EQ(scalar("select Cb from StockChange where id = '" + r.number + "' and Zt = 5"),
              scalar("select Cb from StockChange where id = '" + sold + "'"));
    EXPECT_EQ(customer(), 50);
    expectInvariants("exchange");

    // The shop pays back: the amounts carry the sign of the balance.
    auto back = head(DocumentKind::Exchange, "K0002", -200, -200);
    back.returnWarehouse = QStringLiteral("主仓库");
    ASSERT_TRUE(postExchange(*db, admin, back, {line("00001", 1, 1299)}, {line("00002", 1, 1099)}, &r, &error))
        << error.toStdString();
    EXPECT_EQ(scalar("select YS_je from PJ_CK where id = '" + r.number + "'"), -200);
    EXPECT_EQ(customer(), 50);
    ASSERT_TRUE(undoDocument(*db, admin, r.number, "", true, &error)) << error.toStdString();
    expectInvariants("exchange undone");
}

TEST_F(Documents, RefusalsChangeNothing)
{
    auto soldOut = head(DocumentKind::Sale, "K0002", 0, 0);
    post(head(DocumentKind::Receipt, "G0001", 0, 0, ""), {line("00002", 1, 250, "SN-IN")});
    ASSERT_TRUE(db->execNative("insert into TempSheet (id, zt, SaveZT, P_ID, sl) values ('ZC1', 4, 1, '00001', 1),"
                               " ('ZC2', 2, 0, '00001', 1)")
                    .ok);
    struct Case {
        const char* name;
        DocumentHead head;
        std::vector<DocumentLine> lines;
        const char* message;
        int code;
    };
    auto withSource = [](DocumentHead h, const char* source) {
        h.source = QString::fromUtf8(source);
        return h;
    };
    auto withPrepaid = [](DocumentHead h, double v) {
        h.prepaid = money(v);
        return h;
    };
    const Case cases[] = {
        {"above stock", soldOut, {line("00001", 11, 1)}, "库存不足：库存 10，本单 11", 0},
        {"serial not in stock",
         soldOut,
         {line("00002", 1, 1, "NONE")},
         "序列号 NONE（商品 00002）不在仓库 主仓库 的库存中",
         0},
        {"serial twice", soldOut, {line("00002", 1, 1, "SN-IN"), line("00002", 1, 1, "SN-IN")}, "序列号 SN-IN 重复", 0},
        {"serial of quantity 2", soldOut, {line("00002", 2, 1, "SN-IN")}, "每行数量必须为 1", 0},
        {"no lines", soldOut, {}, "单据中没有商品", 0},
        {"unknown goods", soldOut, {line("X", 1, 1)}, "商品编码 X 不存在", 0},
        {"unknown customer", head(DocumentKind::Sale, "K9", 0, 0), {line("00001", 1, 1)}, "客户 K9 不存在", 0},
        {"unknown payment method",
         head(DocumentKind::Sale, "K0002", 1, 1, "金条"),
         {line("00001", 1, 1)},
         "付款方式 金条 不存在",
         0},
        {"paid without a method",
         head(DocumentKind::Sale, "K0002", 1, 1, ""),
         {line("00001", 1, 1)},
         "请选择付款方式",
         0},
        {"prepayment without credit",
         withPrepaid(soldOut, 10),
         {line("00001", 1, 1)},
         "预付款余额不足：可用 0.00，本单扣除 10.00",
         0},
        {"posted temporary document",
         withSource(soldOut, "ZC1"),
         {line("00001", 1, 1)},
         "该单据已经过账，请重新选择！",
         0},
        {"source of another kind",
         withSource(soldOut, "ZC2"),
         {line("00001", 1, 1)},
         "不是本类单据的临时单据或订单",
         0},
        {"receipt of serials held",
         head(DocumentKind::Receipt, "G0001", 0, 0, ""),
         {line("00002", 1, 1, "SN-IN"), line("00002", 1, 1, "QC00001")},
         "以下序列号已经存在：SN-IN",
         1},
        {"return of goods never sold",
         [] {
             auto h = head(DocumentKind::SalesReturn, "K0002", 0, 0);
             h.returnOf = "CK0";
             return h;
         }(),
         {line("00001", 1, 1)},
         "原单据 CK0 不存在",
         0},
    };
    for (const Case& c : cases) {
        const QString before = fingerprint();
        {
            qm::sql::Database::Transaction tx = db->transaction();
            PostResult r;
            QString error;
            EXPECT_FALSE(postDocument(*db, admin, c.head, c.lines, &r, &error)) << c.name;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
            EXPECT_EQ(r.code, c.code) << c.name;
        }
        EXPECT_EQ(fingerprint(), before) << c.name;
    }
    expectInvariants("after refusals");
}

// Undo gives back every figure, and posting the same document again gives the same figures.
TEST_F(Documents, UndoThenRepostGivesEqualFigures)
{
    const QString jh = post(head(DocumentKind::Receipt, "G0001", 2600, 1000),
                            {line("00001", 2, 1300), line("00002", 1, 250, "U1")});
    auto sale = head(DocumentKind::Sale, "K0002", 2927, 2000);
    sale.remark = QStringLiteral("装机");
    const std::vector<DocumentLine> lines = {line("00001", 11, 1299), line("00002", 1, 329, "U1"),
                                             line("00003", 1, 50)};
    const QString before = figures();
    const QString ck = post(sale, lines);
    const QString after = figures();
    ASSERT_NE(before, after);

    QString error;
    ASSERT_TRUE(undoDocument(*db, admin, ck, QStringLiteral("开错客户"), true, &error)) << error.toStdString();
    EXPECT_EQ(figures(), before);
    expectInvariants("undone");
    EXPECT_EQ(scalar("select count(*) from StockChange where id = '" + ck + "'"), 0);
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = '" + ck + "'"), 0);
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = '" + ck + "' and zt = 4 and SaveZT = 0"), 3);
    EXPECT_EQ(text("select dj_bz from TempSheet where id = '" + ck + "'"), "删除原因：开错客户");
    EXPECT_TRUE(text("select Content from UseLog order by id desc").contains(ck));

    // The re-created temporary document posts again to the same figures.
    sale.source = ck;
    const QString again = post(sale, lines);
    EXPECT_EQ(figures(), after);
    EXPECT_EQ(scalar("select SaveZT from TempSheet where id = '" + ck + "'"), 1);
    expectInvariants("reposted");

    // The receipt cannot be undone now: its quantity was sold and no other lot can stand in.
    ASSERT_FALSE(undoDocument(*db, admin, jh, "", false, &error));
    EXPECT_EQ(error, "单据 " + jh + " 的商品 00001 已经出库，库存不足，不能反结账或删除！");
    ASSERT_TRUE(undoDocument(*db, admin, again, QStringLiteral("重开"), false, &error)) << error.toStdString();
    EXPECT_EQ(text("select dj_bz from TempSheet where id = '" + again + "'"), "装机");
    // With the sale gone the receipt can go too: cost back to what it was before.
    ASSERT_TRUE(undoDocument(*db, admin, jh, "", false, &error)) << error.toStdString();
    EXPECT_EQ(cost("00001"), 1050);
    EXPECT_EQ(stock("00001"), 10);
    expectInvariants("all undone");
}

TEST_F(Documents, UndoRefusesWhatLaterDocumentsDependOn)
{
    const QString ck = post(head(DocumentKind::Sale, "K0002", 1299, 0), {line("00001", 1, 1299)});
    auto back = head(DocumentKind::SalesReturn, "K0002", 1299, 0);
    back.returnOf = ck;
    post(back, {line("00001", 1, 1299)});
    // The receipt's quantity was drawn on by a sale: re-pointed to the opening lot, so it may go.
    const QString jh = post(head(DocumentKind::Receipt, "G0001", 0, 0, ""), {line("00001", 3, 900)});
    post(head(DocumentKind::Sale, "K0002", 0, 0), {line("00001", 12, 1)});
    const QString serial = post(head(DocumentKind::Receipt, "G0001", 0, 0, ""), {line("00002", 1, 1, "S1")});
    post(head(DocumentKind::Sale, "K0002", 0, 0), {line("00002", 1, 1, "S1")});
    ASSERT_TRUE(db->execNative("insert into PJ_CK (id, Dj_zt, C_id, sm) values ('QK1', 3, 'K0002', '期初建账')").ok);
    struct Case {
        QString number;
        const char* message;
    };
    const Case cases[] = {
        {ck, "已经有退货"},
        {"QK1", "收款单、付款单和期初建账单不能"},
        {"QC00001", "期初建帐单不能反结账或删除"},
        {"LS202612160001", "前台销售单不能"},
        {"CK0", "单据 CK0 不存在"},
        {jh, "库存不足"},
        {serial, "序列号 S1 已经出库，不能反结账或删除！"},
    };
    for (const Case& c : cases) {
        const QString before = fingerprint();
        {
            qm::sql::Database::Transaction tx = db->transaction();
            QString error;
            EXPECT_FALSE(undoDocument(*db, admin, c.number, "", false, &error)) << c.number.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        }
        EXPECT_EQ(fingerprint(), before) << c.number.toStdString();
    }
    // Once another lot can stand in for what the sale drew from the receipt, the receipt may go.
    post(head(DocumentKind::Overage, "", 0, 0, ""), {line("00001", 3, 900)});
    QString error;
    ASSERT_TRUE(undoDocument(*db, admin, jh, "", false, &error)) << error.toStdString();
    EXPECT_EQ(stock("00001"), 1);
    expectInvariants("receipt re-pointed");
}

}   // namespace

// A cost set by hand after a receipt is a later touch: undoing the receipt takes its value out
// of the stock's value instead of bringing back the cost from before it. A cost set before the
// receipt is what the undo comes back to.
TEST_F(Documents, UndoCountsALaterCostChangeAsALaterTouch)
{
    struct Case {
        const char* name;
        bool changedAfter;
        double costAfterUndo;
    };
    for (const Case& c : {Case{"changed after the receipt", true, (1200.0 * 12 - 1300.0 * 2) / 10},
                          Case{"changed before the receipt", false, 1200}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        QString error;
        if (!c.changedAfter) {
            ASSERT_TRUE(changeAverageCost(*db, admin, "00001", "主仓库", money(1200), money(1050), &error))
                << error.toStdString();
        }
        const QString jh = post(head(DocumentKind::Receipt, "G0001", 2600, 0), {line("00001", 2, 1300)});
        if (c.changedAfter) {
            ASSERT_TRUE(changeAverageCost(*db, admin, "00001", "主仓库", money(1200), money(0), &error))
                << error.toStdString();
        }
        expectInvariants("cost changed");
        ASSERT_TRUE(undoDocument(*db, admin, jh, "", false, &error)) << error.toStdString();
        EXPECT_NEAR(cost("00001"), c.costAfterUndo, 1e-4);
        EXPECT_EQ(stock("00001"), 10);
        expectInvariants("undone");
    }
}

// Every undo that gives a serial lot its unit back asks first whether another lot of those goods
// holds that serial in stock (a unit renamed after its lot closed, as an older tool could leave
// it), or a second lot the same document drew does: refused naming the serial, nothing written.
// Once the lot carries its own serial again, the same undo goes through.
TEST_F(Documents, UndoNeverReopensASerialThatIsInStock)
{
    struct Case {
        const char* name;
        std::function<QString()> takeOut;   // books the document that takes unit A out
    };
    auto posted = [this](DocumentHead h, std::vector<DocumentLine> lines) {
        return [this, h, lines] { return post(h, lines); };
    };
    auto transfer = head(DocumentKind::Transfer, "", 0, 0, "");
    transfer.toWarehouse = QStringLiteral("门市仓库");
    const Case cases[] = {
        {"sale", posted(head(DocumentKind::Sale, "K0002", 329, 329), {line("00002", 1, 329, "A")})},
        {"purchase return",
         posted(head(DocumentKind::PurchaseReturn, "G0001", 250, 0, ""), {line("00002", 1, 250, "A")})},
        {"loss", posted(head(DocumentKind::Loss, "", 0, 0, ""), {line("00002", 1, 0, "A")})},
        {"transfer", posted(transfer, {line("00002", 1, 0, "A")})},
        {"goods lent", posted(head(DocumentKind::LendOut, "K0002", 0, 0, ""), {line("00002", 1, 329, "A")})},
        {"exchange",
         [this] {
             auto swap = head(DocumentKind::Exchange, "K0002", 329, 329);
             swap.returnWarehouse = QStringLiteral("主仓库");
             PostResult r;
             QString error;
             EXPECT_TRUE(postExchange(*db, admin, swap, {}, {line("00002", 1, 329, "A")}, &r, &error))
                 << error.toStdString();
             return r.number;
         }},
        // Both units sold on one document: with A's lot renamed the undo would reopen B twice.
        {"both units on one sale",
         posted(head(DocumentKind::Sale, "K0002", 658, 658), {line("00002", 1, 329, "A"), line("00002", 1, 329, "B")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString jh = post(head(DocumentKind::Receipt, "G0001", 0, 0, ""),
                                {line("00002", 1, 250, "A"), line("00002", 1, 250, "B")});
        const QString lotA = text("select auto_id from StockChange where id = '" + jh + "' and ch = 'A'");
        const QString number = c.takeOut();
        ASSERT_FALSE(number.isEmpty());
        const QString rename = QStringLiteral("update StockChange set ch = '%1' where auto_id = ") + lotA;
        ASSERT_TRUE(db->execNative(rename.arg("B")).ok);
        expectInvariants("renamed");
        const QString before = fingerprint();
        {
            qm::sql::Database::Transaction tx = db->transaction();
            QString error;
            EXPECT_FALSE(undoDocument(*db, admin, number, "", false, &error));
            EXPECT_EQ(error, "序列号 B 已经在库存中，不能反结账或删除！");
        }
        EXPECT_EQ(fingerprint(), before);
        expectInvariants("undo refused");

        ASSERT_TRUE(db->execNative(rename.arg("A")).ok);
        QString error;
        ASSERT_TRUE(undoDocument(*db, admin, number, "", false, &error)) << error.toStdString();
        EXPECT_EQ(text("select group_concat(ch || ':' || cast(T_SL as integer), ',') from (select ch, T_SL from "
                       "StockChange where id = '"
                       + jh + "' order by auto_id)"),
                  "A:1,B:1");
        expectInvariants("undone");
    }
}
