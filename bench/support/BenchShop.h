#pragma once
// The shop every benchmark runs on: one place that fills an account set to a given size and
// starts the real Quilmar_Tavo on loopback over it, so that two benchmarks asking for the same
// size measure the same shop, and a new benchmark states its shop in one struct.
//
// Use it like this:
//
//     const qm::bench::ShopSize kShop{.goods = 5000, .customers = 2000, .salesLedgerRows = 1000000};
//     void BM_Something(benchmark::State& state)
//     {
//         if (!qm::bench::shopServer(state, kShop)) return;   // skipped when it failed
//         ... qm::Select_SQL / qm::pub()._Server->… against the signed-in client ...
//     }
//     int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
//
// The fields are given in the order they are declared (designated initializers). The rows.
// Every count is a number of rows; 0 leaves the table as the demo account set has
// it. Codes are numbered from 1 and their number is the row's i, so a benchmark can name them:
//   goods       PartBasic "B00001"…, name "商品1"…, category 00000003, unit 个; retail 100,
//               member 90, purchase and latest purchase 50.
//   customers   CustomerBasic "KB00001"…, "客户00001"…, phone "139<i>"; odd ones of the type
//               00000002 (零售客户), even ones 00000003 (批发客户); the demo's salesmen 张伟
//               (i % 4 = 0, so 批发客户 only), 李娜, 王强 and none in turn; one in 50 stopped; a balance of what their sales
//               documents leave owing.
//   suppliers   ProvideBasic "GB00001"…, "供货商00001"…, type 00000002.
//   staff       PersonnelBasic "YB0001"…, "员工0001"… of branch 总店 (the demo's 张伟 stays the
//               salesman every generated document names).
//   stock       with stockPerGoods, every goods holds that many units in 主仓库 at cost 10, with
//               its opening ledger row "QC0" (kind 1, the lot open), as the opening stock leaves
//               it; serial units add to the stock of their goods.
//   serialUnits "SN<i>" received by purchase (kind 2, "JHS<i/100>", supplier G0001) into
//               主仓库, unit i of goods B(i % 8 + 1); the first serialUnitsSold odd ones sold
//               again (kind 4, "CKS<i/100>", customer K0001), still returnable.
//   salesLedgerRows    StockChange rows of back-office sales, "CKB<i/5>" (kind 4, 1 unit at 20)
//               and one in five a return "XTB<i/5>" (kind 5, -1); goods in turn, customers in
//               turn (K0001 without customers), each day of the period in turn; settled
//               (nothing left to return).
//   salesDocuments     PJ_CK heads "CKB<i>": one in ten a receipt (Dj_zt 3), one in ten a
//               return (2), the rest sales (1), partly paid; the customers' balances follow.
//               salesLedgerRows = 5 × salesDocuments gives every head its five lines.
//   purchaseLedgerRows / purchaseDocuments   the same for receipts "JHB" (kind 2, 2 units at
//               10..16) and one in five purchase returns "CTB" (kind 3); heads PJ_RK "JHB<i>",
//               one in five a return (Dj_zt 2), of the suppliers in turn (G0001 without).
//   openSales   the best sellers' sales not returned: "CKO<i/5>" (kind 4, 1 unit at 20, T_SL 1)
//               of the first 20 goods, five lines a sale, each with its PJ_CK head, paid.
//   members     Member "M000101"… (100 + i, so the automatic code is "M" + members + 101):
//               name "会员<i>", one in 500 "团购<i>"; type 普通会员; phone "139<i>"; stored value
//               i % 300, points 10, spent 1000; last purchase i % 400 days ago (none for one in
//               100), card valid for i % 900 days more.
//   topUps      M_Money rows "CZB<i>" (100 paid, 10 bonus, 现金) of the members in turn.
//   counterSales       PJ_CK heads "LB<i>" of the members in turn (100, points i % 7, one in five
//               spending 3 points), each with counterSaleLines ledger lines "LB<i>" (kind 4,
//               POS销售, goods in turn) when asked.
// Dates: row i falls on day i % days from firstDay, at 10:00 (documents and lines of one
// number share the day).
#include "bench/support/BenchSize.h"
#include "server/posting/Posting.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace benchmark {
class State;
}
namespace qm::sql {
class Database;
}
namespace qm::rpc {
class Connection;
}
namespace qm::testing {
class TestServer;
}

namespace qm {
class TServerMethods1Client;
}

