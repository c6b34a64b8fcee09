// Loss, overage, transfer, bundling and splitting on the real server: each document's ledger
// rows, the stock and average cost after it, the invariants after every step, and every bad
// input refused with nothing written.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/tests/PostingFixture.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/AccountFile.h"

#include <functional>

using namespace qm;
using namespace qm::docs;

namespace {

// One line of a document, written in aggregate form so that a test gives just the leading fields
// it needs. For a bundle or split, quantity is the coefficient for one unit of the head's goods:
// the 2 of T26C under a head quantity of 4 becomes a total of 8.
struct Line {
    const char* goods;
    double quantity;
    double price = 0;
    const char* serial = "";
    const char* remark = "";
    const char* warehouse = "";   // bundle lines: where the component comes from / the result goes
    double total = -1;            // bundle lines: zsl; -1 = coefficient × the head's quantity
};

// The head of a document, meant for designated initializers: a test names the fields that differ
// and the rest keep these defaults. The names must follow the order of declaration. post() reads
// toWarehouse only for a transfer, and product, quantity and saveRecipe only for a bundle or
// split.
struct Head {
    const char* warehouse = "主仓库";
    const char* toWarehouse = "";
    const char* remark = "";
    const char* product = "";   // bundle and split
    double quantity = 0;
    bool saveRecipe = false;
};

// Selects both the packet layout and the server call in post(). The first three go through calls
// that hand back a document number; Bundle and Split go through calls that have no such parameter.
enum class Method { Loss, Overage, Transfer, Bundle, Split };

// Shared ground for the document tests: post() sends a document through the client's server
// interface, newestRows() and stock() read back what it booked as plain text, and
// expectInvariants() checks the account set as a whole. The stocktake tests derive from it to
// bring goods into stock the same way.
class StockDocuments : public qm::testing::ServerTest {
public:
    // googletest runs this once before the first test of a suite, and a derived fixture such as
    // Stocktakes inherits it for its own suite. The demo data is needed because the refusal cases
    // use goods 00001 to 00005 and serials such as SN1000, which no test here creates.
    static void SetUpTestSuite()
    {
        qm::testing::TestServer::Options o;
        o.demo = true;
        startSuite(o);
    }

protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        server().signIn();
    }

    // Reads the account set beside the client connection, for the invariant check and the
    // fingerprints. The caller owns the connection and must test it for null before use.
    static std::unique_ptr<sql::Database> openAccountSet() { return qm::testing::openAccountFile(server()); }

