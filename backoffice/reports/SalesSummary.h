#pragma once
// The sales summary's statements and folds, without widgets: sales (kind 4) and sales returns
// (kind 5) of the ledger by goods, by goods type, by customer or member and by staff member.
// Back-office documents and counter tickets count alike; a return taken within a counter
// ticket is a kind-4 line with a negative quantity and lowers the sales.
#include "backoffice/reports/ReportQuery.h"
#include <QList>
#include <optional>

namespace qm::reports::sales {

enum Tab { ByGoods = 0, ByType = 1, ByCustomer = 2, ByStaff = 3 };

inline const QList<int> kKinds = {4, 5};
inline const QString kNoCard = QStringLiteral("无卡会员");
inline const QString kNoStaff = QStringLiteral("无经办人");

QList<FieldDef> summaryFields(Tab tab);
std::optional<QString> summarySql(Tab tab, const ReportFilter& f);
void fold(Tab tab, const DataSet& groups, DataSet& summary);
QString detailSql(Tab tab, const ReportFilter& f, const DataSet& summary);
// The fold of sales and returns grouped by key and kind into xssl/xsje, thsl/thje, zsl/zje, cb, lr.
InOutFold salesFold(const QString& groupKey, const QString& summaryKey,
                    const QList<QPair<QString, QString>>& names = {});

}   // namespace qm::reports::sales
