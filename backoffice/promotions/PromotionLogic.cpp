/*
 * Builds the SQL text and the in-memory rows for promotion prices and gift plans, and checks what
 * the user typed before it becomes a row. The functions keep no state between calls: queries come
 * back as strings for the caller to run, and rows go into a DataSet the caller owns. For a save
 * the order is check first, then record: checkEditor and checkBatch return an empty string when
 * the input passes, and the record builders do not repeat those checks. Typed factors go through
 * factorOf and weekday boxes through weekdayMask, so the single-goods and batch paths store both
 * in the same form.
 */
#include "backoffice/promotions/PromotionLogic.h"
#include "core/docs/Packets.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::promotions {

namespace {

// The percent signs are added before quoting so that they end up inside the SQL literal: "tea"
// gives a quoted %tea%, which matches anywhere in the column.
QString likeOf(const QString& text) { return sql::quote(QLatin1Char('%') + text + QLatin1Char('%')); }

}   // namespace

// categories goes into the in(...) list exactly as given, so the caller must pass it already
// separated by commas and quoted. An empty string drops the filter and lists goods of every
// category.
QString goodsQuery(const QString& categories, const QString& search)
{
    // The left joins keep goods that have no Part_Money or Part_Class row. For those the Isnull
    // defaults give factor 1 and zero amounts and flags, while rq1, rq2, rq3, Chain_ID and zsz_zt
    // stay null, so readers must cope with nulls there.
    QString sql = QStringLiteral(
        " select PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Brand,P_Address,P_A_Unit,Unit_Connec,P_Specifications,"
        "NoteName as cx,P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,Isnull(P_Member_Price,0) as "
        "P_Member_Price,P_tm,P_tm1,Isnull(dzl,1) as dzl,Isnull(sptj,0) as sptj,Isnull(tjje,0) as tjje,"
        "Isnull(hytjje,0) as hytjje,Isnull(rq_zt,0) as rq_zt,Isnull(dxzk,0) as dxzk,rq1,rq2,rq3,Chain_ID,zsz_zt from "
        "PartBasic left join Part_Money on PartBasic.P_ID=Part_Money.P_ID left join Part_Class on "
        "PartBasic.P_Specifications=Part_Class.Child_Num where P_StopUse=0");
    if (!categories.isEmpty()) sql += QStringLiteral(" and P_Specifications in(") + categories + QLatin1Char(')');
    if (!search.trimmed().isEmpty())
        sql += QStringLiteral(" and (PartBasic.P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Type like %1 "
                              "or P_Brand like %1 or P_tm like %1)")
                   .arg(likeOf(search));
    return sql;
}

QString changeLogQuery(const QDate& from, const QDate& to, const QString& search)
{
    // left(rq,10) cuts off the time of day, so entries made late on the last day still fall inside
    // the range; both ends are included. The inner join leaves out log rows whose goods are no
    // longer in PartBasic.
    QString sql = QStringLiteral(
                      "select Part_Money_mx.p_id,p_name,rq,u_name,Part_Money_mx.bz from Part_Money_mx,PartBasic "
                      "where Part_Money_mx.p_id=PartBasic.p_id and left(rq,10)>=%1 and left(rq,10)<=%2")
                      .arg(sql::quote(fmt::date(from)), sql::quote(fmt::date(to)));
    if (!search.trimmed().isEmpty())
        sql += QStringLiteral(
                   " and (Part_Money_mx.P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Type like %1 "
                   "or P_Brand like %1 or P_tm like %1)")
                   .arg(likeOf(search));
    return sql;
}

QString planQuery(const QString& search, bool showDisabled)
{
    QString sql = QStringLiteral("select id,rq,cxfa.p_id,p_name,P_Unit,P_RetailPrice,ksrq,jzrq,zt,zsfs,xssl,u_name,bz "
                                 "from cxfa,PartBasic where cxfa.p_id=PartBasic.p_id");
    const QString t = search.trimmed();
    if (!t.isEmpty())
        sql += QStringLiteral(" and (cxfa.p_id like %1 or p_name like %1 or P_NameShort like %1 or p_tm like %1)")
                   .arg(likeOf(t));
    // A null zt also fails this test, so such a plan is listed only when showDisabled is set.
    if (!showDisabled) sql += QStringLiteral(" and zt<>0");
    // The sort has to be appended last, after the optional conditions, or the SQL would be
    // invalid.
    return sql + QStringLiteral(" order by id desc");
}

QString giftDetailQuery(const QString& planId)
{
    return QStringLiteral("select cxfamx.p_id,p_name,P_Unit,P_RetailPrice,zssl,bz from PartBasic,cxfamx where "
                          "PartBasic.p_id=cxfamx.p_id and cxfa_id=%1")
        .arg(sql::quote(planId));
}

