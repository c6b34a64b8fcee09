#pragma once
// The price rule rows as the server's store and the counter's local file hold them: one
// reader for both, so that the online and the offline price start from the same values.
#include "core/pricing/Pricing.h"
#include <QString>
#include <optional>

namespace qm::sql {
class Database;
}

namespace qm::pricing {

// The goods' Part_Money row; none when it has none or the read failed (*error then set).
std::optional<PriceRule> storedRule(sql::Database& db, const QString& goodsId, QString* error);
// The factor of the goods' Member_dzl row for the member type (the lowest id of several).
std::optional<double> memberTypeFactor(sql::Database& db, const QString& goodsId, const QString& type,
                                       QString* error);

} // namespace qm::pricing
