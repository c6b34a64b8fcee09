#pragma once
// How big the benchmarks' data is made: the full size, or on the smoke run (QM_BENCH_SMALL=1,
// as CTest's bench_*.smoke entries set it) a small one, so that each benchmark runs in seconds
// and only shows that it works. Every count a benchmark makes goes through shopRows(), the
// shop's own (BenchShop.h's ShopSize) too.

namespace qm::bench {

// QM_BENCH_SMALL=1: the smoke run.
bool smallShop();
// A count of rows (or of calls) a benchmark makes: itself, or on the smoke run a hundredth of
// a count past 200 (at least 200), so that the first rows a benchmark names are there.
int shopRows(int count);
// A fixed number of runs of a benchmark: itself, or on the smoke run at most 5.
int shopRuns(int count);

}   // namespace qm::bench
