// The stock query's figures against a ledger the posting engine wrote on the real server:
// per goods the stock list, the warehouse and category totals, Stock and the open lots agree;
// search texts are found literally and a forged category selection is refused.
#include "backoffice/inventory/StockQueries.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"

#include <map>

using namespace qm;
using qm::inventory::test::InventoryServerTest;
using namespace qm::docs;
using namespace qm::inventory;

namespace {

// Posts documents through the server's own save calls, then checks that the stock query builders
// report what those calls booked. Each test fills a StockFilter, turns it into SQL with a builder
// and runs it; the figure tests fold the rows into a map by key, so differently grouped queries
// can be compared directly. The builders that take a category selection return an optional, empty
// when they refuse it. The figures are compared with tables read in the same test rather than with
// fixed totals, so other stock in the database does no harm.
class StockQueriesServer : public InventoryServerTest {
protected:
    // Adds up value over all rows that share a key, so goods held in two warehouses come out as
    // one total. This lets a per-warehouse table such as Stock be compared with a list that has
    // one row per goods.
    static std::map<QString, double> byKey(const QString& sql, const char* key, const char* value)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        std::map<QString, double> out;
        for (d.first(); !d.eof(); d.next()) out[d.fieldByName(key).asString()] += d.fieldByName(value).asFloat();
        return out;
    }
    // A receipt with a serial unit, a transfer to 门市仓库 and a sale: stock in two warehouses.
    static void postLedger(const char* serial)
    {
        PublicState& s = pub();
        QString djid;
        DataSet lines, head;
        createLines(lines, PacketLayout::Lines);
        addLine(lines, "00001", 3, 1000);
        addLine(lines, "00002", 1, 250, serial);
        // yfje must match the lines: 3 x 1000 + 1 x 250 = 3250.
        header(head, PacketLayout::DocumentHeader,
               {{"ghs_id", "G0001"}, {"Ghs_Name", "广州华硕代理商"}, {"yfje", 3250.0}});
        // Every save returns 0 on success. An ASSERT in this helper leaves only the helper, so the
        // calling test still runs on after a failed save.
        ASSERT_EQ(s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        createLines(lines, PacketLayout::Lines);
        addLine(lines, "00001", 2, 1000);
        addLine(lines, "00002", 1, 250, serial);
        header(head, PacketLayout::TransferHeader, {{"ckmc1", "门市仓库"}});
        ASSERT_EQ(s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        // After this sale the three documents have added 2 of 00001 (3 received, 1 sold) and 1 of
        // 00002; the transfer only moves stock between warehouses.
        createLines(lines, PacketLayout::Lines);
        addLine(lines, "00001", 1, 1299);
        header(
            head, PacketLayout::SaleHeader,
            {{"ghs_id", "K0002"}, {"Ghs_Name", "广州新星网吧"}, {"fkfs", "现金"}, {"yfje", 1299.0}, {"sfje", 1299.0}});
        ASSERT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
    }
    static StockFilter allWarehouses()
    {
        StockFilter f;
        // Entry 0 stands for all warehouses and the operator's own follow, so an index found in
        // this list can be used directly as warehouseIndex.
        f.warehouseItems = QStringList{"所有仓库"} + pub().Ware_Name;
        f.hideZero = false;
        return f;
    }
};

TEST_F(StockQueriesServer, FiguresAgreeWithTheEngine)
{
    postLedger("SQ-1");
    StockFilter f = allWarehouses();
    ASSERT_GE(f.warehouseItems.size(), 3);
    const auto listed = byKey(*stockByGoodsSql(f), "P_ID", "zsl");
    const auto stored = byKey("select P_ID, Part_SL from Stock", "P_ID", "Part_SL");
    // T_SL is what is left of a lot. The kinds listed are the ones that bring goods in, so their
    // remainders must add up to the stock.
    const auto lots = byKey("select P_ID, T_SL from StockChange where Zt in (1, 2, 5, 8, 10, 12, 13, 16)", "P_ID",
                            "T_SL");
    ASSERT_FALSE(listed.empty());
    for (const auto& [goods, quantity] : stored) {
        SCOPED_TRACE(goods.toStdString());
        if (!listed.count(goods)) continue;   // goods without a category are no row of the list
        EXPECT_DOUBLE_EQ(listed.at(goods), quantity);
        // Goods without any incoming row count as 0 and must then have no stock either.
        EXPECT_DOUBLE_EQ(lots.count(goods) ? lots.at(goods) : 0.0, quantity);
    }
    double total = 0;
    for (const auto& [goods, quantity] : listed) total += quantity;
    double byWarehouse = 0;
    for (const auto& [w, q] : byKey(stockByWarehouseSql(f), "w_name", "zsl")) byWarehouse += q;
    double byCategory = 0;
    for (const auto& [c, q] : byKey(*stockByCategorySql(f), "P_Specifications", "zsl")) byCategory += q;
    EXPECT_DOUBLE_EQ(byWarehouse, total);
    EXPECT_DOUBLE_EQ(byCategory, total);

    // One warehouse: the transferred units, the serial unit among them.
    f.warehouseIndex = int(f.warehouseItems.indexOf("门市仓库"));
    f.hideZero = true;
    const auto shop = byKey(*stockByGoodsSql(f), "P_ID", "zsl");
    // Whole maps are compared, so a missing or extra goods code fails as well as a wrong quantity.
    // The expected side leaves out zero rows because hideZero is now set.
    EXPECT_EQ(shop,
              byKey("select P_ID, Part_SL from Stock where W_Name = '门市仓库' and Part_SL <> 0", "P_ID", "Part_SL"));
    EXPECT_GE(shop.at("00002"), 1);
    EXPECT_EQ(byKey(stockByWarehouseSql(f), "w_name", "zsl"),
              byKey("select W_Name, Part_SL from Stock where W_Name = '门市仓库'", "W_Name", "Part_SL"));
    // An operator without warehouses sees nothing.
    f.warehouseItems = QStringList{"所有仓库"};
    // Index 0 with no warehouse behind it must not widen into every warehouse there is.
    f.warehouseIndex = 0;
    EXPECT_TRUE(byKey(*stockByGoodsSql(f), "P_ID", "zsl").empty());
}

TEST_F(StockQueriesServer, SearchTextsAreLiteralAndCategoriesChecked)
{
    struct Case {
        const char* name;
        QString text;
        bool finds00001;
        bool findsAll;
    };
    StockFilter f = allWarehouses();
    // Row count without a search text, the yardstick for findsAll below.
    const size_t all = byKey(*stockByGoodsSql(f), "P_ID", "zsl").size();
    // Blank text means no filter. The quote must neither break the statement nor match, and % and
    // _ must not act as LIKE wildcards, which would return every row.
    for (const Case& c :
         {Case{"code", "00001", true, false}, Case{"blank", "   ", true, true}, Case{"quote", "0'1", false, false},
          Case{"percent", "%", false, false}, Case{"underscore", "_", false, false}}) {
        SCOPED_TRACE(c.name);
        f.text = c.text;
        const auto rows = byKey(*stockByGoodsSql(f), "P_ID", "zsl");
        EXPECT_EQ(rows.count("00001") == 1, c.finds00001);
        EXPECT_EQ(rows.size() == all, c.findsAll);
    }
    f.text.clear();
    // Refused in turn: text that closes the bracket, a code without quotes, a trailing comma and a
    // doubled quote inside a code.
    for (const char* bad : {"'01') or (1=1", "01", "'01',", "'0''1'"}) {
        f.categories = QString::fromUtf8(bad);
        EXPECT_FALSE(stockByGoodsSql(f)) << bad;
        EXPECT_FALSE(stockByCategorySql(f)) << bad;
    }
    // Well formed but unknown: the selection is accepted and simply finds nothing.
    f.categories = "'nope'";
    EXPECT_TRUE(byKey(*stockByGoodsSql(f), "P_ID", "zsl").empty());
}

TEST_F(StockQueriesServer, SerialMovementsFollowTheUnit)
{
    postLedger("SQ-2");
    DataSet d;
    // The unit was posted as SQ-2, so the search has to trim the text and ignore case.
    ASSERT_TRUE(Select_SQL(serialMovementsSql(" sq-2 "), d));
    QStringList kinds;
    for (d.first(); !d.eof(); d.next())
        kinds << d.fieldByName("ztsm").asString() + '@' + d.fieldByName("w_name").asString();
    // The sale took only 00001, so the unit has three movements, and the transfer shows as one row
    // out and one row in.
    EXPECT_EQ(kinds, (QStringList{"采购入库@主仓库", "调拔出库@主仓库", "调拔入库@门市仓库"}));
}

}   // namespace
