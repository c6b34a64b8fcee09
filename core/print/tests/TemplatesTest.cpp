// The thirteen shipped templates, each printed from a small document through its print
// procedure: what lands on the page is read back from the laid-out items.
#include "PrintTestSupport.h"

#include "platform/report/Output.h"
#include "platform/report/UpperMoney.h"

#include <QGuiApplication>
#include <QPrinterInfo>
#include <functional>

namespace {

using namespace qm;
using namespace qm::print;
using namespace qm::print::testing;

QString u8(const char* s) { return QString::fromUtf8(s); }

// No database here: the lines are filled in memory and handed to the print procedures, and the
// base fixture keeps each finished print in printed.
class TemplatesTest : public PrintFixture {
protected:
    // Laying out text needs a QGuiApplication for its fonts. One serves the whole process, with
    // static arguments since Qt keeps referring to them.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_print_templates";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }
};

// Rows are matched to these fifteen columns by position, so a column added or moved here has to be
// added or moved in each row that uses the list, the thirty generated ones further down included.
const QList<QPair<QString, FieldType>> kLineColumns = {
    {"P_ID", FieldType::String},   {"P_Name", FieldType::String},   {"P_Type", FieldType::String},
    {"P_Unit", FieldType::String}, {"T_P_Unit", FieldType::String}, {"P_Brand", FieldType::String},
    {"dj", FieldType::Float},      {"sl", FieldType::Float},        {"dzl", FieldType::Float},
    {"zhj", FieldType::Float},     {"zje", FieldType::Float},       {"ch", FieldType::String},
    {"ys", FieldType::String},     {"pz", FieldType::String},       {"bz", FieldType::String},
};

// A desktop with its serial number and two discounted mice: 3899 + 2 x 89.5 x 0.9 = 4060.10.
void twoLines(DataSet& ds)
{
    // Amounts are supplied, not calculated: zhj is the price after discount, 89.5 x 0.9 = 80.55,
    // and zje that times the quantity, 161.1. The totals in the tests are summed from zje by the
    // template.
    fillTable(ds, kLineColumns,
              {{"A001", u8("联想扬天M4000台式电脑"), u8("台式机"), u8("台"), u8("台"), "M4000-i5", 3899.0, 1.0, 1.0,
                3899.0, 3899.0, "SN20240501", u8("黑色"), "", ""},
               {"B002", u8("罗技M330无线静音鼠标"), u8("鼠标"), u8("个"), u8("个"), "M330", 89.5, 2.0, 0.9, 80.55,
                161.1, "", u8("灰色"), "", u8("赠品包装")}});
}

// An order's lines have no discount and no serial number.
void orderLines(DataSet& ds)
{
    // The price is already the reduced one, 80.55 x 2 = 161.1, so an order comes to the same
    // 4060.10 as twoLines and the cases can share their expected total.
    fillTable(ds,
              {{"P_ID", FieldType::String},
               {"P_Name", FieldType::String},
               {"P_Type", FieldType::String},
               {"T_P_Unit", FieldType::String},
               {"P_Brand", FieldType::String},
               {"dj", FieldType::Float},
               {"sl", FieldType::Float},
               {"zje", FieldType::Float},
               {"bz", FieldType::String}},
              {{"A001", u8("联想扬天M4000台式电脑"), u8("台式机"), u8("台"), "M4000-i5", 3899.0, 1.0, 3899.0, ""},
               {"B002", u8("罗技M330无线静音鼠标"), u8("鼠标"), u8("个"), "M330", 80.55, 2.0, 161.1, ""}});
}

// The goods handed out in an exchange. One line of 329 gives the second table a name and a total
// that cannot be mistaken for those of the first.
void issuedLines(DataSet& ds)
{
    fillTable(ds, kLineColumns,
              {{"C003", u8("金士顿16G DDR4内存条"), u8("内存"), u8("条"), u8("条"), "KVR32", 329.0, 1.0, 1.0, 329.0,
                329.0, "KS-0099", "", "", ""}});
}

// One head serves the sale, the return, the loan and the order, and each procedure takes from it
// what its form shows. The figures agree with the lines: 4000 paid + 60.1 discount = 4060.1, which
// leaves the debt of 0.00.
TPrintck customer()
{
    TPrintck p;
    p.khid = "K0001";
    p.khmc = u8("华强电脑城");
    p.lxr = u8("李经理");
    p.lxdh = "0755-83211234";
    p.lxdz = u8("深圳市福田区华强北路1号");
    p.djrq = "2024-05-06";
    p.djid = "XS20240506001";
    p.ckmc = u8("总仓");
    p.jbr = u8("张三");
    // The balance sentence is handed over ready made; printing puts it on the page as it stands.
    p.khqk = u8("客户欠款：0.00");
    p.fkfs = u8("现金");
    p.bz = u8("含上门安装");
    p.czy = "admin";
    p.yfje = Currency::fromDouble(4060.1);
    p.sfje = Currency::fromInt(4000);
    p.yhje = Currency::fromDouble(60.1);
    p.fph = "FP-778";
    p.Kdmc = u8("顺丰速运");
    p.Kddh = "SF1234567890";
    // The next two amounts are for the order form, which shows them in place of the amounts due
    // and paid.
    p.dhje = Currency::fromDouble(4060.1);
    p.ydje = Currency::fromInt(500);
    return p;
}

// The supplier's side of the same goods: 4060.1 due - 2860.1 paid = 1200 owing, which both qkje
// and the ready-made balance sentence repeat.
TPrintrk supplier()
{
    TPrintrk p;
    p.ghsid = "G001";
    p.ghsmc = u8("深圳市华硕电子有限公司");
    p.lxr = u8("王五");
    p.lxdh = "0755-26001234";
    p.lxdz = u8("深圳市南山区科技园");
    p.djrq = "2024-05-06";
    p.djid = "JH20240506001";
    p.ckmc = u8("总仓");
    p.jbr = u8("张三");
    p.ghsqk = u8("我方欠款：1200.00");
    p.fkfs = u8("银行转账");
    p.czy = "admin";
    p.yfje = Currency::fromDouble(4060.1);
    p.sfje = Currency::fromDouble(2860.1);
    p.qkje = Currency::fromInt(1200);
    p.dhje = Currency::fromDouble(4060.1);
    // Differs from the customer's deposit of 500, so a purchase order that printed the wrong head
    // would show.
    p.ydje = Currency::fromInt(1000);
    return p;
}

// One row of the table that drives EveryDocumentPrintsItsHeadLinesAndTotals; the voucher rows
// leave lines and totals empty.
struct Case {
    const char* name;
    DocumentKind kind;
    // Held as a callable so that building the table prints nothing; the test runs each one after
    // clearing the results of the one before.
    std::function<void()> print;
    QStringList head;     // texts the head and the totals must show, each as one item
    QStringList lines;    // the goods names of the table rows, in order
    QStringList totals;   // the amount totals under each table
};

const QStringList kTwoNames = {u8("联想扬天M4000台式电脑"), u8("罗技M330无线静音鼠标")};

std::vector<Case> cases()
{
    // Static because the lambdas run after cases() has returned. They use these two sets directly,
    // as [=] copies local variables but not statics, so all the cases share them.
    static DataSet lines, lines2;
    // The field definitions have to go as well as the rows, since the next case may bring other
    // columns: nine for an order after fifteen for a sale.
    const auto reset = [] {
        lines.close();
        lines.clearFieldDefs();
        lines2.close();
        lines2.clearFieldDefs();
    };
    return {
        {"sale",
         DocumentKind::Xsck,
         [=] {
             reset();
             twoLines(lines);
             Print_Xsck(customer(), lines, true);
         },
         {u8("销售单"), u8("客户：华强电脑城"), u8("联系电话：0755-83211234"), u8("出货仓库：总仓"),
          u8("单号：XS20240506001"), u8("快递单号：SF1234567890"), u8("应收金额：4060.10"), u8("实收金额：4000.00"),
          u8("优惠金额：60.10"), u8("客户欠款：0.00"), u8("备注：含上门安装")},
         kTwoNames,
         {"4060.10"}},
        {"sales return",
         DocumentKind::Xsth,
         [=] {
             reset();
             twoLines(lines);
             Print_Xsth(customer(), lines, true);
         },
         {u8("销售退货单"), u8("收货仓库：总仓"), u8("应付金额：4060.10"), u8("实付金额：4000.00"),
          u8("结算方式：现金")},
         kTwoNames,
         {"4060.10"}},
        {"exchange",
         DocumentKind::Xshh,
         [=] {
             reset();
             // The exchange prints two tables, so it needs both shared sets, the goods returned
             // first and the goods handed out second.
             twoLines(lines);
             issuedLines(lines2);
             TPrintck p = customer();
             p.ckmc_t = u8("总仓");
             p.ckmc_s = u8("门店仓");
             // With hhfkzt at 1 the head must speak of a refund, 应退金额 and 实退金额, as the expected
             // texts below show.
             p.hhfkzt = 1;
             // The refund is taken as the caller gives it and not worked out from the goods, whose
             // totals differ by far more than 30. On this form it shows as 30, without decimals.
             p.yfje = Currency::fromInt(30);
             p.sfje = Currency::fromInt(30);
             // The two totals in the head are passed in too, and are chosen to equal the sums
             // under the tables, 4060.10 and 329.00.
             p.hh_tje = Currency::fromDouble(4060.1);
             p.hh_sje = Currency::fromInt(329);
             Print_Xshh(p, lines, lines2, true);
         },
         {u8("销售换货单"), u8("退回仓库：总仓"), u8("换出仓库：门店仓"), u8("退回商品"), u8("换出商品"),
          u8("退回总额：4060.10"), u8("换出总额：329.00"), u8("应退金额：30"), u8("实退金额：30")},
         kTwoNames + QStringList{u8("金士顿16G DDR4内存条")},
         {"4060.10", "329.00"}},
        {"goods lent",
         DocumentKind::Khjh,
         [=] {
             reset();
             twoLines(lines);
             Print_Khjh(customer(), lines, true);
         },
         {u8("客户借货单"), u8("借出仓库：总仓"), u8("客户：华强电脑城"), u8("经办人：张三")},
         kTwoNames,
         {"4060.10"}},
        {"sales order",
         DocumentKind::Xsdd,
         [=] {
             reset();
             // Orders have line columns of their own, so they are printed from the shorter table
             // without discount or serial number.
             orderLines(lines);
             Print_Xsdd(customer(), lines, true);
         },
         {u8("销售订单"), u8("订货金额：4060.10"), u8("预付订金：500.00"), u8("出货仓库：总仓")},
         kTwoNames,
         {"4060.10"}},
        {"purchase receipt",
         DocumentKind::Cgjh,
         [=] {
             reset();
             twoLines(lines);
             Print_Cgjh(supplier(), lines, true);
         },
         {u8("采购入库单"), u8("供货商：深圳市华硕电子有限公司"), u8("收货仓库：总仓"), u8("应付金额：4060.10"),
          u8("实付金额：2860.10"), u8("欠款金额：1200.00"), u8("我方欠款：1200.00")},
         kTwoNames,
         {"4060.10"}},
        {"purchase return",
         DocumentKind::Cgth,
         [=] {
             reset();
             twoLines(lines);
             Print_Cgth(supplier(), lines, true);
         },
         {u8("采购退货单"), u8("应收金额：4060.10"), u8("实收金额：2860.10"), u8("单号：JH20240506001")},
         kTwoNames,
         {"4060.10"}},
        {"purchase order",
         DocumentKind::Cgdd,
         [=] {
             reset();
             orderLines(lines);
             Print_Cgdd(supplier(), lines, true);
         },
         {u8("采购订单"), u8("订货金额：4060.10"), u8("预付订金：1000.00"), u8("联系人：王五")},
         kTwoNames,
         {"4060.10"}},
        {"loss",
         DocumentKind::Kcbs,
         [=] {
             reset();
             twoLines(lines);
             // The head is filled by position: number, warehouse, handler, operator and date
             // follow the first value. Exchanging two texts would still compile, which is why the
             // expected head names each with its label.
             Print_Kcbs({"", "BS20240506001", u8("总仓"), u8("张三"), "admin", "2024-05-06"}, lines, true);
         },
         {u8("库存报损单"), u8("报损仓库：总仓"), u8("经办人：张三"), u8("日期：2024-05-06"), u8("单号：BS20240506001"),
          u8("操作员：admin")},
         kTwoNames,
         {"4060.10"}},
        {"overage",
         DocumentKind::Kcby,
         [=] {
             reset();
             twoLines(lines);
             Print_Kcby({"", "BY20240506001", u8("总仓"), u8("张三"), "admin", "2024-05-06"}, lines, true);
         },
         {u8("库存报溢单"), u8("报溢仓库：总仓"), u8("单号：BY20240506001")},
         kTwoNames,
         {"4060.10"}},
        {"transfer",
         DocumentKind::Kcdb,
         [=] {
             reset();
             twoLines(lines);
             // The sending warehouse comes before the receiving one; the two differ so that a swap
             // is noticed.
             Print_Kcdb({"", "DB20240506001", u8("总仓"), u8("门店仓"), u8("张三"), "admin", "2024-05-06"}, lines,
                        true);
         },
         {u8("库存调拨单"), u8("发货仓库：总仓"), u8("收货仓库：门店仓"), u8("单号：DB20240506001")},
         kTwoNames,
         {"4060.10"}},
        {"receipt voucher",
         DocumentKind::Khskd,
         [] {
             // Vouchers have no goods lines and so neither use nor reset the shared data sets. The
             // amount of 1234.5 has to match the figure the test expects for both vouchers.
             Print_Khskd({u8("五月货款"), Currency::fromDouble(1234.5), u8("华强电脑城"), u8("张三"), u8("现金"),
                          "admin", "2024-05-06"});
         },
         {u8("收　款　单"), u8("华强电脑城"), u8("收款日期：2024-05-06"), u8("五月货款"), u8("经办人：张三"),
          u8("现金")},
         {},
         {}},
        {"payment voucher",
         DocumentKind::Ghsfkd,
         [] {
             Print_Ghsfkd({u8("四月货款"), Currency::fromDouble(1234.5), u8("深圳市华硕电子有限公司"), u8("张三"),
                           u8("银行转账"), "admin", "2024-05-06"});
         },
         {u8("付　款　单"), u8("深圳市华硕电子有限公司"), u8("付款日期：2024-05-06"), u8("四月货款"), u8("银行转账")},
         {},
         {}},
    };
}

// Runs all thirteen cases through one set of checks. Texts are compared whole, so a label and its
// value must come out as a single item, properly joined.
TEST_F(TemplatesTest, EveryDocumentPrintsItsHeadLinesAndTotals)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The results pile up over the loop; clearing them makes the count of one below apply to
        // this case.
        printed.clear();
        sink.shown.clear();
        c.print();
        ASSERT_TRUE(sink.shown.empty()) << qPrintable(sink.texts().join(u'\n'));
        ASSERT_EQ(printed.size(), 1u);
        const Printed& doc = printed.front();
        EXPECT_EQ(doc.title, documentTitle(c.kind));
        // Two or three lines must fit on one page; checked as fatal because the rest assumes a
        // single page.
        ASSERT_EQ(doc.doc.pages.size(), 1);
        const QStringList texts = doc.texts();
        for (const QString& want : c.head)
            EXPECT_TRUE(texts.contains(want)) << qPrintable(want) << "\n  not among: " << qPrintable(texts.join(u'|'));
        // Names are gathered over all tables of the document, so the exchange yields its two
        // returned goods followed by the one handed out, and likewise two totals.
        EXPECT_EQ(doc.column(QStringLiteral("P_Name")), c.lines);
        EXPECT_EQ(doc.column(QStringLiteral("total_zje")), c.totals);
        // Nothing on the page still shows a reference the engine did not work out.
        for (const QString& t : texts) EXPECT_FALSE(t.contains(u'[')) << qPrintable(t);

