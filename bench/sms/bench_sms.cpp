// One bulk send of 100 numbers to the stand-in gateway on loopback: the library's share of
// an SMS centre send (connect, encode, gateway rules, reply, buffers).
#include "platform/sms/SmsLibrary.h"
#include "platform/sms/gateway/SmsGateway.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MultiSend100(benchmark::State& state)
{
    qm::sms::GatewaySettings settings;
    settings.accounts = {{"bench", "pw", 1LL << 50}};
    qm::sms::SmsGateway gateway(settings);
    qm::sms::GatewayServer server(gateway);
    if (!server.start("127.0.0.1", 0, nullptr)) {
        state.SkipWithError("cannot listen");
        return;
    }
    const QByteArray endpoint = "127.0.0.1:" + QByteArray::number(server.port());
    qm::sms::SkInit(endpoint.constData(), "bench", "pw", 0, "", 0, "", "");
    QByteArray numbers;
    for (int i = 0; i < 100; ++i) numbers += "138" + QByteArray::number(10000000 + i) + "\r\n";
    char ok[4096], bad[4096];
    for (auto _ : state) {
        int okSize = sizeof ok, badSize = sizeof bad;
        const int r = qm::sms::SkMultiSend(101, "", "", numbers.constData(), "store opening today", ok, bad, okSize,
                                           badSize);
        if (r != 0) state.SkipWithError("send failed");
    }
    qm::sms::SkLogout();
}
BENCHMARK(BM_MultiSend100)->Unit(benchmark::kMicrosecond);

}   // namespace

BENCHMARK_MAIN();
