#pragma once
// The SQL and the client-side figures of the purchase receipts and returns query: the four
// pages' statements over PJ_RK and the ledger's receipt and return rows, the lines of one
// document (absolute, undiscounted), and the category totals in first-seen order.
#include "backoffice/documents/SalesQuery.h"

namespace qm::documents {

// `picking`: receipts only (the purchase return chooses one). Nullopt when the category
// selection is not a list of codes.
std::optional<QString> purchaseQuerySql(SalesPage page, const SalesQueryFilter& f, bool picking = false);

// The lines of one receipt or return: quantities and amounts as absolute values, the goods'
// own unit.
QString purchaseLinesSql(const QString& number);

// 进货分类查询: (splx, jhsl, jhje, thsl, thje, zsl, zje); the grouped rows (splx, zt, sl, je)
// summed per category, a new category appended at the end.
void createPurchaseCategoryTotals(DataSet& totals);
void addPurchaseCategoryTotals(const DataSet& grouped, DataSet& totals);

// ---- the purchase order
// The supplier of that id (escaped), or for an empty id the default suppliers (mr <> 0).
QString supplierSql(const QString& supplierId);
// The orders of a period (both days "yyyy-mm-dd" included), the text matched in the supplier's
// id, name, short name or phone; received ones only when asked.
QString purchaseOrdersSql(const QString& from, const QString& to, const QString& text, bool received);
// The lines of one order as the query page lists them (amount = dj × sl).
QString purchaseOrderLinesSql(const QString& number);
// The lines of one order loaded back for change.
QString purchaseOrderSourceSql(const QString& number);

}   // namespace qm::documents
