// Re-prints read the stored document back by its number. Here the queries run on an account
// set's own database (the server's schema, in memory) holding a few stored documents.
#include "PrintTestSupport.h"

#include "platform/dataset/PacketCodec.h"
#include "platform/report/UpperMoney.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"

#include <QGuiApplication>
#include <functional>

namespace {

using namespace qm;
using namespace qm::print;
using namespace qm::print::testing;

// The parenthesis after u8 makes it a plain function name here; written directly against a quote,
// as u8"...", it would be the language's literal prefix and skip this conversion.
QString u8(const char* s) { return QString::fromUtf8(s); }

// SetUp runs these one at a time, in this order, in each test's new database. Many expectations
// below are worked out from these numbers: a C_Money of -50 must print as a prepayment of 50.00, a
// Provide_Money of -120 as 120.00 prepaid by the shop. Changing a row means reworking the tests
// that name its document number.
const char* const kStoredDocuments[] = {
    "insert into CustomerBasic (C_ID, C_Name, C_Linkman, C_Tel, C_Address, C_Money) values "
    "('K001', '华强电脑城', '李经理', '0755-83211234', '华强北路1号', -50), "
    "('K002', '赛格数码', '周先生', '0755-83000000', '赛格广场', 0)",
    "insert into ProvideBasic (Provide_id, Provide_Name, Provide_Linkman, Provide_Tel, Provide_Address, Provide_Money) "
    "values ('G001', '深圳市华硕电子有限公司', '王五', '0755-26001234', '科技园', -120)",
    "insert into PartBasic (P_ID, P_Name, P_Type, P_Unit, P_Brand, p_bxsm) values "
    "('A001', '联想扬天M4000台式电脑', '台式机', '台', 'M4000-i5', '三年保修'), "
    "('B002', '罗技M330无线静音鼠标', '鼠标', '个', 'M330', '一年保修')",
    // A sale, a sales return stored with negative amounts, an exchange, a receipt voucher.
    "insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, InvoiceNO, YS_je, SS_je, YH_je, yfk_je, ss, "
    "Personnel_Name, Settlement, bz, U_Name, ck_jrrq, Kdmc, Kdje, Kddh) values "
    "('XS001', '2024-05-06', 'K001', '华强电脑城', '总仓', 'FP-778', 4060.1, 4000, 60.1, 0, 0, '张三', '现金', "
    "'含上门安装', 'admin', '2024-05-06 10:00:00', '顺丰速运', 12, 'SF1234567890'), "
    "('XT001', '2024-05-07', 'K002', '赛格数码', '总仓', '', -500, -400, -20, -30, 0, '张三', '现金', '', 'admin', "
    "'2024-05-07 09:00:00', '', 0, ''), "
    "('HH001', '2024-05-08', 'K001', '华强电脑城', '总仓', '', 0, 0, 0, 0, 0, '张三', '现金', '', 'admin', "
    "'2024-05-08 09:00:00', '', 0, ''), "
    "('SK001', '2024-05-09', 'K001', '华强电脑城', '', '', 0, 0, 0, 0, 1234.5, '张三', '银行转账', '五月货款', "
    "'admin', '', '', 0, '')",
    "insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, W_Name, InvoiceNO, YF_je, SF_je, YH_je, yfk_je, sf, "
    "Personnel_Name, Settlement, bz, u_name, rk_jrrq) values "
    "('JH001', '2024-05-06', 'G001', '深圳市华硕电子有限公司', '总仓', 'FP-1', 4060.1, 2860.1, 0, 0, 0, '张三', "
    "'银行转账', '', 'admin', ''), "
    "('TH001', '2024-05-07', 'G001', '深圳市华硕电子有限公司', '总仓', '', -300, -250, -10, 0, 0, '张三', '现金', "
    "'', 'admin', ''), "
    "('FK001', '2024-05-09', 'G001', '深圳市华硕电子有限公司', '', '', 0, 0, 0, 0, 800, '张三', '现金', '四月货款', "
    "'admin', '')",
    // Sales lines leave stock (negative quantities), returns come back; the exchange has both;
    // a transfer is an out row and an in row per line.
    "insert into StockChange (id, Zt, Ztsm, P_ID, T_P_Unit, Dj, Sl, dzl, ch, InvoiceNO, W_Name, DW_ID, "
    "Personnel_Name, Date_Time, U_Name, bz, jrrq) values "
    "('XS001', 4, '销售出库', 'A001', '台', 3899, -1, 1, 'SN20240501', '', '总仓', 'K001', '张三', '2024-05-06', "
    "'admin', '', ''), "
    "('XS001', 4, '销售出库', 'B002', '个', 89.5, -2, 0.9, '', '', '总仓', 'K001', '张三', '2024-05-06', 'admin', '', "
    "''), "
    "('XT001', 5, '销售退货', 'B002', '个', 250, 2, 1, '', '', '总仓', 'K002', '张三', '2024-05-07', 'admin', '', ''), "
    "('HH001', 5, '换货退回', 'A001', '台', 3899, 1, 1, 'SN20240501', '', '总仓', 'K001', '张三', '2024-05-08', "
    "'admin', '', ''), "
    "('HH001', 4, '换货换出', 'B002', '个', 89.5, -2, 1, '', '', '总仓', 'K001', '张三', '2024-05-08', 'admin', '', "
    "''), "
    "('DB001', 7, '调拔出库', 'A001', '台', 3899, -1, 1, '', '', '总仓', '', '张三', '2024-05-10', 'admin', '', ''), "
    "('DB001', 8, '调拔入库', 'A001', '台', 3899, 1, 1, '', '', '门店仓', '', '张三', '2024-05-10', 'admin', '', ''), "
    "('DB001', 7, '调拔出库', 'B002', '个', 89.5, -2, 1, '', '', '总仓', '', '张三', '2024-05-10', 'admin', '', ''), "
    "('DB001', 8, '调拔入库', 'B002', '个', 89.5, 2, 1, '', '', '门店仓', '', '张三', '2024-05-10', 'admin', '', ''), "
    "('JC001', 15, '客户借货', 'A001', '台', 3899, -1, 1, 'SN20240502', '借去试用', '总仓', 'K001', '张三', "
    "'2024-05-11', 'admin', '', '2024-05-11 15:00:00'), "
    "('BS001', 9, '库存报损', 'B002', '个', 89.5, -1, 1, '', '', '总仓', '', '张三', '2024-05-12', 'admin', "
    "'外壳破损', '')",
    "insert into TempSheet (id, zt, Date_Time, P_ID, T_P_Unit, dj, sl, dzl, bz) values "
    "('DD001', 1, '2024-05-13', 'A001', '台', 3800, 2, 1, '月底到货')",
};

// Each test gets its own database, and the select hook routes the print code's queries to it, so
// what prints depends on the rows above and not on a server. Prints and operator messages are
// collected by the base fixture in printed and sink.
class ReprintTest : public PrintFixture {
protected:
    // Qt keeps a reference to argc and goes on using argv for as long as the application object
    // lives, so all three are static. The object is created once for the process and left alive,
    // as a later suite may find it through instance().
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_print_reprint";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }

