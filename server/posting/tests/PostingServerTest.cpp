// The booking methods on the real server: the sign-in guard, Save_Temp_Dj and Spxx_Qcjz,
// and a server killed in the middle of a large save.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

using namespace qm;
using namespace qm::docs;

namespace {

class PostingServer : public qm::testing::ServerTest {
public:
    static void SetUpTestSuite()
    {
        qm::testing::TestServer::Options o;
        o.demo = true;
        startSuite(o);
    }

    double scalar(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        d.first();
        return d.isEmpty() ? -1 : d.field(0).asFloat();
    }
    QString text(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        d.first();
        return d.isEmpty() ? QStringLiteral("<none>") : d.field(0).asString();
    }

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

    static QHash<QString, Value> tempHead(int kind, const char* partner = "K0002")
    {
        return {{"Ghs_id", partner}, {"Ghs_Name", "客户"}, {"rq", "2026-12-16 10:30"},
                {"ckmc", "主仓库"},  {"ygmc", "张伟"},     {"fkfs", "现金"},
                {"bz", "先存着"},    {"U_name", "冒名"},   {"zt", kind}};
    }

    int saveTemp(DataSet& lines, DataSet& head)
    {
        PublicState& s = pub();
        return s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data()));
    }

    static void openingPackets(DataSet& goods, DataSet& serials, const char* goodsId, double quantity, double cost)
    {
        goods.close();
        goods.clearFieldDefs();
        goods.addFieldDef("p_id", FieldType::String, 50);
        goods.addFieldDef("w_name", FieldType::String, 50);
        goods.addFieldDef("Part_CB", FieldType::Currency);
        goods.addFieldDef("Part_Sl", FieldType::Currency);
        goods.addFieldDef("P_Unit", FieldType::String, 20);
        goods.addFieldDef("Chain_ID", FieldType::String, 20);
        goods.addFieldDef("u_name", FieldType::String, 20);
        goods.createDataSet();
        goods.append();
        goods.setValue("p_id", goodsId);
        goods.setValue("w_name", "主仓库");
        goods.setValue("Part_CB", Currency::fromDouble(cost));
        goods.setValue("Part_Sl", Currency::fromDouble(quantity));
        goods.post();
        serials.close();
        serials.clearFieldDefs();
        serials.addFieldDef("dj", FieldType::Currency);
        serials.addFieldDef("ch", FieldType::String, 50);
        serials.addFieldDef("ys", FieldType::String, 20);
        serials.addFieldDef("pz", FieldType::String, 100);
        serials.createDataSet();
    }

    static int openingStock(DataSet& goods, DataSet& serials)
    {
        PublicState& s = pub();
        return s._Server->Spxx_Qcjz(s.Client_Database, s.Result_Str, rpc::Variant::packet(goods.data()),
                                    rpc::Variant::packet(serials.data()));
    }
};

TEST_F(PostingServer, UnsignedConnectionIsRefused)
{
    DataSet lines, head;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 1, 1299);
    buildHeader(head, PacketLayout::TempHeader, tempHead(4));
    PublicState& s = pub();
    const auto stored = scalar("select count(*) from TempSheet");   // other tests' documents
    server().connectClient();                                       // a connection of its own, nobody signed in on it
    EXPECT_NE(saveTemp(lines, head), 0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    // Methods whose work is not built yet still ask for the operator first.
    QString djid;
    EXPECT_NE(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data())),
              0);
    EXPECT_EQ(s.Result_Str, "请先登录操作员！");
    server().signIn();
    EXPECT_EQ(scalar("select count(*) from TempSheet"), stored);
    EXPECT_NE(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data())),
              0);
    EXPECT_NE(s.Result_Str, "请先登录操作员！");
}

