#pragma once
// The counter beside a report: a counter's Save_HyXs from a workstation of its own, timed
// alone or while another workstation runs a report's statement again and again, so that a
// benchmark shows whether a report holds up the counter. Counters "median_ms" and
// "year_queries" (the report statements run meanwhile).
#include <QString>
#include <QStringList>

namespace benchmark {
class State;
}

namespace qm::bench {

class Workstation;

// One cash sale of a unit of each goods at `price`, saved through Save_HyXs on the workstation.
bool counterSale(Workstation& counter, const QStringList& goods, int price);

// On the program's shop server (already started); `reportSql` empty: the counter alone.
void runCounterBeside(benchmark::State& state, const QStringList& goods, int price, const QString& reportSql);

} // namespace qm::bench