    // Goods of the test's own, so that no other test's documents change the figures.
    static void addGoods(const QString& code, double retail)
    {
        // The retail price matters for goods that come out of a split, where it weighs how the
        // cost is shared; elsewhere the tests pass 0. An ASSERT in a helper leaves only the
        // helper, so after a failed insert the test itself goes on and fails at the first document
        // that uses the goods.
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, "
                           "P_RetailPrice, P_StopUse, Kc_SP) values (%1, %2, '', '个', %3, 0, 0)")
                .arg(qm::sql::quote(code), qm::sql::quote(QStringLiteral("测试") + code))
                .arg(retail)));
    }

    // Builds the line and head packets for the method, sends them and returns the server's result:
    // 0 means booked, anything else refused, with the message in pub().Result_Str. That text
    // belongs to the latest call, so a test must read it before it posts again.
    static int post(Method m, const std::vector<Line>& lines, const Head& h, QString* number = nullptr)
    {
        // Bundle and split share one packet form: each line carries its own warehouse and total,
        // and the head names the product and its quantity.
        const bool assembly = m == Method::Bundle || m == Method::Split;
        DataSet l, head;
        createLines(l, assembly ? PacketLayout::BundleLines : PacketLayout::Lines);
        for (const Line& x : lines) {
            l.append();
            l.setValue("P_ID", x.goods);
            l.setValue("sl", x.quantity);
            l.setValue("dj", x.price);
            l.setValue("dzl", 1.0);
            l.setValue("zje", x.price * x.quantity);
            l.setValue("bz", x.remark);
            l.setValue("ch", x.serial);
            if (assembly) {
                // An empty line warehouse falls back to the head's. The split of T26P relies on
                // this: its results name no warehouse and so enter 门市仓库, where the product was.
                l.setValue("ckmc", *x.warehouse ? x.warehouse : h.warehouse);
                // The total normally follows from the coefficient, 0.25 × 4 = 1 for each of the
                // two T26D lines. A given total, 0 included, is sent as it stands, which lets a
                // test send one that does not fit: 3 where 2 × 2 makes 4.
                l.setValue("zsl", x.total >= 0 ? x.total : x.quantity * h.quantity);
            }
            l.post();
        }
        // The fixed date and minute are what newestRows() later expects on each ledger row, so the
        // two must be changed together.
        QHash<QString, Value> v{
            {"rq", "2026-12-16 09:30"}, {"ckmc", h.warehouse}, {"ygmc", "张伟"}, {"bz", h.remark}, {"U_name", "admin"}};
        if (m == Method::Transfer) v.insert("ckmc1", h.toWarehouse);
        // insert() replaces the value of a key already present, so the employee set above is sent
        // empty for a bundle or split.
        if (assembly) {
            v.insert("ygmc", "");
            v.insert("p_id", h.product);
            v.insert("sl", h.quantity);
            v.insert("Save_zt", h.saveRecipe);
        }
        // Loss and overage share the return header. The layout has to match the keys gathered
        // above: ckmc1 is added only for a transfer, and p_id, sl and Save_zt only for a bundle or
        // split.
        buildHeader(head,
                    m == Method::Transfer ? PacketLayout::TransferHeader
                        : assembly        ? PacketLayout::BundleHeader
                                          : PacketLayout::ReturnHeader,
                    v);
        PublicState& s = pub();
        const rpc::Variant lp = rpc::Variant::packet(l.data()), hp = rpc::Variant::packet(head.data());
        QString djid;
        int r = 0;
        switch (m) {
        case Method::Loss:
            r = s._Server->Save_KcBs(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Method::Overage:
            r = s._Server->Save_KcBy(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Method::Transfer:
            r = s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Method::Bundle:
            // No number comes back from this call or from the split, so djid stays empty; their
            // rows have to be found through the prefix in newestRows().
            r = s._Server->Update_KbSp(s.Client_Database, s.Result_Str, lp, hp);
            break;
        case Method::Split:
            r = s._Server->Update_CfSp(s.Client_Database, s.Result_Str, lp, hp);
            break;
        }
        // Assigned on refusal as well, so the caller's string shows whether a refused loss,
        // overage or transfer still gave out a number.
        if (number) *number = djid;
        return r;
    }

    // The rows of the newest document of a prefix: zt|ztsm|W_Name|w_name_kcdb|sign|InvoiceNO|T_SL|Cb|ch|sl
    static QString newestRows(const QString& prefix, QString* number = nullptr)
    {
        // The newest document is the greatest id under the prefix. This compares text, so it holds
        // as long as later numbers of one prefix sort after earlier ones.
        DataSet d;
        EXPECT_TRUE(Select_SQL(QStringLiteral("select max(id) from StockChange where id like %1")
                                   .arg(qm::sql::quote(prefix + QLatin1Char('%'))),
                               d));
        // The number is copied out first because the next query loads its rows into the same data
        // set.
        const QString id = d.value(0).toString();
        if (number) *number = id;
        EXPECT_TRUE(
            Select_SQL(QStringLiteral("select Zt, Ztsm, W_Name, isnull(w_name_kcdb, ''), Sl, InvoiceNO, T_SL, Cb, "
                                      "isnull(ch, ''), P_ID, id, Date_Time, Personnel_Name from StockChange "
                                      "where id = %1 order by auto_id")
                           .arg(qm::sql::quote(id)),
                       d));
        // One text line for each ledger row, in booking order and starting with the goods. The
        // plain loss reads T26A|9|库存报损|主仓库||-2|报损备注|0|8.6667| with nothing after the last bar, as
        // it has no serial.
        QStringList out;
        for (d.first(); !d.eof(); d.next()) {
            // Every row of a document shares its number and date.
            EXPECT_EQ(d.field(10).asString(), id);
            EXPECT_EQ(d.field(11).asString(), "2026-12-16 09:30");
            const double sl = d.field(4).asFloat();
            // The sign and the absolute quantity are separate arguments, so that an incoming row
            // shows its plus. Numbers print with up to six significant digits: an unrounded 52 / 6
            // would read 8.66667, so the expected 8.6667 also pins the cost to four decimals.
            out << QStringLiteral("%1|%2|%3|%4|%5|%6%7|%8|%9|%10")
                       .arg(d.field(9).asString())
                       .arg(d.field(0).asInteger())
                       .arg(d.field(1).asString(), d.field(2).asString(), d.field(3).asString(),
                            sl < 0 ? QStringLiteral("-") : QStringLiteral("+"), QString::number(std::abs(sl)),
                            d.field(5).asString())
                       .arg(d.field(6).asFloat())
                       .arg(QString::number(d.field(7).asFloat()) + QLatin1Char('|') + d.field(8).asString());
        }
        return out.join(QLatin1Char('\n'));
    }

    // Lists the warehouses that hold the goods as "warehouse quantity@cost", joined by commas.
    // Warehouses at 0 are left out, so goods transferred away completely show only the receiving
    // warehouse, and goods with no stock give an empty string.
    static QString stock(const QString& goods)
    {
        DataSet d;
        EXPECT_TRUE(
            Select_SQL(QStringLiteral("select W_Name, Part_SL, Part_CB from Stock where P_ID = %1 and Part_SL <> 0 "
                                      "order by W_Name")
                           .arg(qm::sql::quote(goods)),
                       d));
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << QStringLiteral("%1 %2@%3")
                       .arg(d.field(0).asString())
                       .arg(d.field(1).asFloat())
                       .arg(d.field(2).asFloat());
        return out.join(QStringLiteral(", "));
    }

    // Opens the account set anew at each call and reports each violation as a failure of its own
    // that does not stop the test, so one run shows them all under the step's name.
    static void expectInvariants(const QString& step)
    {
        auto db = openAccountSet();
        ASSERT_TRUE(db);
        for (const QString& v : posting::invariantViolations(*db))
            ADD_FAILURE() << step.toStdString() << ": " << v.toStdString();
    }
};

// One document together with what must be true after it. An empty rows text skips the ledger
// comparison, and goods not listed under stock are not compared.
struct Step {
    const char* what;
    Method method;
    std::vector<Line> lines;
    Head head;
    const char* prefix;
    const char* rows;   // one row a line: goods|zt|ztsm|W_Name|kcdb|±sl|InvoiceNO|T_SL|Cb|ch
    std::vector<std::pair<const char*, const char*>> stock;   // goods → "warehouse qty@cost, ..."
};

// The steps form one chain on the same goods: each starts from the stock and cost the earlier ones
// left. Moving, removing or changing a step therefore changes the expected figures of those after
// it.
TEST_F(StockDocuments, EachDocumentBooksItsRowsStockAndCost)
{
    for (const char* g : {"T26A", "T26S", "T26B", "T26C", "T26D", "T26P", "T26Q"}) addGoods(g, 0);
    // The two retail prices set the split of T26P. Its 2 units at 11 are worth 22; the results are
    // 2 T26R at 30 and 4 T26U at 15, 60 of retail value each, so each takes 11 of the cost: 11 / 2
    // = 5.5 and 11 / 4 = 2.75.
    addGoods("T26R", 30);
    addGoods("T26U", 15);

    // The costs follow the moving average. 5 at 8 plus 1 at 12 is 52 / 6 = 8.6667, and the later
    // loss and transfer go out at that, not at their own 9 or 99. The serial units average (100 +
    // 130) / 2 = 115, and each leaves at 115 whatever it came in at. The bundle costs 1 × 5 + 2 ×
    // 2 + 0.5 × 4 = 11 a unit, with the two T26D lines booked as one row of 2.
    const std::vector<Step> steps = {
        {"overage 5 at 8",
         Method::Overage,
         {{"T26A", 5, 8, "", "找到"}},
         {.remark = "盘盈"},
         "BY",
         "T26A|10|库存报溢|主仓库||+5|盘盈|5|8|",
         {{"T26A", "主仓库 5@8"}}},
        {"overage of 1 at 12 onto 5 at 8",
         Method::Overage,
         {{"T26A", 1, 12}},
         {},
         "BY",
         "T26A|10|库存报溢|主仓库||+1||1|12|",
         {{"T26A", "主仓库 6@8.6667"}}},
        {"serial overage",
         Method::Overage,
         {{"T26S", 1, 100, "T26-SN1"}, {"T26S", 1, 130, "T26-SN2"}},
         {},
         "BY",
         "T26S|10|库存报溢|主仓库||+1||1|100|T26-SN1\nT26S|10|库存报溢|主仓库||+1||1|130|T26-SN2",
         {{"T26S", "主仓库 2@115"}}},
        {"plain loss at its own price, out at the average cost",
         Method::Loss,
         {{"T26A", 2, 9, "", "摔坏"}},
         {.remark = "报损备注"},
         "BS",
         "T26A|9|库存报损|主仓库||-2|报损备注|0|8.6667|",
         {{"T26A", "主仓库 4@8.6667"}}},
        {"serial loss takes its own unit",
         Method::Loss,
         {{"T26S", 1, 50, "T26-SN2"}},
         {},
         "BS",
         "T26S|9|库存报损|主仓库||-1||0|115|T26-SN2",
         {{"T26S", "主仓库 1@115"}}},
        {"plain transfer at the sender's cost",
         Method::Transfer,
         {{"T26A", 3, 99}},
         {.toWarehouse = "门市仓库", .remark = "调货"},
         "DB",
         "T26A|7|调拔出库|主仓库|门市仓库|-3|调货|0|8.6667|\nT26A|8|调拔入库|门市仓库|主仓库|+3|调货|3|8.6667|",
         {{"T26A", "主仓库 1@8.6667, 门市仓库 3@8.6667"}}},
        {"serial transfer",
         Method::Transfer,
         {{"T26S", 1, 0, "T26-SN1"}},
         {.toWarehouse = "门市仓库"},
         "DB",
         "T26S|7|调拔出库|主仓库|门市仓库|-1||0|115|T26-SN1\nT26S|8|调拔入库|门市仓库|主仓库|+1||1|115|T26-SN1",
         {{"T26S", "门市仓库 1@115"}}},
        {"components in stock",
         Method::Overage,
         {{"T26B", 10, 5}, {"T26C", 10, 2}, {"T26D", 10, 4}},
         {},
         "BY",
         "T26B|10|库存报溢|主仓库||+10||10|5|\nT26C|10|库存报溢|主仓库||+10||10|2|\n"
         "T26D|10|库存报溢|主仓库||+10||10|4|",
         {}},
        {"bundle of 1, 2 and 0.5 (given as 0.25 twice) × 4 at the summed cost",
         Method::Bundle,
         {{"T26B", 1, 0, "", "", "主仓库"},
          {"T26C", 2, 0, "", "", "主仓库"},
          {"T26D", 0.25, 0, "", "", "主仓库"},
          {"T26D", 0.25, 0, "", "", "主仓库"}},
         {.warehouse = "门市仓库", .remark = "组装", .product = "T26P", .quantity = 4},
         "KB",
         "T26B|14|捆绑出库|主仓库||-4|组装|0|5|\nT26C|14|捆绑出库|主仓库||-8|组装|0|2|\n"
         "T26D|14|捆绑出库|主仓库||-2|组装|0|4|\nT26P|13|捆绑入库|门市仓库||+4|组装|4|11|",
         {{"T26B", "主仓库 6@5"}, {"T26C", "主仓库 2@2"}, {"T26D", "主仓库 8@4"}, {"T26P", "门市仓库 4@11"}}},
        {"split into two results by retail value",
         Method::Split,
         {{"T26R", 1}, {"T26U", 2}},
         {.warehouse = "门市仓库", .product = "T26P", .quantity = 2},
         "CF",
         "T26P|11|拆分出库|门市仓库||-2||0|11|\nT26R|12|拆分入库|门市仓库||+2||2|5.5|\n"
         "T26U|12|拆分入库|门市仓库||+4||4|2.75|",
         {{"T26P", "门市仓库 2@11"}, {"T26R", "门市仓库 2@5.5"}, {"T26U", "门市仓库 4@2.75"}}},
    };
    // A refused document ends the test at once, since the later steps would lack its stock.
    // Differences in rows, stock or invariants are only recorded, so the chain goes on and shows
    // them all.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(post(s.method, s.lines, s.head), 0) << pub().Result_Str.toStdString();
        if (*s.rows) {
            EXPECT_EQ(newestRows(QString::fromLatin1(s.prefix)), QString::fromUtf8(s.rows));
        }
        for (const auto& [goods, figures] : s.stock) EXPECT_EQ(stock(goods), QString::fromUtf8(figures)) << goods;
        expectInvariants(QString::fromUtf8(s.what));
    }
    // The unit transferred is in stock in the receiving warehouse only.
    DataSet d;
    // T_SL is what is still open of an incoming row. The overage row that brought the unit into
    // 主仓库 fell to 0 when it was transferred, which leaves the incoming transfer row as the one
    // match.
    ASSERT_TRUE(
        Select_SQL("select W_Name from StockChange where ch = 'T26-SN1' and T_SL > 0 and Zt in (1,2,5,8,10,12,16)", d));
    // Checked before the field is read, as the warehouse means nothing unless exactly one row was
    // found.
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.field(0).asString(), "门市仓库");
}

