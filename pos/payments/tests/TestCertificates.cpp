#include "pos/payments/tests/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace qm::pos::testing {
namespace {

void openssl(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + p.readAllStandardError().toStdString());
}

}   // namespace

void writeTestFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(text.toUtf8());
}

TsbPay samplePay()
{
    TsbPay p;
    p.pay_type = QStringLiteral("020");
    p.terminal_trace = QStringLiteral("Xs20261216101112");
    p.auth_no = QStringLiteral("281234567890123400");
    p.total_fee = QStringLiteral("1234");
    p.merchant_no = QStringLiteral("852100210000001");
    p.terminal_id = QStringLiteral("10000001");
    p.key_sign = QStringLiteral("token-abc");
    return p;
}

const TlsFiles& tlsFiles()
{
    static QTemporaryDir dir;
    static const TlsFiles files = [] {
        const QString d = dir.path();
        const auto ca = [&](const QString& name) {
            openssl(d,
                    {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                     name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=") + name});
        };
        ca(QStringLiteral("ca"));
        ca(QStringLiteral("otherca"));
        openssl(d,
                {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                 QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                 QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
        writeTestFile(d + QStringLiteral("/ext.cnf"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"));
        openssl(d,
                {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                 QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                 QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("ext.cnf")});
        return TlsFiles{d + QStringLiteral("/ca.pem"), d + QStringLiteral("/server.pem"),
                        d + QStringLiteral("/server.key"), d + QStringLiteral("/otherca.pem")};
    }();
    return files;
}

}   // namespace qm::pos::testing
