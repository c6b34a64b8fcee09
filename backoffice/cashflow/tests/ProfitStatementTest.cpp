// The profit statement against the real server: a day of real documents (purchases, a purchase
// return, a sale with a courier fee, its return, a receipt, a loss and an overage) with cost
// adjustments and expense and income records beside them, each row checked against a figure
// worked out from what was booked; the day detail, the export read back, the repair rows with
// and without the repair table, and a failing sum.
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/cashflow/ProfitStatement.h"
#include "backoffice/cashflow/TF_Money_Jyqk.h"
#include "backoffice/cashflow/TF_Money_Mx.h"
#include "backoffice/reports/PriceProtection.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "platform/workbook/Workbook.h"
#include "tests/fixture/TestServer.h"
#include "tests/fixture/TestTools.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qm {
namespace {

using cashflow::kStatementRows;

QString q(const QString& v) { return sql::quote(v); }

class ProfitStatementServer : public testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        server().signIn();
        pub().U_Name = QStringLiteral("admin");
        Get_Ware();
        for (QString& r : pub().Qx) r = QString(65, '1');
        // Each test books on a day of its own (odd months from March 2025; the repair rows read
        // April), so that what one test booked never shows in another's statement.
        static int run = 0;
        const QDate own = QDate(2025, 3, 5).addMonths(2 * run++);
        day = fmt::date(own);
        nextDay = fmt::date(own.addDays(1));
        monthStart = fmt::date(QDate(own.year(), own.month(), 1));
        monthEnd = fmt::date(QDate(own.year(), own.month(), own.daysInMonth()));
        sink.shown.clear();
    }
    QString day, nextDay, monthStart, monthEnd;

    static double scalar(const QString& sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
        d.first();
        return d.eof() ? -1 : d.field(0).asFloat();
    }

    static void addLine(DataSet& lines, const QString& goods, double quantity, double price, const QString& serial = {})
    {
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.setValue("zje", price * quantity);
        lines.setValue("ch", serial);
        lines.post();
    }

    enum class Doc { Receipt, PurchaseReturn, Sale, SaleReturn, Loss, Overage };

    // One document of `quantity` units of `goods` at `price` on the test's day unless `head` names
    // another, or of one unit per serial; the number.
    QString post(Doc kind, const QString& goods, double quantity, double price, QHash<QString, Value> head = {},
                 const QStringList& serials = {})
    {
        DataSet lines, h;
        docs::createLines(lines, docs::PacketLayout::Lines);
        if (serials.isEmpty()) addLine(lines, goods, quantity, price);
        for (const QString& serial : serials) addLine(lines, goods, 1, price, serial);
        if (!head.contains("rq")) head.insert("rq", day);
        head.insert("ckmc", "主仓库");
        head.insert("ygmc", "张伟");
        head.insert("fkfs", "现金");
        head.insert("U_name", "admin");
        const bool purchase = kind == Doc::Receipt || kind == Doc::PurchaseReturn;
        if (kind != Doc::Loss && kind != Doc::Overage) {
            head.insert("ghs_id", purchase ? "G0001" : "K0002");
            head.insert("Ghs_Name", purchase ? "广州华硕代理商" : "广州新星网吧");
            if (!head.contains("yfje")) head.insert("yfje", quantity * price);
            if (!head.contains("sfje")) head.insert("sfje", quantity * price);
        }
        docs::buildHeader(h,
                          kind == Doc::Sale          ? docs::PacketLayout::SaleHeader
                              : kind == Doc::Receipt ? docs::PacketLayout::DocumentHeader
                                                     : docs::PacketLayout::ReturnHeader,
                          head);
        PublicState& s = pub();
        const rpc::Variant lp = rpc::Variant::packet(lines.data()), hp = rpc::Variant::packet(h.data());
        QString djid;
        int r = -1;
        switch (kind) {
        case Doc::Receipt:
            r = s._Server->Save_cgjh(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Doc::PurchaseReturn:
            r = s._Server->Save_cgth(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Doc::Sale:
            r = s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Doc::SaleReturn:
            r = s._Server->Save_XsTh(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Doc::Loss:
            r = s._Server->Save_KcBs(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        case Doc::Overage:
            r = s._Server->Save_KcBy(s.Client_Database, s.Result_Str, djid, lp, hp);
            break;
        }
        EXPECT_EQ(r, 0) << s.Result_Str.toStdString();
        return djid;
    }

    // A prepayment of a customer on the test's day (Update_Khzw): a head of kind 3.
    void receive(double amount)
    {
        DataSet head, list;
        for (const char* f : {"kh_id", "kh_Name", "fkfs", "ygmc", "rq", "bz", "U_Name"})
            head.addFieldDef(f, FieldType::String, 100);
        head.addFieldDef("fkje", FieldType::Currency);
        head.addFieldDef("yhje", FieldType::Currency);
        head.addFieldDef("Yfk", FieldType::Boolean);
        head.createDataSet();
        head.append();
        head.setValue("kh_id", "K0002");
        head.setValue("kh_Name", "广州新星网吧");
        head.setValue("fkje", Currency::fromDouble(amount));
        head.setValue("yhje", Currency());
        head.setValue("fkfs", "现金");
        head.setValue("ygmc", "张伟");
        head.setValue("rq", day);
        head.setValue("bz", "预收货款");
        head.setValue("U_Name", "admin");
        head.setValue("Yfk", true);
        head.post();
        list.addFieldDef("fk_zt", FieldType::Boolean);
        list.addFieldDef("id", FieldType::String, 20);
        list.addFieldDef("hkje", FieldType::Currency);
        list.addFieldDef("yhje", FieldType::Currency);
        list.createDataSet();
        PublicState& s = pub();
        EXPECT_EQ(s._Server->Update_Khzw(s.Client_Database, s.Result_Str, rpc::Variant::packet(head.data()),
                                         rpc::Variant::packet(list.data())),
                  0)
            << s.Result_Str.toStdString();
    }

    struct Day {
        QString sale, saleReturn, purchaseReturn, loss, overage;
        QString goods;
    };

    // The day every statement test reads. Stock of the goods: 10 at 40 and 10 at 50 bought
    // (cost 45), 2 sent back at 50, 3 sold at 100 less 10 with a courier fee of 8, 1 taken
    // back, 1 lost at 45, 2 found at 30.
    Day postDay()
    {
        Day d;
        static int run = 0;
        d.goods = QStringLiteral("PS%1").arg(++run);
        EXPECT_TRUE(qm::testing::execStraight("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ("
                                              + q(d.goods) + ", '机械键盘', '个', '00000003')"));
        post(Doc::Receipt, d.goods, 10, 40);
        const QString second = post(Doc::Receipt, d.goods, 10, 50);
        d.purchaseReturn = post(Doc::PurchaseReturn, d.goods, 2, 50, {{"TH_ID", second}});
        d.sale = post(Doc::Sale, d.goods, 3, 100,
                      {{"yfje", 300.0}, {"yhje", 10.0}, {"sfje", 290.0}, {"Kdmc", "顺丰"}, {"kdje", 8.0}});
        d.saleReturn = post(Doc::SaleReturn, d.goods, 1, 100, {{"TH_ID", d.sale}});
        d.loss = post(Doc::Loss, d.goods, 1, 45);
        d.overage = post(Doc::Overage, d.goods, 2, 30);
        receive(50);
        // An opening debt is a head of kind 3 with an amount due; it is neither income nor cost.
        server().execStraight(
            QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, XS_CB, Dj_zt, sm) values "
                           "('QKPS%1', '%2 09:00:00', 'K0002', '广州新星网吧', 70, 20, 3, '期初建账')")
                .arg(run)
                .arg(day));
        // Cost adjustments: down is income, up is expense, unchanged is neither.
        for (const char* row : {"50, 45, 4", "30, 33, 5", "40, 40, 9"})
            server().execStraight(
                QStringLiteral("insert into CB_Change (y_cb, h_cb, sl, Date_Time) values (%1, '%2 11:00:00')")
                    .arg(QString::fromLatin1(row), day));
        // Other income of 120 and 30, expenses of 80; an income of the next day is not this day's.
        for (const QString& row : {"1, '房租收入', 120, '" + day + "'", "1, '废品收入', 30, '" + day + " 16:20:00'",
                                   "0, '水电费', 80, '" + day + "'", "1, '房租收入', 999, '" + nextDay + "'"})
            server().execStraight(
                QStringLiteral("insert into Fy_Sr_jl (zt, mc, je, rq, Settlement, Personnel_Name, bz) values "
                               "(%1, '现金', '张伟', '')")
                    .arg(row));
        return d;
    }

    // Every row of the statement of one day as computed, a failed sum as -999999.
    static std::vector<Currency> statementAmounts(const QString& on)
    {
        cashflow::ProfitStatement s;
        s.compute(on, on, &selectSum);
        std::vector<Currency> out;
        for (int i = 0; i < kStatementRows; ++i) out.push_back(s.amount(i).value_or(Currency::fromInt(-999999)));
        return out;
    }

    static std::unique_ptr<TF_Money_Jyqk> statementOf(const QString& from, const QString& to)
    {
        auto form = std::make_unique<TF_Money_Jyqk>();
        form->DateTimePicker1->setDate(QDate::fromString(from, Qt::ISODate));
        form->DateTimePicker2->setDate(QDate::fromString(to, Qt::ISODate));
        form->Button_Query->click();
        return form;
    }
    static QStringList shown(const TF_Money_Jyqk& form)
    {
        QStringList out;
        for (int i = 0; i < kStatementRows; ++i) out << form.rowItem(i)->text(0) + ';' + form.rowItem(i)->text(1);
        return out;
    }
};

const char* const kZeroDay[kStatementRows] = {
    "收入类;￥0.00",       "销售收入;￥0.00",   "商品类收入;￥0.00",   "报溢收入;￥0.00",     "成本调价收入;￥0.00",
    "进货退货差价;￥0.00", "其它收入;￥0.00",   "会员充值;￥0.00",     "维修收入;￥0.00",     "支出类;￥0.00",
    "销售成本;￥0.00",     "商品类支出;￥0.00", "商品报损支出;￥0.00", "成本调价支出;￥0.00", "销售退货差价;￥0.00",
    "费用出支;￥0.00",     "维修成本;￥0.00",   "利润;￥0.00",
};

TEST_F(ProfitStatementServer, EachRowIsWhatTheDayBooked)
{
    // Opened, it covers today; a day without movements is 0.00 everywhere.
    {
        TF_Money_Jyqk today;
        EXPECT_EQ(today.DateTimePicker1->date(), QDate::currentDate());
        EXPECT_EQ(today.DateTimePicker2->date(), QDate::currentDate());
        EXPECT_EQ(today.TreeList1->topLevelItemCount(), 3);
        EXPECT_EQ(today.rowItem(3)->parent(), today.rowItem(2));
        EXPECT_EQ(today.rowItem(16)->parent(), today.rowItem(9));
    }
    EXPECT_EQ(shown(*statementOf(day, day)), QStringList(std::begin(kZeroDay), std::end(kZeroDay)));

    const Day d = postDay();
    // Figures from what was booked: sales 300 - 10 discount - 100 returned; the overage 2 x 30;
    // cost down (50 - 45) x 4; the return to the supplier (50 - 45) x 2; income 120 + 30.
    // Cost of sales 3 x 45 + 8 courier - 1 x 45; the loss 1 x 45; cost up (33 - 30) x 5;
    // expenses 80.
    const char* const expected[kStatementRows] = {
        "收入类;￥430.00",      "销售收入;￥190.00",    "商品类收入;￥90.00",  "报溢收入;￥60.00",
        "成本调价收入;￥20.00", "进货退货差价;￥10.00", "其它收入;￥150.00",   "会员充值;￥0.00",
        "维修收入;￥0.00",      "支出类;￥238.00",      "销售成本;￥98.00",    "商品类支出;￥60.00",
        "商品报损支出;￥45.00", "成本调价支出;￥15.00", "销售退货差价;￥0.00", "费用出支;￥80.00",
        "维修成本;￥0.00",      "利润;￥192.00",
    };
    const auto form = statementOf(day, day);
    EXPECT_EQ(shown(*form), QStringList(std::begin(expected), std::end(expected)));
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text.toStdString();

    // The cost of sales is the cost of the day's sale-side ledger lines and the courier fees.
    const double ledgerCost =
        scalar(
            QStringLiteral("select sum(Cb*Sl) from StockChange where Zt in (4,5) and left(Date_Time,10)='%1'").arg(day))
        + scalar(QStringLiteral("select sum(Kdje) from PJ_CK where left(Date_Time,10)='%1'").arg(day));
    EXPECT_DOUBLE_EQ(ledgerCost, 98);
    // Rows 3, 5 and 12 are the ledger's kinds 10, 3 and 9.
    for (const auto& [row, kind, text] : {std::tuple{3, 10, "60"}, std::tuple{5, 3, "10"}, std::tuple{12, 9, "45"}}) {
        const double fromLedger = scalar(
            QStringLiteral("select sum(%1) from StockChange where Zt=%2 and left(Date_Time,10)='%3'")
                .arg(kind == 3 ? "(Dj-Cb)*abs(Sl)" : "Dj*abs(Sl)")
                .arg(kind)
                .arg(day));
        EXPECT_EQ(QString::number(fromLedger), text) << "kind " << kind;
        EXPECT_EQ(form->rowItem(row)->text(1), QStringLiteral("￥%1.00").arg(QString::fromLatin1(text)));
    }

    // The period holds both its ends and nothing outside them.
    EXPECT_EQ(shown(*statementOf(monthStart, day)), QStringList(std::begin(expected), std::end(expected)));
    const QStringList next = shown(*statementOf(nextDay, monthEnd));
    EXPECT_EQ(next[6], "其它收入;￥999.00");
    EXPECT_EQ(next[1], "销售收入;￥0.00");
    EXPECT_EQ(next[17], "利润;￥999.00");
}

// The counter's stored-value part is not sales income; top-ups are member income. Both are
// booked today by their methods, so the test reads what today gained.
TEST_F(ProfitStatementServer, StoredValueIsNotSalesIncomeAndTopUpsAreMemberIncome)
{
    const QString today = fmt::date(QDate::currentDate());
    const auto amounts = [&] { return statementAmounts(today); };
    const std::vector<Currency> before = amounts();
    const QString member = QStringLiteral("MPS") + QString::number(QCoreApplication::applicationPid());
    server().execStraight(
        QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Type, M_State, M_Money, M_Integral, "
                       "M_Consume, M_Tel) values (%1, '测试会员', 'CSHY', '普通会员', 0, 0, 0, 0, '13800000000')")
            .arg(q(member)));
    members::TopUp t;
    t.memberId = member;
    t.received = Currency::fromInt(200);
    t.bonus = Currency::fromInt(20);
    t.account = QStringLiteral("现金");
    t.operatorName = QStringLiteral("admin");
    t.chainId = QStringLiteral("01");
    PublicState& s = pub();
    QString number;
    ASSERT_EQ(s._Server->hyxx_hycz(s.Client_Database, s.Result_Str, number, members::topUpPacket(t)), 0)
        << s.Result_Str.toStdString();
    // A counter sale of 70 of which 50 from the card: a head as the counter books it.
    server().execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, YS_je, SS_je, YH_je, FK_Czk, FK_Xj, XS_CB, Dj_zt) "
                       "values ('LSPS1', '%1 10:00:00', %2, 70, 70, 0, 50, 20, 33, 1)")
            .arg(today, q(member)));
    const std::vector<Currency> after = amounts();
    const auto gained = [&](int row) { return (after[std::size_t(row)] - before[std::size_t(row)]).toFixed(2); };
    EXPECT_EQ(gained(1), "20.00");
    EXPECT_EQ(gained(7), "200.00");
    EXPECT_EQ(gained(10), "33.00");
    EXPECT_EQ(gained(0), "220.00");
    EXPECT_EQ(gained(17), "187.00");
}

