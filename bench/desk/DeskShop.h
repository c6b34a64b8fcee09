#pragma once
// The desk benchmarks' start: the shop's server (once a program) and admin signed in as the
// front desk's sign-in leaves it; false, with the benchmark skipped, when either fails.
#include "bench/support/BenchShop.h"
#include <benchmark/benchmark.h>

namespace qm::bench {

bool deskShopReady(benchmark::State& state, const ServerOptions& shop);

}   // namespace qm::bench
