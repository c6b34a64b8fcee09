// The goods packet, the list query, the batch price text and the import mapping, without a
// server.
#include "backoffice/goods/GoodsImport.h"
#include "backoffice/goods/GoodsPacket.h"
#include "backoffice/goods/GoodsQueries.h"
#include "backoffice/goods/PriceChange.h"
#include "platform/dataset/DataSet.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::goods;

namespace {

// The code and the name carry outer blanks, so reading P_ID and P_Name back as 90001 and 金士顿内存
// also proves the trimming. The prices stay untouched, and checkInput accepts the input as it
// stands, so a test sets just the part it is about.
EditorInput validInput()
{
    EditorInput in;
    in.code = QStringLiteral(" 90001 ");
    in.name = QStringLiteral(" 金士顿内存 ");
    in.categoryCode = QStringLiteral("00000004");
    in.unit = QStringLiteral("条");
    return in;
}

// Rows may differ in length and are not padded, so a short row lacks the cells on its right.
// s.rows counts from 0 with the headings first, while the import functions count rows from 1:
// fillImportPacket with row 2 reads s.rows[1].
workbook::Sheet sheetOf(std::initializer_list<std::initializer_list<const char*>> rows)
{
    workbook::Sheet s;
    for (const auto& r : rows) {
        std::vector<QString> cells;
        for (const char* c : r) cells.push_back(QString::fromUtf8(c));
        s.rows.push_back(cells);
    }
    return s;
}

}   // namespace

TEST(GoodsPacket, HasTheFortyThreeFieldsInWireOrderAndTheImportSharesTheFirstThirtyNine)
{
    const QList<FieldDef> f = goodsPacketFields();
    // An ASSERT, because a shorter list would make the indexes below run past its end.
    ASSERT_EQ(f.size(), 43);
    EXPECT_EQ(f[0], (FieldDef{"P_ID", FieldType::String, 50}));
    EXPECT_EQ(f[15].name, QStringLiteral("P_PurchasePrice1"));
    EXPECT_EQ(f[23], (FieldDef{"P_Member_Price", FieldType::Currency, 0}));
    EXPECT_EQ(f[38], (FieldDef{"Tclb", FieldType::Boolean, 0}));
    EXPECT_EQ(f[42], (FieldDef{"p_bxsm", FieldType::String, 100}));
    const QList<FieldDef> imp = importPacketFields();
    ASSERT_EQ(imp.size(), 45);
    // Indexes 0 to 38 are shared, so Tclb at 38 is the last common field and the import's own six
    // follow it. A field inserted into one list alone shifts the rest and fails here.
    EXPECT_EQ(imp.mid(0, 39), f.mid(0, 39));
    EXPECT_EQ(imp[41], (FieldDef{"Part_SL", FieldType::Float, 0}));
}

TEST(GoodsPacket, PricesAreRefusedAboveTheBoundWithTheirLabel)
{
    // The bound is inclusive: 999999999 passes and 999999999.01 does not. Text that is no number,
    // such as 12abc, gets the same message as an amount that is too large, while an empty price is
    // accepted.
    const struct {
        int price;
        const char* text;
        const char* message;   // empty: accepted
    } cases[] = {
        {6, "999999999", ""},
        {6, "", ""},
        {4, "999999999.01", "批发价格2金额过大，请重新输入！"},
        {0, "12abc", "计划进价1金额过大，请重新输入！"},
        {8, "1000000000", "会员售价金额过大，请重新输入！"},
    };
    for (const auto& c : cases) {
        // A fresh input for each case, so that a bad price from the case before cannot be the one
        // reported.
        EditorInput in = validInput();
        in.prices[std::size_t(c.price)] = QString::fromUtf8(c.text);
        const std::optional<Refusal> r = checkInput(in);
        if (!*c.message) {
            EXPECT_FALSE(r) << c.text;
            continue;
        }
        // The optional must hold a refusal before r-> may be used, hence ASSERT.
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->price, c.price);
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
    }
    // The first refused price of the order wins; code, name and category come before prices.
    EditorInput in = validInput();
    // Price 7 is set before price 1, yet 1 is reported: the scan follows the index.
    in.prices[7] = QStringLiteral("2000000000");
    in.prices[1] = QStringLiteral("2000000000");
    EXPECT_EQ(checkInput(in)->price, 1);
    // Both bad prices are still in place, so this message shows that the category is looked at
    // first. Blanks count as empty.
    in.categoryCode = QStringLiteral("  ");
    EXPECT_EQ(checkInput(in)->message, QStringLiteral("商品类别不能为空，请重新输入！"));
}

