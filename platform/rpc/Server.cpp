/*
 * Listens on a TCP socket, checks clients by password proofs and answers their method calls until
 * the link ends. start() opens the listener and starts one accept thread, which admits or refuses
 * connections and gives an admitted one a Conn and a thread of its own. That thread runs the
 * handshake, then a loop that turns Prepare frames into handles and Execute frames into dispatcher
 * calls. m_connsMutex guards the connection list, while the flags and counters that cross threads
 * are atomics. A connection's thread is joined before its Conn is destroyed, both in the accept
 * loop's clean-up and in stop().
 */
#include "platform/rpc/Server.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Link.h"
#include <QDebug>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>

namespace qm::rpc {

// State of one connection, held by unique_ptr so its address stays put while the serving thread
// uses it. done and signedIn are atomic because that thread sets them without m_connsMutex while
// others read them; prepared is touched by the serving thread alone.
struct Server::Conn {
    Socket socket;
    Session session;
    QString host;   // the peer's address without the port
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> signedIn{false};
    std::vector<const MethodSpec*> prepared;   // handle = index
};

bool Session::clientGone() const
{
    if (fd < 0) return false;
    pollfd pfd{fd, POLLRDHUP, 0};
    // A failed poll also counts as "still there", so a call is not given up on doubtful evidence.
    if (::poll(&pfd, 1, 0) <= 0) return false;
    return (pfd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The backslash is escaped too, otherwise a client could send the text \x0a and have it
        // look like an escaped line feed. The width of 2 is a minimum: a line feed gives \x0a,
        // U+2028 gives \x2028.
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029 || u == '\\')
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else out += c;
    }
    return out;
}

// m_failures reads m_options, since options has been moved from by then; this relies on m_options
// being declared before it in the class.
Server::Server(Options options, Dispatcher& dispatcher)
    : m_options(std::move(options)), m_dispatcher(dispatcher),
      m_failures(m_options.failureDelayMs, m_options.maxFailureDelayMs)
{}

Server::~Server() { stop(); }

