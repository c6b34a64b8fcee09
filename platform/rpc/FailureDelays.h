#pragma once
// How long a refusal waits before it is answered, after failures of the same key (a peer
// address, an operator of an account set): nothing after none, then the base delay doubling per
// failure up to the cap. A success forgets the key; so do ten minutes without another failure.
// Thread-safe.
#include <QString>
#include <cstdint>
#include <map>
#include <mutex>

namespace qm::rpc {

class FailureDelays {
public:
    FailureDelays(int baseMs, int maxMs) : m_baseMs(baseMs), m_maxMs(maxMs) {}
    void setDelays(int baseMs, int maxMs);
    // The wait the next failure of this key earns.
    int delayMs(const QString& key);
    void record(const QString& key, bool failed);
    // Waits delay milliseconds in short steps, returning early once stop() answers true.
    template <typename Stop> static void wait(int delayMs, Stop stop);

private:
    struct Failures {
        int count = 0;
        std::int64_t lastMs = 0;
    };
    std::mutex m_mutex;
    std::map<QString, Failures> m_failures;
    int m_baseMs;
    int m_maxMs;
};

void sleepMs(int ms);

template <typename Stop> void FailureDelays::wait(int delayMs, Stop stop)
{
    for (int waited = 0; waited < delayMs && !stop(); waited += 50)
        sleepMs(delayMs - waited < 50 ? delayMs - waited : 50);
}

}   // namespace qm::rpc
