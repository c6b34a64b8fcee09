#pragma once
// The price rule rows as the server's store and the counter's local file hold them: one
// reader for both, so that the online and the offline price start from the same values.
#include "core/pricing/MemberUpgrade.h"
#include "core/pricing/Points.h"
#include "core/pricing/Pricing.h"
#include <QString>
#include <optional>
#include <vector>

namespace qm::sql {
class Database;
}

namespace qm::pricing {

// The goods' Part_Money row; none when it has none or the read failed (*error then set).
std::optional<PriceRule> storedRule(sql::Database& db, const QString& goodsId, QString* error);
// The factor of the goods' Member_dzl row for the member type (the lowest id of several).
std::optional<double> memberTypeFactor(sql::Database& db, const QString& goodsId, const QString& type, QString* error);

// What a member sale earns and spends, read the same way by the counter's offline save and the
// server's booking of a counter sale.
// The one Member_JF row (an empty plan without it) and its points that pay one yuan (jfxf).
std::optional<PointsPlan> storedPointsPlan(sql::Database& db, int* pointsPerYuan, QString* error);
// The member's type rate (Member_Type.M_T_Jf) and birthday; none when the member is missing.
std::optional<PointsMember> storedPointsMember(sql::Database& db, const QString& memberId, QString* error);
// Mode 2: the yuan per point of the goods' category (Part_Class.jf by P_Specifications).
std::optional<double> storedCategoryRate(sql::Database& db, const QString& goodsId, QString* error);
// Every Member_Type row with its upgrade range.
bool storedMemberTypes(sql::Database& db, std::vector<MemberTypeRange>* types, QString* error);

}   // namespace qm::pricing
