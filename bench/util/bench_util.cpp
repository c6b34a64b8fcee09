/*
 * Times two helpers, a conversion to a lunar date and an index string built from a goods name,
 * each on one fixed input.
 */
#include "core/util/Calendar.h"
#include "core/util/PYIndexUnit.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GetLunarDate(benchmark::State& state)
{
    const QDate today(2026, 12, 5);
    for (auto _ : state) {
        std::uint16_t y = 0, m = 0, d = 0;
        benchmark::DoNotOptimize(qm::GetLunarDate(today, y, m, d));
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_GetLunarDate);

void BM_GetStrPYIndex50(benchmark::State& state)
{
    // A long goods name, Chinese and ASCII mixed, 50 characters.
    const QString name = QStringLiteral("联想拯救者Y9000P 2026款 16英寸电竞游戏笔记本电脑 i9-14900HX 32G 1T RTX4060");
    // The literal has 57 UTF-16 units, so this drops RTX4060 and leaves 50; cutting before the
    // loop keeps it untimed.
    const QString fifty = name.left(50);
    for (auto _ : state) benchmark::DoNotOptimize(qm::GetStrPYIndex(fifty));
    state.counters["chars"] = double(fifty.size());
}
BENCHMARK(BM_GetStrPYIndex50);

}   // namespace

BENCHMARK_MAIN();
