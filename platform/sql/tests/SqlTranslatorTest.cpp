// What the translator makes of the texts, where the text itself is the point: the rewrite an
// index can serve, the cache, the schema statements.
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlTranslator.h"
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <random>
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
                         "create index IX_Date on StockChange (Date_Time)")
                    .ok);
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
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + ';';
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
    for (const char* t : texts)
        EXPECT_TRUE(plan(*db, t).contains("USING INDEX IX_Date")
                    || plan(*db, t).contains("USING COVERING INDEX IX_Date"))
            << t << "\n"
            << plan(*db, t).toStdString();
    // a literal longer than the prefix cannot become a range; it stays a plain comparison
    QString error;
    EXPECT_TRUE(db->translate("select * from StockChange where left(Date_Time,10)='2024-01-05 10'", &error)
                    .contains("qm_left"));
    // left() used in arithmetic or on an expression is left alone
    EXPECT_TRUE(db->translate("select * from StockChange where left(id+'x',2)='ab'", &error).contains("qm_left"));
}

// A text column LIKE 'head%' is also read as the range of its head, which the index serves;
// the LIKE still decides, so the rows found are the same, letters in either case included.
TEST(SqlTranslator, APrefixLikeOnATextColumnIsARangeOfItsIndex)
{
    auto db = ledger();
    ASSERT_TRUE(
        db->exec("insert into StockChange (id, Date_Time, je, zt) values ('a', '2025-12-31 23:59:59', 1, 1),"
                 " ('b', '2026-01-01 00:00:00', 2, 1), ('c', '2026-12-31 23:59:59', 4, 1), ('d', '2027-01-01', 8, 1),"
                 " ('e', '2026', 16, 1), ('AB1', 'x', 32, 1), ('ab2', 'y', 64, 1)")
            .ok);
    const char* ranged = "select sum(je) from StockChange where Date_Time like '2026%'";
    EXPECT_TRUE(plan(*db, ranged).contains("INDEX IX_Date (Date_Time>? AND Date_Time<?)"))
        << plan(*db, ranged).toStdString();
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
    for (const char* text :
         {"select * from StockChange where Date_Time like '20_6%'",
          "select * from StockChange where Date_Time like '%2026%'",
          "select * from StockChange where Date_Time not like '2026%'", "select * from StockChange where je like '1%'",
          "select * from StockChange where id + 'x' like '2026%'"})
        EXPECT_FALSE(db->translate(text, &error).contains(">=")) << text << "\n"
                                                                 << db->translate(text, &error).toStdString();
}

TEST(SqlTranslator, KeepsLiteralsAndDropsComments)
{
    auto db = ledger();
    QString error;
    const QString out = db->translate(
        "select 'a''b -- c; /* d */' as x -- trailing ; comment\n from StockChange /* x; */", &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(out.contains("'a''b -- c; /* d */'")) << out.toStdString();
    EXPECT_FALSE(out.contains("trailing"));
    EXPECT_FALSE(out.contains("x;"));
    EXPECT_EQ(db->translate("select N'中文', [order] from StockChange", &error),
              "select '中文', \"order\" from StockChange");
}

// The translator reads the tokens' texts out of the text itself: what it hands back must be
// its own, whatever becomes of the text after the call.
TEST(SqlTranslator, ATranslationKeepsNothingOfItsText)
{
    auto db = ledger();
    const Catalog catalog = Catalog::load(db->handle());
    // a text of its own on the heap, so that fill() below writes over it where it lies
    QString text = QString::fromUtf8(
        "select id, isnull(je,0)+1 as je, left(Date_Time,10) from StockChange where id like 'CK%' and zt=1;"
        " update StockChange set je=je*2 where id=N'售后';"
        " create table Extra (n int, t varchar(20))");
    const QChar* const buffer = text.constData();
    QString error;
    const std::shared_ptr<const Translation> t = translate(text, catalog, &error);
    ASSERT_TRUE(t) << error.toStdString();
    ASSERT_EQ(t->statements.size(), 3u);
    std::vector<std::pair<QString, QString>> before;
    for (const Translation::Statement& st : t->statements)
        before.push_back(
            {QString(st.sql.constData(), st.sql.size()), QString(st.source.constData(), st.source.size())});
    text.fill(QLatin1Char('#'));
    ASSERT_EQ(text.constData(), buffer);
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(t->statements[k].sql, before[k].first);
        EXPECT_EQ(t->statements[k].source, before[k].second);
    }
    EXPECT_TRUE(before[0].first.contains(QStringLiteral("ifnull"))) << before[0].first.toStdString();
    EXPECT_TRUE(before[1].second.contains(QStringLiteral("售后")));
}

TEST(SqlTranslator, SchemaStatementsBecomeSqliteDefinitions)
{
    auto db = ledger();
    QString error;
    const QString create = db->translate("CREATE TABLE Provide_Type(id int IDENTITY (1, 1) NOT NULL PRIMARY KEY,"
                                         "Type_Name varchar(50),Folder bit,je money default 0,rq datetime)",
                                         &error);
    EXPECT_EQ(create.toStdString(),
              "CREATE TABLE Provide_Type(id INTEGER PRIMARY KEY AUTOINCREMENT, Type_Name VARCHAR(50) COLLATE QM_CI,"
              " Folder BIT, je MONEY_REAL default 0, rq DATETIME)");
    const QString alter = db->translate("ALTER TABLE StockChange ADD jrrq Varchar(50), sptj bit", &error);
    EXPECT_EQ(alter.toStdString(),
              "ALTER TABLE StockChange ADD COLUMN jrrq VARCHAR(50) COLLATE QM_CI;\n"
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
                         "insert into PJ_CK values ('CK1', 0); insert into StockChange values ('CK1', 2, 10.5)")
                    .ok);
    const Result r = db->exec(
        "update PJ_CK,StockChange set XS_CB=XS_CB+sl*cb where PJ_CK.id=StockChange.id and PJ_CK.id=:v0",
        {{"v0", "CK1"}});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(db->query("select XS_CB from PJ_CK").packet.rows[0][0].toCurrency(), qm::Currency::fromRaw(210000));
}

