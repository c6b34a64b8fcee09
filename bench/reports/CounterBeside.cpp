#include "bench/reports/CounterBeside.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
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
#include <memory>
#include <thread>
#include <vector>

namespace qm::bench {

QStringList counterGoods()
{
    QStringList s;
    for (int i = 0; i < 10; ++i) {
        const QString id = QStringLiteral("BC%1").arg(i);
        s << QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, P_StopUse, Kc_SP) "
                            "values ('%1', '柜台商品%1', 'GT', '个', 20, 0, 0)").arg(id)
          << QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 1000000, 8)").arg(id)
          << QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, W_Name, Date_Time, U_Name, T_SL, "
                            "Unit_SL, KC_sl, KcBd) values ('QC%1', 1, '期初建帐', '%1', 8, 1000000, 1, 8, '主仓库', "
                            "'2024-12-31 08:00:00', 'admin', 1000000, 1000000, 1000000, 1)").arg(id);
    }
    return s;
}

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
    h.xj = h.yfje = h.sfje = Currency::fromInt(200);
    h.POS_Key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    DataSet head;
    pos::fillHeadPacket(head, h);
    QString reply, number;
    return counter.proxy().Save_HyXs(counter.account(), reply, number, rpc::Variant::packet(ls.data()),
                                     rpc::Variant::packet(head.data())) == 0;
}

void runCounterBeside(benchmark::State& state, const QString& counterId, const QString& statement)
{
    ShopServer* shop = currentShopServer();
    std::unique_ptr<Workstation> counter = shop->workstation(counterId);
    if (!counter->signedIn()) {
        state.SkipWithError("the counter could not sign in");
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<int> queries{0};
    std::thread report;
    if (!statement.isEmpty()) {
        testing::TestServer& server = shop->server();
        report = std::thread([&server, statement, counterId, &stop, &queries] {
            Workstation office(server, counterId + QStringLiteral("-report"));
            while (!stop) {
                QString reply;
                rpc::Variant packet;
                office.proxy().GetSearchData(office.account(), reply, statement, packet);
                ++queries;
            }
        });
        while (queries == 0 && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!counterSale(*counter)) {
            state.SkipWithError("the counter sale was not saved");
            break;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    stop = true;
    if (report.joinable()) report.join();
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
    }
    state.counters["year_queries"] = double(queries.load());
}

} // namespace qm::bench
