// The stand-in SMS gateway for the demo and the tests: accounts with a password and a
// balance, words it refuses, numbers that fail, and a log of what was sent.
#include "platform/sms/gateway/SmsGateway.h"

#include <QStringList>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (args.contains(QStringLiteral("--help"))) {
        std::puts("qm_sms_gateway [--ini FILE] [--listen ADDRESS] [--port N] [--log FILE]\n"
                  "               [--account NAME:PASSWORD:POINTS]... [--refuse WORD]... [--fail NUMBER]...");
        return 0;
    }
    QString error;
    const auto settings = qm::sms::loadGatewaySettings(args, &error);
    if (!settings) {
        std::fprintf(stderr, "qm_sms_gateway: %s\n", qPrintable(error));
        return 2;
    }

    // Block the stop signals before the server thread starts so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    qm::sms::SmsGateway gateway(*settings);
    qm::sms::GatewayServer server(gateway);
    if (!server.start(settings->listenAddress, settings->port, &error)) {
        std::fprintf(stderr, "qm_sms_gateway: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("SMS gateway listening on %s:%u (%zu accounts)\n", qPrintable(settings->listenAddress),
                unsigned(server.port()), settings->accounts.size());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}
