/*
 * Runs line-based TCP over non-blocking sockets, using poll to give calls a deadline. connectTo
 * and LineListener::accept both produce a LineSocket, which owns its descriptor; writeAll and
 * readLine try the system call first and wait in waitFor when it would block. Failures come back
 * as false, nullptr or nullopt, not as exceptions.
 */
#include "platform/sms/LineSocket.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::sms {

namespace {

// True means the next call will not block, not that it will succeed: poll also reports errors and
// hang-ups, which callers discover from the call itself. An expired deadline still polls once with
// 0.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const qint64 left = deadline.remainingTime();
        const int r = ::poll(&p, 1, left < 0 ? -1 : static_cast<int>(left));
        if (r > 0) return true;
        if (r == 0) return false;
        // A signal restarts the wait with the time left recomputed, so interruptions do not extend
        // the deadline.
        if (errno != EINTR) return false;
    }
}

void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}   // namespace

// Takes ownership of fd, which must already be non-blocking; otherwise send and recv could hang
// before the deadline is consulted.
LineSocket::LineSocket(int fd) : m_fd(fd) {}

LineSocket::~LineSocket()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<LineSocket> LineSocket::connectTo(const QString& host, quint16 port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray h = host.toUtf8();
    const QByteArray p = QByteArray::number(port);
    if (::getaddrinfo(h.constData(), p.constData(), &hints, &found) != 0) return nullptr;
    // Started after the name lookup and shared by all addresses: time spent on the first one is
    // gone for the next.
    const QDeadlineTimer deadline(timeoutMs);
    std::unique_ptr<LineSocket> result;
    for (addrinfo* a = found; a && !result; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        setNonBlocking(fd);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect normally reports EINPROGRESS. Becoming writable means the attempt
        // has ended, and SO_ERROR tells how; on a timeout rc stays -1 and the descriptor is closed
        // below.
        if (rc != 0 && errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            rc = err == 0 ? 0 : -1;
        }
        if (rc == 0) {
            // Turns off Nagle's delay so a short request line leaves at once.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            result = std::make_unique<LineSocket>(fd);
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return result;
}

// send may take part of the data, so done tracks the progress. After false, some bytes may already
// have gone out.
bool LineSocket::writeAll(QByteArrayView bytes, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(m_fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!waitFor(m_fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// The buffer is searched before the socket is read, because one recv can bring several lines; what
// follows the LF stays for the next call.
std::optional<QByteArray> LineSocket::readLine(int timeoutMs, qsizetype maxBytes)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n');
        if (lf >= 0) {
            QByteArray line = m_buffer.left(lf);
            m_buffer.remove(0, lf + 1);
            return line;
        }
        // Stops a peer that never sends LF from growing the buffer without end.
        if (m_buffer.size() > maxBytes) return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            m_buffer.append(chunk, n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!waitFor(m_fd, POLLIN, deadline)) return std::nullopt;
        } else {
            // Zero means the peer closed before finishing the line; the unfinished part is not
            // returned.
            return std::nullopt;
        }
    }
}

LineListener::~LineListener() { close(); }

bool LineListener::listen(const QString& address, quint16 port, QString* error)
{
    // Drops any earlier socket, which also resets m_fd to -1, the condition the loop below needs
    // to run.
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Accepts literal addresses, so no name lookup takes place; with an empty address AI_PASSIVE
    // gives the wildcard address.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const QByteArray a = address.toUtf8();
    const QByteArray p = QByteArray::number(port);
    if (const int rc = ::getaddrinfo(a.isEmpty() ? nullptr : a.constData(), p.constData(), &hints, &found); rc != 0) {
        if (error)
            *error = QStringLiteral("bad listen address %1: %2").arg(address, QString::fromUtf8(::gai_strerror(rc)));
        return false;
    }
    int lastErr = 0;
    for (addrinfo* ai = found; ai && m_fd < 0; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastErr = errno;
            continue;
        }
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && ::listen(fd, 64) == 0) {
            setNonBlocking(fd);
            m_fd = fd;
        } else {
            // Saved before close, which may overwrite errno.
            lastErr = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(address)
                         .arg(port)
                         .arg(QString::fromLocal8Bit(std::strerror(lastErr)));
        return false;
    }
    // Asks the system for the bound port, since a request for port 0 lets it choose one.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &len);
    if (bound.ss_family == AF_INET6) m_port = ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    else m_port = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return true;
}

// The listener is non-blocking too, so a client that vanishes between poll and accept4 cannot hang
// the call. The flags are given for the new socket because Linux does not pass them on from the
// listener.
std::unique_ptr<LineSocket> LineListener::accept(int timeoutMs)
{
    if (m_fd < 0 || !waitFor(m_fd, POLLIN, QDeadlineTimer(timeoutMs))) return nullptr;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return nullptr;
    return std::make_unique<LineSocket>(fd);
}

// Can be called repeatedly; listen and the destructor rely on that.
void LineListener::close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

}   // namespace qm::sms
