#pragma once
// The stand-in SMS gateway program on a free loopback port, with a few accounts, a refused
// word and a failing number, and the lines of its log.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qm::testing {

class GatewayProcess {
public:
    // Starts qm_sms_gateway; throws std::runtime_error when it does not listen. The accounts:
    // "shop" (password "s3cret", 1000 points) that sending tests spend, "poor" ("poorpw", 5)
    // and "centre" ("c3ntre", 1234) that no test sends from, so its balance stays known.
    GatewayProcess();
    ~GatewayProcess();
    GatewayProcess(const GatewayProcess&) = delete;
    GatewayProcess& operator=(const GatewayProcess&) = delete;

    quint16 port() const { return m_port; }
    QString endpoint() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Log lines after the time, tab-separated ("sent\tshop\t138...\ttext").
    QStringList log() const;
    QStringList sent() const;   // "number\ttext" of each delivered message

    // An endpoint nobody listens on.
    static QString closedEndpoint();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

}   // namespace qm::testing
