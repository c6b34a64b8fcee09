// The goods list and the goods server methods at a large shop's size: 100,000 goods against
// the real Quilmar_Tavo on loopback (1,000 goods and an import of 200 rows on the smoke run's
// small shop).
// BM_TextSearchIntoTheGridRaw / …Beside: the search's statements run straight in SQLite, and a
// counter sale beside them against one alone (CounterBeside.h).
#include "backoffice/goods/PriceChange.h"
#include "backoffice/goods/TF_M_Input_new.h"
#include "backoffice/goods/TF_Part.h"
#include "bench/support/BenchShop.h"
#include "bench/support/CounterBeside.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/AccountFile.h"
#include "tests/fixture/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>
#include <xlsxwriter.h>

namespace {

// The other sizes follow from this switch, and the checks below compute their expected values from
// them, so both shops run the same code.
const bool kSmall = qm::bench::smallShop();
const int kGoods = kSmall ? 1000 : 100000;
const int kSubtree = kGoods / 50;      // goods in category 00000101 and its child 00000102
const int kHits = kSmall ? 15 : 150;   // goods whose name holds "特价款"
const int kImported = kSmall ? 200 : 10000;

// Shared by the benchmarks: ready() creates both the first time it is called, and main() destroys
// them, the list first.
std::unique_ptr<qm::testing::TestServer> g_server;
std::unique_ptr<qm::TF_Part> g_list;

// Puts the categories in through the client, the goods straight into the account file, and the
// code settings through the client again. It stops with false at the first step that fails.
bool fill()
{
    if (!qm::Exec_SQL(
            QStringLiteral("insert into Part_Class (Father_Num, Child_Num, NoteName, Folder, FileType) values "
                           "('00000001', '00000101', '笔记本', 1, 0), ('00000101', '00000102', '游戏本', 1, 0), "
                           "('00000001', '00000103', '杂项', 1, 0)")))
        return false;
    // The goods past the client-SQL guards (the goods editor adds them one by one through the
    // server's method), then the counter's goods and their stock.
    const std::unique_ptr<qm::sql::Database> db = qm::testing::openAccountFile(*g_server);
    QStringList goods;
    // One insert takes up to 2,000 goods, so the full shop needs 50 statements. The inner bound
    // cuts the last batch: the small shop's only one ends at 1,000.
    for (int from = 1; from <= kGoods; from += 2000) {
        QStringList rows;
        for (int i = from; i < std::min(from + 2000, kGoods + 1); ++i) {
            const QString code = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            // Spreads the hits evenly over the codes: 100000 / 150 is 666 in whole numbers, so
            // goods 666, 1332 … 99900 are hits, 150 in all. The second test keeps the count from
            // passing kHits where the rounded-down step would leave room for more.
            const bool hit = i % (kGoods / kHits) == 0 && i / (kGoods / kHits) <= kHits;
            const QString name = hit ? QStringLiteral("联想特价款笔记本%1").arg(i)
                                     : QStringLiteral("金士顿内存条%1").arg(i);
            const QString shortName = hit ? QStringLiteral("lxtjkbjb") : QStringLiteral("jsdnct");
            // On the full shop goods 1 to 1000 go to 00000101, 1001 to 2000 to its child 00000102,
            // and the rest to 00000103.
            const QString category = i <= kSubtree / 2 ? QStringLiteral("00000101")
                : i <= kSubtree                        ? QStringLiteral("00000102")
                                                       : QStringLiteral("00000103");
            // %1 stands twice in the text, so the code also ends the barcode: good 000001 gets
            // 690000001. That keeps barcodes as distinct as the codes.
            rows << QStringLiteral("('%1','%2','%3','个','%4','DDR4','690%1',10,12,15,0)")
                        .arg(code, name, shortName, category);
        }
        goods << QStringLiteral("insert into PartBasic (P_ID,P_Name,P_NameShort,P_Unit,P_Specifications,P_Brand,"
                                "P_Tm,P_PurchasePrice1,P_TradePrice1,P_RetailPrice,P_StopUse) values ")
                + rows.join(QLatin1Char(','));
    }
    QString error;
    if (!qm::bench::runStraight(*db, goods + qm::bench::counterGoods(), &error)) {
        // Printed here because ready() reports only that the fill failed, not why.
        qWarning().noquote() << error;
        return false;
    }
    return qm::Exec_SQL(QStringLiteral("update Sys_Setup set SPid=1, SPidws=6"));
}

// Starts the server, signs in, fills the shop and shows the list on the first call; later calls
// return at once because g_list is set. After a failed fill g_list is still null, so the next
// benchmark begins again with a new server.
bool ready(benchmark::State& state)
{
    if (g_list) return true;
    g_server = std::make_unique<qm::testing::TestServer>();
    g_server->start();
    g_server->connectClient();
    g_server->signIn();
    qm::pub().U_Name = QStringLiteral("admin");
    qm::pub().Ware_Name = QStringList{QStringLiteral("主仓库")};
    qm::pub().Qx.fill(QString(60, QLatin1Char('1')));
    // The order matters: fill() sends SQL through the client, so it runs only once the operator is
    // signed in.
    if (!qm::Czy_dl(qm::pub().U_Name) || !fill()) {
        state.SkipWithError("the goods could not be filled");
        return false;
    }
    // Built after the fill, since node() looks for the filled categories in its tree.
    g_list = std::make_unique<qm::TF_Part>();
    g_list->resize(1200, 700);
    g_list->show();
    return true;
}

// Walks the whole tree, children included, and gives null for a code it doesn't hold.
QTreeWidgetItem* node(const QString& code)
{
    for (QTreeWidgetItemIterator it(g_list->RzTreeView1); *it; ++it)
        if (qm::nodeDate(*it).Num == code) return *it;
    return nullptr;
}

// Search, query, load and show: what the operator waits for after Enter. By name, or by initials.
void textSearch(bool byInitials)
{
    // Both texts occur in the same goods of fill(), lxtjk being the start of their initials
    // lxtjkbjb, so the two variants can be compared.
    g_list->Edit_Search->setText(byInitials ? QStringLiteral("lxtjk") : QStringLiteral("特价款"));
    g_list->query();
    QApplication::processEvents();
}

void BM_TextSearchIntoTheGrid(benchmark::State& state)
{
    if (!ready(state)) return;
    // Chosen before the loop, so loading the whole list isn't counted in the search.
    g_list->chooseCategory(node(QStringLiteral("00000001")));
    for (auto _ : state) textSearch(state.range(0) != 0);
    state.counters["rows"] = g_list->CDS_Spxx.recordCount();
}
// Argument 0 searches by name, 1 by initials.
BENCHMARK(BM_TextSearchIntoTheGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The search by name: its statements run raw, and a counter sale beside them.
std::function<void()> searchByName()
{
    // Chooses the category once as preparation; only the returned function is the search itself.
    g_list->chooseCategory(node(QStringLiteral("00000001")));
    return [] { textSearch(false); };
}
// This runs before main(), when g_server is still null, so the server is handed over as a function
// that reads the pointer when called.
const bool kTwins = qm::bench::addReportTwins(ready, {{"BM_TextSearchIntoTheGrid", searchByName}},
                                              [] { return g_server.get(); });

void BM_SubtreeOf2000Goods(benchmark::State& state)
{
    if (!ready(state)) return;
    // The list is shared, so a search text left by an earlier benchmark would narrow this one.
    g_list->Edit_Search->clear();
    for (auto _ : state) {
        g_list->chooseCategory(node(QStringLiteral("00000101")));
        QApplication::processEvents();
    }
    state.counters["rows"] = g_list->CDS_Spxx.recordCount();
}
BENCHMARK(BM_SubtreeOf2000Goods)->Unit(benchmark::kMillisecond);

void BM_AllGoods(benchmark::State& state)
{
    if (!ready(state)) return;
    g_list->Edit_Search->clear();
    for (auto _ : state) {
        g_list->chooseCategory(node(QStringLiteral("00000001")));
        // Lets the grid handle its pending events within the timed pass.
        QApplication::processEvents();
    }
    state.counters["rows"] = g_list->CDS_Spxx.recordCount();
}
BENCHMARK(BM_AllGoods)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GetAutoSpid(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::PublicState& s = qm::pub();
    QString code;
    for (auto _ : state) s._Server->Get_AutoSpid(s.Client_Database, s.Result_Str, code);
    // No goods are added in the loop, so every call should give the same code, the one after the
    // last good filled: 100001 on the full shop, 001001 on the small one.
    if (code != QStringLiteral("%1").arg(kGoods + 1, 6, 10, QLatin1Char('0'))) state.SkipWithError("unexpected code");
}
BENCHMARK(BM_GetAutoSpid)->Unit(benchmark::kMicrosecond);

void BM_BatchPriceThreeRowsOverAllGoods(benchmark::State& state)
{
    if (!ready(state)) return;
    g_list->Edit_Search->clear();
    // With the search cleared, the parent category brings in all the goods below it; their codes
    // are collected from the list before the timing starts.
    g_list->chooseCategory(node(QStringLiteral("00000001")));
    QStringList codes;
    const int fi = g_list->CDS_Spxx.fieldIndex(QStringLiteral("P_ID"));
    for (int r = 0; r < g_list->CDS_Spxx.recordCount(); ++r) codes << g_list->CDS_Spxx.valueAt(r, fi).toString();
    // Three of the nine settings are filled in; the braces leave the other six at their default
    // values.
    std::array<qm::goods::PriceSetting, 9> rows{};
    rows[6] = {1, u'*', 150};
    rows[8] = {7, u'*', 95};
    rows[3] = {qm::goods::kCostBasis, u'+', 20};
    qm::PublicState& s = qm::pub();
    for (auto _ : state) {
        // Built inside the loop, so the time covers making the statement from the whole code list
        // as well as running it.
        const QString sql = qm::goods::priceChangeSql(rows, codes);
        if (s._Server->Exe_SQL(s.Client_Database, s.Result_Str, sql) != 0) {
            state.SkipWithError(s.Result_Str.toStdString().c_str());
            return;
        }
    }
    state.counters["goods"] = double(codes.size());
}
BENCHMARK(BM_BatchPriceThreeRowsOverAllGoods)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Import10000Rows(benchmark::State& state)
{
    if (!ready(state)) return;
    QTemporaryDir dir;
    // Every repetition imports goods of its own: codes and barcodes the earlier ones took are
    // refused.
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("import%1.xlsx").arg(round));
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        const char* header[] = {"商品编码", "商品名称", "单位", "零售价格", "条码"};
        for (int c = 0; c < 5; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
        // Row 0 holds the headings, so the goods fill rows 1 to kImported.
        for (int r = 1; r <= kImported; ++r) {
            worksheet_write_string(ws, lxw_row_t(r), 0,
                                   QStringLiteral("IM%1-%2").arg(round).arg(r).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 1, "导入的鼠标", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, "个", nullptr);
            worksheet_write_number(ws, lxw_row_t(r), 3, 25.5, nullptr);
            // Rounds lie 100,000 apart, more than the 10,000 rows of one import, so barcodes never
            // meet: round 1, row 5 gives 6900000100005. Such 13-digit numbers are exact in a
            // double.
            worksheet_write_number(ws, lxw_row_t(r), 4, 6900000000000.0 + round * 100000.0 + r, nullptr);
        }
        // Closing writes the file and frees the workbook, so it must come before the dialog opens
        // the path.
        workbook_close(wb);
        ++round;
        state.ResumeTiming();
        qm::TF_M_Input_new dialog;
        dialog.openFile(path);
        dialog.importRows();
        // The log must end with the full count and no failures; one refused row is enough to mark
        // the run as failed.
        if (!dialog.log().endsWith(QStringLiteral("导入成功%1个，导入失败0个").arg(kImported)))
            state.SkipWithError("rows failed");
    }
}
// Registered last because it adds goods, which would change the row counts of the benchmarks
// before it.
BENCHMARK(BM_Import10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

}   // namespace

int main(int argc, char** argv)
{
    qm::testing::ensureApplication(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The list goes first, while its server is still there. g_server is null when the filter
    // picked no benchmark that called ready().
    g_list.reset();
    if (g_server) g_server->disconnectClient();
    g_server.reset();
    return 0;
}