// Bundle lines from another warehouse than the product's, a serial component drawn unit by
// unit, and the recipe kept with repeated goods merged.
TEST_F(StockDocuments, BundleDrawsComponentsWhereTheyAreAndKeepsTheRecipe)
{
    for (const char* g : {"T27B", "T27S", "T27P"}) addGoods(g, 0);
    // The three serial units come in at different prices, so the average of (100 + 120 + 140) / 3
    // = 120 can be told apart from the first unit's own 100 in the rows the bundle books.
    ASSERT_EQ(post(Method::Overage,
                   {{"T27B", 6, 5}, {"T27S", 1, 100, "T27-S1"}, {"T27S", 1, 120, "T27-S2"}, {"T27S", 1, 140, "T27-S3"}},
                   {}),
              0)
        << pub().Result_Str.toStdString();
    // The T27S lines carry no serial, which leaves the choice of units to the server. Their
    // coefficients add up to 1, so a head quantity of 2 draws two units; T27B gives 1.5 × 2 = 3.
    ASSERT_EQ(post(Method::Bundle,
                   {{"T27B", 1.5, 0, "", "", "主仓库"},
                    {"T27S", 0.5, 0, "", "", "主仓库"},
                    {"T27S", 0.5, 0, "", "", "主仓库"}},
                   {.warehouse = "门市仓库", .remark = "整机", .product = "T27P", .quantity = 2, .saveRecipe = true}),
              0)
        << pub().Result_Str.toStdString();
    // Serial units leave oldest first, each on its own row; the product enters at Σ value / quantity:
    // (3 × 5 + 2 × 120) / 2 = 127.5.
    EXPECT_EQ(newestRows("KB"),
              QString::fromUtf8("T27B|14|捆绑出库|主仓库||-3|整机|0|5|\n"
                                "T27S|14|捆绑出库|主仓库||-1|整机|0|120|T27-S1\n"
                                "T27S|14|捆绑出库|主仓库||-1|整机|0|120|T27-S2\n"
                                "T27P|13|捆绑入库|门市仓库||+2|整机|2|127.5|"));
    // The unit left is T27-S3, which came in at 140 but stays in stock at the average of 120.
    EXPECT_EQ(stock("T27S"), "主仓库 1@120");
    EXPECT_EQ(stock("T27P"), "门市仓库 2@127.5");
    DataSet d;
    // The recipe holds coefficients for one product, not the totals drawn: 1.5 for T27B rather
    // than 3, and 1 for T27S from its two lines of 0.5.
    ASSERT_TRUE(Select_SQL("select P_ID_2, sl, zt from CfKb where P_ID_1 = 'T27P' order by P_ID_2", d));
    QStringList recipe;
    for (d.first(); !d.eof(); d.next())
        recipe << QStringLiteral("%1 %2 %3")
                      .arg(d.field(0).asString())
                      .arg(d.field(1).asFloat())
                      .arg(d.field(2).asInteger());
    EXPECT_EQ(recipe.join(", "), "T27B 1.5 2, T27S 1 2");
    // Saved again, the recipe is replaced, not added to.
    ASSERT_EQ(post(Method::Bundle, {{"T27B", 1, 0, "", "", "主仓库"}},
                   {.warehouse = "门市仓库", .product = "T27P", .quantity = 1, .saveRecipe = true}),
              0)
        << pub().Result_Str.toStdString();
    // The second bundle names T27B alone, so the one row expected shows that the T27S row of the
    // first recipe is gone as well.
    ASSERT_TRUE(Select_SQL("select P_ID_2, sl from CfKb where P_ID_1 = 'T27P' and zt = 2", d));
    EXPECT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.field(0).asString(), "T27B");
    expectInvariants(QStringLiteral("bundle"));
}

