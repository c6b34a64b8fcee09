// The stand-in scan-pay service for the demo: HTTPS on the given address with the
// certificate and key from files; answers as docs/SCANPAY.md describes.
#include "pos/payments/service/ScanPayService.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.contains(QStringLiteral("--help"))) {
        std::puts("qm_scanpay_service --cert FILE --key FILE [--listen ADDRESS] [--port N] [--log FILE]\n"
                  "                   [--hold-ms N] [--accounts FILE] [--terminal TERMINAL:MERCHANT:TOKEN]...");
        return 0;
    }
    QString error;
    const auto settings = qm::pos::scanpay::loadServiceSettings(args, &error);
    if (!settings) {
        std::fprintf(stderr, "qm_scanpay_service: %s\n", qPrintable(error));
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    qm::pos::scanpay::ScanPayBook book(*settings);
    qm::pos::scanpay::ScanPayServer server(book);
    if (!server.start(*settings, &error)) {
        std::fprintf(stderr, "qm_scanpay_service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Scan-pay service listening on %s:%u (%lld terminals)\n", qPrintable(settings->listenAddress),
                unsigned(server.port()), static_cast<long long>(settings->terminals.size()));
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}
