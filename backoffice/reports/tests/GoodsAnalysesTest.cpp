// The goods analyses without a server: a goods' price points in the list's order, the month
// pivot and its twelve points, the last purchase against the last sale as a table of goods,
// and the plans of the year, all-time and slow-seller statements over the ledger indexes.
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/reports/GoodsAnalyses.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"

#include <gtest/gtest.h>

namespace qm::reports::goods {
namespace {

void fill(DataSet& d, const QList<FieldDef>& fields, const QList<QList<Value>>& rows)
{
    declare(d, fields);
    for (const QList<Value>& r : rows) {
        d.append();
        for (int i = 0; i < fields.size(); ++i)
            if (!r[i].isNull()) d.setValue(fields[i].name, r[i]);
        d.post();
    }
}

QStringList texts(const QList<ChartBar>& points)
{
    QStringList out;
    for (const ChartBar& p : points) out << p.label + '=' + QString::number(p.value);
    return out;
}

TEST(PricePoints, FollowTheListsOrderKeepSameDayLabelsAndSkipOtherGoods)
{
    DataSet lines;
    fill(lines, {textField("P_ID", 20), textField("Date_Time", 20), moneyField("Dj")},
         {{"A", "2026-03-01 09:00:00", 10},
          {"B", "2026-03-01 09:30:00", 99},
          {"A", "2026-03-05 10:00:00", 12},
          {"A", "2026-03-05 16:00:00", 11}});
    QList<ChartBar> points = pricePoints(lines, "A");
    EXPECT_EQ(texts(points), QStringList({"2026-03-01=10", "2026-03-05=12", "2026-03-05=11"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(points[i].colour, ysColor(i));
    EXPECT_EQ(lines.recNo(), 4);
    // A column sort the operator chose is the order of the points.
    lines.addIndex("px", "Dj", true);
    lines.setIndexName("px");
    EXPECT_EQ(texts(pricePoints(lines, "A")), QStringList({"2026-03-05=12", "2026-03-05=11", "2026-03-01=10"}));
    EXPECT_TRUE(pricePoints(lines, "C").isEmpty());
}

TEST(MonthPivot, SumsEachMonthsRowsNamesTheGoodsFromTheCatalogueAndChartsTwelveMonths)
{
    // The figures come first, a row or more a goods and month (kinds, warehouses and units
    // apart); then the catalogue's rows, without a month.
    const Value none;
    DataSet groups;
    fill(groups,
         {textField("P_ID", 20),
          textField("rq", 7),
          quantityField("sl"),
          {"je", FieldType::Float, 0},
          textField("P_Name", 20),
          textField("P_Unit", 20),
          textField("P_Type", 20)},
         {{"B", "2026-03", 4, 40, none, none, none},
          {"B", "2026-03", 1, 10, none, none, none},         // another warehouse of the same month
          {"B", "2026-05", -2, -20, none, none, none},       // a return in its own month
          {"a ", "2026-01", 1, 0.00005, none, none, none},   // the catalogue's "A" as the ledger spelt it
          {"A", "2026-01", 0, 0.00005, none, none, none},
          {"Z", "2026-02", 9, 90, none, none, none},   // no longer in the catalogue
          {"B", none, none, none, "甲", "个", "X1"},
          {"A", none, none, none, "乙", "台", "X2"},
          {"C", none, none, none, "丙", "台", "X3"}});   // nothing this year
    DataSet pivot;
    declare(pivot, monthFields());
    foldMonths(groups, pivot);
    QStringList codes;
    for (int r = 0; r < pivot.recordCount(); ++r) codes << pivot.valueAt(r, pivot.fieldIndex("spid")).toString();
    EXPECT_EQ(codes, QStringList({"A", "B"}));
    ASSERT_TRUE(pivot.locate("spid", "A"));
    EXPECT_EQ(pivot.value("spmc").toString(), "乙");
    EXPECT_DOUBLE_EQ(pivot.value("sl1").toDouble(), 1);
    // The month's amount is its rows' sum rounded once: 0.00005 twice is 0.0001, not 0.0002.
    EXPECT_EQ(pivot.value("je1").toCurrency(), Currency::fromRaw(1));
    EXPECT_EQ(pivot.value("zje").toCurrency(), Currency::fromRaw(1));
    ASSERT_TRUE(pivot.locate("spid", "B"));
    EXPECT_EQ(pivot.value("spmc").toString(), "甲");
    EXPECT_EQ(pivot.value("dw").toString(), "个");
    EXPECT_EQ(pivot.value("gg").toString(), "X1");
    EXPECT_DOUBLE_EQ(pivot.value("sl3").toDouble(), 5);
    EXPECT_EQ(pivot.value("je3").toCurrency(), Currency::fromInt(50));
    EXPECT_EQ(pivot.value("je5").toCurrency(), Currency::fromInt(-20));
    EXPECT_DOUBLE_EQ(pivot.value("sl4").toDouble(), 0);
    EXPECT_DOUBLE_EQ(pivot.value("zsl").toDouble(), 3);
    EXPECT_EQ(pivot.value("zje").toCurrency(), Currency::fromInt(30));
    ASSERT_TRUE(pivot.locate("spid", "A"));
    const QList<ChartBar> amounts = monthPoints(pivot, true);
    ASSERT_EQ(amounts.size(), 12);
    EXPECT_EQ(amounts[0].label, "一月");
    EXPECT_EQ(amounts[10].label, "十一月");
    EXPECT_EQ(amounts[11].label, "十二月");
    EXPECT_DOUBLE_EQ(amounts[0].value, 0.0001);
    for (int m = 1; m < 12; ++m) EXPECT_DOUBLE_EQ(amounts[m].value, 0) << m;
    EXPECT_EQ(amounts[9].colour, ysColor(0));   // October starts the colours again
    EXPECT_EQ(amounts[11].colour, ysColor(2));
    EXPECT_DOUBLE_EQ(monthPoints(pivot, false)[0].value, 1);
    EXPECT_EQ(monthTitle(12), "十二月份");
}

// One goods a line of the table: its purchases (supplier, moment), its last sale, its stock.
TEST(SalesAnalysis, ListsWhatWasBoughtLongEnoughAgoAndNotSoldSince)
{
    const QDate today(2026, 6, 30);
    DataSet purchases;
    fill(purchases, {textField("p_id", 20), textField("dw_name", 20), textField("rq", 20)},
         {
             {"OLD", "甲", "2026-01-10 09:00:00"},    // bought long ago, never sold
             {"SOLD", "甲", "2026-01-10 09:00:00"},   // sold since
             {"NEW", "甲", "2026-06-20 09:00:00"},    // bought ten days ago
             {"EDGE", "甲", "2026-05-31 09:00:00"},   // bought thirty days ago
             {"GONE", "甲", "2026-01-10 09:00:00"},   // no stock row
             {"ZERO", "甲", "2026-01-10 09:00:00"},   // stock summing to 0
             {"TWO", "甲", "2026-01-05 09:00:00"},    // sold after the first supplier's
             {"TWO", "乙", "2026-03-01 09:00:00"},    // ... before the second's
             {"SAME", "甲", "2026-01-10 09:00:00"},   // sold at the moment it came
         });
    DataSet sales;
    fill(sales, {textField("p_id", 20), textField("rq", 20)},
         {{"SOLD", "2026-02-01 10:00:00"}, {"TWO", "2026-02-01 10:00:00"}, {"SAME", "2026-01-10 09:00:00"}});
    QList<QList<Value>> stockRows;
    for (const char* g : {"OLD", "SOLD", "NEW", "EDGE", "ZERO", "TWO", "SAME"})
        stockRows.append({g, QString::fromLatin1(g) + "名", "规格", "个", "备注", QString(g) == "ZERO" ? 0 : 5});
    DataSet stock;
    fill(stock,
         {textField("P_ID", 20), textField("P_Name", 20), textField("P_Type", 20), textField("P_Unit", 20),
          textField("P_BZ", 20), quantityField("sl")},
         stockRows);
    const auto listed = [&](Unsold mode, int days) {
        DataSet out;
        declare(out, salesAnalysisFields());
        foldSalesAnalysis(purchases, sales, stock, mode, days, today, out);
        QStringList rows;
        for (out.first(); !out.eof(); out.next())
            rows << QStringList{out.value("p_id").toString(), out.value("dwname").toString(),
                                out.value("xsrq").toString()}
                        .join('|');
        return rows;
    };
    EXPECT_EQ(
        listed(Unsold::SinceLastPurchase, 30),
        QStringList({"OLD|甲|", "EDGE|甲|", "ZERO|甲|", "TWO|乙|2026-02-01 10:00:00", "SAME|甲|2026-01-10 09:00:00"}));
    EXPECT_EQ(listed(Unsold::SinceLastPurchase, 0),
              QStringList({"OLD|甲|", "NEW|甲|", "EDGE|甲|", "ZERO|甲|", "TWO|乙|2026-02-01 10:00:00",
                           "SAME|甲|2026-01-10 09:00:00"}));
    EXPECT_EQ(listed(Unsold::NeverSold, 30), QStringList({"OLD|甲|", "NEW|甲|", "EDGE|甲|", "ZERO|甲|"}));

    DataSet out;
    declare(out, salesAnalysisFields());
    foldSalesAnalysis(purchases, sales, stock, Unsold::NeverSold, 0, today, out);
    ASSERT_TRUE(out.locate("p_id", "ZERO"));
    EXPECT_EQ(out.value("p_name").toString(), "ZERO名");
    EXPECT_EQ(out.value("dw").toString(), "个");
    EXPECT_EQ(out.value("gg").toString(), "规格");
    EXPECT_EQ(out.value("bz").toString(), "备注");
    EXPECT_EQ(out.value("jhrq").toString(), "2026-01-10 09:00:00");
    EXPECT_DOUBLE_EQ(out.value("kcsl").toDouble(), 0);
}

// The year's pivot reads the year's months from the ledger's sums, and the catalogue once;
// the all-time and slow-seller sums read the ledger by kind and goods, never its rows.
TEST(GoodsAnalysisPlans, ReadTheLedgerThroughItsIndexes)
{
    QString error;
    auto db = sql::Database::open(QStringLiteral(":memory:"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(schema::migrate(*db, &error)) << error.toStdString();
    ReportFilter f;
    f.warehouseItems = QStringList{"所有仓库", "主仓库"};
    ReportFilter prices = f;
    prices.from = QDate(2026, 3, 1);
    prices.to = QDate(2026, 3, 31);
    struct Case {
        const char* name;
        QString sql;
        QStringList steps;             // every one in the plan
        bool wholeCatalogue = false;   // the pivots name their goods from one pass of the catalogue
    };
    const Case cases[] = {
        // The pivots and the slow sellers from the ledger's sums by month and by year.
        {"purchases by month",
         *monthSql(Side::Purchases, f, 2026),
         {"SEARCH LedgerGoodsSum USING PRIMARY KEY (lv=? AND rq>? AND rq<?)"},
         true},
        {"sales by month",
         *monthSql(Side::Sales, f, 2026),
         {"SEARCH LedgerGoodsSum USING PRIMARY KEY (lv=? AND rq>? AND rq<?)"},
         true},
        // Any index by kind and date serves the lines, which are read from the table anyway.
        {"purchase prices", *priceLinesSql(prices), {"(Zt=? AND Date_Time>? AND Date_Time<?)"}},
        {"last purchases", lastPurchasesSql(), {"COVERING INDEX IX_StockChange_KindPartPartner (Zt=?)"}},
        {"last sales", lastSalesSql(), {"COVERING INDEX IX_StockChange_KindPartPartner (Zt=?)"}},
        {"slow sellers", slowSellersSql(f), {"SEARCH LedgerGoodsSum USING PRIMARY KEY (lv=?)"}},
    };
    for (const Case& c : cases) {
        const QStringList steps = test::planOf(*db, c.sql).split(QLatin1Char('\n'));
        const QString all = steps.join('\n');
        for (const QString& s : c.steps) EXPECT_TRUE(all.contains(s)) << c.name << ":\n" << all.toStdString();
        EXPECT_FALSE(all.contains("SCAN StockChange\n") || all.endsWith("SCAN StockChange")) << c.name << ":\n"
                                                                                             << all.toStdString();
        EXPECT_FALSE(!c.wholeCatalogue && all.contains("SCAN PartBasic")) << c.name << ":\n" << all.toStdString();
    }
}

}   // namespace
}   // namespace qm::reports::goods
