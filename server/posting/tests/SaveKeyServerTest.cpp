// A back-office document saved again under its form's save key: the first number answered,
// nothing booked twice, also when the server died after its commit and before its answer.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "server/posting/tests/BookingServerFixture.h"
#include "tests/fixture/OpeningStock.h"
#include "tests/fixture/TestServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::fill;
using qm::posting::test::Line;

// Repeats saves through the fixture's helpers and compares the totals of written() around them, so
// a second booking shows even when the server answers with success.
class SaveKey : public qm::posting::test::BookingServerTest {
public:
    SaveKey() : BookingServerTest("SK") {}

protected:
    static QString written()
    {
        // Six totals in one row, covering documents, stock movements, stock, customer balances and
        // accounts. They span whole tables, so a booking under an unexpected number or for other
        // goods shows as well.
        return rows(
            "select (select count(*) from PJ_CK), (select count(*) from PJ_RK), (select count(*) from StockChange), "
            "(select sum(Part_SL) from Stock), (select sum(C_Money) from CustomerBasic), (select sum(dqje) from "
            "Settlement)");
    }
};

TEST_F(SaveKey, ADocumentSavedAgainUnderItsKeyIsBookedOnce)
{
    // Opens with 10 pieces at 50 each; the stock check below counts down from that 10.
    const QString g = stockedGoods("G", 50, 10);
    const QString k = customer("K");
    // 2 × 100 = 200, due and paid in full. The same hash is used for both saves, so key and
    // content are identical.
    const QHash<QString, Value> head = {{"yfje", 200.0}, {"sfje", 200.0}, {"Save_Key", tag + "-KEY"}};
    QString first, again;
    ASSERT_EQ(sell(k, {{g, 2, 100}}, head, &first), 0) << pub().Result_Str.toStdString();
    const QString after = written();
    // A repeat counts as success: the code is 0 and the first number comes back, while the message
    // tells the clerk that the document was saved before.
    ASSERT_EQ(sell(k, {{g, 2, 100}}, head, &again), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("该单据已经保存过，单号：") + first))
        << pub().Result_Str.toStdString();
    EXPECT_EQ(written(), after);
    // 10 − 2 = 8; booked twice it would be 6.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(g)), 8);

    // Another document under that key is refused; a new key, and a packet without one, book.
    const QString v = supplier("V");
    DataSet lines, h;
    fill(lines, PacketLayout::Lines, {{g, 1, 40}});
    // A purchase sent through a different method under the sale's key, which shows that a key is
    // not separate for each kind of document.
    buildHeader(h, PacketLayout::DocumentHeader,
                {{"ghs_id", v},
                 {"Ghs_Name", "供货商" + v},
                 {"rq", "2026-12-16"},
                 {"ckmc", "主仓库"},
                 {"ygmc", "张伟"},
                 {"fkfs", "现金"},
                 {"yfje", 40.0},
                 {"sfje", 40.0},
                 {"Save_Key", tag + "-KEY"}});
    PublicState& s = pub();
    QString djid;
    EXPECT_NE(s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(h.data())),
              0);
    // The refusal names the number of the sale that holds the key, and the totals must still be
    // those after the first save.
    EXPECT_EQ(s.Result_Str, QStringLiteral("该单据已经以单号 %1 保存过，内容不同，请重新保存").arg(first));
    EXPECT_EQ(written(), after);
    QString other;
    ASSERT_EQ(sell(k, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 100.0}, {"Save_Key", tag + "-KEY2"}}, &other), 0);
    EXPECT_NE(other, first);
    QString plain1, plain2;
    // Two identical packets without a key count as two documents, so content alone does not mark a
    // repeat.
    ASSERT_EQ(sell(k, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 100.0}}, &plain1), 0);
    ASSERT_EQ(sell(k, {{g, 1, 100}}, {{"yfje", 100.0}, {"sfje", 100.0}}, &plain2), 0);
    EXPECT_NE(plain1, plain2) << "a packet without a key books every time, as before";
}

