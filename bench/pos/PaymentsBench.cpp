// The scan-pay client: building and signing a payment request, and one paid payment over
// TLS on loopback against the stand-in service, each on a new connection.
#include "pos/payments/U_Pay.h"
#include "pos/payments/service/ScanPayService.h"
#include "pos/payments/tests/TestCertificates.h"
#include "platform/ini/ProgramFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qm::pos;

namespace {

// Times the request alone, with no network; the sample is made once, outside the loop.
void BM_SbUnion(benchmark::State& state)
{
    const TsbPay p = testing::samplePay();
    for (auto _ : state) benchmark::DoNotOptimize(Sb_Union(p));
}
BENCHMARK(BM_SbUnion);

void BM_PaidPaymentOverTls(benchmark::State& state)
{
    const auto& tls = testing::tlsFiles();
    scanpay::ServiceSettings settings;
    // Port 0 lets the system pick a free one; server.port() below gives the real number for the
    // ini file.
    settings.port = 0;
    settings.certFile = tls.certFile;
    settings.keyFile = tls.keyFile;
    settings.terminals = {{QStringLiteral("10000001"), QStringLiteral("852100210000001"), QStringLiteral("token-abc")}};
    scanpay::ScanPayBook book(settings);
    scanpay::ScanPayServer server(book);
    QString error;
    if (!server.start(settings, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    QTemporaryDir folder;
    // Points the client at a folder of its own, where the Deploy.ini written next names the local
    // service. This has to come before the first payment.
    qm::setProgramFolderForTesting(folder.path());
    testing::writeTestFile(
        folder.filePath(QStringLiteral("Deploy.ini")),
        QStringLiteral("[ScanPay]\nUrl=https://127.0.0.1:%1\nCaFile=%2\n").arg(server.port()).arg(tls.caFile));
    TsbPay p = testing::samplePay();
    qint64 n = 0;
    for (auto _ : state) {
        // Each pass needs a trace number of its own to be a new payment: the first is
        // Xs00000000000001.
        p.terminal_trace = QStringLiteral("Xs%1").arg(++n, 14, 10, QLatin1Char('0'));
        QString order;
        if (Sb_Pay(Sb_Union(p), &order) != kSbPaid) {
            state.SkipWithError("not paid");
            break;
        }
    }
    // Undone before the temporary folder is deleted at the end of the function; a failed payment
    // breaks out of the loop, so it gets here too.
    qm::setProgramFolderForTesting({});
}
BENCHMARK(BM_PaidPaymentOverTls)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
