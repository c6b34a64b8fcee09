// The counter's receipts: the text receipt of a 50-line member sale from its queries on the
// real Quilmar_Tavo on loopback to the printer's bytes, and the bytes of a 384 × 672 logo.
#include "pos/data/PosState.h"
#include "pos/printing/PosPrintBmp.h"
#include "pos/printing/PosReceipts.h"
#include "pos/printing/ReceiptLayout.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

std::unique_ptr<qm::testing::TestServer> g_server;
// Shared by the rows fill() writes and the receipt the benchmark asks for; the two must name the
// same sale.
const QString kSale = QStringLiteral("LS20261216-0050");

// Writes one member, one sale head and its 50 lines, each line with goods of its own. It needs the
// server started and the client signed in, and any failed insert ends the run.
bool fill()
{
    try {
        g_server->execStraight(
            QStringLiteral("insert into Member (M_ID, M_Name, M_Tel, M_Type, M_Money, M_Consume, M_Integral) "
                           "values ('HY001', '会员', '15912345888', '金卡会员', 100, 1000, 500)"));
        // C_id is the member inserted above, which makes this a member sale. The 1000 is paid in
        // two ways, 900 in FK_Xj and 100 in FK_Wx.
        g_server->execStraight(
            QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, FK_Xj, "
                           "FK_Wx, ZfbWx_ID, U_Name, jf) values ('")
            + kSale
            + QStringLiteral("', '2026-12-16 10:15:00', 'HY001', '会员', '主仓库', 1000, 1000, 900, 100, "
                             "'ORD1', 'admin', 100)"));
        // Codes run from BP000 to BP049. The goods row goes in before the ledger line that refers
        // to it.
        for (int i = 0; i < 50; ++i) {
            const QString id = QStringLiteral("BP%1").arg(i, 3, 10, QLatin1Char('0'));
            g_server->execStraight(QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm) values ('%1', "
                                                  "'商品名称比较长的一件货品%1', '个', '69012345%1')")
                                       .arg(id));
            g_server->execStraight(
                QStringLiteral("insert into StockChange (id, Zt, P_ID, T_P_Unit, Dj, Sl, dzl, W_Name) "
                               "values ('%1', 3, '%2', '个', 19.9, 1, 0.95, '主仓库')")
                    .arg(kSale, id));
        }
    } catch (const std::exception&) {
        return false;
    }
    qm::pos::DefaultPrintSet();
    return true;
}

void BM_ShowPrintFiftyLines(benchmark::State& state)
{
    QStringList buffer;
    for (auto _ : state) {
        // The print time is a fixed text, so each pass builds the same receipt; the queries run
        // again every time and are part of what is measured.
        if (!qm::pos::buildTextReceipt(buffer, kSale, qm::Currency(), QStringLiteral("2026-12-16 10:16:00"))) {
            state.SkipWithError("the sale was not read");
            return;
        }
        // Loaded anew in each pass, so the cost of reading the print settings counts as well.
        qm::pos::TPrint_Record record;
        qm::pos::LoadPrint_Record(record);
        benchmark::DoNotOptimize(qm::pos::receiptJob(buffer, record));
    }
}
BENCHMARK(BM_ShowPrintFiftyLines)->Unit(benchmark::kMillisecond);

void BM_PictureDocument384x672(benchmark::State& state)
{
    QTemporaryDir dir;
    QImage logo(384, 672, QImage::Format_RGB32);
    logo.fill(Qt::white);
    // Every third dot is dark, and the start moves one to the right in every other band of 8 rows:
    // rows 0 to 7 start at x = 0, rows 8 to 15 at x = 1. That gives 128 dark dots a row, so the
    // picture is neither blank nor solid.
    for (int y = 0; y < logo.height(); ++y)
        for (int x = (y / 8) % 2; x < logo.width(); x += 3) logo.setPixel(x, y, qRgb(20, 20, 20));
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    if (!logo.save(path, "BMP")) {
        state.SkipWithError("the picture was not written");
        return;
    }
    for (auto _ : state) {
        // The object is made from the file inside the loop, so loading the picture is timed
        // together with producing its bytes.
        qm::pos::TPosPrintBmp bmp(path);
        benchmark::DoNotOptimize(bmp.GetDocument());
    }
}
BENCHMARK(BM_PictureDocument384x672)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    g_server = std::make_unique<qm::testing::TestServer>();
    try {
        g_server->start();
        g_server->connectClient();
        g_server->signIn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    qm::pos::posState().Net_zt = 1;
    // Filling comes after the sign-in and before the benchmarks, which only read these rows.
    if (!fill()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_server->disconnectClient();
    g_server.reset();
    return 0;
}
