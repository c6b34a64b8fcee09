// The stock documents end to end against the real server on loopback: 50,000 goods and a
// ledger of 1,000,000 rows (a year of documents of every kind, 20,000 serial units in stock),
// then a loss of 50 lines, a transfer of 100 serial units, a bundle of 10 components, the
// serial quick entry, a month of the loss and overage list and one document's lines. The rows
// are this file's own, on the demo account set through bench/support (written straight into
// the file since the shop was shared; before, through client SQL).
#include "backoffice/inventory/StockDocumentQueries.h"
#include "bench/support/BenchShop.h"
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include <algorithm>
#include <QDate>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// The counts of the full shop; a hundredth on the smoke run (QM_BENCH_SMALL).
const int kGoods = qm::bench::shopRows(50000);
// Divided by kRowsPerDocument this gives the number of ledger documents: 100,000 for the full
// shop.
const int kLedgerRows = qm::bench::shopRows(1000000);
const int kSerialsInStock = qm::bench::shopRows(20000);
constexpr int kRowsPerDocument = 10;

// Pads to six digits, so 12345 gives D012345. The ledger, the booked stock and the benchmarks all
// form ids here, which is what makes their rows meet.
QString goodsId(int p) { return QStringLiteral("D%1").arg(p, 6, 10, QLatin1Char('0')); }

// One document line as post() takes it. The serial stays empty for goods counted by quantity; a
// serial unit gets a line of its own with quantity 1.
struct Line {
    QString goods;
    double quantity;
    double price;
    QString serial;
};

// Builds the line and header packets and calls the server method named by the first argument,
// returning its result code; callers take 0 as success. The optional arguments choose the layout:
// a product makes it a bundle, a target warehouse a transfer, and neither uses the return header.
// It needs the connection in qm::pub(), so the shop server must be up first.
int post(const char* method, const std::vector<Line>& lines, const QString& warehouse, const QString& to = {},
         const QString& product = {}, double quantity = 0)
{
    const bool assembly = !product.isEmpty();
    qm::DataSet l, h;
    qm::docs::createLines(l, assembly ? qm::docs::PacketLayout::BundleLines : qm::docs::PacketLayout::Lines);
    for (const Line& x : lines) {
        l.append();
        l.setValue("P_ID", x.goods);
        l.setValue("sl", x.quantity);
        l.setValue("dj", x.price);
        l.setValue("dzl", 1.0);
        l.setValue("ch", x.serial);
        if (assembly) {
            // Total drawn for the whole document: the quantity per bundle times the number of
            // bundles. Two of a component for one bundle gives 2.
            l.setValue("zsl", x.quantity * quantity);
            l.setValue("ckmc", warehouse);
        }
        l.post();
    }
    QHash<QString, qm::Value> v{{"rq", "2026-12-16 09:30"}, {"ckmc", warehouse}, {"ygmc", "张伟"}};
    if (!to.isEmpty()) v.insert("ckmc1", to);
    if (assembly) {
        v.insert("p_id", product);
        v.insert("sl", quantity);
    }
    // The product is tested before the target warehouse, so a bundle keeps its own header whatever
    // is in the target.
    qm::docs::buildHeader(h,
                          assembly           ? qm::docs::PacketLayout::BundleHeader
                              : to.isEmpty() ? qm::docs::PacketLayout::ReturnHeader
                                             : qm::docs::PacketLayout::TransferHeader,
                          v);
    qm::PublicState& s = qm::pub();
    const qm::rpc::Variant lp = qm::rpc::Variant::packet(l.data()), hp = qm::rpc::Variant::packet(h.data());
    QString djid;
    const std::string m(method);
    if (m == "Save_KcBs") return s._Server->Save_KcBs(s.Client_Database, s.Result_Str, djid, lp, hp);
    if (m == "Save_KcBy") return s._Server->Save_KcBy(s.Client_Database, s.Result_Str, djid, lp, hp);
    if (m == "Save_KcDb") return s._Server->Save_KcDb(s.Client_Database, s.Result_Str, djid, lp, hp);
    // Any name other than the three above ends here. This call takes no document number argument.
    return s._Server->Update_KbSp(s.Client_Database, s.Result_Str, lp, hp);
}

