#pragma once
// What the payment tests share: a program folder of their own with Deploy.ini and
// SysSetup.ini, a recording message sink, a CA and a certificate for 127.0.0.1 made with the
// openssl command, and the stand-in scan-pay service on loopback.
#include "pos/payments/PaySettings.h"
#include "pos/payments/service/ScanPayService.h"
#include "pos/payments/tests/TestCertificates.h"
#include "core/ui/UiService.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qm::pos::testing {

inline const QString kMerchant = QStringLiteral("852100210000001");
inline const QString kTerminal = QStringLiteral("10000001");
inline const QString kToken = QStringLiteral("token-abc-secret");

// The stand-ins of a payment run in the current program folder: the clock fixed at
// 2026-12-16 10:11:12 and moving one second per reading, a short poll and close delay, the
// scan-pay service on loopback and the test terminal's settings. Tests against the fixture's
// server use it in that server's client folder.
class PaymentRig {
public:
    void setUp();
    void tearDown();
    // The service on a free port; Deploy.ini [ScanPay] points at it with the given CA (the
    // file's other keys kept).
    void startService(int holdMs = 3000, const QString& caFile = {});
    // Scan-pay on with the test terminal; more switches through `extra`.
    static void writeScanPaySettings(const std::function<void(QmPaySettings&)>& extra = {});
    scanpay::ScanPayBook& book() { return *m_book; }

    QDateTime clock;

private:
    std::unique_ptr<scanpay::ScanPayBook> m_book;
    std::unique_ptr<scanpay::ScanPayServer> m_server;
};

// Every payment test starts in a fresh program folder with the messages recorded and the
// rig's stand-ins.
class PaymentsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return m_dir->path(); }
    void writeDeploy(const QString& text);
    void writeScanPaySettings(const std::function<void(QmPaySettings&)>& extra = {})
    {
        PaymentRig::writeScanPaySettings(extra);
    }
    QString readFile(const QString& relativePath) const;

    void startService(int holdMs = 3000, const QString& caFile = {}) { m_rig.startService(holdMs, caFile); }
    scanpay::ScanPayBook& book() { return m_rig.book(); }

    ui::RecordingSink sink;

private:
    PaymentRig m_rig;

protected:
    QDateTime& clock = m_rig.clock;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ui::Sink* m_previous = nullptr;
};

}   // namespace qm::pos::testing
