/*
 * Signs in to an SMS gateway and carries out balance, content check, sending and password calls
 * for callers that pass GBK C strings. Each exported function takes g_lock, and those that need a
 * sign-in use the token in g_session. exchange opens a connection, sends one line and reads one
 * reply, whose leading number becomes the return code. SkInit must succeed first; a reply saying
 * the sign-in is unknown clears the session, and SkInit is needed again.
 */
#include "platform/sms/SmsLibrary.h"

#include "platform/encoding/Gbk.h"
#include "platform/sms/GatewayProtocol.h"
#include "platform/sms/LineSocket.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

Q_LOGGING_CATEGORY(lcSms, "qm.sms")

namespace qm::sms {

namespace {

// A gateway on the shop's LAN answers at once; a dead one must not hold a sending thread
// (and the library lock) for long.
constexpr int kConnectTimeoutMs = 3000;
// Applies to the write and the read separately, so one exchange can take about 3 + 15 + 15 = 33
// seconds after the name lookup.
constexpr int kReplyTimeoutMs = 15000;

struct Session {
    Endpoint endpoint;
    QByteArray token;
    QString account;
};

// Held across the network exchange, so calls from several threads run one after another. It is not
// recursive: the helpers below expect it held and must not take it, which is why SkInit calls
// logoutLocked and not SkLogout.
std::mutex g_lock;
std::optional<Session> g_session;

QString fromGbk(const char* text) { return text ? qm::gbk::decode(QByteArray(text)) : QString(); }

struct Reply {
    int code = kNetworkError;
    QList<QByteArray> fields;   // after the code
};

// The request is taken by value, so adding the protocol tag leaves the caller's list reusable for
// the next endpoint. nullopt covers failed connections, timeouts and malformed replies alike, and
// does not tell whether the gateway acted on the request.
std::optional<Reply> exchange(const Endpoint& to, QList<QByteArray> request)
{
    auto socket = LineSocket::connectTo(to.host, to.port, kConnectTimeoutMs);
    if (!socket) return std::nullopt;
    request.prepend(QByteArray(kProtocolTag));
    if (!socket->writeAll(encodeLine(request), kReplyTimeoutMs)) return std::nullopt;
    const auto line = socket->readLine(kReplyTimeoutMs, kMaxLineBytes);
    if (!line) return std::nullopt;
    auto fields = decodeLine(*line);
    if (!fields || fields->isEmpty()) return std::nullopt;
    bool ok = false;
    Reply r;
    r.code = fields->takeFirst().toInt(&ok);
    if (!ok) return std::nullopt;
    r.fields = std::move(*fields);
    return r;
}

QString field(const Reply& r, qsizetype i) { return i < r.fields.size() ? QString::fromUtf8(r.fields[i]) : QString(); }

// Whole numbers only: a caller that cuts the list at the returned size never sees half
// a number.
void writeNumberList(char* buffer, int& size, const QString& crlfList)
{
    // size carries the capacity in and the bytes used out. With two 11-digit numbers, 24 bytes
    // hold both and leave no room for a NUL; 23 hold the first alone, and size becomes 11. Callers
    // must go by size, as the NUL is written only when there is room.
    const int capacity = std::max(size, 0);
    int used = 0;
    if (buffer) {
        for (const QString& number : crlfList.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // The separator belongs to the number after it, so a number that does not fit leaves
            // no dangling CRLF.
            const QByteArray piece = (used > 0 ? QByteArray("\r\n") : QByteArray()) + qm::gbk::encode(number);
            if (used + piece.size() > capacity) break;
            std::memcpy(buffer + used, piece.constData(), static_cast<size_t>(piece.size()));
            used += static_cast<int>(piece.size());
        }
        if (used < capacity) buffer[used] = '\0';
    }
    size = used;
}

void writeText(char* buffer, const QString& text)
{
    if (!buffer) return;
    // One byte is kept for the NUL; a non-null buffer must offer kCheckBufferSize bytes.
    const QByteArray bytes = qm::gbk::encode(qm::gbk::leftBytes(text, kCheckBufferSize - 1));
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    buffer[bytes.size()] = '\0';
}

// The gateway forgets sessions when it restarts; the caller then signs in again.
void dropSessionOn(int code, int notSignedInCode)
{
    // The code to compare is a parameter because SkMultiSend reports a missing sign-in with a
    // different one.
    if (code == notSignedInCode && g_session) {
        qCInfo(lcSms) << "gateway dropped the sign-in of" << g_session->account;
        g_session.reset();
    }
}

void logoutLocked()
{
    if (!g_session) return;
    // The reply is ignored: the local session ends even if the gateway cannot be reached.
    exchange(g_session->endpoint, {QByteArray("LOGOUT"), g_session->token});
    g_session.reset();
}

}   // namespace

int SkLogout()
{
    std::lock_guard guard(g_lock);
    logoutLocked();
    return kOk;
}

// The old session is ended first, so a failed sign-in leaves none. Only an endpoint without a
// usable reply leads to the next one; a refusal is final and its code is returned. The unnamed
// parameters are ignored.
int SkInit(const char* endpoints, const char* account, const char* password, int, const char*, int, const char*,
           const char*)
{
    std::lock_guard guard(g_lock);
    logoutLocked();
    const QString name = fromGbk(account);
    const QList<QByteArray> request{QByteArray("LOGIN"), name.toUtf8(), fromGbk(password).toUtf8()};
    for (const Endpoint& e : parseEndpoints(fromGbk(endpoints))) {
        const auto reply = exchange(e, request);
        if (!reply) {
            qCInfo(lcSms).noquote() << "gateway" << e.host + u':' + QString::number(e.port) << "not reachable";
            continue;
        }
        // A session needs a token, so kOk without one is reported as kNetworkError.
        if (reply->code == kOk && !reply->fields.isEmpty() && !reply->fields[0].isEmpty()) {
            g_session = Session{e, reply->fields[0], name};
            qCInfo(lcSms).noquote() << "signed in" << name << "at" << e.host + u':' + QString::number(e.port);
            return kOk;
        }
        qCInfo(lcSms).noquote() << "sign-in of" << name << "refused with" << reply->code;
        return reply->code == kOk ? kNetworkError : reply->code;
    }
    return kNetworkError;
}

int SkQueryAccu(int& points)
{
    std::lock_guard guard(g_lock);
    if (!g_session) return kNotSignedIn;
    const auto reply = exchange(g_session->endpoint, {QByteArray("BALANCE"), g_session->token});
    if (!reply) return kNetworkError;
    dropSessionOn(reply->code, kNotSignedIn);
    // points is left untouched on failure; a missing or non-numeric field gives 0.
    if (reply->code == kOk) points = field(*reply, 0).toInt();
    return reply->code;
}

int SkCheckContent(const char* text, char* errorText)
{
    std::lock_guard guard(g_lock);
    if (!g_session) return kNotSignedIn;
    const auto reply = exchange(g_session->endpoint, {QByteArray("CHECK"), g_session->token, fromGbk(text).toUtf8()});
    if (!reply) {
        writeText(errorText, QStringLiteral("网络错误，无法连接短信网关！"));
        return kNetworkError;
    }
    dropSessionOn(reply->code, kNotSignedIn);
    // On kOk and kNotSignedIn errorText is not written, so callers must not read it then.
    if (reply->code != kOk && reply->code != kNotSignedIn) writeText(errorText, field(*reply, 0));
    return reply->code;
}

int SkMultiSend(int contentType, const char* sendTime, const char* extNumber, const char* numbers, const char* text,
                char* successBuffer, char* failureBuffer, int& successSize, int& failureSize)
{
    std::lock_guard guard(g_lock);
    std::optional<Reply> reply;
    if (g_session) {
        reply = exchange(g_session->endpoint,
                         {QByteArray("SEND"), g_session->token, QByteArray::number(contentType),
                          fromGbk(sendTime).toUtf8(), fromGbk(extNumber).toUtf8(), fromGbk(numbers).toUtf8(),
                          fromGbk(text).toUtf8()});
    }
    // Worked out before dropSessionOn can clear g_session. Without a reply the session stays, so a
    // later call can try the same token.
    const int code = !g_session ? kSendNotSignedIn : reply ? reply->code : kNetworkError;
    if (reply) dropSessionOn(code, kSendNotSignedIn);
    // Both lists are written on every path; without a reply they are empty and the sizes become 0.
    writeNumberList(successBuffer, successSize, reply ? field(*reply, 0) : QString());
    writeNumberList(failureBuffer, failureSize, reply ? field(*reply, 1) : QString());
    return code;
}

int SkModifyPwd(const char* newPassword)
{
    std::lock_guard guard(g_lock);
    if (!g_session) return kNotSignedIn;
    const auto reply = exchange(g_session->endpoint,
                                {QByteArray("PASSWORD"), g_session->token, fromGbk(newPassword).toUtf8()});
    if (!reply) return kNetworkError;
    dropSessionOn(reply->code, kNotSignedIn);
    // The session and its token stay in use after the password changes.
    return reply->code;
}

}   // namespace qm::sms
