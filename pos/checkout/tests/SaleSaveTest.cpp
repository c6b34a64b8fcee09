// Saving a settled sale against the real server and a downloaded local file: the server's
// Save_HyXs (rows, kinds, lots, stock, member, key, refusals), the offline save in one local
// transaction, both driven from the checkout screen, and the same sale booked alike both ways.
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "pos/checkout/tests/CheckoutFixture.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/DataUpload.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "pos/data/ui/TF_Data_Update.h"
#include "pos/signin/SignInWizard.h"
#include "core/net/DataModule.h"
#include "core/net/SignInProof.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "tests/fixture/AccountRule.h"
#include "tests/fixture/CommitCut.h"
#include "tests/fixture/TestServer.h"
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <thread>

using namespace qm;
using namespace qm::pos;

namespace {

Currency yuan(double v) { return Currency::fromDouble(v); }

class SaleSaving : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        PublicState& p = pub();
        p.U_Name = QStringLiteral("admin");
        p.Chain_ID = QStringLiteral("01");
        posState().Net_zt = 1;
        ASSERT_TRUE(Load_Sys());
        posState().Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
        server().signIn();
        static int run = 0;
        tag = QStringLiteral("SV%1").arg(++run);
        // Each test's offline numbers are its own: the server keeps an uploaded number when free.
        p.Uses_ID = QStringLiteral("9%1").arg(run);
        sink.shown.clear();
    }
    void TearDown() override
    {
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        DemoServerTest::TearDown();
    }

    QString tag;

    // Everything shown so far, for a failure's message.
    std::string told() const
    {
        QStringList out;
        for (const ui::Shown& s : sink.shown) out << s.caption + QStringLiteral(": ") + s.text;
        return out.join('\n').toStdString();
    }

    static void serverExec(const QString& text) { server().execStraight(text); }
    static QString q(const QString& v) { return sql::quote(v); }

    // Goods of this test in 主仓库: `stock` units at `cost` (one lot), or one unit per serial.
    QString goods(const char* suffix, double stock, double cost, const QStringList& serials = {}, bool stocked = true)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        serverExec(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_A_Unit, Unit_Connec, "
                           "P_RetailPrice, P_Member_Price, P_StopUse, Kc_SP, P_Specifications) values (%1, %2, 'CS', "
                           "'箱', '瓶', 12, 100, 90, 0, %3, '00000003')")
                .arg(q(id), q(QStringLiteral("测试") + id), stocked ? QStringLiteral("0") : QStringLiteral("1")));
        if (!stocked) return id;
        const double quantity = serials.isEmpty() ? stock : double(serials.size());
        serverExec(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', %1, %2, %3)")
                       .arg(q(id))
                       .arg(quantity)
                       .arg(cost));
        const QStringList lots = serials.isEmpty() ? QStringList{QString()} : serials;
        for (const QString& serial : lots)
            serverExec(
                QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, "
                               "Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) values ('QC' || %1, 1, '期初建帐', %1, "
                               "%2, %3, 1, %2, %4, '主仓库', '2026-01-01 08:00:00', 'admin', %3, %3, %3, 1)")
                    .arg(q(id))
                    .arg(cost)
                    .arg(serial.isEmpty() ? stock : 1.0)
                    .arg(q(serial)));
        return id;
    }
    QString member(const char* suffix, double money, int points, double consumed = 0, bool upgrade = false)
    {
        const QString id = tag + QString::fromLatin1(suffix);
        serverExec(
            QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, "
                           "M_Consume, M_Integral, zdsj, BirState, M_Birthday) values (%1, %2, 'HY', '13800000000', "
                           "'普通会员', 0, %3, %4, %5, %6, 0, '01-01')")
                .arg(q(id), q(QStringLiteral("会员") + id))
                .arg(money)
                .arg(consumed)
                .arg(points)
                .arg(upgrade ? 1 : 0));
        return id;
    }
    void download()
    {
        QStringList failures;
        UpdateClient engine([&](const QString& line) {
            if (line.contains(QStringLiteral("出错")) || line.contains(QStringLiteral("失败"))) failures << line;
        });
        engine.Update_Client({});
        ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        QString r;
        ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    }

    // One line as the goods entry leaves it; a negative quantity is a unit taken back.
    static void addLine(CheckoutSale& sale, const QString& goodsId, double sl, double dj, const QString& serial = {},
                        double dzl = 1, const QString& unit = QStringLiteral("箱"), int kc_sp = 0)
    {
        DataSet& ls = sale.CDS_Ls;
        ls.append();
        ls.setValue(QStringLiteral("P_id"), goodsId);
        ls.setValue(QStringLiteral("p_name"), QStringLiteral("测试") + goodsId);
        ls.setValue(QStringLiteral("T_P_Unit"), unit);
        ls.setValue(QStringLiteral("P_Unit"), unit);
        ls.setValue(QStringLiteral("sl"), sl);
        ls.setValue(QStringLiteral("ch"), serial);
        ls.setValue(QStringLiteral("bz"), sl < 0 ? kModeReturn : kModeSale);
        ls.setValue(QStringLiteral("spbz"), QString());
        ls.setValue(QStringLiteral("kc_sp"), kc_sp);
        ls.setValue(QStringLiteral("sptj"), false);
        ls.setValue(QStringLiteral("p_jf_zt"), false);
        ls.setValue(QStringLiteral("p_jf"), 0);
        setLinePrice(ls, yuan(dj), dzl);
        ls.post();
    }
    static TJZ cash(const CheckoutSale& sale) { return checkout_testing::paidInCash(sale); }
    static CheckoutSale& newSale(std::unique_ptr<CheckoutSale>& holder)
    {
        holder = std::make_unique<CheckoutSale>();
        holder->warehouse = QStringLiteral("主仓库");
        return *holder;
    }
    static SaleParties walkIn() { return {QStringLiteral("张伟"), QString(), QString()}; }

    // Server side: the first field of the first row; rows as fields joined by '|'.
    static QString rows(const QString& sql) { return checkout_testing::queryRows(sql); }
    static double scalar(const QString& sql) { return rows(sql).toDouble(); }
    static QString localRows(const QString& sql)
    {
        DataSet d;
        QString error;
        EXPECT_TRUE(localSelect(sql, d, &error)) << sql.toStdString() << ": " << error.toStdString();
        return checkout_testing::joinedRows(d);
    }
    // What a refused save must leave as it was.
    static QString serverFingerprint()
    {
        return rows("select (select count(*) from PJ_CK), (select count(*) from StockChange), "
                    "(select sum(Part_SL) from Stock), (select sum(M_Money) from Member), (select sum(M_Integral) from "
                    "Member), "
                    "(select count(*) from PosSaleKey), (select count(*) from TempSheet), "
                    "(select sum(dqje) from Settlement)");
    }
};

// ---- the server's booking of a counter sale

TEST_F(SaleSaving, OnlineSaleBooksLedgerLotsStockHeadAccountAndKey)
{
    const QString plain = goods("A", 10, 30), service = goods("B", 0, 0, {}, false);
    const QString serial = goods("C", 0, 500, {tag + "-SN1", tag + "-SN2"});
    const double till = scalar("select dqje from Settlement where Settlement = '现金'");
    std::unique_ptr<CheckoutSale> h;
    CheckoutSale& sale = newSale(h);
    addLine(sale, plain, 2, 50);
    addLine(sale, service, 1, 20, {}, 1, QStringLiteral("箱"), 1);
    addLine(sale, serial, 1, 800, tag + "-SN2", 0.9);
    addLine(sale, plain, 0, 50);   // a line of quantity 0 books nothing
    const SaveResult saved = saveOnline(
        sale, {QStringLiteral("张伟"), QStringLiteral("王先生"), QStringLiteral(" 13900001111 ")}, cash(sale));
    ASSERT_TRUE(saved.saved) << told();
    EXPECT_TRUE(saved.number.startsWith("LS"));
    const QString n = q(saved.number);
    EXPECT_EQ(
        rows("select P_ID, Zt, Ztsm, Sl, Unit_SL, T_SL, Cb, bz, DW_ID, Personnel_Name, U_Name from StockChange where "
             "id = "
             + n + " order by auto_id"),
        QStringList({plain + "|4|POS销售|2|2|2|30|销售||张伟|admin", service + "|4|POS销售|1|1|1|0|销售||张伟|admin",
                     serial + "|4|POS销售|1|1|1|500|销售||张伟|admin"})
            .join('\n'));
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 8);
    EXPECT_EQ(scalar("select count(*) from Stock where P_ID = " + q(service)), 0);
    EXPECT_EQ(rows("select ch from StockChange where Zt = 1 and T_SL > 0 and P_ID = " + q(serial)), tag + "-SN1");
    // The walk-in's telephone stays in InvoiceNO; no member, no C_id.
    EXPECT_EQ(rows("select C_id, C_Name, InvoiceNO, YS_je, SS_je, XS_CB, Settlement, bz, sm, FK_Xj, Dj_zt, ss from "
                   "PJ_CK where id = "
                   + n),
              "|王先生|13900001111|840|840|560|现金|POS销售|POS销售:[现金:840;]|840|1|840");
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'"), till + 840);
    EXPECT_EQ(rows("select Number, POS_LocalID, Uploader from PosSaleKey where POS_Key = " + q(sale.POS_Key)),
              saved.number + "||admin");
}