// SQLite's clash clauses and row identities are not the shop's dialect; `or replace` would
// delete the row it clashes with past the delete guards. A join alias or column that merely
// reads like them translates.
TEST(SqlTranslator, SqliteOnlyClashClausesAndRowIdentitiesAreRefused)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(
        db->exec("create table Kdxx (id int identity(1,1) primary key, Kdxx_Mc varchar(100) unique, conflict int)").ok);
    ASSERT_TRUE(db->exec("insert into Kdxx (Kdxx_Mc) values ('a'); insert into Kdxx (Kdxx_Mc) values ('b')").ok);
    const struct {
        const char* text;
        const char* refusal;
    } refused[] = {
        {"insert or replace into Kdxx (Kdxx_Mc) values ('a')", "INSERT OR ... is not supported"},
        {"insert or ignore into Kdxx (Kdxx_Mc) values ('a')", "INSERT OR ... is not supported"},
        {"update or replace Kdxx set Kdxx_Mc = 'a' where Kdxx_Mc = 'b'", "UPDATE OR ... is not supported"},
        {"insert into Kdxx (Kdxx_Mc) values ('a') on conflict do nothing", "ON CONFLICT is not supported"},
        {"insert into Kdxx (Kdxx_Mc) select 'a' on conflict (Kdxx_Mc) do update set Kdxx_Mc = 'c'",
         "ON CONFLICT is not supported"},
        {"with n as (select 'a' as m) insert or replace into Kdxx (Kdxx_Mc) select m from n",
         "INSERT OR ... is not supported"},
        {"insert into Kdxx (rowid, Kdxx_Mc) values (1, 'c')", "column 'rowid' is not a column of the table"},
        {"insert into Kdxx (OID, Kdxx_Mc) values (1, 'c')", "column 'OID' is not a column of the table"},
        {"insert into Kdxx (_rowid_, Kdxx_Mc) values (1, 'c')", "column '_rowid_' is not a column of the table"},
    };
    for (const auto& r : refused) {
        const Result res = db->exec(QString::fromUtf8(r.text));
        EXPECT_FALSE(res.ok) << r.text;
        EXPECT_TRUE(res.error.contains(QLatin1String(r.refusal))) << r.text << ": " << res.error.toStdString();
    }
    EXPECT_EQ(db->query("select count(*) from Kdxx").packet.rows[0][0].toInt(), 2);
    for (const char* text : {"update Kdxx set conflict = 1 where Kdxx_Mc = 'a'",
                             "update k set conflict = 2 from Kdxx k join Kdxx conflict on conflict.id = k.id"}) {
        const Result res = db->exec(QString::fromUtf8(text));
        EXPECT_TRUE(res.ok) << text << ": " << res.error.toStdString();
    }
}

// n copies of term joined by glue.
QString repeated(const QString& term, const QString& glue, int n)
{
    QString s;
    s.reserve(qsizetype(n) * (term.size() + glue.size()));
    for (int i = 0; i < n; ++i) {
        if (i) s += glue;
        s += term;
    }
    return s;
}

// term nested n times inside open ... close, from the inside out: around(n, "abs(", ")", "1").
QString nested(int n, const QString& open, const QString& close, const QString& inner)
{
    return repeated(open, QString(), n) + inner + repeated(close, QString(), n);
}

