#pragma once
// What the three goods pickers compute, without a window: the chosen-lines data set every
// document form reuses for its lines, the statement of each picker and page, the price each
// mode proposes, the rows a line dialog's result becomes and the rule for a cell edited in the
// chosen-lines grid. docs/PICKERS.md describes the contract.
#include "core/pickers/Pickers.h"
#include "platform/types/Currency.h"
#include <QString>
#include <vector>

namespace qm {

class DataSet;

namespace goodspickers {

// ---- the chosen lines (CDS_Select): the document line packet. Empty and open afterwards.
void createSelectSet(DataSet& lines);

// What a line copies of its goods row (PartBasic fields, any case).
struct GoodsLine {
    QString P_ID;
    QString P_Name;
    QString P_Unit;
    QString p_gn;
    QString P_Brand;
    int Kc_SP = 0;
    static GoodsLine of(const DataSet& goods);   // the current row
};

// How a line's amount is worked out, by the one line rule (docs::lineAmount): dj x sl (purchase
// side and stock), dj x sl x dzl (sales).
enum class Amount { Plain, Discounted };

// Appends one chosen line and posts it.
void appendLine(DataSet& lines, const GoodsLine& g, const pickers::SerialRow& serial, double sl, double dzl,
                const QString& bz, Amount kind);

// TF_Temp_SL1's result: one row per serial number, in list order, each at its own price,
// colour and configuration; otherwise one row at the dialog's price and quantity.
void appendIncoming(DataSet& lines, const GoodsLine& g, const IncomingLineResult& r);
// TF_Temp_SL2's result: with the serial box shown, one row per ticked unit (none ticked: no
// row); the stock picker puts the dialog's price on each (ownPrice false) and no discount, the
// sales picker keeps each unit's price and takes the dialog's discount. Without serials one row.
void appendOutgoing(DataSet& lines, const GoodsLine& g, const OutgoingLineResult& r, bool ownPrice, Amount kind);

// A cell of the chosen-lines grid typed by the operator, for the current line: "dj", "sl",
// "dzl" take numbers (anything else leaves the line as it was), "sl" stays 1 on a serial line,
// texts are stored as typed. zje follows. False when nothing changed.
bool editChosenLine(DataSet& lines, const QString& field, const QString& text, Amount kind);
// The price chooser's price on the current line, rounded to four decimals; zje follows.
void setChosenPrice(DataSet& lines, Currency price, Amount kind);

// ---- statements. Typed values (search text, partner code, warehouse, goods code) enter only
// as escaped literals; selectID is ",'code',..." of category codes, empty for all categories.

// TF_SelectSP "所有商品": every goods not stopped, kcsl its stock over all warehouses.
QString purchaseGoodsSql(const QString& search, const QString& selectID);
// "该供货商供过货的商品": goods of the supplier's purchase receipts, rq the latest one. The
// purchase-side picker searches the type (P_Type) besides the model; the stock picker searches
// the model twice, as its first page does.
enum class SupplierSearch { WithType, AsFirstPage };
QString supplierGoodsSql(const QString& supplier, const QString& search, const QString& selectID, SupplierSearch kind);
// TF_SelectSP1 "所有商品": stocked goods with a stock row in the warehouse.
QString stockGoodsSql(const QString& warehouse, bool hideZero, const QString& search, const QString& selectID);
// TF_SelectSPck "所有商品": with a warehouse its stocked goods and every goods not kept in stock
// (stock 0; hideZero hides stocked goods only), without one every goods.
QString salesGoodsSql(const QString& warehouse, bool hideZero, const QString& search, const QString& selectID);
// "该客户销售过的商品": rq the latest sale or sales return, xssl their quantity.
QString customerGoodsSql(const QString& customer, const QString& search, const QString& selectID);
// Serial units of the goods in stock in the warehouse, and serial units sold (newest first).
QString stockSerialsSql(const QString& goodsCode, const QString& warehouse);
QString soldSerialsSql(const QString& goodsCode);

// ---- prices the pickers propose
// The stock picker's modes.
enum StockMode { ReturnMode = 0, LossMode = 1, OverageMode = 2, TransferMode = 3, StocktakeMode = 4 };
// The preset of the mode for the goods row (Lately_PurchasePrice, P_RetailPrice, Part_CB).
Currency stockPreset(int mode, const DataSet& goods, bool transferAtCost);
// The serial units' price in the list of the mode: what the table of modes gives them.
Currency stockSerialPrice(int mode, const DataSet& goods);
// Whether the mode loads serial units at all (return, loss, transfer).
bool stockModeLoadsSerials(int mode);
// The sales picker's preset by price level: 0 retail, 1-3 trade prices, 4 the latest price.
Currency salesPreset(int level, const DataSet& goods, Currency latest);

// The menus of other prices, from the goods row already listed.
std::vector<pickers::PriceRow> purchaseMenu(const DataSet& goods, bool withLatest);
std::vector<pickers::PriceRow> salesMenu(const DataSet& goods, Currency latest);

// The serial rows of a query (ch, ys, dj, pz) as a line dialog lists them: last found first,
// each at price, or at its own recorded price when ownPrice.
std::vector<pickers::SerialRow> serialList(DataSet& found, Currency price, bool ownPrice);

}   // namespace goodspickers
}   // namespace qm
