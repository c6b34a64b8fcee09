// The posting engine on an account set of a busy shop: 50,000 goods, 1,000,000 ledger rows.
// BM_Sale20Lines: a 20-line sale (8 serial units, a prepayment deducted) booked and committed.
// BM_EightConnectionsSaving: 8 connections posting sales at once; every save kept, no number twice.
// BM_EightWorkstationsSavingThroughTheServer: the same through Save_PfXs of the real server, each
// thread a workstation with its own connection and sign-in.
#include "core/docs/DocumentPackets.h"
#include "core/net/ServerMethodsClient.h"
#include "platform/rpc/Connection.h"
#include "server/posting/Documents.h"
#include "server/schema/Schema.h"
#include "tests/fixture/TestServer.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <mutex>
#include <thread>

using namespace qm::posting;
using qm::Currency;

namespace {

struct Shop {
    QTemporaryDir dir;
    QString path;
    Operator admin;

    Shop()
    {
        path = dir.filePath("bench.db");
        QString error;
        auto db = qm::sql::Database::open(path, &error);
        if (!db || !qm::schema::migrate(*db, &error) || !qm::schema::seedAccountSet(*db, "hash", &error)
            || !qm::schema::seedDemo(*db, &error))
            qFatal("set-up: %s", qPrintable(error));
        auto run = [&](const char* sql) {
            const auto r = db->execNative(QString::fromUtf8(sql));
            if (!r.ok) qFatal("set-up: %s", qPrintable(r.error));
        };
        run("begin");
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
            "insert into PartBasic (P_ID, P_Name, P_Unit, Kc_SP) select 'B' || printf('%05d', i), '商品' || i, '个', 0 from n");
        // Every goods item holds 1,000 units from its opening lot; the first eight also 25,000
        // serial units each.
        run("insert into Stock (W_Name, P_ID, Part_SL, Part_CB, xssl) select '主仓库', P_ID, 1000, 10, 0 from PartBasic where P_ID like 'B%'");
        run("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) "
            "select 'QC0', 1, '期初建帐', P_ID, 10, 1000, 1, 10, '', '主仓库', '2025-01-01', 'admin', 1000, 1000, 1000, 1 from PartBasic where P_ID like 'B%'");
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
            "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) "
            "select 'QC1', 1, '期初建帐', 'B' || printf('%05d', i % 8 + 1), 10, 1, 1, 10, 'SN' || i, '主仓库', '2025-01-01', 'admin', 1, 1, 1, 1 from n");
        run("update Stock set Part_SL = Part_SL + 25000 where P_ID between 'B00001' and 'B00008'");
        // 50,000 opening rows + 200,000 serial units + 750,000 rows of history = 1,000,000.
        // History: sales long settled, spread over two years and all goods.
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 750000) "
            "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, Date_Time, U_Name, T_SL, Unit_SL, KcBd) "
            "select 'CKH' || (i / 5), 4, '商品销售', 'B' || printf('%05d', i % 50000 + 1), 20, 0, 1, 10, '', '门市仓库', 'K0001', "
            "date('2024-01-01', '+' || (i % 700) || ' days'), 'admin', 0, 0, 0 from n");
        // A customer holding a large prepayment.
        run("insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, ss, Dj_zt, sm) "
            "values ('QK0', '2025-01-01', 'K0002', '广州新星网吧', -100000000, 0, 0, 0, 0, 3, '期初建账')");
        run("update CustomerBasic set C_Money = -100000000 where C_ID = 'K0002'");
        run("commit");
        operatorNamed(*db, "admin", &admin, &error);
    }
};

Shop& shop()
{
    static Shop s;
    return s;
}

DocumentHead saleHead(Currency due, Currency prepaid)
{
    DocumentHead h;
    h.kind = DocumentKind::Sale;
    h.partnerId = "K0002";
    h.partnerName = "广州新星网吧";
    h.date = "2026-12-16";
    h.warehouse = "主仓库";
    h.employee = "张伟";
    h.settlement = "现金";
    h.due = due;
    h.paid = due - prepaid;
    h.prepaid = prepaid;
    return h;
}

// Twenty lines of goods without serials, spread over the goods list.
std::vector<DocumentLine> saleLines()
{
    std::vector<DocumentLine> lines;
    for (int i = 0; i < 20; ++i) {
        DocumentLine l;
        l.quantity = 1;
        l.price = Currency::fromInt(20);
        l.goodsId = QStringLiteral("B%1").arg(1000 + i * 997 % 40000, 5, 10, QChar('0'));
        lines.push_back(l);
    }
    return lines;
}