// The year's documents as plain rows (no lot left open except the serial units, which stand
// in 维修仓库 where no benchmark draws), written straight into the account set before the
// server starts on it.
QStringList ledger()
{
    QStringList out;
    // Goods go in 5,000 to a statement, which bounds the length of the SQL text; std::min cuts the
    // last batch at kGoods.
    for (int from = 0; from < kGoods; from += 5000) {
        QStringList goods;
        for (int p = from; p < std::min(from + 5000, kGoods); ++p)
            goods << QStringLiteral("('%1', '测试商品%2', '个', 100)").arg(goodsId(p)).arg(p);
        out << QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice) values ") + goods.join(',');
    }
    // kinds and names are read with the same index k, so the two arrays must keep the same order
    // and length.
    static const int kinds[] = {2, 4, 7, 8, 9, 10};
    static const char* const names[] = {"采购入库", "商品销售", "调拔出库", "调拔入库", "库存报损", "库存报溢"};
    for (int from = 0; from < kLedgerRows; from += 5000) {
        QStringList rows;
        for (int r = from; r < std::min(from + 5000, kLedgerRows); ++r) {
            // Ten consecutive rows share one document, and the kind and day derive from the
            // document number, so they agree across its rows. Row 23,447 belongs to F2344: 2344 %
            // 6 = 4 makes it 库存报损, and 2344 % 365 = 154 dates it 2025-06-04.
            const int doc = r / kRowsPerDocument;
            const int k = doc % 6;
            // The first rows of the ledger carry the serial units, one serial per row, and take
            // kind 10 instead of the one from the cycle.
            const bool serial = r < kSerialsInStock;
            const QDate day = QDate(2025, 1, 1).addDays(doc % 365);
            rows << QStringLiteral("('F%1', %2, '%3', '%4', %5, 12, 1, '%6', '张伟', '%7 10:00', %8, '%9', '')")
                        .arg(doc)
                        .arg(serial ? 10 : kinds[k])
                        .arg(QString::fromUtf8(serial ? "库存报溢" : names[k]), goodsId(r % kGoods))
                        .arg(kinds[k] == 9 || kinds[k] == 7 || kinds[k] == 4 ? -1 : 1)
                        .arg(serial ? QStringLiteral("维修仓库") : QStringLiteral("主仓库"), day.toString("yyyy-MM-dd"))
                        .arg(serial ? 1 : 0)
                        .arg(serial ? QStringLiteral("SND%1").arg(r, 8, 10, QLatin1Char('0')) : QString());
        }
        out << QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Sl, Dj, dzl, W_Name, Personnel_Name, "
                              "Date_Time, T_SL, ch, InvoiceNO) values ")
                + rows.join(',');
    }
    return out;
}

// The stock the benchmarks draw on, booked as overages through the engine.
bool stockToDrawOn()
{
    // The last 60 goods get quantity stock. The loss draws on the first 50 of them and the bundle
    // on the other 10, so neither uses up what the other needs.
    std::vector<Line> plenty, units;
    // 100,000 each: the engine takes no quantity past 999,999.
    for (int p = 0; p < 60; ++p) plenty.push_back({goodsId(kGoods - 1 - p), 100000, 10, {}});
    // A hundred units of a single goods, SNX0000 to SNX0099. The transfer benchmark names the same
    // serials and goods, so both loops must change together.
    for (int u = 0; u < 100; ++u)
        units.push_back({goodsId(kGoods - 100), 1, 500, QStringLiteral("SNX%1").arg(u, 4, 10, QLatin1Char('0'))});
    return post("Save_KcBy", plenty, QStringLiteral("主仓库")) == 0
        && post("Save_KcBy", units, QStringLiteral("主仓库")) == 0;
}

// Every benchmark calls this first, and the first successful call does the work for the rest. The
// flag is set only after both bookings are accepted, so a failed attempt does not count as
// stocked.
bool ready(benchmark::State& state)
{
    static bool stocked = false;
    if (stocked) return true;
    qm::bench::ServerOptions o;
    o.more = ledger();
    if (!qm::bench::shopServer(state, o)) return false;
    if (!stockToDrawOn()) {
        // post() hands Result_Str to the server call, so it is used as the error text when a
        // booking is refused.
        state.SkipWithError(qm::pub().Result_Str.toStdString().c_str());
        return false;
    }
    stocked = true;
    return true;
}

