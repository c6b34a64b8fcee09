// Company data, the operator's own password change, the database upgrade and the
// initialisation that clears an account set back to its settings. Each answers inside the
// dispatcher's one transaction, so a refusal or a failure half-way leaves everything as it was.
#include "server/app/SystemHandlers.h"
#include "core/session/Rights.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/ServerRights.h"
#include "platform/password/PasswordHash.h"
#include "server/posting/CourierFee.h"
#include "server/posting/Initialization.h"
#include "server/posting/Posting.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/Schema.h"
#include "server/schema/TableClasses.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlTranslator.h"
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <map>
#include <set>

namespace qm::server {

namespace {

using qm::sql::Result;

// 2,097,152 bytes; the test below uses "greater than", so a logo of exactly this size is accepted.
constexpr qsizetype kLogoLimit = 2 * 1024 * 1024;

// A JPEG stream opens with the bytes FF D8 FF. Data shorter than three bytes fails the test, so
// the caller must let an empty logo through by itself.
bool isJpeg(const QByteArray& bytes) { return bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)); }

// Whether the operator may do what the right guards (ServerRights.h: only "1" grants).
bool holds(sql::Database& db, const QString& operatorName, rights::Right right, QString* error)
{
    // False has two meanings: with error still empty the right is not held, with a text in it the
    // lookup failed. Callers pick their message by that, so error must be empty on entry.
    return operatorHolds(db, operatorName, right, error);
}

// Callers refuse when this fails, and the shared transaction then takes back the change as well:
// no logged change stays without its entry. The error text is touched only on failure.
bool writeLog(sql::Database& db, const QString& operatorName, const QString& content, QString* error)
{
    const Result r = db.execNative(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
        {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), operatorName, content});
    if (!r.ok) *error = r.error;
    return r.ok;
}

// ---- Update_Company

