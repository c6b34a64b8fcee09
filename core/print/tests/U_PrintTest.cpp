// What U_Print hands to the templates and to the server: variables, amount and balance texts,
// the line queries of stored documents.
#include "core/print/U_Print.h"
#include "platform/report/Report.h"
#include "platform/report/UpperMoney.h"

#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace qm;
using namespace qm::print;

// The parenthesis matters: u8(...) is a call to this function, while u8 written directly against a
// quote is the language's own UTF-8 literal prefix and gives a character array, not a QString.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Scans the list in order and returns the first entry with that name. A missing name gives
// "<unset>" instead of an empty string, so the tables below can tell a variable that was not set
// from one that was set to nothing.
QString valueOf(const Variables& vars, const char* name)
{
    for (const auto& [n, v] : vars)
        if (n == u8(name)) return v;
    return QStringLiteral("<unset>");
}

TEST(AmountTexts, GeneralFormatAndBalances)
{
    // One amount per row with its three expected texts. The general text drops trailing zeros (100
    // stays "100"), while the balance texts have two decimals, so 12.345 becomes 12.35 and 0.0001
    // becomes 0.00. The sign picks the wording and is then dropped: -50 reads as a prepayment of
    // 50.00. Zero and 0.0001 still take the debt wording.
    const struct {
        double amount;
        const char* general;
        const char* customer;
        const char* supplier;
    } cases[] = {
        {12.5, "12.5", "客户欠款：12.50", "我方欠款：12.50"},
        {100, "100", "客户欠款：100.00", "我方欠款：100.00"},
        {0, "0", "客户欠款：0.00", "我方欠款：0.00"},
        {-50, "-50", "客户预付：50.00", "我方预付：50.00"},
        {-120, "-120", "客户预付：120.00", "我方预付：120.00"},
        {12.345, "12.345", "客户欠款：12.35", "我方欠款：12.35"},
        {0.0001, "0.0001", "客户欠款：0.00", "我方欠款：0.00"},
        {123456789.25, "123456789.25", "客户欠款：123456789.25", "我方欠款：123456789.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.general);
        const Currency a = Currency::fromDouble(c.amount);
        EXPECT_EQ(a.toString(), QString::fromLatin1(c.general));   // the amounts' own text
        EXPECT_EQ(customerBalanceText(a), u8(c.customer));
        EXPECT_EQ(supplierBalanceText(a), u8(c.supplier));
    }
}

TEST(LineQueries, ExchangeKeepsSignsTransferListsTheReceivingRows)
{
    // The three numbers in this test differ in their leading letters, XS, HH and DB, and the
    // expected queries differ with them. The sale sets the pattern: quantities without sign, and
    // P_Unit selected a second time under the alias T_P_Unit.
    const QString sale = Get_SQL(QStringLiteral("XS001"));
    EXPECT_TRUE(sale.startsWith(QStringLiteral("select StockChange.P_ID,P_Name,P_Type,P_Unit,P_Unit as T_P_Unit,")));
    EXPECT_TRUE(sale.contains(QStringLiteral(",abs(sl) as sl,")));
    EXPECT_TRUE(sale.endsWith(
        QStringLiteral(" from StockChange,PartBasic where StockChange.P_ID=PartBasic.P_ID and id='XS001'")));

    // An exchange has goods going both ways, so its quantity column must stay plain sl. With abs()
    // the returned and the handed-out rows could no longer be told apart by sign.
    const QString exchange = Get_SQL(QStringLiteral("HH20240508001"));
    EXPECT_FALSE(exchange.contains(QStringLiteral("abs(sl) as sl")));
    EXPECT_FALSE(exchange.contains(QStringLiteral("P_Unit,P_Unit")));
    EXPECT_TRUE(exchange.contains(QStringLiteral(",dj,sl,dzl,Line_je as zje,")));
    EXPECT_TRUE(exchange.endsWith(QStringLiteral("id='HH20240508001'")));

    // A transfer query carries an extra ztsm condition that keeps just the rows booked in. The
    // last check makes sure this condition does not leak into the sale query.
    const QString transfer = Get_SQL(QStringLiteral("DB001"));
    EXPECT_TRUE(transfer.contains(QStringLiteral(",abs(sl) as sl,")));
    EXPECT_TRUE(transfer.endsWith(u8("id='DB001' and ztsm='调拔入库'")));
    EXPECT_FALSE(sale.contains(QStringLiteral("ztsm")));

    // Compared as a whole, so column order and spacing are fixed too. Order lines come from
    // TempSheet, and their amount is computed as dj*sl instead of being read from a stored column.
    EXPECT_EQ(
        Get_SQL_DD(QStringLiteral("DD001")),
        QStringLiteral("select TempSheet.P_ID,P_Name,P_Type,T_P_Unit,P_Brand,T_P_Tm,dj,sl,dj*sl as zje,ch,ys,pz,bz "
                       "from TempSheet,PartBasic where TempSheet.P_ID=PartBasic.P_ID and id='DD001'"));
}

// A typed or scanned number never changes the query: it stays one quoted literal.
TEST(LineQueries, NumbersEnterEveryQueryAsOneLiteral)
{
    // The number holds four quotes. Doubled they make eight, and the two enclosing ones bring the
    // literal to ten.
    const QString number = QStringLiteral("XS1' or '1'='1");
    const QString literal = QStringLiteral("'XS1'' or ''1''=''1'");
    const QList<QPair<const char*, QString>> texts = {
        {"Get_SQL", Get_SQL(number)},
        {"Get_SQL_DD", Get_SQL_DD(number)},
        {"sale head", saleHeadSql(number, true)},
        {"return head", saleHeadSql(number, false)},
        {"lent head", lentHeadSql(number)},
        {"purchase head", purchaseHeadSql(number)},
        {"receipt voucher", receiptVoucherSql(number)},
        {"payment voucher", paymentVoucherSql(number)},
        {"transfer out", transferOutSql(number)},
    };
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(text.contains(QStringLiteral("id=") + literal)) << qPrintable(text);
        // Counting quotes shows that nothing besides the literal brought any in: ten for a plain
        // query, twelve where a fixed ztsm text adds its own pair.
        EXPECT_EQ(text.count(u'\''), literal.count(u'\'') + (text.contains(QStringLiteral("ztsm")) ? 2 : 0));
    }
    // The second argument decides whether the three Kd columns follow ck_jrrq. A sale head has
    // them, a return head goes straight on to the from clause.
    EXPECT_TRUE(saleHeadSql(QStringLiteral("X"), true).contains(QStringLiteral(",ck_jrrq,Kdmc,Kdje,Kddh from PJ_CK")));
    EXPECT_TRUE(saleHeadSql(QStringLiteral("X"), false).contains(QStringLiteral(",ck_jrrq from PJ_CK")));
}

