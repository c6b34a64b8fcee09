#include "core/pricing/StoredRules.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::pricing {

std::optional<PriceRule> storedRule(sql::Database& db, const QString& goodsId, QString* error)
{
    const sql::Result r = db.queryNative(
        QStringLiteral("select dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, zsz_zt from Part_Money where P_ID = ?1"),
        {goodsId});
    if (!r.ok) *error = r.error;
    if (!r.ok || r.packet.rows.empty()) return std::nullopt;
    const auto& row = r.packet.rows[0];
    PriceRule rule;
    rule.dzl = row[0].isNull() ? 1.0 : row[0].toDouble();
    rule.sptj = row[1].toInt() != 0;
    rule.tjje = row[2].toCurrency();
    rule.hytjje = row[3].toCurrency();
    rule.rq_zt = int(row[4].toInt());
    rule.rq1 = row[5].toString();
    rule.rq2 = row[6].toString();
    rule.rq3 = row[7].toString();
    rule.zsz_zt = int(row[8].toInt());
    return rule;
}

std::optional<double> memberTypeFactor(sql::Database& db, const QString& goodsId, const QString& type, QString* error)
{
    const sql::Result r = db.queryNative(
        QStringLiteral("select dzl from Member_dzl where p_id = ?1 and hylx = ?2 order by id limit 1"), {goodsId, type});
    if (!r.ok) *error = r.error;
    if (!r.ok || r.packet.rows.empty()) return std::nullopt;
    return r.packet.rows[0][0].isNull() ? 1.0 : r.packet.rows[0][0].toDouble();
}

} // namespace qm::pricing
