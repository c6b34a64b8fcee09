#pragma once
// What the report benchmarks share beside the program's one shop: the shop made ready, and a
// counter's sale measured while another workstation runs a report's statement.
class QString;
namespace benchmark {
class State;
}
namespace qm::bench {
struct ShopSize;
}

namespace qm::bench::reports {
// The shop of every report benchmark; false (the benchmark skipped) when it could not be made.
bool ready(benchmark::State& state);
// That shop as it is built (the small one on the smoke run): for the checks of what it holds.
ShopSize builtSize();
// A counter's Save_HyXs of 10 lines from a workstation of its own while another runs `sql`
// again and again; counters "median_ms" and "year_queries" (the statement's runs).
void counterBeside(benchmark::State& state, const QString& sql);
}   // namespace qm::bench::reports
