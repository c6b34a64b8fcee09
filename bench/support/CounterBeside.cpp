/*
 * Times a ten-line counter sale while a second workstation keeps the server busy with a report's
 * statements, and times the same statements run directly in SQLite. addReportTwins ties this
 * together: it captures what a form sends through selectsOf, then hands the list to runRaw or
 * runBesideAgainstIdle. The sales need a signed-in Workstation and an account set that already
 * holds the counterGoods rows. The report side runs on a thread of its own in ReportLoop, which
 * must be stopped before its run count is read.
 */
#include "bench/support/CounterBeside.h"
#include "bench/support/BenchShop.h"
#include "bench/support/BenchSize.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/AccountFile.h"
#include "tests/fixture/TestServer.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qm::bench {

// Each goods takes three rows that must agree: the 1000000 units in Stock are the same units as
// the opening lot in StockChange, at the same cost of 8. The lot is dated the day before the
// default first day of a ShopSize, so it comes ahead of the generated rows.
QStringList counterGoods()
{
    QStringList s;
    for (int i = 0; i < 10; ++i) {
        const QString id = QStringLiteral("BC%1").arg(i);
        // One arg(id) fills every %1 in a text, so i = 3 gives the code BC3, the name 柜台商品BC3 and
        // the ledger number QCBC3.
        s << QStringLiteral(
                 "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, P_StopUse, Kc_SP) "
                 "values ('%1', '柜台商品%1', 'GT', '个', 20, 0, 0)")
                 .arg(id)
          << QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 1000000, 8)")
                 .arg(id)
          << QStringLiteral(
                 "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, Date_Time, U_Name, T_SL, "
                 "Unit_SL, KC_sl, KcBd) values ('QC%1', 1, '期初建帐', '%1', 8, 1000000, 1, 8, '主仓库', "
                 "'2024-12-31 08:00:00', 'admin', 1000000, 1000000, 1000000, 1)")
                 .arg(id);
    }
    return s;
}

// Builds the lines and the head as two data sets and sends both in one Save_HyXs call. Only a
// result of 0 counts as saved; the reply text and the number that come back are dropped.
bool counterSale(Workstation& counter)
{
    pos::CheckoutSale sale;
    DataSet& ls = sale.CDS_Ls;
    for (int i = 0; i < 10; ++i) {
        ls.append();
        ls.setValue(QStringLiteral("P_id"), QStringLiteral("BC%1").arg(i));
        ls.setValue(QStringLiteral("p_name"), QStringLiteral("柜台商品"));
        ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("个"));
        ls.setValue(QStringLiteral("sl"), 1.0);
        ls.setValue(QStringLiteral("bz"), pos::kModeSale);
        ls.setValue(QStringLiteral("kc_sp"), 0);
        pos::setLinePrice(ls, Currency::fromInt(20), 1);
        ls.post();
    }
    pos::CounterHead h;
    h.rq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    h.ckmc = QStringLiteral("主仓库");
    h.ygmc = QStringLiteral("张伟");
    h.U_name = QStringLiteral("admin");
    h.Chain_ID = QStringLiteral("01");
    h.u_id = QStringLiteral("01");
    h.fkfs = QStringLiteral("现金");
    // Ten lines of one unit at 20 make 200, so a change to the lines' count, quantity or price has
    // to be carried over here.
    h.xj = h.yfje = h.sfje = Currency::fromInt(200);
    // The time above is only exact to the second and the sales are otherwise alike, so a fresh key
    // for each call is what tells two quick sales apart.
    h.POS_Key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    DataSet head;
    pos::fillHeadPacket(head, h);
    QString reply, number;
    return counter.proxy().Save_HyXs(counter.account(), reply, number, rpc::Variant::packet(ls.data()),
                                     rpc::Variant::packet(head.data()))
        == 0;
}