    // The base fixture goes first, then schema, then rows, then the hook: the inserts need the
    // tables, and the hook needs an open database. A failed ASSERT here ends SetUp, and googletest
    // then leaves out the test body.
    void SetUp() override
    {
        PrintFixture::SetUp();
        QString error;
        // The name :memory: gives a private database that vanishes with its connection, so no test
        // sees rows left by another.
        m_db = sql::Database::open(QStringLiteral(":memory:"), &error);
        ASSERT_TRUE(m_db) << qPrintable(error);
        ASSERT_TRUE(schema::migrate(*m_db, &error)) << qPrintable(error);
        for (const char* statement : kStoredDocuments) {
            // Statements go through fromUtf8 so that the Chinese names are stored as the same text
            // the tests later compare with.
            const sql::Result r = m_db->exec(u8(statement));
            ASSERT_TRUE(r.ok) << qPrintable(r.error);
        }
        // The hook stands in for the gateway. It captures this, so it must not outlive the test;
        // the function it replaces is kept for TearDown.
        m_previousSelect = setSelectFunction([this](const QString& text, DataSet& ds) {
            queries << text;
            const sql::Result r = m_db->query(text);
            if (!r.ok) {
                // A query the schema rejects fails the test with its error and text. Without this
                // the re-print would see just a false, which it treats as already reported, and
                // the cause would stay hidden.
                ADD_FAILURE() << qPrintable(r.error) << "\n" << qPrintable(text);
                return false;
            }
            // The result is encoded into a packet and handed to the data set in that form, so
            // field types and values pass through the codec before the print code reads them.
            ds.setData(PacketCodec::encode(r.packet));
            return true;
        });
    }

