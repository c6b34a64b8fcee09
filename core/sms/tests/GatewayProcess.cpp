/*
 * Runs the gateway program as a child process and gives tests its port and its log. The
 * constructor asks for port 0, so the system picks a free one, and returns only after reading the
 * real number from the program's output; port and endpoint are therefore usable from then on. The
 * log file is read afresh at each call, and sent filters those lines. The destructor ends the
 * process before the members, the temporary folder among them, are destroyed.
 */
#include "GatewayProcess.h"
#include "platform/sms/LineSocket.h"
#include "tests/fixture/TestServer.h"
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace qm::testing {

GatewayProcess::GatewayProcess()
{
    ensureApplication();
    m_process.start(QStringLiteral(QM_SMS_GATEWAY_EXE),
                    {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                     QStringLiteral("0"), QStringLiteral("--log"), m_dir.filePath(QStringLiteral("gateway.log")),
                     QStringLiteral("--account"), QStringLiteral("shop:s3cret:1000"), QStringLiteral("--account"),
                     QStringLiteral("centre:c3ntre:1234"), QStringLiteral("--account"), QStringLiteral("poor:poorpw:5"),
                     QStringLiteral("--refuse"), QStringLiteral("发票"), QStringLiteral("--fail"),
                     QStringLiteral("13900000000")});
    static const QRegularExpression listening(QStringLiteral("listening on [^\\n]*:(\\d+)"));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Waits up to 60 seconds but gives up at once when the process ends. Output is gathered across
    // reads because the line may arrive in pieces.
    while (t.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        out += m_process.readAllStandardOutput();
        const auto m = listening.match(QString::fromLocal8Bit(out));
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            return;
        }
    }
    throw std::runtime_error("qm_sms_gateway did not start: " + (out + m_process.readAllStandardError()).toStdString());
}

GatewayProcess::~GatewayProcess()
{
    // A polite request first, a kill after 5 seconds, then a short wait so that the QProcess is
    // not destroyed while its child still runs.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) m_process.kill();
    m_process.waitForFinished(2000);
}

QStringList GatewayProcess::log() const
{
    QFile f(m_dir.filePath(QStringLiteral("gateway.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    // Section 1 onwards drops the leading time and keeps the remaining tabs.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << line.section(QLatin1Char('\t'), 1);
    return out;
}

QStringList GatewayProcess::sent() const
{
    QStringList out;
    // "sent\tshop\t138...\ttext" becomes "138...\ttext": sections 0 and 1 are dropped, and a tab
    // inside the text survives.
    for (const QString& line : log())
        if (line.startsWith(QStringLiteral("sent\t"))) out << line.section(QLatin1Char('\t'), 2);
    return out;
}

QString GatewayProcess::closedEndpoint()
{
    // Port 0 yields a free port; the listener goes out of scope on return, after its number has
    // been read.
    sms::LineListener l;
    l.listen(QStringLiteral("127.0.0.1"), 0, nullptr);
    return QStringLiteral("127.0.0.1:%1").arg(l.port());
}

}   // namespace qm::testing