namespace {

// Another workstation running `texts` in turn without pause, from construction until stop().
class ReportLoop {
public:
    // Does not return until the thread has finished one whole round of the texts, so the caller's
    // first sale already has the report running beside it. With no texts no thread starts and the
    // run count stays 0. The server is held by reference and must outlive the loop.
    ReportLoop(testing::TestServer& server, const QString& clientId, QStringList texts)
    {
        if (texts.isEmpty()) return;
        m_thread = std::thread([this, &server, clientId, texts = std::move(texts)] {
            // Made inside the thread, so that this connection is opened, used and closed on the
            // same thread and is not shared with the counter's.
            Workstation office(server, clientId);
            while (!m_stop) {
                for (const QString& text : texts) {
                    QString reply;
                    rpc::Variant packet;
                    office.proxy().GetSearchData(office.account(), reply, text, packet);
                    // Checked after each text, so stopping waits for one statement at most and not
                    // for the rest of the round. The round in which the stop is seen is not
                    // counted.
                    if (m_stop) return;
                }
                ++m_runs;
            }
        });
        while (m_runs == 0 && !m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Destroying a std::thread that is still joinable ends the program, so leaving a benchmark
    // early must stop the loop too. After an explicit stop() there is nothing left to join.
    ~ReportLoop() { stop(); }
    ReportLoop(const ReportLoop&) = delete;
    ReportLoop& operator=(const ReportLoop&) = delete;

    // The count is read after the join, when the thread can no longer raise it. A second call
    // returns the same number.
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return m_runs;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_runs{0};
    std::thread m_thread;
};

// Sorts its own copy, so the caller's times keep their order. For an even count it takes the upper
// of the two middle values: 1, 2, 3, 4 gives 3.
double p50(std::vector<double> ms)
{
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One counterSale timed into `ms`; false, with the benchmark skipped, when it was not saved.
bool timedSale(benchmark::State& state, Workstation& counter, std::vector<double>& ms)
{
    // The time covers building the packets as well as the call to the server. A sale that fails
    // adds no time to the list.
    QElapsedTimer t;
    t.start();
    if (!counterSale(counter)) {
        state.SkipWithError("the counter sale was not saved");
        return false;
    }
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
    return true;
}

std::unique_ptr<Workstation> counterOf(benchmark::State& state, testing::TestServer& server, const QString& counterId)
{
    auto counter = std::make_unique<Workstation>(server, counterId);
    if (!counter->signedIn()) {
        state.SkipWithError("the counter could not sign in");
        return nullptr;
    }
    return counter;
}

}   // namespace

// The shop server must have been made before this runs, since currentShopServer() gives null until
// then.
void runCounterBeside(benchmark::State& state, const QString& counterId, const QString& statement)
{
    testing::TestServer& server = currentShopServer()->server();
    std::unique_ptr<Workstation> counter = counterOf(state, server, counterId);
    if (!counter) return;
    // An empty statement becomes an empty list, which starts no thread: the sales are then timed
    // alone and year_queries is 0. The suffix keeps the two workstations' client ids apart.
    ReportLoop report(server, counterId + QStringLiteral("-report"),
                      statement.isEmpty() ? QStringList{} : QStringList{statement});
    std::vector<double> ms;
    for (auto _ : state)
        if (!timedSale(state, *counter, ms)) break;
    state.counters["year_queries"] = double(report.stop());
    if (!ms.empty()) state.counters["median_ms"] = p50(ms);
}

void runBesideAgainstIdle(benchmark::State& state, testing::TestServer& server, const QString& counterId,
                          const QStringList& texts)
{
    std::unique_ptr<Workstation> counter = counterOf(state, server, counterId);
    if (!counter) return;
    std::vector<double> idle;
    // These sales run before the state loop, so they stay out of the benchmark's own time. Using
    // max_iterations gives both medians the same number of samples: 40 iterations make 80 sales in
    // all.
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i)
        if (!timedSale(state, *counter, idle)) return;
    ReportLoop report(server, counterId + QStringLiteral("-report"), texts);
    std::vector<double> beside;
    for (auto _ : state)
        if (!timedSale(state, *counter, beside)) break;
    state.counters["report_runs"] = double(report.stop());
    state.counters["idle_p50_ms"] = p50(idle);
    state.counters["beside_p50_ms"] = p50(beside);
    // An idle median of 4 ms and 6 ms beside the report give 1.5.
    if (p50(idle) > 0) state.counters["beside_over_idle"] = p50(beside) / p50(idle);
}

QStringList selectsOf(const std::function<void()>& run)
{
    QStringList texts;
    // The route only listens: it notes the text and returns no answer of its own, so the query
    // goes on to the server.
    setSqlRoute({[&texts](const QString& text, DataSet&) -> std::optional<bool> {
                     texts << text;
                     return std::nullopt;
                 },
                 {}});
    run();
    // The route holds a reference to the local list, so it has to be cleared before this function
    // returns.
    setSqlRoute({});
    return texts;
}

namespace {

// Steps every statement of `sqlite` (one or more, ";"-separated) reading every cell; the rows
// of the last one, or an error text.
std::optional<qint64> stepAll(sqlite3* db, const QByteArray& sqlite, QString* error)
{
    const char* at = sqlite.constData();
    const char* end = at + sqlite.size();
    qint64 rows = 0;
    qint64 sink = 0;
    while (at < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, at, int(end - at), &st, &tail) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            return std::nullopt;
        }
        // SQLite sets the tail to the first byte after the statement it compiled, which is how the
        // loop moves through the text.
        at = tail;
        if (!st) continue;   // blanks or a lone ";"
        // SQLite would run an unbound parameter as NULL without complaint, and the time would then
        // belong to a different query.
        if (sqlite3_bind_parameter_count(st) > 0) {
            sqlite3_finalize(st);
            *error = QStringLiteral("the statement has parameters");
            return std::nullopt;
        }
        // Reset for each real statement but not for trailing blanks, so a work table's insert
        // followed by a select of 12 rows and a final ";" gives 12.
        rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    // Reading the first byte makes sure the text itself is fetched; an empty text
                    // adds 0 from its closing zero byte.
                    sink += sqlite3_column_bytes(st, c) + *sqlite3_column_text(st, c);
                    break;
                case SQLITE_BLOB:
                    sink += sqlite3_column_bytes(st, c);
                    break;
                default:
                    break;
                }
            }
        }
        // The message is taken before the finalize, because a later SQLite call may replace it.
        if (rc != SQLITE_DONE) *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return std::nullopt;
    }
    benchmark::DoNotOptimize(sink);
    return rows;
}

}   // namespace

