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

// The link itself failed: it could not be made, the other side closed it or did not answer in
// time, or what came over it cannot be read. Its text is the reason in the shop staff's words
// (Chinese), as the programs show it after "连接服务器失败！".
class LinkError : public RpcError {
public:
    using RpcError::RpcError;
};

// An exception raised inside a server method, carried back to the caller.
class ServerException : public RpcError {
public:
    ServerException(const QString& className, const QString& message) : RpcError(message), m_className(className) {}
    QString className() const { return m_className; }

private:
    QString m_className;
};

}   // namespace qm::rpc
