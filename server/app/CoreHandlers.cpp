// The methods the stand-in server answers so far: the connection probe, the account-set
// list, operator sign-in, the operation log and the two generic SQL methods.
#include "server/app/AccountRegistry.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/HandlerTools.h"
#include "platform/password/PasswordHash.h"
#include "server/app/ServerRights.h"
#include "server/app/SystemHandlers.h"
#include "server/schema/ConstraintMessages.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlTables.h"
#include <QDateTime>
#include <QDebug>
#include <optional>

namespace qm::server {

namespace {

int fieldIndex(const qm::PacketContent& p, const QString& name)
{
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// No packet leaves the server with a password in it, hashed or not.
void blankPasswords(qm::PacketContent& p)
{
    const int i = fieldIndex(p, QStringLiteral("U_Pass"));
    if (i < 0) return;
    for (auto& row : p.rows) row[std::size_t(i)] = qm::Value(QString());
}

void dropField(qm::PacketContent& p, int i)
{
    p.fields.removeAt(i);
    for (auto& row : p.rows) row.erase(row.begin() + i);
}

int echoString(CallContext& c)
{
    c.stringResult = c.text("T_Str");
    return 0;
}

int getAccount(CallContext& c)
{
    c.set("v1", packetOf(c.registry.listPacket()));
    return 0;
}

// The password check runs on a reader beside the writers; the dispatcher keeps a proved password
// for czydl and delays a failed attempt's answer. What it writes (a password found in clear,
// now hashed; the log line of a failed attempt) goes out after the answer.
int yzUse(CallContext& c)
{
    const QString name = c.text("U_Name");
    c.passwordCheck = CallContext::PasswordCheck{name, false, false};
    const qm::sql::Result r = c.db->queryNative(QStringLiteral("select * from Users where U_Name = ?1 collate binary"),
                                                {name});
    if (!r.ok) return c.refuse(r.error);
    if (r.packet.rows.empty()) return c.refuse(QStringLiteral("用户名不存在！"));
    c.passwordCheck->known = true;
    qm::PacketContent row = r.packet;
    const int pass = fieldIndex(row, QStringLiteral("U_Pass"));
    const QString stored = pass >= 0 ? row.rows[0][std::size_t(pass)].toString() : QString();
    bool rehash = false;
    if (pass < 0 || !verifyPassword(c.text("U_mm"), stored, &rehash)) {
        c.laterWrites.push_back({QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
                                 {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), name,
                                  QStringLiteral("登录失败：密码错误（%1）").arg(c.session.peer)}});
        return c.refuse(QStringLiteral("密码错误！"));
    }
    if (rehash) {
        // A password found in clear is replaced by its hash at the first sign-in that knows it,
        // unless it was changed meanwhile.
        c.laterWrites.push_back(
            {QStringLiteral("update Users set U_Pass = ?1 where U_Name = ?2 collate binary and U_Pass = ?3"),
             {hashPassword(c.text("U_mm")), name, stored}});
    }
    c.passwordCheck->proved = true;
    dropField(row, pass);
    c.set("v0", packetOf(row));
    c.setReply(QString());
    return 0;
}

// The log line names the operator signed in on the connection, whatever name the caller sent.
int insertLogSys(CallContext& c)
{
    const std::optional<SignIn> who = c.signIn();
    if (!who) return c.refuse(signInRequiredText());
    const qm::sql::Result r = c.db->execNative(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
        {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), who->operatorName,
         c.text("Content")});
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// A client's SQL text past its cap is refused before anything parses it.
std::optional<QString> textTooLong(const CallContext& c, const QString& text)
{
    // UTF-8 takes at most three bytes per UTF-16 unit; counting exactly only near the cap.
    const qint64 cap = c.limits().maxSqlText;
    if (qint64(text.size()) * 3 <= cap) return std::nullopt;
    const qint64 bytes = text.toUtf8().size();
    if (bytes <= cap) return std::nullopt;
    return QStringLiteral("SQL 语句过长（%1 字节，上限 %2 字节）。").arg(bytes).arg(cap);
}

// A write the schema refused reaches the user as the system's message; the log keeps the
// database's own text.
QString refusalOfClientWrite(const QString& databaseError)
{
    if (!schema::isConstraintError(databaseError)) return databaseError;
    qInfo().noquote() << "client write refused:" << databaseError;
    return schema::userMessageFor(databaseError);
}

// Before the write turn, on a reader: a text past its cap is refused before anything parses it,
// and the text is translated here, so that the turn is not held while it is.
int exeSqlBeforeTurn(CallContext& c)
{
    const QString text = c.text("SqlStr");
    if (const auto tooLong = textTooLong(c, text)) return c.refuse(*tooLong);
    QString error;
    if (!c.db->pretranslate(text, &error)) return c.refuse(error);
    return 0;
}

int exeSql(CallContext& c)
{
    const QString text = c.text("SqlStr");
    // The one write of U_Pass client SQL may make, and never as the clear text it names.
    if (const std::optional<int> answer = answerPasswordChange(c, text)) return *answer;
    // The two other statements of the programs that write what the server books.
    if (const std::optional<int> answer = answerCourierChange(c, text)) return *answer;
    if (const std::optional<int> answer = answerLogClearing(c, text)) return *answer;
    const std::optional<SignIn> who = c.signIn();
    const ClientWriterScope writer(*c.db, who ? std::optional(who->operatorName) : std::nullopt);
    qm::sql::Database::ClientScope scope(*c.db);
    const qm::sql::Result r = c.db->execWithoutRows(text);
    if (!r.ok) return c.refuse(refusalOfClientWrite(r.error));
    c.setReply(QString());
    return 0;
}

// Before the call's database turn, on a reader: the text's size, what it may read before
// sign-in, and whether it writes; one that writes is translated here, outside the write turn.
int getSearchDataBeforeTurn(CallContext& c)
{
    const QString text = c.text("SqlStr");
    if (const auto tooLong = textTooLong(c, text)) return c.refuse(*tooLong);
    const bool reads = c.db->readsOnly(text);
    if (c.beforeSignIn) {
        // Before sign-in a text may read what the sign-in dialogs read, and write nothing.
        QString error;
        const std::optional<QStringList> tables = reads ? qm::sql::tablesRead(*c.db, text, &error) : std::nullopt;
        if (!tables) return c.refuse(error.isEmpty() ? c.signInRefusal() : error);
        for (const QString& table : *tables)
            if (!MethodDispatcher::tablesReadableBeforeSignIn().contains(table)) return c.refuse(c.signInRefusal());
    }
    if (reads) return 0;
    c.writeTurn = true;
    QString error;
    if (!c.db->pretranslate(text, &error)) return c.refuse(error);
    return 0;
}

int getSearchData(CallContext& c)
{
    const QString text = c.text("SqlStr");
    qm::sql::Database::ClientScope scope(*c.db);
    QByteArray packet;
    if (!c.writeTurn) {
        // Encoded as the rows are stepped: the packet is the only copy of the result.
        const qm::sql::Result r = c.db->queryPacket(text, c.limits().maxReply, &packet, c.replyGrowth());
        if (!r.ok) return c.refuse(r.error);
    } else {
        // A batch whose last statement is a select (an insert, then scope_identity()) answers
        // with that select's rows; it runs as a write, in this call's one transaction.
        const std::optional<SignIn> who = c.signIn();
        const ClientWriterScope writer(*c.db, who ? std::optional(who->operatorName) : std::nullopt);
        qm::sql::Result r = c.db->exec(text, {}, c.replyGrowth());
        if (!r.ok) return c.refuse(refusalOfClientWrite(r.error));
        blankPasswords(r.packet);
        packet = qm::PacketCodec::encode(r.packet);
        c.releaseAfterReply(std::move(r.packet));
        if (packet.size() > c.limits().maxReply)
            return c.refuse(QStringLiteral("查询结果过大（%1 字节，上限 %2 字节），请缩小查询范围。")
                                .arg(packet.size())
                                .arg(c.limits().maxReply));
    }
    c.set("V1", rpc::Variant::packet(packet));
    c.setReply(QString());
    return 0;
}

}   // namespace

void registerCoreHandlers(MethodDispatcher& d)
{
    d.registerHandler("EchoString", echoString);
    d.registerHandler("Get_Account", getAccount);
    d.registerHandler("Yz_use", yzUse);
    d.registerHandler("InsertLog_Sys", insertLogSys);
    d.registerHandler("Exe_SQL", exeSql, exeSqlBeforeTurn);
    d.registerHandler("GetSearchData", getSearchData, getSearchDataBeforeTurn);
    // Registers only the operator whose password this connection proved on this account set;
    // the client id it sends must be the connection's, but proves nothing by itself.
    d.registerHandler("czydl", [&d](CallContext& c) {
        const QString name = c.text("U_Name");
        const QString appId = c.text("AppID");
        if (appId != c.session.user) return c.refuse(QStringLiteral("客户端标识与连接不符！"));
        const std::optional<PasswordProof> proof = c.proof();
        if (!proof || proof->operatorName != name)
            return c.refuse(QStringLiteral("请先验证操作员“%1”的密码！").arg(name));
        const qm::sql::Result r = c.db->queryNative(
            QStringLiteral("select count(*) from Users where U_Name = ?1 collate binary"), {name});
        if (!r.ok) return c.refuse(r.error);
        if (r.packet.rows.empty() || r.packet.rows[0][0].toInt() == 0)
            return c.refuse(QStringLiteral("用户名不存在！"));
        const int version = int(c.integer("Client_Ver"));
        d.recordSignIn(c.session, {name, appId, version, c.text("Client_Database")});
        qInfo().noquote() << "operator" << rpc::printable(name) << "signed in from" << c.session.peer << "client"
                          << rpc::printable(appId) << "version" << version;
        c.setReply(QString());
        return 0;
    });
}

}   // namespace qm::server