// The average-cost change (调整均价) through its server method is what the statement's
// cost-adjustment rows read: down is income, up is expense, each times the quantity in stock.
TEST_F(ProfitStatementServer, CostChangesByHandAreItsCostAdjustmentRows)
{
    const QString today = fmt::date(QDate::currentDate());
    const auto amounts = [&] { return statementAmounts(today); };
    const QString goods = QStringLiteral("PSC") + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(qm::testing::execStraight("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ("
                                          + q(goods) + ", '机械键盘', '个', '00000003')"));
    post(Doc::Receipt, goods, 4, 50);
    const std::vector<Currency> before = amounts();
    PublicState& s = pub();
    for (const double cost : {45.0, 48.0}) {
        DataSet change;
        for (const char* f : {"p_id", "U_Name", "W_Name"})
            change.addFieldDef(QString::fromLatin1(f), FieldType::String, 50);
        for (const char* f : {"y_cb", "cb", "sl"}) change.addFieldDef(QString::fromLatin1(f), FieldType::Currency);
        change.createDataSet();
        change.append();
        change.setValue("p_id", goods);
        change.setValue("U_Name", "admin");
        change.setValue("W_Name", "主仓库");
        change.setValue("y_cb", Currency::fromInt(50));
        change.setValue("cb", Currency::fromDouble(cost));
        change.setValue("sl", Currency::fromInt(4));
        change.post();
        ASSERT_EQ(s._Server->Update_ChangeCB(s.Client_Database, s.Result_Str, rpc::Variant::packet(change.data())), 0)
            << s.Result_Str.toStdString();
    }
    const std::vector<Currency> after = amounts();
    const auto gained = [&](int row) { return (after[std::size_t(row)] - before[std::size_t(row)]).toFixed(2); };
    EXPECT_EQ(gained(4), "20.00");    // (50 - 45) x 4
    EXPECT_EQ(gained(13), "12.00");   // (48 - 45) x 4
    EXPECT_EQ(gained(17), "8.00");
}

