#pragma once
// What the report benchmarks of the other files of bench_reports share with ReportsBench.cpp:
// its shop (one a program) and its counter-sale run.
#include <QString>

namespace benchmark {
class State;
}

namespace qm::bench::reports {

// The reports' shop on the real server; false when it could not be made (the run skipped).
bool reportsShop(benchmark::State& state);
// A counter's Save_HyXs of 10 lines from a workstation of its own while another workstation
// runs `statement` again and again; counters "median_ms" and "year_queries" (the statement's runs).
void counterBeside(benchmark::State& state, const QString& statement);

} // namespace qm::bench::reports
