/*
 * Builds the SQL texts, RPC packets, receipts and SMS records for stored value, points and the
 * points plan, and reads answers back into values. Nothing here runs a statement or keeps state:
 * the caller sends what a function returns and hands the resulting DataSet to the matching reader,
 * as with bonusSql and bonusFrom, or kPlanSql and planRow. Small helpers do the quoting, the date
 * range and the member match, and read fields with a fallback. For a top-up the order matters: the
 * balance and member queries must run after the booking, because the receipt and the SMS take the
 * new balance from them.
 */
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/MemberLogic.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QStringList>

namespace qm::members {

namespace {

using qm::sql::quote;

// The percent signs go in before quoting, so the result is one complete literal that like can
// take: li becomes '%li%'.
QString contains(const QString& text) { return quote(QLatin1Char('%') + text + QLatin1Char('%')); }

QString number(Currency c) { return c.toString(); }

// The index is tested first, so value is not called with -1 or on an empty set; to the caller a
// missing column looks like an empty text.
QString text(const DataSet& row, const char* field)
{
    const int i = row.fieldIndex(QLatin1String(field));
    return i < 0 || row.isEmpty() ? QString() : row.value(i).toString();
}

// Guarded like text, with a zero amount as the fallback. A column dropped from a select therefore
// shows up as 0 on a receipt, not as an error.
Currency money(const DataSet& row, const char* field)
{
    const int i = row.fieldIndex(QLatin1String(field));
    return i < 0 || row.isEmpty() ? Currency() : row.value(i).toCurrency();
}

qint64 whole(const DataSet& row, const char* field)
{
    const int i = row.fieldIndex(QLatin1String(field));
    return i < 0 || row.isEmpty() ? 0 : row.value(i).toInt();
}

// False covers three cases: no such column, no row, and a stored false.
bool flag(const DataSet& row, const char* field)
{
    const int i = row.fieldIndex(QLatin1String(field));
    return i >= 0 && !row.isEmpty() && row.value(i).toBool();
}

// True is written as -1, the same value specialPointsSql stores in p_jf_zt.
QString bit(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

// Compares the first ten characters as text, which works because yyyy-mm-dd sorts like the date.
// Cutting off the time keeps the last day whole: 2024-03-31 18:20 becomes 2024-03-31 and still
// passes an end of 2024-03-31. The clause starts with a bare "and", so the caller must put a space
// or a line break before it.
QString period(const char* column, const QDate& from, const QDate& to)
{
    const QString c = QString::fromLatin1(column);
    return QStringLiteral("and left(%1,10)>=%2 and left(%1,10)<=%3 ")
        .arg(c, quote(qm::fmt::date(from)), quote(qm::fmt::date(to)));
}

// Code, name or initials of the member hold the text (the code column as the part names it).
QString memberMatch(const QString& codeColumn, const QString& t)
{
    // Both values go into one arg call, which replaces in a single pass. The text 25 becomes
    // '%25%', which looks like a place marker, and a second arg call would overwrite it.
    return QStringLiteral("(%1 like %2 or M_Name like %2 or M_NameShort like %2)").arg(codeColumn, contains(t));
}

// The top-up packet: member code and account at their columns' width (50), so that no long
// code or account name is cut on the way.
constexpr PacketField kTopUpFields[] = {
    {"m_id", FieldType::String, 50},     {"ssje", FieldType::Currency, 0}, {"yhje", FieldType::Currency, 0},
    {"u_name", FieldType::String, 20},   {"bz", FieldType::String, 100},   {"fkfs", FieldType::String, 50},
    {"Chain_ID", FieldType::String, 20}, {"Print", FieldType::Boolean, 0},
};

// pointsPacket lists its values without names, so they have to stay in this order.
constexpr PacketField kPointsFields[] = {
    {"M_id", FieldType::String, 50},
    {"M_Integral", FieldType::Integer, 0},
    {"Integral_bz", FieldType::String, 100},
    {"U_Name", FieldType::String, 20},
};

}   // namespace

// Starts from the members with M_State=0 and adds a condition only for what is given; a blank
// search adds none. The or-chain is bracketed, so that the type condition applies to all four
// columns and not just to the last.
QString memberListSql(const QString& search, const QString& type)
{
    QString sql = QStringLiteral(" select * from Member where M_State=0");
    const QString t = search.trimmed();
    if (!t.isEmpty())
        sql += QStringLiteral(" and (M_ID like %1 or M_Name like %1 or M_NameShort like %1 or M_Tel like %1)")
                   .arg(contains(t));
    if (!type.isEmpty() && type != kAllTypes) sql += QStringLiteral(" and M_Type=") + quote(type);
    return sql;
}

// Takes the highest bonus within reach, which need not belong to the highest threshold: with tiers
// 100 giving 20 and 500 giving 10, an amount of 600 yields 20. The aggregate returns one row even
// when no tier matches.
QString bonusSql(Currency amount)
{
    return QStringLiteral("select max(yhje) from hyczyh where czje<= ") + number(amount) + QLatin1Char(' ');
}

Currency bonusFrom(const DataSet& answer)
{
    if (!answer.active() || answer.isEmpty() || answer.fieldCount() == 0) return Currency();
    // Read by position, because the max column of bonusSql has no name.
    const Value v = answer.valueAt(0, 0);
    return v.isNull() ? Currency() : v.toCurrency();
}

// The values follow the order of kTopUpFields; the last one, for Print, is sent without a value.
// The member code is trimmed here, while the receipt and the SMS take it as it stands in t.
rpc::Variant topUpPacket(const TopUp& t)
{
    return oneRow(kTopUpFields,
                  {t.memberId.trimmed(), Value(t.received), Value(t.bonus), t.operatorName, t.remark, t.account,
                   t.chainId, Value()});
}

QString topUpQuestion(const QString& memberId, const QString& amountText, const QString& bonusText,
                      const QString& account)
{
    return QStringList{QStringLiteral("会员编号：") + memberId, QStringLiteral("实收金额：") + amountText,
                       QStringLiteral("优惠金额：") + bonusText, QStringLiteral("收款账户：") + account,
                       QStringLiteral("请确定以前的交费信息是否正确？")}
        .join(QLatin1Char('\r'));
}

QString balanceAfterTopUpSql(const QString& memberId)
{
    return QStringLiteral("select M_Money,M_Integral from Member where M_ID=") + quote(memberId);
}

// Selects what topUpSms reads. A column removed here would leave its SMS field empty or 0 without
// any error, since the field readers fall back silently.
QString memberAfterTopUpSql(const QString& memberId)
{
    return QStringLiteral("select M_ID,M_Name,M_Integral,M_Money,M_Consume,M_Tel from Member where M_ID=")
        + quote(memberId);
}

QString reprintMemberSql(const QString& memberId)
{
    return QStringLiteral("select M_Money,M_Integral,M_ID,M_name from Member where M_ID=") + quote(memberId);
}

TPrint_Hycz topUpReceipt(const TopUp& t, const QString& memberName, const DataSet& balance, const QDateTime& now)
{
    TPrint_Hycz r;
    r.hykh = t.memberId;
    r.hymc = memberName;
    r.rq = qm::fmt::dateTime(now);
    // The balance comes from the query and is not computed from received and bonus, so the query
    // has to follow the booking.
    r.knje = money(balance, "M_Money");
    r.czje = t.received;
    r.yhje = t.bonus;
    r.czy = t.operatorName;
    r.fkfs = t.account;
    r.bz = t.remark;
    return r;
}

// Code, name and balance come from the member row, while time, amounts, operator, account and
// remark come from the history row. Both cursors must already be in place, since nothing is moved
// here.
TPrint_Hycz reprintReceipt(const DataSet& historyRow, const DataSet& member)
{
    TPrint_Hycz r;
    r.hykh = text(member, "M_ID");
    r.hymc = text(member, "M_Name");
    r.knje = money(member, "M_Money");
    r.rq = text(historyRow, "M_DataTime");
    r.czje = money(historyRow, "M_M_Money");
    r.yhje = money(historyRow, "M_Yh_Money");
    r.czy = text(historyRow, "U_Name");
    r.fkfs = text(historyRow, "Settlement");
    r.bz = text(historyRow, "M_M_bz");
    return r;
}

Thyxx_SMS topUpSms(const TopUp& t, const DataSet& member, const QString& templateText)
{
    Thyxx_SMS s;
    s.hykh = t.memberId;
    s.hymc = text(member, "M_Name");
    s.lxdh = text(member, "M_Tel");
    s.jfje = t.received;
    s.knje = money(member, "M_Money");
    s.ljxf = money(member, "M_Consume");
    s.dqjf = int(whole(member, "M_Integral"));
    s.zsje = t.bonus;
    // The template goes in as it is; no placeholders are filled in here.
    s.SMS_nr = templateText;
    s.Sms_lx = QStringLiteral("会员交费");
    s.Send_zt = true;
    return s;
}

// M_Money is a table here and also a column of Member, and both tables have M_ID, hence the
// qualified names. The inner join leaves out top-ups whose member row no longer exists. Joining
// with line breaks keeps the clauses apart, as period begins without a space.
QString topUpHistorySql(const QDate& from, const QDate& to, const QString& search, const QString& chainId)
{
    QStringList lines{
        // The sum typed as money, so that the server streams the rows into the reply as they come.
        QStringLiteral(
            "select M_Money.M_ID,M_Name,M_DataTime,M_M_Money,M_Yh_Money,convert(money,M_M_Money+M_Yh_Money) as zje,"
            "Settlement,"),
        QStringLiteral("M_Money.U_Name,M_M_bz from M_Money,Member where M_Money.M_ID=Member.M_ID"),
        period("M_DataTime", from, to)};
    const QString t = search.trimmed();
    if (!t.isEmpty()) lines << QStringLiteral(" and ") + memberMatch(QStringLiteral("M_Money.M_ID"), t);
    if (chainId != QStringLiteral("01")) lines << QStringLiteral(" and M_Money.Chain_ID=") + quote(chainId);
    return lines.join(QLatin1Char('\n'));
}

QString tierDescription(const QString& thresholdText, const QString& bonusText)
{
    return QStringLiteral("储值[") + thresholdText + QStringLiteral("]元，赠送[") + bonusText + QStringLiteral("]元");
}

// Both forms write the same four columns, and bonusSql later looks up czje and yhje from them.
QString tierSaveSql(qint64 tag, const QString& name, Currency threshold, Currency bonus, const QString& description)
{
    if (tag != 0)
        return QStringLiteral(" update hyczyh set mc=%1, czje=%2,yhje=%3, bz=%4 where id=%5")
            .arg(quote(name), number(threshold), number(bonus), quote(description))
            .arg(tag);
    return QStringLiteral(" insert into hyczyh(mc,czje,yhje,bz) values(%1,%2,%3,%4)")
        .arg(quote(name), number(threshold), number(bonus), quote(description));
}

rpc::Variant pointsPacket(const PointsChange& c)
{
    return oneRow(kPointsFields, {c.memberId.trimmed(), Value(c.change), c.remark, c.operatorName});
}

QString remarkChoicesSql(bool increase)
{
    return increase ? QStringLiteral("select jfbz_add from Sys_Setup")
                    : QStringLiteral("select jfbz_dec from Sys_Setup");
}

// There is no where clause, so the update reaches every row of Sys_Setup.
QString remarkChoicesSaveSql(bool increase, const QString& lines)
{
    return (increase ? QStringLiteral("update Sys_Setup set jfbz_add=")
                     : QStringLiteral("update Sys_Setup set jfbz_dec="))
        + quote(lines.trimmed());
}

// Joins three selects with union all, so that equal rows are kept and the column names come from
// the first select. A sale can appear twice: one that earned 12 points and spent 100 gives a row
// of 12 and a row of -100, together -88. Each part needs its own date and member conditions,
// because a where clause covers only its own select.
QString pointsHistorySql(const QDate& from, const QDate& to, const QString& search)
{
    const QString t = search.trimmed();
    const QString dates = QLatin1Char(' ') + period("Date_Time", from, to);
    // The sales parts match on pj_ck.C_id, the manual part on M_Integral.M_ID, so the clause
    // cannot be shared by all three.
    const QString sales = t.isEmpty() ? QString()
                                      : QStringLiteral(" and ") + memberMatch(QStringLiteral("pj_ck.C_id"), t);
    QStringList lines{QStringLiteral(" select M_Integral.M_ID,M_Name,Date_Time,Integral,M_Integral.U_Name,Integral_bz"),
                      QStringLiteral(" from M_Integral,Member where M_Integral.M_ID=Member.M_ID"), dates};
    if (!t.isEmpty()) lines << QStringLiteral("and ") + memberMatch(QStringLiteral("M_Integral.M_ID"), t);
    lines << QStringLiteral(" union all")
          << QStringLiteral(" select pj_ck.C_id as M_ID,M_Name,Date_Time,jf as Integral,pj_ck.U_Name,'销售积分'")
          << QStringLiteral(" from pj_ck,Member where pj_ck.C_id=Member.M_ID and jf<>0") << dates;
    if (!t.isEmpty()) lines << sales;
    lines << QStringLiteral(" union all")
          << QStringLiteral(
                 " select pj_ck.C_id as M_ID,M_Name,Date_Time,-xf_jf as Integral,pj_ck.U_Name,'积分消费扣除'")
          << QStringLiteral(" from pj_ck,Member where pj_ck.C_id=Member.M_ID and xf_jf<>0") << dates;
    if (!t.isEmpty()) lines << sales;
    return lines.join(QLatin1Char('\n'));
}

// Each field is overwritten, so the defaults of PlanRow do not survive an empty plan or a missing
// column: mode and multiple then become 0, not 1 and 2.
PlanRow planRow(const DataSet& plan)
{
    PlanRow p;
    const qint64 mode = whole(plan, "jf_zt");
    // Only a number outside the range turns into 1: a stored 5 gives 1, a stored 0 stays 0.
    p.mode = mode >= 0 && mode <= 2 ? int(mode) : 1;
    p.amount = money(plan, "jf_je");
    const int points = plan.fieldIndex(QStringLiteral("jf_jf"));
    p.points = points < 0 || plan.isEmpty() ? 0 : plan.value(points).toDouble();
    p.noSpecialPrice = flag(plan, "jf_tjsp");
    p.multipleMode = int(whole(plan, "jf_Double_zt"));
    // Only the first ten characters are parsed, so a time after the date does no harm.
    p.from = qm::fmt::parseDate(text(plan, "rq1").trimmed().left(10));
    p.to = qm::fmt::parseDate(text(plan, "rq2").trimmed().left(10));
    p.weekdays = weekdaysOf(text(plan, "rq3"));
    p.birthday = flag(plan, "jf_Double_sr");
    p.multiple = whole(plan, "jf_Double_sl");
    p.pointsPerYuan = whole(plan, "jfxf");
    return p;
}

QString weekdaysText(const std::array<bool, 7>& days)
{
    QString s;
    for (bool d : days) s += d ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Inverse of weekdaysText. A short text leaves the remaining days off, characters after the
// seventh are ignored, and anything but 1 counts as off: 101 gives Sunday and Tuesday.
std::array<bool, 7> weekdaysOf(const QString& rq3)
{
    std::array<bool, 7> days{};
    for (int i = 0; i < 7 && i < rq3.size(); ++i) days[std::size_t(i)] = rq3[i] == u'1';
    return days;
}

// This save, multipleSaveSql and paymentRateSql write separate columns of the plan row, so one can
// be sent without undoing another. None has a where clause, which relies on Member_JF holding a
// single row.
QString planSaveSql(int mode, Currency amount, double points, bool noSpecialPrice)
{
    return QStringLiteral(" update Member_JF set jf_zt=%1, jf_je=%2,jf_jf=%3,jf_tjsp=%4")
        .arg(mode)
        .arg(number(amount), qm::fmt::general(points), bit(noSpecialPrice));
}

QString multipleSaveSql(int multipleMode, const QDate& from, const QDate& to, const QString& rq3, bool birthday,
                        qint64 multiple)
{
    return QStringLiteral(
               " update Member_JF set  jf_Double_zt=%1 ,rq1=%2 ,rq2=%3 ,rq3=%4,jf_Double_sr=%5,jf_Double_sl=%6")
        .arg(multipleMode)
        .arg(quote(qm::fmt::date(from)), quote(qm::fmt::date(to)), quote(rq3), bit(birthday))
        .arg(multiple);
}

QString paymentRateSql(qint64 pointsPerYuan)
{
    return QStringLiteral(" update Member_JF set jfxf=%1").arg(pointsPerYuan);
}

QString categoryRateSql(qint64 categoryId, Currency rate)
{
    return QStringLiteral("update Part_Class set jf=%1 where id=%2").arg(number(rate)).arg(categoryId);
}

// The left join keeps goods whose P_Specifications matches no category; their cx is null. The
// categories are spliced in as given, so the caller must pass codes already quoted and separated
// by commas.
QString specialGoodsSql(const QString& search, const QString& categories)
{
    QString sql = QStringLiteral(
        "select PartBasic.P_ID,P_Name,P_NameShort,P_Type,P_Specifications,P_Tm,P_Brand,P_Unit,P_Tm1,Kc_SP,P_pz,P_gn,"
        "P_A_Unit,Unit_Connec,Unit_Connec_BZ,P_Costing,P_StockUp,P_StockDown,P_Useful_Life,P_Address,P_BZ,P_StopUse,"
        "P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,"
        "P_MinimumPrice,P_Member_Price,Lately_PurchasePrice,Part_Class.NoteName as cx,tc,Tc_Money,p_jf,p_jf_zt"
        " from PartBasic left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num"
        " where P_ID<>'' and P_StopUse =0");
    const QString t = search.trimmed();
    if (!t.isEmpty()) {
        const QString c = contains(t);
        sql += QStringLiteral(
                   " and (P_ID like %1 or P_Name like %1 or P_NameShort like %1 or P_Type like %1 or P_Brand like %1")
                   .arg(c);
        // Either branch closes the bracket opened above. Without it the category condition would
        // bind only to the last or.
        sql += categories.isEmpty() ? QStringLiteral(" or P_tm like %1)").arg(c) : QStringLiteral(")");
    }
    if (!categories.isEmpty()) sql += QStringLiteral(" and P_Specifications in(") + categories + QLatin1Char(')');
    return sql;
}

// Switching off stores 0 points whatever is passed in. The goods code is appended after arg has
// run, so a percent sign in it is not taken for a marker.
QString specialPointsSql(const QString& goodsId, bool on, qint64 points)
{
    const QString set = on ? QStringLiteral(" update PartBasic set p_jf_zt=-1,p_jf=%1").arg(points)
                           : QStringLiteral(" update PartBasic set p_jf_zt=0,p_jf=0");
    return set + QStringLiteral("  where p_id=") + quote(goodsId);
}

}   // namespace qm::members
