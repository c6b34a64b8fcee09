#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace qm::sms {

// A blocking TCP stream on a plain socket with a deadline on every step. The gateway
// calls come from the main thread and from background sending threads that have no
// event loop, so the library cannot rely on Qt's socket notifiers.
class LineSocket {
public:
    explicit LineSocket(int fd);
    ~LineSocket();
    LineSocket(const LineSocket&) = delete;
    LineSocket& operator=(const LineSocket&) = delete;

    // Tries every address the host resolves to; nullptr when none accepts in time.
    static std::unique_ptr<LineSocket> connectTo(const QString& host, quint16 port, int timeoutMs);

    bool writeAll(QByteArrayView bytes, int timeoutMs);

    // One line without its LF; nullopt on timeout, close before LF or a line over maxBytes.
    std::optional<QByteArray> readLine(int timeoutMs, qsizetype maxBytes);

private:
    int m_fd;
    QByteArray m_buffer;
};

// A listening socket for the stand-in gateway. port 0 picks a free port.
class LineListener {
public:
    LineListener() = default;
    ~LineListener();
    LineListener(const LineListener&) = delete;
    LineListener& operator=(const LineListener&) = delete;

    bool listen(const QString& address, quint16 port, QString* error);
    quint16 port() const { return m_port; }

    // Waits up to timeoutMs for a client; nullptr when none came.
    std::unique_ptr<LineSocket> accept(int timeoutMs);
    void close();

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

}   // namespace qm::sms