namespace qm::bench {

struct ShopSize {
    QDate firstDay{2025, 1, 1};
    int days = 365;
    int goods = 0;
    int customers = 0;
    int suppliers = 0;
    int staff = 0;
    int stockPerGoods = 0;
    int serialUnits = 0;
    int serialUnitsSold = 0;
    int salesLedgerRows = 0;
    int salesDocuments = 0;
    int purchaseLedgerRows = 0;
    int purchaseDocuments = 0;
    int openSales = 0;
    int members = 0;
    int topUps = 0;
    int counterSales = 0;
    int counterSaleLines = 0;
};

// The shop buildShop() makes of `size`: `size` itself, or on the smoke run (smallShop()) every
// count through shopRows(). For a benchmark's checks of what it finds.
ShopSize builtShop(const ShopSize& size);

// Writes the shop into an account set's file, in one transaction and past every guard client
// SQL meets. False with the failing statement's text in *error.
bool buildShop(sql::Database& db, const ShopSize& size, QString* error);
// Runs SQLite statements on the file in order; stops at the first that fails.
bool runStraight(sql::Database& db, const QStringList& statements, QString* error);
// `count` rows made by row(i), i from 0, as statements `head` + "(…),(…)…" of `batch` rows
// each: the rows a benchmark shapes itself, for ServerOptions::more.
QStringList insertsOf(const QString& head, int count, const std::function<QString(int)>& row, int batch = 2000);

// A shop in a file of its own without a server: the schema migrated, the demo rows seeded, the
// shop built, then `more`. For the benchmarks of the posting engine, which open connections of
// their own and book as admin(). Stops the program when it cannot be made.
class ShopFile {
public:
    explicit ShopFile(const ShopSize& size, const QStringList& more = {});
    QString path() const { return m_path; }
    std::unique_ptr<sql::Database> open() const;
    const posting::Operator& admin() const { return m_admin; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    posting::Operator m_admin;
};

// What a benchmark asks of the server.
struct ServerOptions {
    ServerOptions() = default;
    ServerOptions(const ShopSize& shop) : size(shop) {}   // NOLINT: a shop is the common ask
    ShopSize size;
    // SQLite statements run on the file after the shop: what only this benchmark needs.
    QStringList more;
    // The demo account set under the shop; false: an empty one (operator admin only).
    bool demo = true;
    // The program's client signed in as admin (czydl), pub() U_Name "admin", Chain_ID "01",
    // the operator's warehouses read.
    bool signIn = true;
    // Every rights string of the operator filled with '1', as for admin in the back office.
    bool allRights = false;
};

// Another workstation on the same server: a connection and a proxy of its own, signed in as
// admin under its own client id.
class Workstation {
public:
    Workstation(testing::TestServer& server, const QString& clientId);
    ~Workstation();
    bool signedIn() const { return m_signedIn; }
    TServerMethods1Client& proxy() { return *m_proxy; }
    QString account() const;

private:
    testing::TestServer& m_server;
    std::unique_ptr<rpc::Connection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
    bool m_signedIn = false;
};

// The real Quilmar_Tavo on loopback holding the shop, and the program's client (core/net's
// pub()) connected to it. Built once: start on the account set, stop, fill the file, start
// again (the server makes its planner figures at the first use), connect, sign in.
class ShopServer {
public:
    // Throws std::runtime_error when the server or the shop cannot be made.
    explicit ShopServer(const ServerOptions& options);
    ~ShopServer();
    ShopServer(const ShopServer&) = delete;
    ShopServer& operator=(const ShopServer&) = delete;

    testing::TestServer& server() { return *m_server; }
    // A connection of the caller's own straight to the account set's file.
    std::unique_ptr<sql::Database> openFile(QString* error) const;
    std::unique_ptr<Workstation> workstation(const QString& clientId);

private:
    std::unique_ptr<testing::TestServer> m_server;
};

// Select_SQL of `sql` into a data set once a run of the benchmark; the benchmark is skipped
// when the query fails or finds fewer than `fewestRows` rows. The counter "rows" keeps the
// last count.
void selectEachRun(benchmark::State& state, const QString& sql, int fewestRows = 0);

// The program's one shop server, made by the first benchmark that asks; later calls get the
// same one whatever they pass. Null, with the benchmark skipped, when it could not be made
// (and every later call skipped too).
ShopServer* shopServer(benchmark::State& state, const ServerOptions& options);
// The program's shop server when one was made, else null.
ShopServer* currentShopServer();

// main() of a benchmark program: the application object (a widget one when asked), every
// benchmark, then the client disconnected and the server stopped. `beforeStop` runs first
// when given (a counter closing its local file).
int runBenchmarks(int argc, char** argv, bool widgets = false, void (*beforeStop)() = nullptr);

}   // namespace qm::bench
