#pragma once
// The counter beside the reports' benchmarks: ten goods it sells with stock for every run, a
// sale of them through Save_HyXs, and the benchmark body that times that sale on a workstation
// of its own while another workstation runs a report's statement again and again.
#include <QString>
#include <QStringList>

namespace benchmark {
class State;
}

namespace qm::bench {

class Workstation;

// The statements of the ten goods "BC0" … "BC9", for ServerOptions::more.
QStringList counterGoods();
// A sale of the ten goods, one each at 20, paid in cash; true when it was saved.
bool counterSale(Workstation& counter);
// Each iteration one counterSale on the workstation "counterId"; with `statement` not empty,
// another workstation runs it without pause meanwhile. Counters "median_ms" and "year_queries".
void runCounterBeside(benchmark::State& state, const QString& counterId, const QString& statement);

} // namespace qm::bench
