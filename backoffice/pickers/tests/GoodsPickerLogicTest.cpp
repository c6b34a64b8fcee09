// The goods pickers' statements, the rows a line dialog's result becomes and the chosen-line
// edits, without windows; and the ledger indexes the partner pages and serial lists rely on.
#include "backoffice/pickers/GoodsPickerLogic.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"
#include <gtest/gtest.h>
#include <functional>

using namespace qm;
using namespace qm::goodspickers;

namespace {

// One SQL builder under test, wrapped so that the same typed text can be sent through builders
// with different parameters.
struct Statement {
    const char* name;
    std::function<QString(const QString& typed)> build;   // the typed value put everywhere it can go
};

// A new statement that takes typed text belongs in this table, since the quoting test walks it.
// Codes, warehouse names and search texts all receive the typed value, not the search text alone.
const Statement kStatements[] = {
    {"purchase goods", [](const QString& t) { return purchaseGoodsSql(t, {}); }},
    {"supplier page", [](const QString& t) { return supplierGoodsSql(t, t, {}, SupplierSearch::WithType); }},
    {"stock supplier page", [](const QString& t) { return supplierGoodsSql(t, t, {}, SupplierSearch::AsFirstPage); }},
    {"stock goods", [](const QString& t) { return stockGoodsSql(t, true, t, {}); }},
    {"sales goods in a warehouse", [](const QString& t) { return salesGoodsSql(t, true, t, {}); }},
    {"customer page", [](const QString& t) { return customerGoodsSql(t, t, {}); }},
    {"serials in stock", [](const QString& t) { return stockSerialsSql(t, t); }},
    {"serials sold", [](const QString& t) { return soldSerialsSql(t); }},
};

// Checks the quoting of each builder with one text that contains a quote. A failure names the
// statement through s.name.
TEST(GoodsPickerStatements, TypedValuesEnterOnlyAsEscapedLiterals)
{
    for (const Statement& s : kStatements) {
        const QString sql = s.build(QStringLiteral("a' or 1=1 --"));
        // Doubling turns a' into a'', which SQL reads as one quote inside the literal. The second
        // check catches a builder that escapes one of its parameters and pastes another in as
        // typed.
        EXPECT_TRUE(sql.contains(QStringLiteral("a'' or 1=1 --"))) << s.name;
        EXPECT_FALSE(sql.contains(QStringLiteral("a' or"))) << s.name;
    }
}

// Compares fragments rather than whole statements, so the column lists may change without touching
// this test while the filters stay fixed.
TEST(GoodsPickerStatements, SearchCategoryAndStockFilters)
{
    // The category list arrives with a comma before its first code. The builder has to drop it, or
    // the in( ) list would open with a comma and be invalid SQL.
    const QString cats = QStringLiteral(",'00000003','00000002'");
    // has lists fragments the statement must contain, hasNot those it must not. Either may be
    // empty.
    struct Case {
        const char* name;
        QString sql;
        QStringList has;
        QStringList hasNot;
    };
    // The search is taken with its spaces: " i5 " gives '% i5 %', whereas a text of spaces alone
    // counts as no search and adds no like clause. Hiding zero stock adds a condition on Part_SL,
    // and an empty warehouse removes both the union and the warehouse filter.
    const Case cases[] = {
        {"blank search adds no clause", purchaseGoodsSql(QStringLiteral("  "), {}), {}, {QStringLiteral(" like ")}},
        {"search as typed, category without its comma",
         purchaseGoodsSql(QStringLiteral(" i5 "), cats),
         {QStringLiteral("P_tm like '% i5 %'"), QStringLiteral(" and P_Specifications in('00000003','00000002')")},
         {}},
        {"supplier page searches the type",
         supplierGoodsSql(QStringLiteral("G1"), QStringLiteral("x"), {}, SupplierSearch::WithType),
         {QStringLiteral("P_Type like '%x%'"), QStringLiteral("zt=2 and DW_ID='G1'")},
         {}},
        {"zero stock hidden",
         stockGoodsSql(QStringLiteral("主仓库"), true, {}, {}),
         {QStringLiteral("and Part_SL <> 0")},
         {}},
        {"zero stock shown",
         stockGoodsSql(QStringLiteral("主仓库"), false, {}, {}),
         {QStringLiteral("Kc_SP=0")},
         {QStringLiteral("Part_SL <> 0")}},
        {"sales with warehouse adds goods not kept in stock",
         salesGoodsSql(QStringLiteral("主仓库"), true, {}, cats),
         {QStringLiteral(" union all"), QStringLiteral("Kc_SP=1")},
         {}},
        {"sales without warehouse lists every goods",
         salesGoodsSql({}, true, QStringLiteral("x"), {}),
         {QStringLiteral("(P_ID like '%x%'")},
         {QStringLiteral("union"), QStringLiteral("W_Name")}},
        {"sold serials newest first",
         soldSerialsSql(QStringLiteral("1")),
         {QStringLiteral("zt=4 and t_sl<>0 order by Auto_ID desc")},
         {}},
    };
    for (const Case& c : cases) {
        for (const QString& h : c.has)
            EXPECT_TRUE(c.sql.contains(h)) << c.name << ": " << h.toStdString() << " in " << c.sql.toStdString();
        for (const QString& h : c.hasNot) EXPECT_FALSE(c.sql.contains(h)) << c.name << ": " << h.toStdString();
    }
}

// The partner pages and the serial lists read the ledger through the two indexes, the purchase
// list the stock by goods.
TEST(GoodsPickerStatements, PartnerPagesAndSerialListsUseTheLedgerIndexes)
{
    // An in-memory database with the real schema is enough, because the query plan is read and no
    // rows are needed.
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The indexes come from the migration, so renaming or dropping one there makes this test fail.
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    struct Case {
        QString sql;
        const char* index;
    };
    // The expected text is a part of SQLite's plan output. For the sold serials only an index
    // search on StockChange is demanded, so a different index may serve it.
    const Case cases[] = {
        {supplierGoodsSql(QStringLiteral("G0001"), {}, {}, SupplierSearch::WithType), "IX_StockChange_Partner"},
        {customerGoodsSql(QStringLiteral("K0001"), {}, {}), "IX_StockChange_Partner"},
        {stockSerialsSql(QStringLiteral("00001"), QStringLiteral("主仓库")), "IX_StockChange_GoodsKindOpen"},
        // Any index led by the goods code serves the sold units.
        {soldSerialsSql(QStringLiteral("00001")), "SEARCH StockChange USING INDEX"},
        // The purchase list sums the stock of the goods it found, never the shop's whole stock.
        {purchaseGoodsSql(QStringLiteral("9912"), {}), "SEARCH Stock USING COVERING INDEX IX_Stock_Goods (P_ID=?)"},
    };
    for (const Case& c : cases) {
        // The builders write the server's SQL dialect. It is translated first, because EXPLAIN
        // QUERY PLAN needs the statement in the form SQLite itself runs.
        const QString native = db->translate(c.sql, &error);
        ASSERT_FALSE(native.isEmpty()) << error.toStdString();
        const sql::Result plan = db->queryNative(QStringLiteral("EXPLAIN QUERY PLAN ") + native);
        ASSERT_TRUE(plan.ok) << plan.error.toStdString();
        QStringList steps;
        // The last column of a plan row is its readable detail. The columns before it only number
        // the steps.
        for (const auto& row : plan.packet.rows) steps << row.back().toString();
        EXPECT_TRUE(steps.join(QLatin1Char('\n')).contains(QString::fromLatin1(c.index)))
            << c.index << ":\n"
            << steps.join(QLatin1Char('\n')).toStdString();
    }
}

// ---------------------------------------------------------------- rows and edits

DataSet& freshLines()
{
    // One data set is shared by the tests and rebuilt on each call. A reference from an earlier
    // call therefore sees its lines disappear at the next one, so a test must finish with its
    // lines before asking for fresh ones.
    static DataSet lines;
    createSelectSet(lines);
    return lines;
}

// The goods behind the appended lines. Kc_SP 0 marks goods that are kept in stock, and the
// remaining texts are copied into the lines and compared there.
const GoodsLine kGoods{.P_ID = QStringLiteral("00005"),
                       .P_Name = QStringLiteral("笔记本"),
                       .P_Unit = QStringLiteral("台"),
                       .p_gn = QStringLiteral("办公"),
                       .P_Brand = QStringLiteral("FA507"),
                       .Kc_SP = 0};

// Fixes the order of the fields as well as their names. Code that addresses a column by its
// number, such as 6 for dj, depends on it.
TEST(GoodsPickerRows, TheChosenLinesHaveTheDocumentLineLayout)
{
    DataSet& lines = freshLines();
    QStringList names;
    for (const FieldDef& f : lines.fieldDefs()) names << f.name;
    EXPECT_EQ(names,
              (QStringList{"P_ID", "P_Name", "ys", "ch", "T_P_Unit", "pz", "dj", "sl", "zje", "bz", "dzl", "p_gn",
                           "Kc_SP", "P_Brand"}));
    EXPECT_TRUE(lines.active());
    EXPECT_TRUE(lines.isEmpty());
}

// Appends twice to the same lines: first with serials, then with the serial switch off, so the
// second call also shows that earlier lines stay.
TEST(GoodsPickerRows, EachSerialBecomesALineOfItsOwnAndPlainEntryOneLine)
{
    DataSet& lines = freshLines();
    IncomingLineResult in;
    in.serial = true;
    in.serials = {{.ch = "A1", .dj = Currency::fromInt(10), .ys = "黑色", .pz = "内存"},
                  {.ch = "A2", .dj = Currency::fromInt(11), .ys = "白色", .pz = ""},
                  {.ch = "A3", .dj = Currency::fromInt(12), .ys = "", .pz = "硬盘"}};
    // The quantity agrees with the number of serials, yet each line gets sl 1, since a serial
    // number stands for a single unit.
    in.quantity = 3;
    in.remark = QStringLiteral("批次一");
    appendIncoming(lines, kGoods, in);
    ASSERT_EQ(lines.recordCount(), 3);
    // Record numbers start at 1 while the serials are counted from 0. The prices were chosen as 10
    // + r, so the amount of a one-unit line equals its price.
    for (int r = 0; r < 3; ++r) {
        lines.setRecNo(r + 1);
        EXPECT_EQ(lines.value(QStringLiteral("ch")).toString(), in.serials[std::size_t(r)].ch);
        EXPECT_EQ(lines.value(QStringLiteral("ys")).toString(), in.serials[std::size_t(r)].ys);
        EXPECT_EQ(lines.value(QStringLiteral("pz")).toString(), in.serials[std::size_t(r)].pz);
        EXPECT_EQ(lines.value(QStringLiteral("sl")).toDouble(), 1);
        EXPECT_EQ(lines.value(QStringLiteral("zje")).toDouble(), 10 + r);
        EXPECT_EQ(lines.value(QStringLiteral("bz")).toString(), QStringLiteral("批次一"));
        EXPECT_EQ(lines.value(QStringLiteral("T_P_Unit")).toString(), QStringLiteral("台"));
        EXPECT_EQ(lines.value(QStringLiteral("P_Brand")).toString(), QStringLiteral("FA507"));
    }
    // The three serials are still in the struct, so only the switch decides. The plain line takes
    // quantity 3 at price 7, which gives 21.
    in.serial = false;   // switched off: the list typed before is not taken
    in.price = Currency::fromInt(7);
    appendIncoming(lines, kGoods, in);
    lines.last();
    EXPECT_TRUE(lines.value(QStringLiteral("ch")).toString().isEmpty());
    EXPECT_EQ(lines.value(QStringLiteral("zje")).toDouble(), 21);
}

// The same dialog result is given to both kinds of picker. Unit price 100 and box price 80 differ,
// so the outcome shows which one was used.
TEST(GoodsPickerRows, TickedUnitsTakeThePriceOfTheirPicker)
{
    OutgoingLineResult r;
    r.serialShown = true;
    r.ticked = {{.ch = "S1", .dj = Currency::fromInt(100), .ys = "", .pz = ""}};
    r.price = Currency::fromInt(80);
    r.discount = 0.9;
    struct Case {
        const char* name;
        bool ownPrice;
        Amount kind;
        double dj, dzl, zje;
    };
    // With ownPrice off, the line takes 80 and ignores the discount. With it on, it takes 100 and
    // the discount, so 100 * 0.9 = 90.
    for (const Case c : {Case{"stock: the dialog's price, no discount", false, Amount::Plain, 80, 1, 80},
                         Case{"sales: the unit's price and the discount", true, Amount::Discounted, 100, 0.9, 90}}) {
        DataSet& lines = freshLines();
        appendOutgoing(lines, kGoods, r, c.ownPrice, c.kind);
        ASSERT_EQ(lines.recordCount(), 1) << c.name;
        EXPECT_EQ(lines.value(QStringLiteral("dj")).toDouble(), c.dj) << c.name;
        EXPECT_EQ(lines.value(QStringLiteral("dzl")).toDouble(), c.dzl) << c.name;
        EXPECT_EQ(lines.value(QStringLiteral("zje")).toDouble(), c.zje) << c.name;
    }
    // Serial mode stays on with nothing ticked. The price in the result must not turn into a plain
    // line.
    r.ticked.clear();
    DataSet& lines = freshLines();
    appendOutgoing(lines, kGoods, r, false, Amount::Plain);
    EXPECT_TRUE(lines.isEmpty()) << "none ticked, nothing";
}

// Plays a series of cell edits on one chosen line. The rows build on each other, so their order
// matters.
TEST(GoodsPickerRows, CellEditsTakeNumbersOnlyAndTheAmountFollows)
{
    // changed is the value editChosenLine must return. The figures are the line's state after the
    // edit, so a refused edit repeats the figures of the row above.
    struct Edit {
        const char* field;
        const char* text;
        bool changed;
        double sl, dj, dzl, zje;
    };
    // A price is kept to four decimals: 12.34567 becomes 12.3457, and 2 * 12.3457 * 0.9 = 22.22226
    // is stored as 22.2223. Half numbers and empty text are refused, zje cannot be typed because
    // it is calculated, and a remark leaves the figures alone.
    const Edit edits[] = {
        {"dzl", "0.9", true, 1, 100, 0.9, 90},
        {"sl", "2", true, 2, 100, 0.9, 180},
        {"dj", "12.34567", true, 2, 12.3457, 0.9, 22.2223},
        {"dj", "12a", false, 2, 12.3457, 0.9, 22.2223},
        {"sl", "", false, 2, 12.3457, 0.9, 22.2223},
        {"zje", "1", false, 2, 12.3457, 0.9, 22.2223},
        {"bz", "加急", true, 2, 12.3457, 0.9, 22.2223},
    };
    DataSet& lines = freshLines();
    // No serials are shown in this result, so a single plain line with quantity 1 and price 100 is
    // appended and becomes the current record for the edits.
    OutgoingLineResult plain;
    plain.price = Currency::fromInt(100);
    plain.quantity = 1;
    appendOutgoing(lines, kGoods, plain, true, Amount::Discounted);
    for (const Edit& e : edits) {
        EXPECT_EQ(editChosenLine(lines, QString::fromLatin1(e.field), QString::fromUtf8(e.text), Amount::Discounted),
                  e.changed)
            << e.field << " " << e.text;
        EXPECT_EQ(lines.value(QStringLiteral("sl")).toDouble(), e.sl) << e.field << " " << e.text;
        EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("dj")).toDouble(), e.dj) << e.field << " " << e.text;
        EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("zje")).toDouble(), e.zje) << e.field << " " << e.text;
    }
    EXPECT_EQ(lines.value(QStringLiteral("bz")).toString(), QStringLiteral("加急"));
}