QString planStateSql(const QString& planId, bool enabled)
{
    // The number is filled in first; the id, which is free text, goes in last so that a percent
    // sign in it is not taken for a placeholder.
    return QStringLiteral("update cxfa set zt=%1 where id=%2").arg(enabled ? 1 : 0).arg(sql::quote(planId));
}

QString memberTypesQuery() { return QStringLiteral("select M_T_Name from Member_Type order by id"); }

QString memberFactorsQuery(const QString& goodsId)
{
    return QStringLiteral("select hylx,p_id,dzl from Member_dzl where P_ID=%1").arg(sql::quote(goodsId));
}

// Turns typed text into a price multiplier. "0.85" gives 0.85, while blank text, text that is not
// a number and anything above 1, such as "85", give 1.0, which leaves the price unchanged.
double factorOf(const QString& text)
{
    const std::optional<double> v = fmt::parseNumber(text.trimmed());
    if (!v || *v > 1) return 1.0;
    return *v;
}

// One character per day, Sunday first: Sunday and Wednesday ticked give "1001000". The position
// carries the meaning, so the array order must not change.
QString weekdayMask(const std::array<bool, 7>& sundayFirst)
{
    QString mask;
    for (bool on : sundayFirst) mask += on ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

// Returns the message for the first failure and names the input at fault in *field, so the dialog
// can put the focus there. On success the result is empty and *field is left untouched. field must
// not be null.
QString checkEditor(const EditorInput& in, QString* field)
{
    const struct {
        double value;
        const char* field;
        const char* text;
    } amounts[] = {
        {in.retail, "retail", "零售价格金额过大，请重新输入！"},
        {in.member, "member", "会员售价金额过大，请重新输入！"},
        {in.special, "special", "普通特价金额过大，请重新输入！"},
        {in.memberSpecial, "memberSpecial", "会员特价金额过大，请重新输入！"},
    };
    // An amount equal to kLargestAmount still passes; only a larger one is refused. These limits
    // apply even when the special price is switched off.
    for (const auto& a : amounts)
        if (a.value > kLargestAmount) {
            *field = QString::fromLatin1(a.field);
            return QString::fromUtf8(a.text);
        }
    // The period matters only while the special price is on. Equal dates pass and make a one-day
    // promotion.
    if (in.specialOn && in.period == DatePeriod && in.to < in.from) {
        *field = QStringLiteral("from");
        return kEndBeforeStart;
    }
    if (in.specialOn && in.period == WeekdayPeriod && !weekdayMask(in.weekdays).contains(QLatin1Char('1'))) {
        *field = QStringLiteral("weekdays");
        return kNoWeekday;
    }
    return {};
}

// Leaves exactly one posted row in record, replacing whatever it held.
void editorRecord(const EditorInput& in, const QString& chainId, const QString& operatorName, DataSet& record)
{
    record.close();
    record.clearFieldDefs();
    Create_CDS_Pltj(record);
    record.append();
    record.setValue(QStringLiteral("p_id"), in.goodsId);
    record.setValue(QStringLiteral("P_RetailPrice"), Currency::fromDouble(in.retail));
    record.setValue(QStringLiteral("P_Member_Price"), Currency::fromDouble(in.member));
    record.setValue(QStringLiteral("dzl"), factorOf(in.factorText));
    // Scheme 0 is stored as 0 and any other choice as 1.
    record.setValue(QStringLiteral("zsz_zt"), in.scheme == 0 ? 0 : 1);
    record.setValue(QStringLiteral("sptj"), in.specialOn);
    record.setValue(QStringLiteral("tjje"), Currency::fromDouble(in.special));
    record.setValue(QStringLiteral("hytjje"), Currency::fromDouble(in.memberSpecial));
    record.setValue(QStringLiteral("rq_zt"), in.period);
    record.setValue(QStringLiteral("rq1"), fmt::date(in.from));
    record.setValue(QStringLiteral("rq2"), fmt::date(in.to));
    // The mask is kept only for an active weekday promotion; otherwise rq3 is empty. The two dates
    // above are written whatever the period is, so rq_zt must be read first to know which of them
    // counts.
    record.setValue(QStringLiteral("rq3"),
                    in.specialOn && in.period == WeekdayPeriod ? weekdayMask(in.weekdays) : QString());
    record.setValue(QStringLiteral("dxzk"), false);
    record.setValue(QStringLiteral("Chain_ID"), chainId);
    record.setValue(QStringLiteral("u_name"), operatorName);
    record.setValue(QStringLiteral("hydjyh"), in.byMemberType);
    record.setValue(QStringLiteral("hydjyh_splx"), in.typesToCategory);
    record.setValue(QStringLiteral("lbtj"), in.factorToCategory);
    record.setValue(QStringLiteral("P_Specifications"), in.category);
    record.post();
}

QString checkBatch(const BatchInput& in)
{
    if (in.specialOn && in.period == DatePeriod && in.to < in.from) return kEndBeforeStart;
    return {};
}

// Adds one row per goods, all sharing the same factors, period and mask; an empty list leaves the
// set open with no rows. Retail and member prices are not set here, unlike in editorRecord.
void batchRecord(const BatchInput& in, const std::vector<BatchGoods>& goods, const QString& chainId,
                 const QString& operatorName, DataSet& record)
{
    record.close();
    record.clearFieldDefs();
    Create_CDS_Pltj(record);
    // Parsed once, before the loop, since they are the same for each row. A blank factor becomes
    // 1, so the special price then equals the retail price.
    const double special = factorOf(in.specialFactorText), memberSpecial = factorOf(in.memberFactorText);
    const QString mask = in.specialOn && in.period == WeekdayPeriod ? weekdayMask(in.weekdays) : QString();
    for (const BatchGoods& g : goods) {
        record.append();
        record.setValue(QStringLiteral("p_id"), g.goodsId);
        record.setValue(QStringLiteral("dzl"), factorOf(in.factorText));
        record.setValue(QStringLiteral("sptj"), in.specialOn);
        // Each special price comes from the goods' own retail price: 20.00 with a factor of 0.8
        // gives 16.00.
        record.setValue(QStringLiteral("tjje"), g.retail * special);
        record.setValue(QStringLiteral("hytjje"), g.retail * memberSpecial);
        record.setValue(QStringLiteral("rq_zt"), in.period);
        record.setValue(QStringLiteral("rq1"), fmt::date(in.from));
        record.setValue(QStringLiteral("rq2"), fmt::date(in.to));
        record.setValue(QStringLiteral("rq3"), mask);
        record.setValue(QStringLiteral("dxzk"), false);
        record.setValue(QStringLiteral("Chain_ID"), chainId);
        record.setValue(QStringLiteral("u_name"), operatorName);
        record.setValue(QStringLiteral("zsz_zt"), 0);
        record.post();
    }
}

void createMemberTypeRows(DataSet& rows)
{
    // Closing and clearing first lets the same set be rebuilt; the field definitions must all be
    // in place before createDataSet. Call this before filling rows, not after.
    rows.close();
    rows.clearFieldDefs();
    rows.addFieldDef(QStringLiteral("hylb"), FieldType::String, 50);
    rows.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    rows.addFieldDef(QStringLiteral("dzl"), FieldType::Float);
    rows.addFieldDef(QStringLiteral("yhdj"), FieldType::Currency);
    rows.createDataSet();
}

void createPlanHead(DataSet& head)
{
    head.close();
    head.clearFieldDefs();
    head.addFieldDef(QStringLiteral("id"), FieldType::String, 50);
    head.addFieldDef(QStringLiteral("p_id"), FieldType::String, 500);
    head.addFieldDef(QStringLiteral("yxq"), FieldType::Boolean);
    // The dates are held as text, as in the price records.
    head.addFieldDef(QStringLiteral("rq1"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("rq2"), FieldType::String, 20);
    head.addFieldDef(QStringLiteral("qy"), FieldType::Boolean);
    head.addFieldDef(QStringLiteral("cxfs"), FieldType::String, 50);
    head.addFieldDef(QStringLiteral("msl"), FieldType::Float);
    head.addFieldDef(QStringLiteral("u_name"), FieldType::String, 50);
    head.addFieldDef(QStringLiteral("bz"), FieldType::String, 100);
    head.createDataSet();
}

// Starts an empty gift list, so gifts already entered are lost when it is called again.
void createGiftLines(DataSet& lines)
{
    lines.close();
    lines.clearFieldDefs();
    lines.addFieldDef(QStringLiteral("p_id"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("p_name"), FieldType::String, 100);
    lines.addFieldDef(QStringLiteral("dw"), FieldType::String, 20);
    lines.addFieldDef(QStringLiteral("gg"), FieldType::String, 50);
    lines.addFieldDef(QStringLiteral("sj"), FieldType::Currency);
    lines.addFieldDef(QStringLiteral("zssl"), FieldType::Float);
    lines.addFieldDef(QStringLiteral("bz"), FieldType::String, 200);
    lines.createDataSet();
}

// Lists goods that are not stopped, for picking either the goods to buy or the gift. A blank
// search returns them all, in no guaranteed order.
QString planGoodsQuery(const QString& search)
{
    QString sql = QStringLiteral("select p_id,p_name,P_Unit,P_Type,P_RetailPrice from PartBasic where P_StopUse=0");
    const QString t = search.trimmed();
    if (!t.isEmpty())
        sql += QStringLiteral(" and (p_id like %1 or p_name like %1 or P_NameShort like %1 or p_tm like %1)")
                   .arg(likeOf(t));
    return sql;
}

}   // namespace qm::promotions