        // Vouchers carry their own amount in words and figures, the goods documents the sum of
        // their lines in words. The exchange has two tables with different totals and is left out
        // of this check.
        const bool voucher = c.kind == DocumentKind::Khskd || c.kind == DocumentKind::Ghsfkd;
        if (voucher) {
            EXPECT_EQ(doc.column(QStringLiteral("capital")),
                      QStringList{report::upperMoney(Currency::fromDouble(1234.5))});
            EXPECT_EQ(doc.column(QStringLiteral("amount")), QStringList{u8("￥1234.50")});
        } else if (c.kind != DocumentKind::Xshh) {
            // One expected value will do for the remaining kinds, because twoLines and orderLines
            // both add up to 4060.1.
            EXPECT_EQ(doc.column(QStringLiteral("capital")),
                      QStringList{report::upperMoney(Currency::fromDouble(4060.1))});
        }
    }
}

// Checks the formatting column by column: prices and amounts get two decimals, while quantities
// and discounts print as short as they can, 1 and 0.9.
TEST_F(TemplatesTest, LineRowsShowQuantityPriceAndAmountInTheirColumns)
{
    DataSet lines;
    twoLines(lines);
    Print_Xsck(customer(), lines, true);
    ASSERT_EQ(printed.size(), 1u);
    const Printed& doc = printed.front();
    EXPECT_EQ(doc.column(QStringLiteral("Line#")), (QStringList{"1", "2"}));
    EXPECT_EQ(doc.column(QStringLiteral("sl")), (QStringList{"1", "2"}));
    EXPECT_EQ(doc.column(QStringLiteral("dj")), (QStringList{"3899.00", "89.50"}));
    EXPECT_EQ(doc.column(QStringLiteral("dzl")), (QStringList{"1", "0.9"}));
    EXPECT_EQ(doc.column(QStringLiteral("zje")), (QStringList{"3899.00", "161.10"}));
    EXPECT_EQ(doc.column(QStringLiteral("ch")), (QStringList{"SN20240501", ""}));
    // 1 + 2 = 3, a quantity total in the same short form as the cells above it.
    EXPECT_EQ(doc.column(QStringLiteral("total_sl")), QStringList{"3"});

    // The quantity, price and amount cells of each row stand in one column, right-aligned.
    const auto& items = doc.doc.pages.front().items;
    // Collects the right edges of the two amount cells and the total beneath. Being right-aligned,
    // they line up on the decimal point as long as these edges agree.
    QList<double> amountRight;
    for (const auto& it : items)
        if (it.object == QLatin1String("zje") || it.object == QLatin1String("total_zje"))
            if (it.kind == report::PageItem::Kind::Text) {
                amountRight << it.rect.right();
                EXPECT_EQ(it.align, report::HAlign::Right);
            }
    // Two rows and one total make three; fatal, since the index checks below need all of them.
    ASSERT_EQ(amountRight.size(), 3);
    EXPECT_DOUBLE_EQ(amountRight.at(0), amountRight.at(1));
    EXPECT_DOUBLE_EQ(amountRight.at(0), amountRight.at(2));
}