// A supplier's price protection corrects what the units were bought at, so over their life the
// profit rises once by what the supplier paid. Three units bought at 100 on the test's day, one
// sold at 150 that day; today (the protection is dated when it is booked) the supplier makes
// good 30 on the sold one and 20 and 10 on the two in stock, 60 paid in cash; tomorrow the two
// are sold at 150. The units in stock take their lower cost without a cost adjustment: they
// carry it into tomorrow's cost of sales.
TEST_F(ProfitStatementServer, APriceProtectionRaisesTheProfitOnceByWhatTheSupplierPaid)
{
    namespace pp = reports::priceprotection;
    const QString today = fmt::date(QDate::currentDate()), tomorrow = fmt::date(QDate::currentDate().addDays(1));
    const auto statement = [](const QString& from, const QString& to) {
        cashflow::ProfitStatement s;
        s.compute(from, to, &selectSum);
        return s;
    };
    const auto gained = [](const cashflow::ProfitStatement& before, const cashflow::ProfitStatement& after, int row) {
        return (*after.amount(row) - *before.amount(row)).toFixed(2);
    };
    const QString goods = QStringLiteral("PSJ") + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(qm::testing::execStraight("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications) values ("
                                          + q(goods) + ", '笔记本电脑', '台', '00000003')"));
    const QStringList units = {goods + "-1", goods + "-2", goods + "-3"};
    const cashflow::ProfitStatement firstBefore = statement(day, today), laterBefore = statement(tomorrow, tomorrow);

    post(Doc::Receipt, goods, 3, 100, {{"yfje", 300.0}, {"sfje", 300.0}}, units);
    post(Doc::Sale, goods, 1, 150, {}, {units[2]});
    DataSet lines, head;
    pp::createLines(lines);
    for (const auto& [serial, adjusted] : {std::pair{units[0], 80}, std::pair{units[1], 90}, std::pair{units[2], 70}}) {
        const qint64 row = qint64(scalar("select auto_id from StockChange where Zt = 2 and ch = " + q(serial)));
        pp::mergeUnit(
            lines,
            {goods, goods, QString(), serial, Currency::fromInt(100), Currency::fromInt(adjusted), QString(), row});
    }
    pp::Entry e{"G0001",
                "广州华硕代理商",
                "张伟",
                true,
                "现金",
                lines.recordCount(),
                pp::totalDifference(lines),
                pp::totalDifference(lines)};
    pp::buildHead(head, e, "价保", "admin", QString());
    PublicState& s = pub();
    ASSERT_EQ(s._Server->Update_GhsJb(s.Client_Database, s.Result_Str, rpc::Variant::packet(head.data()),
                                      rpc::Variant::packet(lines.data())),
              0)
        << s.Result_Str.toStdString();
    const cashflow::ProfitStatement firstAfter = statement(day, today);
    post(Doc::Sale, goods, 2, 150, {{"rq", tomorrow}}, {units[0], units[1]});
    const cashflow::ProfitStatement laterAfter = statement(tomorrow, tomorrow), bothAfter = statement(day, tomorrow);

    // The first period: the sale 150 at 100 less the 30 made good on it; no cost adjustment.
    EXPECT_EQ(gained(firstBefore, firstAfter, 1), "150.00");
    EXPECT_EQ(gained(firstBefore, firstAfter, 4), "0.00");
    EXPECT_EQ(gained(firstBefore, firstAfter, 10), "70.00");
    EXPECT_EQ(gained(firstBefore, firstAfter, cashflow::kProfitRow), "80.00");
    // The later one: 300 at the lowered 85 a unit.
    EXPECT_EQ(gained(laterBefore, laterAfter, 10), "170.00");
    EXPECT_EQ(gained(laterBefore, laterAfter, cashflow::kProfitRow), "130.00");
    // Both: the three sales' margin at what the units were bought at, 150, and the 60 paid.
    EXPECT_EQ((*bothAfter.amount(cashflow::kProfitRow) - *firstBefore.amount(cashflow::kProfitRow)
               - *laterBefore.amount(cashflow::kProfitRow))
                  .toFixed(2),
              "210.00");
}

