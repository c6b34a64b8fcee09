/*
 * Runs the client end of the call protocol. open() connects, checks the server's greeting, has
 * both sides prove the password and only then installs the socket; createCommand() hands out
 * commands tied to that opening by its generation number. A command's prepare() fetches a handle
 * and the parameter list, executeUpdate() sends the values and stores what comes back, and both go
 * through exchange(). The commands keep a plain pointer to their connection, so it must outlive
 * their use.
 */
#include "platform/rpc/Connection.h"
#include "platform/rpc/Link.h"
#include "platform/rpc/Wire.h"

namespace qm::rpc {

namespace {
std::atomic<int> g_liveCommands{0};

// Turns a reply of an unwanted type into an exception and never returns. An exception body is read
// as class name, then message; a body that cannot be read becomes a LinkError, as does a type
// other than these two.
[[noreturn]] void throwReplyError(FrameType type, const QByteArray& body)
{
    Reader r(body);
    try {
        if (type == FrameType::Exception) {
            const QString cls = r.string();
            const QString msg = r.string();
            throw ServerException(cls, msg);
        }
        if (type == FrameType::Error) throw RpcError(r.string());
    } catch (const WireError&) {
        throw LinkError(QStringLiteral("服务器的应答不能读取"));
    }
    throw LinkError(QStringLiteral("服务器的应答不对（类型 %1）").arg(int(type)));
}
}   // namespace

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::setParam(const QString& name, const QString& value)
{
    std::lock_guard lock(m_io);
    m_params.insert(name, value);
}

QString Connection::param(const QString& name) const
{
    std::lock_guard lock(m_io);
    return m_params.value(name);
}

// connectMs bounds the connect and each handshake frame separately; callMs is applied to sending a
// request and again to waiting for its reply. A negative value means no limit.
void Connection::setTimeouts(int connectMs, int callMs)
{
    std::lock_guard lock(m_io);
    m_connectMs = connectMs;
    m_callMs = callMs;
}

void Connection::open()
{
    std::lock_guard lock(m_io);
    // Dropped before the settings are checked, so a failed open() leaves the connection closed and
    // not on the old link.
    m_socket.reset();
    const QString host = m_params.value(QStringLiteral("HostName")).trimmed();
    bool portOk = false;
    const uint port = m_params.value(QStringLiteral("Port")).trimmed().toUInt(&portOk);
    const QByteArray user = m_params.value(QStringLiteral("DSAuthenticationUser")).toUtf8();
    const QByteArray password = m_params.value(QStringLiteral("DSAuthenticationPassword")).toUtf8();
    if (host.isEmpty()) throw LinkError(QStringLiteral("没有设置服务器地址"));
    // toUInt() accepts numbers beyond 16 bits; 65536 would become port 0 in the cast below.
    if (!portOk || port == 0 || port > 65535)
        throw LinkError(QStringLiteral("服务器端口“%1”不正确").arg(m_params.value(QStringLiteral("Port"))));
    if (password.isEmpty()) throw LinkError(QStringLiteral("没有设置连接密码（Deploy.ini [Connection] Password）"));

    auto socket = std::make_unique<Socket>(Socket::connectTo(host, std::uint16_t(port), m_connectMs));
    try {
        FrameType type;
        QByteArray body = socket->recvFrame(&type, 4096, m_connectMs);
        Reader hello(body);
        if (type == FrameType::Refused) throw LinkError(QStringLiteral("服务器拒绝连接：") + hello.string());
        if (type != FrameType::Hello || hello.raw(5) != QByteArray(kMagic, 5))
            throw LinkError(QStringLiteral("%1:%2 不是本系统的应用服务器").arg(host).arg(port));
        // Compared before the nonce is read, so a server with another version is reported as such
        // and not as sending unreadable data.
        const std::uint16_t version = hello.u16();
        if (version != kProtocolVersion)
            throw LinkError(QStringLiteral("服务器的通讯协议是第 %1 版，本程序是第 %2 版，请使用同一版本的程序")
                                .arg(version)
                                .arg(kProtocolVersion));
        const QByteArray serverNonce = hello.raw(kNonceSize);
        const QByteArray clientNonce = randomNonce();

        Writer auth;
        auth.u16(kProtocolVersion);
        auth.bytes(user);
        auth.raw(clientNonce);
        auth.raw(clientProof(password, serverNonce, clientNonce, user));
        socket->sendFrame(FrameType::Auth, auth.take(), m_connectMs);

        body = socket->recvFrame(&type, 4096, m_connectMs);
        Reader reply(body);
        if (type == FrameType::Refused) throw LinkError(QStringLiteral("服务器拒绝连接：") + reply.string());
        if (type != FrameType::Welcome) throw LinkError(QStringLiteral("服务器的握手应答不对"));
        // The server must prove the password too, over the same nonces, before the link is used
        // for a call.
        if (!equalConstantTime(reply.raw(kProofSize), serverProof(password, serverNonce, clientNonce, user)))
            throw LinkError(QStringLiteral("服务器没能证明它知道连接密码，连接已断开"));
    } catch (const WireError&) {
        throw LinkError(QStringLiteral("%1:%2 的握手数据不能读取").arg(host).arg(port));
    } catch (const LinkClosed&) {
        throw LinkError(QStringLiteral("服务器在握手时断开了连接"));
    }
    socket->setSpin(200);
    m_socket = std::move(socket);
    // Counted only for a successful open; commands made under an earlier number now fail their
    // check in prepare() and executeUpdate().
    ++m_generation;
}

void Connection::close()
{
    std::lock_guard lock(m_io);
    m_socket.reset();
}

// Tells whether a socket is held, without probing it: a server that went away is noticed at the
// next exchange().
bool Connection::connected() const
{
    std::lock_guard lock(m_io);
    return m_socket != nullptr;
}

std::uint64_t Connection::generation() const
{
    std::lock_guard lock(m_io);
    return m_generation;
}

std::unique_ptr<Command> Connection::createCommand()
{
    std::lock_guard lock(m_io);
    if (!m_socket)
        throw RpcError(QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
    // Reads m_generation directly because m_io is already held; generation() would lock the same
    // non-recursive mutex again.
    return std::unique_ptr<Command>(new Command(this, m_generation));
}

Connection::Stats Connection::stats() const { return {m_prepares.load(), m_executes.load()}; }

QByteArray Connection::exchange(std::uint8_t type, const QByteArray& body, std::uint8_t* replyType)
{
    // Held across send and receive, so calls from several threads queue up and each gets its own
    // reply.
    std::lock_guard lock(m_io);
    if (!m_socket) throw LinkError(QStringLiteral("没有连接服务器"));
    try {
        m_socket->sendFrame(FrameType(type), body, m_callMs);
        FrameType t;
        QByteArray reply = m_socket->recvFrame(&t, kDefaultMaxFrame, m_callMs);
        *replyType = std::uint8_t(t);
        return reply;
    } catch (const RpcError&) {
        // After a timeout the late reply could still arrive and be taken for the answer to the
        // next request, so a link that failed once is not used again.
        m_socket.reset();
        throw;
    } catch (const LinkClosed&) {
        m_socket.reset();
        throw LinkError(QStringLiteral("服务器断开了连接"));
    } catch (const WireError& e) {
        m_socket.reset();
        throw LinkError(QStringLiteral("服务器的应答不能读取（%1）").arg(QString::fromUtf8(e.what())));
    }
}

// ---- Parameter

void Parameter::put(const Variant& v)
{
    m_value = v;
    m_set = true;
}

void Parameter::setWideString(const QString& s) { put(Variant(qm::Value(s))); }
void Parameter::setInt32(int v) { put(Variant(qm::Value(v))); }
void Parameter::setAsCurrency(qm::Currency c) { put(Variant(qm::Value(c))); }
void Parameter::setBoolean(bool b) { put(Variant(qm::Value(b))); }
void Parameter::setAsDateTime(const QDateTime& dt) { put(Variant(qm::Value(dt))); }
void Parameter::setAsVariant(const Variant& v) { put(v); }

static RpcError wrongType(const Parameter& p, const char* wanted)
{
    return RpcError(QStringLiteral("Parameter %1 does not hold a %2 value").arg(p.name(), QString::fromLatin1(wanted)));
}

QString Parameter::getWideString() const
{
    if (!m_value.isValue() || m_value.value().kind() != qm::Value::Kind::String) throw wrongType(*this, "string");
    return m_value.value().toString();
}

int Parameter::getInt32() const
{
    if (!m_value.isValue() || m_value.value().kind() != qm::Value::Kind::Integer) throw wrongType(*this, "Integer");
    return int(m_value.value().toInt());
}

qm::Currency Parameter::getAsCurrency() const
{
    if (!m_value.isValue() || m_value.value().kind() != qm::Value::Kind::Currency) throw wrongType(*this, "Currency");
    return m_value.value().toCurrency();
}

bool Parameter::getBoolean() const
{
    if (!m_value.isValue() || m_value.value().kind() != qm::Value::Kind::Boolean) throw wrongType(*this, "Boolean");
    return m_value.value().toBool();
}

Variant Parameter::getAsVariant() const { return m_value; }

// ---- Command

Command::Command(Connection* c, std::uint64_t generation) : m_connection(c), m_generation(generation)
{
    ++g_liveCommands;
}

Command::~Command() { --g_liveCommands; }

int Command::liveCount() { return g_liveCommands.load(); }

// With two declared parameters, ordinals 0 and 1 are theirs and 2 is the result. The reference is
// good until the next successful prepare() replaces the list.
Parameter& Command::parameter(int ordinal)
{
    if (ordinal < 0 || ordinal >= int(m_params.size()))
        throw RpcError(QStringLiteral("Parameter ordinal %1 out of range for %2").arg(ordinal).arg(m_text));
    return m_params[std::size_t(ordinal)];
}

void Command::prepare()
{
    if (m_commandType != kServerMethodCommandType)
        throw RpcError(QStringLiteral("Unsupported command type \"%1\"").arg(m_commandType));
    if (m_generation != m_connection->generation() || !m_connection->connected())
        throw LinkError(QStringLiteral("与服务器的连接已经断开"));
    // From here on a failure leaves the command unprepared, even if an earlier prepare() had
    // succeeded.
    m_prepared = false;
    Writer w;
    w.string(m_text);
    std::uint8_t type = 0;
    ++m_connection->m_prepares;
    const QByteArray reply = m_connection->exchange(std::uint8_t(FrameType::Prepare), w.take(), &type);
    if (FrameType(type) != FrameType::Prepared) throwReplyError(FrameType(type), reply);
    // Built aside and moved in only after the whole reply has been read, so a garbled one leaves
    // the old list in place.
    std::vector<Parameter> params;
    try {
        Reader r(reply);
        m_handle = r.u32();
        const std::uint16_t n = r.u16();
        for (std::uint16_t i = 0; i < n; ++i) {
            Parameter p;
            const std::uint8_t t = r.u8();
            if (!isKnownWireType(t)) throw WireError("unknown parameter type");
            p.m_type = WireType(t);
            p.m_isVar = (r.u8() & 1) != 0;
            p.m_name = r.string();
            params.push_back(std::move(p));
        }
        // The result has only a type on the wire; it goes last, so m_params is never empty once
        // prepared.
        Parameter result;
        const std::uint8_t t = r.u8();
        if (!isKnownWireType(t)) throw WireError("unknown result type");
        result.m_type = WireType(t);
        result.m_isResult = true;
        result.m_name = QStringLiteral("ReturnParameter");
        params.push_back(std::move(result));
        r.expectEnd();
    } catch (const WireError&) {
        throw LinkError(QStringLiteral("服务器发来的 %1 的参数表不能读取").arg(m_text));
    }
    m_params = std::move(params);
    m_prepared = true;
}

void Command::executeUpdate()
{
    if (!m_prepared) throw RpcError(QStringLiteral("Command %1 is not prepared").arg(m_text));
    // The handle came from the server over one particular opening, so a reopened connection does
    // not do; the command must be created anew.
    if (m_generation != m_connection->generation() || !m_connection->connected())
        throw LinkError(QStringLiteral("与服务器的连接已经断开"));
    // Leaves out the result; a prepared list holds at least that, so the subtraction cannot wrap.
    // With three entries, two values are sent, var parameters included.
    const std::size_t n = m_params.size() - 1;
    Writer w;
    w.u32(m_handle);
    w.u16(std::uint16_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        const Parameter& p = m_params[i];
        if (!p.m_set) throw RpcError(QStringLiteral("Parameter %1 of %2 is not set").arg(p.m_name, m_text));
        w.value(p.m_value);
    }
    std::uint8_t type = 0;
    ++m_connection->m_executes;
    const QByteArray reply = m_connection->exchange(std::uint8_t(FrameType::Execute), w.take(), &type);
    if (FrameType(type) != FrameType::Result) throwReplyError(FrameType(type), reply);
    try {
        Reader r(reply);
        const std::uint16_t count = r.u16();
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint16_t ordinal = r.u16();
            Variant v = r.value();
            // The reply may fill only var parameters and the result: of three entries, ordinal 2
            // is the result and 3 is refused.
            if (ordinal >= m_params.size()) throw WireError("ordinal out of range");
            Parameter& p = m_params[ordinal];
            if (!p.m_isVar && !p.m_isResult) throw WireError("value for an input parameter");
            p.m_value = std::move(v);
            p.m_set = true;
        }
        r.expectEnd();
    } catch (const WireError&) {
        throw LinkError(QStringLiteral("服务器对 %1 的应答不能读取").arg(m_text));
    }
}

}   // namespace qm::rpc
