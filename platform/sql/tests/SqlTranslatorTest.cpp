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
