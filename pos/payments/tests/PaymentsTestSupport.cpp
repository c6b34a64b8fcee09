#include "pos/payments/tests/PaymentsTestSupport.h"

#include "pos/payments/ScanPayAttempt.h"
#include "pos/payments/U_Pay.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "platform/ini/ProgramFolder.h"
#include "tests/fixture/TestServer.h"

#include <QFile>
#include <QTextStream>
#include <stdexcept>

namespace qm::pos::testing {

void PaymentsTest::SetUp()
{
    qm::testing::ensureApplication(true);
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolderForTesting(m_dir->path());
    m_previous = ui::setSink(&sink);
    clock = QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12));
    setPayClockForTesting([this] {
        const QDateTime now = clock;
        clock = clock.addSecs(1);
        return now;
    });
    ScanPayAttempt::setPollIntervalForTesting(20);
    TF_Sbzf::setCloseDelayForTesting(10);
}

void PaymentsTest::TearDown()
{
    m_server.reset();
    m_book.reset();
    setPayClockForTesting({});
    setScanPayTransportForTesting({});
    ScanPayAttempt::setPollIntervalForTesting(0);
    TF_Sbzf::setCloseDelayForTesting(2000);
    ui::setSink(m_previous);
    setProgramFolderForTesting({});
}

void PaymentsTest::writeDeploy(const QString& text)
{
    writeTestFile(inProgramFolder(QStringLiteral("Deploy.ini")), text);
}

QString PaymentsTest::readFile(const QString& relativePath) const
{
    QFile f(inProgramFolder(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void PaymentsTest::writeScanPaySettings(const std::function<void(QmPaySettings&)>& extra)
{
    QmPaySettings s;
    s.Sb = true;
    s.Sb_Shh = kMerchant;
    s.Sb_Zdh = kTerminal;
    s.Sb_Lp = kToken;
    s.Sb_Spbt = QStringLiteral("测试消费");
    if (extra)
        extra(s);
    ASSERT_EQ(writePaySettings(s), QString());
}

void PaymentsTest::startService(int holdMs, const QString& caFile)
{
    const TlsFiles& tls = tlsFiles();
    scanpay::ServiceSettings settings;
    settings.port = 0;
    settings.certFile = tls.certFile;
    settings.keyFile = tls.keyFile;
    settings.terminals = {{kTerminal, kMerchant, kToken}};
    settings.holdMs = holdMs;
    settings.logPath = inProgramFolder(QStringLiteral("service.log"));
    m_book = std::make_unique<scanpay::ScanPayBook>(settings);
    m_server = std::make_unique<scanpay::ScanPayServer>(*m_book);
    QString error;
    ASSERT_TRUE(m_server->start(settings, &error)) << error.toStdString();
    writeDeploy(QStringLiteral("[ScanPay]\nUrl=https://127.0.0.1:%1\nCaFile=%2\nTimeoutMs=1000\nUnknownQueries=3\n")
                    .arg(m_server->port())
                    .arg(caFile.isEmpty() ? tls.caFile : caFile));
}

} // namespace qm::pos::testing
