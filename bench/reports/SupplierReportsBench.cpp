// The supplier follow-up reports and the price protection on the reports' shop (ReportsBench.cpp:
// a year of 1,000,000 ledger rows, 200,000 documents, 24,000 serial units of G0001 of which
// 20,000 are in stock), through the real forms offscreen against the real server on loopback.
// BM_SupplierGoodsSalesMonth: 供货商商品销售查询 of 供货商00001 (about 1,000 goods) for November.
// BM_SupplierEventsMonth: 供货商事件跟踪 of every supplier for November.
// BM_SerialsInStockAll, BM_SerialsSoldMonth: the serial lists of every supplier (in stock; sold
// in November).
// BM_SerialBoxExact, BM_SerialBoxPart: the price-protection form's serial box with a whole
// serial and with a part found in one unit only.
// BM_UpdateGhsJb50: Update_GhsJb of a document of 50 units.
// BM_CounterSaveBesideSerialStock: a counter's sale while another workstation runs the in-stock
// serial statement again and again; counter "median_ms".
#include "backoffice/reports/PriceProtection.h"
#include "backoffice/reports/PriceProtectionForms.h"
#include "backoffice/reports/SupplierReportForms.h"
#include "backoffice/reports/SupplierReports.h"
#include "bench/reports/ReportsBench.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Variant.h"

#include <QDateEdit>
#include <QLineEdit>
#include <algorithm>
#include <utility>
#include <benchmark/benchmark.h>

namespace {

using qm::bench::reports::ready;
namespace pp = qm::reports::priceprotection;

void november(qm::reports::ReportForm& form)
{
    form.DateTimePicker1->setDate(QDate(2025, 11, 1));
    form.DateTimePicker2->setDate(QDate(2025, 11, 30));
}

// November on the full shop, which sells serial units on every day of the year; on a smaller
// one the month of the last unit sold (unit i is sold on day i of the year, the odd ones).
void soldMonth(qm::reports::ReportForm& form)
{
    const qm::bench::ShopSize shop = qm::bench::reports::builtSize();
    const int lastSold = std::min(2 * shop.serialUnitsSold - 1, shop.serialUnits - 1);
    if (lastSold >= shop.days) {
        november(form);
        return;
    }
    const QDate day = shop.firstDay.addDays(lastSold);
    form.DateTimePicker1->setDate(QDate(day.year(), day.month(), 1));
    form.DateTimePicker2->setDate(QDate(day.year(), day.month(), day.daysInMonth()));
}

// The serial number of the middle unit, in stock (the even ones are): SN12000 on the full shop.
int middleUnit() { return qm::bench::reports::builtSize().serialUnits / 2 / 2 * 2; }

void runList(benchmark::State& state, qm::reports::ReportForm& form)
{
    for (auto _ : state) form.query();
    state.counters["rows"] = form.summary(0).recordCount();
    if (form.summary(0).isEmpty()) state.SkipWithError("the list is empty");
}

void BM_SupplierGoodsSalesMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_p_ghsspxs form;
    november(form);
    form.AdvEditBtn_ghs->setText(QStringLiteral("供货商00001"));
    runList(state, form);
}

void BM_SupplierEventsMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_p_ghssjgz form;
    november(form);
    runList(state, form);
}

void BM_SerialsInStockAll(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_ghschkc form;
    runList(state, form);
}

void BM_SerialsSoldMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::reports::TF_ghschxsqk form;
    soldMonth(form);
    runList(state, form);
}

void runSerialBox(benchmark::State& state, const QString& text)
{
    if (!ready(state)) return;
    qm::reports::TF_Ghsjb form;
    form.loadSupplier(QStringLiteral("G0001"));
    for (auto _ : state) {
        form.Edit_ch->setText(text);
        form.serialEntered();
        if (form.ClientDataSet1.recordCount() != 1) {
            state.SkipWithError("the unit was not taken");
            break;
        }
        form.ClientDataSet1.emptyDataSet();
    }
}

void BM_SerialBoxExact(benchmark::State& state) { runSerialBox(state, QStringLiteral("SN%1").arg(middleUnit())); }
void BM_SerialBoxPart(benchmark::State& state) { runSerialBox(state, QString::number(middleUnit())); }

void BM_UpdateGhsJb50(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::DataSet units;
    // The hundred units from five in twelve of the shop's: SN10000 … SN10099 on the full shop.
    const QString hundred = QString::number(qm::bench::reports::builtSize().serialUnits * 5 / 12 / 100);
    qm::Select_SQL(
        QStringLiteral("select top 50 Auto_ID, P_ID, ch, Dj from StockChange where Zt = 2 and DW_ID = 'G0001'"
                       " and T_SL = 1 and ch like 'SN%1__' order by ch")
            .arg(hundred),
        units);
    if (units.recordCount() != 50) {
        state.SkipWithError(
            QStringLiteral("the shop has %1 such units, not 50").arg(units.recordCount()).toStdString().c_str());
        return;
    }
    // Protections of a unit stack, so each repetition protects the same units one cent further,
    // as a new document with a key of its own.
    const auto protect = [&](int round) {
        qm::DataSet lines, head;
        pp::createLines(lines);
        const qm::Currency step = qm::Currency::fromRaw(100 * std::int64_t(round));
        for (int r = 0; r < units.recordCount(); ++r) {
            const auto at = [&](const char* f) { return units.valueAt(r, units.fieldIndex(QString::fromLatin1(f))); };
            const qm::Currency price = at("Dj").toCurrency() - step;
            pp::mergeUnit(lines,
                          {at("P_ID").toString(), at("P_ID").toString(), QString(), at("ch").toString(), price,
                           price - qm::Currency::fromRaw(100), QString(), at("Auto_ID").toInt()});
        }
        pp::Entry e;
        e.supplierId = QStringLiteral("G0001");
        e.supplierName = QStringLiteral("G0001");
        e.employee = QStringLiteral("张伟");
        e.cash = true;
        e.account = QStringLiteral("现金");
        e.lines = 50;
        e.due = e.paid = pp::totalDifference(lines);
        pp::buildHead(head, e, QString(), qm::pub().U_Name, QStringLiteral("bench-ghsjb-%1").arg(round));
        return std::pair{qm::rpc::Variant::packet(head.data()), qm::rpc::Variant::packet(lines.data())};
    };
    qm::PublicState& s = qm::pub();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [h, l] = protect(round++);
        state.ResumeTiming();
        if (s._Server->Update_GhsJb(s.Client_Database, s.Result_Str, h, l) != 0) {
            state.SkipWithError(s.Result_Str.toStdString().c_str());
            break;
        }
    }
}

void BM_CounterSaveBesideSerialStock(benchmark::State& state)
{
    qm::bench::reports::counterBeside(state, qm::reports::supplier::serialsInStockSql({}));
}

}   // namespace

BENCHMARK(BM_SupplierGoodsSalesMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierEventsMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerialsInStockAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SerialsSoldMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerialBoxExact)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SerialBoxPart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateGhsJb50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CounterSaveBesideSerialStock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
