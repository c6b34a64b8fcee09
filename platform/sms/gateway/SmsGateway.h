#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qm::sms {

class LineListener;

struct GatewayAccount {
    QString name;
    QString password;
    qint64 points = 0;
};

struct GatewaySettings {
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 9902;
    QString logPath;   // empty: no log file
    std::vector<GatewayAccount> accounts;
    QStringList refusedWords;
    QStringList failingNumbers;
};

// Settings from an ini file (--ini) and command-line options, the options winning:
//   --ini FILE  --listen ADDRESS  --port N  --log FILE
//   --account NAME:PASSWORD:POINTS  --refuse WORD  --fail NUMBER   (each repeatable)
// args without the program name. nullopt with a message for bad input.
std::optional<GatewaySettings> loadGatewaySettings(const QStringList& args, QString* error);

struct SentMessage {
    QDateTime at;
    QString account;
    QString number;
    QString text;
};

// The stand-in gateway's accounts, sessions and rules. Safe to call from any thread.
class SmsGateway {
public:
    explicit SmsGateway(GatewaySettings settings);

    // One request line's fields (protocol tag first) to the reply's fields (code first).
    QList<QByteArray> handle(const QList<QByteArray>& request);

    std::optional<qint64> points(const QString& account) const;
    std::vector<SentMessage> sent() const;
    int openSessions() const;

private:
    QList<QByteArray> login(const QString& account, const QString& password);
    QList<QByteArray> send(GatewayAccount& account, const QList<QByteArray>& request);
    QString refusedWordIn(const QString& text) const;
    void log(const QString& line);

    GatewaySettings m_settings;
    mutable std::mutex m_lock;
    std::map<QByteArray, QString> m_sessions;   // token -> account name
    std::vector<SentMessage> m_sent;
};

// Listens and answers one request per connection on its own thread.
class GatewayServer {
public:
    explicit GatewayServer(SmsGateway& gateway);
    ~GatewayServer();
    GatewayServer(const GatewayServer&) = delete;
    GatewayServer& operator=(const GatewayServer&) = delete;

    bool start(const QString& address, quint16 port, QString* error);
    quint16 port() const;
    void stop();

private:
    void run();

    SmsGateway& m_gateway;
    std::unique_ptr<LineListener> m_listener;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}   // namespace qm::sms