// Texts a careless or hostile client can send within the size a call takes: each is answered,
// translated or refused with its own text, and the next text translates as usual. Before the
// bounds the deep ones overflowed the stack of the thread translating them (the server with
// it) and the long chains took hours.
TEST(SqlTranslator, HostileShapesAreAnsweredWithoutHarm)
{
    auto db = ledger();
    const Catalog catalog = Catalog::load(db->handle());
    const QString deep = QStringLiteral("SQL 语句嵌套过深");
    const QString tooManyTokens = QStringLiteral("一条语句超过 100000 个词");
    struct Shape {
        const char* what;
        QString text;
        QString refusal;   // empty: translated
    };
    const Shape shapes[] = {
        {"brackets at the bound", "select " + nested(kMaxNesting, "(", ")", "1"), {}},
        {"brackets past the bound", "select " + nested(kMaxNesting + 1, "(", ")", "1"), deep},
        {"brackets 100000 deep", "select " + nested(100000, "(", ")", "1"), deep},
        {"brackets never closed", "select " + repeated("(", "", 300000), deep},
        {"function calls 50000 deep", "select " + nested(50000, "abs(", ")", "je") + " from StockChange", deep},
        {"sub-queries 150 deep, past SQLite's parser", nested(150, "select (", ")", "select 1"), deep},
        {"sub-queries 20000 deep", nested(20000, "select (", ")", "select 1"), deep},
        {"CASE 150 deep, past SQLite's parser",
         "select " + nested(150, "case when zt=1 then ", " end", "je") + " from StockChange", deep},
        {"CASE 5000 deep, no bracket",
         "select " + nested(5000, "case when zt=1 then ", " end", "je") + " from StockChange", deep},
        {"a chain of 900 int additions", "select " + repeated("1", "+", 900), {}},
        {"a chain of 1500 int additions", "select " + repeated("1", "+", 1500), {}},
        {"a chain of 1500 money steps", "select " + repeated("je", "*", 1500) + " from StockChange", {}},
        {"a chain of 2500 texts", "select " + repeated("id", "+", 2500) + " from StockChange", {}},
        {"a chain of 100000 additions", "select " + repeated("1", "+", 100000), tooManyTokens},
        {"20000 conditions joined by and", "select * from StockChange where " + repeated("id='a'", " and ", 20000), {}},
        {"100000 conditions joined by and", "select * from StockChange where " + repeated("id='a'", " and ", 100000),
         tooManyTokens},
        {"20000 searches joined by or",
         "select * from StockChange where " + repeated("id like 'ab%'", " or ", 20000),
         {}},
        {"an IN list of 40000", "select * from StockChange where id in (" + repeated("'CK0001'", ",", 40000) + ")", {}},
        {"5000 unions of a TOP", repeated("select top 1 id from StockChange", " union ", 5000), {}},
        {"20000 divisions in one list", "select " + repeated("je/zt", ",", 20000) + " from StockChange", {}},
        {"1 MiB of short statements", repeated("update StockChange set je=1 where id='a'", ";", 1024 * 1024 / 41), {}},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        QString error;
        const auto t = translate(s.text, catalog, &error);
        if (s.refusal.isEmpty()) {
            EXPECT_TRUE(t) << error.toStdString();
        } else {
            EXPECT_FALSE(t);
            EXPECT_TRUE(error.contains(s.refusal)) << error.toStdString();
            EXPECT_FALSE(error.contains("Cannot translate")) << "a bound's refusal is the clerk's text as it stands";
        }
        EXPECT_TRUE(translate("select je from StockChange where id='a'", catalog, &error)) << error.toStdString();
    }
}

// A table with a column of each type the arithmetic tells apart, and one row.
std::unique_ptr<Database> everyType()
{
    QString error;
    auto db = Database::open(":memory:", &error);
    EXPECT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(db->exec("create table K (id int identity(1,1) primary key, i int, j int, b bigint, m money,"
                         " d decimal(10,2), f float, s varchar(20), zt bit);"
                         "insert into K (i, j, b, m, d, f, s, zt) values (7, 1, 7, 7.5, 2.5, 0.5, '7', 1)")
                    .ok);
    return db;
}

// A flat chain is as deep in the statement SQLite gets as in the text, however long: each kind
// the translator computes itself, and those it leaves to SQLite, of 1000 terms, runs.
TEST(SqlTranslator, FlatChainsOfAThousandTermsRun)
{
    auto db = everyType();
    const int n = 1000;
    const QString intOverflow = QStringLiteral(
        "ERROR Arithmetic overflow error converting expression to data type int");
    struct Chain {
        const char* what;
        QString text;
        QString answer;   // the first cell as text, or the start of "ERROR " and the error
    };
    const Chain chains[] = {
        {"int literals added", "select " + repeated("1", "+", n), "1000"},
        {"an int column plus zeros", "select i+" + repeated("0", "+", n - 1) + " from K", "7"},
        {"int products within int", "select i*" + repeated("1", "*", n - 1) + " from K", "7"},
        {"int products past int", "select " + repeated("i", "*", n) + " from K", intOverflow},
        {"int products less int products", "select " + repeated("i*j", "-", n) + " from K", "-6986"},
        {"int divisions", "select 1000000/" + repeated("j", "/", n - 1) + " from K", "1000000"},
        {"int remainders", "select 1000000%" + repeated("i", "%", n - 1) + " from K", "1"},
        {"bigints added", "select " + repeated("b", "+", n) + " from K", "7000"},
        {"decimal literals added", "select " + repeated("0.1", "+", n), "100"},
        {"a decimal column added", "select " + repeated("d", "+", n) + " from K", "2500"},
        {"a decimal column over ints", "select d/" + repeated("j", "/", n - 1) + " from K", "2.5"},
        {"a money column added", "select " + repeated("m", "+", n) + " from K", "7500"},
        {"money times ints", "select m*" + repeated("j", "*", n - 1) + " from K", "7.5"},
        {"money products added", "select " + repeated("m*j", "+", n) + " from K", "7500"},
        {"a float column added", "select " + repeated("f", "+", n) + " from K", "500"},
        {"float products", "select " + repeated("f*2", "*", n / 2) + " from K", "1"},
        {"texts joined", "select len(" + repeated("s", "+", n) + ") from K", "1000"},
        {"text literals joined", "select len(" + repeated("'ab'", "+", n) + ")", "2000"},
        {"a text then numbers", "select s+" + repeated("s", "+", n - 2) + "+'x' from K",
         QString("7").repeated(n - 1) + "x"},
        {"operands of unknown type added", "select " + repeated("isnull(f, s)", "+", n) + " from K", "500"},
        {"comparisons joined by or", "select count(*) from K where " + repeated("i=1", " or ", n - 1) + " or i=7", "1"},
        {"comparisons joined by and", "select count(*) from K where " + repeated("i<>1", " and ", n), "1"},
        {"betweens joined by and", "select count(*) from K where " + repeated("i between 1 and 9", " and ", n), "1"},
        {"searches joined by or", "select count(*) from K where " + repeated("s like 'a%'", " or ", n), "0"},
        {"a chain compared", "select count(*) from K where " + repeated("i", "+", n) + " = 7000", "1"},
        {"an IN list", "select count(*) from K where i in (" + repeated("1", ",", n - 1) + ",7)", "1"},
        {"a CASE of many WHENs", "select case " + repeated("when i=1 then 1", " ", n) + " when i=7 then 2 end from K",
         "2"},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.what);
        const Result r = db->query(c.text);
        const QString answer = !r.ok ? "ERROR " + r.error
            : r.packet.rows.empty()  ? QString("no row")
                                     : r.packet.rows[0][0].toString();
        if (c.answer.startsWith("ERROR ")) EXPECT_TRUE(answer.contains(c.answer.mid(6))) << answer.toStdString();
        else EXPECT_EQ(answer.toStdString(), c.answer.toStdString());
    }
    // a write of such a chain, checked at every step as a query's is
    EXPECT_TRUE(db->exec("update K set i = i+" + repeated("0", "+", n - 1)).ok);
    const Result past = db->exec("update K set i = " + repeated("i", "*", n));
    EXPECT_FALSE(past.ok);
    EXPECT_TRUE(past.error.contains(intOverflow.mid(6))) << past.error.toStdString();
    EXPECT_EQ(db->query("select i from K").packet.rows[0][0].toInt(), 7);
}

