#pragma once
// The purchase summary's statements and folds, without widgets: purchase receipts (kind 2) and
// returns (kind 3) of the ledger by goods, by goods type and by supplier.
#include "backoffice/reports/ReportQuery.h"
#include <QList>
#include <optional>

namespace qm::reports::purchase {

enum Tab { ByGoods = 0, ByType = 1, BySupplier = 2 };

inline const QList<int> kKinds = {2, 3};

QList<FieldDef> summaryFields(Tab tab);
// nullopt when the goods-type choice is refused.
std::optional<QString> summarySql(Tab tab, const ReportFilter& f);
void fold(Tab tab, const DataSet& groups, DataSet& summary);
// The ledger lines behind the current summary row.
QString detailSql(Tab tab, const ReportFilter& f, const DataSet& summary);

}   // namespace qm::reports::purchase