TEST_F(PostingServer, TemporaryDocumentIsStoredAndSavedAgainUnderItsNumber)
{
    server().signIn();
    ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
    DataSet lines, head;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 2, 1299);
    addLine(lines, "00002", 1, 329, "SN-T1");
    auto values = tempHead(4);
    values.insert("DD_ID", "XD202612160001");
    buildHeader(head, PacketLayout::TempHeader, values);
    ASSERT_EQ(saveTemp(lines, head), 0) << pub().Result_Str.toStdString();
    const QString number = text("select id from TempSheet");
    EXPECT_TRUE(number.startsWith("ZC"));
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + qm::sql::quote(number)), 2);
    EXPECT_EQ(text("select U_Name from TempSheet"), "admin");   // the operator signed in, not the packet's
    EXPECT_EQ(text("select dj_bz from TempSheet"), "先存着");
    EXPECT_EQ(text("select DD_ID from TempSheet"), "XD202612160001");
    EXPECT_EQ(scalar("select SaveZT from TempSheet"), 0);
    EXPECT_EQ(scalar("select count(*) from StockChange where id = " + qm::sql::quote(number)), 0);

    // Opened and saved again: the same number, the new lines only.
    lines.emptyDataSet();
    addLine(lines, "00001", 3, 1299);
    values.insert("old_id", number);
    buildHeader(head, PacketLayout::TempHeader, values);
    ASSERT_EQ(saveTemp(lines, head), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet"), 1);
    EXPECT_EQ(scalar("select sl from TempSheet where id = " + qm::sql::quote(number)), 3);
}

TEST_F(PostingServer, BadTemporaryDocumentsAreRefusedWithoutAWrite)
{
    server().signIn();
    ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
    struct Case {
        const char* name;
        std::function<void(DataSet& lines, DataSet& head)> make;
        const char* message;
    };
    auto good = [](DataSet& lines, DataSet& head, const QHash<QString, Value>& change) {
        createLines(lines, PacketLayout::Lines);
        addLine(lines, "00001", 1, 1299);
        auto v = tempHead(4);
        for (auto it = change.begin(); it != change.end(); ++it) v.insert(it.key(), it.value());
        buildHeader(head, PacketLayout::TempHeader, v);
    };
    const Case cases[] = {
        {"kind outside 2-5",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {{"zt", 7}});
         },
         "临时单据类型 7 不正确"},
        {"kind null",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             h.edit();
             h.fieldByName("zt").clear();
             h.post();
         },
         "临时单据类型 0 不正确"},
        {"two header rows",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             h.append();
             h.setValue("zt", 4);
             h.post();
         },
         "临时单据表头必须只有一行"},
        {"missing field",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             h.close();
             h.clearFieldDefs();
             h.addFieldDef("Ghs_id", FieldType::String, 20);
             h.createDataSet();
             h.append();
             h.post();
         },
         "临时单据表头缺少字段 Ghs_Name"},
        {"quantity 0",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             addLine(l, "00002", 0, 1);
         },
         "数量必须大于 0"},
        {"serial of quantity 2",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             addLine(l, "00002", 2, 1, "S");
         },
         "每行数量必须为 1"},
        {"unknown goods",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             addLine(l, "NOPE", 1, 1);
         },
         "商品编码 NOPE 不存在"},
        {"unknown customer",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {{"Ghs_id", "K9"}});
         },
         "客户 K9 不存在"},
        {"unknown supplier",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {{"zt", 2}, {"Ghs_id", "K0002"}});
         },
         "供货商 K0002 不存在"},
        {"unknown warehouse",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {{"ckmc", "后院"}});
         },
         "仓库 后院 不存在"},
        {"unknown payment method",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {{"fkfs", "金条"}});
         },
         "付款方式 金条 不存在"},
        {"no lines",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {});
             l.emptyDataSet();
         },
         "单据中没有商品"},
        {"replaces a document of another kind",
         [&](DataSet& l, DataSet& h) {
             good(l, h, {{"zt", 5}, {"old_id", "ZC-4"}});
         },
         "不是同一类的临时单据"},
    };
    ASSERT_TRUE(qm::testing::execStraight("insert into TempSheet (id, zt, P_ID, sl) values ('ZC-4', 4, '00001', 1)"));
    for (const Case& c : cases) {
        DataSet lines, head;
        c.make(lines, head);
        EXPECT_NE(saveTemp(lines, head), 0) << c.name;
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << pub().Result_Str.toStdString();
        EXPECT_EQ(scalar("select count(*) from TempSheet"), 1) << c.name;
    }
}