// Whether SQLite's parser takes the statements a text becomes; false when one overflows its stack.
bool sqliteParses(sqlite3* db, const Translation& t)
{
    for (const auto& st : t.statements) {
        const QByteArray sql = st.sql.toUtf8();
        sqlite3_stmt* p = nullptr;
        const bool overflow = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &p, nullptr) != SQLITE_OK
            && QString::fromUtf8(sqlite3_errmsg(db)).contains("parser stack overflow");
        sqlite3_finalize(p);
        if (overflow) return false;
    }
    return true;
}

// Each construct nested as deep as SQLite's parser takes it once translated runs, and one level
// more is refused in the clerk's words, never with SQLite's "parser stack overflow". The depths
// are what SQLite 3.40's parser, of 100 entries, takes.
TEST(SqlTranslator, ATextNestedPastWhatSqliteParsesIsRefusedInWords)
{
    auto db = everyType();
    const Catalog catalog = Catalog::load(db->handle());
    struct Construct {
        const char* what;
        std::function<QString(int)> text;
        int depth;   // the deepest SQLite takes
    };
    const auto around = [](const char* before, const char* open, const char* inner, const char* close,
                           const char* after) {
        return [=](int n) { return QString(before) + nested(n, open, close, inner) + after; };
    };
    const Construct constructs[] = {
        {"brackets", around("select ", "(", "1", ")", ""), kMaxNesting},
        {"brackets in a filter", around("select i from K where ", "(", "i=1", ")", ""), 91},
        {"calls", around("select ", "abs(", "f", ")", " from K"), 31},
        {"calls in their last argument", around("select ", "isnull(f, ", "f", ")", " from K"), 18},
        {"conversions", around("select ", "convert(float, ", "f", ")", " from K"), 18},
        {"sub-queries", around("", "select (", "select 1", ")", ""), 18},
        {"sub-queries in a filter", around("select i from K where i = ", "(select i from K where i = ", "1", ")", ""),
         11},
        {"exists", around("select 1 from K where ", "exists (select 1 from K where ", "1=1", ")", ""), 12},
        {"derived tables", around("select * from ", "(select * from ", "K", ") t", ""), 15},
        {"a union's members", around("select 1 union select ", "(select 1 union select ", "1", ")", ""), 12},
        {"joins",
         around("select 1 from K x join K y on x.i = ", "(select x.i from K x join K y on x.i = ", "1", ")", ""), 7},
        {"order by", around("select i from K order by i, ", "(select i from K order by i, ", "1", ")", ""), 7},
        {"top", around("select top 1 i from K where i = ", "(select top 1 i from K where i = ", "1", ")", ""), 11},
        {"CASE in THEN", around("select ", "case when zt=1 then ", "f", " end", " from K"), 18},
        {"CASE in ELSE", around("select ", "case when zt=1 then 0 else ", "f", " end", " from K"), 23},
        {"int steps in brackets", around("select ", "i + (", "i", ")", " from K"), 15},
        {"texts in brackets", around("select ", "s + (", "s", ")", " from K"), 31},
        {"conditions in brackets", around("select i from K where ", "(i = 1 and j = 2 or ", "i=1", ")", ""), 30},
        {"between", around("select i from K where ", "i between 1 and (", "1", ")", ""), 18},
        {"operators waiting", around("select ", "(f or f and not f = f + f * ", "1", ")", " from K"), 7},
        {"an update's value", around("update K set j = 1, i = ", "(select i from K where i = ", "1", ")", ""), 10},
        {"an insert's value", around("insert into K (i, j) values (1, ", "(select i from K where i = ", "1", ")", ")"),
         10},
        {"a delete's filter", around("delete from K where i in ", "(select i from K where i in ", "(1)", ")", ""), 11},
        {"a named query", around("with w as (select ", "(select ", "1", ")", " as x) select x from w"), 17},
    };
    for (const Construct& c : constructs) {
        SCOPED_TRACE(c.what);
        int deepest = 0;
        QString error;
        for (int n = 1; n <= kMaxNesting + 1; ++n) {
            const auto t = translate(c.text(n), catalog, &error);
            if (!t) break;
            EXPECT_TRUE(sqliteParses(db->handle(), *t)) << "accepted at " << n;
            deepest = n;
        }
        EXPECT_GE(deepest, c.depth);
        EXPECT_TRUE(error.contains(QStringLiteral("SQL 语句嵌套过深"))) << error.toStdString();
        EXPECT_FALSE(error.contains("parser stack")) << error.toStdString();
        const QString text = c.text(deepest);
        const Result r = text.startsWith("select") || text.startsWith("with") ? db->query(text) : db->exec(text);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
    }
}