TEST_F(SaleSaving, MemberSaleEarnsSpendsAndUpgradesReturnSettlesTheCounterSale)
{
    serverExec("update Member_JF set jfxf = 100, jf_zt = 0, jf_je = 10, jf_jf = 1, jf_Double_zt = 0, jf_Double_sr = 0");
    const QString plain = goods("A", 10, 30);
    const QString who = member("M", 200, 1000, 4900, true);
    // A first counter sale of three, then a sale that takes one back and sells two more.
    std::unique_ptr<CheckoutSale> h;
    CheckoutSale& first = newSale(h);
    addLine(first, plain, 3, 50);
    ASSERT_TRUE(saveOnline(first, walkIn(), cash(first)).saved) << told();

    CheckoutSale& sale = newSale(h);
    sale.OpenMember(who);
    ASSERT_TRUE(sale.memberAttached());
    addLine(sale, plain, 2, 60);
    addLine(sale, plain, -1, 50);
    TJZ t = cash(sale);   // 70: 50 stored value, 5 by points (500 points), 15 cash
    t.czk = yuan(50);
    t.jf = yuan(5);
    t.xj = yuan(15);
    t.zl = yuan(20);
    t.Fkfs = QStringLiteral("现金");
    const SaveResult saved = saveOnline(sale, {QStringLiteral("张伟"), QStringLiteral("会员") + who, QString()}, t);
    ASSERT_TRUE(saved.saved) << told();
    EXPECT_EQ(saved.change, yuan(5));
    const QString n = q(saved.number);
    EXPECT_EQ(rows("select Zt, Ztsm, Sl, T_SL, Cb, DW_ID from StockChange where id = " + n + " order by auto_id"),
              QStringList({"4|POS销售|2|2|30|" + who, "5|POS退货|-1|1|30|" + who}).join('\n'));
    // The unit taken back settles the earlier counter sale's row, and comes in as a lot.
    EXPECT_EQ(scalar("select T_SL from StockChange where Zt = 4 and P_ID = " + q(plain) + " order by auto_id limit 1"),
              2);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 10 - 3 - 2 + 1);
    // Earned: (70 - 5) / 10 = 6 whole amounts, 6 points; spent 5 x 100 = 500.
    EXPECT_EQ(rows("select C_id, jf, XF_Jf, FK_Czk, fk_jf, sm from PJ_CK where id = " + n),
              who + "|6|500|50|5|POS销售:[现金:15;储值卡:50;]");
    EXPECT_EQ(rows("select M_Integral, M_Money, M_Consume, M_Type, End_Rq from Member where M_ID = " + q(who)),
              QStringLiteral("506|150|4970|普通会员|") + QDate::currentDate().toString("yyyy-MM-dd"));
    // Spending strictly inside a type's range moves the member up (silver: 5000 to 20000).
    CheckoutSale& more = newSale(h);
    more.OpenMember(who);
    addLine(more, plain, 1, 40);
    ASSERT_TRUE(saveOnline(more, walkIn(), cash(more)).saved) << told();
    EXPECT_EQ(rows("select M_Consume, M_Type from Member where M_ID = " + q(who)), "5010|银卡会员");
}

TEST_F(SaleSaving, SplitUnitLineKeepsUnitsSoldAndMovesStockByTheCase)
{
    const QString water = goods("W", 10, 24);
    std::unique_ptr<CheckoutSale> h;
    CheckoutSale& sale = newSale(h);
    addLine(sale, water, 6, 2.5, {}, 1, QStringLiteral("瓶"));
    const SaveResult saved = saveOnline(sale, walkIn(), cash(sale));
    ASSERT_TRUE(saved.saved) << told();
    EXPECT_EQ(rows("select T_P_Unit, Sl, Unit_SL from StockChange where id = " + q(saved.number)), "瓶|6|0.5");
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(water)), 9.5);
    EXPECT_EQ(scalar("select XS_CB from PJ_CK where id = " + q(saved.number)), 12);
}

// Two counters scanned the same serial unit while it was in stock; the first to save sells it,
// the second is refused and books nothing.
TEST_F(SaleSaving, OfTwoCountersSellingOneSerialUnitTheFirstWins)
{
    const QString unit = tag + QStringLiteral("-ONE");
    const QString laptop = goods("L", 0, 500, {unit});
    std::unique_ptr<CheckoutSale> a, b;
    CheckoutSale& first = newSale(a);
    CheckoutSale& second = newSale(b);
    addLine(first, laptop, 1, 800, unit);
    addLine(second, laptop, 1, 800, unit);
    ASSERT_TRUE(saveOnline(first, walkIn(), cash(first)).saved) << told();
    sink.shown.clear();
    EXPECT_FALSE(saveOnline(second, walkIn(), cash(second)).saved);
    EXPECT_FALSE(sink.texts().isEmpty());
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt = 4 and ch = " + q(unit)), 1);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(laptop)), 0);
}

// A counter that sold before the card was replaced still names the old number.
TEST_F(SaleSaving, ASaleNamingAReplacedCardBooksToItsNewNumber)
{
    const QString plain = goods("H", 10, 30);
    const QString who = member("H", 100, 0);
    std::unique_ptr<CheckoutSale> h;
    CheckoutSale& sale = newSale(h);
    sale.OpenMember(who);
    ASSERT_TRUE(sale.memberAttached());
    addLine(sale, plain, 1, 40);
    const QString renewed = who + QStringLiteral("N");
    PublicState& p = pub();
    ASSERT_EQ(p._Server->Update_Hyhk(p.Client_Database, p.Result_Str, renewed, who, QString(), QStringLiteral("admin")),
              0)
        << p.Result_Str.toStdString();
    const SaveResult saved = saveOnline(sale, {QStringLiteral("张伟"), QStringLiteral("会员") + who, QString()},
                                        cash(sale));
    ASSERT_TRUE(saved.saved) << told();
    EXPECT_EQ(rows("select C_id from PJ_CK where id = " + q(saved.number)), renewed);
    EXPECT_EQ(rows("select M_Consume from Member where M_ID = " + q(renewed)), "40");
}

struct Refusal {
    const char* name;
    std::function<void(DataSet& lines, DataSet& head)> change;
    const char* says;
};

