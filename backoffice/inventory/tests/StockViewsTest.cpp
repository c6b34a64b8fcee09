// The goods ledger, the cross table and the one-goods queries against the real server: the
// direction of every movement kind, the document-type filter, a ledger over all dates that ends
// on the stock the engine keeps, and the cross table's groups and totals.
#include "backoffice/inventory/StockViews.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"

using namespace qm;
using namespace qm::inventory;
using qm::inventory::test::InventoryServerTest;

namespace {

// Checks the goods ledger, the document preview and the cross table. The ledger is tested twice:
// on rows inserted straight into StockChange, which fix the direction and filter of each movement
// kind, and on documents saved through the server, where the running balance must meet the Stock
// table. The cross table test uses neither the fixture nor the database: it builds a source set in
// memory, lets fillCrossTable pivot it by warehouse and then checks values, column titles and the
// cost right.
class StockViewsServer : public InventoryServerTest {
protected:
    static StockFilter allWarehouses()
    {
        StockFilter f;
        f.warehouseItems = QStringList{"所有仓库"} + pub().Ware_Name;
        return f;
    }
    // A ledger filter wide enough to leave nothing out: all dates, all of the operator's
    // warehouses and the default document type. Tests then narrow one field at a time, so a
    // changed result comes from that field.
    static LedgerFilter ledgerOf(const QString& goods)
    {
        LedgerFilter f;
        f.goodsId = goods;
        f.from = "2000-01-01";
        f.to = "2099-12-31";
        f.warehouses = allWarehouses();
        return f;
    }
    // Every kind 1 to 17 once for 00004, stored with sl -3 and Unit_SL 2, in entry order.
    static void everyKind()
    {
        // Kind 1 becomes id K01 at 10:00:59 and kind 17 becomes K17 at 10:00:43. Time thus runs
        // against entry order, and a ledger sorted by Date_Time would come out reversed.
        QStringList rows;
        for (int zt = 1; zt <= 17; ++zt)
            rows << QStringLiteral("('K%1', %2, '00004', -3, 2, 10, 1, '主仓库', '2026-06-01 10:00:%3')")
                        .arg(zt, 2, 10, QLatin1Char('0'))
                        .arg(zt)
                        .arg(60 - zt, 2, 10, QLatin1Char('0'));   // later kinds earlier in the day
        // Only StockChange is written, not Stock, so these rows serve to test directions and
        // filters, not balances.
        ASSERT_TRUE(qm::testing::execStraight(
            "insert into StockChange (id, Zt, P_ID, Sl, Unit_SL, Dj, dzl, W_Name, Date_Time) values "
            + rows.join(',')));
    }
};

// Expected entries read kind:in/out. The stored -3 shows as 3 in rsl or csl according to kind,
// except that kind 4 keeps -3, kind 15 shows Unit_SL 2 and kind 17 counts in neither column.
TEST_F(StockViewsServer, LedgerCountsEachKindItsWayAndFiltersByDocumentType)
{
    everyKind();
    DataSet d;
    ASSERT_TRUE(Select_SQL(goodsLedgerSql(ledgerOf("00004")), d));
    QString directions;
    for (d.first(); !d.eof(); d.next())
        directions += QStringLiteral("%1:%2/%3 ")
                          .arg(d.fieldByName("zt").asInteger())
                          .arg(d.fieldByName("rsl").asFloat())
                          .arg(d.fieldByName("csl").asFloat());
    // Entry order, not time order; a sale keeps its sign, a loan counts its unit quantity.
    EXPECT_EQ(directions.trimmed(),
              "1:3/0 2:3/0 3:0/3 4:0/-3 5:3/0 6:0/3 7:0/3 8:3/0 9:0/3 10:3/0 11:0/3 12:3/0 13:3/0 "
              "14:0/3 15:0/2 16:3/0 17:0/0");

    struct Case {
        int item;
        const char* kinds;
    };
    // Item numbers are list positions, not kinds: item 6 covers both transfer kinds 7 and 8, and
    // item 9 means kind 11. Item 13 lies one past the last entry and must act like item 0, with no
    // filter.
    for (const Case& c :
         {Case{0, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"}, Case{6, "7,8"}, Case{9, "11"}, Case{10, "13"},
          Case{11, "15"}, Case{12, "16"}, Case{13, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"}}) {
        SCOPED_TRACE(documentTypeItems().value(c.item).toStdString());
        LedgerFilter f = ledgerOf("00004");
        f.documentType = c.item;
        ASSERT_TRUE(Select_SQL(goodsLedgerSql(f), d));
        QStringList kinds;
        for (d.first(); !d.eof(); d.next()) kinds << QString::number(d.fieldByName("zt").asInteger());
        EXPECT_EQ(kinds.join(','), c.kinds);
    }
    EXPECT_EQ(documentTypeItems().size(), 13);

    // A period and a warehouse narrow it; a goods code with a quote is only a code.
    LedgerFilter f = ledgerOf("00004");
    // The rows are dated 2026-06-01, so a period ending the day before must be empty.
    f.to = "2026-05-31";
    ASSERT_TRUE(Select_SQL(goodsLedgerSql(f), d));
    EXPECT_EQ(d.recordCount(), 0);
    f = ledgerOf("00004");
    // All inserted rows belong to 主仓库, so choosing the other warehouse must leave none.
    f.warehouses.warehouseIndex = int(f.warehouses.warehouseItems.indexOf("门市仓库"));
    ASSERT_TRUE(Select_SQL(goodsLedgerSql(f), d));
    EXPECT_EQ(d.recordCount(), 0);
    // If the quote ended the literal, the or condition would be true for every row and the ledger
    // would not be empty.
    ASSERT_TRUE(Select_SQL(goodsLedgerSql(ledgerOf("00004' or '1'='1")), d));
    EXPECT_EQ(d.recordCount(), 0);
}

// What the engine booked: purchase, transfer and sale. Over all dates each warehouse's ledger
// ends on its Stock row and on the newest KC_sl.
TEST_F(StockViewsServer, LedgerOverAllDatesEndsOnTheStockRow)
{
    // New goods of its own, so the ledger holds only the movements posted below and the balance
    // starts from zero.
    ASSERT_TRUE(qm::testing::execStraight("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values "
                                          "('LV001', '固态硬盘', '块', '00000003')"));
    PublicState& s = pub();
    QString djid;
    DataSet lines, head;
    docs::createLines(lines, docs::PacketLayout::Lines);
    addLine(lines, "LV001", 6, 250);
    header(head, docs::PacketLayout::DocumentHeader,
           {{"ghs_id", "G0001"}, {"Ghs_Name", "广州华硕代理商"}, {"yfje", 1500.0}});
    ASSERT_EQ(s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data())),
              0)
        << s.Result_Str.toStdString();
    // Kept apart because the next saves are handed the same djid variable; the preview checks at
    // the end need the receipt's number.
    const QString receipt = djid;
    docs::createLines(lines, docs::PacketLayout::Lines);
    addLine(lines, "LV001", 4, 250);
    header(head, docs::PacketLayout::TransferHeader, {{"ckmc1", "门市仓库"}});
    ASSERT_EQ(s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data())),
              0)
        << s.Result_Str.toStdString();
    docs::createLines(lines, docs::PacketLayout::Lines);
    // With 6 received, 4 transferred and 1 sold, 5 units remain over both warehouses.
    addLine(lines, "LV001", 1, 329);
    header(head, docs::PacketLayout::SaleHeader,
           {{"ghs_id", "K0002"}, {"Ghs_Name", "广州新星网吧"}, {"fkfs", "现金"}, {"yfje", 329.0}, {"sfje", 329.0}});
    ASSERT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(head.data())),
              0)
        << s.Result_Str.toStdString();

    for (const char* warehouse : {"主仓库", "门市仓库"}) {
        SCOPED_TRACE(warehouse);
        LedgerFilter f = ledgerOf("LV001");
        // The ledger has to be taken per warehouse: over both, the transfer's two rows cancel out
        // and a wrong warehouse on either would go unnoticed.
        f.warehouses.warehouseIndex = int(f.warehouses.warehouseItems.indexOf(warehouse));
        DataSet d;
        ASSERT_TRUE(Select_SQL(goodsLedgerSql(f), d));
        double balance = 0;
        // Sums in minus out over the whole ledger, which equals the stock only if no movement is
        // missing, doubled or counted the wrong way.
        for (d.first(); !d.eof(); d.next()) balance += d.fieldByName("rsl").asFloat() - d.fieldByName("csl").asFloat();
        const double stock = scalar(
            QStringLiteral("select Part_SL from Stock where P_ID = 'LV001' and W_Name = '%1'").arg(warehouse));
        EXPECT_DOUBLE_EQ(balance, stock);
        // KC_sl is the stock recorded with a movement, so only the last row in entry order can be
        // compared with the present stock.
        d.last();
        EXPECT_DOUBLE_EQ(d.fieldByName("KC_sl").asFloat(), stock);
    }

    // The document behind a row is previewed by its kind; kinds without one do nothing.
    const print::DocumentPreview before = print::setDocumentPreview([](report::Report&) {});
    // The number is the same in all three calls, so the kind alone decides whether there is a
    // document to preview.
    EXPECT_TRUE(previewDocument(2, receipt));
    EXPECT_FALSE(previewDocument(6, receipt));
    EXPECT_FALSE(previewDocument(15, receipt));
    // The handler outlives this test; left in place, the empty one would swallow previews in later
    // tests.
    print::setDocumentPreview(before);
}

