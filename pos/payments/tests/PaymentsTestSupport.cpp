#include "pos/payments/tests/PaymentsTestSupport.h"

#include "pos/payments/ScanPayAttempt.h"
#include "pos/payments/U_Pay.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "tests/fixture/TestServer.h"

#include <QFile>
#include <QTextStream>
#include <stdexcept>

namespace qm::pos::testing {

void PaymentRig::setUp()
{
    clock = QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12));
    setPayClockForTesting([this] {
        const QDateTime now = clock;
        clock = clock.addSecs(1);
        return now;
    });
    ScanPayAttempt::setPollIntervalForTesting(20);
    TF_Sbzf::setCloseDelayForTesting(10);
}

void PaymentRig::tearDown()
{
    m_server.reset();
    m_book.reset();
    setPayClockForTesting({});
    setScanPayTransportForTesting({});
    ScanPayAttempt::setPollIntervalForTesting(0);
    TF_Sbzf::setCloseDelayForTesting(2000);
}

void PaymentRig::writeScanPaySettings(const std::function<void(QmPaySettings&)>& extra)
{
    QmPaySettings s;
    s.Sb = true;
    s.Sb_Shh = kMerchant;
    s.Sb_Zdh = kTerminal;
    s.Sb_Lp = kToken;
    s.Sb_Spbt = QStringLiteral("测试消费");
    if (extra) extra(s);
    ASSERT_EQ(writePaySettings(s), QString());
}

void PaymentRig::startService(int holdMs, const QString& caFile)
{
    m_server.reset();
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
    IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    const QString section = QStringLiteral("ScanPay");
    deploy.writeString(section, QStringLiteral("Url"), QStringLiteral("https://127.0.0.1:%1").arg(m_server->port()));
    deploy.writeString(section, QStringLiteral("CaFile"), caFile.isEmpty() ? tls.caFile : caFile);
    deploy.writeString(section, QStringLiteral("TimeoutMs"), QStringLiteral("1000"));
    deploy.writeString(section, QStringLiteral("UnknownQueries"), QStringLiteral("3"));
}

void PaymentsTest::SetUp()
{
    qm::testing::ensureApplication(true);
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolderForTesting(m_dir->path());
    m_previous = ui::setSink(&sink);
    m_rig.setUp();
}

void PaymentsTest::TearDown()
{
    m_rig.tearDown();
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
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}   // namespace qm::pos::testing
