#pragma once
// The stocktake's count list and what is done with it, apart from the window: the goods a new
// stocktake takes from the stock, the live search, counting a row, the rows reopened from the
// server, and the packets of the open save and of the post.
#include "platform/dataset/DataSet.h"
#include <QColor>
#include <QString>

namespace qm::inventory {

struct NewStocktake {
    QString warehouse;
    QString category;   // Child_Num; "00000001" (the root) adds no condition
    bool quantityRule = false;
    QString quantityOp = QStringLiteral("=");
    double quantity = 0;
    bool valueRule = false;
    QString valueOp = QStringLiteral("=");
    double value = 0;
    bool countStartsAtRecord = true;   // 盘点数量默认为库存数量, else 0
    bool serials = true;               // 盘点有序列号的商品
};

// The comparisons the dialog offers; anything else adds no condition.
const QStringList& comparisons();

// The select of a new stocktake's goods (serial units one row each).
QString newStocktakeSql(const NewStocktake& n);

// An empty count list.
void createCountList(DataSet& list);
// The count list filled from the stock as it stands; false when the query failed (the list
// is left empty).
bool fillNewStocktake(DataSet& list, const NewStocktake& n);
// The lines of a stocktake saved open; false when the query failed.
bool loadOpenStocktake(DataSet& list, const QString& number);

// The live search: the code, name, barcode, serial or model contains the text, or the short
// code contains it in upper case.
bool rowMatches(const DataSet& list, int row, const QString& text);

// The current row counted: pdsl, yksl, ykje, zt. A serial unit takes only 0 or 1 (false with
// the message shown).
bool countCurrent(DataSet& list, double quantity);

// Colours of the grids: an uncounted row of the count list in blue; a difference row red when
// short, blue when over, the grid's own at zero; the count column's own background.
QColor countRowColour(const DataSet& list, int row);
QColor differenceRowColour(const DataSet& list, int row);
QColor countColumnColour();

// Rebuilds the uncounted (zt false) or the difference (zt true) list from the count list.
void copyRows(DataSet& from, DataSet& to, bool counted);

struct StocktakeHeader {
    QString warehouse;
    QString date;   // yyyy-mm-dd
    QString number;
    QString employee;
};

// Update_Kcpd_Temp with the whole count list; true on 0 (a refusal has been shown).
bool saveOpenStocktake(DataSet& list, const StocktakeHeader& h);
// Save_KcPd: counted rows, or every row with the uncounted ones at 0; the number travels in
// old_id so that the server closes the open rows.
bool postStocktake(DataSet& list, const StocktakeHeader& h, bool uncountedAsZero);

// The lists of stored stocktakes.
struct StocktakeFilter {
    QString warehouseRule;   // on W_Name, as warehouseRule (StockQueries) makes it
    QString operatorName;    // empty: any operator
    bool dated = true;
    QString from, to;   // yyyy-mm-dd, both included
};
// The branch's open stocktakes, one row a number.
QString openStocktakesSql(const StocktakeFilter& f, const QString& chainId);
// The lines of posted stocktakes with their differences and values, newest first.
QString historySql(const StocktakeFilter& f);

}   // namespace qm::inventory