TEST_F(SaleSaving, BadSalesAreRefusedWithTheirReasonAndChangeNothing)
{
    const QString plain = goods("A", 2, 30), serial = goods("C", 0, 500, {tag + "-SN1"});
    const QString who = member("M", 10, 100);
    const QString cheap = member("N", 10, 100);
    serverExec("update Member_JF set jfxf = 100");
    serverExec("insert into TempSheet (id, zt, P_ID, sl, dj) values (" + q(tag + "ZC") + ", 4, " + q(plain)
               + ", 1, 50)");
    auto setHead = [](DataSet& h, const char* f, const Value& v) {
        h.edit();
        h.setValue(QString::fromLatin1(f), v);
        h.post();
    };
    auto setLine = [](DataSet& l, const char* f, const Value& v) {
        l.first();
        l.edit();
        l.setValue(QString::fromLatin1(f), v);
        l.post();
    };
    const std::vector<Refusal> cases = {
        {"two heads",
         [](DataSet&, DataSet& h) {
             h.append();
             h.post();
         },
         "只有一行"},
        {"a missing field",
         [](DataSet&, DataSet& h) {
             DataSet copy;
             createFrom(copy, std::vector<FieldSpec>(headFields().begin(), headFields().end() - 1));
             copy.append();
             copy.post();
             h.setData(copy.data());
         },
         "POS_LocalID"},
        {"due other than the lines", [&](DataSet&, DataSet& h) { setHead(h, "yfje", yuan(99)); }, "应收金额"},
        {"collected other than due less discount", [&](DataSet&, DataSet& h) { setHead(h, "sfje", yuan(1)); },
         "实收金额"},
        {"a serial twice",
         [&](DataSet& l, DataSet& h) {
             createFrom(l, lineFields());
             l.append();
             l.setValue("P_id", serial);
             l.setValue("sl", 1.0);
             l.setValue("dj", yuan(0));
             l.setValue("DZL", 1.0);
             l.setValue("zje", yuan(0));
             l.setValue("ch", tag + "-SN1");
             l.setValue("bz", kModeSale);
             l.post();
             l.append();
             l.setValue("P_id", serial);
             l.setValue("sl", 1.0);
             l.setValue("dj", yuan(0));
             l.setValue("DZL", 1.0);
             l.setValue("zje", yuan(0));
             l.setValue("ch", tag + "-sn1");
             l.setValue("bz", kModeSale);
             l.post();
             (void)h;
         },
         "重复"},
        {"unknown goods", [&](DataSet& l, DataSet&) { setLine(l, "P_id", QStringLiteral("NO-SUCH")); }, "不存在"},
        {"unknown warehouse", [&](DataSet&, DataSet& h) { setHead(h, "ckmc", QStringLiteral("火星仓库")); }, "不存在"},
        {"stored value without a member",
         [&](DataSet&, DataSet& h) {
             setHead(h, "czk", 10.0);
             setHead(h, "xj", 40.0);
         },
         "会员"},
        {"points without a member",
         [&](DataSet&, DataSet& h) {
             setHead(h, "jf", yuan(1));
             setHead(h, "xj", 49.0);
         },
         "会员"},
        {"a returned serial never sold",
         [&](DataSet& l, DataSet& h) {
             setLine(l, "ch", tag + "-SN9");
             setLine(l, "P_id", serial);
             setLine(l, "sl", -1.0);
             setLine(l, "zje", yuan(-50));
             setHead(h, "yfje", yuan(-50));
             setHead(h, "sfje", yuan(-50));
             setHead(h, "xj", -50.0);
         },
         "没有未退回的销售记录"},
        {"another operator's sale", [&](DataSet&, DataSet& h) { setHead(h, "U_name", QStringLiteral("收银员小陈")); },
         "不是本机登录的操作员"},
        {"more stored value than the card holds",
         [&](DataSet&, DataSet& h) {
             setHead(h, "ghs_id", who);
             setHead(h, "czk", 20.0);
             setHead(h, "xj", 30.0);
         },
         "储值卡内余额不足"},
        {"more points than the member has",
         [&](DataSet&, DataSet& h) {
             setHead(h, "ghs_id", cheap);
             setHead(h, "jf", yuan(2));
             setHead(h, "xj", 48.0);
         },
         "会员积分不足"},
        {"held sale of another kind", [&](DataSet&, DataSet& h) { setHead(h, "old_id", tag + "ZC"); }, "不是前台挂单"},
        {"stock short without selling beyond stock",
         [&](DataSet& l, DataSet& h) {
             setLine(l, "sl", 3.0);
             setLine(l, "zje", yuan(150));
             setHead(h, "yfje", yuan(150));
             setHead(h, "sfje", yuan(150));
             setHead(h, "xj", 150.0);
         },
         "库存不足"},
        // Payment parts: each of the sign of what is collected, all of them summing to it.
        {"a negative stored-value part pays the member",
         [&](DataSet&, DataSet& h) {
             setHead(h, "ghs_id", who);
             setHead(h, "czk", -500.0);
             setHead(h, "xj", 550.0);
         },
         "储值卡付款金额 -500.00 不能"},
        {"a negative points part gives points",
         [&](DataSet&, DataSet& h) {
             setHead(h, "ghs_id", who);
             setHead(h, "jf", yuan(-100000));
             setHead(h, "xj", 100050.0);
         },
         "积分付款金额"},
        {"parts short of what is collected", [&](DataSet&, DataSet& h) { setHead(h, "xj", 20.0); },
         "各项付款合计 20.00 不等于实收金额 50.00"},
        {"a discount above the due",
         [&](DataSet&, DataSet& h) {
             setHead(h, "yh", yuan(450));
             setHead(h, "sfje", yuan(-400));
             setHead(h, "xj", -400.0);
         },
         "优惠金额 450.00 不能大于应收金额"},
        // Figures and texts the columns cannot hold.
        {"a negative price",
         [&](DataSet& l, DataSet& h) {
             setLine(l, "dj", yuan(-20));
             setLine(l, "zje", yuan(-20));
             setHead(h, "yfje", yuan(-20));
             setHead(h, "sfje", yuan(-20));
             setHead(h, "xj", -20.0);
         },
         "单价不能为负数"},
        {"a discount factor that is no number", [&](DataSet& l, DataSet&) { setLine(l, "DZL", std::nan("")); },
         "DZL 不是有效的数字"},
        {"an infinite cash part", [&](DataSet&, DataSet& h) { setHead(h, "xj", HUGE_VAL); }, "xj 不是有效的数字"},
        {"a quantity beyond the column",
         [&](DataSet& l, DataSet& h) {
             setLine(l, "sl", 1e9);
             setLine(l, "zje", yuan(5e10));
             setHead(h, "yfje", yuan(5e10));
             setHead(h, "sfje", yuan(5e10));
             setHead(h, "xj", 5e10);
         },
         "超出允许的范围"},
        {"a date that is not a date", [&](DataSet&, DataSet& h) { setHead(h, "rq", QStringLiteral("not a date")); },
         "不是正确的日期"},
        {"a remark wider than its column",
         [&](DataSet& l, DataSet&) {
             // A packet of another making: its own field carries what the counter's would cut.
             std::vector<FieldSpec> wide(lineFields().begin(), lineFields().end());
             for (FieldSpec& f : wide)
                 if (QLatin1String(f.name) == QLatin1String("spbz")) f.size = 0;
             DataSet copy;
             createFrom(copy, wide);
             copy.append();
             for (const FieldSpec& f : wide)
                 copy.setValue(QString::fromLatin1(f.name), l.fieldByName(QString::fromLatin1(f.name)).value());
             copy.setValue("spbz", QString(300, QChar(0x5907)));
             copy.post();
             l.setData(copy.data());
         },
         "备注太长"},
        {"stopped goods sold",
         [&](DataSet&, DataSet&) { serverExec("update PartBasic set P_StopUse = 1 where P_ID = " + q(plain)); },
         "已经停用"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CheckoutSale> h;
        CheckoutSale& sale = newSale(h);
        addLine(sale, plain, 1, 50);
        sale.POS_Key = tag + QString::fromLatin1(c.name);
        DataSet head;
        CounterHead values;
        values.ghs_id = QString();
        values.rq = QStringLiteral("2026-12-16 10:00:00");
        values.ckmc = QStringLiteral("主仓库");
        values.ygmc = QStringLiteral("张伟");
        values.U_name = QStringLiteral("admin");
        values.fkfs = QStringLiteral("现金");
        values.xj = values.yfje = values.sfje = yuan(50);
        values.POS_Key = sale.POS_Key;
        fillHeadPacket(head, values);
        c.change(sale.CDS_Ls, head);
        const QString before = serverFingerprint();
        PublicState& p = pub();
        QString number;
        EXPECT_NE(p._Server.pos()->Save_HyXs(p.Client_Database, p.Result_Str, number,
                                             rpc::Variant::packet(sale.CDS_Ls.data()),
                                             rpc::Variant::packet(head.data())),
                  0);
        EXPECT_TRUE(p.Result_Str.contains(QString::fromUtf8(c.says))) << p.Result_Str.toStdString();
        EXPECT_EQ(serverFingerprint(), before);
        serverExec("update PartBasic set P_StopUse = 0 where P_ID = " + q(plain));
    }
}

// An upload's sales in one call: each booked or refused alone and answered in the heads' order,
// a sale twice in the group booked once, and the whole group sent again (its answer lost) booking
// nothing twice.
TEST_F(SaleSaving, AGroupOfSalesBooksEachAloneAndOnceHoweverOftenItIsSent)
{
    const QString plain = goods("G", 10, 30);
    struct Sale {
        double units;
        double due;         // as the head says; 50 a unit is the lines' own
        int copyOf;         // -1, or the sale it repeats
        const char* says;   // the reply of the first sending; null: none
    };
    const Sale sales[] = {
        {1, 50, -1, nullptr},
        {1, 99, -1, "应收金额"},
        {2, 100, -1, nullptr},
        {1, 50, 0, "该销售单已经保存过"},
    };
    DataSet heads, lines;
    createFrom(heads, headFields());
    std::vector<FieldSpec> lineSpec = lineFields();
    lineSpec.push_back({"POS_Row", FieldType::Integer, 0});
    createFrom(lines, lineSpec);
    QStringList localIds;
    for (int i = 0; i < int(std::size(sales)); ++i) {
        const Sale& sale = sales[sales[i].copyOf < 0 ? i : sales[i].copyOf];
        const int own = sales[i].copyOf < 0 ? i : sales[i].copyOf;
        std::unique_ptr<CheckoutSale> h;
        CheckoutSale& ring = newSale(h);
        addLine(ring, plain, sale.units, 50);
        for (ring.CDS_Ls.first(); !ring.CDS_Ls.eof(); ring.CDS_Ls.next()) {
            lines.append();
            for (const FieldSpec& f : lineFields())
                lines.setValue(QString::fromLatin1(f.name),
                               ring.CDS_Ls.fieldByName(QString::fromLatin1(f.name)).value());
            lines.setValue(QStringLiteral("POS_Row"), i + 1);
            lines.post();
        }
        CounterHead values;
        values.rq = QStringLiteral("2026-12-16 10:0%1:00").arg(own);
        values.ckmc = QStringLiteral("主仓库");
        values.ygmc = QStringLiteral("张伟");
        values.U_name = QStringLiteral("admin");
        values.fkfs = QStringLiteral("现金");
        values.xj = values.yfje = values.sfje = yuan(sale.due);
        values.POS_Key = tag + QStringLiteral("-K%1").arg(own);
        values.POS_LocalID = QStringLiteral("LS20261216%1-500%2").arg(pub().Uses_ID).arg(own + 1);
        localIds << values.POS_LocalID;
        appendHeadRow(heads, values);
    }
    PublicState& p = pub();
    const auto send = [&](DataSet* answers) {
        OleVariant reply;
        ASSERT_EQ(p._Server.pos()->Save_HyXs_Pl(p.Client_Database, p.Result_Str, rpc::Variant::packet(lines.data()),
                                                rpc::Variant::packet(heads.data()), reply),
                  0)
            << p.Result_Str.toStdString();
        reply.loadInto(*answers);
        ASSERT_EQ(answers->recordCount(), int(std::size(sales)));
    };
    DataSet first;
    ASSERT_NO_FATAL_FAILURE(send(&first));
    for (int i = 0; i < int(std::size(sales)); ++i) {
        SCOPED_TRACE(i);
        first.setRecNo(i + 1);
        const bool refused = sales[i].says && sales[i].copyOf < 0;
        EXPECT_EQ(first.value("POS_LocalID").toString(), localIds[i]);
        EXPECT_EQ(first.value("Result").toInt(), refused ? 1 : 0);
        EXPECT_EQ(first.value("djid").toString(), refused ? QString() : localIds[i]) << "an upload keeps its number";
        const QString reply = first.value("Result_Str").toString();
        if (sales[i].says) {
            EXPECT_TRUE(reply.contains(QString::fromUtf8(sales[i].says))) << reply.toStdString();
        } else {
            EXPECT_EQ(reply, QString());
        }
    }
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + q(localIds[1])), 0);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 7);
    const QString booked = serverFingerprint();

    DataSet again;
    ASSERT_NO_FATAL_FAILURE(send(&again));
    for (int i = 0; i < int(std::size(sales)); ++i) {
        SCOPED_TRACE(i);
        again.setRecNo(i + 1);
        const bool refused = i == 1;
        EXPECT_EQ(again.value("Result").toInt(), refused ? 1 : 0);
        if (!refused) {
            EXPECT_EQ(again.value("Result_Str").toString(), pricing::kSaleSavedBefore + localIds[i]);
        }
    }
    EXPECT_EQ(serverFingerprint(), booked);
}

