// The commission every sale and return line records: the goods' own mode and rate on the line's
// price, discount, quantity and cost, negative on a return.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "server/posting/Ledger.h"
#include "server/posting/tests/BookingServerFixture.h"

using namespace qm;
using namespace qm::docs;

namespace {

using qm::posting::test::Line;

class CommissionServer : public qm::posting::test::BookingServerTest {
public:
    CommissionServer() : BookingServerTest("TC") {}
};

// Cost 80; three sold at 100 less 10 %, one of them brought back. Mode 1 pays its rate a unit,
// mode 2 a percentage of the value (270), mode 3 of the profit (270 - 240), other modes nothing.
TEST_F(CommissionServer, SaleAndReturnLinesRecordTheGoodsCommission)
{
    struct Case {
        const char* name;
        int mode;
        double rate;
        double sale;   // three sold
        double back;   // one returned
    };
    const Case cases[] = {
        {"none", 0, 5, 0, 0},
        {"per unit", 1, 2.5, 7.5, -2.5},
        {"of the value", 2, 3.3, 8.91, -2.97},
        {"of the profit", 3, 10, 3, -1},
        {"unknown mode", 7, 10, 0, 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray suffix = QByteArray("G").append(char('0' + i++));
        const QString g = stockedGoods(suffix.constData(), 80, 10);
        ASSERT_TRUE(
            qm::testing::execStraight(QStringLiteral("update PartBasic set Tc = %1, Tc_Money = %2 where P_ID = %3")
                                          .arg(c.mode)
                                          .arg(c.rate)
                                          .arg(q(g))));
        const QString k = customer(suffix.constData());
        QString sale;
        ASSERT_EQ(sell(k, {{g, 3, 100, {}, 0.9}}, {{"yfje", 270.0}, {"sfje", 270.0}}, &sale), 0)
            << pub().Result_Str.toStdString();
        EXPECT_DOUBLE_EQ(scalar("select tcje from StockChange where id = " + q(sale)), c.sale);

        DataSet back, head;
        qm::posting::test::fill(back, PacketLayout::Lines, {{g, 1, 100, {}, 0.9}});
        buildHeader(head, PacketLayout::ReturnHeader,
                    {{"ghs_id", k},
                     {"Ghs_Name", "客户" + k},
                     {"rq", "2026-12-16"},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"yfje", 90.0},
                     {"sfje", 90.0},
                     {"TH_ID", sale}});
        PublicState& s = pub();
        QString xt;
        ASSERT_EQ(s._Server->Save_XsTh(s.Client_Database, s.Result_Str, xt, rpc::Variant::packet(back.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        EXPECT_DOUBLE_EQ(scalar("select tcje from StockChange where id = " + q(xt)), c.back);
    }
}

// Four decimals, an exact half away from zero; a split unit's profit takes the cost of the stock
// that left, not a whole unit's cost for each piece.
TEST(SaleCommission, RoundsToFourDecimalsAndCostsTheStockThatLeft)
{
    using posting::saleCommission;
    EXPECT_EQ(saleCommission(1, Currency::fromRaw(1), {}, 1, 0.5, {}, 0.5), Currency::fromRaw(1));
    EXPECT_EQ(saleCommission(1, Currency::fromRaw(1), {}, 1, -0.5, {}, -0.5), Currency::fromRaw(-1));
    EXPECT_EQ(saleCommission(1, Currency::fromDouble(0.3333), {}, 1, -3, {}, -3), Currency::fromDouble(-0.9999));
    // Ten pieces of a box of ten at cost 50: profit 10 x 8 - 50.
    EXPECT_EQ(saleCommission(3, Currency::fromInt(10), Currency::fromInt(8), 1, 10, Currency::fromInt(50), 1),
              Currency::fromInt(3));
}

}   // namespace
