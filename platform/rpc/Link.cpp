/*
 * Moves whole frames over a TCP socket with deadlines, and supplies the nonces and proofs of the
 * handshake. connectTo() yields a connected socket; sendFrame() and recvFrame() put a length and a
 * type byte around each body and leave partial transfers, interrupted calls and timeouts to
 * sendAll() and recvAll(). A peer that closes between frames shows up as LinkClosed, one that
 * closes inside a frame as LinkError, and callers rely on that difference.
 */
#include "platform/rpc/Link.h"
#include "platform/rpc/Errors.h"
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::rpc {

namespace {

using Clock = std::chrono::steady_clock;

// Gives the timeout for the next poll(): -1, which waits without limit, for a negative timeoutMs,
// and 0 once the deadline has passed. With 5000 ms allowed and 1200 gone, it returns 3800.
int remainingMs(Clock::time_point deadline, int timeoutMs)
{
    if (timeoutMs < 0) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// What the shop's staff read for the failures a link meets; the system's own text (English)
// with its number for the rare others.
QString errnoText(int err)
{
    switch (err) {
    case ECONNREFUSED:
        return QStringLiteral("对方拒绝连接（服务器程序没有运行，或端口不对）");
    case ETIMEDOUT:
        return QStringLiteral("连接超时");
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return QStringLiteral("无法到达服务器所在的电脑");
    case ENETUNREACH:
    case ENETDOWN:
        return QStringLiteral("网络不通");
    case ECONNRESET:
        return QStringLiteral("连接被对方重置");
    case EPIPE:
    case ENOTCONN:
        return QStringLiteral("连接已经断开");
    case ECONNABORTED:
        return QStringLiteral("连接被中止");
    case EADDRNOTAVAIL:
        return QStringLiteral("地址不可用");
    default:
        return QStringLiteral("系统错误 %1（%2）").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

}   // namespace

Socket& Socket::operator=(Socket&& o) noexcept
{
    // Without this test, assigning a socket to itself would close its descriptor and lose it.
    if (this != &o) {
        close();
        m_fd = o.m_fd;
        m_spinUs = o.m_spinUs;
        o.m_fd = -1;
    }
    return *this;
}

void Socket::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// Ends traffic both ways but keeps the descriptor open, so its number cannot be reused while
// another thread is still waiting in recvAll(); close() gives it up.
void Socket::shutdown()
{
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

Socket Socket::connectTo(const QString& host, std::uint16_t port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray h = host.toUtf8();
    const QByteArray p = QByteArray::number(port);
    const int rc = ::getaddrinfo(h.constData(), p.constData(), &hints, &found);
    if (rc != 0)
        throw LinkError(QStringLiteral("找不到服务器“%1”（%2）").arg(host, QString::fromLocal8Bit(gai_strerror(rc))));

    QString lastError = QStringLiteral("没有可用的地址");
    // One deadline for all addresses of the host: if the first takes 3000 of 5000 ms to fail, the
    // next has 2000 left. The error reported at the end is that of the last address tried.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        Socket s(::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol));
        if (!s.valid()) {
            lastError = errnoText(errno);
            continue;
        }
        // Non-blocking only for the connect, so that poll() can limit the wait; the old mode is
        // restored on success.
        const int flags = ::fcntl(s.fd(), F_GETFL, 0);
        ::fcntl(s.fd(), F_SETFL, flags | O_NONBLOCK);
        int r = ::connect(s.fd(), ai->ai_addr, ai->ai_addrlen);
        if (r != 0 && errno == EINPROGRESS) {
            pollfd pfd{s.fd(), POLLOUT, 0};
            r = ::poll(&pfd, 1, remainingMs(deadline, timeoutMs));
            if (r == 0) {
                lastError = QStringLiteral("连接超时");
                continue;
            }
            // A socket also turns writable when its connect has failed, so the outcome must be
            // fetched from SO_ERROR.
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(s.fd(), SOL_SOCKET, SO_ERROR, &err, &len);
            if (r < 0 || err != 0) {
                lastError = errnoText(r < 0 ? errno : err);
                continue;
            }
        } else if (r != 0) {
            lastError = errnoText(errno);
            continue;
        }
        ::fcntl(s.fd(), F_SETFL, flags & ~O_NONBLOCK);
        // Without TCP_NODELAY a small frame could be held back until earlier data is acknowledged,
        // which would slow short calls.
        int one = 1;
        ::setsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::freeaddrinfo(found);
        return s;
    }
    ::freeaddrinfo(found);
    throw LinkError(QStringLiteral("无法连接到 %1:%2：%3").arg(host).arg(port).arg(lastError));
}

void Socket::sendAll(const char* data, std::size_t size, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        pollfd pfd{m_fd, POLLOUT, 0};
        const int r = ::poll(&pfd, 1, remainingMs(deadline, timeoutMs));
        if (r == 0) throw LinkError(QStringLiteral("发送数据超时"));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw LinkError(QStringLiteral("发送数据失败：%1").arg(errnoText(errno)));
        }
        // send() may take only part of the data, so done moves on by what it took. MSG_NOSIGNAL
        // makes a closed peer an EPIPE error here, where SIGPIPE would by default end the process.
        const ssize_t n = ::send(m_fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throw LinkError(QStringLiteral("发送数据失败：%1").arg(errnoText(errno)));
        }
        done += std::size_t(n);
    }
}

// Returns only when all size bytes are in. An end of stream before the first byte throws
// LinkClosed; after it, LinkError, because data was cut off.
void Socket::recvAll(char* data, std::size_t size, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::size_t done = 0;
    // A reply on loopback usually comes within tens of microseconds; asking again for a short
    // while before sleeping in poll() spares the wake-up latency of an idle processor.
    if (m_spinUs > 0) {
        const auto spinEnd = Clock::now() + std::chrono::microseconds(m_spinUs);
        while (done < size && Clock::now() < spinEnd) {
            // The socket is in blocking mode, so MSG_DONTWAIT is needed for this loop to keep to
            // its time. Bytes it gets count in done, and the poll() loop goes on from there.
            const ssize_t n = ::recv(m_fd, data + done, size - done, MSG_DONTWAIT);
            if (n > 0) {
                done += std::size_t(n);
            } else if (n == 0) {
                if (done == 0) throw LinkClosed();
                throw LinkError(QStringLiteral("连接在传送数据的中途断开"));
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                throw LinkError(QStringLiteral("接收数据失败：%1").arg(errnoText(errno)));
            }
        }
    }
    while (done < size) {
        pollfd pfd{m_fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, remainingMs(deadline, timeoutMs));
        if (r == 0) throw LinkError(QStringLiteral("等待应答超时"));
        if (r < 0) {
            if (errno == EINTR) continue;
            throw LinkError(QStringLiteral("接收数据失败：%1").arg(errnoText(errno)));
        }
        const ssize_t n = ::recv(m_fd, data + done, size - done, 0);
        if (n == 0) {
            if (done == 0) throw LinkClosed();
            throw LinkError(QStringLiteral("连接在传送数据的中途断开"));
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            throw LinkError(QStringLiteral("接收数据失败：%1").arg(errnoText(errno)));
        }
        done += std::size_t(n);
    }
}

void Socket::sendFrame(FrameType type, const QByteArray& body, int timeoutMs)
{
    char header[5];
    // The length counts the type byte as well: a body of 10 bytes is announced as 11, and
    // recvFrame() takes the 1 off again.
    qToBigEndian(std::uint32_t(body.size() + 1), header);
    header[4] = char(type);
    // Small frames go out in one piece; large ones (packets) are not copied again.
    if (body.size() < 64 * 1024) {
        QByteArray frame;
        frame.reserve(5 + body.size());
        frame.append(header, 5);
        frame.append(body);
        sendAll(frame.constData(), std::size_t(frame.size()), timeoutMs);
    } else {
        sendAll(header, 5, timeoutMs);
        sendAll(body.constData(), std::size_t(body.size()), timeoutMs);
    }
}

// Sends the pieces as one frame without joining them in memory; the receiver sees a single body,
// as from the other overload.
void Socket::sendFrame(FrameType type, const std::vector<QByteArray>& pieces, int timeoutMs)
{
    qsizetype total = 0;
    for (const QByteArray& p : pieces) total += p.size();
    char header[5];
    qToBigEndian(std::uint32_t(total + 1), header);
    header[4] = char(type);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    sendAll(header, 5, timeoutMs);
    for (const QByteArray& p : pieces)
        if (!p.isEmpty())
            sendAll(p.constData(), std::size_t(p.size()),
                    timeoutMs < 0 ? -1 : std::max(1, remainingMs(deadline, timeoutMs)));
}

// timeoutMs limits the wait for a frame to begin, frameTimeoutMs the rest of it; a negative
// frameTimeoutMs falls back to timeoutMs. type is written only when the whole frame has arrived.
QByteArray Socket::recvFrame(FrameType* type, std::uint32_t maxFrame, int timeoutMs, int frameTimeoutMs)
{
    char header[5];
    recvAll(header, 1, timeoutMs);
    // A frame that has begun must be finished in time: a sender trickling bytes holds nothing.
    const int frameMs = frameTimeoutMs < 0 ? timeoutMs : frameTimeoutMs;
    const auto deadline = Clock::now() + std::chrono::milliseconds(frameMs < 0 ? 0 : frameMs);
    auto left = [&] { return frameMs < 0 ? -1 : std::max(1, remainingMs(deadline, frameMs)); };
    try {
        // recvAll() starts counting afresh in each call and would report a close here as
        // LinkClosed, though the frame has already begun; hence the conversion.
        recvAll(header + 1, 3, left());
    } catch (const LinkClosed&) {
        throw LinkError(QStringLiteral("连接在传送数据的中途断开"));
    }
    const std::uint32_t n = qFromBigEndian<std::uint32_t>(header);
    if (n == 0) throw WireError("empty frame");
    // Checked before the body is allocated, so an announced length cannot claim more memory than
    // the caller allows. A maxFrame of 4096 admits a body of 4095 bytes.
    if (n > maxFrame) throw FrameTooLarge(n, maxFrame);
    QByteArray body(qsizetype(n - 1), Qt::Uninitialized);
    try {
        recvAll(header + 4, 1, left());
        if (n > 1) recvAll(body.data(), n - 1, left());
    } catch (const LinkClosed&) {
        throw LinkError(QStringLiteral("连接在传送数据的中途断开"));
    }
    *type = FrameType(std::uint8_t(header[4]));
    return body;
}

// Fills the buffer as 32-bit words from the system's random source, so kNonceSize must be a
// multiple of 4.
QByteArray randomNonce()
{
    QByteArray n(kNonceSize, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(n.data()),
                                         reinterpret_cast<quint32*>(n.data() + n.size()));
    return n;
}

// HMAC-SHA256 keyed with the password. Both ends must add the parts in this same order. The role
// text makes the two directions differ, so a client's proof sent back to it does not pass as the
// server's.
static QByteArray proof(const char* role, const QByteArray& password, const QByteArray& serverNonce,
                        const QByteArray& clientNonce, const QByteArray& user)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(QByteArray(role));
    mac.addData(serverNonce);
    mac.addData(clientNonce);
    mac.addData(user);
    return mac.result();
}

QByteArray clientProof(const QByteArray& password, const QByteArray& serverNonce, const QByteArray& clientNonce,
                       const QByteArray& user)
{
    return proof("QMRPC client", password, serverNonce, clientNonce, user);
}

QByteArray serverProof(const QByteArray& password, const QByteArray& serverNonce, const QByteArray& clientNonce,
                       const QByteArray& user)
{
    return proof("QMRPC server", password, serverNonce, clientNonce, user);
}

// Goes through all bytes even after a difference, so the time taken does not tell how many leading
// bytes matched. A differing bit stays set in diff; only the lengths are compared with an early
// return.
bool equalConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}   // namespace qm::rpc
