#include "core/sms/SmsCentre.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm {

using sql::quote;

namespace {

// s as a literal inside '%...%'.
QString likeAny(const QString& s) { return quote(QLatin1Char('%') + s + QLatin1Char('%')); }

}   // namespace

QString memberSearchSql(const QString& memberType, const QString& search)
{
    QString sql = QStringLiteral(" select * from Member where M_State=0");
    if (memberType != QStringLiteral("所有类型")) sql += QStringLiteral(" and M_Type=") + quote(memberType);
    if (!search.trimmed().isEmpty()) {
        const QString s = likeAny(search);
        sql += QStringLiteral(" and (M_ID like ") + s + QStringLiteral(" or M_Name like ") + s
            + QStringLiteral(" or M_NameShort like ") + s + QStringLiteral(" or M_Tel like ") + s + QLatin1Char(')');
    }
    return sql;
}

QString customerSearchSql(const QString& search, const QString& selectId)
{
    QString sql = QStringLiteral(
        " select NoteName,C_ID,C_Name,C_NameShort,C_Type,C_Linkman,C_Tel,C_Address,C_ZT,C_Stop,C_Money,C_Birthday,"
        "C_BZ,Customer_Qcje,xszk  from CustomerBasic,Customer_Type where CustomerBasic.C_Type=Customer_Type.Child_Num"
        " and C_Stop=0");
    if (!search.trimmed().isEmpty()) {
        const QString s = likeAny(search);
        sql += QStringLiteral(" and (C_ID like ") + s + QStringLiteral(" or C_Name like ") + s
            + QStringLiteral(" or C_NameShort like ") + s + QStringLiteral(" or C_Tel like ") + s + QLatin1Char(')');
    }
    // SelectID is built from the type tree's own codes, each already a quoted literal.
    if (!selectId.isEmpty()) sql += QStringLiteral(" and C_Type in (") + selectId.mid(1) + QLatin1Char(')');
    return sql;
}

QString smsLogSql(const QDate& from, const QDate& to, const QString& search)
{
    QString sql = QStringLiteral(" select * from SMS_Record where left(Date_Time,10)>=") + quote(fmt::date(from))
        + QStringLiteral(" and left(Date_Time,10)<=") + quote(fmt::date(to));
    if (!search.trimmed().isEmpty()) {
        const QString s = likeAny(search.trimmed());
        sql += QStringLiteral(" and (tel like ") + s + QStringLiteral(" or nr like ") + s + QLatin1Char(')');
    }
    return sql + QStringLiteral(" order by id desc");
}

QStringList collectMobiles(DataSet& rows, const QString& phoneField)
{
    QStringList out;
    if (!rows.active()) return out;
    ControlsDisabled quiet(rows);
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString tel = rows.value(phoneField).toString().trimmed();
        if (tel.startsWith(QLatin1Char('1')) && tel.size() == 11) out << tel;
    }
    rows.first();
    return out;
}

std::optional<BadPhoneLine> firstBadPhoneLine(const QString& list)
{
    qsizetype start = 0;
    while (start <= list.size()) {
        qsizetype end = list.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = list.size();
        const QString raw = list.mid(start, end - start);
        const QString line = raw.trimmed();
        const bool ok = line.isEmpty()
            || ((line.size() == 11 || line.size() == 12)
                && (line.startsWith(QLatin1Char('1')) || line.startsWith(QLatin1Char('0'))));
        if (!ok) return BadPhoneLine{line, start};
        start = end + 1;
    }
    return std::nullopt;
}

QString refusedWordOf(const QString& errorText)
{
    const qsizetype open = errorText.indexOf(QLatin1Char('('));
    const qsizetype close = errorText.indexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) return {};
    return errorText.mid(open + 1, close - open - 1);
}

QDate periodStart(int period, const QDate& today)
{
    switch (period) {
    case 1:
        return today.addDays(1 - today.dayOfWeek());   // Monday (dayOfWeek 1) of this week
    case 2:
        return QDate(today.year(), today.month(), 1);
    case 3:
        return QDate(today.year(), 1, 1);
    case 4:
        return QDate(2000, 1, 1);
    default:
        return today;
    }
}

QString smsLoginSql(const QString& name, const QString& password, int net)
{
    return QStringLiteral("update SMS_SYS set SMS_Name=") + quote(name) + QStringLiteral(",SMS_Pass=") + quote(password)
        + QStringLiteral(",net=") + QString::number(net);
}

QString smsSwitchSql(const QString& column, bool on)
{
    return QStringLiteral("update SMS_SYS set ") + column + QLatin1Char('=')
        + (on ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString smsTemplateSql(const QString& column, const QString& text)
{
    return QStringLiteral("update SMS_SYS set ") + column + QLatin1Char('=') + quote(text);
}

QString smsPasswordSql(const QString& password)
{
    return QStringLiteral("update SMS_SYS set SMS_Pass=") + quote(password);
}

}   // namespace qm