// Wrappers of every kind nested in one another in any order, in any statement: whatever the
// translator accepts SQLite's parser takes, however the levels add up.
TEST(SqlTranslator, EveryNestingTheTranslatorAcceptsParses)
{
    auto db = everyType();
    const Catalog catalog = Catalog::load(db->handle());
    const char* const wrappers[] = {
        "(@)",
        "abs(@)",
        "isnull(f, @)",
        "cast(@ as int)",
        "(select @)",
        "(select i from K where i = @)",
        "(select top 1 i from K where i = @ order by i)",
        "case when zt = 1 then @ end",
        "case when zt = 1 then 0 else @ end",
        "case when @ = 1 then 1 end",
        "case @ when 1 then 1 end",
        "i + (@)",
        "d * (@)",
        "m * (@)",
        "s + (@)",
        "f or f and not f = f + f * @",
        "- @",
        "not @",
        "(case when exists (select 1 from K where i = @) then 1 end)",
        "(select count(*) from K where i in (select i from K where i = @))",
        "(select x.i from K x join K y on x.i = @)",
        "(select i from K group by i having i = @)",
        "(select 1 union select @)",
        "@ between 1 and 2",
        "1 between 2 and @",
        "(s like 'a%' and @ = 1)",
        "datediff(day, @, '2024-01-01')",
        "(select count(*) from sysobjects where 1 = @)",
        "coalesce(@, 1, 2)",
        "(select * from (select @ as x) t)",
        "@ in (1, 2, 3)",
    };
    const char* const statements[] = {
        "select @",
        "select i from K where @ = 1",
        "select 1 from K x join K y on x.i = @",
        "update K set j = 1, i = @",
        "delete from K where i = @",
        "insert into K (i, j) values (1, @)",
        "insert into K (i) select @",
        "select i from K group by i having i = @",
        "select i from K order by i, @",
        "select 1 union select @",
        "with w as (select @ as x) select x from w",
        "select top 1 i from K where i = @",
    };
    // corners where the translator's reckoning of the parser's stack falls a few entries short
    const char* const corners[] = {
        "insert into K (i) select case isnull(f, (s like 'a%' and isnull((s like 'a%' and i + (case when zt = 1 then 1"
        " when zt = 2 then s + ((select i from K where i = case when zt = 1 then (select * from (select (select i from "
        "K"
        " where i = coalesce((case when exists (select 1 from K where i = (select 1 from K)) then 1 end), 1, 2)) as x) "
        "t)"
        " end)) else 0 end) = 1), 0) = 1)) when 1 then 1 end",
        "select 1 union select datediff(day, s + ((select x.i from K x join K y on x.i = case when zt = 1 then 1 when"
        " zt = 2 then (select - coalesce((select top 1 i from K where i = case when zt = 1 then 0 else "
        "-(-(coalesce((case"
        " when exists (select 1 from K where i = case when zt = 1 then 1 when zt = 2 then (select i from K where i ="
        " (select 1 from K)) else 0 end) then 1 end), 1, 2))) end order by i), 1, 2)) else 0 end)), '2024-01-01')",
        "update K set i = 1 where i = case when zt = 1 then (select i from K where i = (select top 1 i from K where i ="
        " not case when zt = 1 then 0 else (select x.i from K x join K y on x.i = (select 1 union all select 1 between"
        " (case when exists (select 1 from K where i = i + ((case when exists (select 1 from K where i = coalesce("
        "(select 1), 1, 2)) then 1 end))) then 1 end) and 2)) end order by i)) end",
    };
    for (const char* corner : corners) {
        QString error;
        const auto t = translate(QString::fromUtf8(corner), catalog, &error);
        EXPECT_TRUE(t ? sqliteParses(db->handle(), *t) : error.contains(QStringLiteral("SQL 语句嵌套过深"))) << corner;
    }
    std::mt19937 random(20240601);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    int accepted = 0, refused = 0;
    for (int k = 0; k < 3000; ++k) {
        QString e = QStringLiteral("1");
        for (std::size_t levels = 4 + pick(20); levels > 0; --levels)
            e = QString::fromUtf8(wrappers[pick(std::size(wrappers))]).replace('@', e);
        const QString text = QString::fromUtf8(statements[pick(std::size(statements))]).replace('@', e);
        QString error;
        const auto t = translate(text, catalog, &error);
        if (!t) {
            ++refused;
            EXPECT_TRUE(error.contains(QStringLiteral("SQL 语句嵌套过深")))
                << error.toStdString() << "\n  " << text.toStdString();
            continue;
        }
        ++accepted;
        EXPECT_TRUE(sqliteParses(db->handle(), *t)) << text.toStdString();
    }
    // both sides of the bound were reached
    EXPECT_GT(accepted, 300);
    EXPECT_GT(refused, 300);
}