TEST_F(ProfitStatementServer, TheDayDetailListsTheStartDatesLinesAndPreviewsTheirDocuments)
{
    const Day d = postDay();
    const auto form = statementOf(day, monthEnd);
    struct Case {
        int row;
        const char* subject;
        int lines;
        const char* total;
    };
    // 收入类: the sale 290 (its courier fee is no income), the return -100, the overage 60,
    // the unit cost difference 5 of the cost adjustment, the supplier return 10, income 150.
    const Case cases[] = {
        {0, "收入类", 7, "415"},   {1, "销售收入", 2, "190"}, {2, "商品类收入", 3, "75"}, {4, "成本调价收入", 1, "5"},
        {6, "其它收入", 2, "150"}, {9, "支出类", 5, "226"},   {10, "销售成本", 2, "98"},  {13, "成本调价支出", 1, "3"},
        {15, "费用出支", 1, "80"}, {7, "会员充值", 0, "0"},   {16, "维修成本", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        form->TreeList1->setCurrentItem(form->rowItem(c.row));
        int seen = 0;
        testing::OnModal<TF_Money_Mx> detail([&](TF_Money_Mx* mx) {
            ++seen;
            EXPECT_EQ(mx->Label_Date->text(), day);
            EXPECT_EQ(mx->Label_Subject->text(), c.subject);
            EXPECT_EQ(mx->CDS_Mx.recordCount(), c.lines);
            Currency total;
            for (mx->CDS_Mx.first(); !mx->CDS_Mx.eof(); mx->CDS_Mx.next())
                total += mx->CDS_Mx.fieldByName("je").asCurrency();
            EXPECT_EQ(total.toString(), c.total);
            mx->reject();
        });
        emit form->TreeList1->itemDoubleClicked(form->rowItem(c.row), 0);
        EXPECT_EQ(seen, 1);
    }
    // The profit row opens nothing.
    form->TreeList1->setCurrentItem(form->rowItem(cashflow::kProfitRow));
    form->openDetail();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The document behind a line by its number, through the shipped templates; a blank number
    // (a cost adjustment, an income record) has none.
    QFile::link(QStringLiteral(QM_REPORT_DIR), server().clientFolder() + QStringLiteral("/report"));
    int previews = 0;
    const print::DocumentPreview before = print::setDocumentPreview([&](report::Report&) { ++previews; });
    TF_Money_Mx mx;
    mx.setDay(QDate::fromString(day, Qt::ISODate));
    mx.OpenData(0);
    QStringList opened;
    for (mx.CDS_Mx.first(); !mx.CDS_Mx.eof(); mx.CDS_Mx.next()) {
        const int was = previews;
        const QString id = mx.CDS_Mx.fieldByName("id").asString().trimmed();
        EXPECT_EQ(mx.openDocument(), !id.isEmpty()) << id.toStdString();
        if (previews > was) opened << id;
    }
    print::setDocumentPreview(before);
    opened.sort();
    QStringList numbers{d.sale, d.saleReturn, d.overage, d.purchaseReturn};
    numbers.sort();
    EXPECT_EQ(opened, numbers);
    EXPECT_TRUE(sink.shown.empty()) << sink.shown.front().text.toStdString();
    EXPECT_FALSE(cashflow::previewDetailDocument(QStringLiteral("LS20250305001-5001")));
}

TEST_F(ProfitStatementServer, TheExportReadsBackAsTheNineteenRowsShown)
{
    postDay();
    const auto form = statementOf(day, day);
    QString written;
    const auto before = TF_Money_Jyqk::setWorkbookOpener([&](const QString& path) {
        written = path;
        return true;
    });
    EXPECT_TRUE(form->saveToExcel());
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(sink.shown.back().text, "导出完成！");
    const workbook::Sheet sheet = workbook::readFirstSheet(written);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 19u);
    EXPECT_EQ(sheet.cell(1, 1), "科目名称");
    EXPECT_EQ(sheet.cell(1, 2), "累计发生金额");
    const QStringList rows = shown(*form);
    for (int i = 0; i < kStatementRows; ++i) {
        EXPECT_EQ(sheet.cell(i + 2, 1), cashflow::labelOf(rows[i]));
        EXPECT_EQ(sheet.cell(i + 2, 2), cashflow::figureOf(rows[i]));
    }
    EXPECT_EQ(sheet.cell(2, 2), "￥430.00");
    EXPECT_EQ(sheet.cell(17, 1), "费用出支");
    QFile::remove(written);

    // Nothing to open it with: told why, and no "导出完成！".
    sink.shown.clear();
    TF_Money_Jyqk::setWorkbookOpener([&](const QString& path) {
        written = path;
        return false;
    });
    EXPECT_FALSE(form->saveToExcel());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith("不能进行导出操作")) << sink.shown[0].text.toStdString();
    QFile::remove(written);
    TF_Money_Jyqk::setWorkbookOpener(before);
}

