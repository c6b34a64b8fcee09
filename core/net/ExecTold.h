#pragma once
// Exec_SQL (U_Public.h) for a caller with texts of its own: what Exec_SQL would show of a
// refusal or a local error is left in *told instead (empty when a route answered and told).
#include <QString>

namespace qm {

bool Exec_SQL(const QString& SQL_Str, QString* told);

}   // namespace qm
