#pragma once
// Blocking TCP with deadlines, and whole frames over it. Plain sockets rather than
// QTcpSocket: a client connection is used from whichever thread holds the server-call lock,
// and a QObject socket may only be used from the thread that created it.
#include "platform/rpc/Wire.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace qm::rpc {

class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() { close(); }
    Socket(Socket&& o) noexcept : m_fd(o.m_fd), m_spinUs(o.m_spinUs) { o.m_fd = -1; }
    Socket& operator=(Socket&& o) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int fd() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void close();
    // Wakes a thread blocked on this socket (the fd stays valid until close()).
    void shutdown();

    // Throws RpcError with a readable reason when the host cannot be reached in time.
    static Socket connectTo(const QString& host, std::uint16_t port, int timeoutMs);

    // timeoutMs < 0 waits without limit. Throw RpcError on a broken link or a timeout.
    void sendAll(const char* data, std::size_t size, int timeoutMs);
    void recvAll(char* data, std::size_t size, int timeoutMs);

    // Receives first poll without sleeping for this long (microseconds; 0 = never).
    void setSpin(int microseconds) { m_spinUs = microseconds; }

    void sendFrame(FrameType type, const QByteArray& body, int timeoutMs);
    void sendFrame(FrameType type, const std::vector<QByteArray>& pieces, int timeoutMs);
    // The body of the next frame; throws RpcError on a closed link or timeout and WireError
    // on an empty frame (FrameTooLarge, before reading the body, on one over maxFrame).
    // timeoutMs bounds the wait for the frame to begin; once its first byte is in, the rest
    // must follow within frameTimeoutMs (< 0: the same as timeoutMs).
    QByteArray recvFrame(FrameType* type, std::uint32_t maxFrame, int timeoutMs, int frameTimeoutMs = -1);

private:
    int m_fd = -1;
    int m_spinUs = 0;
};

// Peer closed the link cleanly between frames.
class LinkClosed : public std::runtime_error {
public:
    LinkClosed() : std::runtime_error("link closed") {}
};

QByteArray randomNonce();
QByteArray clientProof(const QByteArray& password, const QByteArray& serverNonce, const QByteArray& clientNonce,
                       const QByteArray& user);
QByteArray serverProof(const QByteArray& password, const QByteArray& serverNonce, const QByteArray& clientNonce,
                       const QByteArray& user);
bool equalConstantTime(const QByteArray& a, const QByteArray& b);

}   // namespace qm::rpc