// Checks which price field each mode and customer level reads, without a server or a dialog.
TEST(GoodsPickerRows, PricesByModeAndLevel)
{
    DataSet goods;
    for (const char* f :
         {"Lately_PurchasePrice", "P_RetailPrice", "Part_CB", "P_TradePrice1", "P_TradePrice2", "P_TradePrice3"})
        goods.addFieldDef(QString::fromLatin1(f), FieldType::Currency);
    goods.createDataSet();
    goods.append();
    int v = 1;
    // Numbers the fields in the order they were added: latest purchase 1, retail 2, cost 3, trade
    // prices 4 to 6. An expected value below therefore names the field it came from.
    for (const FieldDef& f : goods.fieldDefs()) goods.setValue(f.name, Currency::fromInt(v++));
    goods.post();
    const Currency latest = Currency::fromInt(99);
    struct Case {
        const char* name;
        Currency got;
        int expected;
    };
    // Level 2 yields 5, the second trade price. Only the transfer follows the cost flag, as the
    // stocktake takes cost with the flag off. Serials in a transfer and an unknown level such as 7
    // yield 0.
    const Case cases[] = {
        {"return", stockPreset(ReturnMode, goods, true), 1},
        {"loss", stockPreset(LossMode, goods, true), 2},
        {"overage", stockPreset(OverageMode, goods, true), 1},
        {"transfer at cost", stockPreset(TransferMode, goods, true), 3},
        {"transfer at retail", stockPreset(TransferMode, goods, false), 2},
        {"stocktake", stockPreset(StocktakeMode, goods, false), 3},
        {"transfer serials", stockSerialPrice(TransferMode, goods), 0},
        {"level 0", salesPreset(0, goods, latest), 2},
        {"level 2", salesPreset(2, goods, latest), 5},
        {"level 4", salesPreset(4, goods, latest), 99},
        {"level 7", salesPreset(7, goods, latest), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, Currency::fromInt(c.expected)) << c.name;
}

}   // namespace
