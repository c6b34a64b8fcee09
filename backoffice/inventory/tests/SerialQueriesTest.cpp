// Serial units on the real server: the in-stock list follows what the engine booked, and the
// serial change replaces a number everywhere with its log row, or writes nothing.
#include "backoffice/inventory/SerialQueries.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "backoffice/inventory/StockDocumentQueries.h"
#include "tests/fixture/QueryPlan.h"

using namespace qm;
using qm::inventory::test::InventoryServerTest;
using namespace qm::docs;
using namespace qm::inventory;

namespace {

// listed() reads a serial through the same in-stock query the program uses, and post() books one
// document for it through the server's save methods. A test alternates the two to see whether the
// list follows the bookings.
class SerialServer : public InventoryServerTest {
protected:
    // Warehouse and age of each listed unit of the serial.
    static QString listed(const QString& serial)
    {
        // The list holds the entry for all warehouses followed by each name, and only the text
        // narrows the result, so a unit is found wherever it is.
        StockFilter f;
        f.warehouseItems = QStringList{"所有仓库"} + pub().Ware_Name;
        f.text = serial;
        DataSet d;
        EXPECT_TRUE(Select_SQL(*inStockSerialsSql(f, true), d));
        QString out;
        // Each unit adds warehouse, slash, age and a blank; the last blank is trimmed. A serial
        // that is not in stock therefore gives an empty string.
        for (d.first(); !d.eof(); d.next())
            out += d.fieldByName("W_Name").asString() + '/' + d.fieldByName("zl").asString() + ' ';
        return out.trimmed();
    }
    // Selects the server's save method only. The header layout is a separate argument, and the
    // caller has to pass the one that belongs to the document.
    enum class Doc { Receipt, Transfer, Sale };
    // Books one unit of goods 00002 with the given serial and returns the engine's result, 0 for
    // success. The caller asserts on that result because each later document needs the one before
    // it: a unit that was not received cannot be moved or sold.
    static int post(Doc doc, PacketLayout layout, QHash<QString, Value> head, const char* serial)
    {
        DataSet lines, h;
        createLines(lines, PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", "00002");
        lines.setValue("sl", 1.0);
        lines.setValue("dj", 250.0);
        lines.setValue("dzl", 1.0);
        lines.setValue("zje", 250.0);
        lines.setValue("ch", serial);
        lines.post();
        // Dated today, which is why a unit just received is listed with age 1.
        head.insert("rq", QDate::currentDate().toString("yyyy-MM-dd"));
        // Only a default: the sale names 门市仓库 itself, because the transfer has moved the unit
        // there by then.
        if (!head.contains("ckmc")) head.insert("ckmc", "主仓库");
        head.insert("ygmc", "张伟");
        buildHeader(h, layout, head);
        PublicState& s = pub();
        QString djid;
        // The packets are made only after the line is posted and the header built, so both carry
        // complete data.
        const auto l = rpc::Variant::packet(lines.data());
        const auto p = rpc::Variant::packet(h.data());
        // The three methods take the same arguments, with the lines before the header, and leave
        // their message in Result_Str, which is printed when the result is not 0.
        const int r = doc == Doc::Receipt ? s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, l, p)
            : doc == Doc::Transfer        ? s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, l, p)
                                          : s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, l, p);
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return r;
    }
};

TEST_F(SerialServer, InStockListFollowsTheUnit)
{
    ASSERT_EQ(post(Doc::Receipt, PacketLayout::DocumentHeader,
                   {{"ghs_id", "G0001"}, {"Ghs_Name", "广州华硕代理商"}, {"yfje", 250.0}}, "SN-77"),
              0);
    EXPECT_EQ(listed("SN-77"), "主仓库/1");
    // Only the target warehouse is named; the source falls back to 主仓库, where the receipt put the
    // unit.
    ASSERT_EQ(post(Doc::Transfer, PacketLayout::TransferHeader, {{"ckmc1", "门市仓库"}}, "SN-77"), 0);
    // Searching for sn-7 must still find SN-77, so this also checks that the text matches as a
    // part of the serial and without regard to case.
    EXPECT_EQ(listed("sn-7"), "门市仓库/1");
    ASSERT_EQ(post(Doc::Sale, PacketLayout::SaleHeader,
                   {{"ghs_id", "K0002"},
                    {"Ghs_Name", "广州新星网吧"},
                    {"ckmc", "门市仓库"},
                    {"fkfs", "现金"},
                    {"yfje", 250.0},
                    {"sfje", 250.0}},
                   "SN-77"),
              0);
    // Nothing is left in stock after the sale, so the listing is empty.
    EXPECT_EQ(listed("SN-77"), "");
    // Rows of the unit whose lot is used up are never listed.
    EXPECT_EQ(rows("select count(*) from StockChange where ch = 'SN-77' and T_SL = 0 and Zt in (2, 8)"), "2|\n");
}