void BM_Loss50Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    std::vector<Line> lines;
    for (int p = 0; p < 50; ++p) lines.push_back({goodsId(kGoods - 1 - p), 1, 9, {}});
    for (auto _ : state)
        if (post("Save_KcBs", lines, QStringLiteral("主仓库")) != 0) state.SkipWithError("refused");
}
// The fixed count keeps the library from choosing its own number of rounds, each of which books
// another document. Thirty rounds take 30 of the 100,000 pieces of each goods.
BENCHMARK(BM_Loss50Lines)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Transfer100SerialUnits(benchmark::State& state)
{
    if (!ready(state)) return;
    std::vector<Line> units;
    for (int u = 0; u < 100; ++u)
        units.push_back({goodsId(kGoods - 100), 1, 0, QStringLiteral("SNX%1").arg(u, 4, 10, QLatin1Char('0'))});
    bool there = false;   // the units go to 门市仓库 and back
    for (auto _ : state) {
        if (post("Save_KcDb", units, there ? QStringLiteral("门市仓库") : QStringLiteral("主仓库"),
                 there ? QStringLiteral("主仓库") : QStringLiteral("门市仓库"))
            != 0)
            state.SkipWithError("refused");
        // The next round must start where the units now stand. Twenty rounds, an even number,
        // leave them in 主仓库 again, where this benchmark expects them at its start.
        there = !there;
    }
}
BENCHMARK(BM_Transfer100SerialUnits)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Bundle10Components(benchmark::State& state)
{
    if (!ready(state)) return;
    std::vector<Line> components;
    // Goods 50 to 59 from the end, two pieces each per bundle, so 30 rounds use 60 of 100,000. The
    // bundle product is goodsId(0), outside the stocked range.
    for (int p = 50; p < 60; ++p) components.push_back({goodsId(kGoods - 1 - p), 2, 0, {}});
    for (auto _ : state)
        if (post("Update_KbSp", components, QStringLiteral("主仓库"), {}, goodsId(0), 1) != 0)
            state.SkipWithError("refused");
}
BENCHMARK(BM_Bundle10Components)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SerialQuickEntry(benchmark::State& state)
{
    if (!ready(state)) return;
    int n = 0;
    for (auto _ : state) {
        qm::DataSet d;
        // Steps through the serials in scattered order: 0, 7919, 15838, then 23757 % 20000 = 3757.
        // The step shares no factor with the count, so no serial comes twice before all have been
        // used.
        const QString typed = QStringLiteral("SND%1").arg((n++ * 7919) % kSerialsInStock, 8, 10, QLatin1Char('0'));
        // What the form runs: the exact serial first, the substring search only without one.
        if (!qm::Select_SQL(qm::inventory::serialEntrySql(typed, QStringLiteral("维修仓库"), true), d)
            || d.recordCount() != 1)
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_SerialQuickEntry)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SerialQuickEntryPartOfASerial(benchmark::State& state)
{
    if (!ready(state)) return;
    int n = 0;
    for (auto _ : state) {
        qm::DataSet d;
        // The same numbers without the SND prefix. All eight digits are typed, so the text can
        // match just one serial of the ledger, and a single row is expected.
        const QString typed = QStringLiteral("%1").arg((n++ * 7919) % kSerialsInStock, 8, 10, QLatin1Char('0'));
        if (!qm::Select_SQL(qm::inventory::serialEntrySql(typed, QStringLiteral("维修仓库")), d)
            || d.recordCount() != 1)
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_SerialQuickEntryPartOfASerial)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_LossOverageListOfAMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::inventory::StockDocumentFilter f;
    // June covers day offsets 151 to 180 of the ledger, so 30 of every 365 documents fall within
    // it.
    f.from = QDate(2025, 6, 1);
    f.to = QDate(2025, 6, 30);
    // Built after ready(), because the operator's warehouse names come from the shared state; the
    // entry for all warehouses stands first.
    f.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    int listed = 0;
    for (auto _ : state) {
        qm::DataSet d;
        if (!qm::Select_SQL(qm::inventory::stockDocumentsSql(qm::inventory::StockDocumentList::LossesAndOverages, f),
                            d))
            state.SkipWithError("query failed");
        listed = d.recordCount();
    }
    state.counters["documents"] = listed;
}
BENCHMARK(BM_LossOverageListOfAMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DocumentLines(benchmark::State& state)
{
    if (!ready(state)) return;
    int n = 0;
    for (auto _ : state) {
        qm::DataSet d;
        // Picks documents whose number leaves 4 when divided by 6, the 库存报损 place in the cycle;
        // those among the serial rows are overages, which this list also covers. The rounds give
        // F4, then F36910. With 100,000 documents the modulus is 16,666, so the highest is 16,665
        // * 6 + 4 = 99,994, still inside the ledger.
        const QString number = QStringLiteral("F%1").arg(((n++ * 6151) % (kLedgerRows / kRowsPerDocument / 6)) * 6 + 4);
        if (!qm::Select_SQL(
                qm::inventory::stockDocumentLinesSql(qm::inventory::StockDocumentList::LossesAndOverages, number), d))
            state.SkipWithError("query failed");
    }
}
BENCHMARK(BM_DocumentLines)->Unit(benchmark::kMillisecond)->Iterations(30);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
