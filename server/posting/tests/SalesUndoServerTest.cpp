// Sales returns, reversal and deletion of sales documents through their server methods: what
// is refused leaves every figure as it was; what is allowed gives every figure back, comes
// back as a temporary document, and posts again to the same figures.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

using namespace qm;
using namespace qm::docs;

namespace {

// Fixture for both tests. A test builds a line packet and a header, sends them to the server, and
// compares the figures() text taken before and after an undo. The server and its database are
// started once for the suite, so documents booked by one test are still there for the next; each
// test therefore takes its own starting figures instead of assuming a fresh database.
class SalesUndo : public qm::testing::ServerTest {
public:
    // Runs once before the first test. The tests name goods such as 00001 and customers such as
    // K0002 without creating them, so the database has to hold them from the start.
    static void SetUpTestSuite()
    {
        qm::testing::TestServer::Options o;
        o.demo = true;
        startSuite(o);
    }

    void SetUp() override
    {
        ServerTest::SetUp();
        server().signIn();
    }

    QString text(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        d.first();
        return d.isEmpty() ? QStringLiteral("<none>") : d.field(0).asString();
    }
    double scalar(const QString& sql) { return text(sql).toDouble(); }

    // What the shop reads: stock, cost, open lots, sold units, balances, accounts, documents.
    QString figures()
    {
        QString out;
        // Each list is ordered, so equal data gives equal text and two snapshots can be compared
        // as plain strings. The closing count of StockChange shows rows that the grouped sums
        // would hide: an undo that added an opposite row instead of removing the booked one would
        // leave the sum equal but the count higher.
        for (const char* sql :
             {"select P_ID, W_Name, Part_SL, Part_CB, xssl from Stock order by P_ID, W_Name",
              "select P_ID, W_Name, Zt, sum(T_SL) from StockChange group by P_ID, W_Name, Zt order by 1, 2, 3",
              "select C_ID, C_Money from CustomerBasic order by 1",
              "select Settlement, dqje from Settlement order by 1", "select id, th_zt from PJ_CK order by id",
              "select count(*) from StockChange"}) {
            DataSet d;
            EXPECT_TRUE(Select_SQL(QString::fromUtf8(sql), d));
            for (d.first(); !d.eof(); d.next()) {
                // A PJ_CK row becomes "id|th_zt|" and a line break, so document numbers are part
                // of the snapshot, as is the returned mark of each sale.
                for (int i = 0; i < d.fieldCount(); ++i) out += d.field(i).asString() + '|';
                out += '\n';
            }
        }
        return out;
    }

    // The set must already have its layout from createLines. The line total is worked out here: 2
    // pieces at 1299 give zje 2598. The header amount is not derived from it, so the caller must
    // pass a matching one.
    static void addLine(DataSet& lines, const char* goods, double quantity, double price, const char* serial = "")
    {
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.setValue("zje", price * quantity);
        lines.setValue("ch", serial);
        lines.post();
    }

    // The header values that sales and returns share; due goes to yfje and paid to sfje. The hash
    // is returned by value, so callers can add TH_ID, old_id or yfk, or replace ckmc for an
    // exchange, without touching other documents.
    static QHash<QString, Value> documentHead(const char* customer, double due, double paid)
    {
        return {{"ghs_id", customer}, {"Ghs_Name", "客户"}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
                {"ygmc", "张伟"},     {"fkfs", "现金"},     {"yfje", due},        {"sfje", paid}};
    }

    QString sell(DataSet& lines, const char* customer, double due, double paid)
    {
        DataSet head;
        buildHeader(head, PacketLayout::SaleHeader, documentHead(customer, due, paid));
        QString djid;
        PublicState& s = pub();
        // The server answers 0 for a booked document. The number comes back in djid and the
        // message in Result_Str, which belongs to the shared client state and must be read before
        // the next call overwrites it.
        EXPECT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        return djid;
    }

    // Hands back the server's code unchecked, so it serves refused returns as well as accepted
    // ones, and it sends just the header values it is given.
    int giveBack(DataSet& lines, QHash<QString, Value> values, QString* djid)
    {
        DataSet head;
        buildHeader(head, PacketLayout::ReturnHeader, values);
        PublicState& s = pub();
        // Cleared first, so a number from an earlier call cannot pass for the answer to this one.
        djid->clear();
        return s._Server->Save_XsTh(s.Client_Database, s.Result_Str, *djid, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(head.data()));
    }

    QString giveBack(DataSet& lines, const char* customer, double due, double paid, const QString& sale = {})
    {
        auto v = documentHead(customer, due, paid);
        // TH_ID is sent in every case, empty for a return not tied to a sale. A test that needs
        // the field left out has to use the other overload.
        v.insert("TH_ID", sale);
        QString djid;
        EXPECT_EQ(giveBack(lines, v, &djid), 0) << pub().Result_Str.toStdString();
        return djid;
    }

