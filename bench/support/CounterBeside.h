#pragma once
// The counter beside the reports: ten goods it sells with stock for every run, a sale of them
// through Save_HyXs, and the benchmark bodies that time that sale on a workstation of its own
// while another workstation runs a report's statements again and again. And each report's
// statements on their own: taken from one query of the real form, then run straight in SQLite
// on the shop's file, so that a report's figure can be set against what its statements cost.
//
// A report benchmark file adds both twins of its reports in one table:
//
//     const bool kTwins = qm::bench::addReportTwins(ready, {
//         {"BM_MonthlyYear", [] { return qm::bench::queryOf(monthlyYear()); }},
//     });
//
// which registers BM_MonthlyYearRaw and BM_MonthlyYearBeside.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

namespace benchmark {
class State;
}

namespace qm::testing {
class TestServer;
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

// The texts `run` sends through Select_SQL, in the order sent; the server still answers each.
QStringList selectsOf(const std::function<void()>& run);
// Each iteration runs `texts` straight in SQLite on a connection of its own to the server's
// account set: each translated as the server translates it, every row stepped and every cell read,
// all in one transaction that is rolled back (a text's work tables go with it). Counters
// "rows" (of the last statement of each text, summed) and "statements".
void runRaw(benchmark::State& state, testing::TestServer& server, const QStringList& texts);
// As many counterSale on "counterId" of `server` as the benchmark has iterations with nothing beside them,
// then each iteration one while another workstation runs `texts` in turn without pause (the
// first run over before the sales begin). Counters "idle_p50_ms", "beside_p50_ms",
// "beside_over_idle" and "report_runs".
void runBesideAgainstIdle(benchmark::State& state, testing::TestServer& server, const QString& counterId,
                          const QStringList& texts);

// A report as its form benchmark runs it: `open` makes the form and sets it up (what the form
// reads when it is made is not the report's) and gives back the query to run.
struct ReportTwin {
    const char* name;
    std::function<std::function<void()>()> open;
};
// Registers "<name>Raw" (runRaw) and "<name>Beside" (runBesideAgainstIdle) for each report:
// each makes the program's shop through `ready` first; the statements of one query of the
// form are taken once a program. They run on `server`'s account set, by default the shop's
// (BenchShop.h), whose counter goods the program's shop must hold (counterGoods).
bool addReportTwins(const std::function<bool(benchmark::State&)>& ready, std::initializer_list<ReportTwin> reports,
                    const std::function<testing::TestServer*()>& server = {});
// The query of a form made ready, for ReportTwin::open.
template <class Form> std::function<void()> queryOf(std::shared_ptr<Form> form)
{
    return [form] { form->query(); };
}

}   // namespace qm::bench
