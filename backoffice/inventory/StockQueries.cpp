/*
 * Assembles the where rules and select statements of the stock views from a StockFilter, and the
 * section name for an operator's grid layouts. The rule functions return fragments that the query
 * functions concatenate, so spacing and the leading " and " are part of their contract. Typed text
 * and warehouse names pass through sql::quote, but the category selection is inserted as it stands
 * and must pass isCategorySelection first.
 */
#include "backoffice/inventory/StockQueries.h"
#include "core/lists/ListTools.h"
#include "platform/sql/SqlDatabase.h"

#include <QRegularExpression>

namespace qm::inventory {

QString warehouseRule(const QString& column, const StockFilter& f)
{
    // Index 0, a negative index and one past the end all fall through to the list of the
    // operator's warehouses, so a stale index never reads outside the items.
    if (f.warehouseIndex > 0 && f.warehouseIndex < f.warehouseItems.size())
        return column + QStringLiteral(" = ") + sql::quote(f.warehouseItems[f.warehouseIndex]);
    return column + QStringLiteral(" in (") + Get_Selectck(f.warehouseItems) + ')';
}

bool isCategorySelection(const QString& selection)
{
    // The pattern is compiled once and kept. It accepts '01','0102' but not 01 without quotes or a
    // trailing comma.
    static const QRegularExpression list(QStringLiteral("^'[0-9A-Za-z]+'(,'[0-9A-Za-z]+')*$"));
    return selection.isEmpty() || list.match(selection).hasMatch();
}

QString textRule(const QString& text, const QStringList& columns)
{
    // Trimming serves the blank test alone; the search uses the text as passed. Callers that want
    // outer spaces ignored trim first, as assemblyGoodsSql does.
    if (text.trimmed().isEmpty()) return {};
    const QString literal = sql::quote(text);
    QStringList any;
    for (const QString& c : columns) any << QStringLiteral("charindex(%1, %2) > 0").arg(literal, c);
    return QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + ')';
}

QString goodsTextRule(const QString& goodsColumn, const QString& text, const QStringList& goodsColumns)
{
    const QString rule = textRule(text, goodsColumns);
    // Without this exit a blank text would still add a subquery matching all goods.
    if (rule.isEmpty()) return {};
    // The rule brings its own " and ", hence the neutral 1 = 1 in front of it.
    return QStringLiteral(" and %1 in (select P_ID from PartBasic where 1 = 1%2)").arg(goodsColumn, rule);
}

namespace {

QString categoryRule(const StockFilter& f)
{
    // Callers check the selection beforehand, because it goes into the in list unquoted.
    return f.categories.isEmpty() ? QString()
                                  : QStringLiteral(" and PartBasic.P_Specifications in (%1)").arg(f.categories);
}

// Both joins are inner: stock whose goods have no category row in Part_Class does not appear in
// queries built on this.
const QString kGoodsJoin = QStringLiteral(
    " from Stock inner join PartBasic on Stock.P_ID = PartBasic.P_ID"
    " inner join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications");

}   // namespace

std::optional<QString> stockByGoodsSql(const StockFilter& f)
{
    if (!isCategorySelection(f.categories)) return std::nullopt;
    // cb is the average cost weighted by quantity: 2 units at 10 and 3 at 20 give 80 / 5 = 16, and
    // the case avoids dividing by a zero total. hideZero works on single Stock rows before
    // grouping, so goods with 1 in one warehouse and -1 in another still show with a total of 0.
    return QStringLiteral("select Stock.P_ID, P_Name, P_Unit, NoteName, P_Brand, P_Tm, sum(Part_SL) as zsl,"
                          " sum(Part_SL * Part_CB) as zje,"
                          " case when sum(Part_SL) = 0 then 0 else sum(Part_SL * Part_CB) / sum(Part_SL) end as cb,"
                          " P_RetailPrice, sum(P_RetailPrice * Part_SL) as xsze, sum(xssl) as xssl")
        + kGoodsJoin + QStringLiteral(" where ") + warehouseRule(QStringLiteral("Stock.W_Name"), f)
        + (f.hideZero ? QStringLiteral(" and Part_SL <> 0") : QString())
        + goodsTextRule(QStringLiteral("Stock.P_ID"), f.text,
                        {QStringLiteral("P_ID"), QStringLiteral("P_Name"), QStringLiteral("P_NameShort"),
                         QStringLiteral("P_TM"), QStringLiteral("P_Brand")})
        + categoryRule(f)
        + QStringLiteral(" group by Stock.P_ID, P_Name, P_Unit, NoteName, P_RetailPrice, P_Brand, P_Tm");
}

QString stockByWarehouseSql(const StockFilter& f)
{
    // Of the filter, just the warehouse choice counts here; text, categories and hideZero have no
    // effect.
    return QStringLiteral("select Stock.W_Name as w_name, sum(Part_SL) as zsl, sum(Part_SL * Part_CB) as zcb,"
                          " sum(Part_SL * P_RetailPrice) as zje"
                          " from Stock inner join PartBasic on Stock.P_ID = PartBasic.P_ID where ")
        + warehouseRule(QStringLiteral("Stock.W_Name"), f) + QStringLiteral(" group by Stock.W_Name");
}

std::optional<QString> stockByCategorySql(const StockFilter& f)
{
    if (!isCategorySelection(f.categories)) return std::nullopt;
    // Just the category rule applies, so the sums run over all warehouses whatever the filter's
    // index says.
    return QStringLiteral("select P_Specifications, NoteName, sum(Part_SL) as zsl, sum(Part_SL * Part_CB) as zcb,"
                          " sum(Part_SL * P_RetailPrice) as zje")
        + kGoodsJoin + QStringLiteral(" where 1 = 1") + categoryRule(f)
        + QStringLiteral(" group by NoteName, P_Specifications");
}

QString serialMovementsSql(const QString& text)
{
    const QString t = text.trimmed();
    // A blank text leaves out the where clause and reads the whole ledger.
    return QStringLiteral(
               "select StockChange.P_ID as p_id, P_Name as p_name, id, Ztsm as ztsm, P_Unit, W_Name as w_name,"
               " ch, ys, pz, Dj as dj, Sl as sl, dzl, Line_je as zje, Personnel_Name, U_Name,"
               " Date_Time, bz, DW_Name as dw_name"
               " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID")
        + (t.isEmpty() ? QString() : QStringLiteral(" where charindex(%1, ch) > 0").arg(sql::quote(t)));
}

QString operatorSection(const QString& formName, const QString& operatorName)
{
    QString out = formName;
    for (const QChar c : operatorName) {
        // "%" is escaped too, so a name containing "%5B" cannot collide with one containing "[".
        // These characters all fit in two hex digits: "A[1]" becomes "A%5B1%5D", and a line feed
        // becomes "%0A".
        if (c == u'[' || c == u']' || c == u'%' || c == u'\r' || c == u'\n' || c == u'=' || c == u';')
            out += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else out += c;
    }
    return out;
}

}   // namespace qm::inventory