TEST(GoodsPacket, UnitRelationAndSplitUnitFields)
{
    // The relation needs both a split unit and a relation other than 0: 箱, 米 and 100 give 1箱=100米.
    // With either missing, the number is 0 and the text empty.
    const struct {
        const char* split;
        const char* relation;
        int connec;
        const char* text;
    } cases[] = {
        {"米", "100", 100, "1箱=100米"},
        {"米", "0", 0, ""},
        {"", "100", 0, ""},
    };
    for (const auto& c : cases) {
        EditorInput in = validInput();
        in.unit = QStringLiteral("箱");
        in.splitUnit = QString::fromUtf8(c.split);
        in.relation = QString::fromUtf8(c.relation);
        // Barcode and price are filled in for the row without a split unit too, to show that they
        // are dropped there.
        in.splitBarcode = QStringLiteral(" 690 ");
        in.splitRetail = QStringLiteral("3.5");
        DataSet cds;
        fillGoodsPacket(in, cds);
        EXPECT_EQ(cds.value("Unit_Connec").toInt(), c.connec) << c.split << c.relation;
        EXPECT_EQ(cds.value("Unit_Connec_BZ").toString(), QString::fromUtf8(c.text));
        // The split unit alone decides: the second row has relation 0 and still carries its
        // barcode and price.
        const bool split = *c.split != 0;
        EXPECT_EQ(cds.value("P_A_Unit").toString(), QString::fromUtf8(c.split));
        EXPECT_EQ(cds.value("P_Tm1").toString(), split ? QStringLiteral("690") : QString());
        EXPECT_EQ(cds.value("TM_P_RetailPrice").toCurrency(), split ? Currency::parse("3.5").value() : Currency());
    }
    // What a new goods always carries.
    EditorInput in = validInput();
    // Costing and type are offered here but must not get through: a new goods gets 加权平均法 and an
    // empty type. Likewise commission mode 0 turns the typed 5 into zero.
    in.costing = QStringLiteral("先进先出法");
    in.type = QStringLiteral("旧规格");
    in.commissionMode = 0;
    in.commissionValue = QStringLiteral("5");
    DataSet cds;
    fillGoodsPacket(in, cds);
    EXPECT_EQ(cds.value("P_ID").toString(), QStringLiteral("90001"));
    EXPECT_EQ(cds.value("P_Name").toString(), QStringLiteral("金士顿内存"));
    // Left null for the server, which makes the short name itself;
    // AddAndChangeFillTheServersOwnColumns checks the result.
    EXPECT_TRUE(cds.value("P_NameShort").isNull());
    EXPECT_EQ(cds.value("P_Costing").toString(), QStringLiteral("加权平均法"));
    EXPECT_EQ(cds.value("P_Type").toString(), QString());
    EXPECT_EQ(cds.value("Tc_Money").toCurrency(), Currency());
    EXPECT_EQ(cds.value("P_Useful_Life").toInt(), 12);
    EXPECT_EQ(cds.value("bxq").toInt(), 12);
    EXPECT_TRUE(cds.value("P_jf").isNull());
    // A changed goods keeps its type and a known costing; an unknown costing goes empty.
    in.changeMode = true;
    fillGoodsPacket(in, cds);
    EXPECT_EQ(cds.value("P_Costing").toString(), QStringLiteral("先进先出法"));
    EXPECT_EQ(cds.value("P_Type").toString(), QStringLiteral("旧规格"));
    in.costing = QStringLiteral("移动平均");
    fillGoodsPacket(in, cds);
    EXPECT_EQ(cds.value("P_Costing").toString(), QString());
}

