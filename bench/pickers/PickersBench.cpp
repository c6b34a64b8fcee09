// The customer picker's search over a large customer list against the real Quilmar_Tavo on
// loopback (Enter in the search box to the rows shown in the grid), and the outgoing line
// dialog's tick list at 2,000 serial units. The customers are bench/support's shop (until it
// was shared they came from this file's own fill, "C000000"… named "客户…号电脑店"). Run under
// QT_QPA_PLATFORM=offscreen.
#include "bench/support/BenchShop.h"
#include "core/docs/SerialNumbers.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PartnerPickers.h"
#include "core/pickers/TF_Temp_SL2.h"
#include "core/lists/ui/CategoryTreeView.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// 2,000 serial units in the tick list; 200 on the smoke run.
const int kSerials = qm::bench::shopRows(2000);

// 50,000 customers, half of them 批发客户, four salesmen's in turn.
bool serverReady(benchmark::State& state)
{
    return qm::bench::shopServer(state, qm::bench::ShopSize{.customers = 50000}) != nullptr;
}

QTreeWidgetItem* node(QTreeWidget* tree, const QString& code)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (qm::nodeDate(root->child(i)).Num == code) return root->child(i);
    return nullptr;
}

// Type "批发客户", the salesman 张伟's customers, a text matching about 1 in 40 of them.
void BM_CustomerSearch50k(benchmark::State& state)
{
    if (!serverReady(state)) return;
    qm::pub().Setup_Mrkh = true;
    qm::pub().Ht_Myyg = QStringLiteral("张伟");
    qm::TF_SelectKh picker;
    picker.show();
    picker.chooseType(node(picker.RzTreeView1, QStringLiteral("00000003")));
    picker.AdvEdit1->setText(QStringLiteral("8"));
    int rows = 0;
    for (auto _ : state) {
        QTest::keyClick(picker.AdvEdit1, Qt::Key_Return);
        rows = picker.DBGridEh1->model()->rowCount();
        benchmark::DoNotOptimize(picker.DBGridEh1->cellText(rows - 1, 1));
    }
    state.counters["rows"] = rows;
    qm::pub().Setup_Mrkh = false;
    qm::pub().Ht_Myyg.clear();
}
BENCHMARK(BM_CustomerSearch50k)->Unit(benchmark::kMillisecond)->UseRealTime();

struct TickList {
    qm::TF_Temp_SL2 dialog;
    TickList()
    {
        for (int i = 0; i < kSerials; ++i)
            qm::insertCH(dialog.ClientDataSet1, QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')),
                         QStringLiteral("黑色"), QStringLiteral("[内存]"), qm::Currency::fromInt(329));
        dialog.ClientDataSet1.first();
        dialog.setSerialBoxVisible(true);
        dialog.show();
    }
};

void BM_TickOneOf2000(benchmark::State& state)
{
    TickList t;
    qm::DataSet& list = t.dialog.ClientDataSet1;
    list.setRecNo(kSerials / 2);
    bool on = true;
    for (auto _ : state) {
        // What a click in the "选择" column does: one posted edit the dialog counts.
        list.edit();
        list.setValue(QStringLiteral("xz"), on);
        list.post();
        on = !on;
    }
    benchmark::DoNotOptimize(t.dialog.Select_SL);
}
BENCHMARK(BM_TickOneOf2000)->Unit(benchmark::kMillisecond);

void BM_QuickSelection2000(benchmark::State& state)
{
    TickList t;
    int n = 0;
    for (auto _ : state) {
        t.dialog.AdvEdit6->setText(n++ % 2 ? QStringLiteral("0001")
                                           : QStringLiteral("%1").arg(kSerials - 1, 8, 10, QLatin1Char('0')));
        t.dialog.quickSelect();
    }
    benchmark::DoNotOptimize(t.dialog.Select_SL);
}
BENCHMARK(BM_QuickSelection2000)->Unit(benchmark::kMillisecond);

void BM_LeavePrice2000(benchmark::State& state)
{
    TickList t;
    int n = 0;
    for (auto _ : state) {
        qm::pickers::setMoney(t.dialog.AdvEdit1, qm::Currency::fromInt(300 + (n++ % 2)));
        t.dialog.spreadPrice();
    }
}
BENCHMARK(BM_LeavePrice2000)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv) { return qm::bench::runBenchmarks(argc, argv, true); }
