// The reports' conditions, folds and chart bars without a server: what each filter value
// makes of the statement, how grouped rows become summary rows, and the bars of a summary.
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "backoffice/reports/PurchaseSummary.h"
#include "backoffice/reports/ReportChart.h"
#include "backoffice/reports/ReportQuery.h"
#include "backoffice/reports/SalesSummary.h"
#include "backoffice/mainwindow/StartUp.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"
#include "tests/fixture/TestServer.h"

#include <QImage>
#include <gtest/gtest.h>
#include <list>

namespace qm::reports {
namespace {

// `set` changes a filter that already holds the period of March 2026. `expected` is the exact text
// after the period, so both the wording and the order of the conditions are fixed by it.
struct ConditionCase {
    const char* name;
    std::function<void(ReportFilter&)> set;
    const char* expected;   // the conditions after the period
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, MakeTheStatementsWhereClause)
{
    ReportFilter f;
    f.from = QDate(2026, 3, 1);
    f.to = QDate(2026, 3, 31);
    GetParam().set(f);
    const std::optional<QString> where = summaryConditions(f);
    // An empty optional means that the filter was refused, which none of these cases may be.
    ASSERT_TRUE(where);
    const QString period = QStringLiteral("left(Date_Time,10) >= '2026-03-01' and left(Date_Time,10) <= '2026-03-31'");
    ASSERT_TRUE(where->startsWith(period)) << where->toStdString();
    EXPECT_EQ(where->mid(period.size()), QString::fromUtf8(GetParam().expected));
}

// The names become parts of test names, so they hold letters only. Quotes are doubled in every
// text value, a partner of blanks sets no condition, and free text is searched with charindex,
// where % and _ are ordinary characters.
const ConditionCase kConditions[] = {
    {"NothingChosen", [](ReportFilter&) {}, ""},
    {"SupplierWithAQuote", [](ReportFilter& f) { f.partner = "O'Neil"; }, " and DW_Name = 'O''Neil'"},
    {"BlankPartnerIsNone", [](ReportFilter& f) { f.partner = "  "; }, ""},
    {"FreeTextWithWildcardsFoundLiterally", [](ReportFilter& f) { f.text = "50%_x'"; },
     " and (charindex('50%_x''', StockChange.P_ID) > 0 or charindex('50%_x''', P_Name) > 0 or "
     "charindex('50%_x''', P_NameShort) > 0 or charindex('50%_x''', p_tm) > 0)"},
    {"GoodsTypeWithoutItsLeadingComma", [](ReportFilter& f) { f.selectId = ",'00000004','00000003'"; },
     " and P_Specifications in ('00000004','00000003')"},
    {"AllDocumentsAreBothKinds",
     [](ReportFilter& f) {
         // Item 0 of the kind list is the default and stands for both kinds together.
         f.kinds = {2, 3};
     },
     " and StockChange.Zt in (2,3)"},
    {"ReturnsItem",
     [](ReportFilter& f) {
         // Item 2 picks the second of the two kinds: of 4 and 5 that is 5, compared alone instead
         // of in a list.
         f.kinds = {4, 5};
         f.kindItem = 2;
     },
     " and StockChange.Zt = 5"},
    {"AllWarehousesAreTheOperators",
     [](ReportFilter& f) {
         // The first item is the caption for all warehouses, not a warehouse, so it is left out of
         // the list. With only that caption present, the next case compares with a fixed name
         // instead of an empty list.
         f.warehouseItems = QStringList{"所有仓库", "主仓库", "B'库"};
     },
     " and W_Name in ('主仓库','B''库')"},
    {"NoWarehouseFindsNothing", [](ReportFilter& f) { f.warehouseItems = QStringList{"所有仓库"}; },
     " and W_Name in ('无')"},
    {"OneWarehouse",
     [](ReportFilter& f) {
         f.warehouseItems = QStringList{"所有仓库", "主仓库"};
         // The index counts the caption as 0, so 1 is the first real warehouse.
         f.warehouseIndex = 1;
     },
     " and W_Name = '主仓库'"},
    {"Staff", [](ReportFilter& f) { f.staff = "张伟"; }, " and Personnel_Name = '张伟'"},
    {"InTheBarsOrder",
     [](ReportFilter& f) {
         f.partner = "P";
         f.text = "T";
         f.selectId = ",'01'";
         f.kinds = {2, 3};
         // The index stays 0, so even a single warehouse is written as a list.
         f.warehouseItems = QStringList{"所有仓库", "W"};
         f.staff = "S";
     },
     " and DW_Name = 'P' and (charindex('T', StockChange.P_ID) > 0 or charindex('T', P_Name) > 0 or charindex('T', "
     "P_NameShort) > 0 or charindex('T', p_tm) > 0) and P_Specifications in ('01') and StockChange.Zt in (2,3) and "
     "W_Name "
     "in ('W') and Personnel_Name = 'S'"},
};

INSTANTIATE_TEST_SUITE_P(Report, Conditions, ::testing::ValuesIn(kConditions),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReportConditions, RefuseAGoodsTypeThatIsNotAListOfCodesAndLeaveTheDetailWithoutTextAndType)
{
    ReportFilter f;
    // The type codes go into the statement as they are, so their form is checked first: a list
    // that closes early and goes on with SQL, a code without quotes, and a quote too many. Each
    // makes the whole statement fail to be built, not just the type condition.
    for (const char* bad : {",'01') or (1=1", ",01", ",'0'1'"}) {
        f.selectId = QString::fromLatin1(bad);
        EXPECT_FALSE(summaryConditions(f)) << bad;
        // The refusal passes through: no statement at all instead of one without the type
        // condition.
        EXPECT_FALSE(purchase::summarySql(purchase::ByGoods, f)) << bad;
    }
    // A well-formed list, so its absence from the detail below is due to the detail's own rule and
    // not to a refusal.
    f.selectId = ",'01'";
    f.text = "abc";
    f.partner = "P";
    const QString detail = detailConditions(f);
    EXPECT_FALSE(detail.contains("charindex")) << detail.toStdString();
    EXPECT_FALSE(detail.contains("P_Specifications"));
    EXPECT_TRUE(detail.contains("DW_Name = 'P'"));
    // A blank key also has to find rows where the column is null, otherwise the detail of a row
    // without staff would lack them.
    EXPECT_EQ(keyRule("Personnel_Name", ""), "isnull(Personnel_Name, '') = ''");
    EXPECT_EQ(keyRule("DW_id", "K'1"), "DW_id = 'K''1'");
}

// A data set of grouped rows as the server gives them.
const DataSet& groups(const QStringList& fields, const QList<QList<Value>>& rows)
{
    // Callers hold references to the sets. A list does not move its elements when it grows, so an
    // earlier reference stays good when the next set is added.
    static std::list<DataSet> kept;   // alive for the test's fold
    DataSet& d = kept.emplace_back();
    // The type follows from the field's name: zt is an integer, the amounts are currency, names
    // ending in sl are quantities, the rest is text. A new amount field has to be added here or it
    // becomes text.
    for (const QString& f : fields)
        d.addFieldDef(f,
                      f == "zt" ? FieldType::Integer
                          : (f == "je" || f == "cb" || f == "lr" || f == "dj" || f == "zje")
                          ? FieldType::Currency
                          : (f.endsWith("sl") ? FieldType::Float : FieldType::String),
                      50);
    d.createDataSet();
    for (const QList<Value>& r : rows) {
        d.append();
        // Values are matched to fields by position, so each row must follow the order of `fields`.
        for (int i = 0; i < r.size(); ++i) d.setValue(fields[i], r[i]);
        d.post();
    }
    return d;
}

// Reads currency and quantity alike as a double, so both can be compared in the same way.
double num(DataSet& d, const char* f) { return d.value(QString::fromLatin1(f)).toDouble(); }

TEST(ReportFold, PurchaseByGoodsCountsAtLinePricesAndKeepsTheFirstGroupsAverage)
{
    const QStringList f{"P_ID", "P_Name", "P_Type", "NoteName", "T_P_Unit", "zt", "rksl", "thsl", "dj"};
    // 2 at 10 and 2 at 12 bought (average 11), 1 at 12 returned; purchases first, then returns first.
    const QList<Value> bought{"A", "内存", "4G", "配件", "个", 2, 4.0, 0.0, Currency::fromInt(11)};
    const QList<Value> returned{"A", "内存", "4G", "配件", "个", 3, 0.0, 1.0, Currency::fromInt(12)};
    // The same two groups in both orders. The sums must not change; only the price shown depends
    // on which group comes first.
    for (const auto& [rows, dj] :
         {std::pair{QList<QList<Value>>{bought, returned}, 11}, std::pair{QList<QList<Value>>{returned, bought}, 12}}) {
        DataSet s;
        declare(s, purchase::summaryFields(purchase::ByGoods));
        purchase::fold(purchase::ByGoods, groups(f, rows), s);
        ASSERT_EQ(s.recordCount(), 1);
        s.first();
        EXPECT_EQ(s.value("spid").toString(), "A");
        EXPECT_EQ(s.value("spmc").toString(), "内存");
        EXPECT_DOUBLE_EQ(num(s, "jhsl"), 4);
        EXPECT_DOUBLE_EQ(num(s, "thsl"), 1);
        EXPECT_DOUBLE_EQ(num(s, "zsl"), 3);
        // 4 x 11 - 1 x 12 = 32. The return is taken off at its own price; at the average of 11 the
        // result would be 33.
        EXPECT_DOUBLE_EQ(num(s, "zje"), 32);
        // The price comes from the first group and later groups do not change it: 11 when the
        // purchase leads, 12 when the return does.
        EXPECT_DOUBLE_EQ(num(s, "dj"), dj);
    }
}

TEST(ReportFold, InAndOutColumnsByExactKeyWithTheFirstNameAndOtherKindsSkipped)
{
    // Purchases: the server gives absolute return figures; sales: signed ones.
    {
        DataSet s;
        declare(s, purchase::summaryFields(purchase::BySupplier));
        // Two purchase groups of G1 add up to 4 + 1 = 5 pieces and 40 + 9 = 49; its return of 2
        // for 18 leaves 3 and 31. The small g1 is a key of its own, and the group of kind 7 is
        // dropped, so two rows remain.
        purchase::fold(purchase::BySupplier,
                       groups({"ghsid", "ghsmc", "zt", "sl", "je"},
                              {{"G1", "旧名", 2, 4.0, Currency::fromInt(40)},
                               {"G1", "新名", 2, 1.0, Currency::fromInt(9)},
                               {"G1", "新名", 3, 2.0, Currency::fromInt(18)},
                               {"g1", "小写", 2, 1.0, Currency::fromInt(1)},
                               {"G1", "调拨", 7, 5.0, Currency::fromInt(50)}}),
                       s);
        ASSERT_EQ(s.recordCount(), 2);
        ASSERT_TRUE(s.locate("ghsid", "G1"));
        // The name stays that of the key's first group although later groups carry another.
        EXPECT_EQ(s.value("ghsmc").toString(), "旧名");
        EXPECT_DOUBLE_EQ(num(s, "jhsl"), 5);
        EXPECT_DOUBLE_EQ(num(s, "jhje"), 49);
        EXPECT_DOUBLE_EQ(num(s, "thsl"), 2);
        EXPECT_DOUBLE_EQ(num(s, "thje"), 18);
        EXPECT_DOUBLE_EQ(num(s, "zsl"), 3);
        EXPECT_DOUBLE_EQ(num(s, "zje"), 31);
    }
    {
        DataSet s;
        declare(s, sales::summaryFields(sales::ByStaff));
        // The return comes first and with minus signs. Its own columns show it positive, 1 and 10,
        // while the totals add the signed figures: 3 - 1 = 2 pieces, 27 - 10 = 17, cost 18 - 6 =
        // 12, profit 9 - 4 = 5.
        sales::fold(sales::ByStaff,
                    groups({"ygmc", "zt", "sl", "je", "cb", "lr"},
                           {{"无经办人", 5, -1.0, Currency::fromInt(-10), Currency::fromInt(-6), Currency::fromInt(-4)},
                            {"无经办人", 4, 3.0, Currency::fromInt(27), Currency::fromInt(18), Currency::fromInt(9)}}),
                    s);
        ASSERT_EQ(s.recordCount(), 1);
        s.first();
        EXPECT_DOUBLE_EQ(num(s, "xssl"), 3);
        EXPECT_DOUBLE_EQ(num(s, "xsje"), 27);
        EXPECT_DOUBLE_EQ(num(s, "thsl"), 1);
        EXPECT_DOUBLE_EQ(num(s, "thje"), 10);
        EXPECT_DOUBLE_EQ(num(s, "zsl"), 2);
        EXPECT_DOUBLE_EQ(num(s, "zje"), 17);
        EXPECT_DOUBLE_EQ(num(s, "cb"), 12);
        EXPECT_DOUBLE_EQ(num(s, "lr"), 5);
    }
}

TEST(ReportChartBars, FollowTheSummarysOrderCycleNineColoursAndLeaveTheLastRowCurrent)
{
    // Fills the colour table that ysColor() reads, so it comes before any bars are made.
    Set_Ys();
    DataSet s;
    declare(s, purchase::summaryFields(purchase::BySupplier));
    // Eleven rows, two more than there are colours. The amounts rise from -5 to 5, so ordering by
    // amount has to turn the rows round.
    for (int i = 0; i < 11; ++i) {
        s.append();
        s.setValue("ghsid", QString::number(i));
        s.setValue("ghsmc", QStringLiteral("供货商%1").arg(i));
        s.setValue("zje", Currency::fromInt(i - 5));
        s.setValue("zsl", double(i));
        s.post();
    }
    orderByAmount(s);
    // Starts at the first row, so the position checked at the end is the work of the walk over the
    // bars.
    s.first();
    const QList<ChartBar> bars = chartBars(s, "ghsmc", "zje");
    ASSERT_EQ(bars.size(), 11);
    EXPECT_EQ(bars.first().label, "供货商10");
    EXPECT_DOUBLE_EQ(bars.first().value, 5);
    EXPECT_DOUBLE_EQ(bars.last().value, -5);   // below the axis
    EXPECT_EQ(bars[0].colour, ysColor(0));
    // The tenth bar starts the colours again: 9 modulo 9 is 0.
    EXPECT_EQ(bars[9].colour, bars[0].colour);
    EXPECT_NE(bars[1].colour, bars[0].colour);
    EXPECT_EQ(s.recNo(), 11);
    EXPECT_EQ(s.value("ghsmc").toString(), "供货商0");
    // The order stays that of the amounts and only the value changes; supplier 10 is still first
    // and has quantity 10.
    EXPECT_DOUBLE_EQ(chartBars(s, "ghsmc", "zsl").first().value, 10);
    // A set that was never declared or opened gives no bars and no failure.
    DataSet empty;
    EXPECT_TRUE(chartBars(empty, "ghsmc", "zje").isEmpty());
}

// A long summary: its first rows as bars and one "其它" with the rest; a short one whole. The
// chart of a thousand goods shows thirty-one named bars.
TEST(ReportChartBars, ALongSummaryShowsItsFirstRowsAndTheRestAsOne)
{
    // The values fall from n to 1, so whatever is folded into the last bar is a sum of 1 up to the
    // number of rows left over.
    const auto bars = [](int n) {
        QList<ChartBar> out;
        for (int i = 0; i < n; ++i) out.append({QStringLiteral("商品%1").arg(i), double(n - i), ysColor(i)});
        return out;
    };
    struct Case {
        int rows, shown;
        double other;   // < 0: no "其它"
    };
    // Thirty rows still fit whole. With 31 the last one, of value 1, already goes under the common
    // label. With 45 the 15 left over add up to 15 x 16 / 2 = 120.
    for (const Case& c : {Case{0, 0, -1}, Case{30, 30, -1}, Case{31, 31, 1}, Case{45, 31, 15 * 16 / 2.0}}) {
        SCOPED_TRACE(c.rows);
        const QList<ChartBar> shown = legibleBars(bars(c.rows));
        ASSERT_EQ(shown.size(), c.shown);
        if (c.other < 0) {
            // The test for empty comes first, as back() may not be called on the empty list of the
            // first case.
            EXPECT_TRUE(shown.isEmpty() || shown.back().label != kOtherBar);
            continue;
        }
        EXPECT_EQ(shown.back().label, kOtherBar);
        EXPECT_DOUBLE_EQ(shown.back().value, c.other);
        // Thirty named bars stand before the common one, so the last of them has index 29.
        EXPECT_EQ(shown[29].label, "商品29");
        EXPECT_EQ(shown.back().colour, ysColor(30));
    }

    // A widget cannot be created without an application object, and the cases before this point
    // did not need one.
    qm::testing::ensureApplication(true);
    Set_Ys();
    DataSet s;
    declare(s, purchase::summaryFields(purchase::BySupplier));
    for (int i = 0; i < 1000; ++i) {
        s.append();
        s.setValue("ghsid", QString::number(i));
        s.setValue("ghsmc", QStringLiteral("供货商%1").arg(i));
        // The amounts already fall from 1000 to 1, so the set is in the chart's order without a
        // call to orderByAmount().
        s.setValue("zje", Currency::fromInt(1000 - i));
        s.post();
    }
    ReportChart chart(nullptr, "Chart1", "供货商汇总图表", &s, "ghsmc");
    chart.resize(800, 400);
    chart.refill();
    ASSERT_EQ(chart.bars().size(), 31);
    EXPECT_EQ(chart.bars().front().label, "供货商0");
    // The first 30 rows have their own bars; the other 970 have the amounts 970 down to 1, and
    // their sum is 970 x 971 / 2.
    EXPECT_DOUBLE_EQ(chart.bars().back().value, (970.0 * 971) / 2);
    EXPECT_EQ(s.recNo(), 1000);   // the walk leaves the last row current
    // Taking the picture makes the chart paint itself, so the drawing code runs too and not only
    // the making of the bars.
    const QImage picture = chart.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(800, 400));
    EXPECT_EQ(chart.title(), "供货商汇总图表");
}

// The month's statements read the ledger through the report indexes: the summaries from the
// index by kind and date alone, each drill-down by its key with kind and date.
TEST(ReportPlans, SummariesAndDrillDownsUseTheLedgerIndexes)
{
    QString error;
    // An empty database in memory is enough: only the query plans are read, and the migration
    // creates the tables and indexes they depend on.
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    ReportFilter f;
    f.from = QDate(2025, 11, 1);
    f.to = QDate(2025, 11, 30);
    // The kinds of sale are used for the purchase statements too; for the plan it matters that
    // kinds are given, not which.
    f.kinds = sales::kKinds;
    f.warehouseItems = QStringList{"所有仓库", "主仓库"};
    // One row with the key fields of all the summaries used here, so each drill-down finds its own
    // key in it.
    DataSet row;
    declare(row,
            {{"spid", FieldType::String, 20},
             {"lxid", FieldType::String, 20},
             {"khid", FieldType::String, 20},
             {"ygmc", FieldType::String, 20},
             {"ghsid", FieldType::String, 20}});
    row.append();
    for (const char* k : {"spid", "lxid", "khid", "ygmc", "ghsid"}) row.setValue(k, "X");
    row.post();
    struct Case {
        const char* name;
        QString sql;
        const char* index;
    };
    // The summary statements are optional and are taken out directly, as this filter has no goods
    // type that could be refused. A covering index answers a summary without reading the ledger's
    // rows; the drill-downs need only the right index.
    const Case cases[] = {
        // By goods from the ledger's sums: the month's key.
        {"sales by goods", *sales::summarySql(sales::ByGoods, f), "USING PRIMARY KEY (lv=? AND rq>? AND rq<?)"},
        {"sales by customer", *sales::summarySql(sales::ByCustomer, f), "COVERING INDEX IX_StockChange_Report"},
        {"purchases by supplier", *purchase::summarySql(purchase::BySupplier, f),
         "COVERING INDEX IX_StockChange_Report"},
        {"goods lines", sales::detailSql(sales::ByGoods, f, row), "IX_StockChange_PartKindDate"},
        {"customer lines", sales::detailSql(sales::ByCustomer, f, row), "IX_StockChange_PartnerKindDate"},
        {"staff lines", sales::detailSql(sales::ByStaff, f, row), "IX_StockChange_StaffKindDate"},
        {"supplier lines", purchase::detailSql(purchase::BySupplier, f, row), "IX_StockChange_PartnerKindDate"},
    };
    // The whole plan is searched as one text, so the index may turn up in any step of it.
    for (const Case& c : cases) {
        const QStringList steps = test::planOf(*db, c.sql).split(QLatin1Char('\n'));
        EXPECT_TRUE(steps.join('\n').contains(QString::fromLatin1(c.index))) << c.name << ":\n"
                                                                             << steps.join('\n').toStdString();
        // The goods are found by their code (a key compared under another collation scans them).
        EXPECT_FALSE(steps.join('\n').contains("SCAN PartBasic")) << c.name << ":\n" << steps.join('\n').toStdString();
    }
}

}   // namespace
}   // namespace qm::reports
