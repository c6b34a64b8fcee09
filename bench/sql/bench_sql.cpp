// Translation cost (first time and cached) and the date-range query over a large ledger.
#include "bench/support/BenchSize.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlTranslator.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace qm::sql;

namespace {

// About 1 KB, shaped like the goods list query.
QString kilobyteQuery()
{
    // Both translation benchmarks only translate this text and do not run it. It names tables and
    // columns that goodsDb creates, so a column renamed here has to be renamed there too. The
    // inner case returns 0 when the summed quantity is 0, which keeps the average cost from
    // dividing by zero.
    return "select PartBasic.P_ID,P_Name,P_NameShort,P_Type,P_Specifications,P_Tm,P_Brand,P_Unit,P_Tm1,Kc_SP,P_A_Unit,"
           "Unit_Connec,Unit_Connec_BZ,P_Costing,P_StockUp,P_StockDown,P_Useful_Life,P_Address,P_BZ,P_StopUse,"
           "P_PurchasePrice1,P_PurchasePrice2,P_PurchasePrice3,P_TradePrice1,P_TradePrice2,P_TradePrice3,P_RetailPrice,"
           "P_MinimumPrice,P_Member_Price,isnull(t.Part_SL,0) as Part_SL,isnull(t.Part_CB,0) as Part_CB,"
           "isnull(t.Part_SL,0)*isnull(t.Part_CB,0) as Part_ZJE,NoteName as cx,'[' + P_Pz + ']' as pz "
           "from (PartBasic left join (select P_ID,sum(Part_SL) as Part_SL,case sum(Part_SL) when 0 then 0 else "
           "sum(Part_SL*Part_CB)/sum(Part_SL) end as Part_CB from Stock where W_Name=N'主仓库' group by P_ID) as t "
           "on t.P_ID=PartBasic.P_ID) left join Part_Class on PartBasic.P_Specifications=Part_Class.Child_Num "
           "where P_StopUse=0 and (PartBasic.P_ID like '%i5%' or P_Name like '%i5%' or P_NameShort like '%I5%' "
           "or P_Tm like '%i5%' or P_Brand like '%i5%') and left(isnull(P_Tm,''),2)<>'99' order by PartBasic.P_ID";
}

// An in-memory database with the three tables of kilobyteQuery, left empty because translation
// needs the column definitions and not the rows. Each caller gets a database of its own and owns
// it.
std::unique_ptr<Database> goodsDb()
{
    QString error;
    auto db = Database::open(":memory:", &error);
    db->exec(
        "create table PartBasic (P_ID varchar(50), P_Name varchar(200), P_NameShort varchar(200), P_Type varchar(50),"
        " P_Specifications varchar(50), P_Tm varchar(50), P_Brand varchar(100), P_Unit varchar(50), P_Tm1 varchar(50),"
        " Kc_SP int, P_A_Unit varchar(50), Unit_Connec int, Unit_Connec_BZ varchar(50), P_Costing varchar(50),"
        " P_StockUp int, P_StockDown int, P_Useful_Life int, P_Address varchar(200), P_BZ varchar(250), P_StopUse bit,"
        " P_PurchasePrice1 money, P_PurchasePrice2 money, P_PurchasePrice3 money, P_TradePrice1 money,"
        " P_TradePrice2 money, P_TradePrice3 money, P_RetailPrice money, P_MinimumPrice money, P_Member_Price money,"
        " P_Pz varchar(500));"
        "create table Stock (W_Name varchar(50), P_ID varchar(50), Part_SL float, Part_CB money);"
        "create table Part_Class (id int identity(1,1) primary key, Father_Num varchar(8), Child_Num varchar(8),"
        " NoteName varchar(100))");
    return db;
}

// Calls translate directly, so each iteration pays for the whole translation. The catalog is
// loaded once before the loop and is therefore not part of the time.
void BM_TranslateFirst(benchmark::State& state)
{
    auto db = goodsDb();
    const Catalog catalog = Catalog::load(db->handle());
    const QString text = kilobyteQuery();
    QString error;
    for (auto _ : state) benchmark::DoNotOptimize(translate(text, catalog, &error));
    state.SetLabel(QString("%1 chars").arg(text.size()).toStdString());
}
BENCHMARK(BM_TranslateFirst)->Unit(benchmark::kMicrosecond);

void BM_TranslateCached(benchmark::State& state)
{
    auto db = goodsDb();
    const Catalog catalog = Catalog::load(db->handle());
    const QString text = kilobyteQuery();
    QString error;
    // This untimed call puts the text into the cache; without it the first timed iteration would
    // include a full translation.
    translateCached(text, catalog, &error);
    for (auto _ : state) benchmark::DoNotOptimize(translateCached(text, catalog, &error));
}
BENCHMARK(BM_TranslateCached)->Unit(benchmark::kMicrosecond);

void BM_RepeatedSmallQuery(benchmark::State& state)
{
    auto db = goodsDb();
    // One row is enough for the query to have something to return, while the time stays mostly
    // that of the layer around SQLite and not of reading data.
    db->exec("insert into Part_Class (Father_Num, Child_Num, NoteName) values ('', '00000001', '所有类型')");
    for (auto _ : state)
        benchmark::DoNotOptimize(db->query("select id,Father_Num,Child_Num,NoteName from Part_Class "));
}
BENCHMARK(BM_RepeatedSmallQuery)->Unit(benchmark::kMicrosecond);

// One million ledger rows over about three years, one week asked for (on the smoke run a
// hundredth of them over the same years).
Database& ledger()
{
    // Built on the first call and then shared by both date-range benchmarks. They call ledger()
    // before their loops, so the building is not timed.
    static std::unique_ptr<Database> db = [] {
        QString error;
        auto d = Database::open(":memory:", &error);
        // Date_Time is text in year-first order, so comparing strings compares dates. This index
        // can serve a range on the bare column, but not a comparison on a function of the column.
        d->exec("create table StockChange (auto_id int identity(1,1) primary key, id varchar(50), Zt int,"
                " P_ID varchar(50), Dj money, Sl float, Date_Time varchar(20));"
                "create index IX_StockChange_Date on StockChange (Date_Time)");
        // One transaction around all the inserts; otherwise each row would be committed on its own
        // and the setup would take far longer.
        Database::Transaction tx = d->transaction();
        const QDateTime start(QDate(2022, 1, 1), QTime(8, 0));
        const int rows = qm::bench::shopRows(1000000);
        // With 1,000,000 rows this gives 95 seconds, about 1,100 days in all. With 10,000 rows it
        // gives 9,500 seconds and the same 1,100 days, so the week asked for lies inside the data
        // at either size.
        const qint64 apart = qint64(95) * 1000000 / rows;   // seconds between two rows
        for (int i = 0; i < rows; ++i) {
            const QString when = start.addSecs(qint64(i) * apart).toString("yyyy-MM-dd HH:mm:ss");
            // Three lines share an id and 500 goods codes repeat, so i = 7 gives CK2 and 00007. Zt
            // is 4 on each row, so the zt=4 condition of the queries removes nothing and the dates
            // alone decide what matches.
            d->execNative("INSERT INTO StockChange (id, Zt, P_ID, Dj, Sl, Date_Time) VALUES (?, 4, ?, ?, ?, ?)",
                          {QString("CK%1").arg(i / 3), QString("%1").arg(i % 500, 5, 10, QChar('0')),
                           double(i % 1000) + 0.5, 1.0, when});
        }
        tx.commit();
        return d;
    }();
    return *db;
}

void BM_DateRangeOverMillionRows(benchmark::State& state)
{
    Database& db = ledger();
    // Both ends are included, so the range covers seven whole days: 604,800 seconds at 95 seconds
    // a row is about 6,366 rows, or about 64 in the smaller ledger.
    const QString text = "select count(*), sum(Dj*Sl) from StockChange where left(Date_Time,10)>='2023-06-01'"
                         " and left(Date_Time,10)<='2023-06-07' and zt=4";
    Result r;
    for (auto _ : state) benchmark::DoNotOptimize(r = db.query(text));
    // The label shows the count from the last iteration, or -1 when that query failed, so an empty
    // or failed run can be told from a fast one.
    state.SetLabel(QString("%1 rows matched").arg(r.ok ? r.packet.rows[0][0].toInt() : -1).toStdString());
}
BENCHMARK(BM_DateRangeOverMillionRows)->Unit(benchmark::kMillisecond);

// The same question asked as a full scan (what the text would cost without the rewrite).
void BM_DateRangeFullScanForComparison(benchmark::State& state)
{
    Database& db = ledger();
    // Written for queryNative, which takes SQLite's own SQL, so qm_left stays wrapped around the
    // column and the date index cannot narrow the search.
    const QString sql = "SELECT count(*), sum(Dj*Sl) FROM StockChange WHERE qm_left(Date_Time,10)>='2023-06-01'"
                        " AND qm_left(Date_Time,10)<='2023-06-07' AND Zt=4";
    for (auto _ : state) benchmark::DoNotOptimize(db.queryNative(sql));
}
BENCHMARK(BM_DateRangeFullScanForComparison)->Unit(benchmark::kMillisecond);

// 10,000 rows × 20 columns (int, text, money, float), as the goods and ledger lists have them.
Database& wide()
{
    // The column type follows c % 4: 1 is text, 2 int, 3 float and 0 money. Columns c1 to c19 and
    // the id make the 20 that the raw SQLite loop reads.
    static std::unique_ptr<Database> db = [] {
        QString error;
        auto d = Database::open(":memory:", &error);
        QString create = "create table wide (id int primary key";
        for (int c = 1; c < 20; ++c)
            create += QString(", c%1 %2")
                          .arg(c)
                          .arg(c % 4 == 0       ? "money"
                                   : c % 4 == 1 ? "varchar(30)"
                                   : c % 4 == 2 ? "int"
                                                : "float");
        d->exec(create + ")");
        Database::Transaction tx = d->transaction();
        for (int id = 0; id < 10000; ++id) {
            QString row = QString("insert into wide values (%1").arg(id);
            // Uses the same c % 4 choice as the create statement, and the two must stay in step.
            // Row 3 starts 3, '商品名称3', 6, 3.5, 3.25.
            for (int c = 1; c < 20; ++c)
                row += c % 4 == 0 ? QString(", %1.25").arg(id % 1000)
                    : c % 4 == 1  ? QString(", '商品名称%1'").arg(id)
                    : c % 4 == 2  ? QString(", %1").arg(id * c)
                                  : QString(", %1.5").arg(c);
            d->exec(row + ")");
        }
        tx.commit();
        return d;
    }();
    return *db;
}

// The SQL layer's query of the whole table: translation (cached), typed cells, the packet rows.
void BM_WideQueryThroughSqlLayer(benchmark::State& state)
{
    Database& db = wide();
    for (auto _ : state) {
        Result r = db.query("select * from wide");
        // A failed or short result ends the process, so it cannot pass for a fast query.
        if (r.packet.rows.size() != 10000) std::abort();
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_WideQueryThroughSqlLayer)->Unit(benchmark::kMillisecond);

// The same query encoded as it is stepped, as GetSearchData answers it.
void BM_WideQueryPacket(benchmark::State& state)
{
    Database& db = wide();
    for (auto _ : state) {
        QByteArray packet;
        // The packet is declared inside the loop, so each iteration grows its buffer from empty.
        // The counter keeps the size from the last iteration.
        Result r = db.queryPacket("select * from wide", qint64(1) << 30, &packet);
        if (!r.ok || packet.isEmpty()) std::abort();
        state.counters["packet_bytes"] = double(packet.size());
    }
}
BENCHMARK(BM_WideQueryPacket)->Unit(benchmark::kMillisecond);

// Hand-written SQLite on the same rows: prepare once, step, read every cell as its type.
void BM_WideQueryRawSqlite(benchmark::State& state)
{
    sqlite3* h = wide().handle();
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop, so the figure is for stepping and reading cells only, a
    // floor to compare the two layer benchmarks with.
    sqlite3_prepare_v2(h, "SELECT * FROM wide", -1, &st, nullptr);
    for (auto _ : state) {
        std::int64_t sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 20; ++c) {
                // The type is asked before the value is read, because SQLite leaves the reported
                // type undefined after a converting read.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    sink += std::int64_t(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    // Adding the length and the first byte makes the loop really fetch the text,
                    // as the sums do for numbers.
                    sink += sqlite3_column_bytes(st, c) + *sqlite3_column_text(st, c);
                    break;
                default:
                    break;
                }
            }
        // Rewinds the finished statement so that the next iteration can step it from the first row
        // again.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sink);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_WideQueryRawSqlite)->Unit(benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN();