// A column the data set does not have must neither stop the print nor raise a message: its cell
// stays on the page with empty text.
TEST_F(TemplatesTest, LinesLackingColumnsOfTheTemplatePrintThemEmpty)
{
    // An exchange's own lines have no P_Brand and no serial numbers; the sale template asks for both.
    DataSet lines;
    fillTable(lines,
              {{"P_ID", FieldType::String},
               {"P_Name", FieldType::String},
               {"T_P_Unit", FieldType::String},
               {"dj", FieldType::Float},
               {"sl", FieldType::Float},
               {"zje", FieldType::Float}},
              {{"A001", u8("联想扬天M4000台式电脑"), u8("台"), 3899.0, 1.0, 3899.0}});
    Print_Xsck(customer(), lines, true);
    ASSERT_TRUE(sink.shown.empty());
    ASSERT_EQ(printed.size(), 1u);
    const Printed& doc = printed.front();
    EXPECT_EQ(doc.column(QStringLiteral("P_Name")), QStringList{u8("联想扬天M4000台式电脑")});
    // One empty entry, not an empty list: the cell is still laid out for the row, it just has
    // nothing in it.
    EXPECT_EQ(doc.column(QStringLiteral("P_Brand")), QStringList{QString()});
    EXPECT_EQ(doc.column(QStringLiteral("ch")), QStringList{QString()});
    EXPECT_EQ(doc.column(QStringLiteral("dzl")), QStringList{QString()});
    EXPECT_EQ(doc.column(QStringLiteral("total_zje")), QStringList{"3899.00"});
}