// Counter sales paid to an account move it like any other document: a sale, a return of part
// of it, and a sale with a return in it, each numbered in turn, and the account's summary, balance and
// movements agree after each.
TEST_F(SaleSaving, CounterSalesPaidToAnAccountKeepTheAccountRule)
{
    const QString plain = goods("A", 10, 30);
    const QString account = tag + "银行卡";
    serverExec("insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values (" + q(account)
               + ", 0, 0, 300, 300)");
    qm::testing::expectAccountRule(account, "opened");
    std::unique_ptr<CheckoutSale> h;
    struct Step {
        const char* what;
        std::vector<std::pair<QString, double>> lines;   // goods, signed quantity, at 50
    };
    const std::vector<Step> steps = {
        {"counter sale", {{plain, 2}}},
        {"a unit taken back", {{plain, -1}}},
        {"a sale and a return in one", {{plain, 3}, {plain, -1}}},
    };
    for (const Step& step : steps) {
        CheckoutSale& sale = newSale(h);
        for (const auto& [id, sl] : step.lines) addLine(sale, id, sl, 50);
        // Paid by card: the bank-card part moves the bank-card account the sale names.
        TJZ paid = cash(sale);
        paid.xyk = paid.xj;
        paid.xj = Currency();
        paid.zl = Currency();
        paid.Fkfs = account;
        ASSERT_TRUE(saveOnline(sale, walkIn(), paid).saved) << step.what << ": " << told();
        qm::testing::expectAccountRule(account, step.what);
    }
    // 300 + 100 - 50 + (150 - 50)
    EXPECT_EQ(scalar("select dqje from Settlement where Settlement = " + q(account)), 450);
    EXPECT_EQ(scalar("select count(*) from PJ_CK where Settlement = " + q(account)), 3);
}

// What a counter sale moves on the money accounts: what was paid into each (cash, bank card,
// scan-pay on the account the sale names); the stored-value and points parts move none, since
// the card's top-up brought that money in already.
TEST_F(SaleSaving, OnlyMoneyPaidInMovesAnAccount)
{
    serverExec("update Member_JF set jfxf = 100, jf_zt = 0, jf_je = 10, jf_jf = 1, jf_Double_zt = 0, jf_Double_sr = 0");
    const QString plain = goods("A", 20, 30);
    const QString bank = tag + "银行卡";
    serverExec("insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values (" + q(bank) + ", 0, 0, 0, 0)");
    struct Case {
        const char* name;
        double xj, czk, jf, xyk;
        const char* account;
        double intoCash, intoBank;
    };
    const Case cases[] = {
        {"cash", 30, 0, 0, 0, "现金", 30, 0},
        {"stored value only", 0, 30, 0, 0, "现金", 0, 0},
        {"cash and points", 20, 0, 10, 0, "现金", 20, 0},
        {"bank card and stored value", 0, 10, 0, 20, nullptr, 0, 20},
    };
    std::unique_ptr<CheckoutSale> h;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString who = member(("M" + std::to_string(++n)).c_str(), 100, 5000);
        const double cashBefore = scalar("select dqje from Settlement where Settlement = '现金'");
        const double bankBefore = scalar("select dqje from Settlement where Settlement = " + q(bank));
        CheckoutSale& sale = newSale(h);
        sale.OpenMember(who);
        ASSERT_TRUE(sale.memberAttached());
        addLine(sale, plain, 1, 30);
        TJZ t = cash(sale);
        t.xj = yuan(c.xj);
        t.czk = yuan(c.czk);
        t.jf = yuan(c.jf);
        t.xyk = yuan(c.xyk);
        t.zl = yuan(c.xj);
        t.Fkfs = c.account ? QString::fromUtf8(c.account) : bank;
        const SaveResult saved = saveOnline(sale, {QStringLiteral("张伟"), QStringLiteral("会员") + who, QString()}, t);
        ASSERT_TRUE(saved.saved) << told();
        EXPECT_EQ(scalar("select ss from PJ_CK where id = " + q(saved.number)), c.intoCash + c.intoBank);
        EXPECT_EQ(scalar("select dqje from Settlement where Settlement = '现金'") - cashBefore, c.intoCash);
        EXPECT_EQ(scalar("select dqje from Settlement where Settlement = " + q(bank)) - bankBefore, c.intoBank);
        EXPECT_EQ(scalar("select M_Money from Member where M_ID = " + q(who)), 100 - c.czk);
        qm::testing::expectAccountRule(QStringLiteral("现金"), c.name);
        qm::testing::expectAccountRule(bank, c.name);
    }
}

