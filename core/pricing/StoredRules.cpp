/*
 * Reads price, points and member type rows from a database into the plain structs that the price
 * and points calculations take. Each function runs one native query and copies columns by
 * position, so a select list and the row indexes below it must change together. A failed query
 * writes to *error, which therefore must not be null here. Success leaves *error as it was, so a
 * caller that tells "no row" from "failed" by its text has to clear it first.
 */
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
    // A NULL factor means no discount, 1.0; a stored 0 stays 0.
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
        QStringLiteral("select dzl from Member_dzl where p_id = ?1 and hylx = ?2 order by id limit 1"),
        {goodsId, type});
    if (!r.ok) *error = r.error;
    if (!r.ok || r.packet.rows.empty()) return std::nullopt;
    // A row with a NULL factor yields 1.0, which is not the same as no row: promotionPrice prices
    // a member from retail as soon as a factor is present.
    return r.packet.rows[0][0].isNull() ? 1.0 : r.packet.rows[0][0].toDouble();
}

std::optional<PointsPlan> storedPointsPlan(sql::Database& db, int* pointsPerYuan, QString* error)
{
    const sql::Result r = db.queryNative(QStringLiteral(
        "select jfxf, jf_zt, jf_je, jf_jf, jf_tjsp, jf_Double_zt, rq1, rq2, rq3, jf_Double_sr, jf_Double_sl "
        "from Member_JF order by id limit 1"));
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    PointsPlan plan;
    *pointsPerYuan = 0;
    // An empty table is a valid answer: the default plan with 0 points per yuan. An empty optional
    // therefore means a failed read, and *pointsPerYuan is then left untouched.
    if (r.packet.rows.empty()) return plan;
    const auto& row = r.packet.rows[0];
    *pointsPerYuan = int(row[0].toInt());
    plan.jf_zt = int(row[1].toInt());
    plan.jf_je = row[2].toCurrency();
    plan.jf_jf = row[3].toDouble();
    plan.jf_tjsp = row[4].toInt() != 0;
    plan.jf_Double_zt = int(row[5].toInt());
    plan.rq1 = row[6].toString();
    plan.rq2 = row[7].toString();
    plan.rq3 = row[8].toString();
    plan.jf_Double_sr = row[9].toInt() != 0;
    plan.jf_Double_sl = int(row[10].toInt());
    return plan;
}

std::optional<PointsMember> storedPointsMember(sql::Database& db, const QString& memberId, QString* error)
{
    // The left join keeps a member whose type has no Member_Type row; an inner join would report
    // that member as missing.
    const sql::Result r = db.queryNative(
        QStringLiteral("select t.M_T_Jf, m.M_Birthday, m.BirState from Member m left join Member_Type t "
                       "on t.M_T_Name = m.M_Type where m.M_ID = ?1"),
        {memberId});
    if (!r.ok) *error = r.error;
    if (!r.ok || r.packet.rows.empty()) return std::nullopt;
    const auto& row = r.packet.rows[0];
    PointsMember m;
    m.moneyPerPoint = row[0].toCurrency();
    m.birthday = row[1].toString();
    m.birState = int(row[2].toInt());
    return m;
}

std::optional<double> storedCategoryRate(sql::Database& db, const QString& goodsId, QString* error)
{
    const sql::Result r = db.queryNative(
        QStringLiteral("select c.jf from Part_Class c join PartBasic p on p.P_Specifications = c.Child_Num "
                       "where p.P_ID = ?1 limit 1"),
        {goodsId});
    if (!r.ok) *error = r.error;
    // A NULL rate counts as no rate, like goods without a category row, while a stored 0 is
    // returned as 0.
    if (!r.ok || r.packet.rows.empty() || r.packet.rows[0][0].isNull()) return std::nullopt;
    return r.packet.rows[0][0].toDouble();
}

bool storedMemberTypes(sql::Database& db, std::vector<MemberTypeRange>* types, QString* error)
{
    const sql::Result r = db.queryNative(QStringLiteral("select id, M_T_Name, sx, xx from Member_Type order by id"));
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // Rows are appended in id order to whatever *types already holds.
    for (const auto& row : r.packet.rows)
        types->push_back({row[0].toInt(), row[1].toString(), row[2].toCurrency(), row[3].toCurrency()});
    return true;
}

}   // namespace qm::pricing
