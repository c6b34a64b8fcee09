/*
 * Checks the lookup of the latest price at which a customer was sold a product, on rows the test
 * writes into StockChange and with the server stopped. Zero stands both for "no earlier sale" and
 * for a failed call; what tells them apart is the message, shown only on failure.
 */
#include "core/docs/Amounts.h"
#include "core/net/U_Public.h"
#include "tests/fixture/TestServer.h"
#include <gtest/gtest.h>

namespace {

class Get_khxsje : public qm::testing::ServerTest {};

TEST_F(Get_khxsje, UnreachableServerShowsTheLocalMessageAndGivesZero)
{
    server().stop();
    EXPECT_EQ(qm::Get_khxsje(QStringLiteral("C1"), QStringLiteral("P1"), 1), qm::Currency());
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("本地提示：\r连接服务器失败！")});
    // The busy state must be left on the failing path too, or the program would go on showing
    // itself as busy.
    EXPECT_EQ(qm::ui::busyDepth(), 0);
}

TEST_F(Get_khxsje, TheCustomersLatestSalePriceOfTheGoods)
{
    // For C1 and P1 the newest row is the negative one at 120, which is passed over; of the two
    // sales left, 95.5 of February is later than 100 of January. The 0.9 on that row does not
    // lower the price.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into StockChange (Zt, P_ID, DW_ID, Sl, Dj, dzl, W_Name, Date_Time) values "
                       "(4, 'P1', 'C1', 1, 100, 1, '总仓', '2024-01-05 10:00:00'), "
                       "(4, 'P1', 'C1', 2, 95.5, 0.9, '总仓', '2024-02-01 09:30:00'), "
                       "(4, 'P1', 'C1', -1, 120, 1, '总仓', '2024-03-01 10:00:00'), "   // taken back by an exchange
                       "(4, 'P1', 'C2', 1, 80, 1, '总仓', '2024-04-01 10:00:00'), "
                       "(2, 'P1', 'S1', 10, 60, 1, '总仓', '2024-05-01 10:00:00'), "
                       "(4, 'P3', 'C1', 1, 10, 1, '总仓', '2024-06-01 10:00:00'), "
                       "(4, 'P3', 'C1', 1, 11, 1, '总仓', '2024-06-01 10:00:00'), "   // same moment: the later line
                       "(4, 'O''K', 'C''1', 1, 7.25, 1, '总仓', '2024-06-01 10:00:00')")));
    struct Case {
        const char* dw;
        const char* pid;
        int zt;
        qm::Currency want;
    };
    // Raw 955000 is 95.5 and 72500 is 7.25. The last case finds its row only if the quotes in both
    // codes reach the query as characters.
    const Case cases[] = {
        {"C1", "P1", 1, qm::Currency::fromRaw(955000)},
        {"C2", "P1", 1, qm::Currency::fromInt(80)},
        {"S1", "P1", 1, qm::Currency()},   // a supplier was never sold to
        {"C1", "P2", 1, qm::Currency()},   // never sold: no earlier price
        {"C1", "P3", 1, qm::Currency::fromInt(11)},
        {"C'1", "O'K", 1, qm::Currency::fromRaw(72500)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::Get_khxsje(QString::fromUtf8(c.dw), QString::fromUtf8(c.pid), c.zt), c.want)
            << c.dw << " " << c.pid;
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('\n')).toStdString();
}

}   // namespace