TEST_F(SaleSaving, ASaleSentAgainIsBookedOnceAndOtherContentUnderItsKeyIsToldAsTheSavedSale)
{
    const QString plain = goods("A", 10, 30);
    std::unique_ptr<CheckoutSale> h;
    CheckoutSale& sale = newSale(h);
    addLine(sale, plain, 1, 50);
    const SaveResult first = saveOnline(sale, walkIn(), cash(sale));
    ASSERT_TRUE(first.saved);
    // The answer was lost: the cashier saves the same sale again, a second later.
    const SaveResult again = saveOnline(sale, walkIn(), cash(sale));
    ASSERT_TRUE(again.saved) << told();
    EXPECT_EQ(again.number, first.number);
    EXPECT_EQ(scalar("select count(*) from StockChange where P_ID = " + q(plain) + " and Zt = 4"), 1);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 9);
    // The sale was changed meanwhile: the sale its key booked stands, told by its number, and
    // nothing more is booked.
    addLine(sale, plain, 1, 50);
    sink.shown.clear();
    const SaveResult changed = saveOnline(sale, walkIn(), cash(sale));
    EXPECT_TRUE(changed.saved);
    EXPECT_TRUE(changed.earlierContent);
    EXPECT_EQ(changed.number, first.number);
    ASSERT_EQ(sink.shown.size(), 1);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("该单据已经保存，单号：") + first.number) << told();
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 9);
}

// The answer of a counter sale lost. With the server still there the counter asks at once,
// tells the number and starts the next sale. With the server gone it says the outcome is
// unknown and keeps the sale and its key: the cashier adds a line and settles again after the
// restart, and is told the stored sale's number instead of booking the sale twice.
TEST_F(SaleSaving, ASaleWhoseAnswerIsLostIsToldByItsNumberAndBookedOnce)
{
    const QString plain = goods("L", 10, 30);
    qm::testing::CommitCut cut(server());
    const auto sales = [&] {
        return rows("select p.id, p.YS_je from PJ_CK p where p.id in (select id from StockChange where P_ID = "
                    + q(plain) + " and Zt = 4) order by p.id");
    };
    const auto newest = [&] {
        return rows("select max(id) from StockChange where P_ID = " + q(plain) + " and Zt = 4");
    };

    cut.serveAdmin(true, kClientVersion);
    TForm1 form;
    form.prepareCheckout();
    form.sale.warehouse = QStringLiteral("主仓库");
    addLine(form.sale, plain, 1, 50);
    sink.shown.clear();
    cut.linkCutDuring([&] { EXPECT_TRUE(form.SaveXS(cash(form.sale))) << told(); });
    const QString first = newest();
    ASSERT_TRUE(first.startsWith(QLatin1String("LS"))) << told();
    EXPECT_EQ(sales(), first + QStringLiteral("|50")) << "booked once, the check booking nothing";
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该单据已经保存，单号：") + first}) << told();
    EXPECT_TRUE(form.sale.CDS_Ls.isEmpty()) << "the next sale begun";

    addLine(form.sale, plain, 1, 50);
    sink.shown.clear();
    cut.during([&] { EXPECT_FALSE(form.SaveXS(cash(form.sale))); });
    EXPECT_TRUE(sink.texts().join(' ').contains(QStringLiteral("无法确认该单据是否已经保存"))) << told();
    EXPECT_EQ(form.sale.CDS_Ls.recordCount(), 1) << "the sale stays";
    cut.serveAdmin(false, kClientVersion);
    const QString stored = newest();
    ASSERT_NE(stored, first) << "the cut sale was stored";
    addLine(form.sale, plain, 1, 50);
    sink.shown.clear();
    EXPECT_TRUE(form.SaveXS(cash(form.sale))) << told();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该单据已经保存，单号：") + stored}) << told();
    EXPECT_TRUE(form.sale.CDS_Ls.isEmpty());
    EXPECT_EQ(sales(), QStringLiteral("%1|50\n%2|50").arg(first, stored)) << "the changed sale is no second sale";
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 8);
}

// ---- the checkout screen

TEST_F(SaleSaving, TheScreenSavesOnlineAndOfflineThenStartsTheNextSale)
{
    const QString plain = goods("A", 10, 30);
    download();
    for (int net : {1, 2}) {
        SCOPED_TRACE(net);
        posState().Net_zt = net;
        TForm1 form;
        form.prepareCheckout();
        form.sale.warehouse = QStringLiteral("主仓库");
        addLine(form.sale, plain, 2, 50);
        TJZ t = cash(form.sale);
        t.zl = yuan(120);
        const bool saved = net == 1 ? form.SaveXS(t) : form.SaveXS_Client(t);
        ASSERT_TRUE(saved) << told();
        EXPECT_TRUE(form.sale.CDS_Ls.isEmpty());
        EXPECT_TRUE(form.sale.POS_Key.isEmpty());
        EXPECT_EQ(form.Label2->text(), QStringLiteral("100.00元"));
        EXPECT_EQ(form.Label4->text(), QStringLiteral("20.00元"));
    }
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = " + q(plain)), 8);
    EXPECT_EQ(localRows("select Zt, Sl, Cb, POSXS_ZT from StockChange s join PJ_CK p on p.id = s.id where P_ID = "
                        + q(plain)),
              "4|2|30|0");
    EXPECT_EQ(localRows("select Part_SL from Stock where P_ID = " + q(plain)), "8");
}

// The sale is in the books before the receipt is printed: a printer that refuses is told,
// and the sale still leaves the screen, booked once.
TEST_F(SaleSaving, AReceiptThatCannotPrintIsToldAndTheSavedSaleLeavesTheScreen)
{
    const QString plain = goods("P", 10, 30);
    IniFile ini = IniFile::sysSetup();
    ini.writeInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), 3);
    ini.writeString(QStringLiteral("PrintStyle"), QStringLiteral("AdvComboBox_Print"), QStringLiteral("127.0.0.1:1"));
    posState().Net_zt = 1;
    TForm1 form;
    form.prepareCheckout();
    form.sale.warehouse = QStringLiteral("主仓库");
    addLine(form.sale, plain, 1, 50);
    TJZ t = cash(form.sale);
    t.prxp = true;
    ASSERT_TRUE(form.SaveXS(t)) << told();
    EXPECT_TRUE(form.sale.CDS_Ls.isEmpty());
    EXPECT_TRUE(sink.texts().join('\n').contains(QStringLiteral("打印失败:"))) << told();
    EXPECT_EQ(scalar("select count(*) from StockChange where Zt = 4 and P_ID = " + q(plain)), 1);
}

// ---- the offline save

TEST_F(SaleSaving, OfflineNumbersContinueTheOperatorsDayFrom5001)
{
    QString r;
    ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    sql::Database& local = *localDatabase();
    const QDate day(2026, 12, 16);
    auto next = [&](const char* operatorId, const QDate& d) {
        QString error;
        const QString n = GetXSid(local, QStringLiteral("admin"), QString::fromLatin1(operatorId), d, &error);
        return n.isEmpty() ? QStringLiteral("refused: ") + error : n;
    };
    auto keep = [&](const QString& number, const char* when) {
        QString error;
        ASSERT_TRUE(localExec("insert into PJ_CK (id, Date_Time, dj_zt, U_Name) values (" + q(number) + ", '" + when
                                  + "', 1, 'admin')",
                              &error))
            << error.toStdString();
    };
    EXPECT_EQ(next("01", day), "LS2026121601-5001");
    keep("LS2026121601-5001", "2026-12-16 09:00:00");
    EXPECT_EQ(next("01", day), "LS2026121601-5002");
    EXPECT_EQ(next("02", day), "LS2026121602-5001");              // another operator's series
    EXPECT_EQ(next("01", day.addDays(1)), "LS2026121701-5001");   // the next day
    keep("LS2026121601-9999", "2026-12-16 18:00:00");
    EXPECT_TRUE(next("01", day).startsWith("refused: ")) << next("01", day).toStdString();
}

