/*
 * Keeps a failure count and the time of the last failure per key, under one mutex. record()
 * updates them and delayMs() only computes the wait, leaving the sleeping to the caller. Times
 * come from the steady clock, so setting the system clock does not disturb them.
 */
#include "platform/rpc/FailureDelays.h"
#include <algorithm>
#include <chrono>
#include <thread>

namespace qm::rpc {

namespace {

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Failures of one key are forgotten after this long without another.
constexpr std::int64_t kFailureMemoryMs = 10 * 60 * 1000;

}   // namespace

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void FailureDelays::setDelays(int baseMs, int maxMs)
{
    std::lock_guard lock(m_mutex);
    m_baseMs = baseMs;
    m_maxMs = maxMs;
}

int FailureDelays::delayMs(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_failures.find(key);
    if (it == m_failures.end() || it->second.count == 0) return 0;
    if (nowMs() - it->second.lastMs > kFailureMemoryMs) {
        m_failures.erase(it);
        return 0;
    }
    // The 64-bit shift, limited to 16, cannot overflow before the cap applies. With base 500 and
    // cap 30000, the third failure gives 500 << 2 = 2000 and the seventh 32000, cut to 30000.
    const int shift = std::min(it->second.count - 1, 16);
    return int(std::min<std::int64_t>(std::int64_t(m_baseMs) << shift, m_maxMs));
}

void FailureDelays::record(const QString& key, bool failed)
{
    std::lock_guard lock(m_mutex);
    if (!failed) {
        m_failures.erase(key);
        return;
    }
    if (m_failures.size() > 100000) m_failures.clear();   // a flood of keys costs no more memory
    Failures& f = m_failures[key];
    ++f.count;
    f.lastMs = nowMs();
}

}   // namespace qm::rpc