TEST_F(SerialServer, ChangeReplacesEverywhereOrWritesNothing)
{
    // Written straight to the ledger to set up one serial under two goods, DUP-1 for 00001 and
    // 00002, beside a third row whose serial OTHER-1 is already taken.
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into StockChange (id, Zt, Ztsm, P_ID, Sl, ch, ys, W_Name, Date_Time, T_SL) values "
        "('JHX1', 2, '采购入库', '00001', 1, 'DUP-1', '黑', '主仓库', '2026-01-02 10:00:00', 1),"
        "('JHX2', 2, '采购入库', '00002', 1, 'DUP-1', '', '主仓库', '2026-01-03 10:00:00', 1),"
        "('JHX3', 2, '采购入库', '00002', 1, 'OTHER-1', '', '主仓库', '2026-01-03 10:00:00', 1)"));
    // A refused change with its result code and the exact message shown to the operator.
    struct Case {
        const char* name;
        QString oldSerial, newSerial;
        SerialChangeResult result;
        QString message;
    };
    // Changing DUP-1 to itself counts as taken, because the new number already exists in the
    // ledger.
    const std::vector<Case> refused = {
        {"old empty", "", "X", SerialChangeResult::OldEmpty, "要换后的序列号不能为空，请重新输入！"},
        {"new empty", "DUP-1", "", SerialChangeResult::NewEmpty, "更换后的序列号不能为空，请重新输入！"},
        {"unknown old", "NOPE", "X", SerialChangeResult::OldUnknown, "要更换的序列号不存在，请重新输入！"},
        {"onto itself", "DUP-1", "DUP-1", SerialChangeResult::NewTaken, "更换后的序列号已经存在，请重新输入！"},
        {"onto another unit", "DUP-1", "OTHER-1", SerialChangeResult::NewTaken, "更换后的序列号已经存在，请重新输入！"},
    };
    // All serials in ledger order plus the number of log rows: a replaced serial or an added log
    // row would alter the string.
    const QString before = rows("select ch from StockChange order by auto_id") + rows("select count(*) from chbg");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        SerialChange change{c.oldSerial, c.newSerial, {}, {}};
        EXPECT_EQ(changeSerial(change), c.result);
        EXPECT_EQ(sink.texts().join('\n'), c.message);
        EXPECT_EQ(rows("select ch from StockChange order by auto_id") + rows("select count(*) from chbg"), before);
    }

    // Under two goods: both rows change, the log names the first goods and both documents.
    SerialChange change{"DUP-1", "NEW-1", "贴错标签", {}};
    // A change that fails here stops the test, since the late change below relies on NEW-1 being
    // taken.
    ASSERT_EQ(changeSerial(change), SerialChangeResult::Done) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(rows("select count(*) from StockChange where ch = 'DUP-1'"), "0|\n");
    EXPECT_EQ(rows("select P_ID from StockChange where ch = 'NEW-1' order by auto_id"), "00001|\n00002|\n");
    // Goods and colour come from the first row, 00001 and 黑. The last field lists each document
    // that held the old serial, closed by a semicolon; JHX3 is absent because its serial was
    // OTHER-1.
    EXPECT_EQ(rows("select P_ID, ch1, ch2, ys, pz, u_name, bz, dj_bz from chbg"),
              "00001|DUP-1|NEW-1|黑||admin|贴错标签|JHX1;JHX2;|\n");

    // A second workstation that checked before the first saved: its statement refuses itself.
    SerialChange late{"OTHER-1", "NEW-1", {}, {"OTHER-1", "00002", "", "", "JHX3;"}};
    // The change is filled in by hand and its statement run directly, which skips the checks in
    // changeSerial(). Running it succeeds even though it changes nothing, so the refusal can be
    // seen only in the two counts that follow.
    ASSERT_TRUE(Exec_SQL(serialChangeSql(late, "2026-12-16 10:00:00", "admin")));
    EXPECT_EQ(rows("select count(*) from StockChange where ch = 'OTHER-1'"), "1|\n");
    EXPECT_EQ(rows("select count(*) from chbg"), "1|\n");

    // Deleting the log row leaves the ledger as changed.
    ASSERT_TRUE(Exec_SQL("delete from chbg"));
    // Both rows keep NEW-1: the log only records the change and does not hold it in place.
    EXPECT_EQ(rows("select count(*) from StockChange where ch = 'NEW-1'"), "2|\n");
}

// On a ledger of rows mostly without a serial the look-ups by one read the serial index, not a
// warehouse's stock or the whole ledger, and find the unit.
TEST(SerialLookUps, ReadTheSerialIndexOnALedgerMostlyWithoutSerials)
{
    using qm::testing::KeyedRows;
    // A database opened directly, without a server or a sign-in, because the query plan itself is
    // examined here.
    const std::unique_ptr<qm::sql::Database> db = qm::testing::mostlyKeylessShop();
    ASSERT_TRUE(db);
    // The bracket is left open on purpose: the plan must search by ch first, and conditions on
    // further index columns may follow.
    const QString stocked = KeyedRows::stockedSerial, serialIndex = QStringLiteral("IX_StockChange_SerialUnit (ch=?");
    // Each entry gives a name, the statement, the text its plan must contain and the result
    // expected. A count still returns a row for a free serial, hence "0", while the look-up of a
    // sold unit returns no row, hence the empty text.
    qm::testing::expectEachReadsItsIndex(
        *db,
        {
            {"the rows of a serial", serialRowsSql(stocked), serialIndex, stocked},
            {"how many rows a serial has", serialCountSql(stocked), serialIndex, "1"},
            {"a free serial", serialCountSql(QStringLiteral("PLAN-SN9999")), serialIndex, "0"},
            {"the serial box's whole serial", serialEntrySql(stocked, QStringLiteral("主仓库"), true), serialIndex,
             "PLAN00002"},
            {"a sold unit is not in stock", serialEntrySql(KeyedRows::soldSerial, QStringLiteral("主仓库"), true),
             serialIndex, ""},
        });
}

}   // namespace
