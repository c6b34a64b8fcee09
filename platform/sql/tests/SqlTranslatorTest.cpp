// What the translator makes of the texts, where the text itself is the point: the rewrite an
// index can serve, the cache, the schema statements.
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlTranslator.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

using namespace qm::sql;

namespace {

std::unique_ptr<Database> ledger()
{
    QString error;
    auto db = Database::open(":memory:", &error);
    EXPECT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(db->exec("create table StockChange (auto_id int identity(1,1) primary key, id varchar(50),"
                         " Date_Time varchar(20), je money, zt bit);"
                         "create index IX_Date on StockChange (Date_Time)").ok);
    return db;
}

QString plan(Database& db, const QString& sqlServer)
{
    QString error;
    const QString sql = db.translate(sqlServer, &error);
    const QByteArray q = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), q.constData(), -1, &st, nullptr);
    QString out;
    while (st && sqlite3_step(st) == SQLITE_ROW) out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + ';';
    sqlite3_finalize(st);
    return out;
}

TEST(SqlTranslator, DatePrefixComparisonsUseTheIndex)
{
    auto db = ledger();
    const char* texts[] = {
        "select * from StockChange where left(Date_Time,10)>='2024-01-01' and left(Date_Time,10)<='2024-01-31'",
        "select count(*) from StockChange where left(Date_Time,10) between '2024-01-01' and '2024-01-31'",
        "select * from StockChange where left(Date_Time,10)='2024-01-05'",
    };
    for (const char* t : texts) EXPECT_TRUE(plan(*db, t).contains("USING INDEX IX_Date") || plan(*db, t).contains("USING COVERING INDEX IX_Date")) << t << "\n" << plan(*db, t).toStdString();
    // a literal longer than the prefix cannot become a range; it stays a plain comparison
    QString error;
    EXPECT_TRUE(db->translate("select * from StockChange where left(Date_Time,10)='2024-01-05 10'", &error).contains("qm_left"));
    // left() used in arithmetic or on an expression is left alone
    EXPECT_TRUE(db->translate("select * from StockChange where left(id+'x',2)='ab'", &error).contains("qm_left"));
}

// A text column LIKE 'head%' is also read as the range of its head, which the index serves;
// the LIKE still decides, so the rows found are the same, letters in either case included.
TEST(SqlTranslator, APrefixLikeOnATextColumnIsARangeOfItsIndex)
{
    auto db = ledger();
    ASSERT_TRUE(db->exec("insert into StockChange (id, Date_Time, je, zt) values ('a', '2025-12-31 23:59:59', 1, 1),"
                         " ('b', '2026-01-01 00:00:00', 2, 1), ('c', '2026-12-31 23:59:59', 4, 1), ('d', '2027-01-01', 8, 1),"
                         " ('e', '2026', 16, 1), ('AB1', 'x', 32, 1), ('ab2', 'y', 64, 1)").ok);
    const char* ranged = "select sum(je) from StockChange where Date_Time like '2026%'";
    EXPECT_TRUE(plan(*db, ranged).contains("INDEX IX_Date (Date_Time>? AND Date_Time<?)")) << plan(*db, ranged).toStdString();
    QString error;
    const auto sum = [&](const char* text) {
        const Result r = db->query(QString::fromUtf8(text));
        EXPECT_TRUE(r.ok) << text << ": " << r.error.toStdString();
        return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toDouble() : -1;
    };
    EXPECT_DOUBLE_EQ(sum(ranged), 22);
    EXPECT_DOUBLE_EQ(sum("select sum(je) from StockChange where id like 'ab%'"), 96);
    EXPECT_DOUBLE_EQ(sum("select sum(je) from StockChange where zt = 1 and StockChange.id like 'AB%'"), 96);
    // Not a plain head, not alone, negated or on a number: left as it was.
    for (const char* text : {"select * from StockChange where Date_Time like '20_6%'",
                             "select * from StockChange where Date_Time like '%2026%'",
                             "select * from StockChange where Date_Time not like '2026%'",
                             "select * from StockChange where je like '1%'",
                             "select * from StockChange where id + 'x' like '2026%'"})
        EXPECT_FALSE(db->translate(text, &error).contains(">=")) << text << "\n" << db->translate(text, &error).toStdString();
}

