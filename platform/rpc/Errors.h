#pragma once
#include <QString>
#include <stdexcept>

namespace qm::rpc {

// A failure of the link or of the protocol: no connection, a refused handshake, a broken
// or timed-out exchange, an unknown method at Prepare, a refused parameter list.
class RpcError : public std::runtime_error {
public:
    explicit RpcError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// An exception raised inside a server method, carried back to the caller.
class ServerException : public RpcError {
public:
    ServerException(const QString& className, const QString& message)
        : RpcError(message), m_className(className) {}
    QString className() const { return m_className; }

private:
    QString m_className;
};

} // namespace qm::rpc