    // The reversal and deletion packet as the query fills it from its current row.
    static void undoPacket(DataSet& p, const QString& number, const QString& reason, std::optional<double> due = {},
                           std::optional<int> djZt = {})
    {
        // The second test fills the same set for four undos in turn, so old rows and field
        // definitions have to go before the fields are defined again.
        p.close();
        p.clearFieldDefs();
        p.addFieldDef("id", FieldType::String, 20);
        p.addFieldDef("Dj_zt", FieldType::Integer);
        p.addFieldDef("W_Name", FieldType::String, 50);
        p.addFieldDef("u_name", FieldType::String, 20);
        p.addFieldDef("YF_je", FieldType::Currency);
        p.addFieldDef("bz", FieldType::String, 200);
        p.createDataSet();
        p.append();
        p.setValue("id", number);
        DataSet row;
        Select_SQL("select Dj_zt, YS_je, W_Name from PJ_CK where id = " + qm::sql::quote(number), row);
        row.first();
        p.setValue("Dj_zt", djZt ? *djZt : (row.isEmpty() ? 1 : row.field(0).asInteger()));
        // The override imitates a query screen that is out of date: the stale case sends 1 for a
        // sale made out for 1299.
        p.setValue("YF_je", Currency::fromDouble(due ? *due : (row.isEmpty() ? 0 : row.field(1).asFloat())));
        p.setValue("W_Name", row.isEmpty() ? QString() : row.field(2).asString());
        p.setValue("u_name", "admin");
        p.setValue("bz", reason);
        p.post();
    }

    // Deletion and reversal take the same packet and differ only in the server method called. The
    // code is returned unchecked because one test expects 0 and the other a refusal.
    int undo(bool deletion, DataSet& packet)
    {
        PublicState& s = pub();
        return deletion
            ? s._Server->Update_Delete_Ckd(s.Client_Database, s.Result_Str, rpc::Variant::packet(packet.data()))
            : s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, rpc::Variant::packet(packet.data()));
    }
};