TEST_F(SaleSaving, OfflineSaveMovesStockSerialsAndMemberInOneTransaction)
{
    serverExec("update Member_JF set jfxf = 100, jf_zt = 0, jf_je = 10, jf_jf = 1, jf_Double_zt = 0, jf_Double_sr = 0");
    const QString plain = goods("A", 1, 30), serial = goods("C", 0, 500, {tag + "-SN1", tag + "-SN2"});
    const QString fresh = goods("F", 0, 0, {}, true);
    serverExec("delete from Stock where P_ID = " + q(fresh));
    const QString who = member("M", 100, 1000, 4990, true);
    download();
    posState().Net_zt = 2;
    std::unique_ptr<CheckoutSale> h;

    // Stock short with selling beyond stock off: told in the box, nothing written, sale kept.
    CheckoutSale& shortSale = newSale(h);
    addLine(shortSale, serial, 1, 800, tag + "-SN1");
    addLine(shortSale, plain, 2, 50);
    const QString before = localRows("select (select count(*) from PJ_CK), (select count(*) from StockChange), "
                                     "(select sum(Part_SL) from Stock), (select sum(T_SL) from StockChange)");
    EXPECT_FALSE(saveOffline(shortSale, walkIn(), cash(shortSale)).saved);
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().caption, QStringLiteral("保存失败"));
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("[测试") + plain + QStringLiteral("]库存数量小于销售数量。"));
    EXPECT_EQ(localRows("select (select count(*) from PJ_CK), (select count(*) from StockChange), "
                        "(select sum(Part_SL) from Stock), (select sum(T_SL) from StockChange)"),
              before);
    EXPECT_EQ(shortSale.CDS_Ls.recordCount(), 2);

    // Beyond stock allowed: a goods without a Stock row starts one below zero at the line's price;
    // the serial unit leaves its own lot; the member earns, spends, upgrades; the held sale goes.
    posState().Fkc = true;
    QString error;
    ASSERT_TRUE(localExec(
        "insert into TempSheet (id, Zt, P_ID, sl) values (" + q(tag + "GD") + ", 41, " + q(plain) + ", 1)", &error))
        << error.toStdString();
    CheckoutSale& sale = newSale(h);
    sale.OpenMember(who);
    sale.Temp_id = tag + "GD";
    addLine(sale, serial, 1, 800, tag + "-SN1");
    addLine(sale, fresh, 2, 10, {}, 0.5);
    TJZ t = cash(sale);   // 810: 5 by points
    t.jf = yuan(5);
    t.xj = yuan(805);
    const SaveResult saved = saveOffline(sale, walkIn(), t);
    ASSERT_TRUE(saved.saved) << told();
    const QString n = q(saved.number);
    EXPECT_EQ(localRows("select Zt, Ztsm, Sl, Cb, KC_sl, DW_ID from StockChange where id = " + n + " order by Auto_ID"),
              QStringList({"4|POS销售|1|500|1|" + who, "4|POS销售|2|5|-2|" + who}).join('\n'));
    EXPECT_EQ(localRows("select ch from StockChange where T_SL > 0 and Zt = 1 and P_ID = " + q(serial)), tag + "-SN2");
    EXPECT_EQ(localRows("select Part_SL, Part_CB from Stock where P_ID = " + q(fresh)), "-2|5");
    EXPECT_EQ(localRows("select jf, XF_Jf, XS_CB, POSXS_ZT, C_id from PJ_CK where id = " + n), "80|500|510|0|" + who);
    EXPECT_EQ(localRows("select M_Integral, M_Consume, M_Type from Member where M_ID = " + q(who)),
              "580|5800|银卡会员");
    EXPECT_EQ(localRows("select count(*) from TempSheet where id = " + q(tag + "GD")), "0");

    // The unit taken back comes in on the sale's own row, a lot again.
    CheckoutSale& back = newSale(h);
    addLine(back, serial, -1, 800, tag + "-SN1");
    const SaveResult returned = saveOffline(back, walkIn(), cash(back));
    ASSERT_TRUE(returned.saved) << told();
    EXPECT_EQ(localRows("select Zt, Ztsm, Sl, T_SL, Cb from StockChange where id = " + q(returned.number)),
              "5|POS退货|-1|1|500");
}

// ---- the upload of offline sales

TEST_F(SaleSaving, UploadSendsEachOfflineSaleOnceAndTellsWhatHappened)
{
    const QString plain = goods("A", 10, 30), water = goods("W", 10, 24);
    const QString who = member("M", 100, 0);
    download();
    posState().Net_zt = 2;
    std::unique_ptr<CheckoutSale> h;
    // A walk-in with a telephone, a split-unit line with a remark and a return line.
    CheckoutSale& walk = newSale(h);
    addLine(walk, plain, 2, 50);
    addLine(walk, water, 6, 2.5, {}, 1, QStringLiteral("瓶"));
    walk.CDS_Ls.edit();
    walk.CDS_Ls.setValue(QStringLiteral("spbz"), QStringLiteral("整箱拆卖"));
    walk.CDS_Ls.post();
    addLine(walk, plain, -1, 50);
    const SaveResult first = saveOffline(
        walk, {QStringLiteral("张伟"), QStringLiteral("王先生"), QStringLiteral("13900001111")}, cash(walk));
    ASSERT_TRUE(first.saved) << told();
    // A member's sale by an operator the local Users table does not know.
    pub().U_Name = QStringLiteral("临时收银员");
    CheckoutSale& mine = newSale(h);
    mine.OpenMember(who);
    addLine(mine, plain, 1, 50);
    TJZ t = cash(mine);
    t.czk = yuan(20);
    t.xj = yuan(30);
    const SaveResult second = saveOffline(mine, walkIn(), t);
    ASSERT_TRUE(second.saved) << told();
    EXPECT_TRUE(first.number.endsWith("-5001")) << first.number.toStdString();
    EXPECT_TRUE(second.number.endsWith("-5002")) << second.number.toStdString();   // the same id's series
    pub().U_Name = QStringLiteral("admin");
    // That operator exists on the server as a counter operator.
    serverExec("insert into Users (id, U_Name, U_Qt, U_Ht) values ('77', '临时收银员', 1, 0)");

    // Offline, the run connects to the server of SysSetup.ini [Server] and signs the operator in
    // with the password the offline sign-in checked.
    rememberSignIn({QString(), QStringLiteral("admin"), server().adminPassword(), kClientVersion});
    IniFile ini = IniFile::sysSetup();
    ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1"));
    ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Port"), QString::number(server().port()));
    QStringList log;
    DataUpload run([&](const QString& line) { log << line; });
    ASSERT_TRUE(run.Data_Upload()) << log.join('\n').toStdString();
    EXPECT_EQ(run.counts().sent, 2) << log.join('\n').toStdString();
    posState().Net_zt = 1;
    server().connectClient();
    server().signIn();
    EXPECT_EQ(log.last(), QStringLiteral("上传数据完成！"));
    EXPECT_TRUE(log.contains(QStringLiteral("上传数据成功！单据号：") + first.number)) << log.join('\n').toStdString();
    // The server keeps the offline numbers; the lines their own unit, mode and remark.
    const QString n = q(first.number);
    EXPECT_EQ(rows("select C_id, InvoiceNO, YS_je, U_Name from PJ_CK where id = " + n), "|13900001111|65|admin");
    EXPECT_EQ(rows("select P_ID, Zt, T_P_Unit, Sl, Unit_SL, bz from StockChange where id = " + n + " order by auto_id"),
              QStringList({plain + "|4|箱|2|2|销售", water + "|4|瓶|6|0.5|销售;整箱拆卖", plain + "|5|箱|-1|-1|退货"})
                  .join('\n'));
    EXPECT_EQ(rows("select C_id, U_Name, FK_Czk from PJ_CK where id = " + q(second.number)), who + "|临时收银员|20");
    EXPECT_EQ(rows("select Uploader, POS_LocalID from PosSaleKey where Number = " + q(second.number)),
              "admin|" + second.number);
    EXPECT_EQ(scalar("select M_Money from Member where M_ID = " + q(who)), 80);
    EXPECT_EQ(localRows("select count(*) from PJ_CK where POSXS_ZT = 0"), "0");

    // Nothing left: the run tells only its counts and the end, and the dialog's bar is full.
    log.clear();
    DataUpload again([&](const QString& line) { log << line; });
    ASSERT_TRUE(again.Data_Upload());
    EXPECT_EQ(log.size(), 2) << log.join('\n').toStdString();
    {
        TF_Data_Update dialog;
        dialog.Data_Upload();
        EXPECT_EQ(dialog.ProgressBar1->value(), dialog.ProgressBar1->maximum());
        EXPECT_GT(dialog.ProgressBar1->value(), 0);
    }
    // A mark that was lost: the sale goes again, is answered with its number and marked; the
    // server books it once.
    QString error;
    ASSERT_TRUE(localExec("update PJ_CK set POSXS_ZT = 0 where id = " + n, &error)) << error.toStdString();
    log.clear();
    DataUpload repeat([&](const QString& line) { log << line; });
    ASSERT_TRUE(repeat.Data_Upload());
    EXPECT_EQ(repeat.counts().already, 1) << log.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from PJ_CK where id = " + n), 1);
    EXPECT_EQ(scalar("select count(*) from StockChange where id = " + n), 3);
    EXPECT_EQ(localRows("select count(*) from PJ_CK where POSXS_ZT = 0"), "0");
}

