/*
 * Saves counter sales through a workstation and measures how long each takes, alone or while a
 * second thread keeps sending a report query. Each sale goes out as a packet of lines and a packet
 * for the head. Two atomics link the threads: one counts the report's queries, the other tells it
 * to stop.
 */
#include "bench/reports/CounterBeside.h"
#include "bench/support/BenchShop.h"
#include "core/net/U_Public.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "tests/fixture/TestServer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace qm::bench {

bool counterSale(Workstation& counter, const QStringList& goods, int price)
{
    pos::CheckoutSale sale;
    DataSet& ls = sale.CDS_Ls;
    for (const QString& g : goods) {
        ls.append();
        ls.setValue(QStringLiteral("P_id"), g);
        ls.setValue(QStringLiteral("p_name"), QStringLiteral("柜台商品"));
        ls.setValue(QStringLiteral("T_P_Unit"), QStringLiteral("个"));
        ls.setValue(QStringLiteral("sl"), 1.0);
        ls.setValue(QStringLiteral("bz"), pos::kModeSale);
        ls.setValue(QStringLiteral("kc_sp"), 0);
        pos::setLinePrice(ls, Currency::fromInt(price), 1);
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
    // All three amounts get the same total, one unit of each goods: three goods at 50 give 150.
    h.xj = h.yfje = h.sfje = Currency::fromInt(price * goods.size());
    // A fresh key for each sale, so that no two sales of a run carry the same one.
    h.POS_Key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    DataSet head;
    pos::fillHeadPacket(head, h);
    QString reply, number;
    return counter.proxy().Save_HyXs(counter.account(), reply, number, rpc::Variant::packet(ls.data()),
                                     rpc::Variant::packet(head.data())) == 0;
}

void runCounterBeside(benchmark::State& state, const QStringList& goods, int price, const QString& reportSql)
{
    ShopServer* shop = currentShopServer();
    std::unique_ptr<Workstation> counter = shop->workstation(QStringLiteral("counter-bench"));
    if (!counter->signedIn()) {
        state.SkipWithError("the counter could not sign in");
        return;
    }
    // The report thread holds references to both atomics, so it must be joined before they go out
    // of scope.
    std::atomic<bool> stop{false};
    std::atomic<int> queries{0};
    std::thread report;
    if (!reportSql.isEmpty()) {
        testing::TestServer& server = shop->server();
        report = std::thread([&server, reportSql, &stop, &queries] {
            // Created inside the thread, so the report has a workstation of its own and never uses
            // the counter's.
            Workstation office(server, QStringLiteral("report-bench"));
            while (!stop) {
                QString reply;
                rpc::Variant packet;
                office.proxy().GetSearchData(office.account(), reply, reportSql, packet);
                // Counted once the call has returned, so the wait below lasts until a first query
                // has gone through, and the sales are timed after that.
                ++queries;
            }
        });
        while (queries == 0 && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!counterSale(*counter, goods, price)) {
            state.SkipWithError("the counter sale was not saved");
            // Leaves the loop rather than the function: destroying a thread that is still joinable
            // would end the program.
            break;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    stop = true;
    if (report.joinable()) report.join();
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        // With an even number of sales this is the upper of the two middle values: for 40 sales,
        // index 20, the 21st shortest.
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
    state.counters["year_queries"] = double(queries.load());
}

} // namespace qm::bench