    // The earlier select function is put back before the base is torn down, because the hook
    // points into this object and its database, which are destroyed right after.
    void TearDown() override
    {
        setSelectFunction(m_previousSelect);
        PrintFixture::TearDown();
    }

    // For tests that print exactly once. It uses EXPECT because ASSERT returns without a value and
    // so cannot stand in a function returning a reference. A stray message is shown in the failure
    // text.
    const Printed& only()
    {
        EXPECT_TRUE(sink.shown.empty()) << qPrintable(sink.texts().join(u'\n'));
        EXPECT_EQ(printed.size(), 1u);
        // When nothing printed, the caller still needs something to refer to; a static empty
        // document outlives the call, so the test goes on to fail on its values instead of reading
        // past an empty list.
        static const Printed none;
        return printed.empty() ? none : printed.front();
    }

    QStringList queries;

private:
    // Owned by the test and filled anew in SetUp; the select hook reads through it.
    std::unique_ptr<sql::Database> m_db;
    // The select function that was in place before SetUp, held so that TearDown can restore it.
    SelectFunction m_previousSelect;
};

// The head comes from the PJ_CK row, the contact from CustomerBasic through the customer number,
// and the lines from StockChange joined to the part names.
TEST_F(ReprintTest, SaleCarriesItsHeadCourierAndPrepaymentBalance)
{
    Print_Xsck_Cx(QStringLiteral("XS001"), true);
    const Printed& doc = only();
    EXPECT_EQ(doc.vars.value(u8("客户")), u8("华强电脑城"));
    EXPECT_EQ(doc.vars.value(u8("联系人")), u8("李经理"));
    EXPECT_EQ(doc.vars.value(u8("出货仓库")), u8("总仓"));
    // Variables hold the amount in its short form, 4060.1; two decimals appear where the template
    // formats it, as in the total further down.
    EXPECT_EQ(doc.vars.value(u8("应收金额")), QStringLiteral("4060.1"));
    EXPECT_EQ(doc.vars.value(u8("快递单号")), QStringLiteral("SF1234567890"));
    EXPECT_EQ(doc.vars.value(u8("操作员")), QStringLiteral("admin"));
    // K001 has a C_Money of -50. A negative balance changes the label to a prepayment and drops
    // the sign, and the next check makes sure that the sentence reaches the page too.
    EXPECT_EQ(doc.vars.value(u8("客户欠款")), u8("客户预付：50.00"));
    EXPECT_TRUE(doc.texts().contains(u8("客户预付：50.00")));
    // Stock left with negative quantities; the sale prints what was sold.
    EXPECT_EQ(doc.column(QStringLiteral("sl")), (QStringList{"1", "2"}));
    // The amount is price x quantity x dzl with the sign turned: 3899 x 1 x 1 = 3899.00 and 89.5 x
    // 2 x 0.9 = 161.10, which add up to the 4060.10 checked below.
    EXPECT_EQ(doc.column(QStringLiteral("zje")), (QStringList{"3899.00", "161.10"}));
    EXPECT_EQ(doc.column(QStringLiteral("total_zje")), QStringList{"4060.10"});
}

// XT001 holds -500 due, -400 paid, -20 discount and -30 from prepayment. The first three print
// with their sign turned, while the prepayment part keeps its own, so a blanket sign change over
// all amounts would break this test.
TEST_F(ReprintTest, SalesReturnStoredNegativePrintsPositiveWithPrepaymentAsStored)
{
    Print_Xsth_Cx(QStringLiteral("XT001"), false);
    const Printed& doc = only();
    // The false passed in the call has to arrive at the output unchanged; the other re-prints in
    // this suite pass true.
    EXPECT_FALSE(doc.showPrint);
    EXPECT_EQ(doc.vars.value(u8("应付金额")), QStringLiteral("500"));
    EXPECT_EQ(doc.vars.value(u8("实付金额")), QStringLiteral("400"));
    EXPECT_EQ(doc.vars.value(u8("优惠金额")), QStringLiteral("20"));
    EXPECT_EQ(doc.vars.value(u8("欠款金额")), QStringLiteral("50"));   // -500 + 400 + 20 + 30 = -50
    // The one amount of this document that prints as stored, minus sign included.
    EXPECT_EQ(doc.vars.value(u8("预付款扣除")), QStringLiteral("-30"));
    // K002 has a balance of zero, which counts as a debt of 0.00 and not as a prepayment.
    EXPECT_EQ(doc.vars.value(u8("客户欠款")), u8("客户欠款：0.00"));
    // The variable must be absent, not merely empty: a return has no courier of its own.
    EXPECT_FALSE(doc.vars.contains(u8("快递单号")));
    // The same amount twice: 500 as a variable, 500.00 on the page once the template has formatted
    // it.
    EXPECT_TRUE(doc.texts().contains(u8("应付金额：500.00")));
    // A return's ledger row is already positive, 2 for goods coming back, so here the quantity is
    // not turned as it is for a sale.
    EXPECT_EQ(doc.column(QStringLiteral("sl")), QStringList{"2"});
}

// An exchange is stored in PJ_CK like a sale and re-printed through the same procedure, but its
// lines go both ways. The ledger has +1 for the computer taken back and -2 for the mice given out,
// and both signs must survive; turning them as for a sale would give -1 and 2.
TEST_F(ReprintTest, ExchangeNumberKeepsTheSignsOfItsQuantities)
{
    Print_Xsck_Cx(QStringLiteral("HH001"), true);
    const Printed& doc = only();
    EXPECT_EQ(doc.column(QStringLiteral("P_Name")),
              (QStringList{u8("联想扬天M4000台式电脑"), u8("罗技M330无线静音鼠标")}));
    EXPECT_EQ(doc.column(QStringLiteral("sl")), (QStringList{"1", "-2"}));
    // Amounts follow the sign of the quantity: 3899 x 1 = 3899.00 and 89.5 x -2 = -179.00.
    EXPECT_EQ(doc.column(QStringLiteral("zje")), (QStringList{"3899.00", "-179.00"}));
    // The exchange's line query has no P_Unit: the unit still prints, from T_P_Unit.
    EXPECT_EQ(doc.column(QStringLiteral("T_P_Unit")), (QStringList{u8("台"), u8("个")}));
}

// DB001 has four ledger rows, an out row (Zt 7) and an in row (Zt 8) for each of two parts. The
// print must fold them into two lines with positive quantities; listing all the rows would show
// each part twice.
TEST_F(ReprintTest, TransferListsEachLineOnceWithBothWarehouses)
{
    Print_Kcdb_Cx(QStringLiteral("DB001"), true);
    const Printed& doc = only();
    EXPECT_EQ(doc.column(QStringLiteral("P_Name")),
              (QStringList{u8("联想扬天M4000台式电脑"), u8("罗技M330无线静音鼠标")}));
    EXPECT_EQ(doc.column(QStringLiteral("sl")), (QStringList{"1", "2"}));
    // The sending warehouse is the one on the out rows and the receiving one that on the in rows,
    // so swapping the two kinds would turn the transfer round.
    EXPECT_EQ(doc.vars.value(u8("发货仓库")), u8("总仓"));
    EXPECT_EQ(doc.vars.value(u8("收货仓库")), u8("门店仓"));
    EXPECT_EQ(doc.vars.value(u8("单号")), QStringLiteral("DB001"));
    EXPECT_EQ(doc.vars.value(u8("日期")), QStringLiteral("2024-05-10"));
}

// Both kinds live in PJ_RK, a receipt with positive and a return with negative amounts. As two
// documents print in one test, the checks look at the last one instead of using only().
TEST_F(ReprintTest, PurchaseReceiptKeepsItsAmountsAReturnPrintsThemPositive)
{
    Print_Cgjh_Cx(QStringLiteral("JH001"), true);
    // Fatal on purpose, since back() on an empty list is undefined; the same holds for the second
    // count below.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.back().vars.value(u8("应付金额")), QStringLiteral("4060.1"));
    EXPECT_EQ(printed.back().vars.value(u8("实付金额")), QStringLiteral("2860.1"));
    // What is still owed is worked out, not stored: 4060.1 - 2860.1 - 0 - 0 = 1200.
    EXPECT_EQ(printed.back().vars.value(u8("欠款金额")), QStringLiteral("1200"));
    // The supplier's balance of -120 prints as a prepayment made by the shop, the same sign rule
    // as for customers.
    EXPECT_EQ(printed.back().vars.value(u8("供货商欠款")), u8("我方预付：120.00"));
    EXPECT_EQ(printed.back().vars.value(u8("联系地址")), u8("科技园"));

    Print_Cgth_Cx(QStringLiteral("TH001"), true);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed.back().vars.value(u8("应收金额")), QStringLiteral("300"));
    EXPECT_EQ(printed.back().vars.value(u8("实收金额")), QStringLiteral("250"));
    EXPECT_EQ(printed.back().vars.value(u8("优惠金额")), QStringLiteral("10"));
    // Worked out from the stored negatives and then turned: -300 + 250 + 10 + 0 = -40, printed as
    // 40.
    EXPECT_EQ(printed.back().vars.value(u8("欠款金额")), QStringLiteral("40"));
    EXPECT_TRUE(sink.shown.empty()) << qPrintable(sink.texts().join(u'\n'));
}