// The table list is written once a statement and shared by every place that names it; a
// statement whose translation would pass what SQLite takes is refused, not built.
TEST(SqlTranslator, ATranslationPastWhatSqliteTakesIsRefused)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(db->execNative(QStringLiteral("CREATE TABLE Table_Of_A_Long_Name_%1 (a INT)").arg(i)).ok);
    const Catalog catalog = Catalog::load(db->handle());
    const QString few = "select " + repeated("(select count(*) from sysobjects)", ",", 3);
    EXPECT_TRUE(translate(few, catalog, &error)) << error.toStdString();
    const QString many = "select " + repeated("(select count(*) from sysobjects)", ",", 2000);
    EXPECT_FALSE(translate(many, catalog, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("展开后超过 %1 个字符").arg(kMaxTranslatedSql))) << error.toStdString();
}

// Wherever a translation is stopped (the text's own, its shape's, the proof of the shape against
// the text), the process-wide cache keeps nothing of it: afterwards the text is translated and
// its value taken out as if it had never been stopped. Stopped at the 1st, 2nd, ... look of the
// check until the translation asks it fewer times than that.
TEST(SqlTranslator, AStoppedTranslationLeavesNothingInTheCache)
{
    auto db = ledger();
    const Catalog catalog = Catalog::load(db->handle());
    const QString text = "select * from StockChange where id='CK1' and (" + repeated("je=1", " or ", 3000) + ")";
    int stopAt = 0, asked = 0;
    const std::function<QString()> check = [&] {
        return ++asked == stopAt ? QStringLiteral("客户端已断开，调用已取消。") : QString();
    };
    int stopped = 0;
    for (stopAt = 1; stopAt < 200; ++stopAt) {
        SCOPED_TRACE(stopAt);
        clearTranslationCache();
        asked = 0;
        QStringList literals;
        QString error;
        std::shared_ptr<const Translation> t;
        {
            const TranslationStopCheck stop(check);
            t = translateQuery(text, catalog, &literals, &error);
        }
        if (t) break;
        ++stopped;
        EXPECT_EQ(error, QStringLiteral("客户端已断开，调用已取消。"));
        EXPECT_TRUE(literals.isEmpty());
        t = translateQuery(text, catalog, &literals, &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(literals, QStringList{"CK1"});
        EXPECT_TRUE(t->statements[0].sql.contains(":qm_lit1"));
    }
    EXPECT_GT(stopped, 3);
    EXPECT_LT(stopAt, 200);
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

}   // namespace

namespace {

// Texts that differ only in the value a bare column is compared with share one translation;
// the values come back as parameters, and every text still answers its own rows.
TEST(SqlTranslator, LookupsOfDifferentValuesShareOneTranslation)
{
    auto db = ledger();
    ASSERT_TRUE(db->exec("insert into StockChange (id, Date_Time, je, zt) values ('JH1', '2024-01-05 10:00:00', 1, 1),"
                         " ('jh2 ', '2024-01-06', 2, 0), ('It''s', '2024-02-01', 3, 1)")
                    .ok);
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
        "select * from StockChange where id like 'JH%' escape '!'",
        "select * from StockChange where id not like 'JH%'",
        "select * from StockChange where id='a'+id",
        "select * from StockChange where not id='JH1'",
        "select * from StockChange where isnull(id,'')='JH1'",
        "select * from StockChange where id in ('JH1')",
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

// LIKE patterns and the comparisons inside parenthesised conditions are taken out too: a head
// or a tail pattern keeps the range of the index the translation reads it as, bound from its
// value. Every text answers the rows its own translation does, whichever text of its shape came
// first, and texts of one shape share one translation.
TEST(SqlTranslator, PatternsAndParenthesisedConditionsAreTakenOutWithTheSameRows)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(
        db->exec("create table S (auto_id int identity(1,1) primary key, ch varchar(50), P_ID varchar(20),"
                 " W_Name varchar(20), rq varchar(10));"
                 "insert into S (ch, P_ID, W_Name, rq) values ('SN0001', 'p1', 'A', '2024-01-01'),"
                 " ('sn0101', 'p2', 'A', '2024-02-01'), ('AB12', 'p3', 'B', ''), ('x_1', 'p4', 'A', '2024-03-01'),"
                 " ('X%1', 'p5', 'A', '2023-12-31'), ('', 'p6', 'A', ''), ('It''s1', 'p7', 'B', '2024-01-15'),"
                 " ('ab12 ', 'p8', 'A', '2024-01-31')")
            .ok);
    ASSERT_TRUE(db->execNative("create index IX_S_Tail on S (reverse(ch) COLLATE QM_CI)").ok);
    ASSERT_TRUE(db->execNative("create index IX_S_Ch on S (ch)").ok);
    clearTranslationCache();
    // Each group is one shape; its texts differ in their values alone.
    const std::vector<std::vector<const char*>> shapes = {
        {"select ch from S where W_Name='A' and ch like '%01' order by auto_id",
         "select ch from S where W_Name='B' and ch like '%s1' order by auto_id",
         "select ch from S where W_Name='A' and ch like '%N0001' order by auto_id",
         "select ch from S where W_Name='A' and ch like '%[_]1' order by auto_id",
         "select ch from S where W_Name='A' and ch like '%nothing' order by auto_id"},
        {"select ch from S where ch like 'sn%' order by auto_id",
         "select ch from S where ch like 'AB1%' order by auto_id",
         "select ch from S where ch like 'It''s%' order by auto_id"},
        {"select ch from S where ch like '%_1' order by auto_id",
         "select ch from S where ch like '%1%' order by auto_id",
         "select ch from S where ch like 'x[_]1' order by auto_id",
         "select ch from S where ch like '' order by auto_id"},
        {"select ch from S where W_Name='A' and (P_ID='p1' or ch='sn0101' or ch='AB12') order by auto_id",
         "select ch from S where W_Name='B' and (P_ID='p3' or ch='it''S1' or ch='none') order by auto_id"},
        {"select ch from S where P_ID<>'p6' and ((rq<='2024-01-31' and rq>='2024-01-01') or rq='') order by auto_id",
         "select ch from S where P_ID<>'p3' and ((rq<='2024-03-01' and rq>='2024-02-01') or rq='x') order by auto_id"},
        {"select count(*) from S where ch in (select ch from S where W_Name='A' and ch like '%1')",
         "select count(*) from S where ch in (select ch from S where W_Name='B' and ch like '%2')"},
    };
    // What the text answers through its own translation, its literals inside it.
    const auto ownRows = [&](const char* text) {
        const QByteArray sql = db->translate(QString::fromUtf8(text), &error).toUtf8();
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        QStringList rows;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return rows.join('|');
    };
    const Catalog catalog = Catalog::load(db->handle());
    for (const auto& texts : shapes)
        for (int first = 0; first < int(texts.size()); ++first) {
            // each text in turn the first of its shape
            clearTranslationCache();
            std::shared_ptr<const Translation> shared;
            for (std::size_t k = 0; k < texts.size(); ++k) {
                const char* text = texts[(std::size_t(first) + k) % texts.size()];
                QStringList literals;
                const auto t = translateQuery(QString::fromUtf8(text), catalog, &literals, &error);
                ASSERT_TRUE(t) << text << ": " << error.toStdString();
                EXPECT_FALSE(literals.isEmpty()) << text;
                const Result r = db->query(QString::fromUtf8(text));
                ASSERT_TRUE(r.ok) << text << ": " << r.error.toStdString();
                QStringList rows;
                for (const auto& row : r.packet.rows) rows << row[0].toString();
                EXPECT_EQ(rows.join('|').toStdString(), ownRows(text).toStdString()) << text;
                if (!shared) shared = t;
                EXPECT_EQ(t, shared) << text;
            }
        }
    // A client's literal that looks like the translator's own marker of a pattern is a literal.
    EXPECT_EQ(ownRows("select ch from S where ch like '\x01qm1t\x01' order by auto_id"), QString());
    EXPECT_FALSE(db->translate("select ch from S where ch like '\x01qm1t\x01'", &error).contains("reverse"));
    // The tail is still a range of the reversed serials' index when the pattern is bound.
    QStringList literals;
    const auto tail = translateQuery("select ch from S where W_Name='A' and ch like '%01'", catalog, &literals, &error);
    ASSERT_TRUE(tail);
    EXPECT_EQ(literals, (QStringList{"A", "%01", "10", "11"}));
    const QByteArray q = ("EXPLAIN QUERY PLAN " + tail->statements[0].sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), q.constData(), -1, &st, nullptr), SQLITE_OK) << q.constData();
    QString plan;
    while (sqlite3_step(st) == SQLITE_ROW)
        plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    EXPECT_TRUE(plan.contains("IX_S_Tail")) << plan.toStdString();
}

}   // namespace

