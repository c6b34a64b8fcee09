#pragma once
// The SQL of the stock documents (loss, overage, transfer), of bundling and splitting, and of
// their two lists; and the line arithmetic the document grids share. No widgets.
#include <QDate>
#include <QString>
#include <QStringList>

namespace qm {
class DataSet;
}

namespace qm::inventory {

// The serial quick entry: the one unit in stock in the warehouse whose serial contains the
// typed text; an exact match (case aside) before any other, else the oldest row. The text is
// found literally (quotes, % and _ included). Columns as a document line takes them, sl 1,
// dzl 1, zje = the row's dj.
// `exactOnly` asks for the exact serial alone, which the serial index answers at once: a
// scanner's usual case, tried before the substring search.
QString serialEntrySql(const QString& typed, const QString& warehouse, bool exactOnly = false);

// ---- bundling and splitting
// Active goods with their stock in the warehouse where one exists; a non-blank text narrows
// to codes, names, short names and barcodes containing it.
QString assemblyGoodsSql(const QString& text, const QString& warehouse);
// The product's recipe of that kind (2 bundle, 1 split), components in the order stored.
QString recipeSql(const QString& product, int kind);

// ---- the lists of transfers and of losses and overages
enum class StockDocumentList { Transfers, LossesAndOverages };

struct StockDocumentFilter {
    QDate from;
    QDate to;
    QStringList warehouseItems;   // "所有仓库" first, then the operator's warehouses
    int warehouseIndex = 0;       // 0: any of the operator's
    QString receivingWarehouse;   // transfers; empty: any
    QString employee;             // empty: any
    int kind = 0;                 // losses and overages: 0 both, 1 loss, 2 overage
};

// One row per document, newest first: zsl = Σ|sl|, zje = Σ|sl| × dj.
QString stockDocumentsSql(StockDocumentList list, const StockDocumentFilter& f);
// The lines of one document: a transfer's receiving rows, a loss or overage's rows with |sl|.
QString stockDocumentLinesSql(StockDocumentList list, const QString& number);

// ---- lines
// A price or quantity typed into a line: zje = dj × sl in four-decimal fixed point. A
// quantity on a serial line is not taken. False when the text is not a number.
bool applyTypedNumber(DataSet& lines, int row, const QString& field, const QString& text);
// Every line's zsl = its coefficient (sl) × the product quantity.
void recomputeTotals(DataSet& lines, double quantity);

}   // namespace qm::inventory