TEST_F(PostingServer, ACountersHeldSaleKeepsItsReturnLinesAndIsReplacedWhenHeldAgain)
{
    server().signIn();
    ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
    auto held = [](DataSet& lines, DataSet& head, const QHash<QString, Value>& change) {
        createLines(lines, PacketLayout::Lines);
        addLine(lines, "00001", 1, 1299);
        lines.edit();
        lines.setValue("dzl", 0.9);
        lines.setValue("bz", "销售");
        lines.post();
        addLine(lines, "00002", -1, 329, "SN-R1");   // a unit taken back on the same sale
        auto v = tempHead(41, "M0001");
        v.insert("fkfs", "现金");
        v.insert("bz", "前台挂单");
        for (auto it = change.begin(); it != change.end(); ++it) v.insert(it.key(), it.value());
        buildHeader(head, PacketLayout::TempHeader, v);
    };
    DataSet lines, head;
    held(lines, head, {});
    ASSERT_EQ(saveTemp(lines, head), 0) << pub().Result_Str.toStdString();
    const QString number = text("select id from TempSheet where zt = 41");
    EXPECT_TRUE(number.startsWith("ZC"));
    EXPECT_EQ(scalar("select count(*) from TempSheet where zt = 41 and U_Name = 'admin' and Provide_id = 'M0001' "
                     "and dj_bz = '前台挂单' and Temp_DateTime <> ''"),
              2);
    EXPECT_EQ(scalar("select dzl from TempSheet where P_ID = '00001'"), 0.9);
    EXPECT_EQ(text("select bz from TempSheet where P_ID = '00001'"), "销售");
    EXPECT_EQ(scalar("select sl from TempSheet where ch = 'SN-R1'"), -1);

    // Recalled and held again: the same sheet, its rows replaced.
    held(lines, head, {{"old_id", number}});
    lines.last();
    lines.deleteRecord();
    ASSERT_EQ(saveTemp(lines, head), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select count(*) from TempSheet where id = " + qm::sql::quote(number)), 1);
    // Its sheet deleted from the recall list meanwhile: held under a new number.
    ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
    ASSERT_EQ(saveTemp(lines, head), 0) << pub().Result_Str.toStdString();
    const QString renumbered = text("select id from TempSheet where zt = 41");
    EXPECT_TRUE(renumbered.startsWith("ZC"));
    EXPECT_NE(renumbered, number);

    ASSERT_TRUE(qm::testing::execStraight("insert into TempSheet (id, zt, P_ID, sl) values ('ZC-4', 4, '00001', 1)"));
    struct Case {
        const char* name;
        QHash<QString, Value> head;
        double quantity;
        const char* serial;
        const char* message;
    };
    const Case cases[] = {
        {"unknown member", {{"Ghs_id", "M9999"}}, 1, "", "会员 M9999 不存在"},
        {"quantity 0", {}, 0, "", "数量不能为 0"},
        {"serial of quantity -2", {}, -2, "S-2", "每行数量必须为 1"},
        {"replaces an office sale", {{"old_id", "ZC-4"}}, 1, "", "不是同一类的临时单据"},
    };
    for (const Case& c : cases) {
        held(lines, head, c.head);
        addLine(lines, "00003", c.quantity, 50, c.serial);
        EXPECT_NE(saveTemp(lines, head), 0) << c.name;
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << pub().Result_Str.toStdString();
        EXPECT_EQ(scalar("select count(*) from TempSheet"), 2) << c.name;
    }
}

TEST_F(PostingServer, OpeningStockEntryReplacesTheEarlierOne)
{
    // 00004 has a stock row but no movement yet.
    server().signIn();
    DataSet goods, serials;
    openingPackets(goods, serials, "00004", 6, 1000);
    ASSERT_EQ(openingStock(goods, serials), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00004' and W_Name = '主仓库'"), 6);
    EXPECT_EQ(scalar("select Part_CB from Stock where P_ID = '00004' and W_Name = '主仓库'"), 1000);
    EXPECT_EQ(scalar("select sum(T_SL) from StockChange where P_ID = '00004' and Zt = 1"), 6);
    EXPECT_EQ(text("select U_Name from StockChange where P_ID = '00004' and Zt = 1"), "admin");
    // With serials the quantity is theirs, each unit at its own cost.
    openingPackets(goods, serials, "00004", 0, 0);
    for (const char* sn : {"A1", "A2", "A3"}) {
        serials.append();
        serials.setValue("ch", sn);
        serials.setValue("dj", Currency::fromInt(QString::fromLatin1(sn) == "A3" ? 12 : 10));
        serials.setValue("ys", "黑色");
        serials.post();
    }
    ASSERT_EQ(openingStock(goods, serials), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00004' and W_Name = '主仓库'"), 3);
    EXPECT_EQ(scalar("select count(*) from StockChange where P_ID = '00004' and Zt = 1 and ys = '黑色'"), 3);
    // Once the goods moved otherwise in that warehouse, no new opening entry.
    ASSERT_TRUE(
        qm::testing::execStraight("insert into StockChange (id, Zt, P_ID, W_Name) values ('X', 9, '00004', '主仓库')"));
    EXPECT_NE(openingStock(goods, serials), 0);
    EXPECT_EQ(pub().Result_Str, "该商品已经发生过业务，不能期初建帐！");
    ASSERT_TRUE(qm::testing::execStraight("delete from StockChange where id = 'X'"));
}

TEST_F(PostingServer, DocumentsPostAndReverseThroughTheirMethods)
{
    server().signIn();
    PublicState& s = pub();
    auto headerOf = [](PacketLayout layout, QHash<QString, Value> v) {
        auto* h = new DataSet;
        v.insert("rq", "2026-12-16");
        v.insert("ckmc", "主仓库");
        v.insert("ygmc", "张伟");
        v.insert("U_name", "冒名");
        buildHeader(*h, layout, v);
        return std::unique_ptr<DataSet>(h);
    };
    DataSet lines;
    createLines(lines, PacketLayout::Lines);
    addLine(lines, "00001", 2, 1299);

    // A receipt whose serial is already in stock: result 1 with the serial; a refusal is -1.
    DataSet serialLines;
    createLines(serialLines, PacketLayout::Lines);
    addLine(serialLines, "00002", 1, 250, "SRV-1");
    auto receipt = headerOf(PacketLayout::DocumentHeader,
                            {{"ghs_id", "G0001"}, {"Ghs_Name", "广州华硕代理商"}, {"yfje", 250.0}});
    QString djid;
    ASSERT_EQ(s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(serialLines.data()),
                                   rpc::Variant::packet(receipt->data())),
              0)
        << s.Result_Str.toStdString();
    EXPECT_TRUE(djid.startsWith("JH"));
    EXPECT_EQ(s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(serialLines.data()),
                                   rpc::Variant::packet(receipt->data())),
              1);
    EXPECT_EQ(s.Result_Str, "SRV-1");
    auto unknown = headerOf(PacketLayout::DocumentHeader, {{"ghs_id", "G9"}});
    EXPECT_EQ(s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(unknown->data())),
              -1);

    // A sale, reversed: its lines come back as a temporary sale under its number. (Figures
    // relative to what the suite's other tests left.)
    const double stock = scalar("select Part_SL from Stock where P_ID = '00001' and W_Name = '主仓库'");
    const double cash = scalar("select dqje from Settlement where Settlement = '现金'");
    auto sale = headerOf(PacketLayout::SaleHeader,
                         {{"ghs_id", "K0002"},
                          {"Ghs_Name", "广州新星网吧"},
                          {"fkfs", "现金"},
                          {"yfje", 2598.0},
                          {"sfje", 2598.0},
                          {"bz", "到店自提"}});
    djid.clear();
    ASSERT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(sale->data())),
              0)
        << s.Result_Str.toStdString();
    EXPECT_TRUE(djid.startsWith("CK"));
    EXPECT_EQ(text("select U_Name from StockChange where id = " + qm::sql::quote(djid)), "admin");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00001' and W_Name = '主仓库'"), stock - 2);
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'"), cash + 2598);
    DataSet undo;
    undo.addFieldDef("id", FieldType::String, 20);
    undo.addFieldDef("Dj_zt", FieldType::Integer);
    undo.addFieldDef("W_Name", FieldType::String, 50);
    undo.addFieldDef("u_name", FieldType::String, 20);
    undo.addFieldDef("YF_je", FieldType::Currency);
    undo.addFieldDef("bz", FieldType::String, 200);
    undo.createDataSet();
    undo.append();
    undo.setValue("id", djid);
    undo.setValue("Dj_zt", 1);
    undo.setValue("YF_je", Currency::fromInt(2598));
    undo.setValue("bz", "反结账");
    undo.post();
    EXPECT_NE(s._Server->Update_Fjz_Rkd(s.Client_Database, s.Result_Str, rpc::Variant::packet(undo.data())), 0);
    EXPECT_EQ(s.Result_Str, "单据 " + djid + " 是销售单据，请在销售查询中处理！");
    ASSERT_EQ(s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, rpc::Variant::packet(undo.data())), 0)
        << s.Result_Str.toStdString();
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00001' and W_Name = '主仓库'"), stock);
    EXPECT_EQ(
        scalar("select count(*) from TempSheet where id = " + qm::sql::quote(djid) + " and zt = 4 and SaveZT = 0"), 1);
    EXPECT_EQ(text("select dj_bz from TempSheet where id = " + qm::sql::quote(djid)), "到店自提");
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'"), cash);

    // An exchange travels header first.
    DataSet back, out;
    createLines(back, PacketLayout::ExchangeLines);
    createLines(out, PacketLayout::ExchangeLines);
    addLine(out, "00001", 1, 1299);
    auto swap = headerOf(PacketLayout::ExchangeHeader,
                         {{"ghs_id", "K0002"},
                          {"Ghs_Name", "广州新星网吧"},
                          {"fkfs", "现金"},
                          {"ckmc_t", "维修仓库"},
                          {"ckmc_s", "主仓库"},
                          {"yfje", 1299.0},
                          {"sfje", 1299.0}});
    djid.clear();
    ASSERT_EQ(s._Server->Update_Xshh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(swap->data()),
                                     rpc::Variant::packet(back.data()), rpc::Variant::packet(out.data())),
              0)
        << s.Result_Str.toStdString();
    EXPECT_TRUE(djid.startsWith("HH"));
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00001' and W_Name = '主仓库'"), stock - 1);
    ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
}

