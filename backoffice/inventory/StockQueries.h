#pragma once
// The stock query's SQL: the warehouse, category and text rules every stock view applies,
// and the queries of the tabs over Stock and the ledger.
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::inventory {

struct StockFilter {
    // The drop-down's items: "所有仓库" first, then the operator's warehouses.
    QStringList warehouseItems;
    int warehouseIndex = 0;   // 0: all of the operator's warehouses
    QString categories;       // the held category selection, "'01','0102'"; empty: none
    QString text;             // the search text as typed (untrimmed)
    bool hideZero = true;
};

// W_Name equal to the chosen warehouse, or one of the operator's ("'无'" when there are none).
QString warehouseRule(const QString& column, const StockFilter& f);
// A selection is a list of quoted codes or nothing; anything else is no selection of the
// category tree and is refused.
bool isCategorySelection(const QString& selection);
// " and (charindex('text', c1) > 0 or ...)": the text found literally, quotes, % and _ too;
// empty when the trimmed text is empty.
QString textRule(const QString& text, const QStringList& columns);
// The text rule over goods columns as a list of goods for goodsColumn: the goods are read once
// and their stock rows found by the goods index, not every stock row checked against its goods.
QString goodsTextRule(const QString& goodsColumn, const QString& text, const QStringList& goodsColumns);

// nullopt when the category selection is refused.
std::optional<QString> stockByGoodsSql(const StockFilter& f);      // 库存情况
QString stockByWarehouseSql(const StockFilter& f);                 // 仓库分类汇总
std::optional<QString> stockByCategorySql(const StockFilter& f);   // 商品分类汇总
// 序列号变动情况: every ledger row whose serial contains the trimmed text.
QString serialMovementsSql(const QString& text);

// The Grid.ini section of a form's layouts kept per operator: the form's name and the
// operator's, with the characters a section name cannot hold ("[", "]", "%", line breaks)
// written as %XX.
QString operatorSection(const QString& formName, const QString& operatorName);

inline const QString kCategoryRefused = QStringLiteral("商品类型选择有误，请重新选择！");

}   // namespace qm::inventory