// Until the repair service creates its table the repair rows are 0; once it is there they count
// its pick-ups: the amount paid, and the cost by kind (kind 0, in warranty, costs nothing here).
// A table the sums cannot read shows "查询失败" in the row and the totals above it.
TEST_F(ProfitStatementServer, RepairRowsCountTheSettledOrders)
{
    auto form = statementOf(QStringLiteral("2025-04-02"), QStringLiteral("2025-04-02"));
    EXPECT_EQ(form->rowItem(8)->text(1), "￥0.00");
    EXPECT_EQ(form->rowItem(16)->text(1), "￥0.00");
    EXPECT_TRUE(sink.shown.empty());

    struct Drop {
        ~Drop() { testing::ServerTest::server().execStraight("delete from Wxjl where Wxjl_ID like 'PS-%'"); }
    };
    Drop drop;
    int n = 0;
    for (const char* row : {"100, '2025-04-02 10:00:00', 0, 30, 40", "150, '2025-04-02 11:00:00', 1, 60, 70",
                            "80, '2025-04-02', 2, 25, 35", "500, '2025-04-03', 2, 1, 1"})
        server().execStraight(
            QStringLiteral("insert into Wxjl (Wxjl_ID, Wxjl_Khwxzt, Wxjl_Qj_je, Wxjl_Qj_Qjrq, Wxjl_Wxzt,"
                           " Wxjl_Fh_cb, Wxjl_Wg_cb, Wxjl_Qj_Fkfs) values ('PS-%1', 3, %2, '现金')")
                .arg(++n)
                .arg(QString::fromLatin1(row)));
    form->Button_Query->click();
    const QStringList rows = shown(*form);
    EXPECT_EQ(rows[8], "维修收入;￥330.00");
    EXPECT_EQ(rows[16], "维修成本;￥95.00");   // kind 1 its outside cost 60, kind 2 its own 35
    EXPECT_EQ(rows[0], "收入类;￥330.00");
    EXPECT_EQ(rows[9], "支出类;￥95.00");
    EXPECT_EQ(rows[17], "利润;￥235.00");
    EXPECT_TRUE(sink.shown.empty());

    // A repair cost the server cannot sum marks its row and the totals it feeds.
    setSqlRoute({[](const QString& sql, DataSet&) -> std::optional<bool> {
                     if (!sql.contains("Wxjl_Fh_cb")) return std::nullopt;
                     ui::showMessage("服务器返回提示！no such column: Wxjl_Fh_cb");
                     return false;
                 },
                 {}});
    form->Button_Query->click();
    setSqlRoute({});
    const QStringList failed = shown(*form);
    EXPECT_EQ(failed[8], "维修收入;￥330.00");
    EXPECT_EQ(failed[0], "收入类;￥330.00");
    for (int row : {16, 9, 17}) EXPECT_EQ(cashflow::figureOf(failed[row]), "查询失败") << row;
    EXPECT_EQ(failed[10], "销售成本;￥0.00");
    EXPECT_EQ(sink.shown.size(), 1u);   // the failed query, told once
}