TEST(GoodsListQuery, SearchStoppedGoodsAndCategoryConditions)
{
    const QString base = baseQuery();
    // selectId is a list of quoted codes with a comma in front, and that first comma has to go
    // before the list enters in(...). A search of blanks adds no condition, but the blanks around
    // 内存 stay in the pattern.
    const struct {
        const char* search;
        bool stopped;
        const char* selectId;
        const char* tail;   // what follows the base query
    } cases[] = {
        {"", false, "", " and P_StopUse=0"},
        {"", true, "", ""},
        {"  ", false, ",'00000004'", " and P_StopUse=0 and P_Specifications in('00000004')"},
        {"", true, ",'00000003','00000004','00000002'", " and P_Specifications in('00000003','00000004','00000002')"},
        {"o'k", true, "",
         " and (P_ID like '%o''k%' or P_Name like '%o''k%' or P_NameShort like '%o''k%' or P_Brand like '%o''k%' or "
         "P_tm like '%o''k%') "},
        {" 内存 ", true, "",
         " and (P_ID like '% 内存 %' or P_Name like '% 内存 %' or P_NameShort like '% 内存 %' or P_Brand like '% 内存 "
         "%' "
         "or P_tm like '% 内存 %') "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listQuery(base, QString::fromUtf8(c.search), c.stopped, QString::fromUtf8(c.selectId)),
                  base + QString::fromUtf8(c.tail))
            << c.search << "|" << c.selectId;
    EXPECT_TRUE(base.startsWith(QStringLiteral(" select P_ID,P_Name,P_NameShort,")));
    // The base query ends inside a where clause, which is what lets the conditions be appended
    // with a plain and.
    EXPECT_TRUE(base.endsWith(QStringLiteral("on PartBasic.P_Specifications=Part_Class.Child_Num where P_ID<>''")));
    // Row values entering SQL are quoted too.
    EXPECT_EQ(stockDetailQuery(QStringLiteral("A'1")),
              QStringLiteral(
                  "select id,W_Name,P_ID,Part_SL,Part_CB,Part_SL*Part_CB as Part_ZJE from Stock where P_ID='A''1'"));
    // The picture query trims its code as well as doubling the quote.
    EXPECT_EQ(pictureQuery(QStringLiteral(" A'1 ")),
              QStringLiteral("select p_image from Part_image where p_id='A''1'"));
}

TEST(GoodsNameLists, StatementsQuoteTheNewTheOldAndTheDeletedName)
{
    EXPECT_EQ(insertNameStatement(0, QStringLiteral("o'z")),
              QStringLiteral("insert into P_Unit(P_Unit) values('o''z')"));
    // The new name comes before the old one; swapped arguments would still give valid SQL that
    // renames the wrong way. The quote in b' is doubled inside the closing pair, giving 'b'''.
    EXPECT_EQ(renameStatement(2, QStringLiteral("b'"), QStringLiteral("a'")),
              QStringLiteral("update P_Brand set P_Brand='b''' where P_Brand='a'''"));
    EXPECT_EQ(deleteNameStatement(3, QStringLiteral("一年'")),
              QStringLiteral("delete from P_bxsm where P_bxsm='一年'''"));
    // List 1 yields an empty statement even for a plain name.
    EXPECT_TRUE(insertNameStatement(1, QStringLiteral("x")).isEmpty());
}

TEST(BatchPrice, ExpressionsInTheGeneralFormatWithNegativesInParentheses)
{
    // A comma-decimal locale must not reach the SQL text.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's default locale and the C library's are separate settings, so both are switched.
    // setlocale returns null and changes nothing when the system lacks this locale.
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // With * the value is a percentage, so 133 becomes 1.33; with + and - it is an amount. A
    // negative needs its parentheses: P_RetailPrice--5 would start an SQL comment at the two
    // dashes.
    const struct {
        int basis;
        char16_t op;
        int value;
        const char* expression;
    } cases[] = {
        {7, u'*', 90, "P_RetailPrice*0.9"},     {1, u'*', 100, "P_PurchasePrice1*1"},
        {7, u'-', -5, "P_RetailPrice-(-5)"},    {7, u'+', 12, "P_RetailPrice+12"},
        {4, u'*', -50, "P_TradePrice1*(-0.5)"}, {9, u'*', 133, "P_Member_Price*1.33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(priceExpression({c.basis, QChar(c.op), c.value}), QString::fromUtf8(c.expression));
    // Just the tail of the cost expression is pinned here;
    // BatchPriceRunsAsOneTextAndAFailingRunChangesNothing checks its values on the server.
    EXPECT_TRUE(priceExpression({kCostBasis, u'*', 100}).endsWith(QStringLiteral(",4),0)*1")));
    std::array<PriceSetting, 9> rows{};
    EXPECT_TRUE(priceChangeSql(rows, {QStringLiteral("A")}).isEmpty());   // no basis: nothing to send
    // Rows count from 0 but a basis counts from 1, so row 6 and basis 7 are both P_RetailPrice.
    // Row 8 is set first, yet the statements come out in row order, so the member price builds on
    // the retail price just written.
    rows[8] = {7, u'*', 90};
    rows[6] = {1, u'+', 10};
    EXPECT_EQ(priceChangeSql(rows, {QStringLiteral("A'1"), QStringLiteral("B")}),
              QStringLiteral("update PartBasic set P_RetailPrice=P_PurchasePrice1+10 where P_ID in ('A''1','B');\r\n"
                             "update PartBasic set P_Member_Price=P_RetailPrice*0.9 where P_ID in ('A''1','B')"));
    // Reached even after a failed check, since EXPECT does not leave the test. An ASSERT above
    // would leave the German locale to later tests.
    if (cLocale) std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
}

TEST(GoodsImportMapping, HeadersAutoMapAndRowValues)
{
    const workbook::Sheet sheet = sheetOf({
        {"商品编码", "商品名称", "零售价格", "", "条码"},
        {" A1 ", "鼠标", "12.5", "x", "6901234567890"},
        {"A2", "键盘", "abc"},
        {"A3", "", ""},
        {"", "跳过"},
        {"A5", "不导入"},
    });
    // The first entry, 无, makes a list index equal the sheet's column number and leaves 0 to mean
    // not mapped.
    const QStringList headers = headerList(sheet);
    EXPECT_EQ(headers, (QStringList{"无", "商品编码", "商品名称", "零售价格"}));   // stops at the empty cell
    ImportMap map = autoMap(headers);
    // The map is indexed by import field and holds a column: field 14, the retail price, is read
    // from column 3.
    EXPECT_EQ(map[1], 1);
    EXPECT_EQ(map[2], 2);
    EXPECT_EQ(map[14], 3);
    for (int k : {3, 4, 5, 6, 7, 8, 19, 20, 21}) EXPECT_EQ(map[std::size_t(k)], 0) << k;
    EXPECT_EQ(lastImportRow(sheet, map), 4);   // the empty code in row 5 ends the import

    // Text that does not read as a number counts as 0 and is not an error. A decimal comma is not
    // understood, so 12,5 gives 0 and not 12.5.
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"12.5", 12.5}, {"abc", 0}, {"", 0}, {" 3 ", 3}, {"1e2", 100}, {"12,5", 0}};
    for (const auto& n : numbers) EXPECT_DOUBLE_EQ(importNumber(QString::fromUtf8(n.text)), n.value) << n.text;

    // Column 5 lies beyond the header list, which ended at column 3, but its cells can still be
    // read.
    map[21] = 5;   // the barcode column, picked by hand
    const ImportContext context{QStringLiteral("门市仓库"), QStringLiteral("01"), QStringLiteral("admin")};
    DataSet cds;
    fillImportPacket(sheet, 2, map, context, cds);
    EXPECT_EQ(cds.value("P_ID").toString(), QStringLiteral("A1"));
    EXPECT_EQ(cds.value("P_RetailPrice").toCurrency(), Currency::parse("12.5").value());
    EXPECT_EQ(cds.value("P_Specifications").toString(), QStringLiteral("00000001"));   // no category mapped: root
    EXPECT_EQ(cds.value("splx").toString(), QString());
    EXPECT_EQ(cds.value("P_Tm").toString(), QStringLiteral("6901234567890"));
    EXPECT_EQ(cds.value("W_Name").toString(), QString());   // no stock mapped
    EXPECT_EQ(cds.value("P_Costing").toString(), QStringLiteral("加权平均法"));
    EXPECT_EQ(cds.value("u_name").toString(), QStringLiteral("admin"));
    // abc becomes a zero price. This row also ends before the mapped column 5, so a missing cell
    // has to be tolerated.
    fillImportPacket(sheet, 3, map, context, cds);
    EXPECT_EQ(cds.value("P_RetailPrice").toCurrency(), Currency());
    // Mapped category and stock: the category goes by name, the warehouse with the quantity.
    map[4] = 2;
    // The price column doubles as the quantity, hence 12.5 in Part_SL below, and the name column
    // as the category, hence 鼠标 in splx.
    map[19] = 3;
    fillImportPacket(sheet, 2, map, context, cds);
    EXPECT_EQ(cds.value("P_Specifications").toString(), QString());
    EXPECT_EQ(cds.value("splx").toString(), QStringLiteral("鼠标"));
    EXPECT_EQ(cds.value("W_Name").toString(), QStringLiteral("门市仓库"));
    EXPECT_DOUBLE_EQ(cds.value("Part_SL").toDouble(), 12.5);
    EXPECT_EQ(cds.value("Part_CB").toCurrency(), Currency());   // cost not mapped
}