TEST_F(TemplatesTest, ManyLinesGoOnToFurtherPagesWithTheColumnHeadsAgain)
{
    DataSet lines;
    QList<QList<Value>> rows;
    // Numbers are padded to three digits, P001 to P030, and each line is worth 10, so the single
    // total must be 30 x 10 = 300.00.
    for (int i = 1; i <= 30; ++i)
        rows.append({QStringLiteral("P%1").arg(i, 3, 10, QChar(u'0')), u8("机箱风扇 %1").arg(i), "", u8("个"), u8("个"),
                     "", 10.0, 1.0, 1.0, 10.0, 10.0, "", "", "", ""});
    fillTable(lines, kLineColumns, rows);
    Print_Xsck(customer(), lines, true);
    ASSERT_EQ(printed.size(), 1u);
    const Printed& doc = printed.front();
    // At least two pages, without fixing the number, so that small changes in a template's heights
    // do not break the test.
    ASSERT_GE(doc.doc.pages.size(), 2);
    // Counted over all pages: no line may be lost or repeated where one page ends and the next
    // begins.
    EXPECT_EQ(doc.column(QStringLiteral("P_Name")).size(), 30);
    EXPECT_EQ(doc.column(QStringLiteral("total_zje")), QStringList{"300.00"});
    for (const report::RenderedPage& page : doc.doc.pages) {
        // Each page with rows on it heads them with the column names.
        if (!page.itemsOf(QStringLiteral("P_Name")).isEmpty()) {
            EXPECT_TRUE(page.texts().contains(u8("商品名称")));
        }
        // The page number comes from the element's distance to the first one, which works because
        // the loop variable is a reference into the list; with a copy the subtraction would be
        // meaningless. The count of pages must already be right on page one.
        EXPECT_TRUE(page.texts().contains(
            u8("第 %1 页 / 共 %2 页").arg(&page - &doc.doc.pages.front() + 1).arg(doc.doc.pages.size())));
    }
    // Together with the single total checked above, this places it on the last page and on no
    // earlier one.
    EXPECT_FALSE(doc.doc.pages.back().itemsOf(QStringLiteral("total_zje")).isEmpty());
}