// Goods in two of three warehouses: zeros in the third, the sums of both in 合计; one chosen
// warehouse makes one group; long names are cut; cost groups only for U_Kc 15 "1".
TEST(CrossTable, GroupsTotalsAndCostColumns)
{
    qm::testing::ensureApplication(true);
    DataSet source;
    // 200 characters leave room for the 60-character name, so the cut to 50 checked below happens
    // in the cross table and not in the source.
    for (const char* f : {"p_id", "p_name", "P_Unit", "w_name"}) source.addFieldDef(f, FieldType::String, 200);
    for (const char* f : {"part_cb", "part_sl", "P_RetailPrice"}) source.addFieldDef(f, FieldType::Float);
    source.createDataSet();
    const QString longName = QString(60, QChar(u'长'));
    const auto row = [&source](const QString& goods, const QString& name, const char* warehouse, double sl, double cb,
                               double price) {
        source.append();
        source.setValue("p_id", goods);
        source.setValue("p_name", name);
        source.setValue("P_Unit", "个");
        source.setValue("w_name", warehouse);
        source.setValue("part_sl", sl);
        source.setValue("part_cb", cb);
        source.setValue("P_RetailPrice", price);
        source.post();
    };
    // The two rows of goods A are separated by B, so the fill has to find an existing row by goods
    // code and cannot rely on neighbouring rows.
    row("A", longName, "主仓库", 5, 10, 20);
    row("B", "内存", "门市仓库", 2, 100, 150);
    row("A", longName, "维修仓库", 3, 12, 20);
    // A warehouse's position here is its group number: 主仓库 fills the F_1_ fields and 维修仓库 the F_3_
    // fields.
    const QStringList items{"所有仓库", "主仓库", "门市仓库", "维修仓库"};
    DataSet cds;
    crossTableLayout(cds, 3);
    fillCrossTable(source, cds, items);
    ASSERT_EQ(cds.recordCount(), 2);
    cds.first();
    EXPECT_EQ(cds.fieldByName("P_Name").asString(), longName.left(50));
    EXPECT_DOUBLE_EQ(cds.fieldByName("F_1_sl").asFloat(), 5);
    EXPECT_DOUBLE_EQ(cds.fieldByName("F_2_sl").asFloat(), 0);
    // Cost value is quantity times that warehouse's own cost: 3 x 12 = 36.
    EXPECT_DOUBLE_EQ(cds.fieldByName("F_3_cbzj").asFloat(), 36);
    EXPECT_DOUBLE_EQ(cds.fieldByName("sl").asFloat(), 8);
    // Total cost adds up the groups, 5 x 10 + 3 x 12 = 86, since the cost differs by warehouse;
    // the sales value is 8 x 20 = 160.
    EXPECT_DOUBLE_EQ(cds.fieldByName("cbzj").asFloat(), 86);
    EXPECT_DOUBLE_EQ(cds.fieldByName("xszj").asFloat(), 160);
    cds.next();
    EXPECT_DOUBLE_EQ(cds.fieldByName("F_1_xszj").asFloat(), 0);
    // Goods B: 2 x 150 = 300 in its only warehouse, and 0 rather than null in group 1 above.
    EXPECT_DOUBLE_EQ(cds.fieldByName("F_2_xszj").asFloat(), 300);
    fillCrossTable(source, cds, items);   // refilled, not added to
    EXPECT_EQ(cds.recordCount(), 2);

    struct Case {
        const char* name;
        int warehouse;
        bool cost;
        const char* titles;
    };
    // Three groups of five columns plus three totals give 18 titles. With one warehouse and no
    // cost there are three columns and two totals.
    for (const Case& c : {Case{"all, with cost", 0, true,
                               "数量 成本价 成本总额 销售价 销售总值 数量 成本价 成本总额 销售价 销售总值 数量 成本价 "
                               "成本总额 销售价 销售总值 "
                               "总数量 成本总额 销售总值"},
                          Case{"one warehouse, no cost", 2, false, "数量 销售价 销售总值 总数量 销售总值"}}) {
        SCOPED_TRACE(c.name);
        const QList<GridColumn> columns = crossTableColumns(items, c.warehouse, c.cost);
        QStringList titles;
        // The first three columns describe the goods, so groups start at index 3. Titles have two
        // levels split by a bar, and only the lower one is compared.
        for (int i = 3; i < columns.size(); ++i) titles << columns[i].title.section('|', 1);
        EXPECT_EQ(titles.join(' '), c.titles);
        EXPECT_EQ(columns[0].title, "商品信息|商品编码");
        if (c.warehouse) {
            // A single group keeps its warehouse's number, here F_2_sl, so the columns still match
            // the fields that fillCrossTable writes.
            EXPECT_EQ(columns[3].fieldName, QStringLiteral("F_%1_sl").arg(c.warehouse));
        }
        EXPECT_EQ(columns[3].width, 60);
    }
    // The cost groups need a "1" at position 15, not merely no "0".
    for (const auto& [rights, shown] : {std::pair{QString(15, '1'), true}, std::pair{QString(14, '1') + '0', false},
                                        std::pair{QString(14, '1'), false}}) {
        // Position 15 is index 14 of the string. A rights string of only 14 characters hides the
        // cost here, whereas the stock query form shows its cost column for the same string.
        pub().Qx[std::size_t(Module::Kc)] = rights;
        EXPECT_EQ(crossTableShowsCost(), shown) << rights.toStdString();
    }
}

}   // namespace
