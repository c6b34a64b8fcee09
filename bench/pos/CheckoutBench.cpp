// The checkout at a large shop's size: 100,000 goods, 300,000 stock rows and 20,000 serial units
// in stock on the real Quilmar_Tavo on loopback, downloaded into a fresh local file, with a year
// of sales still open for returns: 1,000,000 ledger rows on the server (50,000 of each of the two
// best sellers, 000000 and 007919, the first two goods scanned; 9 of every other goods) and
// 200,000 offline sale lines in the counter's file (the same two 50,000 each, one of every goods).
// A scanned barcode becomes a priced line (lookups, price, gifts, totals) online and offline,
// every scan a goods not scanned before, and a member change re-prices a sale of 50 lines. The
// rows are this file's own, written straight into an empty account set through bench/support.
#include "bench/support/BenchShop.h"
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "pos/signin/SignInWizard.h"
#include "platform/sql/SqlDatabase.h"
#include "core/net/U_Public.h"
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// The counts of the full shop; a hundredth on the smoke run.
const int kGoods = qm::bench::shopRows(100000);
constexpr int kWarehouses = 3;
const int kSerials = qm::bench::shopRows(20000);
// Sales history: on the server, a tenth of it of two goods (000000 and the best seller); at the
// counter, half of it.
const int kServerHistory = qm::bench::shopRows(1000000);
const int kCounterHistory = qm::bench::shopRows(200000);

QString bestSeller();

bool g_ready = false;

QString code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
QString bestSeller() { return code(7919 % kGoods); }

// Sales lines of `rows` from 2025-01-01, the first `hot` of them of 000000 and the best seller
// in turn, the others of every goods in turn (codes padded by substr: a printf pattern's "%0…"
// would be taken by arg()).
QString salesHistory(const QString& idPrefix, const QString& kind, int rows, int hot)
{
    return QStringLiteral(
               "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
               "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, Cb, ch, W_Name, Date_Time, U_Name, T_SL, Unit_SL, "
               "KC_sl, dzl) "
               "select '%2' || (i / 5), 4, '%3', case when i < %4 then (case when i % 2 = 0 then '000000' else "
               "'%5' end) else substr('00000' || (i % %6), -6) end, 150, 1, 10.5, '', '主仓库', "
               "date('2025-01-01', '+' || (i % 365) || ' days') || ' 10:00:00', 'admin', 1, 1, 0, 1 from n")
        .arg(QString::number(rows - 1), idPrefix, kind, QString::number(hot), bestSeller(), QString::number(kGoods));
}

// Every tenth goods has a promotion rule, every hundredth a buy-3-get-1 plan; the serial units
// belong to the last tenth of the goods (above 90,000); one member of the type 金卡会员. Written straight into an empty
// account set before the server starts on it.
QStringList fill()
{
    static const char* const wares[] = {"主仓库", "二号仓", "三号仓"};
    using qm::bench::insertsOf;
    return QStringList{
               QStringLiteral("insert into WareBasic (W_Name, W_Bz) values ('二号仓', ''), ('三号仓', '')"),
               QStringLiteral("insert into Member_Type (M_T_Name, dzl) values ('金卡会员', 0.9)"),
               QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, "
                              "M_Consume, M_Integral) values ('M000001', '会员', 'hy', '139', '金卡会员', 0, 0, 0, 0)")}
    + insertsOf(QStringLiteral(
                    "insert into PartBasic (P_ID,P_Name,P_NameShort,P_Unit,P_Specifications,P_Brand,"
                    "P_Tm,P_Tm1,P_A_Unit,P_RetailPrice,P_Member_Price,P_A_RetailPrice,P_StopUse,Kc_SP) values "),
                kGoods,
                [](int i) {
                    return QStringLiteral("('%1','金士顿内存条%1','jsdnct','盒','00000001','DDR4','69%1','68%1','条',"
                                          "150,140,15,0,0)")
                        .arg(code(i));
                })
        + insertsOf(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values "), kGoods * kWarehouses,
                    [](int i) {
                        return QStringLiteral("('%1','%2',500,10.5)")
                            .arg(QString::fromUtf8(wares[i % kWarehouses]), code(i / kWarehouses));
                    })
        + insertsOf(
               QStringLiteral("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, zsz_zt) "
                              "values "),
               kGoods / 10, [](int i) { return QStringLiteral("('%1',0.9,0,0,0,0,'','','',1)").arg(code(i * 10)); })
        + insertsOf(QStringLiteral("insert into cxfa (rq, p_id, xssl, ksrq, jzrq, zt, zsfs, u_name, bz) values "),
                    kGoods / 100,
                    [](int i) {
                        return QStringLiteral("('2024-01-01','%1',3,'','',1,'买3送1','admin','')").arg(code(i * 100));
                    })
        + QStringList{QStringLiteral("insert into cxfamx (cxfa_id, p_id, zssl, bz) select id, p_id, 1, '' from cxfa")}
    + insertsOf(QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, Cb, ch, W_Name, Date_Time,"
                               " U_Name, T_SL, Unit_SL, KC_sl, dzl) values "),
                kSerials,
                [](int i) {
                    return QStringLiteral("('JH%1',2,'进货','%2',1000,1,1000,'SN%1','主仓库','2024-01-02 09:00:00',"
                                          "'admin',1,1,1,1)")
                        .arg(code(i), code(kGoods * 9 / 10 + i % (kGoods / 10)));
                })
        + QStringList{
            salesHistory(QStringLiteral("CKH"), QStringLiteral("商品销售"), kServerHistory, kServerHistory / 10)};
}

