#pragma once
// The supplier follow-up reports' statements and fold, without widgets: one supplier's goods
// with their purchases, sales and stock; the purchase-side documents of a period; serial units
// traced back to the supplier they were bought from, in stock or sold.
#include "backoffice/reports/ReportQuery.h"
#include <QList>

namespace qm::reports::supplier {

// ---- supplier goods sales
// The supplier by its exact name; the first row is taken.
QString supplierLookupSql(const QString& name);
// The supplier's purchases (2) and returns (3) in the period per supplier name and goods:
// jhsl signed, jhzje = Σ sl × dj × dzl; oldest group first.
QString goodsPurchasesSql(const QString& supplierId, const ReportFilter& f);
// The sales (4) and sales returns (5) in the period of every goods the supplier ever delivered
// or took back, to anyone: xssl, xszje, xscb = Σ sl × cb, xslr.
QString goodsSalesSql(const QString& supplierId, const ReportFilter& f);
// Their stock over all warehouses: kcsl, kczje = Σ Part_SL × Part_CB.
QString goodsStockSql(const QString& supplierId);
QList<FieldDef> goodsSalesFields();
// One row per purchase group, then the sales of each goods put on its first row, or a row of
// its own under the supplier; stock on each row. The cursor stays on the row written last.
void foldGoodsSales(const DataSet& purchases, const DataSet& sales, const DataSet& stock, const QString& supplierId,
                    const QString& supplierName, DataSet& summary);
// The ledger lines of one goods in the period: all (2-5), purchases (2, 3) or sales (4, 5);
// zje = dj × sl × dzl.
enum class Movements { All = 0, Purchases = 1, Sales = 2 };
QString goodsMovementsSql(const QString& goodsId, const ReportFilter& f, Movements which);

// ---- supplier events
// PJ_RK in the period, newest first; kindItem i > 0 keeps Dj_zt = i; the supplier name equal.
// qk = YF_je − SF_je − YH_je − yfk_je; sjlx the event's text, empty for another Dj_zt.
QString eventsSql(const ReportFilter& f);

// ---- supplier serials
// Purchase lines (2) with a serial, each with the serial's units in stock of the same goods;
// zl = days since the purchase + 1, by the server's date. The supplier untrimmed, the free text
// trimmed over serial, goods id, name and short name.
QString serialsInStockSql(const ReportFilter& f);
// Purchase lines with a serial no longer in stock, each with the serial's sales (4, quantity
// above 0) of the same goods in the period.
QString serialsSoldSql(const ReportFilter& f);

}   // namespace qm::reports::supplier