void runRaw(benchmark::State& state, testing::TestServer& server, const QStringList& texts)
{
    QString error;
    std::unique_ptr<sql::Database> db;
    try {
        db = testing::openAccountFile(server);
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("the account set's file did not open: ") + e.what()).c_str());
        return;
    }
    std::vector<QByteArray> statements;
    for (const QString& text : texts) {
        // Translation happens once, ahead of the state loop, so the measured time holds only
        // SQLite's own compiling and stepping. An empty result counts as a failure.
        const QString sqlite = db->translate(text, &error);
        if (sqlite.isEmpty()) {
            state.SkipWithError(
                qPrintable(QStringLiteral("no translation: ") + error + QStringLiteral(": ") + text.left(200)));
            return;
        }
        statements.push_back(sqlite.toUtf8());
    }
    qint64 rows = 0;
    for (auto _ : state) {
        // Starts again in each iteration, so the counter shows one pass over the texts and not the
        // sum of all iterations.
        rows = 0;
        sqlite3_exec(db->handle(), "begin", nullptr, nullptr, nullptr);
        for (const QByteArray& s : statements) {
            const std::optional<qint64> n = stepAll(db->handle(), s, &error);
            if (!n) {
                sqlite3_exec(db->handle(), "rollback", nullptr, nullptr, nullptr);
                state.SkipWithError(qPrintable(error + QStringLiteral(": ") + QString::fromUtf8(s.left(200))));
                return;
            }
            rows += *n;
        }
        // Without this the next iteration would meet the work tables its own statements are about
        // to create.
        sqlite3_exec(db->handle(), "rollback", nullptr, nullptr, nullptr);
    }
    state.counters["rows"] = double(rows);
    state.counters["statements"] = double(texts.size());
}

bool addReportTwins(const std::function<bool(benchmark::State&)>& ready, std::initializer_list<ReportTwin> reports,
                    const std::function<testing::TestServer*()>& server)
{
    // The server is looked up when a benchmark runs, because none need exist yet when the twins
    // are registered.
    const auto serverOf = [server]() -> testing::TestServer& {
        return server ? *server() : currentShopServer()->server();
    };
    for (const ReportTwin& r : reports) {
        // Taken at the first twin's run, once the shop is there; kept for the other.
        auto texts = std::make_shared<std::optional<QStringList>>();
        // Both twins share the list through the shared_ptr, and whichever runs first fills it. An
        // empty list is kept as well, so the other twin is skipped without opening the form again.
        const auto taken = [texts, open = r.open](benchmark::State& state) -> const QStringList* {
            if (!*texts) {
                // Opening the form stays outside selectsOf, so the statements it sends while being
                // set up are not recorded.
                const std::function<void()> query = open();
                *texts = selectsOf(query);
            }
            if ((*texts)->isEmpty()) {
                state.SkipWithError("the form sent no statement");
                return nullptr;
            }
            return &**texts;
        };
        const std::string name = r.name;
        benchmark::RegisterBenchmark((name + "Raw").c_str(),
                                     [ready, taken, serverOf](benchmark::State& state) {
                                         // Has to come first: taking the statements runs the
                                         // form's query, which needs the shop and its client.
                                         if (!ready(state)) return;
                                         if (const QStringList* t = taken(state)) runRaw(state, serverOf(), *t);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // The iteration count is fixed at 40, or 5 on the smoke run. Otherwise the library would
        // call the body again with growing counts, and each call would sign in and repeat its idle
        // sales.
        benchmark::RegisterBenchmark((name + "Beside").c_str(),
                                     [ready, taken, serverOf](benchmark::State& state) {
                                         if (!ready(state)) return;
                                         if (const QStringList* t = taken(state))
                                             runBesideAgainstIdle(state, serverOf(), QStringLiteral("counter-beside"),
                                                                  *t);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(shopRuns(40));
    }
    // The constant result lets a file register its twins from the initializer of a constant,
    // before main() starts.
    return true;
}

}   // namespace qm::bench