// The demo goods and price are ordinary, so the serial is the reason for the refusal, and the
// message has to name it.
TEST_F(StockDocuments, SerialOverageOfASoldUnitIsRefused)
{
    // SN1000 of the demo set was sold to a customer and is not back.
    EXPECT_NE(post(Method::Overage, {{"00005", 1, 5000, "SN1000"}}, {}), 0);
    EXPECT_TRUE(pub().Result_Str.contains("SN1000")) << pub().Result_Str.toStdString();
}

// One refused document. says is a part of the message and not the whole of it: enough to show that
// the refusal came from the rule under test and not from another one.
struct BadInput {
    const char* what;
    Method method;
    std::vector<Line> lines;
    Head head;
    const char* says;
};

// Because a refusal must leave no trace, the cases do not depend on each other and can be
// reordered or added to freely.
TEST_F(StockDocuments, BadInputIsRefusedAndChangesNothing)
{
    // The shortages are set against the demo stock, 10 of 00001 and 25 of 00002: a transfer of 26,
    // a component need of 30 × 1 and a split of 11 each go over it. A new case should break one
    // rule only, or another check may answer first with a different message.
    const std::vector<BadInput> cases = {
        {"unknown warehouse", Method::Loss, {{"00001", 1, 10}}, {.warehouse = "没有的仓库"}, "没有的仓库"},
        {"unknown receiving warehouse", Method::Transfer, {{"00001", 1}}, {.toWarehouse = "没有的仓库"}, "没有的仓库"},
        {"equal warehouses", Method::Transfer, {{"00001", 1}}, {.toWarehouse = "主仓库"}, "不能相同"},
        {"unknown goods", Method::Loss, {{"NOSUCH", 1, 10}}, {}, "NOSUCH"},
        {"goods not kept in stock", Method::Overage, {{"00003", 1, 10}}, {}, "不是库存商品"},
        {"quantity 0", Method::Loss, {{"00001", 0, 10}}, {}, "大于 0"},
        {"negative price", Method::Overage, {{"00001", 1, -1}}, {}, "负数"},
        {"serial line of quantity 2", Method::Overage, {{"00005", 2, 10, "T26-NEW"}}, {}, "数量必须为 1"},
        {"serial twice", Method::Loss, {{"00005", 1, 10, "SN1001"}, {"00005", 1, 10, "SN1001"}}, {}, "SN1001"},
        {"serial not in that warehouse", Method::Loss, {{"00005", 1, 10, "SN2001"}}, {}, "SN2001"},
        {"stock short", Method::Loss, {{"00001", 1000, 10}}, {}, "库存 10，本单 1000"},
        {"transfer stock short", Method::Transfer, {{"00002", 26}}, {.toWarehouse = "门市仓库"}, "00002"},
        {"no lines", Method::Loss, {}, {}, "没有商品"},
        {"bundle: product among its components",
         Method::Bundle,
         {{"00001", 1}},
         {.product = "00001", .quantity = 1},
         "要捆绑的商品与捆绑成的商品不能相同"},
        {"bundle: coefficient 0", Method::Bundle, {{"00002", 0}}, {.product = "00001", .quantity = 1}, "系数"},
        {"bundle: total not coefficient × quantity",
         Method::Bundle,
         {{"00002", 2, 0, "", "", "", 3}},
         {.product = "00001", .quantity = 2},
         "不符"},
        {"bundle: no lines", Method::Bundle, {}, {.product = "00001", .quantity = 1}, "请选择要捆绑的商品"},
        {"bundle: no product", Method::Bundle, {{"00002", 1}}, {.quantity = 1}, "请选择捆绑成的商品"},
        {"bundle: quantity 0", Method::Bundle, {{"00002", 1}}, {.product = "00001", .quantity = 0}, "大于 0"},
        {"bundle: component short",
         Method::Bundle,
         {{"00002", 30}},
         {.product = "00001", .quantity = 1},
         "库存 25，本单 30"},
        {"bundle: product not kept in stock",
         Method::Bundle,
         {{"00002", 1}},
         {.product = "00003", .quantity = 1},
         "不是库存商品"},
        {"split: source short",
         Method::Split,
         {{"00002", 1}},
         {.product = "00001", .quantity = 11},
         "库存 10，本单 11"},
        {"split: no results", Method::Split, {}, {.product = "00001", .quantity = 1}, "请选择拆分成的商品"},
        {"split: unknown result warehouse",
         Method::Split,
         {{"00002", 1, 0, "", "", "没有的仓库"}},
         {.product = "00001", .quantity = 1},
         "没有的仓库"},
    };
    auto db = openAccountSet();
    ASSERT_TRUE(db);
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so that a case that does write something fails alone and does
        // not make the following ones fail too.
        const QString before = posting::test::fingerprintOf(*db);
        QString number;
        EXPECT_NE(post(c.method, c.lines, c.head, &number), 0);
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.says))) << pub().Result_Str.toStdString();
        // This tells something for loss, overage and transfer; for a bundle or split post() hands
        // back an empty number in any event.
        EXPECT_TRUE(number.isEmpty());
        EXPECT_EQ(posting::test::fingerprintOf(*db), before);
    }
}