void BM_Sale20Lines(benchmark::State& state)
{
    Shop& s = shop();
    QString error;
    auto db = qm::sql::Database::open(s.path, &error);
    static int serial = 8;   // SN8 onwards: each unit goes once
    for (auto _ : state) {
        auto tx = db->transaction();
        PostResult r;
        // SN<n> belongs to goods n % 8 + 1: the serial line names the goods it was taken in for.
        std::vector<DocumentLine> lines = saleLines();
        for (int i = 0; i < 8; ++i, ++serial) {
            lines[size_t(i)].serial = QStringLiteral("SN%1").arg(serial);
            lines[size_t(i)].goodsId = QStringLiteral("B%1").arg(serial % 8 + 1, 5, 10, QChar('0'));
        }
        if (!postDocument(*db, s.admin, saleHead(Currency::fromInt(400), Currency::fromInt(100)), lines, &r, &error)
            || !tx.commit()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_Sale20Lines)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_EightConnectionsSaving(benchmark::State& state)
{
    Shop& s = shop();
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    for (auto _ : state) {
        std::mutex m;
        QSet<QString> numbers;
        std::atomic<int> saved{0}, failed{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                QString error;
                auto db = qm::sql::Database::open(s.path, &error);
                for (int i = 0; i < kEach; ++i) {
                    auto tx = db->transaction();
                    PostResult r;
                    if (!tx.ok() || !postDocument(*db, s.admin, saleHead(Currency::fromInt(400), Currency()), saleLines(), &r, &error)
                        || !tx.commit()) {
                        ++failed;
                        continue;
                    }
                    ++saved;
                    std::lock_guard<std::mutex> lock(m);
                    numbers.insert(r.number);
                }
            });
        for (auto& t : threads) t.join();
        if (failed || saved != kThreads * kEach || numbers.size() != kThreads * kEach) {
            state.SkipWithError("a save was lost or a number given twice");
            break;
        }
        state.counters["saved"] = double(saved.load());
        state.counters["distinct_numbers"] = double(numbers.size());
    }
}
BENCHMARK(BM_EightConnectionsSaving)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

qm::testing::TestServer& realServer()
{
    static qm::testing::TestServer* s = [] {
        auto* srv = new qm::testing::TestServer;
        qm::testing::TestServer::Options o;
        o.demo = true;
        srv->start(o);
        return srv;
    }();
    return *s;
}

void BM_EightWorkstationsSavingThroughTheServer(benchmark::State& state)
{
    constexpr int kEach = 25;
    static std::mutex m;
    static QSet<QString> numbers;
    static std::atomic<int> refused{0};
    if (state.thread_index() == 0) {
        numbers.clear();
        refused = 0;
    }
    qm::testing::TestServer& srv = realServer();
    const QString user = QStringLiteral("bench-%1").arg(state.thread_index());
    qm::rpc::Connection c;
    c.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    c.setParam(QStringLiteral("Port"), QString::number(srv.port()));
    c.setParam(QStringLiteral("DSAuthenticationUser"), user);
    c.setParam(QStringLiteral("DSAuthenticationPassword"), srv.password());
    c.open();
    qm::TServerMethods1Client proxy(&c);
    QString reply;
    if (proxy.czydl(srv.account(), reply, QStringLiteral("admin"), user, 0) != 0) {
        state.SkipWithError("sign-in refused");
        return;
    }
    qm::DataSet lines, header;
    qm::docs::createLines(lines, qm::docs::PacketLayout::Lines);
    lines.append();
    // The demo's assembly service: no stock to run out of across 200 sales.
    lines.setValue("P_ID", "00003");
    lines.setValue("sl", 1.0);
    lines.setValue("dj", 50.0);
    lines.setValue("dzl", 1.0);
    lines.setValue("zje", 50.0);
    lines.post();
    qm::docs::buildHeader(header, qm::docs::PacketLayout::SaleHeader,
                          {{"ghs_id", "K0002"}, {"Ghs_Name", "广州新星网吧"}, {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
                           {"fkfs", "挂账"}, {"yfje", 50.0}});
    const auto l = qm::rpc::Variant::packet(lines.data());
    const auto h = qm::rpc::Variant::packet(header.data());
    for (auto _ : state) {
        for (int i = 0; i < kEach; ++i) {
            QString djid;
            if (proxy.Save_PfXs(srv.account(), reply, djid, l, h) != 0) {
                ++refused;
                continue;
            }
            std::lock_guard<std::mutex> lock(m);
            numbers.insert(djid);
        }
    }
    if (state.thread_index() == 0) {
        state.counters["refused"] = double(refused.load());
    }
    state.counters["distinct_numbers"] = benchmark::Counter(double(numbers.size()), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_EightWorkstationsSavingThroughTheServer)->Threads(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