// JC001 has no row in PJ_CK, so the head is put together from its StockChange row and the customer
// that row's DW_ID names.
TEST_F(ReprintTest, LentGoodsTakeTheirHeadFromTheLedger)
{
    Print_Khjh_Cx(QStringLiteral("JC001"), true);
    const Printed& doc = only();
    EXPECT_EQ(doc.vars.value(u8("客户")), u8("华强电脑城"));
    EXPECT_EQ(doc.vars.value(u8("借出仓库")), u8("总仓"));
    // For lent goods the note stands in the ledger's InvoiceNO column: JC001 has 借去试用 there and an
    // empty bz. Reading bz would print no note.
    EXPECT_EQ(doc.vars.value(u8("备注")), u8("借去试用"));
    // With no sale row there is nothing due and no settlement: the amount prints as 0, the
    // settlement and the customer's balance as empty text.
    EXPECT_EQ(doc.vars.value(u8("应收金额")), QStringLiteral("0"));
    EXPECT_EQ(doc.vars.value(u8("结算方式")), QString());
    EXPECT_EQ(doc.vars.value(u8("客户欠款")), QString());
    EXPECT_EQ(doc.column(QStringLiteral("P_Unit")), QStringList{u8("台")});
    EXPECT_EQ(doc.column(QStringLiteral("ch")), QStringList{QStringLiteral("SN20240502")});
}