// A server killed after a 500-line save wrote everything but before it committed.
TEST(PostingServerKilled, InsideALargeSaveLeavesNothing)
{
    QTemporaryDir marks;
    const QString mark = marks.filePath("paused");
    qm::testing::TestServer s;
    qm::testing::TestServer::Options o;
    o.demo = true;
    qputenv("QM_TEST_PAUSE_IN_SAVE", mark.toLocal8Bit());
    s.start(o);
    qunsetenv("QM_TEST_PAUSE_IN_SAVE");
    s.connectClient();
    s.signIn();
    DataSet goods, serials;
    PostingServer::openingPackets(goods, serials, "00004", 0, 0);
    for (int i = 0; i < 500; ++i) {
        serials.append();
        serials.setValue("ch", QStringLiteral("K%1").arg(i, 4, 10, QChar('0')));
        serials.setValue("dj", Currency::fromInt(250));
        serials.post();
    }
    std::thread call([&] {
        try {
            PostingServer::openingStock(goods, serials);
        } catch (...) {}
    });
    for (int i = 0; i < 600 && !QFile::exists(mark); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(mark)) << "the save never reached its pause";
    s.kill();
    call.join();
    s.disconnectClient();
    s.restart();
    s.connectClient();
    DataSet d;
    ASSERT_TRUE(Select_SQL("select count(*) from StockChange where P_ID = '00004'", d));
    d.first();
    EXPECT_EQ(d.field(0).asInteger(), 0);   // the demo's goods without movements, as before
    ASSERT_TRUE(Select_SQL("select Part_SL from Stock where P_ID = '00004' and W_Name = '主仓库'", d));
    d.first();
    EXPECT_EQ(d.field(0).asFloat(), 0);
    s.disconnectClient();
}

}   // namespace
