// The front desk's sale, picker and document query end to end against the real server on
// loopback, signed in through the front desk's own proxy, on the demo account set with a shop
// of 100,000 goods (100 units each in 主仓库 and stock rows in two more warehouses: 300,000
// stock rows), 200,000 back-office sales documents over ten years with their 1,000,000 ledger
// rows.
// BM_SaveRiloXs12Lines: Save_RiloXs of a 12-line sheet (12 goods in turn, paid in cash), from
//   the packets filled to the number returned.
// BM_PickerKeystroke: one keystroke in the part picker's search box: the list reloaded over the
//   warehouse's stocked goods and the unstocked ones.
// BM_SavedQueryMonth: the document query's saved page for one month (about 1,500 sales).
#include "assembly/app/DeskStartUp.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/TF_djcx.h"
#include "bench/desk/DeskShop.h"
#include "bench/support/BenchShop.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/system/Processes.h"
#include "tests/fixture/TestServer.h"
#include <QComboBox>
#include <QDateEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kLines = 12;

const qm::bench::ShopSize kShop{.firstDay = QDate(2016, 1, 1),
                                .days = 3650,
                                .goods = 100000,
                                .customers = 2000,
                                .stockPerGoods = 100,
                                .salesLedgerRows = 1000000,
                                .salesDocuments = 200000};

// The goods the shop holds: B00001… up to this.
int goodsCount() { return qm::bench::builtShop(kShop).goods; }

qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(kShop);
    o.more = {QStringLiteral(
                  "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '门市仓库', P_ID, 0, 10 from PartBasic "
                  "where P_ID like 'B%'"),
              QStringLiteral(
                  "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) select '二号仓库', P_ID, 0, 10 from PartBasic "
                  "where P_ID like 'B%'")};
    o.signIn = false;
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::deskShopReady(state, shop()); }

void BM_SaveRiloXs12Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    const int goods = goodsCount();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qm::desk::ConfigSheet sheet;
        for (int i = 0; i < kLines; ++i) {
            const int r = sheet.addRow(QStringLiteral("配件%1").arg(i));
            sheet.setCell(r, qm::desk::ColId, QStringLiteral("B%1").arg(next++ % goods + 1, 5, 10, QLatin1Char('0')));
            sheet.setCell(r, qm::desk::ColName, QStringLiteral("商品"));
            sheet.setCell(r, qm::desk::ColPrice, QStringLiteral("100"));
            sheet.setCell(r, qm::desk::ColNote, QStringLiteral("一年保修"));
        }
        qm::desk::SheetHeader h{.customerId = QStringLiteral("KB00001"),
                                .customerName = QStringLiteral("客户00001"),
                                .telephone = QStringLiteral("13900000001"),
                                .warehouse = QStringLiteral("主仓库"),
                                .salesperson = QStringLiteral("张伟"),
                                .payment = QStringLiteral("现金"),
                                .remark = {},
                                .date = QDate::currentDate()};
        const qm::Currency due = *qm::desk::sheetDue(sheet);
        state.ResumeTiming();
        qm::DataSet head, lines;
        qm::desk::fillSaleHead(head, h, {due, due, qm::Currency(), false}, QString(), qm::newGuid());
        qm::desk::fillSheetLines(lines, sheet, false);
        if (!qm::desk::postSheet(lines, head)) {
            state.SkipWithError("the sale was refused");
            return;
        }
    }
}

void BM_PickerKeystroke(benchmark::State& state)
{
    if (!ready(state)) return;
    QTreeWidget categories;
    qm::desk::TF_SelectSP picker(&categories, QStringLiteral("主仓库"));
    // 商品1000 … 商品1899 in turn on the full shop, the same share of a smaller one's names.
    const int first = goodsCount() / 100;
    const int span = std::max(1, goodsCount() * 9 / 1000);
    int n = 0;
    for (auto _ : state) {
        picker.search(QStringLiteral("商品%1").arg(first + n++ % span));
        if (picker.CDS_Spxx.recordCount() < 1) {
            state.SkipWithError("nothing found");
            return;
        }
    }
    state.counters["rows"] = picker.CDS_Spxx.recordCount();
}

void BM_SavedQueryMonth(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::desk::TF_djcx query({});
    query.DateTimePicker1->setDate(QDate(2020, 3, 1));
    query.DateTimePicker2->setDate(QDate(2020, 3, 31));
    for (auto _ : state) {
        query.querySaved();
        if (query.CDS_DJ.recordCount() < 1) {
            state.SkipWithError("nothing found");
            return;
        }
    }
    state.counters["rows"] = query.CDS_DJ.recordCount();
}

}   // namespace

BENCHMARK(BM_SaveRiloXs12Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavedQueryMonth)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qm::desk::installDeskProgram();
    return qm::bench::runBenchmarks(argc, argv, true);
}
