// A serial unit stays one unit through a serial change and a reversal, against the real server:
// a sold unit's rows may not take the serial of a unit in stock, the back office's serial change
// still renames every row of a unit, and a reversal that would reopen a lot whose serial another
// unit in stock holds is refused naming the serial, nothing written.
#include "core/net/DataModule.h"
#include "core/net/ExecTold.h"
#include "core/net/U_Public.h"
#include "server/posting/tests/BookingServerFixture.h"

using namespace qm;
using namespace qm::docs;
using qm::posting::test::BookingServerTest;

namespace {

const QString kSerialTaken = QStringLiteral("更换后的序列号已经存在，请重新输入！");

class SerialUnits : public BookingServerTest {
public:
    SerialUnits() : BookingServerTest("SU") {}

protected:
    // The serial change as the back office's serial tool sends it: the change logged and every
    // row of the unit renamed in one statement, both only while the old serial exists and the
    // new one does not.
    static QString serialChange(const QString& goods, const QString& from, const QString& to)
    {
        const QString guard = QStringLiteral(" exists (select 1 from StockChange where ch = %1)"
                                             " and not exists (select 1 from StockChange where ch = %2)")
                                  .arg(q(from), q(to));
        return QStringLiteral("insert into chbg (rq, P_ID, ch1, ch2, ys, pz, u_name, bz, dj_bz)"
                              " select '2026-12-16 10:00:00', %1, %2, %3, '', '', 'admin', '', '' where%4;"
                              " update StockChange set ch = %3 where ch = %2 and%4")
            .arg(q(goods), q(from), q(to), guard);
    }
    // The goods' ledger rows and stock, the document's head and what its reversal would leave.
    static QString unitsOf(const QString& goods, const QString& number)
    {
        return rows("select auto_id, id, Zt, ch, W_Name, T_SL from StockChange where P_ID = " + q(goods)
                    + " order by auto_id")
            + "\n" + rows("select W_Name, Part_SL, Part_CB from Stock where P_ID = " + q(goods) + " order by W_Name")
            + "\n" + rows("select id, YS_je from PJ_CK where id = " + q(number)) + "\n"
            + rows("select count(*) from TempSheet where id = " + q(number));
    }
    // A straight write past the client-SQL guard, as an older file or tool could have left it.
    static void renameStraight(const QString& from, const QString& to, const QString& where = QString())
    {
        ASSERT_TRUE(
            qm::testing::execStraight("update StockChange set ch = " + q(to) + " where ch = " + q(from) + where));
    }
};

// The finding's path: two units received, one sold, the sold unit's rows renamed to the other's
// serial in every shape a text can take. Each is refused, nothing renamed, and the sale can
// still be reversed.
TEST_F(SerialUnits, ASoldUnitCannotTakeTheSerialOfAUnitInStock)
{
    const QString a = tag + "-A", b = tag + "-B";
    const QString g = stockedGoods("G", 50, 0, {a, b});
    const QString k = customer("K");
    QString ck;
    ASSERT_EQ(sell(k, {{g, 1, 100, a}}, {{"yfje", 100.0}, {"sfje", 100.0}}, &ck), 0) << pub().Result_Str.toStdString();
    const QString before = unitsOf(g, ck);
    const QString rename = "update StockChange set ch = " + q(b) + " where ch = " + q(a);
    for (const QString& sql :
         {rename, rename + " and id = " + q(ck), rename + " and Zt = 1",
          "update c set c.ch = " + q(b)
              + " from StockChange c inner join PartBasic p on p.P_ID = c.P_ID where c.ch = " + q(a)}) {
        QString told;
        EXPECT_FALSE(Exec_SQL(sql, &told)) << sql.toStdString();
        EXPECT_TRUE(told.contains(kSerialTaken)) << told.toStdString();
        EXPECT_EQ(unitsOf(g, ck), before) << sql.toStdString();
    }
    // The back office's own statement finds the serial taken and writes nothing.
    EXPECT_TRUE(Exec_SQL(serialChange(g, a, b)));
    EXPECT_EQ(unitsOf(g, ck), before);
    expectServerInvariants(QStringLiteral("renames refused"));

    ASSERT_EQ(undo(true, false, ck, QStringLiteral("开错")), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select ch, T_SL from StockChange where P_ID = " + q(g) + " and Zt = 1 order by auto_id"),
              QStringLiteral("%1|1\n%2|1").arg(a, b));
    expectServerInvariants(QStringLiteral("the sale reversed"));
}

// The back office's serial change renames every row of a unit: a sold unit to a serial no unit
// holds, a unit in stock whose rows came before its open lot (received, moved to another
// warehouse) to a new one. A reversal then gives the sold unit back under its new serial.
TEST_F(SerialUnits, TheSerialChangeRenamesEveryRowOfAUnit)
{
    const QString sold = tag + "-S", moved = tag + "-M";
    const QString g = stockedGoods("G", 50, 0, {sold, moved});
    const QString k = customer("K");
    QString ck;
    ASSERT_EQ(sell(k, {{g, 1, 100, sold}}, {{"yfje", 100.0}, {"sfje", 100.0}}, &ck), 0)
        << pub().Result_Str.toStdString();
    ASSERT_TRUE(qm::testing::execStraight("insert into WareBasic (W_Name) values (" + q(tag + "仓") + ")"));
    DataSet lines, h;
    qm::posting::test::fill(lines, PacketLayout::Lines, {{g, 1, 50, moved}});
    buildHeader(
        h, PacketLayout::TransferHeader,
        {{"ckmc", "主仓库"}, {"ckmc1", tag + "仓"}, {"rq", "2026-12-16"}, {"ygmc", "张伟"}, {"U_name", "admin"}});
    PublicState& s = pub();
    QString transfer;
    ASSERT_EQ(s._Server->Save_KcDb(s.Client_Database, s.Result_Str, transfer, rpc::Variant::packet(lines.data()),
                                   rpc::Variant::packet(h.data())),
              0)
        << s.Result_Str.toStdString();

    struct Case {
        QString from, to;
        QString rows;   // Zt and T_SL of every row that carries the new serial
    };
    const Case cases[] = {
        {sold, tag + "-S2", QStringLiteral("1|0\n4|1")},
        {moved, tag + "-M2", QStringLiteral("1|0\n7|0\n8|1")},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Exec_SQL(serialChange(g, c.from, c.to))) << c.from.toStdString();
        EXPECT_EQ(rows("select Zt, T_SL from StockChange where ch = " + q(c.to) + " order by auto_id"), c.rows)
            << c.to.toStdString();
        EXPECT_EQ(scalar("select count(*) from StockChange where ch = " + q(c.from)), 0);
        EXPECT_EQ(scalar("select count(*) from chbg where ch1 = " + q(c.from) + " and ch2 = " + q(c.to)), 1);
    }
    expectServerInvariants(QStringLiteral("units renamed"));