// First brings about every state that must block an undo, then runs all the cases against the
// finished database, so no set-up booking falls between a case's two snapshots.
TEST_F(SalesUndo, RefusedReversalsAndDeletionsChangeNothing)
{
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 2, 1299);
    const QString returned = sell(lines, "K0002", 2598, 2598);
    DataSet one;
    createLines(one, PacketLayout::Lines);
    addLine(one, "00001", 1, 1299);
    // One of the two pieces sold comes back, so a partial return is already enough to block the
    // sale.
    giveBack(one, "K0002", 1299, 1299, returned);

    // Sold with nothing paid, so 1299 stays open for the receipt. That row is written straight to
    // the table and points at the sale through FkTo_ID.
    const QString applied = sell(one, "K0002", 1299, 0);
    ASSERT_TRUE(qm::testing::execStraight("insert into KHFk (Fk_ID, FkTo_ID, zt, C_ID, Fk_je, yfk) values ('SK-T', "
                                          + qm::sql::quote(applied) + ", 3, 'K0002', 1299, 0)"));

    // A refund still owed, then used as prepayment by a sale.
    const QString credit = giveBack(one, "K0003", 1299, 0);
    DataSet used;
    // sell() has no way to pass yfk, so the header is built here: 1299 due, nothing paid, and the
    // 1299 credit from the return used in its place.
    buildHeader(used, PacketLayout::SaleHeader, [] {
        auto v = documentHead("K0003", 1299, 0);
        v.insert("yfk", 1299.0);
        return v;
    }());
    QString djid;
    PublicState& s = pub();
    ASSERT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(one.data()),
                                   rpc::Variant::packet(used.data())),
              0)
        << s.Result_Str.toStdString();

    // A serial returned and sold on.
    DataSet unit;
    createLines(unit, PacketLayout::Lines);
    // The unit comes in by a return and leaves again with another customer's sale. Undoing the
    // return would have to take SN1000 out of stock, where it no longer is.
    addLine(unit, "00005", 1, 6350, "SN1000");
    const QString serialBack = giveBack(unit, "K0002", 6350, 6350);
    sell(unit, "K0004", 6350, 6350);

    DataSet back, out;
    // The set of goods coming back stays empty; this exchange only hands out one piece at 329.
    createLines(back, PacketLayout::ExchangeLines);
    createLines(out, PacketLayout::ExchangeLines);
    addLine(out, "00002", 1, 329);
    DataSet swap;
    auto sv = documentHead("K0002", 329, 329);
    sv.remove("ckmc");
    sv.insert("ckmc_t", "主仓库");
    sv.insert("ckmc_s", "主仓库");
    buildHeader(swap, PacketLayout::ExchangeHeader, sv);
    QString exchange;
    // The header goes first here, then the goods back, then the goods out, unlike the two save
    // methods above, which take the lines first.
    ASSERT_EQ(s._Server->Update_Xshh(s.Client_Database, s.Result_Str, exchange, rpc::Variant::packet(swap.data()),
                                     rpc::Variant::packet(back.data()), rpc::Variant::packet(out.data())),
              0)
        << s.Result_Str.toStdString();
    // Only the document row is inserted, without stock movements. That is enough for a refusal
    // that depends on the kind of document.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, Dj_zt, W_Name) values ('LS20261216015001', "
        "'2026-12-16', 'K0001', '零售客户', 0, 1, '主仓库')"));
    // Nothing stands in the way of undoing this sale, so in its two cases the blank reason or the
    // stale amount alone must cause the refusal.
    const QString plain = sell(one, "K0002", 1299, 1299);

    // An empty due sends the amount stored in the document row. The message is compared in full,
    // so a refusal for the wrong reason fails too.
    struct Case {
        const char* name;
        bool deletion;
        QString number;
        QString reason;
        std::optional<double> due;
        QString message;
    };
    // The first four cases are documents whose effect has been used since, the next six turn on
    // the number or kind of document, and the last two on the reason and amount in the packet.
    const Case cases[] = {
        {"a returned sale", false, returned, "反结账", {}, "单据 " + returned + " 已经有退货，不能反结账或删除！"},
        {"a receipt applied", true, applied, "错单", {}, "单据 " + applied + " 已经有收付款记录，不能反结账或删除！"},
        {"credit used", false, credit, "反结账", {}, "单据 " + credit + " 的预付款已经被使用，不能反结账或删除！"},
        {"a serial sold on", true, serialBack, "错单", {}, "序列号 SN1000 已经出库，不能反结账或删除！"},
        {"a point-of-sale sale deleted",
         true,
         "LS20261216015001",
         "错单",
         {},
         "前台单据不能删除，请在前台端直接退货！"},
        {"a receipt", false, "QK202401020001", "反结账", {}, "单据 QK202401020001 不是销售单或销售退货单！"},
        {"an exchange reversed", false, exchange, "反结账", {}, "换货单不能反结账，请直接删除该单据后重新换货！"},
        {"a purchase-side document",
         false,
         "JH202403060001",
         "反结账",
         {},
         "单据 JH202403060001 是采购单据，请在采购查询中处理！"},
        {"no document", false, "CK19990101", "反结账", {}, "单据 CK19990101 不存在！"},
        {"no number", true, "", "错单", {}, "请选择要处理的单据！"},
        {"a blank reason", true, plain, "   ", {}, "请输入删除原因！"},
        {"a stale amount", false, plain, "反结账", 1, "单据 " + plain + " 已经被修改，请重新查询后再操作！"},
    };
    for (const Case& c : cases) {
        // Taken afresh for each case, so a case that does change something fails alone and does
        // not make the later ones fail with it.
        const QString before = figures();
        DataSet p;
        undoPacket(p, c.number, c.reason, c.due);
        EXPECT_NE(undo(c.deletion, p), 0) << c.name;
        EXPECT_EQ(s.Result_Str, c.message) << c.name;
        EXPECT_EQ(figures(), before) << c.name;
    }
    // The point-of-sale sale goes to the server for a reversal like any other, which refuses it.
    DataSet p;
    undoPacket(p, "LS20261216015001", "反结账");
    EXPECT_NE(undo(false, p), 0);
    EXPECT_EQ(s.Result_Str, "前台销售单不能在这里反结账或删除！");
}

