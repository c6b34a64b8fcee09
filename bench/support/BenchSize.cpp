/*
 * Lets one environment variable decide whether the benchmarks' row and run counts stay whole or
 * are cut.
 */
#include "bench/support/BenchSize.h"

#include <QtGlobal>
#include <algorithm>

namespace qm::bench {

bool smallShop()
{
    static const bool small = qEnvironmentVariableIntValue("QM_BENCH_SMALL") != 0;
    return small;
}

int shopRows(int count)
{
    if (!smallShop() || count <= 200) return count;
    // 50000 becomes 500; 5000 would be 50, so it gets 200.
    return std::max(200, count / 100);
}

int shopRuns(int count) { return smallShop() ? std::min(count, 5) : count; }

}   // namespace qm::bench