// The caller supplies the head and just the lines are read, from TempSheet. The number is passed a
// second time as its own argument, which is the one to look up.
TEST_F(ReprintTest, OrdersTakeTheCallersHeadAndTheStoredLines)
{
    TPrintck head;
    head.khmc = u8("赛格数码");
    head.djid = QStringLiteral("DD001");
    // The ordered amount is the caller's figure. It agrees with the stored line, 3800 x 2 = 7600,
    // but reaches the print by another route, hence the separate checks on the variable and on the
    // zje column.
    head.dhje = Currency::fromInt(7600);
    Print_Xsdd_Cx(head, QStringLiteral("DD001"), true);
    const Printed& doc = only();
    EXPECT_EQ(doc.vars.value(u8("客户")), u8("赛格数码"));
    EXPECT_EQ(doc.vars.value(u8("订货金额")), QStringLiteral("7600"));
    EXPECT_EQ(doc.column(QStringLiteral("P_Name")), QStringList{u8("联想扬天M4000台式电脑")});
    EXPECT_EQ(doc.column(QStringLiteral("zje")), QStringList{"7600.00"});
    EXPECT_EQ(doc.column(QStringLiteral("bz")), QStringList{u8("月底到货")});
}

// A loss has no head record: number, warehouse, handler and date all repeat on its ledger rows, so
// one row is enough to fill the head. The reason for the loss stays with the line, in bz.
TEST_F(ReprintTest, LossTakesItsHeadFromTheFirstLine)
{
    Print_Kcbs_Cx(QStringLiteral("BS001"), true);
    const Printed& doc = only();
    EXPECT_EQ(doc.vars.value(u8("单号")), QStringLiteral("BS001"));
    EXPECT_EQ(doc.vars.value(u8("报损仓库")), u8("总仓"));
    EXPECT_EQ(doc.vars.value(u8("经办人")), u8("张三"));
    EXPECT_EQ(doc.vars.value(u8("日期")), QStringLiteral("2024-05-12"));
    EXPECT_EQ(doc.column(QStringLiteral("bz")), QStringList{u8("外壳破损")});
}