// ---- stocktakes ---------------------------------------------------------------------------

struct Counted {
    // recorded is the stock noted when the stocktake was made and counted is what was found. The
    // difference is what gets booked: 10 and 12 give an overage of 2, 10 and 8 a loss of 2.
    const char* goods;
    double recorded;
    double counted;
    // Sent as the price, and on posting as the cost too. The default equals the 5 at which the
    // tests bring in their plain goods, so an overage leaves the average cost at 5.
    double value = 5;
    const char* serial = "";
};

// The head shared by both stocktake calls. number goes out as pd_id when the open stocktake is
// saved and as old_id when it is posted, which is what ties the two together. pdzt is sent by
// saveOpen() only.
struct Stocktake {
    QString number = QStringLiteral("PD20261216093000");
    QString warehouse = QStringLiteral("主仓库");
    QString employee = QStringLiteral("张伟");
    int pdzt = 0;
};

// A stocktake goes through two calls: saveOpen() stores the count as open rows, and postCount()
// books the differences and closes it. storedRows() shows the first side, bookedRows() the ledger
// side.
class Stocktakes : public StockDocuments {
protected:
    // Sends the count as an open stocktake and returns the server's result, 0 for saved. The
    // difference goes along ready made, 8 - 10 = -2, and the head carries no date.
    static int saveOpen(const Stocktake& t, const std::vector<Counted>& rows)
    {
        DataSet list, head;
        createLines(list, PacketLayout::StocktakeList);
        for (const Counted& r : rows) {
            list.append();
            list.setValue("spid", r.goods);
            list.setValue("kcsl", r.recorded);
            list.setValue("dj", r.value);
            list.setValue("pdsl", r.counted);
            list.setValue("yksl", r.counted - r.recorded);
            list.setValue("ch", r.serial);
            list.setValue("zt", true);
            list.post();
        }
        buildHeader(head, PacketLayout::OpenStocktakeHeader,
                    {{"w_name", t.warehouse},
                     {"Personnel_Name", t.employee},
                     {"U_name", "admin"},
                     {"Chain_ID", "001"},
                     {"pd_id", t.number},
                     {"PDZT", t.pdzt}});
        PublicState& s = pub();
        return s._Server->Update_Kcpd_Temp(s.Client_Database, s.Result_Str, rpc::Variant::packet(list.data()),
                                           rpc::Variant::packet(head.data()));
    }

