// The purchase receipt on the ledger of a busy shop: 50,000 goods, 1,000,000 ledger rows of
// which 200,000 are serial units (half of them sold).
// BM_Receipt200SerialUnits: a receipt of 200 new serial units, every serial checked against
// the whole ledger, booked and committed.
#include "server/posting/Purchase.h"
#include "server/schema/Schema.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qm::posting;
using qm::Currency;

namespace {

struct Shop {
    QTemporaryDir dir;
    QString path;
    Operator admin;

    Shop()
    {
        path = dir.filePath("bench.db");
        QString error;
        auto db = qm::sql::Database::open(path, &error);
        if (!db || !qm::schema::migrate(*db, &error) || !qm::schema::seedAccountSet(*db, "hash", &error)
            || !qm::schema::seedDemo(*db, &error))
            qFatal("set-up: %s", qPrintable(error));
        auto run = [&](const char* sql) {
            const auto r = db->execNative(QString::fromUtf8(sql));
            if (!r.ok) qFatal("set-up: %s", qPrintable(r.error));
        };
        run("begin");
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
            "insert into PartBasic (P_ID, P_Name, P_Unit, Kc_SP) select 'B' || printf('%05d', i), '商品' || i, '个', 0 from n");
        run("insert into Stock (W_Name, P_ID, Part_SL, Part_CB, xssl) select '主仓库', P_ID, 1000, 10, 0 from PartBasic where P_ID like 'B%'");
        run("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) "
            "select 'QC0', 1, '期初建帐', P_ID, 10, 1000, 1, 10, '', '主仓库', '2025-01-01', 'admin', 1000, 1000, 1000, 1 from PartBasic where P_ID like 'B%'");
        // 200,000 serial units received, the odd ones sold (their sale rows still returnable).
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 200000) "
            "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, Date_Time, U_Name, T_SL, Unit_SL, KC_sl, KcBd) "
            "select 'JHH' || (i / 100), 2, '采购入库', 'B' || printf('%05d', i % 8 + 1), 10, 1, 1, 10, 'SN' || i, '主仓库', 'G0001', "
            "'2025-01-01', 'admin', 1 - i % 2, 1, 1, 1 from n");
        run("with recursive n(i) as (select 1 union all select i + 2 from n where i < 199999) "
            "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, Date_Time, U_Name, T_SL, Unit_SL, KcBd) "
            "select 'CKS' || (i / 100), 4, '商品销售', 'B' || printf('%05d', i % 8 + 1), 20, 1, 1, 10, 'SN' || i, '主仓库', 'K0001', "
            "'2025-06-01', 'admin', 1, 1, 1 from n");
        // 50,000 opening rows + 300,000 serial rows + 650,000 rows of settled history = 1,000,000.
        run("with recursive n(i) as (select 1 union all select i + 1 from n where i < 650000) "
            "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, Date_Time, U_Name, T_SL, Unit_SL, KcBd) "
            "select 'CKH' || (i / 5), 4, '商品销售', 'B' || printf('%05d', i % 50000 + 1), 20, 0, 1, 10, '', '门市仓库', 'K0001', "
            "date('2024-01-01', '+' || (i % 700) || ' days'), 'admin', 0, 0, 0 from n");
        run("commit");
        operatorNamed(*db, "admin", &admin, &error);
    }
};

Shop& shop()
{
    static Shop s;
    return s;
}

void BM_Receipt200SerialUnits(benchmark::State& state)
{
    Shop& s = shop();
    QString error;
    auto db = qm::sql::Database::open(s.path, &error);
    DocumentHead h;
    h.partnerId = "G0001";
    h.partnerName = "广州华硕代理商";
    h.date = "2026-12-16";
    h.warehouse = "主仓库";
    h.employee = "张伟";
    h.settlement = "现金";
    h.due = Currency::fromInt(200 * 50);
    h.paid = h.due;
    int next = 0;
    for (auto _ : state) {
        std::vector<DocumentLine> lines;
        for (int i = 0; i < 200; ++i, ++next) {
            DocumentLine l;
            l.goodsId = QStringLiteral("B%1").arg(next % 50 + 100, 5, 10, QChar('0'));
            l.quantity = 1;
            l.price = Currency::fromInt(50);
            l.serial = QStringLiteral("NEW%1").arg(next);
            lines.push_back(l);
        }
        auto tx = db->transaction();
        PostResult r;
        if (!postReceipt(*db, s.admin, h, lines, &r, &error) || !tx.commit()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_Receipt200SerialUnits)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