TEST(DocumentVariables, EachKindNamesItsWarehouseAndAmounts)
{
    // The three warehouses and the three amounts all have different values, so a variable filled
    // from the wrong field shows up as a mismatch.
    TPrintck p;
    p.ckmc = u8("总仓");
    p.ckmc_t = u8("退货仓");
    p.ckmc_s = u8("门店仓");
    p.yfje = Currency::fromInt(30);
    p.sfje = Currency::fromDouble(12.5);
    p.dhje = Currency::fromInt(100);
    p.Kddh = "SF1";
    using K = DocumentKind;
    // Rows with "<unset>" assert that a kind does not offer the variable at all. In the exchange
    // rows the value contains its own label, "应收金额：30", where the other kinds hand over the bare
    // figure.
    const struct {
        K kind;
        const char* name;
        const char* value;
    } cases[] = {
        {K::Xsck, "出货仓库", "总仓"},         {K::Xsth, "收货仓库", "总仓"},
        {K::Khjh, "借出仓库", "总仓"},         {K::Xsdd, "出货仓库", "总仓"},
        {K::Xshh, "退回仓库", "退货仓"},       {K::Xshh, "换出仓库", "门店仓"},
        {K::Xsck, "应收金额", "30"},           {K::Xsck, "实收金额", "12.5"},
        {K::Khjh, "应收金额", "30"},           {K::Xsth, "应付金额", "30"},
        {K::Xsth, "实付金额", "12.5"},         {K::Xsth, "应收金额", "<unset>"},
        {K::Xsdd, "订货金额", "100"},          {K::Xsdd, "应收金额", "<unset>"},
        {K::Xsdd, "优惠金额", "<unset>"},      {K::Xsdd, "发票号", "<unset>"},
        {K::Xsck, "快递单号", "SF1"},          {K::Xsth, "快递单号", "<unset>"},
        {K::Xshh, "应收金额", "应收金额：30"}, {K::Xshh, "实收金额", "实收金额：12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueOf(customerVariables(c.kind, p), c.name), u8(c.value));
    }
    // Only the label inside the value changes with this flag. The variable names and the figures
    // stay as they were, so one template serves both directions.
    p.hhfkzt = 1;   // the shop refunds the difference
    EXPECT_EQ(valueOf(customerVariables(K::Xshh, p), "应收金额"), u8("应退金额：30"));
    EXPECT_EQ(valueOf(customerVariables(K::Xshh, p), "实收金额"), u8("实退金额：12.5"));

    TPrintrk r;
    r.yfje = Currency::fromInt(30);
    r.ydje = Currency::fromInt(5);
    EXPECT_EQ(valueOf(supplierVariables(K::Cgjh, r), "应付金额"), u8("30"));
    EXPECT_EQ(valueOf(supplierVariables(K::Cgth, r), "应收金额"), u8("30"));
    EXPECT_EQ(valueOf(supplierVariables(K::Cgdd, r), "预付订金"), u8("5"));
    EXPECT_EQ(valueOf(supplierVariables(K::Cgdd, r), "欠款金额"), u8("<unset>"));
    // Gain and loss sheets take the same input but name the warehouse differently, so the gain
    // variable must be absent from a loss sheet.
    EXPECT_EQ(valueOf(stockVariables(K::Kcby, {"", "BY1", u8("总仓"), "", "", ""}), "报溢仓库"), u8("总仓"));
    EXPECT_EQ(valueOf(stockVariables(K::Kcbs, {"", "BS1", u8("总仓"), "", "", ""}), "报溢仓库"), u8("<unset>"));
}

TEST(DocumentVariables, VouchersCarryTheAmountInFiguresAndWords)
{
    // The second argument is the shop's own name. On a receipt it becomes the payee and the other
    // party the payer; on the payment voucher below it becomes the payer.
    const Variables receipt = receiptVoucherVariables(
        {"", Currency::fromDouble(1234.5), u8("华强电脑城"), "", "", "", ""}, u8("泉码电脑"));
    EXPECT_EQ(valueOf(receipt, "金额小写"), u8("￥1234.50"));
    EXPECT_EQ(valueOf(receipt, "金额大写"), report::upperMoney(Currency::fromDouble(1234.5)));
    EXPECT_EQ(valueOf(receipt, "收款单位"), u8("泉码电脑"));
    EXPECT_EQ(valueOf(receipt, "付款单位"), u8("华强电脑城"));

    // An empty voucher still has to print a zero amount in figures and in words, not blanks.
    const Variables payment = paymentVoucherVariables({}, u8("泉码电脑"));
    EXPECT_EQ(valueOf(payment, "金额小写"), u8("￥0.00"));
    EXPECT_EQ(valueOf(payment, "金额大写"), report::upperMoney(Currency()));
    EXPECT_EQ(valueOf(payment, "付款单位"), u8("泉码电脑"));
}

TEST(CompanyVariables, SetTheSixTextsAndTheLogo)
{
    // Qt refers to argc and argv for as long as the application object lives, so they are static
    // and outlast this test. The object is created only if no other test has made one already.
    static int argc = 1;
    static char name[] = "test_print_u_print";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);

    // The logo is the only object in the only band, so the item count of the first page tells
    // directly whether the picture was laid out: one with an image, none without.
    report::Template t;
    report::Band band;
    report::ReportObject logo;
    logo.kind = report::ReportObject::Kind::Picture;
    logo.source = kLogo;
    logo.width = 20;
    logo.height = 10;
    band.objects << logo;
    t.bands << band;
    report::Report r(t);
    QImage jpg(40, 20, QImage::Format_RGB32);
    jpg.fill(Qt::red);
    loadCompany(r, {u8("泉码电脑"), u8("华强北路1号"), "518000", "0755-1", "0755-2", "www.example.cn", &jpg});
    EXPECT_EQ(r.variable(u8("单位名称")), u8("泉码电脑"));
    EXPECT_EQ(r.variable(u8("单位地址")), u8("华强北路1号"));
    EXPECT_EQ(r.variable(u8("邮政编码")), u8("518000"));
    EXPECT_EQ(r.variable(u8("传真号码")), u8("0755-1"));
    EXPECT_EQ(r.variable(u8("单位联系电话")), u8("0755-2"));
    EXPECT_EQ(r.variable(u8("网址")), u8("www.example.cn"));
    EXPECT_EQ(r.layout().pages.front().items.size(), 1);

    // Loading a second company into the same report must replace what the first one left, both the
    // picture and the texts.
    loadCompany(r, {});   // another account set without a logo
    EXPECT_TRUE(r.layout().pages.front().items.isEmpty());
    EXPECT_EQ(r.variable(u8("单位名称")), QString());
}

TEST(PrinterList, EntryNamesThePrinterAfterOn)
{
    // The split is at the first " on " with its blanks: "A on B on C" gives "B on C".
    // "Canon-online" contains the letters but not the blanks, so the whole entry is the printer
    // name, as it is for "POS58".
    const QPair<const char*, const char*> cases[] = {
        {"POS58", "POS58"},
        {"EPSON TM-T81 on lpt1", "lpt1"},
        {"A on B on C", "B on C"},
        {"Canon-online", "Canon-online"},
    };
    for (const auto& [entry, printer] : cases) EXPECT_EQ(printerOfEntry(u8(entry)), u8(printer)) << entry;
}

}   // namespace