    // Sends the recorded and counted quantities without the difference, under other field names
    // than saveOpen(). The returned number is dropped, since one count can book a loss and an
    // overage under two numbers; the tests look the rows up by goods instead.
    static int postCount(const Stocktake& t, const std::vector<Counted>& rows)
    {
        DataSet lines, head;
        createLines(lines, PacketLayout::StocktakeLines);
        for (const Counted& r : rows) {
            lines.append();
            lines.setValue("P_ID", r.goods);
            lines.setValue("kcsl", r.recorded);
            lines.setValue("dj", r.value);
            lines.setValue("pdsl", r.counted);
            lines.setValue("ch", r.serial);
            lines.setValue("kccb", r.value);
            lines.setValue("dzl", 1.0);
            lines.post();
        }
        buildHeader(head, PacketLayout::DocumentHeader,
                    {{"rq", "2026-12-16"},
                     {"ckmc", t.warehouse},
                     {"ygmc", t.employee},
                     {"bz", "库存盘点"},
                     {"U_name", "admin"},
                     {"old_id", t.number}});
        PublicState& s = pub();
        QString djid;
        return s._Server->Save_KcPd(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(head.data()));
    }

    // PDZT|P_ID|Part_SL|PD_SL|Date_Time of the stocktake's rows.
    static QStringList storedRows(const QString& number)
    {
        // The time is cut to its first ten characters, the date, so that the expected texts need
        // no time of day.
        DataSet d;
        EXPECT_TRUE(Select_SQL(
            QStringLiteral("select PDZT, P_ID, Part_SL, PD_SL, Date_Time, P_Name from StockPD where PD_ID = %1 "
                           "order by P_ID, ch")
                .arg(qm::sql::quote(number)),
            d));
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(d.field(0).asInteger())
                       .arg(d.field(1).asString())
                       .arg(d.field(2).asFloat())
                       .arg(d.field(3).asFloat())
                       .arg(d.field(4).asString().left(10));
        return out;
    }

