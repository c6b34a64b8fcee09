// Opening stock and promotion prices end to end against the real server on loopback, on an
// account set with 1,000,000 ledger rows and ten member types; and the price rule alone. The
// shop is bench/support's (until it was shared the same sizes came from this file's own fill,
// every fifth ledger row a serial unit).
// BM_SpxxQcjz200Serials: one opening-stock entry of 200 serial units (replacing the last one).
// BM_SelectSptjmx10MemberTypes: the promotion detail of one goods, as each cursor move asks.
// BM_PromotionPrice: the counter's price rule for a member with a rule and a member-type row.
#include "backoffice/goods/OpeningStock.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/pricing/Pricing.h"
#include "platform/rpc/Variant.h"

#include <benchmark/benchmark.h>

namespace {

// 50,000 goods and two years of their sales; a goods for the opening entry; ten member types
// and a promotion on B00010 with a factor for every other type.
qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(
        {.firstDay = QDate(2024, 1, 1), .days = 700, .goods = 50000, .salesLedgerRows = 1000000});
    o.more = {
        "insert into PartBasic (P_ID, P_Name, P_Unit, Kc_SP, P_RetailPrice, P_Member_Price) values ('QCB', '建账商品', "
        "'台', 0, 3000, 2900)",
        "insert into Member_Type (M_T_Name, dzl) values ('会员4', 0.98), ('会员5', 0.97), ('会员6', 0.96), ('会员7', "
        "0.93), "
        "('会员8', 0.92), ('会员9', 0.91), ('会员10', 0.88)",
        "insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq3, zsz_zt) values ('B00010', 0.9, 1, 80, 75, "
        "2, '0000011', 1)",
        "insert into Member_dzl (hylx, p_id, dzl) select M_T_Name, 'B00010', 0.85 from Member_Type where id % 2 = 0",
    };
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::shopServer(state, shop()) != nullptr; }

void BM_SpxxQcjz200Serials(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::DataSet goods, serials;
    qm::opening::createGoodsPacket(goods);
    goods.append();
    goods.setValue(QStringLiteral("p_id"), QStringLiteral("QCB"));
    goods.setValue(QStringLiteral("w_name"), QStringLiteral("主仓库"));
    goods.setValue(QStringLiteral("Part_Sl"), qm::Currency::fromInt(200));
    goods.setValue(QStringLiteral("Part_CB"), qm::Currency::fromInt(2500));
    goods.post();
    qm::opening::createSerialPacket(serials);
    for (int i = 0; i < 200; ++i)
        qm::opening::addSerial(serials, QStringLiteral("QCSN%1").arg(i, 5, 10, QLatin1Char('0')),
                               qm::Currency::fromInt(2400 + i), QStringLiteral("黑色"), QString());
    const qm::rpc::Variant g = qm::rpc::Variant::fromDataSet(goods), s = qm::rpc::Variant::fromDataSet(serials);
    qm::PublicState& p = qm::pub();
    for (auto _ : state)
        if (p._Server->Spxx_Qcjz(p.Client_Database, p.Result_Str, g, s) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
}
BENCHMARK(BM_SpxxQcjz200Serials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_SelectSptjmx10MemberTypes(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::DataSet row;
    if (!qm::Select_SQL(QStringLiteral("select * from PartBasic where P_ID = 'B00010'"), row)) {
        state.SkipWithError("goods row");
        return;
    }
    const qm::rpc::Variant v = qm::rpc::Variant::fromDataSet(row);
    qm::PublicState& p = qm::pub();
    for (auto _ : state) {
        qm::OleVariant reply;
        if (p._Server->Select_sptjmx(p.Client_Database, p.Result_Str, v, reply) != 0) {
            state.SkipWithError(qPrintable(p.Result_Str));
            return;
        }
        qm::DataSet detail;
        detail.setData(reply.packetBytes());
        if (detail.recordCount() != 11) {
            state.SkipWithError("not one row per member type and the non-member row");
            return;
        }
    }
}
BENCHMARK(BM_SelectSptjmx10MemberTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PromotionPrice(benchmark::State& state)
{
    qm::pricing::PriceRule rule;
    rule.dzl = 0.9;
    rule.sptj = true;
    rule.rq_zt = qm::pricing::DateRange;
    rule.rq1 = QStringLiteral("2026-01-01");
    rule.rq2 = QStringLiteral("2026-01-31");
    rule.zsz_zt = 1;
    const qm::pricing::GoodsPrices prices{qm::Currency::fromInt(100), qm::Currency::fromInt(90)};
    const qm::pricing::Buyer buyer{true, 0.95, QStringLiteral("金卡会员")};
    const QDate day(2026, 12, 16);
    for (auto _ : state) {
        const qm::pricing::Price p = qm::pricing::promotionPrice(rule, std::nullopt, prices, buyer, day);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PromotionPrice)->Unit(benchmark::kNanosecond);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv); }
