#pragma once
// The goods analyses' statements and folds, without widgets: the purchase-price lines and a
// goods' price points, the month pivot of a year's purchases or sales and its twelve points,
// the last purchase against the last sale of the goods in stock, and the slow sellers.
#include "backoffice/reports/ReportChart.h"
#include "backoffice/reports/ReportQuery.h"
#include <QDate>
#include <QList>
#include <optional>

namespace qm::reports::goods {

// ---- purchase prices: every purchase-receipt line of the period (returns are not listed)
// with the free-text and goods-type conditions; zje = Dj × sl. nullopt: the goods type is refused.
std::optional<QString> priceLinesSql(const ReportFilter& f);
// One point a listed line of `goodsId`, walked in the list's current order: the day, Dj, the
// chart colours in turn. The walk leaves the last row current.
QList<ChartBar> pricePoints(DataSet& lines, const QString& goodsId);

// ---- the month pivot of the current year
enum class Side { Purchases, Sales };
// Opening entries, receipts and returns (1, 2, 3) or sales and their returns (4, 5).
QList<int> kindsOf(Side side);
QList<FieldDef> monthFields();
// The year's figures by goods and month (sl = Σ sl, je = Σ sl × dj × dzl; one row or more a
// goods and month), with the goods type, warehouse, partner (equal to the box whenever it holds
// anything, blanks too) and free text; then a row without rq for each goods of the goods type
// and free text, with its names. nullopt: the goods type is refused.
std::optional<QString> monthSql(Side side, const ReportFilter& f, int year);
// A row a goods of the catalogue that has figures, in the order of the codes: each month's
// figures summed from its rows of "yyyy-mm", the year's their sums, the names from the goods'
// own row.
void foldMonths(const DataSet& groups, DataSet& pivot);
// The twelve points of the pivot's current row, "一月" … "十二月", hidden months too.
QList<ChartBar> monthPoints(const DataSet& pivot, bool amounts);
// "一月份" … "十二月份" over the month's columns; "一月" … on the chart.
QString monthTitle(int month);
QString monthLabel(int month);

// ---- the last purchase against the last sale of the goods in stock
QString lastPurchasesSql();   // per goods and supplier name
QString lastSalesSql();       // per goods
QString stockSql();           // per goods, with its names
QList<FieldDef> salesAnalysisFields();
enum class Unsold {
    // Bought `days` or more days before today and not sold since that purchase.
    SinceLastPurchase,
    NeverSold,
};
// A row a last purchase (one per supplier name) of a goods with a stock row that the mode
// lists, in the order of the purchases.
void foldSalesAnalysis(const DataSet& purchases, const DataSet& sales, const DataSet& stock, Unsold mode, int days,
                       const QDate& today, DataSet& out);

// ---- slow sellers: stocked (1, 2, 3), sold (4, 5) and in stock per goods, all under the
// warehouse condition, with the goods text; bl the sold share of the stocked as text with "%".
QString slowSellersSql(const ReportFilter& f);

}   // namespace qm::reports::goods
