/*
 * Holds the pickers' rules apart from any window: the SQL for the goods and serial lists, the set
 * of chosen lines with the ways to add to and edit it, and the prices offered for a goods row. A
 * goods row is first copied into a GoodsLine, then the line dialog's result is turned into one or
 * more lines through appendLine. Each write to a line ends by recalculating its amount and posting
 * it. The query builders only return text and run nothing.
 */
#include "backoffice/pickers/GoodsPickerLogic.h"
#include "core/docs/DocumentPackets.h"
#include "core/pickers/PickerLogic.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <cmath>

namespace qm::goodspickers {

namespace {

QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toString(); }

Currency money(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toCurrency(); }

QString category(const QString& selectID)
{
    // The clause is appended to a statement that already has its where part, so every query using
    // it must have one. No category chosen means no restriction.
    return selectID.isEmpty() ? QString() : pickers::typeClause(QStringLiteral("P_Specifications"), selectID);
}

// The search of the first pages: code, name, short name, model, barcode (the model twice, as
// the lists always asked), as typed once the trimmed text is not empty.
QString firstPageSearch(const QString& search, const QString& codeColumn = QStringLiteral("PartBasic.P_ID"))
{
    // Blank input adds no condition, so the query lists everything its other conditions allow.
    if (search.trimmed().isEmpty()) return {};
    return pickers::searchClause(search,
                                 {codeColumn, QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                                  QStringLiteral("P_Brand"), QStringLiteral("P_tm"), QStringLiteral("P_Brand")})
        + QLatin1Char(' ');
}

QString fiveSearch(const QString& search)
{
    if (search.trimmed().isEmpty()) return {};
    return pickers::searchClause(search,
                                 {QStringLiteral("PartBasic.P_ID"), QStringLiteral("P_Name"),
                                  QStringLiteral("P_NameShort"), QStringLiteral("P_Brand"), QStringLiteral("P_tm")})
        + QLatin1Char(' ');
}

// The first half of the union in salesGoodsSql. A union pairs columns by position, so a column
// added or moved here needs the same change in the second select there.
const QString kStockColumns = QStringLiteral(
    " select PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Specifications,Part_SL,Part_CB,NoteName as cx,P_Brand,P_Address,"
    "P_RetailPrice,Kc_SP, P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_tm,P_A_Unit,Unit_Connec,P_tm1,"
    "P_TradePrice1,P_TradePrice2,P_TradePrice3, P_RetailPrice,Unit_Connec_BZ,Lately_PurchasePrice,p_pz,p_gn");

QString stockedInWarehouse(const QString& warehouse, bool hideZero, const QString& selectID, const QString& searchSql)
{
    QString s = kStockColumns
        + QStringLiteral(" from PartBasic,Stock,Part_Class where PartBasic.P_ID=Stock.P_ID and "
                         "PartBasic.P_Specifications=Part_Class.Child_Num and P_StopUse =0 and Kc_SP=0 and W_Name=")
        + sql::quote(warehouse) + QLatin1Char(' ');
    // Only an exact zero is hidden: a row with a stock of -2 stays in the list.
    if (hideZero) s += QStringLiteral("  and Part_SL <> 0");
    return s + category(selectID) + searchSql;
}

// Starts after the goods code on purpose: each query puts P_ID in front itself, with or without
// the table name.
const QString kAllColumns = QStringLiteral(
    "P_Name,P_NameShort,P_Type,P_Specifications,P_Tm,P_Brand,P_Unit,P_Tm1,P_Tm1,Kc_SP,P_A_Unit,Unit_Connec,"
    "Unit_Connec_BZ,P_Costing,P_StockUp,P_StockDown,P_Useful_Life,P_Address,P_BZ,P_StopUse,P_PurchasePrice1,"
    "P_PurchasePrice2,P_PurchasePrice3,P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,P_MinimumPrice,"
    "P_Member_Price,Lately_PurchasePrice,NoteName as cx,tc,Tc_Money,p_pz,p_gn,bxq");

}   // namespace

