// The counter's download and its offline look-up at a large shop's size: 100,000 goods,
// 300,000 stock rows, 20,000 members and 50,000 serial units in stock, against the real
// Quilmar_Tavo on loopback, into a fresh local file. The rows are this file's own, written
// straight into an empty account set through bench/support (before the shop was shared, all
// but the members through client SQL).
#include "bench/support/BenchShop.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// The counts of the full shop; a hundredth on the smoke run.
const int kGoods = qm::bench::shopRows(100000);
constexpr int kWarehouses = 3;
const int kMembers = qm::bench::shopRows(20000);
const int kSerials = qm::bench::shopRows(50000);

bool g_downloaded = false;

QString code(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }

// The shop, written straight into an empty account set before the server starts on it.
QStringList fill()
{
    QStringList out{QStringLiteral("insert into WareBasic (W_Name, W_Bz) values ('二号仓', ''), ('三号仓', '')")};
    out << qm::bench::insertsOf(
        QStringLiteral("insert into PartBasic (P_ID,P_Name,P_NameShort,P_Unit,P_Specifications,P_Brand,"
                       "P_Tm,P_PurchasePrice1,P_TradePrice1,P_RetailPrice,P_StopUse) values "),
        kGoods, [](int i) {
            return QStringLiteral("('%1','金士顿内存条%1','jsdnct','个','00000001','DDR4','69%1',10,12,15,0)")
                .arg(code(i));
        });
    out << qm::bench::insertsOf(QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values "),
                                kGoods * kWarehouses, [](int i) {
                                    static const char* const wares[] = {"主仓库", "二号仓", "三号仓"};
                                    return QStringLiteral("('%1','%2',5,10.5)")
                                        .arg(QString::fromUtf8(wares[i % kWarehouses]), code(i / kWarehouses));
                                });
    out << qm::bench::insertsOf(
        QStringLiteral("insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money,"
                       " M_Consume, M_Integral) values "),
        kMembers,
        [](int i) { return QStringLiteral("('M%1','会员%1','hy','139%1','普通会员',0,100,200,20)").arg(code(i)); });
    out << qm::bench::insertsOf(
        QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, Cb, ch, W_Name, Date_Time,"
                       " U_Name, T_SL, Unit_SL, KC_sl, dzl) values "),
        kSerials, [](int i) {
            return QStringLiteral("('JH%1',2,'进货','%2',1000,1,1000,'SN%1','主仓库','2024-01-02 09:00:00',"
                                  "'admin',1,1,1,1)")
                .arg(code(i), code(i % kGoods));
        });
    return out;
}

bool ready(benchmark::State& state)
{
    static bool made = false;
    if (made) return true;
    qm::bench::ServerOptions o;
    o.demo = false;
    o.more = fill();
    if (!qm::bench::shopServer(state, o)) return false;
    QString error;
    if (!qm::pos::createLocalFile(qm::pos::localDatabasePath(), &error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    qm::pos::installPosRouting();
    made = true;
    return true;
}

// Everything a counter downloads, end to end: server reads in pages, local tables replaced.
void BM_DownloadLargeShop(benchmark::State& state)
{
    if (!ready(state)) return;
    for (auto _ : state) {
        qm::pos::posState().Net_zt = 1;
        QStringList errors;
        qm::pos::UpdateClient engine([&](const QString& line) {
            if (line.contains(QStringLiteral("出错")) || line.contains(QStringLiteral("失败"))) errors << line;
        });
        if (!engine.Update_Client({}) || !errors.isEmpty()) {
            state.SkipWithError(errors.join(QLatin1Char(' ')).toStdString().c_str());
            return;
        }
    }
    g_downloaded = true;
}
BENCHMARK(BM_DownloadLargeShop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The scan box offline: one goods by barcode among 100,000 through the routed Select_SQL.
void BM_OfflineGoodsByBarcode(benchmark::State& state)
{
    if (!ready(state)) return;
    if (!g_downloaded) {
        state.SkipWithError("the download did not run");
        return;
    }
    QString outcome;
    if (!qm::pos::Conn_ClientADO(outcome)) {
        state.SkipWithError(outcome.toStdString().c_str());
        return;
    }
    qm::pos::posState().Net_zt = 2;
    qm::DataSet ds;
    int i = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("select * from PartBasic where P_Tm='69%1'").arg(code(i++ * 7919 % kGoods));
        if (!qm::Select_SQL(text, ds) || ds.recordCount() != 1) {
            state.SkipWithError("the goods was not found");
            return;
        }
    }
    qm::pos::posState().Net_zt = 1;
}
BENCHMARK(BM_OfflineGoodsByBarcode)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, false, [] { qm::pos::closeLocalDatabase(); });
}