TEST_F(SaleSaving, OneSaleSavedOnlineAndOfflineBooksTheSameFigures)
{
    serverExec("update Member_JF set jfxf = 100, jf_zt = 0, jf_je = 10, jf_jf = 1, jf_Double_zt = 0, jf_Double_sr = 0");
    const QString plain = goods("A", 10, 30), other = goods("B", 10, 40);
    const QString online = member("M", 200, 1000), offlineMember = member("N", 200, 1000);
    download();
    auto ring = [&](CheckoutSale& sale, const QString& who) {
        sale.OpenMember(who);
        addLine(sale, plain, 2, 50, {}, 0.9);
        addLine(sale, other, -1, 40);
        TJZ t = cash(sale);   // 50: 10 stored value, 2 by points, 38 cash
        t.czk = yuan(10);
        t.jf = yuan(2);
        t.xj = yuan(38);
        t.zl = yuan(40);
        return t;
    };
    std::unique_ptr<CheckoutSale> a, b;
    // The unit taken back was sold at this counter before, on each side.
    auto sellOther = [&](std::unique_ptr<CheckoutSale>& holder) {
        CheckoutSale& earlier = newSale(holder);
        addLine(earlier, other, 1, 40);
        return offline() ? saveOffline(earlier, walkIn(), cash(earlier)).saved
                         : saveOnline(earlier, walkIn(), cash(earlier)).saved;
    };
    ASSERT_TRUE(sellOther(a)) << told();
    CheckoutSale& onScreen = newSale(a);
    const TJZ onTjz = ring(onScreen, online);
    const SaveResult on = saveOnline(onScreen, walkIn(), onTjz);
    ASSERT_TRUE(on.saved) << told();
    posState().Net_zt = 2;
    ASSERT_TRUE(sellOther(b)) << told();
    CheckoutSale& offScreen = newSale(b);
    const TJZ offTjz = ring(offScreen, offlineMember);
    const SaveResult off = saveOffline(offScreen, walkIn(), offTjz);
    ASSERT_TRUE(off.saved) << told();
    posState().Net_zt = 1;
    DataUpload run([](const QString&) {});
    ASSERT_TRUE(run.Data_Upload());
    ASSERT_EQ(run.counts().sent, 2);
    const QString head =
        "select YS_je, SS_je, YH_je, FK_Xj, FK_Czk, fk_jf, jf, XF_Jf, XS_CB, bz, sm, Settlement, Dj_zt "
        "from PJ_CK where id = ";
    EXPECT_EQ(rows(head + q(on.number)), rows(head + q(off.number)));
    EXPECT_EQ(rows(head + q(on.number)).section('|', 6, 6), "4");   // (50 - 2) / 10 = 4 points
    const QString ledger = "select P_ID, Zt, Ztsm, Dj, Sl, Unit_SL, dzl, Cb, bz, Line_je from StockChange where id = ";
    EXPECT_EQ(rows(ledger + q(on.number) + " order by auto_id"), rows(ledger + q(off.number) + " order by auto_id"));
    const QString figures = "select M_Integral, M_Money, M_Consume from Member where M_ID = ";
    EXPECT_EQ(rows(figures + q(online)), rows(figures + q(offlineMember)));
    EXPECT_EQ(rows(figures + q(online)), "804|190|50");
    // The counter's own rows agree with the server's, the lines' amounts among them.
    EXPECT_EQ(localRows(head + q(off.number)), rows(head + q(on.number)));
    const QString amounts = "select P_ID, Sl, Line_je from StockChange where id = ";
    EXPECT_EQ(localRows(amounts + q(off.number) + " order by auto_id"),
              rows(amounts + q(on.number) + " order by auto_id"));
}

// The upload, run in a process of its own by the kill tests: the program folder, port, account
// set and operator come from the environment.
// CTest does not list the HelperProcess suite (cmake/Quilmar.cmake).
TEST(HelperProcess, UploadDriver)
{
    if (qEnvironmentVariable("QM_UPLOAD_FOLDER").isEmpty()) GTEST_SKIP() << "helper of another test";
    qm::testing::ensureApplication();
    setProgramFolderForTesting(qEnvironmentVariable("QM_UPLOAD_FOLDER"));
    GetGUID();
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), qEnvironmentVariable("QM_UPLOAD_PORT")));
    PublicState& p = pub();
    p.Client_Database = qEnvironmentVariable("QM_UPLOAD_ACCOUNT");
    p.U_Name = QStringLiteral("admin");
    {
        ServerCallLock lock(serverCallLock());
        OleVariant unused;
        ASSERT_EQ(p._Server.pos()->Yz_use(p.Client_Database, p.U_Name, qEnvironmentVariable("QM_UPLOAD_PASSWORD"),
                                          p.Result_Str, unused),
                  0)
            << p.Result_Str.toStdString();
        ASSERT_EQ(p._Server.pos()->czydl(p.Client_Database, p.Result_Str, p.U_Name, p.sGUID, 51), 0);
    }
    posState().Net_zt = 1;
    DataUpload run([](const QString& line) { fprintf(stdout, "%s\n", line.toUtf8().constData()); });
    EXPECT_TRUE(run.Data_Upload());
}