// Loads each template straight from its file without printing, so a broken one is reported by its
// file name and the loader's own error.
TEST_F(TemplatesTest, EveryShippedTemplateLoadsAndNamesItsPaper)
{
    for (DocumentKind kind : kAllKinds) {
        SCOPED_TRACE(qPrintable(templateFile(kind)));
        QString error;
        const auto t = report::Template::load(templatePath(kind), &error);
        // Fatal because t is used as a pointer right after; the first template that fails to load
        // also ends the loop.
        ASSERT_TRUE(t) << qPrintable(error);
        EXPECT_EQ(t->title, documentTitle(kind));
        EXPECT_EQ(t->page.paper, QStringLiteral("A5"));
        EXPECT_TRUE(t->page.landscape);
    }
}

// Covers a file that is not there and one that cannot be parsed. Either way there must be exactly
// one message naming the file, and no print.
TEST_F(TemplatesTest, MissingOrUnreadableTemplateIsToldAndNothingPrints)
{
    // Moves the template lookup to a folder of the test's own, so the shipped files stay
    // untouched. It has no xsd.qmr at first, which is the missing case.
    const QString folder = ownTemplateFolder();
    DataSet lines;
    twoLines(lines);

    Print_Xsck(customer(), lines, false);
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown.front().text.contains(u8("销售单没有打印"))) << qPrintable(sink.shown.front().text);
    EXPECT_TRUE(sink.shown.front().text.contains(QStringLiteral("xsd.qmr")));

    QFile broken(folder + QStringLiteral("/xsd.qmr"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Breaks off inside the bands array, so the header looks right but the JSON as a whole is
    // invalid.
    broken.write("{\"format\": \"quilmar-report\", \"version\": 1, \"bands\": [");
    // Closing flushes the text to disk before the print opens the same file.
    broken.close();
    sink.shown.clear();
    Print_Xsck(customer(), lines, true);
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.front().caption, ui::kCaptionInfo);
    EXPECT_TRUE(sink.shown.front().text.contains(QStringLiteral("xsd.qmr")));
}