    // Zt|P_ID|±sl|ch|InvoiceNO|Date_Time of the ledger rows a stocktake booked.
    // The stocktake rows of the test's own goods.
    static QStringList bookedRows(const QStringList& goods)
    {
        // The goods list must not be empty, or the SQL would hold an empty in (). The PD prefix
        // keeps out the overages and losses that the tests post themselves to set up or move the
        // stock.
        QStringList quoted;
        for (const QString& g : goods) quoted << qm::sql::quote(g);
        DataSet d;
        EXPECT_TRUE(
            Select_SQL(QStringLiteral("select Zt, P_ID, Sl, isnull(ch, ''), InvoiceNO, Date_Time, id from StockChange "
                                      "where P_ID in (%1) and id like 'PD%' order by auto_id")
                           .arg(quoted.join(QStringLiteral(", "))),
                       d));
        QStringList out;
        for (d.first(); !d.eof(); d.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(d.field(0).asInteger())
                       .arg(d.field(1).asString())
                       .arg(d.field(2).asFloat())
                       .arg(d.field(3).asString(), d.field(4).asString(), d.field(5).asString());
        return out;
    }
};

// The count of 8 and 12 against 10 each books a loss of 2 and an overage of 2 under two
// numbers; the open rows become history, and the same stocktake cannot post twice.
TEST_F(Stocktakes, PostBooksLossAndOverageAndClosesTheStocktake)
{
    addGoods("T28A", 0);
    addGoods("T28B", 0);
    // Both goods start at 10 at 5, so the snapshot of 10 in the rows below agrees with the real
    // stock.
    ASSERT_EQ(post(Method::Overage, {{"T28A", 10, 5}, {"T28B", 10, 5}}, {}), 0) << pub().Result_Str.toStdString();
    Stocktake t;
    t.number = QStringLiteral("PD20261216090001");
    const std::vector<Counted> rows = {{"T28A", 10, 8}, {"T28B", 10, 12}};
    ASSERT_EQ(saveOpen(t, rows), 0) << pub().Result_Str.toStdString();
    const QStringList firstSave = storedRows(t.number);
    ASSERT_EQ(saveOpen(t, rows), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(storedRows(t.number), firstSave) << "saved twice, kept once, first time kept";
    // Guards the indexing below: with no rows stored, firstSave[0] would be out of range.
    ASSERT_EQ(firstSave.size(), 2);
    // Compared only up to the date, because the save sends none. After the post the rows are
    // expected with the 2026-12-16 of the posting head.
    EXPECT_TRUE(firstSave[0].startsWith(QStringLiteral("0|T28A|10|8|")));

    ASSERT_EQ(postCount(t, rows), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(bookedRows({"T28A", "T28B"}),
              QStringList({"9|T28A|-2||库存盘点|2026-12-16", "10|T28B|2||库存盘点|2026-12-16"}));
    DataSet d;
    ASSERT_TRUE(
        Select_SQL("select count(distinct id) from StockChange where P_ID in ('T28A', 'T28B') and id like 'PD%'", d));
    EXPECT_EQ(d.field(0).asInteger(), 2) << "loss and overage under their own numbers";
    EXPECT_EQ(stock("T28A"), "主仓库 8@5");
    EXPECT_EQ(stock("T28B"), "主仓库 12@5");
    // PDZT turns from 0 to 1, while the recorded 10 and the counted quantities stay as they were
    // saved; the new stock is not written back into them.
    EXPECT_EQ(storedRows(t.number), QStringList({"1|T28A|10|8|2026-12-16", "1|T28B|10|12|2026-12-16"}));
    expectInvariants(QStringLiteral("after the post"));

    auto db = openAccountSet();
    ASSERT_TRUE(db);
    // The fingerprint is taken after the successful post, so it shows that neither the second post
    // nor a new save under the closed number writes anything.
    const QString before = posting::test::fingerprintOf(*db);
    EXPECT_NE(postCount(t, rows), 0);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("已经修正库存"))) << pub().Result_Str.toStdString();
    EXPECT_NE(saveOpen(t, rows), 0);
    EXPECT_EQ(posting::test::fingerprintOf(*db), before);
}

// What moved after the stocktake was made stays in effect: the count books the difference
// against the quantity recorded then. A serial unit counted 0 is lost only while it is still
// there.
TEST_F(Stocktakes, DifferencesBookAgainstTheSnapshot)
{
    addGoods("T2DC", 0);
    addGoods("T2DS", 0);
    ASSERT_EQ(
        post(Method::Overage,
             {{"T2DC", 10, 5}, {"T2DS", 1, 100, "T2D-S1"}, {"T2DS", 1, 100, "T2D-S2"}, {"T2DS", 1, 100, "T2D-S3"}}, {}),
        0)
        << pub().Result_Str.toStdString();
    Stocktake t;
    t.number = QStringLiteral("PD20261216090002");
    // The first two serial units are counted as missing and the third as present; all of them are
    // still in stock at this point.
    const std::vector<Counted> rows = {
        {"T2DC", 10, 8}, {"T2DS", 1, 0, 100, "T2D-S1"}, {"T2DS", 1, 0, 100, "T2D-S2"}, {"T2DS", 1, 1, 100, "T2D-S3"}};
    ASSERT_EQ(saveOpen(t, rows), 0) << pub().Result_Str.toStdString();
    // Since then: 3 of the goods and the second unit left the warehouse.
    ASSERT_EQ(post(Method::Loss, {{"T2DC", 3, 5}, {"T2DS", 1, 100, "T2D-S2"}}, {}), 0)
        << pub().Result_Str.toStdString();
    // The same rows are sent as were saved, still with 10 recorded, although only 7 of T2DC are in
    // stock by now.
    ASSERT_EQ(postCount(t, rows), 0) << pub().Result_Str.toStdString();
    // There is no row for T2D-S2: it was counted 0 but had already left through the loss, and
    // booking it again would take it out twice. T2D-S3 was found, so it has no difference to book.
    EXPECT_EQ(bookedRows({"T2DC", "T2DS"}),
              QStringList({"9|T2DC|-2||库存盘点|2026-12-16", "9|T2DS|-1|T2D-S1|库存盘点|2026-12-16"}));
    // 10 - 3 lost since - 2 from the count = 5. Booking against the present stock would have set
    // it to the counted 8 and undone the loss of 3.
    EXPECT_EQ(stock("T2DC"), "主仓库 5@5");
    EXPECT_EQ(stock("T2DS"), "主仓库 1@100");
    expectInvariants(QStringLiteral("after the post"));
}

struct BadStocktake {
    const char* what;
    bool open;   // Update_Kcpd_Temp, else Save_KcPd
    Stocktake head;
    std::vector<Counted> rows;
    const char* says;
};

// Covers both calls in one table, since saving and posting check much the same things but each has
// refusals of its own.
TEST_F(Stocktakes, BadInputIsRefusedAndChangesNothing)
{
    addGoods("T28D", 0);
    addGoods("T28E", 0);
    ASSERT_EQ(post(Method::Overage, {{"T28D", 10, 5}, {"T28E", 1, 100, "T28-E1"}}, {}), 0)
        << pub().Result_Str.toStdString();
    // A real open stocktake for 门市仓库, saved before any fingerprint is taken. here then uses its
    // number with the default 主仓库, and both saving and posting must be refused with the warehouse
    // that holds the number.
    Stocktake elsewhere;
    elsewhere.number = QStringLiteral("PD20261216090003");
    elsewhere.warehouse = QStringLiteral("门市仓库");
    ASSERT_EQ(saveOpen(elsewhere, {{"T28D", 0, 0}}), 0) << pub().Result_Str.toStdString();
    Stocktake here;
    here.number = elsewhere.number;
    Stocktake noNumber;
    noNumber.number.clear();
    Stocktake posted;
    posted.pdzt = 1;
    Stocktake nowhere;
    nowhere.warehouse = QStringLiteral("没有的仓库");
    // An empty head stands for the default Stocktake. The loss case records 30 and counts 0, which
    // makes a loss of 30 against the 10 in stock.
    const std::vector<BadStocktake> cases = {
        {"post without a number", false, noNumber, {{"T28D", 10, 8}}, "请先保存盘点单"},
        {"open save without a number", true, noNumber, {{"T28D", 10, 8}}, "盘点单号不能为空"},
        {"open save with PDZT 1", true, posted, {{"T28D", 10, 8}}, "必须为 0"},
        {"serial counted 2", false, {}, {{"T28E", 1, 2, 100, "T28-E1"}}, "序列号商品的盘点数量只能为0或1"},
        {"serial counted 2, open", true, {}, {{"T28E", 1, 2, 100, "T28-E1"}}, "序列号商品的盘点数量只能为0或1"},
        {"loss above the present stock", false, {}, {{"T28D", 30, 0}}, "T28D"},
        {"unknown goods", false, {}, {{"NOSUCH", 1, 0}}, "NOSUCH"},
        {"unknown warehouse", true, nowhere, {{"T28D", 10, 8}}, "没有的仓库"},
        {"empty list", false, {}, {}, "没有商品"},
        {"negative count", true, {}, {{"T28D", 10, -1}}, "负数"},
        {"number open for another warehouse", true, here, {{"T28D", 10, 8}}, "门市仓库"},
        {"post of a number open for another warehouse", false, here, {{"T28D", 10, 8}}, "门市仓库"},
    };
    auto db = openAccountSet();
    ASSERT_TRUE(db);
    for (const BadStocktake& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = posting::test::fingerprintOf(*db);
        // The open flag picks the call. Result_Str is read right after it, before another call can
        // replace the message.
        EXPECT_NE(c.open ? saveOpen(c.head, c.rows) : postCount(c.head, c.rows), 0);
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.says))) << pub().Result_Str.toStdString();
        EXPECT_EQ(posting::test::fingerprintOf(*db), before);
    }
}

}   // namespace
