/*
 * Turns the text of a refused database write into a sentence the shop's user can read. Both public
 * functions strip the optional prefix first, then recognise the error by how its text begins, or
 * by the full-width exclamation mark that ends a text raised by the schema. They test the same
 * five kinds, so a kind added to one belongs in the other as well; otherwise an error could be
 * translated without being reported as a constraint.
 */
#include "server/schema/ConstraintMessages.h"

namespace qm::schema {

namespace {

// The key is compared as a whole, so a unique key of several columns is one row here, its
// table.column parts joined by a comma and a space in the order SQLite reports them.
struct UniqueMessage {
    const char* key;   // "table.column" as SQLite names it, lower case
    const char* message;
};

// One row per unique key of the schema that a form's SQL writes.
const UniqueMessage kUnique[] = {
    {"p_unit.p_unit", "该单位已经存在！"},
    {"p_brand.p_brand", "该品牌已经存在！"},
    {"p_bxsm.p_bxsm", "该保修说明已经存在！"},
    {"warebasic.w_name", "该仓库名称已经存在！"},
    {"settlement.settlement", "该付款方式已经存在！"},
    {"chain.chain_id", "该分店编号已经存在！"},
    {"users.u_name", "该操作员名称已经存在！"},
    {"personnelbasic.personnel_id", "该员工编号已经存在！"},
    {"member_type.m_t_name", "该会员类型已经存在！"},
    {"member.m_id", "该会员编号已经存在！"},
    {"partbasic.p_id", "该商品编码已经存在！"},
    {"customerbasic.c_id", "该客户编号已经存在！"},
    {"providebasic.provide_id", "该供货商编号已经存在！"},
    {"part_class.child_num", "该商品类型编码已经存在！"},
    {"customer_type.child_num", "该客户类型编码已经存在！"},
    {"provide_type.child_num", "该供货商类型编码已经存在！"},
    {"fy_sr.zt, fy_sr.mc", "该名称已经存在！"},
    {"part_money.p_id", "该商品的促销记录已经存在！"},
    {"cfkb.p_id_1, cfkb.zt, cfkb.p_id_2", "该组合明细已经存在！"},
    {"wxxm.wxxm_id", "该维修项目编号已经存在！"},
    {"wxd.wxd_id", "该维修站编号已经存在！"},
};

const QString kPrefix = QStringLiteral("SQL error: ");

QString withoutPrefix(const QString& text) { return text.startsWith(kPrefix) ? text.mid(kPrefix.size()) : text; }

bool raisedBySchema(const QString& text)
{
    // The guards and triggers raise the system's own texts, which end as its messages do.
    return text.endsWith(QStringLiteral("！"));
}

}   // namespace

bool isConstraintError(const QString& databaseError)
{
    const QString t = withoutPrefix(databaseError);
    return t.startsWith(QLatin1String("UNIQUE constraint failed"))
        || t.startsWith(QLatin1String("NOT NULL constraint failed"))
        || t.startsWith(QLatin1String("CHECK constraint failed"))
        || t.startsWith(QLatin1String("FOREIGN KEY constraint failed")) || raisedBySchema(t);
}

QString userMessageFor(const QString& databaseError)
{
    const QString t = withoutPrefix(databaseError);
    if (raisedBySchema(t)) return t;
    static const QString unique = QStringLiteral("UNIQUE constraint failed: ");
    if (t.startsWith(unique)) {
        // Lower case makes the match independent of the schema's spelling: "UNIQUE constraint
        // failed: P_Unit.P_Unit" becomes "p_unit.p_unit" and finds the first row.
        const QString key = t.mid(unique.size()).trimmed().toLower();
        for (const UniqueMessage& m : kUnique)
            if (key == QLatin1String(m.key)) return QString::fromUtf8(m.message);
        return QStringLiteral("该记录已经存在，不能重复保存！");
    }
    if (t.startsWith(QLatin1String("NOT NULL constraint failed")))
        return QStringLiteral("必填的内容不能为空，没有保存！");
    if (t.startsWith(QLatin1String("CHECK constraint failed"))
        || t.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return QStringLiteral("数据不符合要求，没有保存！");
    // The argument goes back untouched, prefix included, not the stripped t.
    return databaseError;
}

}   // namespace qm::schema