TEST(SqlTranslator, KeepsLiteralsAndDropsComments)
{
    auto db = ledger();
    QString error;
    const QString out = db->translate("select 'a''b -- c; /* d */' as x -- trailing ; comment\n from StockChange /* x; */", &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(out.contains("'a''b -- c; /* d */'")) << out.toStdString();
    EXPECT_FALSE(out.contains("trailing"));
    EXPECT_FALSE(out.contains("x;"));
    EXPECT_EQ(db->translate("select N'中文', [order] from StockChange", &error), "select '中文', \"order\" from StockChange");
}

TEST(SqlTranslator, SchemaStatementsBecomeSqliteDefinitions)
{
    auto db = ledger();
    QString error;
    const QString create = db->translate("CREATE TABLE Provide_Type(id int IDENTITY (1, 1) NOT NULL PRIMARY KEY,"
                                         "Type_Name varchar(50),Folder bit,je money default 0,rq datetime)", &error);
    EXPECT_EQ(create.toStdString(),
              "CREATE TABLE Provide_Type(id INTEGER PRIMARY KEY AUTOINCREMENT, Type_Name VARCHAR(50) COLLATE QM_CI,"
              " Folder BIT, je MONEY_REAL default 0, rq DATETIME)");
    const QString alter = db->translate("ALTER TABLE StockChange ADD jrrq Varchar(50), sptj bit", &error);
    EXPECT_EQ(alter.toStdString(), "ALTER TABLE StockChange ADD COLUMN jrrq VARCHAR(50) COLLATE QM_CI;\n"
                                   "ALTER TABLE StockChange ADD COLUMN sptj BIT");
    EXPECT_TRUE(db->translate("ALTER TABLE StockChange DROP COLUMN je", &error).isEmpty());
    EXPECT_TRUE(error.contains("ADD"));
    // the declared types read back under their SQL Server names
    ASSERT_TRUE(db->exec("create table X (a decimal(18,2), b numeric(10,6), c smallint, d text, e image)").ok);
    const std::pair<const char*, const char*> types[] = {
        {"a", "decimal(18,2)"}, {"b", "decimal(10,6)"}, {"c", "smallint"}, {"d", "text"}, {"e", "image"}};
    for (const auto& [col, type] : types) EXPECT_EQ(db->columnType("X", col).toStdString(), type) << col;
}

TEST(SqlTranslator, WritesToSeveralTablesBecomeUpdateFrom)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db->exec("create table PJ_CK (id varchar(20), XS_CB money);"
                         "create table StockChange (id varchar(20), sl float, cb money);"
                         "insert into PJ_CK values ('CK1', 0); insert into StockChange values ('CK1', 2, 10.5)").ok);
    const Result r = db->exec("update PJ_CK,StockChange set XS_CB=XS_CB+sl*cb where PJ_CK.id=StockChange.id and PJ_CK.id=:v0",
                              {{"v0", "CK1"}});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(db->query("select XS_CB from PJ_CK").packet.rows[0][0].toCurrency(), qm::Currency::fromRaw(210000));
}

TEST(SqlTranslator, CacheGivesTheSameTranslationToEveryThread)
{
    auto db = ledger();
    clearTranslationCache();
    const Catalog catalog = Catalog::load(db->handle());
    QString error;
    const QString text = "select top 5 id, je from StockChange where zt=1 order by Date_Time";
    auto first = translateCached(text, catalog, &error);
    ASSERT_TRUE(first);
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                QString e;
                if (translateCached(text, catalog, &e) == first) ++same;
                translateCached(text + QString(" and id='%1'").arg(i), catalog, &e);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(same.load(), 4000);
    // a changed schema is a different key
    ASSERT_TRUE(db->exec("alter table StockChange add extra int").ok);
    const Catalog changed = Catalog::load(db->handle());
    EXPECT_NE(changed.fingerprint(), catalog.fingerprint());
    EXPECT_NE(translateCached(text, changed, &error), first);
}

} // namespace

namespace {

// Texts that differ only in the value a bare column is compared with share one translation;
// the values come back as parameters, and every text still answers its own rows.
TEST(SqlTranslator, LookupsOfDifferentValuesShareOneTranslation)
{
    auto db = ledger();
    ASSERT_TRUE(db->exec("insert into StockChange (id, Date_Time, je, zt) values ('JH1', '2024-01-05 10:00:00', 1, 1),"
                         " ('jh2 ', '2024-01-06', 2, 0), ('It''s', '2024-02-01', 3, 1)").ok);
    const Catalog catalog = Catalog::load(db->handle());
    QStringList first, second;
    QString error;
    const auto a = translateQuery("select * from StockChange where id='JH1'", catalog, &first, &error);
    const auto b = translateQuery("select * from StockChange where id='It''s'", catalog, &second, &error);
    ASSERT_TRUE(a && b) << error.toStdString();
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, QStringList{"JH1"});
    EXPECT_EQ(second, QStringList{"It's"});
    // Values the translation looks into, or that stand inside a larger expression, stay in the text.
    const char* const ownTexts[] = {
        "select * from StockChange where left(Date_Time,10)='2024-01-05'",
        "select * from StockChange where id like 'JH%'",
        "select * from StockChange where id='a'+id",
        "select * from StockChange where not id='JH1'",
        "select * from StockChange where (id='JH1')",
        "select 'x' as c from StockChange",
    };
    for (const char* t : ownTexts) {
        QStringList literals{"left over"};
        ASSERT_TRUE(translateQuery(t, catalog, &literals, &error)) << t;
        EXPECT_TRUE(literals.isEmpty()) << t;
    }
    struct Lookup {
        const char* sql;
        const char* rows;
    };
    const Lookup lookups[] = {
        {"select id from StockChange where id='jh1' order by auto_id", "JH1"},
        {"select id from StockChange where id='JH2' order by auto_id", "jh2 "},
        {"select id from StockChange where id='It''s' order by auto_id", "It's"},
        {"select id from StockChange where id='nope' order by auto_id", ""},
        {"select id from StockChange where Date_Time>='2024-01-06' and zt=0 order by auto_id", "jh2 "},
        {"select id from StockChange where Date_Time>='2024-01-01' and id<>'JH1' order by auto_id", "jh2 |It's"},
        {"select id from StockChange a where a.id='JH1' or a.id='it''S' order by auto_id", "JH1|It's"},
    };
    for (int round = 0; round < 2; ++round)
        for (const Lookup& l : lookups) {
            const Result r = db->query(l.sql);
            ASSERT_TRUE(r.ok) << l.sql << ": " << r.error.toStdString();
            QStringList ids;
            for (const auto& row : r.packet.rows) ids << row[0].toString();
            EXPECT_EQ(ids.join('|').toStdString(), l.rows) << l.sql;
        }
}

} // namespace