// The report object is shared between prints, so anything one of them leaves behind, be it a data
// set or a variable, could turn up in the next.
TEST_F(TemplatesTest, APrintLeavesNothingOfItselfForTheNext)
{
    {
        DataSet lines;   // a re-print's lines die as soon as the print returns
        twoLines(lines);
        Print_Xsck(customer(), lines, true);
    }
    // The data set is gone by now. Laying the report out again must find no rows, which shows that
    // it no longer holds on to the destroyed lines.
    EXPECT_TRUE(RMReport1().layout().pages.front().itemsOf(QStringLiteral("P_Name")).isEmpty());

    // The order sets no amount due: the sale's must not carry over to it.
    DataSet order;
    orderLines(order);
    // The head from customer() does have an amount due and a courier number, so their absence
    // below shows both that the order does not set them and that the sale's were cleared.
    Print_Xsdd(customer(), order, true);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_TRUE(printed.back().vars.contains(u8("订货金额")));
    EXPECT_FALSE(printed.back().vars.contains(u8("应收金额")));
    EXPECT_FALSE(printed.back().vars.contains(u8("快递单号")));
}

// Passing false asks for printing without a preview, and with no printer installed that must end
// in a message, not in silence.
TEST_F(TemplatesTest, DirectPrintWithoutAPrinterIsTold)
{
    // On a machine with a printer this would put a real page on paper, so the test steps aside
    // there.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    // An empty function takes out the fixture's recording output, so this print goes down the real
    // path and printed is of no use for checking it.
    setDocumentOutput({});   // the program's own output: the preview, or printing at once
    DataSet lines;
    twoLines(lines);
    Print_Xsck(customer(), lines, false);
    ASSERT_EQ(sink.shown.size(), 1u);
    // Just the beginning of the message is compared, because the reason after the colon may vary.
    EXPECT_TRUE(sink.shown.front().text.startsWith(u8("单据没有打印："))) << qPrintable(sink.shown.front().text);
}

}   // namespace
