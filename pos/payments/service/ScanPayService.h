#pragma once
// The stand-in scan-pay service for the demo and the tests: HTTPS with the certificate and
// key from files, the payment and status query of docs/SCANPAY.md, signatures checked with
// each terminal's token, and the payment code's last two digits choosing the answer.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class QJsonObject;
class QThread;

namespace qm::pos::scanpay {

struct Terminal {
    QString terminalId;
    QString merchantNo;
    QString token;
};

struct ServiceSettings {
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 8443;   // 0: any free port
    QString certFile, keyFile;
    QString logPath;   // empty: no log file
    QList<Terminal> terminals;
    int holdMs = 20000;   // how long a held reply waits
};

// Settings from the options (args without the program name):
//   --listen ADDRESS --port N --cert FILE --key FILE --log FILE --hold-ms N
//   --accounts FILE   lines "terminal_id:merchant_no:token" ('#' starts a comment)
//   --terminal TERMINAL:MERCHANT:TOKEN (repeatable)
// nullopt with a message for bad input.
std::optional<ServiceSettings> loadServiceSettings(const QStringList& args, QString* error);

// What the service answers for one request, without the network: its HTTP status, body and
// the delay before it is sent. Safe from any thread.
class ScanPayBook {
public:
    explicit ScanPayBook(ServiceSettings settings);

    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };
    Reply handle(const QString& path, const QByteArray& body);

    // How many times a trace was charged (a repeated trace never charges again).
    int charges(const QString& terminalTrace) const;
    QStringList paths() const;   // every request path seen, in order

private:
    struct Payment {
        QString outTradeNo, trace, authNo, totalFee, terminalId;
        enum class State { Paid, Refused, Paying } state = State::Paid;
        int kind = 0;   // the code's last two digits
        int queriesLeft = 0;
        bool refuseAtEnd = false;
    };
    Reply pay(const QJsonObject& request);
    Reply query(const QJsonObject& request);
    QByteArray answer(const Payment& p) const;
    static std::optional<Reply> oddReply(const Payment& p);
    void log(const QString& line);

    ServiceSettings m_settings;
    mutable std::mutex m_lock;
    QHash<QString, Payment> m_byOrder;   // out_trade_no
    QHash<QString, QString> m_byTrace;   // terminal_id + trace -> out_trade_no
    QHash<QString, int> m_charges;
    QStringList m_paths;
    int m_sequence = 0;
};

// The HTTPS listener on a thread of its own; each connection carries one request.
class ScanPayServer {
public:
    explicit ScanPayServer(ScanPayBook& book);
    ~ScanPayServer();
    ScanPayServer(const ScanPayServer&) = delete;
    ScanPayServer& operator=(const ScanPayServer&) = delete;

    bool start(const ServiceSettings& settings, QString* error);
    void stop();
    quint16 port() const { return m_port; }

private:
    ScanPayBook& m_book;
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
};

inline constexpr qsizetype kMaxRequestBody = 64 * 1024;

}   // namespace qm::pos::scanpay