namespace {

// Goods of mixed case, Chinese names, phone-like codes; one database with the substring index
// of the server's account sets, one without: every search answers the same rows in both.
std::unique_ptr<Database> goods(bool indexed)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    EXPECT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(
        db->exec(
              "create table PartBasic (P_ID varchar(50) not null unique, P_Name varchar(200), P_NameShort varchar(200),"
              " P_Tm varchar(50), P_StopUse bit default 0, P_Specifications varchar(50));"
              "create table Part_Class (id int identity(1,1) primary key, Child_Num varchar(50), NoteName varchar(50))")
            .ok);
    if (indexed) {
        for (const char* sql :
             {"CREATE VIRTUAL TABLE qm_text_PartBasic USING fts5(P_ID, P_Name, P_NameShort, tokenize = 'trigram "
              "case_sensitive 1')",
              "CREATE TRIGGER qm_text_PartBasic_add AFTER INSERT ON PartBasic BEGIN INSERT INTO qm_text_PartBasic"
              " (rowid, P_ID, P_Name, P_NameShort) VALUES (NEW.rowid, qm_fold(NEW.P_ID), qm_fold(NEW.P_Name), "
              "qm_fold(NEW.P_NameShort)); END"})
            EXPECT_TRUE(db->execNative(QString::fromUtf8(sql)).ok) << sql;
    }
    EXPECT_TRUE(db->exec("insert into Part_Class (Child_Num, NoteName) values ('01', '笔记本'), ('02', '显示器');"
                         "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Tm, P_Specifications, P_StopUse) values"
                         " ('SP0001', '联想ThinkPad笔记本电脑', 'LXTHINKPAD', '6901234567890', '01', 0),"
                         " ('sp0002', '联想拯救者笔记本', 'lxzjz', '6901234567891', '01', 0),"
                         " ('SP0003', 'Dell 显示器 U2723QE', 'DELLXSQ', NULL, '02', 0),"
                         " ('SP0004', 'thinkpad 电源适配器', 'THINKPADDY', '13812345678', '02', 1),"
                         " ('SP0005', NULL, 'ΣΊΣΥΦΟΣ', 'x%y_z', '02', 0),"
                         " ('SP0006', 'It''s a \"quoted\" name', 'ITS', '', '01', 0)")
                    .ok);
    return db;
}

}   // namespace

