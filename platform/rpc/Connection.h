#pragma once
// The client side: a connection to the application server and the command objects that
// call its methods. A command is prepared once (the server checks that the method exists
// and tells its signature), then its parameters are set by ordinal and it is executed as
// often as needed; var parameters and the result are read back by ordinal.
#include "platform/rpc/Errors.h"
#include "platform/rpc/Variant.h"
#include "platform/rpc/WireTypes.h"
#include "platform/types/Currency.h"
#include <QDateTime>
#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qm::rpc {

class Socket;
class Command;

// The only command type there is.
inline const QString kServerMethodCommandType = QStringLiteral("DataSnap.ServerMethod");

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // HostName, Port, DSAuthenticationUser, DSAuthenticationPassword.
    void setParam(const QString& name, const QString& value);
    QString param(const QString& name) const;

    void setTimeouts(int connectMs, int callMs);

    // Connects and authenticates; throws RpcError (a wrong password is refused here, before any
    // method can run). An open connection is closed first.
    void open();
    void close();
    bool connected() const;
    // Changes at every open: commands of an earlier opening refuse to run.
    std::uint64_t generation() const;

    // Throws RpcError when the connection is not open.
    std::unique_ptr<Command> createCommand();

    struct Stats {
        std::uint64_t prepares = 0;
        std::uint64_t executes = 0;
    };
    Stats stats() const;

    // One request and its reply, under the link's own mutex. Closes the link on any transport
    // failure, so that connected() tells the truth afterwards.
    QByteArray exchange(std::uint8_t type, const QByteArray& body, std::uint8_t* replyType);

private:
    mutable std::mutex m_io;
    QHash<QString, QString> m_params;
    std::unique_ptr<Socket> m_socket;
    std::uint64_t m_generation = 0;
    int m_connectMs = 5000;
    int m_callMs = 300000;
    std::atomic<std::uint64_t> m_prepares{0};
    std::atomic<std::uint64_t> m_executes{0};
    friend class Command;
};

// One parameter of a prepared command. The getters refuse a value of another type.
class Parameter {
public:
    QString name() const { return m_name; }
    WireType declaredType() const { return m_type; }
    bool isVar() const { return m_isVar; }

    void setWideString(const QString& s);
    QString getWideString() const;
    void setInt32(int v);
    int getInt32() const;
    void setAsCurrency(qm::Currency c);
    qm::Currency getAsCurrency() const;
    void setBoolean(bool b);
    bool getBoolean() const;
    void setAsDateTime(const QDateTime& dt);
    void setAsVariant(const Variant& v);
    Variant getAsVariant() const;

    const Variant& value() const { return m_value; }
    bool isSet() const { return m_set; }

private:
    friend class Command;
    void put(const Variant& v);
    QString m_name;
    WireType m_type = WireType::Variant;
    bool m_isVar = false;
    bool m_isResult = false;
    bool m_set = false;
    Variant m_value;
};

class Command {
public:
    ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    void setCommandType(const QString& type) { m_commandType = type; }
    QString commandType() const { return m_commandType; }
    // "TServerMethods1." + method name.
    void setText(const QString& text)
    {
        m_text = text;
        m_prepared = false;
    }
    QString text() const { return m_text; }

    // Asks the server for the method; throws RpcError when it has none (or the link fails).
    void prepare();
    bool prepared() const { return m_prepared; }

    // Declared parameters plus the result (the result's ordinal follows the last parameter).
    int parameterCount() const { return int(m_params.size()); }
    Parameter& parameter(int ordinal);

    // Runs the method once with the values set; afterwards var parameters and the result hold
    // the server's values. Throws RpcError on a transport failure or a refused parameter list
    // and ServerException when the method raised.
    void executeUpdate();

    // How many commands exist right now (all connections).
    static int liveCount();

private:
    friend class Connection;
    Command(Connection* c, std::uint64_t generation);
    Connection* m_connection;
    std::uint64_t m_generation;
    QString m_commandType;
    QString m_text;
    bool m_prepared = false;
    std::uint32_t m_handle = 0;
    std::vector<Parameter> m_params;
};

}   // namespace qm::rpc