int updateCompany(CallContext& c)
{
    const rpc::Variant& logo = c.arg("v0");
    const QByteArray bytes = logo.toBytes();
    if (!bytes.isEmpty() && !isJpeg(bytes)) return c.refuse(QStringLiteral("企业标识必须为JPEG格式的图片！"));
    if (bytes.size() > kLogoLimit) return c.refuse(QStringLiteral("企业标识图片不能超过2MB！"));
    // No bytes means no logo: null is stored, and since the update always sets C_Image, saving
    // without a picture removes the earlier one.
    const qm::Value image = bytes.isEmpty() ? qm::Value() : qm::Value(bytes);
    // The order must follow ?1 to ?7, which both statements below share.
    const QList<qm::Value> values{c.text("C_Name"),
                                  c.text("C_Address"),
                                  c.text("C_PostalCode"),
                                  c.text("C_Fax"),
                                  c.text("C_Tel"),
                                  c.text("C_Net"),
                                  image};
    // The update has no where clause because Company is kept as a single row. No row affected
    // means the table is still empty, and the same values are then inserted as its first row.
    Result r = c.db->execNative(QStringLiteral("update Company set C_Name = ?1, C_Address = ?2, C_PostalCode = ?3, "
                                               "C_Fax = ?4, C_Tel = ?5, C_Net = ?6, C_Image = ?7"),
                                values);
    if (r.ok && r.rowsAffected == 0)
        r = c.db->execNative(
            QStringLiteral("insert into Company (C_Name, C_Address, C_PostalCode, C_Fax, C_Tel, C_Net, "
                           "C_Image) values (?1, ?2, ?3, ?4, ?5, ?6, ?7)"),
            values);
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// ---- Update_Data

int updateData(CallContext& c)
{
    // Gives the migration numbers already recorded. Without a schema_version table the set is
    // empty, so every migration counts as new; a failed query is told apart from that only by the
    // error text.
    const auto appliedNumbers = [&c](QString* error) {
        std::set<qint64> out;
        if (!c.db->hasTable(QStringLiteral("schema_version"))) return out;
        const Result r = c.db->queryNative(QStringLiteral("select version from schema_version"));
        if (!r.ok) *error = r.error;
        for (const auto& row : r.packet.rows) out.insert(row[0].toInt());
        return out;
    };
    QString error;
    // Must be read before migrate runs: the report lists the migrations missing from this set, and
    // read afterwards it would find none of them missing.
    const std::set<qint64> before = appliedNumbers(&error);
    if (!error.isEmpty()) return c.refuse(error);
    if (!schema::migrate(*c.db, &error)) return c.refuse(error);
    QStringList applied;
    // A successful migrate is taken to have applied the whole list. Numbers are padded to four
    // digits, so migration 7 is reported as "0007" and its name.
    for (const schema::Migration& m : schema::migrations())
        if (!before.count(m.number))
            applied << QStringLiteral("%1 %2").arg(m.number, 4, 10, QLatin1Char('0')).arg(QString::fromUtf8(m.name));
    c.setReply(applied.isEmpty() ? QStringLiteral("数据库已是最新版本，没有需要升级的内容。")
                                 : QStringLiteral("已升级：\r\n") + applied.join(QStringLiteral("\r\n")));
    return 0;
}

// ---- Update_Initialization

bool validDate(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid(); }

int updateInitialization(CallContext& c)
{
    // The operator comes from the connection's sign-in, not from an argument of the call, and the
    // right is checked before any argument is looked at.
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(signInRequiredText());
    QString error;
    if (!holds(*c.db, who->operatorName, rights::Initialization, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("您没有系统初始化的权限！") : error);
    const int mode = int(c.integer("zt"));
    const QString from = c.text("rq1").trimmed();
    const QString to = c.text("rq2").trimmed();
    if (mode < 1 || mode > 4) return c.refuse(QStringLiteral("初始化方式不正确！"));
    // Only mode 4 works on a period, so only there are the dates checked; the other modes pass
    // them on as they came.
    if (mode == 4) {
        if (!validDate(from) || !validDate(to))
            return c.refuse(QStringLiteral("营业时间必须是有效的日期（yyyy-mm-dd）！"));
        // Comparing the texts is enough, since validDate has fixed the zero-padded year-month-day
        // form, which sorts like the dates: "2024-02-01" is greater than "2024-01-31". Equal dates
        // pass and mean one day.
        if (from > to) return c.refuse(QStringLiteral("开始日期不能晚于结束日期！"));
    }
    posting::Operator op;
    if (!posting::operatorNamed(*c.db, who->operatorName, &op, &error)) return c.refuse(error);
    if (!posting::initializeAccountSet(*c.db, op, mode, from, to, &error)) return c.refuse(error);
    const QString content = mode == 4 ? QStringLiteral("系统初始化：方式4，清除%1至%2的营业数据").arg(from, to)
                                      : QStringLiteral("系统初始化：方式%1").arg(mode);
    // Logged after the engine has finished, so the clearing cannot remove its own entry.
    if (!writeLog(*c.db, who->operatorName, content, &error)) return c.refuse(error);
    c.setReply(QString());
    return 0;
}

}   // namespace

// No value hands the statement back to the caller; a number means it was answered here, refusals
// included. The client's text is never run: only the name and password recognised in it go into a
// statement of our own.
std::optional<int> answerPasswordChange(CallContext& c, const QString& sqlText)
{
    const std::optional<sql::PasswordChange> change = sql::passwordChange(sqlText);
    if (!change) return std::nullopt;
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(signInRequiredText());
    QString error;
    // One's own password needs no right. The names are compared with case, like the binary
    // collation in the update, so "admin" is another operator to someone signed in as "Admin".
    if (who->operatorName != change->userName && !holds(*c.db, who->operatorName, rights::Operators, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("只能修改当前操作员自己的密码！") : error);
    // A password of spaces only is no password.
    const QString password = change->password.trimmed().isEmpty() ? QString() : change->password;
    // Only an all-blank password is replaced by the empty one; spaces around other characters are
    // kept and hashed with them.
    const Result r = c.db->execNative(QStringLiteral("update Users set U_Pass = ?1 where U_Name = ?2 collate binary"),
                                      {hashPassword(password), change->userName});
    if (!r.ok) return c.refuse(r.error);
    if (r.rowsAffected == 0) return c.refuse(QStringLiteral("用户名不存在！"));
    c.setReply(QString());
    return 0;
}

std::optional<int> answerCourierChange(CallContext& c, const QString& sqlText)
{
    const std::optional<sql::CourierChange> change = sql::courierChange(sqlText);
    if (!change) return std::nullopt;
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(signInRequiredText());
    // The right of the forms that send it, from the one list of client writes; the change moves
    // the sale's cost, so the log keeps who made it.
    OperatorRights op;
    QString error;
    if (!readOperatorRights(*c.db, who->operatorName, &op, &error))
        return c.refuse(error.isEmpty() ? signInRequiredText() : error);
    // The right is asked for each column the change may write, and the first refusal ends the
    // call; an empty text means the column is allowed.
    for (const char* column : {"Kdmc", "Kdje", "XS_CB", "Kddh"})
        if (const QString refusal = clientWriteRefusal(op, sql::Database::ClientWriter::Write::Update,
                                                       QStringLiteral("PJ_CK"), QLatin1String(column));
            !refusal.isEmpty())
            return c.refuse(refusal);
    // Parsed before the engine is called, so a fee that is no number is refused and not booked as
    // some other amount.
    const std::optional<qm::Currency> fee = qm::Currency::parse(change->fee);
    if (!fee) return c.refuse(QStringLiteral("快递费用必须是数字，请重新输入！"));
    if (!posting::changeCourierFee(*c.db, change->number, change->courier, *fee, change->waybill, &error))
        return c.refuse(error);
    // All four texts go into one arg call, which fills the places in a single pass: a "%1" inside
    // a courier name or waybill stays plain text.
    if (!writeLog(*c.db, who->operatorName,
                  QStringLiteral("修改销售单%1的快递信息：%2，快递费%3，快递单号%4")
                      .arg(change->number, change->courier.isEmpty() ? QStringLiteral("无") : change->courier,
                           fee->toFixed(2), change->waybill),
                  &error))
        return c.refuse(error);
    c.setReply(QString());
    return 0;
}

std::optional<int> answerLogClearing(CallContext& c, const QString& sqlText)
{
    const std::optional<sql::ClearingOfTable> clearing = sql::clearingOf(sqlText);
    // The clearing of any other table is left to the caller; the table name matches in whatever
    // case it was typed.
    if (!clearing || clearing->table.compare(QLatin1String("UseLog"), Qt::CaseInsensitive) != 0) return std::nullopt;
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(signInRequiredText());
    QString error;
    if (!holds(*c.db, who->operatorName, rights::DeleteLog, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("您没有删除日志的权限！") : error);
    const Result r = c.db->execNative(QStringLiteral("delete from UseLog"));
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

void registerSystemHandlers(MethodDispatcher& d)
{
    // Only these three are called by method name. The answer functions above are reached through
    // the text of a client statement, so they have no entry here.
    d.registerHandler("Update_Company", updateCompany);
    d.registerHandler("Update_Data", updateData);
    d.registerHandler("Update_Initialization", updateInitialization);
}

}   // namespace qm::server