// Which rows a failing sum takes with it: its own and each total it feeds, nothing else.
TEST(ProfitStatement, AFailedSumMarksItsRowAndTheTotalsItFeeds)
{
    struct Case {
        int failing;             // the sum that fails, 0 for the repair-table check
        std::vector<int> rows;   // the rows shown as failed
    };
    const Case cases[] = {
        {1, {0, 1, 17}},       {3, {0, 2, 4, 17}}, {6, {0, 7, 17}},        {8, {9, 10, 17}},
        {10, {9, 11, 13, 17}}, {11, {9, 15, 17}},  {0, {0, 8, 9, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        cashflow::ProfitStatement s;
        s.compute("2025-01-01", "2025-01-31", [&](const QString& sql) -> cashflow::Sum {
            if (sql == QLatin1String(cashflow::kRepairTableSql)) {
                if (c.failing == 0) return std::nullopt;
                return Currency::fromInt(1);
            }
            for (int n = 1; n <= 12; ++n)
                if (sql == cashflow::statementSql(n, "2025-01-01", "2025-01-31"))
                    return n == c.failing ? cashflow::Sum() : cashflow::Sum(Currency::fromInt(n));
            ADD_FAILURE() << sql.toStdString();
            return std::nullopt;
        });
        std::vector<int> failed;
        for (int i = 0; i < kStatementRows; ++i)
            if (cashflow::figureOf(s.text(i)) == QStringLiteral("查询失败")) failed.push_back(i);
        EXPECT_EQ(failed, c.rows);
    }
}

}   // namespace
}   // namespace qm