// The answer never arrives: the server is killed after its commit. The clerk saves again after
// the restart and is told the number the document already has.
TEST(SaveKeyKilled, TheServerKilledAfterItsCommitBooksTheDocumentOnce)
{
    // This is a plain TEST without the fixture, so it prepares the application and runs a server
    // of its own that it can kill.
    qm::testing::ensureApplication();
    QTemporaryDir marks;
    const QString mark = marks.filePath(QStringLiteral("committed"));
    // Set before the server starts, so that it can pass to the new process. The value is the path
    // of a file whose appearance tells the test that the commit has been reached.
    qputenv("QM_TEST_PAUSE_AFTER_COMMIT", mark.toLocal8Bit());
    qm::testing::TestServer server;
    qm::testing::TestServer::Options o;
    o.demo = true;
    server.start(o);
    // Removed before the restart further down, so the second save is not meant to meet the pause
    // again.
    qunsetenv("QM_TEST_PAUSE_AFTER_COMMIT");
    server.connectClient();
    server.signIn();
    ASSERT_TRUE(qm::testing::execStraight(
        "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Kc_SP, P_StopUse) values "
        "('SKG', '测试商品', '个', 100, 0, 0)"));
    ASSERT_TRUE(
        qm::testing::execStraight("insert into CustomerBasic (C_ID, C_Name, C_Stop, xszk, mr, mrsj, C_Xyed) values "
                                  "('SKK', '客户SKK', 0, 1, 0, 0, 0)"));
    qm::testing::openingStock(QStringLiteral("SKG"), 50, 10);
    DataSet lines, head;
    fill(lines, PacketLayout::Lines, {{QStringLiteral("SKG"), 1, 100}});
    buildHeader(head, PacketLayout::SaleHeader,
                {{"ghs_id", "SKK"},
                 {"Ghs_Name", "客户SKK"},
                 {"rq", "2026-12-16"},
                 {"ckmc", "主仓库"},
                 {"ygmc", "张伟"},
                 {"fkfs", "现金"},
                 {"yfje", 100.0},
                 {"sfje", 100.0},
                 {"Save_Key", "{KILLED-AFTER-COMMIT}"}});
    // Both calls send the same lines and head, Save_Key included, so the second one is the same
    // document to the server.
    auto save = [&](QString* number) {
        PublicState& s = pub();
        return s._Server->Save_PfXs(s.Client_Database, s.Result_Str, *number, rpc::Variant::packet(lines.data()),
                                    rpc::Variant::packet(head.data()));
    };
    int lost = 0;
    // The call blocks while the server pauses, so it runs on a thread of its own and leaves this
    // one free to watch for the file and kill the server.
    std::thread call([&] {
        QString number;
        try {
            lost = save(&number);
        } catch (const std::exception&) {
            // An exception leaving a thread function would end the whole test program, so a broken
            // connection is turned into a code other than 0.
            lost = -1;
        }
    });
    // Waits at most 600 × 50 ms = 30 seconds for the commit.
    for (int i = 0; i < 600 && !QFile::exists(mark); ++i) QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(mark)) << "the save never reached its commit";
    // Killed only once the file exists; any earlier and the document might not have been
    // committed, which is a different case.
    server.kill();
    // lost is written by the other thread and may be read only after the join.
    call.join();
    EXPECT_NE(lost, 0) << "the answer of the killed call arrived";

    server.restart();
    server.connectClient();
    server.signIn();
    DataSet d;
    ASSERT_TRUE(
        Select_SQL(QStringLiteral("select min(id), count(*) from StockChange where P_ID = 'SKG' and Zt = 4"), d));
    const QString booked = d.field(0).asString();
    // Exactly one sale movement shows that the commit outlived the kill; 0 would mean there was
    // nothing for the second save to find.
    ASSERT_EQ(d.field(1).asInteger(), 1);
    QString number;
    ASSERT_EQ(save(&number), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(number, booked);
    ASSERT_TRUE(
        Select_SQL(QStringLiteral("select count(*), (select Part_SL from Stock where P_ID = 'SKG') from StockChange "
                                  "where P_ID = 'SKG' and Zt = 4"),
                   d));
    EXPECT_EQ(d.field(0).asInteger(), 1);
    // 10 − 1 = 9; a second booking would leave 8.
    EXPECT_EQ(d.field(1).asFloat(), 9);
    server.disconnectClient();
}

}   // namespace