void Server::start()
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray host = m_options.bindAddress.toUtf8();
    const QByteArray port = QByteArray::number(m_options.port);
    // With AI_PASSIVE a null host means the wildcard address, so an empty bindAddress listens on
    // all interfaces.
    const int rc = ::getaddrinfo(host.isEmpty() ? nullptr : host.constData(), port.constData(), &hints, &found);
    if (rc != 0)
        throw RpcError(QStringLiteral("Cannot use address %1: %2")
                           .arg(m_options.bindAddress, QString::fromLocal8Bit(gai_strerror(rc))));
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0) {
        ::freeaddrinfo(found);
        throw RpcError(QStringLiteral("Cannot create a socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
        // Saved first, because close() may overwrite errno before the message is built.
        const int err = errno;
        ::close(fd);
        ::freeaddrinfo(found);
        throw RpcError(QStringLiteral("Cannot listen on %1:%2: %3")
                           .arg(m_options.bindAddress)
                           .arg(m_options.port)
                           .arg(QString::fromLocal8Bit(std::strerror(err))));
    }
    ::freeaddrinfo(found);
    // With port 0 the kernel picks the port, so the real one is read back from the bound socket
    // for port().
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    // Both are set before the thread starts, as acceptLoop() reads them at once.
    m_listenFd = fd;
    m_stopping = false;
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

// The order matters: the accept thread is joined first, so nothing can join the list or poll the
// listener once it is closed. Shutting the sockets down then wakes threads blocked on them, and
// only after that can reap(true) join them without waiting on idle clients. A second call returns
// at the first line.
void Server::stop()
{
    if (m_listenFd < 0) return;
    m_stopping = true;
    if (m_acceptThread.joinable()) m_acceptThread.join();
    ::close(m_listenFd);
    m_listenFd = -1;
    {
        std::lock_guard lock(m_connsMutex);
        for (auto& c : m_conns) c->socket.shutdown();
    }
    reap(true);
}

Server::Stats Server::stats() const
{
    // The counters are read one by one, so they need not belong to the same instant. open includes
    // connections still in the handshake.
    Stats s;
    s.accepted = m_accepted;
    s.refusedAuth = m_refusedAuth;
    s.droppedMalformed = m_droppedMalformed;
    s.calls = m_calls;
    std::lock_guard lock(m_connsMutex);
    for (const auto& c : m_conns)
        if (!c->done) ++s.open;
    return s;
}

// Finished connections are moved out under the lock but joined after it is released, so stats() is
// not held up by a thread winding down. Their sockets close when the local list is destroyed,
// after the joins.
void Server::reap(bool all)
{
    std::list<std::unique_ptr<Conn>> finished;
    {
        std::lock_guard lock(m_connsMutex);
        for (auto it = m_conns.begin(); it != m_conns.end();) {
            if (all || (*it)->done) {
                finished.push_back(std::move(*it));
                it = m_conns.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished)
        if (c->thread.joinable()) c->thread.join();
}

// Numeric flags keep name lookups from stalling the accept loop. The host without the port is the
// key for the per-peer handshake limit and the failure delays, since the port differs between
// connections.
static QString peerName(int fd, QString* hostOnly)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        *hostOnly = QStringLiteral("?");
        return QStringLiteral("?");
    }
    char host[NI_MAXHOST] = {0};
    char serv[NI_MAXSERV] = {0};
    ::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    *hostOnly = QString::fromLatin1(host);
    return QStringLiteral("%1:%2").arg(QString::fromLatin1(host), QString::fromLatin1(serv));
}

void Server::acceptLoop()
{
    while (!m_stopping) {
        pollfd pfd{m_listenFd, POLLIN, 0};
        // The 200 ms limit lets the loop notice m_stopping and reap finished connections even when
        // nobody connects.
        const int r = ::poll(&pfd, 1, 200);
        reap(false);
        if (r <= 0) continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ++m_accepted;
        auto conn = std::make_unique<Conn>();
        conn->socket = Socket(fd);
        conn->session.id = m_nextSession++;
        conn->session.fd = fd;
        conn->session.peer = peerName(fd, &conn->host);
        std::lock_guard lock(m_connsMutex);
        // Signed-in clients and connections still in the handshake are counted apart, so
        // that sockets which never sign in cannot take the places of real clients.
        int signedIn = 0, handshaking = 0, fromPeer = 0;
        // The new connection is not in the list yet, so >= is the right test: with a per-peer
        // limit of 16, the 16th handshake sees 15 others and passes, the 17th sees 16 and is
        // refused.
        for (const auto& c : m_conns) {
            if (c->done) continue;
            if (c->signedIn) {
                ++signedIn;
            } else {
                ++handshaking;
                if (c->host == conn->host) ++fromPeer;
            }
        }
        QString refusal;
        if (signedIn >= m_options.maxConnections) refusal = QStringLiteral("服务器的连接数已满，请稍后再试");
        else if (handshaking >= m_options.maxHandshakes || fromPeer >= m_options.maxHandshakesPerPeer)
            refusal = QStringLiteral("等待连接的客户端太多，请稍后再试");
        if (!refusal.isEmpty()) {
            Writer w;
            w.string(refusal);
            try {
                // Sent from the accept thread with the lock held, hence the short timeout. A
                // failed send is ignored, and conn closes the socket as it goes out of scope.
                conn->socket.sendFrame(FrameType::Refused, w.take(), 100);
            } catch (const RpcError&) {}
            continue;
        }
        Conn* raw = conn.get();
        m_conns.push_back(std::move(conn));
        raw->thread = std::thread([this, raw] {
            serve(raw);
            // Shutting down here shows the peer the end at once, as the descriptor is closed only
            // when the Conn is reaped. done comes last, so reap() joins a thread that has nothing
            // left to do.
            raw->socket.shutdown();
            raw->done = true;
        });
    }
}

// Sends Hello with a fresh nonce, reads Auth and answers Welcome or Refused. False means the
// client was refused with a reason; a broken link or malformed frame throws to serve().
bool Server::handshake(Conn* conn)
{
    const QByteArray serverNonce = randomNonce();
    Writer hello;
    hello.raw(QByteArray(kMagic, 5));
    hello.u16(kProtocolVersion);
    hello.raw(serverNonce);
    conn->socket.sendFrame(FrameType::Hello, hello.take(), m_options.handshakeTimeoutMs);

    FrameType type;
    // recvFrame bounds the wait for the first byte and for the rest separately, so with 5000 ms a
    // slow Auth could take nearly 10 seconds. The deadline checked below catches that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.handshakeTimeoutMs);
    // A fixed small cap, independent of maxFrame, because the sender has not signed in yet.
    const QByteArray body = conn->socket.recvFrame(&type, 64 * 1024, m_options.handshakeTimeoutMs);
    if (type != FrameType::Auth) throw WireError("expected the handshake");
    Reader r(body);
    const std::uint16_t version = r.u16();
    const QByteArray user = r.bytes();
    const QByteArray clientNonce = r.raw(kNonceSize);
    const QByteArray proof = r.raw(kProofSize);
    r.expectEnd();
    auto refuse = [&](const QString& why) {
        Writer w;
        w.string(why);
        conn->socket.sendFrame(FrameType::Refused, w.take(), m_options.handshakeTimeoutMs);
        return false;
    };
    // Checked before the proof, so a client of another version learns the real reason and is not
    // counted as a password failure.
    if (version != kProtocolVersion) return refuse(QStringLiteral("服务器不支持第 %1 版通讯协议").arg(version));
    // Without a configured password everybody is refused, rather than everybody admitted.
    if (m_options.password.isEmpty()
        || !equalConstantTime(proof, clientProof(m_options.password, serverNonce, clientNonce, user))) {
        ++m_refusedAuth;
        qWarning().noquote() << "refused" << conn->session.peer << "user" << printable(QString::fromUtf8(user))
                             << ": wrong connection password";
        // Each failure from the same address waits longer before its answer, so a password
        // cannot be guessed at speed; the handshake slots per address bound the parallel tries.
        const int delay = m_failures.delayMs(conn->host);
        m_failures.record(conn->host, true);
        FailureDelays::wait(delay, [this] { return m_stopping.load(); });
        return refuse(
            QStringLiteral("连接密码不对（Deploy.ini [Connection] Password 与服务器的 [Server] Password 不同）"));
    }
    if (std::chrono::steady_clock::now() > deadline) throw RpcError(QStringLiteral("handshake not finished in time"));
    m_failures.record(conn->host, false);
    // Set only after the proof has been accepted, so the dispatcher does not see an unproven name.
    conn->session.user = QString::fromUtf8(user);
    Writer welcome;
    // Lets the client check in turn that the server knows the password.
    welcome.raw(serverProof(m_options.password, serverNonce, clientNonce, user));
    conn->socket.sendFrame(FrameType::Welcome, welcome.take(), m_options.handshakeTimeoutMs);
    return true;
}

// Body of a connection's thread. Exceptions end up in the handlers below, since one leaving a
// thread function would terminate the process.
void Server::serve(Conn* conn)
{
    bool authenticated = false;
    try {
        if (!handshake(conn)) return;
        authenticated = true;
        // From here acceptLoop() counts the connection against maxConnections instead of the
        // handshake limits.
        conn->signedIn = true;
        for (;;) {
            FrameType type;
            QByteArray body;
            try {
                // An idle client may wait without limit between requests; only a frame that has
                // begun must finish in time. stop() ends the idle wait through shutdown().
                body = conn->socket.recvFrame(&type, m_options.maxFrame, -1, m_options.frameTimeoutMs);
            } catch (const FrameTooLarge& e) {
                // Said before closing: the body is not read, so the connection cannot go on.
                Writer w;
                w.string(QStringLiteral("请求过大（%1 字节，上限 %2 字节）").arg(e.size).arg(e.cap));
                conn->socket.sendFrame(FrameType::Error, w.take(), 1000);
                throw;
            }
            Reader r(body);
            // For requests that were read whole but cannot be served: the stream is still in step,
            // so the loop goes on.
            auto sendError = [&](const QString& message) {
                Writer w;
                w.string(message);
                conn->socket.sendFrame(FrameType::Error, w.take(), m_options.sendTimeoutMs);
            };
            if (type == FrameType::Prepare) {
                const QString text = r.string();
                r.expectEnd();
                QString error;
                const MethodSpec* m = m_dispatcher.resolve(text, &error);
                if (!m) {
                    sendError(error);
                    continue;
                }
                // One handle per method and connection, so repeated Prepares cannot grow the table.
                std::size_t handle = 0;
                while (handle < conn->prepared.size() && conn->prepared[handle] != m) ++handle;
                // Preparing A, B and A again yields handles 0, 1 and 0. Entries are not removed,
                // so a handle stays good for the connection's life, and the MethodSpec it points
                // to must live as long.
                if (handle == conn->prepared.size()) conn->prepared.push_back(m);
                Writer w;
                w.u32(std::uint32_t(handle));
                w.u16(std::uint16_t(m->params.size()));
                for (const ParamSpec& p : m->params) {
                    w.u8(std::uint8_t(p.type));
                    w.u8(p.isVar ? 1 : 0);
                    w.string(p.name);
                }
                w.u8(std::uint8_t(m->result));
                conn->socket.sendFrame(FrameType::Prepared, w.take(), m_options.sendTimeoutMs);
            } else if (type == FrameType::Execute) {
                const std::uint32_t handle = r.u32();
                const std::uint16_t count = r.u16();
                std::vector<Variant> args;
                // count has 16 bits, so a frame can reserve room for at most 65535 values before
                // any is read.
                args.reserve(count);
                for (std::uint16_t i = 0; i < count; ++i) args.push_back(r.value());
                r.expectEnd();
                if (handle >= conn->prepared.size()) {
                    sendError(QStringLiteral("Unknown command handle %1").arg(handle));
                    continue;
                }
                const MethodSpec& m = *conn->prepared[handle];
                // Later code indexes the arguments by the method's parameters, so the counts must
                // agree first.
                if (args.size() != m.params.size()) {
                    sendError(QStringLiteral("%1 takes %2 parameters, %3 were sent")
                                  .arg(m.name)
                                  .arg(m.params.size())
                                  .arg(args.size()));
                    continue;
                }
                QString mismatch;
                for (std::size_t i = 0; i < args.size() && mismatch.isEmpty(); ++i)
                    if (!fitsDeclared(m.params[i].type, args[i]))
                        mismatch = QStringLiteral("Parameter %1 (%2) of %3 must be a %4 value")
                                       .arg(i)
                                       .arg(m.params[i].name, m.name,
                                            QString::fromLatin1(wireTypeName(m.params[i].type)));
                if (!mismatch.isEmpty()) {
                    sendError(mismatch);
                    continue;
                }
                ++m_calls;
                // Whatever the call kept for later goes once its reply is out, however it ends, and
                // after the call's own arguments and answer, declared below so that they go first:
                // a big packet among them is freed by then, and the dispatcher may hand it back.
                struct AfterReply {
                    Dispatcher& d;
                    const Session& s;
                    // This runs in a destructor, so an exception from replySent() would terminate
                    // the process.
                    ~AfterReply() { d.replySent(s); }
                } afterReply{m_dispatcher, conn->session};
                // args was declared before afterReply and would outlive it; moving the values here
                // frees them first.
                std::vector<Variant> callArgs = std::move(args);
                Variant result;
                Writer w;
                try {
                    m_dispatcher.invoke(conn->session, m, callArgs, result);
                    std::uint16_t outs = 0;
                    for (const ParamSpec& p : m.params)
                        if (p.isVar) ++outs;
                    // One entry per var parameter plus the result, whose index is the parameter
                    // count. With three parameters of which number 1 is var, the count is 2 and
                    // the entries carry indexes 1 and 3. invoke() must leave callArgs at its
                    // length.
                    w.u16(std::uint16_t(outs + 1));
                    for (std::size_t i = 0; i < m.params.size(); ++i) {
                        if (!m.params[i].isVar) continue;
                        w.u16(std::uint16_t(i));
                        w.value(callArgs[i]);
                    }
                    w.u16(std::uint16_t(m.params.size()));
                    w.value(result);
                } catch (const std::exception& e) {
                    // Nobody is left to read the answer, so the connection ends quietly through
                    // the LinkClosed handler.
                    if (conn->session.clientGone()) throw LinkClosed();
                    Writer ex;
                    ex.string(QStringLiteral("Exception"));
                    ex.string(QString::fromUtf8(e.what()));
                    conn->socket.sendFrame(FrameType::Exception, ex.take(), m_options.sendTimeoutMs);
                    continue;
                } catch (...) {
                    Writer ex;
                    ex.string(QStringLiteral("Exception"));
                    ex.string(QStringLiteral("%1 failed on the server").arg(m.name));
                    conn->socket.sendFrame(FrameType::Exception, ex.take(), m_options.sendTimeoutMs);
                    continue;
                }
                // Checked before anything is sent, so the client gets an Error frame and can go
                // on. The method has already run, and its effects stand.
                if (w.size() + 1 > qsizetype(m_options.maxReply)) {
                    sendError(QStringLiteral("查询结果过大（%1 字节，上限 %2 字节），请缩小查询范围。")
                                  .arg(w.size() + 1)
                                  .arg(m_options.maxReply));
                    continue;
                }
                conn->socket.sendFrame(FrameType::Result, w.takePieces(), m_options.sendTimeoutMs);
            } else {
                throw WireError("unexpected frame type");
            }
        }
    } catch (const LinkClosed&) {
    } catch (const WireError& e) {
        ++m_droppedMalformed;
        qWarning().noquote() << "dropped" << conn->session.peer << ":" << printable(QString::fromUtf8(e.what()));
    } catch (const RpcError& e) {
        // Links broken by stop() are expected and not logged.
        if (!m_stopping) qInfo().noquote() << "connection" << conn->session.peer << "ended:" << e.message();
    } catch (const std::exception& e) {
        qWarning().noquote() << "connection" << conn->session.peer << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "connection" << conn->session.peer << "failed";
    }
    // Reached however the connection ended, but only after a completed handshake. It runs before
    // done is set, so stop() waits for it.
    if (authenticated) m_dispatcher.sessionEnded(conn->session);
}

}   // namespace qm::rpc
