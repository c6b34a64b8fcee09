#pragma once
// The server side of the remote-call layer: a listener that authenticates each client,
// then serves its Prepare and Execute requests one at a time on a thread of its own.
// What a method does is the dispatcher's business; this layer checks the parameter list
// against the method's signature before the dispatcher sees it.
#include "platform/rpc/FailureDelays.h"
#include "platform/rpc/Variant.h"
#include "platform/rpc/Wire.h"
#include "platform/rpc/WireTypes.h"
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::rpc {

struct ParamSpec {
    QString name;
    WireType type = WireType::Variant;
    bool isVar = false;
};

struct MethodSpec {
    QString name;
    std::vector<ParamSpec> params;
    WireType result = WireType::Integer;
    int id = -1;   // the dispatcher's own number for the method
};

struct Session {
    std::uint64_t id = 0;
    QString user;   // the client's DSAuthenticationUser
    QString peer;   // address:port
    int fd = -1;    // the connection's socket, only to look whether the client is still there

    // True once the client has closed or lost its end of the connection (a call it started
    // need not run on for nobody). Cheap: one poll() without waiting.
    bool clientGone() const;
};

// A text as it may go into a log line: control characters (a forged line break, a terminal
// escape) are written as \xNN so one client cannot make up or hide log lines.
QString printable(const QString& text);

class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // The method a command text names, or nullptr with the reason in *error.
    virtual const MethodSpec* resolve(const QString& commandText, QString* error) = 0;
    // args holds one value per declared parameter, already checked against the signature;
    // replace var entries and set result. An exception thrown here reaches the client as a
    // server exception; the connection stays usable.
    virtual void invoke(const Session& session, const MethodSpec& method, std::vector<Variant>& args,
                        Variant& result) = 0;
    // The reply to the last invoke on this thread has gone out (or could not be sent), and the
    // call's arguments and answer are freed: what the call kept for after its answer may be let
    // go now.
    virtual void replySent(const Session&) {}
    // The client's connection ended (cleanly or not).
    virtual void sessionEnded(const Session&) {}
};

class Server {
public:
    struct Options {
        QString bindAddress = QStringLiteral("127.0.0.1");
        std::uint16_t port = 0;                        // 0 = any free port (see port())
        QByteArray password;                           // the shared connection password; never logged
        std::uint32_t maxFrame = kDefaultMaxRequest;   // a request frame, checked before its body is read
        std::uint32_t maxReply = kDefaultMaxFrame;     // a reply frame
        int handshakeTimeoutMs = 5000;                 // from accept to a signed-in connection
        int frameTimeoutMs = 30000;                    // from a frame's first byte to its last
        int sendTimeoutMs = 60000;
        int maxConnections = 512;        // signed-in connections
        int maxHandshakes = 128;         // connections still in the handshake, all peers
        int maxHandshakesPerPeer = 16;   // the same, per peer address
        int failureDelayMs = 250;        // after a failed handshake; doubles per failure
        int maxFailureDelayMs = 8000;
    };

    Server(Options options, Dispatcher& dispatcher);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts accepting; throws RpcError when the address cannot be bound.
    void start();
    void stop();
    std::uint16_t port() const { return m_port; }

    struct Stats {
        std::uint64_t accepted = 0;
        std::uint64_t refusedAuth = 0;
        std::uint64_t droppedMalformed = 0;
        std::uint64_t calls = 0;
        int open = 0;
    };
    Stats stats() const;

private:
    struct Conn;
    void acceptLoop();
    void serve(Conn* conn);
    bool handshake(Conn* conn);
    void reap(bool all);

    Options m_options;
    Dispatcher& m_dispatcher;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    mutable std::mutex m_connsMutex;
    std::list<std::unique_ptr<Conn>> m_conns;
    std::atomic<std::uint64_t> m_nextSession{1};
    std::atomic<std::uint64_t> m_accepted{0};
    std::atomic<std::uint64_t> m_refusedAuth{0};
    std::atomic<std::uint64_t> m_droppedMalformed{0};
    std::atomic<std::uint64_t> m_calls{0};
    FailureDelays m_failures;   // by peer address
};

}   // namespace qm::rpc
