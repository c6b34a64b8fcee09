#pragma once
// The SQL and computations of the stock distribution, the goods ledger, the serial units of
// one goods item, its distribution with sales figures and the serial movement query.
#include "backoffice/inventory/StockQueries.h"
#include "core/forms/DataGrid.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {
class DataSet;
}

namespace qm::inventory {

// How the goods ledger counts a movement kind: inbound |sl|, outbound |sl| (a sale its stored
// sl, a loan |Unit_SL|); kinds it does not know count 0 both ways.
QString inboundQuantitySql();
QString outboundQuantitySql();

// The ledger's "单据类型：" items in order.
QStringList documentTypeItems();
// " and (Zt = 7 or Zt = 8)" for an item; empty for 所有单据 and anything out of range.
QString documentTypeRule(int item);

struct LedgerFilter {
    QString goodsId;
    QString from;   // "yyyy-mm-dd"
    QString to;
    StockFilter warehouses;
    int documentType = 0;
};
QString goodsLedgerSql(const LedgerFilter& f);

// The stored document behind a ledger row, previewed on screen; kinds without a document do
// nothing. False when nothing was previewed.
bool previewDocument(int zt, const QString& documentId);

// ---- the goods × warehouse cross table
// P_ID, P_Name, P_Unit, sl, cbzj, xszj, then per warehouse n (1-based position in the
// drop-down after "所有仓库") F_n_sl, F_n_cb, F_n_cbzj, F_n_xsj, F_n_xszj.
void crossTableLayout(DataSet& cds, int warehouseCount);
// The source rows: one per Stock row under the warehouse and text rules.
QString crossTableSql(const StockFilter& f);
// Refills cds from the source rows; names are cut to the field's 50 characters.
void fillCrossTable(DataSet& source, DataSet& cds, const QStringList& warehouseItems);
// The grid: 商品信息 frozen on the left, a group per warehouse (only the chosen one when
// warehouseIndex > 0), then 合计; cost columns only when showCost.
QList<GridColumn> crossTableColumns(const QStringList& warehouseItems, int warehouseIndex, bool showCost);
// The cost figures of the cross table are for an operator whose U_Kc 15 is "1" (not merely
// not "0": a rights string too short for it shows none).
bool crossTableShowsCost();

// ---- one goods item
// Its serial units in stock under the warehouse rule, oldest first.
QString goodsSerialsSql(const QString& goodsId, const StockFilter& f);
// Its stock rows in every warehouse of the operator.
QString goodsDistributionSql(const QString& goodsId, const QStringList& warehouseItems);
// Sales and returns of every warehouse today, this month and this year (up to today):
// rsl/rje/rlr, ysl/yje/ylr, nsl/nje/nlr.
QString goodsSalesSql(const QString& goodsId, const QDate& today);

// ---- 序列号变动查询: every ledger row whose serial contains the trimmed text.
QString serialTraceSql(const QString& text);

}   // namespace qm::inventory