// The counter's own offline sales, still open for returns.
bool fillLocalHistory(QString* error)
{
    const qm::sql::Result r = qm::pos::localDatabase()->execNative(
        salesHistory(QStringLiteral("LS"), QStringLiteral("POS销售"), kCounterHistory, kCounterHistory / 2));
    if (!r.ok) *error = r.error;
    return r.ok;
}

bool ready(benchmark::State& state)
{
    if (g_ready) return true;
    if (qm::bench::currentShopServer()) {
        state.SkipWithError("the shop could not be set up");
        return false;
    }
    qm::bench::ServerOptions o;
    o.demo = false;
    o.more = fill();
    if (!qm::bench::shopServer(state, o)) return false;
    qm::pub().U_Name = QStringLiteral("admin");
    QString error;
    qm::pos::posState().Net_zt = 1;
    if (!qm::pos::createLocalFile(qm::pos::localDatabasePath(), &error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    qm::pos::installPosRouting();
    if (!qm::pos::Load_Sys()) {
        state.SkipWithError("the counter settings could not be read");
        return false;
    }
    qm::pos::UpdateClient engine([](const QString&) {});
    if (!engine.Update_Client({}) || !qm::pos::Conn_ClientADO(error)) {
        state.SkipWithError("the download failed");
        return false;
    }
    if (!fillLocalHistory(&error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    qm::pos::posState().Fkc = true;
    g_ready = true;
    return true;
}

void answerFirst(qm::pos::CheckoutSale& sale)
{
    sale.choices.chooseSerial = [](qm::DataSet&) { return std::optional<int>(0); };
    sale.choices.chooseUnit = [](qm::DataSet&, const QString&, const QString&) { return std::optional<int>(0); };
    sale.warehouse = QStringLiteral("主仓库");
}

// One scanned main-unit barcode to a priced line; the sale starts again every 50 lines.
void scanBarcode(benchmark::State& state, int network)
{
    if (!ready(state)) return;
    qm::pos::posState().Net_zt = network;
    qm::pos::CheckoutSale sale;
    answerFirst(sale);
    int i = 0;
    for (auto _ : state) {
        if (sale.CDS_Ls.recordCount() >= 50) {
            state.PauseTiming();
            sale.clearLines();
            state.ResumeTiming();
        }
        // Every goods of the split-unit kind asks for its unit: the stand-in answers at once.
        const QString barcode = QStringLiteral("69") + code(i++ * 7919 % (kGoods * 9 / 10));
        if (sale.lookup(barcode) != qm::pos::CheckoutSale::Entry::Added) {
            state.SkipWithError("the goods was not added");
            break;
        }
        benchmark::DoNotOptimize(qm::pos::saleTotals(sale.CDS_Ls));
    }
    qm::pos::posState().Net_zt = 1;
}

void BM_ScanBarcodeOffline(benchmark::State& state) { scanBarcode(state, 2); }
BENCHMARK(BM_ScanBarcodeOffline)->Unit(benchmark::kMillisecond);

void BM_ScanBarcodeOnline(benchmark::State& state) { scanBarcode(state, 1); }
BENCHMARK(BM_ScanBarcodeOnline)->Unit(benchmark::kMillisecond);

// Attaching a member to a sale of 50 lines re-prices every one of them offline.
void BM_RepriceFiftyLinesOffline(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::pos::posState().Net_zt = 2;
    qm::pos::CheckoutSale sale;
    answerFirst(sale);
    for (int i = 0; i < 50; ++i)
        if (sale.lookup(QStringLiteral("69") + code(i * 37 % kGoods)) != qm::pos::CheckoutSale::Entry::Added) {
            state.SkipWithError("the sale could not be filled");
            return;
        }
    bool member = false;
    for (auto _ : state) {
        member = !member;
        if (member) sale.OpenMember(QStringLiteral("M000001"));
        else sale.ClearMember();
    }
    qm::pos::posState().Net_zt = 1;
}
BENCHMARK(BM_RepriceFiftyLinesOffline)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, false, [] { qm::pos::closeLocalDatabase(); });
}
