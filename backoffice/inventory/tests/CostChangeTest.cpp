// The average-cost change against the real server: the stored cost, the log rows, and every
// refusal leaving the stock and the logs as they were.
#include "backoffice/inventory/CostChange.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"

using namespace qm;
using qm::inventory::test::InventoryServerTest;
using namespace qm::inventory;

namespace {

class CostChangeServer : public InventoryServerTest {
protected:
    // Joins the stock costs and the sizes of both logs into one string, so that a single
    // comparison shows whether anything was written. The stock rows are in id order to keep two
    // snapshots comparable. Of the logs only the row counts are taken, so an added row shows but
    // an edited one would not.
    QString logs()
    {
        return rows("select P_ID, W_Name, Part_CB from Stock order by id") + rows("select count(*) from CB_Change")
            + rows("select count(*) from UseLog");
    }
};

TEST_F(CostChangeServer, SetsTheCostAndLogsIt)
{
    server().signIn();
    pub().U_Name = QStringLiteral("冒名");   // the log names who signed in, not the packet
    // rows() ends each field with a bar, so a cost of 250 and a stock of 10 arrive as "250|10|"
    // and section 0 and section 1 pick them apart.
    const QString before = rows("select Part_CB, Part_SL from Stock where P_ID = '00002' and W_Name = '主仓库'");
    const double stored = before.section('|', 0, 0).toDouble();
    const double quantity = before.section('|', 1, 1).toDouble();
    // The 1 is the cost the client claims to have seen and is expected back only in Seen_CB. The
    // 99 is expected nowhere: the logged old cost, quantity and amount must match the stock row
    // read above.
    ASSERT_TRUE(sendCostChange({"00002", "主仓库", Currency::fromDouble(1), Currency::fromDouble(270.25), 99}))
        << sink.texts().join('\n').toStdString();
    EXPECT_EQ(rows("select Part_CB from Stock where P_ID = '00002' and W_Name = '主仓库'"), "270.25|\n");
    // The amount is the difference in cost times the stored quantity: with 250 and 10 it is
    // (270.25 - 250) * 10 = 202.5.
    const double change = (270.25 - stored) * quantity;
    EXPECT_EQ(
        rows("select U_Name, P_ID, W_Name, y_cb, Seen_CB, h_cb, sl, Bd_je from CB_Change order by id desc limit 1"),
        QStringLiteral("admin|00002|主仓库|%1|1|270.25|%2|%3|\n")
            .arg(Currency::fromDouble(stored).toString(), QString::number(quantity),
                 Currency::fromDouble(change).toString()));
    // The change also adds a ledger row, and the log must point to it; it is the newest one, hence
    // the highest auto_id.
    EXPECT_EQ(rows("select max(auto_id) from StockChange"),
              rows("select Ledger_ID from CB_Change order by id desc limit 1"));
    EXPECT_TRUE(
        rows("select U_Name, Content from UseLog order by id desc limit 1").startsWith("admin|调整均价：00002"));
}

TEST_F(CostChangeServer, RefusalsChangeNothing)
{
    // One refused change with the exact message expected; signIn tells whether the change is sent
    // with an operator signed in.
    struct Case {
        const char* name;
        bool signIn;
        CostChange change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"not signed in",
         false,
         {"00001", "主仓库", {}, Currency::fromDouble(5), 1},
         "服务器返回提示：请先登录操作员！"},
        {"unknown goods",
         true,
         {"99999", "主仓库", {}, Currency::fromDouble(5), 1},
         "服务器返回提示：商品 99999 在仓库 主仓库 没有库存记录！"},
        {"no stock row there",
         true,
         {"00001", "没有的仓库", {}, Currency::fromDouble(5), 1},
         "服务器返回提示：商品 00001 在仓库 没有的仓库 没有库存记录！"},
        {"quote in the goods number",
         true,
         {"0'1", "主仓库", {}, Currency::fromDouble(5), 1},
         "服务器返回提示：商品 0'1 在仓库 主仓库 没有库存记录！"},
        {"negative cost",
         true,
         {"00001", "主仓库", {}, Currency::fromDouble(-0.01), 1},
         "服务器返回提示：成本均价不能为负数！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, so that no sign-in is carried over from the case before.
        server().disconnectClient();
        server().connectClient();
        server().signIn();
        const QString before = logs();   // read signed in: the server shows nothing before
        // Reconnecting after the snapshot drops the sign-in again, so the change goes out without
        // an operator.
        if (!c.signIn) {
            server().disconnectClient();
            server().connectClient();
        }
        // Cleared right before the call, so the comparison below sees the messages of this change
        // alone.
        sink.shown.clear();
        EXPECT_FALSE(sendCostChange(c.change));
        EXPECT_EQ(sink.texts().join('\n'), c.message);
        // The second snapshot has to be read signed in, like the first.
        if (!c.signIn) server().signIn();
        EXPECT_EQ(logs(), before);
    }
}

}   // namespace