// Walks one sale through a return, its reversal, posting it again and both deletions, checking
// against the snapshots start, sold and afterReturn. Each step needs the state left by the one
// before, hence the ASSERT on every undo.
TEST_F(SalesUndo, AllowedUndoGivesBackEveryFigureAndPostsAgainTheSame)
{
    PublicState& s = pub();
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 3, 1299);
    // Another serial than the SN1000 that the refusal test sells from the same database.
    addLine(lines, "00005", 1, 6350, "SN1001");
    const QString start = figures();
    // 3 × 1299 + 6350 = 10247, of which 5000 is paid, so the open 5247 must be given back later as
    // well.
    const QString sale = sell(lines, "K0002", 10247, 5000);
    const QString sold = figures();

    // The sale partly returned against it; the return reversed: the sale is open again.
    DataSet part;
    createLines(part, PacketLayout::Lines);
    addLine(part, "00001", 1, 1299);
    addLine(part, "00005", 1, 6350, "SN1001");
    // 1299 + 6350 = 7649, with nothing paid out, returned against the sale through TH_ID.
    const QString xt = giveBack(part, "K0002", 7649, 0, sale);
    EXPECT_EQ(scalar("select th_zt from PJ_CK where id = " + qm::sql::quote(sale)), 1);
    const QString afterReturn = figures();
    DataSet p;
    undoPacket(p, xt, "反结账");
    ASSERT_EQ(undo(false, p), 0) << s.Result_Str.toStdString();
    // The snapshot includes th_zt, so equality also proves that the sale has lost its returned
    // mark.
    EXPECT_EQ(figures(), sold);
    // figures() does not read TempSheet, so the temporary document is checked apart: one row for
    // each of the two returned lines, under the old number.
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + qm::sql::quote(xt) + " and zt = 5 and SaveZT = 0"),
              2);
    EXPECT_EQ(text("select DD_ID from TempSheet where id = " + qm::sql::quote(xt)), sale);
    EXPECT_EQ(text("select U_Name from UseLog where Content like " + qm::sql::quote("%" + xt + "%")), "admin");

    // Posted again from that temporary return without TH_ID: the link to the sale is kept.
    DataSet again;
    createLines(again, PacketLayout::Lines);
    addLine(again, "00001", 1, 1299);
    addLine(again, "00005", 1, 6350, "SN1001");
    auto v = documentHead("K0002", 7649, 0);
    // old_id names the temporary return, whose DD_ID still holds the sale's number. That is the
    // only trace of the sale in this call.
    v.insert("old_id", xt);
    QString xt2;
    ASSERT_EQ(giveBack(again, v, &xt2), 0) << s.Result_Str.toStdString();
    // The new posting may get another number, and numbers are part of the snapshot, so the new one
    // is replaced by the old before comparing.
    EXPECT_EQ(figures().replace(xt2, xt), afterReturn);
    EXPECT_EQ(text("select TH_ID from PJ_CK where id = " + qm::sql::quote(xt2)), sale);
    // A second return of the sale is refused by the server.
    QString none;
    auto second = documentHead("K0002", 1299, 0);
    second.insert("TH_ID", sale);
    DataSet rest;
    createLines(rest, PacketLayout::Lines);
    // Two of the three pieces are still with the customer, so quantity is no obstacle; the refusal
    // comes from the sale already having a return.
    addLine(rest, "00001", 1, 1299);
    EXPECT_NE(giveBack(rest, second, &none), 0);
    EXPECT_EQ(s.Result_Str, "销售单 " + sale + " 已经做过退货，不能重复退货！");

    // Deleted in turn: the return, then the sale; every figure as before the sale.
    undoPacket(p, xt2, "退错了");
    // The return has to go first, since a sale with a return against it cannot be deleted.
    ASSERT_EQ(undo(true, p), 0) << s.Result_Str.toStdString();
    EXPECT_EQ(figures(), sold);
    undoPacket(p, sale, "开错客户");
    ASSERT_EQ(undo(true, p), 0) << s.Result_Str.toStdString();
    EXPECT_EQ(figures(), start);
    EXPECT_EQ(text("select dj_bz from TempSheet where id = " + qm::sql::quote(sale)), "删除原因：开错客户");
    // A deleted sale comes back with zt 4, where the reversed return had zt 5; again one row for
    // each line.
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + qm::sql::quote(sale) + " and zt = 4"), 2);

    // An exchange has no temporary kind: deleted, its lines stay in the log.
    DataSet back, out;
    createLines(back, PacketLayout::ExchangeLines);
    createLines(out, PacketLayout::ExchangeLines);
    addLine(out, "00002", 2, 329);
    DataSet swap;
    auto sv = documentHead("K0002", 658, 658);
    sv.remove("ckmc");
    sv.insert("ckmc_t", "主仓库");
    sv.insert("ckmc_s", "主仓库");
    buildHeader(swap, PacketLayout::ExchangeHeader, sv);
    QString hh;
    ASSERT_EQ(s._Server->Update_Xshh(s.Client_Database, s.Result_Str, hh, rpc::Variant::packet(swap.data()),
                                     rpc::Variant::packet(back.data()), rpc::Variant::packet(out.data())),
              0)
        << s.Result_Str.toStdString();
    undoPacket(p, hh, "换错了");
    ASSERT_EQ(undo(true, p), 0) << s.Result_Str.toStdString();
    EXPECT_EQ(figures(), start);
    const QString log = text("select Content from UseLog where Content like " + qm::sql::quote("%" + hh + "%"));
    // With no temporary document to fall back on, the log must hold the reason and each line as
    // goods×quantity@price, here two pieces at 329.
    EXPECT_TRUE(log.contains("换错了") && log.contains("00002×2@329.00")) << log.toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + qm::sql::quote(hh)), 0);
    // The database outlives this test, so the temporary documents it left are cleared.
    ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
}

}   // namespace
