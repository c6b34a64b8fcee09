/*
 * Builds the SQL text for the log viewer and the password change, and the question asked before an
 * initialisation. These functions only return strings; the caller runs or shows them.
 */
#include "backoffice/settings/SystemLogic.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::settings {

QString logQuery(const QDate& from, const QDate& to, const QString& operatorName)
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    // Text in yyyy-MM-dd form sorts in date order, so comparing the first ten characters keeps the
    // late entries of the last day in.
    QString sql = QStringLiteral("select * from UseLog where left(Date_Time,10)>=%1 and left(Date_Time,10)<=%2")
                      .arg(sql::quote(from.toString(f)), sql::quote(to.toString(f)));
    if (!operatorName.isEmpty()) sql += QStringLiteral(" and U_Name =%1").arg(sql::quote(operatorName));
    return sql;
}

QString passwordStatement(const QString& newPassword, const QString& operatorName)
{
    return QStringLiteral("update Users set U_Pass=%1 where U_Name=%2")
        .arg(sql::quote(newPassword.trimmed()), sql::quote(operatorName));
}

QString initializationQuestion(int mode)
{
    static const char* const what[] = {
        "清除所有信息，只保留基本信息",
        "清除所有信息，只保留admin用户",
        "清除所有营业数据，保留库存数据",
        "清除指定时间段的营业数据",
    };
    // Mode 3 reads what[2]; a mode outside 1 to 4 leaves the name empty.
    const QString name = mode >= 1 && mode <= 4 ? QString::fromUtf8(what[mode - 1]) : QString();
    return QStringLiteral("确定要进行系统初始化吗？\r\n初始化方式：%1\r\n初始化后数据不能恢复！").arg(name);
}

}   // namespace qm::settings