// The receipt takes its amount from ss in PJ_CK, the payment from sf in PJ_RK; in these rows the
// other amount columns are zero, so reading the wrong one shows up as 0.
TEST_F(ReprintTest, VouchersShowTheAmountInFiguresAndInWords)
{
    Print_Khskd_Cx(QStringLiteral("SK001"));
    Print_Ghsfkd_Cx(QStringLiteral("FK001"));
    ASSERT_EQ(printed.size(), 2u);
    // References into printed are taken after both prints are done, because a further print adds
    // to the list and could move its elements.
    const Printed& receipt = printed.at(0);
    // The voucher procedures take no preview argument, yet the output must be asked to show the
    // print.
    EXPECT_TRUE(receipt.showPrint);
    EXPECT_EQ(receipt.vars.value(u8("付款单位")), u8("华强电脑城"));
    EXPECT_EQ(receipt.vars.value(u8("金额小写")), u8("￥1234.50"));
    // The expected wording comes from upperMoney itself, so this checks that the right amount
    // reaches it, not how it spells the figures.
    EXPECT_EQ(receipt.vars.value(u8("金额大写")), report::upperMoney(Currency::fromDouble(1234.5)));
    EXPECT_EQ(receipt.vars.value(u8("附加内容")), u8("五月货款"));
    EXPECT_EQ(receipt.vars.value(u8("收款日期")), QStringLiteral("2024-05-09"));
    const Printed& payment = printed.at(1);
    EXPECT_EQ(payment.vars.value(u8("收款单位")), u8("深圳市华硕电子有限公司"));
    EXPECT_EQ(payment.vars.value(u8("金额小写")), u8("￥800.00"));
    EXPECT_EQ(payment.vars.value(u8("结算方式")), u8("现金"));
    EXPECT_TRUE(sink.shown.empty()) << qPrintable(sink.texts().join(u'\n'));
}

// A number that matches no stored document is told, never printed as a blank form; a number
// with quotes in it stays one literal of the query.
TEST_F(ReprintTest, UnknownNumberIsToldForEveryKind)
{
    // The lambdas bring the differing signatures down to one taking just the number. The two
    // orders get an empty head, so it is the missing lines alone that must stop them.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> reprints = {
        {"sale", [](const QString& n) { Print_Xsck_Cx(n, true); }},
        {"sales return", [](const QString& n) { Print_Xsth_Cx(n, true); }},
        {"goods lent", [](const QString& n) { Print_Khjh_Cx(n, true); }},
        {"sales order", [](const QString& n) { Print_Xsdd_Cx(TPrintck{}, n, true); }},
        {"purchase receipt", [](const QString& n) { Print_Cgjh_Cx(n, true); }},
        {"purchase return", [](const QString& n) { Print_Cgth_Cx(n, true); }},
        {"purchase order", [](const QString& n) { Print_Cgdd_Cx(TPrintrk{}, n, true); }},
        {"loss", [](const QString& n) { Print_Kcbs_Cx(n, true); }},
        {"overage", [](const QString& n) { Print_Kcby_Cx(n, true); }},
        {"transfer", [](const QString& n) { Print_Kcdb_Cx(n, true); }},
        {"receipt voucher", [](const QString& n) { Print_Khskd_Cx(n); }},
        {"payment voucher", [](const QString& n) { Print_Ghsfkd_Cx(n); }},
    };
    // Put into a query unescaped, the second number would read 'XS001' or '1'='1' and match every
    // row; as one literal it matches none and must get the same answer as XS999.
    const QStringList numbers = {QStringLiteral("XS999"), QStringLiteral("XS001' or '1'='1")};
    for (const auto& [name, reprint] : reprints)
        for (const QString& number : numbers) {
            // Names the kind and number in any failure, which the shared loop body could not tell
            // otherwise.
            SCOPED_TRACE(std::string(name) + " " + number.toStdString());
            // Both lists outlast a round, so they are emptied before each re-print for the counts
            // below to belong to it alone.
            sink.shown.clear();
            printed.clear();
            reprint(number);
            EXPECT_TRUE(printed.empty());
            ASSERT_EQ(sink.shown.size(), 1u);
            // The message quotes the number exactly as given, quotes included.
            EXPECT_EQ(sink.shown.front().text, u8("没有找到单号为“%1”的单据，无法打印。").arg(number));
            EXPECT_EQ(sink.shown.front().caption, ui::kCaptionInfo);
        }
}

// A failed query and an empty result are different cases: an unknown number gets a message, but a
// select that returned false has been reported already, so a second message or a half-filled form
// would be wrong.
TEST_F(ReprintTest, AFailedQueryPrintsNothingMore)
{
    // Takes the place of the fixture's hook for the rest of this test. TearDown still restores the
    // original, since that one was saved in SetUp.
    setSelectFunction([](const QString&, DataSet&) { return false; });   // the gateway told the operator
    Print_Xsck_Cx(QStringLiteral("XS001"), true);
    Print_Khskd_Cx(QStringLiteral("SK001"));
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(sink.shown.empty());
}

}   // namespace