// The counter, the server or the line stops in the middle of an upload; the next run books every
// sale once and marks them all.
class UploadInterrupted : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qm::testing::ensureApplication(true); }
    void SetUp() override
    {
        posState() = PosState{};
        previous = ui::setSink(&sink);
    }
    void TearDown() override
    {
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        if (server.running()) server.disconnectClient();
        ui::setSink(previous);
    }

    // A demo server started with `pause` naming the mark file; three offline sales of goods 00002.
    void start(const char* pause)
    {
        if (pause) qputenv(pause, mark().toLocal8Bit());
        qm::testing::TestServer::Options o;
        o.demo = true;
        server.start(o);
        if (pause) qunsetenv(pause);
        connect();
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        pub().Uses_ID = QStringLiteral("01");
        posState().Net_zt = 1;
        ASSERT_TRUE(Load_Sys());
        UpdateClient engine([](const QString&) {});
        ASSERT_TRUE(engine.Update_Client({}));
        QString r;
        ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
        posState().Net_zt = 2;
        for (int i = 0; i < 3; ++i) {
            CheckoutSale sale;
            sale.warehouse = QStringLiteral("主仓库");
            sale.CDS_Ls.append();
            sale.CDS_Ls.setValue(QStringLiteral("P_id"), QStringLiteral("00002"));
            sale.CDS_Ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("条"));
            sale.CDS_Ls.setValue(QStringLiteral("sl"), 1.0);
            sale.CDS_Ls.setValue(QStringLiteral("bz"), kModeSale);
            sale.CDS_Ls.setValue(QStringLiteral("kc_sp"), 0);
            setLinePrice(sale.CDS_Ls, yuan(329), 1);
            sale.CDS_Ls.post();
            TJZ t;
            t.ysje = t.ssje = t.xj = t.zl = yuan(329);
            t.Fkfs = QStringLiteral("现金");
            ASSERT_TRUE(saveOffline(sale, {}, t).saved);
        }
        posState().Net_zt = 1;
    }
    void connect()
    {
        server.connectClient();
        server.signIn();
    }
    QString mark() const { return marks.filePath(QStringLiteral("paused")); }
    void waitForMark()
    {
        for (int i = 0; i < 600 && !QFile::exists(mark()); ++i) QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(mark())) << "the upload never reached its pause";
    }
    // The server's counter sales of 00002 and the sales left unsent here.
    void expectEverySaleOnceAndMarked()
    {
        DataUpload retry([](const QString&) {});
        ASSERT_TRUE(retry.Data_Upload());
        DataSet d;
        ASSERT_TRUE(
            Select_SQL(QStringLiteral("select count(*), count(distinct id) from StockChange where P_ID = '00002' "
                                      "and Ztsm = 'POS销售'"),
                       d));
        EXPECT_EQ(d.field(0).asInteger(), 3);
        EXPECT_EQ(d.field(1).asInteger(), 3);
        ASSERT_TRUE(
            Select_SQL(QStringLiteral("select Part_SL from Stock where P_ID = '00002' and W_Name = '主仓库'"), d));
        EXPECT_EQ(d.field(0).asFloat(), 22);
        QString error;
        ASSERT_TRUE(localSelect(QStringLiteral("select count(*) from PJ_CK where POSXS_ZT = 0"), d, &error));
        EXPECT_EQ(d.field(0).asInteger(), 0);
    }
    // The run in this process on a thread, `cut` done at its pause: the server killed (and
    // started again) or the line cut with the server going on; then connected again.
    DataUpload::Counts uploadCutAtPause(bool killServer)
    {
        DataUpload::Counts counts;
        std::thread run([&] {
            DataUpload up([](const QString&) {});
            up.Data_Upload();
            counts = up.counts();
        });
        waitForMark();
        if (killServer) {
            server.kill();
        } else {
            qm::testing::cutLinksTo(server.port());
            QFile::remove(mark());
        }
        run.join();
        server.disconnectClient();
        if (killServer) server.restart();
        connect();
        return counts;
    }
    DataUpload::Counts uploadUntilKilled() { return uploadCutAtPause(true); }

    qm::testing::TestServer server;
    QTemporaryDir marks;
    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
};

TEST_F(UploadInterrupted, ServerKilledBeforeItsCommit)
{
    ASSERT_NO_FATAL_FAILURE(start("QM_TEST_PAUSE_IN_SAVE"));
    const DataUpload::Counts cut = uploadUntilKilled();
    EXPECT_EQ(cut.sent, 0);
    EXPECT_EQ(cut.notReached, 3);
    expectEverySaleOnceAndMarked();
}

// The group of three committed and its answer lost with the server: the next run sends the
// same group, every sale answered by its number and none booked twice.
TEST_F(UploadInterrupted, ServerKilledAfterItsCommit)
{
    ASSERT_NO_FATAL_FAILURE(start("QM_TEST_PAUSE_AFTER_COMMIT"));
    const DataUpload::Counts cut = uploadUntilKilled();
    EXPECT_EQ(cut.sent, 0);
    EXPECT_EQ(cut.notReached, 3);
    DataUpload retry([](const QString&) {});
    ASSERT_TRUE(retry.Data_Upload());
    EXPECT_EQ(retry.counts().already, 3);
    EXPECT_EQ(retry.counts().sent, 0);
    expectEverySaleOnceAndMarked();
}

// The same with the server going on: the link cut once the group committed. The run goes on
// and tells the sales not reached; the next sends them again and books nothing twice.
TEST_F(UploadInterrupted, AnswerLostOnTheLineAfterTheGroupCommitted)
{
    ASSERT_NO_FATAL_FAILURE(start("QM_TEST_PAUSE_AFTER_COMMIT"));
    const DataUpload::Counts counts = uploadCutAtPause(false);
    EXPECT_EQ(counts.sent, 0);
    EXPECT_EQ(counts.notReached, 3);
    DataUpload retry([](const QString&) {});
    ASSERT_TRUE(retry.Data_Upload());
    EXPECT_EQ(retry.counts().already, 3);
    expectEverySaleOnceAndMarked();
}

TEST_F(UploadInterrupted, CounterKilledBetweenTheAnswerAndTheMark)
{
    ASSERT_NO_FATAL_FAILURE(start(nullptr));
    closeLocalDatabase();
    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_UPLOAD_FOLDER"), server.clientFolder());
    env.insert(QStringLiteral("QM_UPLOAD_PORT"), QString::number(server.port()));
    env.insert(QStringLiteral("QM_UPLOAD_ACCOUNT"), server.account());
    env.insert(QStringLiteral("QM_UPLOAD_PASSWORD"), server.adminPassword());
    env.insert(QStringLiteral("QM_TEST_PAUSE_IN_UPLOAD"), mark());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    driver.setProcessEnvironment(env);
    driver.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=HelperProcess.UploadDriver")});
    ASSERT_TRUE(driver.waitForStarted());
    waitForMark();
    driver.kill();
    driver.waitForFinished();
    QString r;
    ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    expectEverySaleOnceAndMarked();
}

// One sale of a group the server refuses stays unsent alone; the others of its group are marked,
// and once it can be booked the next run sends it, every sale booked once.
TEST_F(UploadInterrupted, ASaleRefusedAmongItsGroupIsLeftAlone)
{
    ASSERT_NO_FATAL_FAILURE(start(nullptr));
    QString error;
    DataSet d;
    ASSERT_TRUE(localSelect(QStringLiteral("select id from PJ_CK order by auto_id"), d, &error)) << error.toStdString();
    d.setRecNo(2);
    const QString refused = d.field(0).asString();
    // its due no longer its lines' total
    ASSERT_TRUE(localExec(QStringLiteral("update PJ_CK set YS_je = 1 where id = ") + sql::quote(refused), &error));
    QStringList log;
    DataUpload up([&](const QString& line) { log << line; });
    ASSERT_TRUE(up.Data_Upload());
    EXPECT_EQ(up.counts().sent, 2) << log.join('\n').toStdString();
    EXPECT_EQ(up.counts().refused, 1) << log.join('\n').toStdString();
    ASSERT_TRUE(localSelect(QStringLiteral("select id from PJ_CK where POSXS_ZT = 0"), d, &error));
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(d.field(0).asString(), refused);
    ASSERT_TRUE(localExec(QStringLiteral("update PJ_CK set YS_je = 329 where id = ") + sql::quote(refused), &error));
    expectEverySaleOnceAndMarked();
}

// The server dies between two groups: what it answered is marked, the rest is not reached
// and goes with the next run.
TEST_F(UploadInterrupted, ServerKilledBetweenGroups)
{
    ASSERT_NO_FATAL_FAILURE(start(nullptr));
    int handled = 0;
    DataUpload up([](const QString&) {},
                  [&](int, int) {
                      if (++handled == 1) server.kill();
                  },
                  2);
    ASSERT_TRUE(up.Data_Upload());
    EXPECT_EQ(up.counts().sent, 2);
    EXPECT_EQ(up.counts().notReached, 1);
    server.disconnectClient();
    server.restart();
    connect();
    expectEverySaleOnceAndMarked();
}

// The commission of a counter line sold by the bottle: 10 % of the profit, the value of the six
// bottles less the cost of the half case that left the stock.
TEST_F(SaleSaving, ACounterLineRecordsItsCommissionOnTheStockThatLeft)
{
    const QString water = goods("TC", 10, 24);
    serverExec(QStringLiteral("update PartBasic set Tc = 3, Tc_Money = 10 where P_ID = %1").arg(q(water)));
    std::unique_ptr<CheckoutSale> h;
    CheckoutSale& sale = newSale(h);
    addLine(sale, water, 6, 2.5, {}, 1, QStringLiteral("瓶"));
    const SaveResult saved = saveOnline(sale, walkIn(), cash(sale));
    ASSERT_TRUE(saved.saved) << told();
    EXPECT_EQ(rows("select Sl, Unit_SL, tcje from StockChange where id = " + q(saved.number)), "6|0.5|0.3");
}

}   // namespace