// Defines the fields that every function below reads or writes by name. Closing the set and
// clearing the definitions first lets it be called again on a used set, which then starts out
// empty.
void createSelectSet(DataSet& lines)
{
    if (lines.active()) lines.close();
    lines.clearFieldDefs();
    lines.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("P_Name"), FieldType::String, 200);
    lines.addFieldDef(QStringLiteral("ys"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("ch"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("T_P_Unit"), FieldType::String, 20);
    lines.addFieldDef(QStringLiteral("pz"), FieldType::String, 100);
    lines.addFieldDef(QStringLiteral("dj"), FieldType::Float);
    lines.addFieldDef(QStringLiteral("sl"), FieldType::Float);
    lines.addFieldDef(QStringLiteral("zje"), FieldType::Float);
    lines.addFieldDef(QStringLiteral("bz"), FieldType::String, 150);
    lines.addFieldDef(QStringLiteral("dzl"), FieldType::Float);
    lines.addFieldDef(QStringLiteral("p_gn"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("Kc_SP"), FieldType::Integer);
    lines.addFieldDef(QStringLiteral("P_Brand"), FieldType::String, 50);
    lines.createDataSet();
}

// Takes a copy of the current goods row, so the line no longer depends on where the list's cursor
// moves afterwards.
GoodsLine GoodsLine::of(const DataSet& goods)
{
    GoodsLine g;
    g.P_ID = text(goods, "P_ID");
    g.P_Name = text(goods, "P_Name");
    g.P_Unit = text(goods, "P_Unit");
    g.p_gn = text(goods, "p_gn");
    g.P_Brand = text(goods, "P_Brand");
    const int f = goods.fieldIndex(QStringLiteral("Kc_SP"));
    // A query without this column gives 0.
    g.Kc_SP = f < 0 ? 0 : int(goods.value(f).toInt());
    return g;
}

// Adds and posts exactly one line. The other append functions decide how many lines a dialog
// result becomes and call this for each.
void appendLine(DataSet& lines, const GoodsLine& g, const pickers::SerialRow& serial, double sl, double dzl,
                const QString& bz, Amount kind)
{
    const double dj = serial.dj.toDouble();
    lines.append();
    lines.setValue(QStringLiteral("P_ID"), g.P_ID);
    lines.setValue(QStringLiteral("P_Name"), g.P_Name);
    lines.setValue(QStringLiteral("T_P_Unit"), g.P_Unit);
    lines.setValue(QStringLiteral("p_gn"), g.p_gn);
    lines.setValue(QStringLiteral("Kc_SP"), g.Kc_SP);
    lines.setValue(QStringLiteral("P_Brand"), g.P_Brand);
    lines.setValue(QStringLiteral("ys"), serial.ys);
    lines.setValue(QStringLiteral("ch"), serial.ch);
    lines.setValue(QStringLiteral("pz"), serial.pz);
    lines.setValue(QStringLiteral("dj"), dj);
    // A serial number stands for one unit, so the quantity passed in counts only for lines without
    // one: sl 5 with a serial is stored as 1, without a serial as 5.
    lines.setValue(QStringLiteral("sl"), serial.ch.isEmpty() ? sl : 1.0);
    lines.setValue(QStringLiteral("dzl"), dzl);
    // Has to come after the price, quantity and discount are set and before the post, so the
    // amount is worked out from this line's values.
    docs::setLineAmount(lines, kind == Amount::Discounted);
    lines.setValue(QStringLiteral("bz"), bz);
    lines.post();
}

// Turns the result of an incoming line dialog into lines, always at discount 1 and with the plain
// amount.
void appendIncoming(DataSet& lines, const GoodsLine& g, const IncomingLineResult& r)
{
    // Three serials give three lines of quantity 1, each at its own price. With no serials
    // entered, the result falls through to one ordinary line with the dialog's quantity and price.
    if (r.serial && !r.serials.empty()) {
        for (const pickers::SerialRow& s : r.serials) appendLine(lines, g, s, 1, 1, r.remark, Amount::Plain);
        return;
    }
    appendLine(lines, g, {.ch = {}, .dj = r.price, .ys = {}, .pz = {}}, r.quantity, 1, r.remark, Amount::Plain);
}

void appendOutgoing(DataSet& lines, const GoodsLine& g, const OutgoingLineResult& r, bool ownPrice, Amount kind)
{
    // Outside discounted documents the dialog's discount is ignored and the line gets 1.
    const double dzl = kind == Amount::Discounted ? r.discount : 1.0;
    // Here the serial list being shown is enough: with nothing ticked no line is added, unlike
    // appendIncoming, which falls back to a plain line.
    if (r.serialShown) {
        // Works on a copy of each row, because the price may be replaced. With serials priced 30
        // and 35 and a dialog price of 40, ownPrice keeps 30 and 35, otherwise both lines get 40.
        for (pickers::SerialRow s : r.ticked) {
            if (!ownPrice) s.dj = r.price;
            appendLine(lines, g, s, 1, dzl, r.remark, kind);
        }
        return;
    }
    appendLine(lines, g, {.ch = {}, .dj = r.price, .ys = {}, .pz = {}}, r.quantity, dzl, r.remark, kind);
}

// Applies one typed value to the current line. Every check comes before edit(), so a refused value
// returns false with the record untouched and not left in edit mode.
bool editChosenLine(DataSet& lines, const QString& field, const QString& text, Amount kind)
{
    if (!lines.active() || lines.isEmpty() || lines.fieldIndex(field) < 0) return false;
    // The lower-case name is used only for the comparisons below; the data set gets the field name
    // as passed.
    const QString f = field.toLower();
    const bool number = f == QLatin1String("dj") || f == QLatin1String("sl") || f == QLatin1String("dzl");
    double v = 0;
    if (number) {
        bool ok = false;
        v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) return false;
        // A sales price is money: four decimals, halves away from zero.
        if (f == QLatin1String("dj") && kind == Amount::Discounted) {
            // Parsed anew from the text and not rounded from v, so the typed decimal digits decide
            // the rounding and not their binary approximation. In plain documents the number is
            // kept as converted.
            const std::optional<Currency> price = Currency::parse(text);
            if (!price) return false;
            v = price->toDouble();
        }
        // Refuses any quantity on a serial line, even a typed 1, which is what appendLine has
        // already stored.
        if (f == QLatin1String("sl") && !lines.value(QStringLiteral("ch")).toString().isEmpty())
            return false;   // one serial unit per line
    } else if (f == QLatin1String("zje")) {
        // The amount is derived from the other fields and would be overwritten by the
        // recalculation below.
        return false;
    }
    lines.edit();
    if (number) lines.setValue(field, v);
    else lines.setValue(field, text);
    docs::setLineAmount(lines, kind == Amount::Discounted);
    lines.post();
    return true;
}

// For a price already chosen from a list, so it needs no text checks. Without a current line it
// does nothing.
void setChosenPrice(DataSet& lines, Currency price, Amount kind)
{
    if (!lines.active() || lines.isEmpty()) return;
    lines.edit();
    lines.setValue(QStringLiteral("dj"), price.toDouble());
    docs::setLineAmount(lines, kind == Amount::Discounted);
    lines.post();
}

// The left join keeps goods whose category is not found in Part_Class, and isnull turns the
// missing sum of goods without stock rows into 0. The search and category conditions extend the
// where part that ends the fixed text.
QString purchaseGoodsSql(const QString& search, const QString& selectID)
{
    // The stock of each goods listed, summed over its own stock rows: a join to the sums of
    // every goods would add up all the stock of the shop for a search that finds twenty.
    return QStringLiteral(" select PartBasic.P_ID,") + kAllColumns
        + QStringLiteral(
               ",isnull((select sum(Part_SL) from Stock where Stock.P_ID=PartBasic.P_ID), 0) kcsl from PartBasic"
               " left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num where P_StopUse=0")
        + firstPageSearch(search) + category(selectID);
}

// Lists goods this supplier has a zt=2 movement for. The grouped subquery gives one row per goods
// with the latest date as rq, so goods moved ten times still appear once. Goods without such a
// movement drop out through the join.
QString supplierGoodsSql(const QString& supplier, const QString& search, const QString& selectID, SupplierSearch kind)
{
    QString s = QStringLiteral(
                    " select PartBasic.*,NoteName as cx,rq from PartBasic, (select max(Date_Time) as rq,P_ID "
                    "from StockChange where zt=2 and DW_ID=")
        + sql::quote(supplier)
        + QStringLiteral(" group by p_id) as t, Part_Class where PartBasic.P_Specifications=Part_Class.Child_Num"
                         " and PartBasic.p_id=t.p_id and P_StopUse=0")
        + category(selectID);
    // The two variants differ in one column: the search further down also looks in P_Type, which
    // the first page's search leaves out.
    if (kind == SupplierSearch::AsFirstPage) return s + firstPageSearch(search);
    if (search.trimmed().isEmpty()) return s;
    return s
        + pickers::searchClause(search,
                                {QStringLiteral("PartBasic.P_ID"), QStringLiteral("P_Name"),
                                 QStringLiteral("P_NameShort"), QStringLiteral("P_Type"), QStringLiteral("P_tm"),
                                 QStringLiteral("P_Brand")})
        + QLatin1Char(' ');
}

QString stockGoodsSql(const QString& warehouse, bool hideZero, const QString& search, const QString& selectID)
{
    return stockedInWarehouse(warehouse, hideZero, selectID, firstPageSearch(search));
}

// Lists goods for sale, in one of two forms depending on whether a warehouse is given.
QString salesGoodsSql(const QString& warehouse, bool hideZero, const QString& search, const QString& selectID)
{
    // Without a warehouse there is no stock to show: the query reads the goods alone, has no
    // Part_SL or Part_CB column, and hideZero has no effect.
    if (warehouse.isEmpty())
        return QStringLiteral(" select P_ID,") + kAllColumns
            + QStringLiteral(" from PartBasic left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num "
                             "where P_StopUse=0")
            + firstPageSearch(search, QStringLiteral("P_ID")) + category(selectID);
    // The first half brings Kc_SP=0 goods stocked in the warehouse, the second all Kc_SP=1 goods
    // with 0 for stock and cost. The hide-zero condition sits in the first half only, otherwise
    // the second would vanish. Search and category are added to both, as a where part covers just
    // its own select.
    return stockedInWarehouse(warehouse, hideZero, selectID, fiveSearch(search)) + QStringLiteral(" union all")
        + QStringLiteral(
               " select PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Specifications,0 as Part_SL,0 as Part_CB,NoteName as cx,"
               "P_Brand,P_Address,P_RetailPrice,Kc_SP, "
               "P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_tm,P_A_Unit,"
               "Unit_Connec,P_tm1,P_TradePrice1,P_TradePrice2,P_TradePrice3, P_RetailPrice,Unit_Connec_BZ,"
               "Lately_PurchasePrice,p_pz,p_gn from PartBasic,Part_Class where "
               "PartBasic.P_Specifications=Part_Class.Child_Num and P_StopUse =0 and Kc_SP=1")
        + category(selectID) + firstPageSearch(search);
}

// Lists goods this customer has zt 4 or 5 movements for, one row each: rq is the latest date and
// xssl the sum of sl over both kinds.
QString customerGoodsSql(const QString& customer, const QString& search, const QString& selectID)
{
    return QStringLiteral(
               " select PartBasic.*,NoteName as cx,rq,xssl from PartBasic, (select max(Date_Time) as rq,P_ID,"
               "sum(sl) as xssl from StockChange where zt in (4, 5) and DW_ID=")
        + sql::quote(customer)
        + QStringLiteral(" group by p_id) as t, Part_Class where PartBasic.P_Specifications=Part_Class.Child_Num"
                         " and PartBasic.p_id=t.p_id and P_StopUse=0")
        + category(selectID) + fiveSearch(search);
}

// Serials with a quantity left in the given warehouse. The statement sets no order, so callers
// cannot rely on one.
QString stockSerialsSql(const QString& goodsCode, const QString& warehouse)
{
    return QStringLiteral(" select ch,ys,dj,pz from StockChange where p_id=") + sql::quote(goodsCode)
        + QStringLiteral(" and ch<>'' and T_SL>0 and zt in (1,2,5,8,10,12,16) and w_name=") + sql::quote(warehouse);
}

// Serials from zt=4 movements in any warehouse, the highest Auto_ID first. serialList reads the
// result from the end, which turns that order round.
QString soldSerialsSql(const QString& goodsCode)
{
    return QStringLiteral(" select ch,ys,dj,pz from StockChange where p_id=") + sql::quote(goodsCode)
        + QStringLiteral(" and ch<>'' and zt=4 and t_sl<>0 order by Auto_ID desc");
}

// The price a stock line dialog starts with. For goods with Part_CB 8 and P_RetailPrice 12, a loss
// starts at 12, a stocktake at 8, and a transfer at 8 or 12 depending on transferAtCost. An
// unknown mode gives a default Currency.
Currency stockPreset(int mode, const DataSet& goods, bool transferAtCost)
{
    switch (mode) {
    case ReturnMode:
    case OverageMode:
        return money(goods, "Lately_PurchasePrice");
    case LossMode:
        return money(goods, "P_RetailPrice");
    case TransferMode:
        return transferAtCost ? money(goods, "Part_CB") : money(goods, "P_RetailPrice");
    case StocktakeMode:
        return money(goods, "Part_CB");
    default:
        return {};
    }
}

// The common price for listed serials. Transfer mode loads serials too but gets the default value
// here; serialList can take each serial's own price instead.
Currency stockSerialPrice(int mode, const DataSet& goods)
{
    switch (mode) {
    case ReturnMode:
        return money(goods, "Lately_PurchasePrice");
    case LossMode:
        return money(goods, "P_RetailPrice");
    default:
        return {};
    }
}

bool stockModeLoadsSerials(int mode) { return mode == ReturnMode || mode == LossMode || mode == TransferMode; }

// Maps a price level to a price: 0 is retail, 1 to 3 the trade prices, 4 the latest price, which
// the caller passes in. Other levels give a default Currency.
Currency salesPreset(int level, const DataSet& goods, Currency latest)
{
    switch (level) {
    case 0:
        return money(goods, "P_RetailPrice");
    case 1:
        return money(goods, "P_TradePrice1");
    case 2:
        return money(goods, "P_TradePrice2");
    case 3:
        return money(goods, "P_TradePrice3");
    case 4:
        return latest;
    default:
        return {};
    }
}

// The row order matters twice: each price is paired with the title at the same index, and the
// picker turns a chosen row number back into an index. withLatest only adds a fourth row, so the
// first three keep their numbers.
std::vector<pickers::PriceRow> purchaseMenu(const DataSet& goods, bool withLatest)
{
    std::vector<pickers::PriceRow> rows{{pickers::kPurchasePriceTitles.at(0), money(goods, "P_PurchasePrice1")},
                                        {pickers::kPurchasePriceTitles.at(1), money(goods, "P_PurchasePrice2")},
                                        {pickers::kPurchasePriceTitles.at(2), money(goods, "P_PurchasePrice3")}};
    if (withLatest) rows.push_back({pickers::kPurchasePriceTitles.at(3), money(goods, "Lately_PurchasePrice")});
    return rows;
}

// The order is not that of salesPreset: retail is level 0 there but row 4 here, and the latest
// price is level 4 but row 5. A level must not be used as a row number.
std::vector<pickers::PriceRow> salesMenu(const DataSet& goods, Currency latest)
{
    return {{pickers::kSalesPriceTitles.at(0), money(goods, "P_TradePrice1")},
            {pickers::kSalesPriceTitles.at(1), money(goods, "P_TradePrice2")},
            {pickers::kSalesPriceTitles.at(2), money(goods, "P_TradePrice3")},
            {pickers::kSalesPriceTitles.at(3), money(goods, "P_RetailPrice")},
            {pickers::kSalesPriceTitles.at(4), latest}};
}

std::vector<pickers::SerialRow> serialList(DataSet& found, Currency price, bool ownPrice)
{
    std::vector<pickers::SerialRow> rows;
    // A set that is not open, as when its query did not succeed, gives an empty list.
    if (!found.active()) return rows;
    // Both serial queries select these four columns, so the positions are looked up once and
    // reused for every row.
    const int ch = found.fieldIndex(QStringLiteral("ch"));
    const int ys = found.fieldIndex(QStringLiteral("ys"));
    const int dj = found.fieldIndex(QStringLiteral("dj"));
    const int pz = found.fieldIndex(QStringLiteral("pz"));
    // Goes from the last record to the first: sold serials arriving with Auto_ID 9, 7, 3 are
    // listed as 3, 7, 9. Reading by row number leaves the set's cursor alone.
    for (int r = found.recordCount() - 1; r >= 0; --r)
        rows.push_back({.ch = found.valueAt(r, ch).toString(),
                        .dj = ownPrice ? found.valueAt(r, dj).toCurrency() : price,
                        .ys = found.valueAt(r, ys).toString(),
                        .pz = found.valueAt(r, pz).toString()});
    return rows;
}

}   // namespace qm::goodspickers