// A search for a part of a name, code or initials reads the substring index where the
// account set has one, with the rows a LIKE over every row finds: letters in any case, Chinese,
// digits, quotes, parts too short for the index, negations and unions.
TEST(SqlTranslator, SearchesForAPartReadTheSubstringIndexWithTheSameRows)
{
    auto indexed = goods(true);
    auto plain = goods(false);
    const QString base = QStringLiteral(
        "select P_ID from PartBasic left join Part_Class on P_Specifications=Child_Num where P_ID<>''");
    const QString any = QStringLiteral(" and (P_ID like %1 or P_Name like %1 or P_NameShort like %1)");
    QStringList texts;
    for (const char* part :
         {"thinkpad", "THINKPAD", "ThinkPad", "联想", "联想拯", "笔记本",       "123456",     "2345678",
          "sp000",    "σίσυφος",  "ΣΊΣ",      "p",    "Th",     "x%y",          "a \"quoted", "It''s",
          "  ",       "zzzz",     "PAD",      "0003", "本电脑", "quoted\" name"}) {
        const QString p = QStringLiteral("'%") + QString::fromUtf8(part) + QStringLiteral("%'");
        const QString tail = QStringLiteral("'%") + QString::fromUtf8(part) + QStringLiteral("'");
        texts << base + any.arg(tail);
        texts << base + any.arg(p)
              << base + QStringLiteral(" and P_Name like ") + p + QStringLiteral(" and P_StopUse=0")
              << base + QStringLiteral(" and not (P_Name like ") + p + QStringLiteral(")")
              << QStringLiteral("select a.P_ID from PartBasic a where a.P_NameShort like ") + p
              << QStringLiteral("select * from (select P_ID, P_Name from PartBasic) as t where P_Name like ") + p
              << QStringLiteral("select P_ID from PartBasic where P_Name like ") + p
                + QStringLiteral(" union all select P_ID from PartBasic where P_ID like ") + p;
    }
    const auto rows = [](Database& db, const QString& text) {
        const Result r = db.query(text);
        EXPECT_TRUE(r.ok) << text.toStdString() << ": " << r.error.toStdString();
        QStringList out;
        for (const auto& row : r.packet.rows) out << row[0].toString();
        out.sort();
        return out.join('|');
    };
    for (const QString& t : texts)
        EXPECT_EQ(rows(*indexed, t).toStdString(), rows(*plain, t).toStdString()) << t.toStdString();
    // Not one search found nothing everywhere: the fixture's rows are found.
    EXPECT_EQ(rows(*indexed, base + any.arg("'%thinkPAD%'")).toStdString(), "SP0001|SP0004");
    EXPECT_EQ(rows(*indexed, base + any.arg("'%ΣΊΣ%'")).toStdString(), "SP0005");
    EXPECT_EQ(rows(*indexed, base + any.arg("'%PAD'")).toStdString(), "SP0001");
    EXPECT_EQ(rows(*indexed, base + any.arg("'%笔记本'")).toStdString(), "sp0002");
    // The index serves a part of three characters or more, not a shorter one, nor a tail of
    // letters and digits (the reversed indexes' where a column has one).
    QString error;
    EXPECT_FALSE(indexed->translate(base + any.arg("'%PAD'"), &error).contains("MATCH"));
    EXPECT_TRUE(indexed->translate(base + any.arg("'%笔记本'"), &error).contains("MATCH"));
    EXPECT_TRUE(indexed->translate(base + any.arg("'%联想拯%'"), &error).contains("MATCH"));
    EXPECT_FALSE(indexed->translate(base + any.arg("'%联想%'"), &error).contains("MATCH"));
    EXPECT_FALSE(plain->translate(base + any.arg("'%联想拯%'"), &error).contains("MATCH"));
    // One shape for every part long enough, its index query a parameter beside the pattern's.
    const Catalog catalog = Catalog::load(indexed->handle());
    QStringList literals;
    const auto a = translateQuery(base + any.arg("'%ThinkPad%'"), catalog, &literals, &error);
    const auto b = translateQuery(base + any.arg("'%联想拯救%'"), catalog, &literals, &error);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->statements[0].sql.contains("MATCH :qm_lit")) << a->statements[0].sql.toStdString();
    EXPECT_EQ(literals.size(), 7);
    EXPECT_EQ(literals.back(), QStringLiteral("\"联想拯救\""));
    // A tail of letters and digits keeps the shape of the tails the reversed indexes serve; one of
    // Chinese is a part for the index.
    const auto tailA = translateQuery(base + any.arg("'%拯救者笔记本'"), catalog, &literals, &error);
    ASSERT_TRUE(tailA);
    EXPECT_EQ(tailA, a);
    const auto shortPart = translateQuery(base + any.arg("'%联想%'"), catalog, &literals, &error);
    ASSERT_TRUE(shortPart);
    EXPECT_NE(shortPart, a);
    const QString p = plan(*indexed, base + any.arg("'%thinkpad%'"));
    EXPECT_TRUE(p.contains("MULTI-INDEX OR") && p.contains("VIRTUAL TABLE") && !p.contains("SCAN PartBasic"))
        << p.toStdString();
}