    ASSERT_EQ(undo(true, true, ck, QStringLiteral("开错")), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(rows("select Zt, T_SL from StockChange where ch = " + q(tag + "-S2") + " order by auto_id"), "1|1");
    expectServerInvariants(QStringLiteral("the renamed unit's sale deleted"));
}

// A sold unit's rows carrying the serial of a unit in stock, written past the guard: reversing
// or deleting the sale would put that serial in stock twice. Refused naming it, nothing written;
// once the rows carry their own serial again the same reversal goes through.
TEST_F(SerialUnits, AReversalNeverReopensASerialThatIsInStock)
{
    const QString k = customer("K");
    for (const bool deletion : {false, true}) {
        SCOPED_TRACE(deletion ? "deletion" : "reversal");
        const QString a = tag + (deletion ? "-DA" : "-RA"), b = tag + (deletion ? "-DB" : "-RB");
        const QString g = stockedGoods(deletion ? "D" : "R", 50, 0, {a, b});
        QString ck;
        ASSERT_EQ(sell(k, {{g, 1, 100, a}}, {{"yfje", 100.0}, {"sfje", 100.0}}, &ck), 0)
            << pub().Result_Str.toStdString();
        renameStraight(a, b);
        expectServerInvariants(QStringLiteral("renamed past the guard"));
        const QString before = unitsOf(g, ck);

        EXPECT_NE(undo(true, deletion, ck, QStringLiteral("开错")), 0);
        EXPECT_EQ(pub().Result_Str, QStringLiteral("序列号 %1 已经在库存中，不能反结账或删除！").arg(b));
        EXPECT_EQ(unitsOf(g, ck), before);
        expectServerInvariants(QStringLiteral("reversal refused"));

        renameStraight(b, a, " and (id = " + q(ck) + " or T_SL = 0)");
        ASSERT_EQ(undo(true, deletion, ck, QStringLiteral("开错")), 0) << pub().Result_Str.toStdString();
        EXPECT_EQ(rows("select ch, T_SL from StockChange where P_ID = " + q(g) + " order by auto_id"),
                  QStringLiteral("%1|1\n%2|1").arg(a, b));
        expectServerInvariants(QStringLiteral("reversed"));
    }
}

}   // namespace
