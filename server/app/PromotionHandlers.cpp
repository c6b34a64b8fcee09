// Promotion prices per goods, the counter's online price and the buy-N-get-gift plans. The
// price a till charges comes from core/pricing, the same rules the point of sale applies
// offline, so online and offline prices agree.
#include "core/pricing/Pricing.h"
#include "core/pricing/StoredRules.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/PostingHandlers.h"
#include "server/posting/InputRules.h"
#include "server/posting/Ledger.h"
#include "server/posting/PacketReader.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QSet>
#include <cmath>

namespace qm::server {

using posting::PacketReader;
using qm::Currency;
namespace pricing = qm::pricing;

namespace {

// readAmount holds each amount in a promotion record to this ceiling, the one the posting input
// rules set.
constexpr double kLargestAmount = posting::input::kLargestAmount;

// The record codes the period as 1 none, 2 date range, 3 weekdays; Part_Money keeps 0, 1, 2.
int storedPeriodKind(qint64 recordKind) { return int(recordKind) - 1; }

// Returns false for a failed query as well as for an unknown goods code. *error then holds either
// the database text or the message naming the code, so callers can pass it straight to refuse.
bool goodsExists(sql::Database& db, const QString& goodsId, QString* error)
{
    const sql::Result r = db.queryNative(QStringLiteral("select count(*) from PartBasic where P_ID = ?1"), {goodsId});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // A count gives one row even when nothing matches, so the number decides; the test for no rows
    // only guards the access to rows[0].
    if (r.packet.rows.empty() || r.packet.rows[0][0].toInt() == 0) {
        *error = QStringLiteral("商品编码 %1 不存在！").arg(goodsId);
        return false;
    }
    return true;
}

// ---- Update_cxsptj, Update_Pltj

struct PromotionRow {
    QString goodsId;
    // Retail price factor, where 1 leaves the price as it is and 0.9 takes ten percent off.
    double dzl = 1;
    // Whether the goods have a special price. The two amounts below and the period are stored
    // either way, but the period texts are checked only when this is set.
    bool sptj = false;
    Currency tjje, hytjje;
    // The period in the Part_Money coding, already shifted by storedPeriodKind, so it compares
    // directly with pricing::DateRange and pricing::Weekdays.
    int storedKind = 0;
    // rq1 and rq2 are the first and last day of a date range; rq3 is seven characters of 0 or 1,
    // one for each weekday. They are kept as the text that was sent.
    QString rq1, rq2, rq3;
    // 1 when discounts are applied on top of each other, 0 when the lowest discount rate counts;
    // ruleText words the two cases this way.
    int zsz_zt = 0;
};

// An amount field of the record as sent: money, not too large, not negative.
bool readAmount(const PacketReader& p, int row, const char* field, const QString& name, Currency* out, QString* error)
{
    // A field that does not read as money has no value and gets the same refusal as one above the
    // ceiling. The test for no value must come first, because the comparison dereferences it.
    const std::optional<Currency> value = p.money(row, QString::fromLatin1(field));
    if (!value || *value > Currency::fromDouble(kLargestAmount)) {
        *error = QStringLiteral("%1金额过大，请重新输入！").arg(name);
        return false;
    }
    // Zero passes. *out is written only after both checks, so a refused field leaves the caller's
    // amount as it was.
    if (*value < Currency()) {
        *error = QStringLiteral("%1不能为负数！").arg(name);
        return false;
    }
    *out = *value;
    return true;
}

// The checks both editors make, repeated here for any client; weekdays left empty are refused
// only where the editor refuses them.
bool readPromotionRow(const PacketReader& p, int i, bool refuseNoWeekday, PromotionRow* out, QString* error)
{
    out->goodsId = p.text(i, "p_id");
    if (out->goodsId.isEmpty()) {
        *error = QStringLiteral("促销记录缺少商品编码！");
        return false;
    }
    // A missing factor means no discount, so null becomes 1 and not 0, which would make the goods
    // free.
    out->dzl = p.isNull(i, "dzl") ? 1.0 : p.number(i, "dzl");
    // This has to be tested separately from the sign: NaN compares false with everything, so it
    // would slip through the check for values below 0.
    if (!std::isfinite(out->dzl)) {
        *error = QStringLiteral("零售折扣不正确！");
        return false;
    }
    // A factor above 1 raises the price and stays allowed; below 0 the price would be negative.
    if (out->dzl < 0) {
        *error = QStringLiteral("零售折扣不能为负数！");
        return false;
    }
    out->sptj = p.integer(i, "sptj") != 0;
    // Both amounts are checked even when sptj is off, because storeRule writes them in either
    // case.
    if (!readAmount(p, i, "tjje", QStringLiteral("普通特价"), &out->tjje, error)
        || !readAmount(p, i, "hytjje", QStringLiteral("会员特价"), &out->hytjje, error))
        return false;
    // The range is checked before the shift, so storedKind can only be 0, 1 or 2. A record with
    // rq_zt 3 (weekdays) is stored as 2, and one with 0 is refused instead of becoming -1.
    const qint64 kind = p.integer(i, "rq_zt");
    if (kind < 1 || kind > 3) {
        *error = QStringLiteral("特价期限方式不正确！");
        return false;
    }
    out->storedKind = storedPeriodKind(kind);
    out->rq1 = p.text(i, "rq1");
    out->rq2 = p.text(i, "rq2");
    out->rq3 = p.text(i, "rq3");
    // Any nonzero value becomes 1, so the table holds just 0 or 1.
    out->zsz_zt = p.integer(i, "zsz_zt") != 0 ? 1 : 0;
    // Dates matter only for a special price limited to a date range. In the other cases rq1 and
    // rq2 are stored unread, so code that reads them back must look at sptj and rq_zt first.
    if (out->sptj && out->storedKind == pricing::DateRange) {
        const std::optional<QDate> from = qm::fmt::parseDate(out->rq1), to = qm::fmt::parseDate(out->rq2);
        if (!from || !to) {
            *error = QStringLiteral("特价日期不正确！");
            return false;
        }
        // Equal dates pass, which gives a special price for a single day.
        if (*from > *to) {
            *error = QStringLiteral("特价开始日期大于截止日期，请重新设置！");
            return false;
        }
    }
    // The text must be exactly seven characters, each 0 or 1: "0000011" passes, while "11" fails
    // on its length and "0000012" on its last character.
    if (out->sptj && out->storedKind == pricing::Weekdays) {
        bool valid = out->rq3.size() == 7;
        for (QChar ch : out->rq3) valid = valid && (ch == QLatin1Char('0') || ch == QLatin1Char('1'));
        if (!valid) {
            *error = QStringLiteral("特价星期不正确！");
            return false;
        }
        // updateCxsptj asks for this check and updatePltj does not, so a bulk change can store
        // "0000000", a weekday rule with no day chosen.
        if (refuseNoWeekday && !out->rq3.contains(QLatin1Char('1'))) {
            *error = QStringLiteral("请选择特价商品的星期！");
            return false;
        }
    }
    return true;
}

// Runs one writing statement. *error is touched only on failure, which lets callers chain several
// writes with || and report the first that failed.
bool execute(sql::Database& db, const QString& sql, const QList<qm::Value>& args, QString* error)
{
    const sql::Result r = db.execNative(sql, args);
    if (!r.ok) *error = r.error;
    return r.ok;
}

// Writes the complete rule of one goods code. Part_Money holds one row per P_ID, so a second save
// replaces the first, including the special price, the period and the chain; nothing of the
// earlier rule survives in the columns named here.
bool storeRule(sql::Database& db, const PromotionRow& row, const QString& chainId, QString* error)
{
    // The conflict clause relies on P_ID being unique in Part_Money. In it, excluded means the
    // values this insert tried to write. dxzk is set to 0 on both paths, so an older value there
    // is reset too.
    return execute(db,
                   QStringLiteral("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, dxzk, rq1, rq2, rq3, "
                                  "Chain_ID, zsz_zt) values (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, ?10, ?11) "
                                  "on conflict (P_ID) do update set dzl = excluded.dzl, sptj = excluded.sptj, "
                                  "tjje = excluded.tjje, hytjje = excluded.hytjje, rq_zt = excluded.rq_zt, dxzk = 0, "
                                  "rq1 = excluded.rq1, rq2 = excluded.rq2, rq3 = excluded.rq3, "
                                  "Chain_ID = excluded.Chain_ID, zsz_zt = excluded.zsz_zt"),
                   {row.goodsId, row.dzl, row.sptj ? 1 : 0, row.tjje, row.hytjje, row.storedKind, row.rq1, row.rq2,
                    row.rq3, chainId, row.zsz_zt},
                   error);
}

// The period as the change log words it. The default branch covers stored kind 0, a special price
// without a time limit.
QString periodText(const PromotionRow& row)
{
    switch (row.storedKind) {
    case pricing::DateRange:
        return QStringLiteral("%1至%2").arg(row.rq1, row.rq2);
    case pricing::Weekdays:
        return QStringLiteral("星期%1").arg(row.rq3);
    default:
        return QStringLiteral("无特价期限");
    }
}

// Describes a rule for the change log. The period is mentioned only together with a special price,
// so a period sent while sptj is off is stored but does not show up in the log.
QString ruleText(const PromotionRow& row)
{
    QString text = QStringLiteral("零售折扣%1，%2")
                       .arg(qm::fmt::general(row.dzl),
                            row.zsz_zt ? QStringLiteral("按折上折方式") : QStringLiteral("按折扣率最低方式"));
    if (row.sptj)
        text += QStringLiteral("，特价：普通%1，会员%2，%3")
                    .arg(row.tjje.toString(), row.hytjje.toString(), periodText(row));
    else text += QStringLiteral("，无特价");
    return text;
}

// Adds a line to the price change history under the signed-in operator's name and the server's
// time. The text is cut to 1000 characters, which matters for long remarks joined from several
// parts.
bool logChange(sql::Database& db, const QString& goodsId, const QString& operatorName, const QString& text,
               QString* error)
{
    return execute(db, QStringLiteral("insert into Part_Money_mx (p_id, rq, u_name, bz) values (?1, ?2, ?3, ?4)"),
                   {goodsId, posting::nowText(), operatorName, text.left(1000)}, error);
}

// The discount factor one member type gets on the goods being edited.
struct MemberTypeRow {
    QString type;
    double dzl = 1;
};

// Reads and checks the member type factors without writing anything. Each type must exist in
// Member_Type under exactly the name sent. A packet without rows is accepted and gives an empty
// list, but its columns must still be there.
bool readMemberTypeRows(sql::Database& db, const PacketReader& p, std::vector<MemberTypeRow>* out, QString* error)
{
    const QString what = QStringLiteral("会员类型优惠");
    if (!p.require({"hylb", "dzl"}, what, error)) return false;
    QSet<QString> seen;
    for (int i = 0; i < p.rows(); ++i) {
        MemberTypeRow row{p.text(i, "hylb"), p.isNull(i, "dzl") ? 1.0 : p.number(i, "dzl")};
        if (!std::isfinite(row.dzl)) {
            *error = QStringLiteral("会员类型 %1 的优惠折扣不正确！").arg(row.type);
            return false;
        }
        if (row.dzl < 0) {
            *error = QStringLiteral("会员类型 %1 的优惠折扣不能为负数！").arg(row.type);
            return false;
        }
        // The first row of a type wins: with type A at 0.9 and again at 0.8, 0.9 is stored. The
        // factor of the repeated row has still been checked above, so a bad duplicate refuses the
        // whole save.
        if (seen.contains(row.type)) continue;
        seen.insert(row.type);
        const sql::Result r = db.queryNative(QStringLiteral("select count(*) from Member_Type where M_T_Name = ?1"),
                                             {row.type});
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        if (r.packet.rows.empty() || r.packet.rows[0][0].toInt() == 0) {
            *error = QStringLiteral("会员类型 %1 不存在！").arg(row.type);
            return false;
        }
        out->push_back(row);
    }
    return true;
}

// Makes the stored member type factors of one goods code equal to the list. A null pointer means
// the goods have no such factors any more, so the old rows are only removed.
bool replaceMemberTypeRows(sql::Database& db, const QString& goodsId, const std::vector<MemberTypeRow>* rows,
                           QString* error)
{
    // The delete has to come first: the inserts below do not update existing rows, and types
    // dropped from the list would otherwise keep their old factor.
    if (!execute(db, QStringLiteral("delete from Member_dzl where p_id = ?1"), {goodsId}, error)) return false;
    if (!rows) return true;
    for (const MemberTypeRow& r : *rows)
        if (!execute(db, QStringLiteral("insert into Member_dzl (hylx, p_id, dzl) values (?1, ?2, ?3)"),
                     {r.type, goodsId, r.dzl}, error))
            return false;
    return true;
}

// Saves the promotion of one goods code with its retail and member price, and on request carries
// parts of it over to the other goods of the category. Everything in the packets is checked before
// the first write, so a bad record is refused with nothing changed.
int updateCxsptj(CallContext& c, const posting::Operator& op)
{
    const QString what = QStringLiteral("促销记录");
    PacketReader record(qm::PacketContent{}), memberRows(qm::PacketContent{});
    QString error;
    PromotionRow row;
    std::vector<MemberTypeRow> types;
    // The order counts: readPromotionRow fills row.goodsId, which goodsExists then looks up. The
    // member type rows are checked even when hydjyh is off and they will not be stored. The chain
    // stops at the first failure, whose text is in error.
    if (!readPacket(c, "v1", what, &record, &error) || !record.requireOneRow(what, &error)
        || !record.require({"p_id", "dzl", "sptj", "tjje", "hytjje", "rq_zt", "rq1", "rq2", "rq3", "zsz_zt",
                            "P_RetailPrice", "P_Member_Price", "hydjyh", "hydjyh_splx", "lbtj", "P_Specifications"},
                           what, &error)
        || !readPacket(c, "v_hydj", QStringLiteral("会员类型优惠"), &memberRows, &error)
        || !readPromotionRow(record, 0, true, &row, &error) || !goodsExists(*c.db, row.goodsId, &error)
        || !readMemberTypeRows(*c.db, memberRows, &types, &error))
        return c.refuse(error);
    Currency retail, member;
    if (!readAmount(record, 0, "P_RetailPrice", QStringLiteral("零售价格"), &retail, &error)
        || !readAmount(record, 0, "P_Member_Price", QStringLiteral("会员售价"), &member, &error))
        return c.refuse(error);
    // Three independent switches: hydjyh gives these goods their own factors per member type,
    // hydjyh_splx copies that choice to the category, and lbtj copies the retail factor. The
    // category is the P_Specifications text of the packet.
    const bool byMemberType = record.integer(0, "hydjyh") != 0;
    const bool typesToCategory = record.integer(0, "hydjyh_splx") != 0;
    const bool factorToCategory = record.integer(0, "lbtj") != 0;
    const QString category = record.text(0, "P_Specifications");

    // With hydjyh off a null list is passed, so factors stored by an earlier save are removed and
    // not left in force.
    if (!storeRule(*c.db, row, op.chainId, &error)
        || !execute(*c.db,
                    QStringLiteral("update PartBasic set P_RetailPrice = ?1, P_Member_Price = ?2 where P_ID = ?3"),
                    {retail, member, row.goodsId}, &error)
        || !replaceMemberTypeRows(*c.db, row.goodsId, byMemberType ? &types : nullptr, &error))
        return c.refuse(error);
    QString text = QStringLiteral("零售价%1，会员价%2，%3").arg(retail.toString(), member.toString(), ruleText(row));
    if (byMemberType) text += QStringLiteral("，按会员等级分类优惠");
    if (!logChange(*c.db, row.goodsId, op.name, text, &error)) return c.refuse(error);

    // An empty category is skipped, since it would match all goods whose P_Specifications is
    // blank. The edited goods are left out of the query because their own rows were written above.
    if ((factorToCategory || typesToCategory) && !category.isEmpty()) {
        const sql::Result others = c.db->queryNative(
            QStringLiteral("select P_ID from PartBasic where P_Specifications = ?1 and P_ID <> ?2"),
            {category, row.goodsId});
        if (!others.ok) return c.refuse(others.error);
        for (const auto& o : others.packet.rows) {
            const QString goodsId = o[0].toString();
            QStringList changed;
            if (factorToCategory) {
                // Only the factor and the way discounts combine are carried over. On conflict the
                // other goods keep their special price, period and chain, which is why storeRule
                // is not used here: it would overwrite them with this record's.
                if (!execute(
                        *c.db,
                        QStringLiteral("insert into Part_Money (P_ID, dzl, zsz_zt, Chain_ID) values (?1, ?2, ?3, ?4) "
                                       "on conflict (P_ID) do update set dzl = excluded.dzl, zsz_zt = excluded.zsz_zt"),
                        {goodsId, row.dzl, row.zsz_zt, op.chainId}, &error))
                    return c.refuse(error);
                changed << QStringLiteral("零售折扣%1，%2（随商品%3）")
                               .arg(qm::fmt::general(row.dzl),
                                    row.zsz_zt ? QStringLiteral("按折上折方式") : QStringLiteral("按折扣率最低方式"),
                                    row.goodsId);
            }
            if (typesToCategory) {
                // The copy works in both directions: with hydjyh off, the member type factors of
                // the whole category are cleared, and the log text below says so.
                if (!replaceMemberTypeRows(*c.db, goodsId, byMemberType ? &types : nullptr, &error))
                    return c.refuse(error);
                changed << (byMemberType ? QStringLiteral("会员等级分类优惠（随商品%1）").arg(row.goodsId)
                                         : QStringLiteral("取消会员等级分类优惠（随商品%1）").arg(row.goodsId));
            }
            // One history line per goods code, joining what was changed. At least one switch is on
            // inside this branch, so the list is not empty.
            if (!logChange(*c.db, goodsId, op.name, changed.join(QStringLiteral("，")), &error)) return c.refuse(error);
        }
    }
    c.setReply(QString());
    return 0;
}

// Stores promotion rules for many goods at once, leaving their retail and member prices and their
// member type factors alone.
int updatePltj(CallContext& c, const posting::Operator& op)
{
    const QString what = QStringLiteral("促销记录");
    PacketReader record(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v1", what, &record, &error)
        || !record.require({"p_id", "dzl", "sptj", "tjje", "hytjje", "rq_zt", "rq1", "rq2", "rq3", "zsz_zt"}, what,
                           &error))
        return c.refuse(error);
    if (record.rows() == 0) return c.refuse(QStringLiteral("请选择要调价的商品！"));
    // Two passes: all rows are read and checked first, then written, so one bad row refuses the
    // batch before anything is stored. If a goods code appears twice, the later row ends up in
    // Part_Money and both are logged.
    std::vector<PromotionRow> rows(size_t(record.rows()));
    for (int i = 0; i < record.rows(); ++i)
        if (!readPromotionRow(record, i, false, &rows[size_t(i)], &error)
            || !goodsExists(*c.db, rows[size_t(i)].goodsId, &error))
            return c.refuse(error);
    for (const PromotionRow& row : rows)
        if (!storeRule(*c.db, row, op.chainId, &error)
            || !logChange(*c.db, row.goodsId, op.name, QStringLiteral("批量调价：") + ruleText(row), &error))
            return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// ---- Select_sptjmx, Getxsje

const QList<qm::FieldDef>& detailFields()
{
    // The thirteen columns of the reply. addRow in selectSptjmx fills its rows by position, so a
    // column added or moved here must be added or moved there as well.
    static const QList<qm::FieldDef> fields = {
        {QStringLiteral("hylx"), qm::FieldType::String, 50},   {QStringLiteral("spmc"), qm::FieldType::String, 200},
        {QStringLiteral("lsj"), qm::FieldType::Currency, 0},   {QStringLiteral("hyj"), qm::FieldType::Currency, 0},
        {QStringLiteral("lszk"), qm::FieldType::Float, 0},     {QStringLiteral("hyzk"), qm::FieldType::Float, 0},
        {QStringLiteral("hyzkfa"), qm::FieldType::String, 50}, {QStringLiteral("hydjzk"), qm::FieldType::Float, 0},
        {QStringLiteral("sptj"), qm::FieldType::Boolean, 0},   {QStringLiteral("pttj"), qm::FieldType::Currency, 0},
        {QStringLiteral("hytj"), qm::FieldType::Currency, 0},  {QStringLiteral("zzzk"), qm::FieldType::Float, 0},
        {QStringLiteral("zzsj"), qm::FieldType::Currency, 0},
    };
    return fields;
}

// Shows what each kind of customer would pay today for one goods code: a row for non-members, then
// one for each member type, all computed by pricing::promotionPrice.
int selectSptjmx(CallContext& c)
{
    const QString what = QStringLiteral("商品");
    PacketReader goodsRow(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v0", what, &goodsRow, &error) || !goodsRow.requireOneRow(what, &error)
        || !goodsRow.require({"P_ID"}, what, &error))
        return c.refuse(error);
    const QString goodsId = goodsRow.text(0, "P_ID");
    const sql::Result g = c.db->queryNative(
        QStringLiteral("select P_Name, P_RetailPrice, ifnull(P_Member_Price, 0) from PartBasic where P_ID = ?1"),
        {goodsId});
    if (!g.ok) return c.refuse(g.error);
    if (g.packet.rows.empty()) return c.refuse(QStringLiteral("商品编码 %1 不存在！").arg(goodsId));
    const QString name = g.packet.rows[0][0].toString();
    const pricing::GoodsPrices prices{g.packet.rows[0][1].toCurrency(), g.packet.rows[0][2].toCurrency()};
    // Goods without a promotion give no rule and no error, so a failed lookup can be told apart
    // only by the error text. Having no rule is normal here and leads to the defaults in addRow.
    const std::optional<pricing::PriceRule> rule = pricing::storedRule(*c.db, goodsId, &error);
    if (!error.isEmpty()) return c.refuse(error);
    // The left join keeps member types that have no factor for these goods; their d.dzl comes back
    // null. The subquery picks the lowest id, so a type with several Member_dzl rows still yields
    // a single line.
    const sql::Result types = c.db->queryNative(
        QStringLiteral("select t.M_T_Name, ifnull(t.dzl, 1), d.dzl from Member_Type t "
                       "left join Member_dzl d on d.p_id = ?1 and d.hylx = t.M_T_Name and d.id = "
                       "(select min(id) from Member_dzl where p_id = ?1 and hylx = t.M_T_Name) order by t.id"),
        {goodsId});
    if (!types.ok) return c.refuse(types.error);

    // The date is taken once, so the special price flag and all rows are worked out for the same
    // day.
    const QDate today = QDate::currentDate();
    const bool specialToday = rule && pricing::specialPriceHolds(*rule, today);
    qm::PacketContent reply;
    reply.fields = detailFields();
    // Adds one line in the order of detailFields. The last column is the price after the factor: a
    // price of 100 with factor 0.9 shows 90. Columns that do not apply to the buyer are sent as
    // null, not as 1 or 0.
    auto addRow = [&](const QString& type, const pricing::Buyer& buyer, std::optional<double> typeFactor) {
        const pricing::Price p = pricing::promotionPrice(rule, typeFactor, prices, buyer, today);
        const qm::Value none;
        reply.rows.push_back({
            type,
            name,
            prices.retail,
            prices.member,
            rule ? rule->dzl : 1.0,
            buyer.member ? qm::Value(buyer.hyzk) : none,
            !rule ? qm::Value(QString())
                  : qm::Value(rule->zsz_zt ? QStringLiteral("按折上折方式") : QStringLiteral("按折扣率最低方式")),
            typeFactor ? qm::Value(*typeFactor) : none,
            specialToday,
            rule ? rule->tjje : Currency(),
            rule ? rule->hytjje : Currency(),
            p.factor,
            p.price * p.factor,
        });
    };
    addRow(QStringLiteral("非会员"), pricing::Buyer{}, std::nullopt);
    for (const auto& t : types.packet.rows) {
        const QString type = t[0].toString();
        std::optional<double> typeFactor;
        // Null stays "no factor" instead of turning into 1, because promotionPrice takes the two
        // as different inputs.
        if (!t[2].isNull()) typeFactor = t[2].toDouble();
        addRow(type, pricing::Buyer{true, t[1].toDouble(), type}, typeFactor);
    }
    c.set("v1", rpc::Variant::packet(qm::PacketCodec::encode(reply)));
    c.setReply(QString());
    return 0;
}

// Answers the price for one sale line. The retail and member price and the member's own discount
// come from the packet, while the promotion rule and the member type factor are read from the
// database.
int getXsje(CallContext& c)
{
    const QString what = QStringLiteral("商品价格");
    PacketReader p(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v1", what, &p, &error) || !p.requireOneRow(what, &error)
        || !p.require({"p_id", "m_id", "P_RetailPrice", "hyzk", "P_Member_Price", "hylx"}, what, &error))
        return c.refuse(error);
    const QString goodsId = p.text(0, "p_id");
    pricing::Buyer buyer;
    // A nonempty m_id is what makes the buyer a member; the id itself is not looked up here. A
    // missing hyzk counts as 1, no discount.
    buyer.member = !p.text(0, "m_id").isEmpty();
    buyer.hyzk = p.isNull(0, "hyzk") ? 1.0 : p.number(0, "hyzk");
    buyer.hylx = p.text(0, "hylx");
    pricing::GoodsPrices prices;
    if (!p.money(0, QStringLiteral("P_RetailPrice"), what, &prices.retail, &error)
        || !p.money(0, QStringLiteral("P_Member_Price"), what, &prices.member, &error))
        return c.refuse(error);
    const std::optional<pricing::PriceRule> rule = pricing::storedRule(*c.db, goodsId, &error);
    std::optional<double> typeFactor;
    // The member type factor is looked up only for members and only if the rule was read without
    // error, so one check afterwards covers both lookups.
    if (error.isEmpty() && buyer.member) typeFactor = pricing::memberTypeFactor(*c.db, goodsId, buyer.hylx, &error);
    if (!error.isEmpty()) return c.refuse(error);
    const pricing::Price price = pricing::promotionPrice(rule, typeFactor, prices, buyer, QDate::currentDate());
    // xsdj is the price before the factor, unlike zzsj in selectSptjmx. For a price of 100 with
    // factor 0.9 the answer is 100 and 0.9, and the multiplication is left to the caller.
    c.set("dzl", rpc::Variant(qm::Value(Currency::fromDouble(price.factor))));
    c.set("xsdj", rpc::Variant(qm::Value(price.price)));
    c.set("sptj", rpc::Variant(qm::Value(price.special)));
    c.setReply(QString());
    return 0;
}

// ---- Update_cxfa_m1s1, Delete_M1s1

struct GiftRow {
    QString goodsId;
    // How many of the goods are given away; fractions are allowed, but the value must be above 0.
    double zssl = 0;
    QString remark;
};

// An id that is not a number is reported as a plan that does not exist, without a query. After
// true, callers can convert the id with toLongLong without checking again. An empty id gives
// false.
bool planExists(sql::Database& db, const QString& id, QString* error)
{
    bool numeric = false;
    const qint64 n = id.toLongLong(&numeric);
    if (numeric) {
        const sql::Result r = db.queryNative(QStringLiteral("select count(*) from cxfa where id = ?1"), {n});
        if (!r.ok) {
            *error = r.error;
            return false;
        }
        if (!r.packet.rows.empty() && r.packet.rows[0][0].toInt() > 0) return true;
    }
    *error = QStringLiteral("该买一送一设置不存在，可能已被删除！");
    return false;
}

// Creates or changes a gift plan: buy a quantity of one goods code, get the listed goods. An empty
// id in the head means a new plan, any other id must name an existing one. All input is checked
// before the first write.
int updateCxfaM1s1(CallContext& c, const posting::Operator& op)
{
    const QString headWhat = QStringLiteral("买一送一设置"), giftWhat = QStringLiteral("赠送明细");
    PacketReader head(qm::PacketContent{}), giftPacket(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v_dj", headWhat, &head, &error) || !head.requireOneRow(headWhat, &error)
        || !head.require({"id", "p_id", "yxq", "rq1", "rq2", "qy", "msl", "bz"}, headWhat, &error)
        || !readPacket(c, "v_mx", giftWhat, &giftPacket, &error)
        || !giftPacket.require({"p_id", "zssl"}, giftWhat, &error))
        return c.refuse(error);
    const QString id = head.text(0, "id");
    const QString goodsId = head.text(0, "p_id");
    const double buy = head.number(0, "msl");
    const bool dated = head.integer(0, "yxq") != 0;
    if (!id.isEmpty() && !planExists(*c.db, id, &error)) return c.refuse(error);
    if (goodsId.isEmpty()) return c.refuse(QStringLiteral("请选择要购买的商品！"));
    if (!goodsExists(*c.db, goodsId, &error)) return c.refuse(error);
    if (!std::isfinite(buy) || !(buy > 0)) return c.refuse(QStringLiteral("请输入正确的购买数量！"));
    if (giftPacket.rows() == 0) return c.refuse(QStringLiteral("请选择要赠送的商品！"));
    std::vector<GiftRow> gifts;
    std::vector<double> quantities;
    for (int i = 0; i < giftPacket.rows(); ++i) {
        // The gift packet must carry p_id and zssl; the remark column is optional and reads as
        // empty when it was not sent.
        GiftRow g{giftPacket.text(i, "p_id"), giftPacket.number(i, "zssl"),
                  giftPacket.has("bz") ? giftPacket.text(i, "bz") : QString()};
        if (g.goodsId.isEmpty()) return c.refuse(QStringLiteral("请选择赠送的商品！"));
        if (!goodsExists(*c.db, g.goodsId, &error)) return c.refuse(error);
        if (!std::isfinite(g.zssl) || !(g.zssl > 0)) return c.refuse(QStringLiteral("请输入正确的赠送数量！"));
        gifts.push_back(g);
        // Kept beside gifts in the same order, because cxfsText takes bare quantities.
        quantities.push_back(g.zssl);
    }
    // Both stay empty for a plan without a time limit, even if the packet carries dates. Otherwise
    // the dates are parsed and written out again, so they are stored in one form however they were
    // sent.
    QString from, to;
    if (dated) {
        const std::optional<QDate> first = qm::fmt::parseDate(head.text(0, "rq1"));
        const std::optional<QDate> last = qm::fmt::parseDate(head.text(0, "rq2"));
        if (!first || !last) return c.refuse(QStringLiteral("有效日期不正确！"));
        if (*first > *last) return c.refuse(QStringLiteral("开始日期大于截止日期，请重新设置！"));
        from = qm::fmt::date(*first);
        to = qm::fmt::date(*last);
    }
    const int enabled = head.has("qy") && head.integer(0, "qy") != 0 ? 1 : 0;
    // The description stored in zsfs is built here from the buying quantity and the gift
    // quantities, so it matches the rows saved with it.
    const QString mode = pricing::cxfsText(buy, quantities);
    const QString remark = head.text(0, "bz").left(100);

    qint64 planId = 0;
    if (id.isEmpty()) {
        if (!execute(*c.db,
                     QStringLiteral("insert into cxfa (rq, p_id, xssl, ksrq, jzrq, zt, zsfs, u_name, bz) "
                                    "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                     {qm::fmt::date(QDate::currentDate()), goodsId, buy, from, to, enabled, mode, op.name, remark},
                     &error))
            return c.refuse(error);
        // This must follow the insert into cxfa directly: the inserts into cxfamx below would
        // change the last row id, and the gift lines would then point to the wrong plan.
        const sql::Result r = c.db->queryNative(QStringLiteral("select last_insert_rowid()"));
        if (!r.ok || r.packet.rows.empty()) return c.refuse(r.error);
        planId = r.packet.rows[0][0].toInt();
    } else {
        // planExists has already accepted this id as a number. The update leaves rq, the day the
        // plan was created, untouched but puts the current operator in u_name. The old gift lines
        // are deleted and written anew below, so gifts taken off the list disappear.
        planId = id.toLongLong();
        if (!execute(*c.db,
                     QStringLiteral("update cxfa set p_id = ?1, xssl = ?2, ksrq = ?3, jzrq = ?4, zt = ?5, zsfs = ?6, "
                                    "u_name = ?7, bz = ?8 where id = ?9"),
                     {goodsId, buy, from, to, enabled, mode, op.name, remark, planId}, &error)
            || !execute(*c.db, QStringLiteral("delete from cxfamx where cxfa_id = ?1"), {planId}, &error))
            return c.refuse(error);
    }
    for (const GiftRow& g : gifts)
        if (!execute(*c.db, QStringLiteral("insert into cxfamx (cxfa_id, p_id, zssl, bz) values (?1, ?2, ?3, ?4)"),
                     {planId, g.goodsId, g.zssl, g.remark.left(200)}, &error))
            return c.refuse(error);
    c.setReply(QString());
    return 0;
}

// Removes a plan and its gift lines. An empty id is refused by planExists as not existing. The
// lines go before the plan, so none refers to a plan already gone.
int deleteM1s1(CallContext& c, const posting::Operator&)
{
    const QString id = c.text("id").trimmed();
    QString error;
    if (!planExists(*c.db, id, &error)) return c.refuse(error);
    if (!execute(*c.db, QStringLiteral("delete from cxfamx where cxfa_id = ?1"), {id.toLongLong()}, &error)
        || !execute(*c.db, QStringLiteral("delete from cxfa where id = ?1"), {id.toLongLong()}, &error))
        return c.refuse(error);
    c.setReply(QString());
    return 0;
}

}   // namespace

// The four methods that write go through registerPostingMethod and receive the signed-in operator.
// The two price queries only read and are registered directly, without an operator.
void registerPromotionHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Update_cxsptj", updateCxsptj);
    registerPostingMethod(d, "Update_Pltj", updatePltj);
    registerPostingMethod(d, "Update_cxfa_m1s1", updateCxfaM1s1);
    registerPostingMethod(d, "Delete_M1s1", deleteM1s1);
    d.registerHandler("Select_sptjmx", selectSptjmx);
    d.registerHandler("Getxsje", getXsje);
}

}   // namespace qm::server
