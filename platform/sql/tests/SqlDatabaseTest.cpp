// The dialect's meaning on SQLite, case by case, each with SQL Server's answer beside it.
#include "platform/dataset/PacketCodec.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqlJournal.h"
#include "platform/sql/SqlTranslator.h"
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <limits>

using qm::sql::Database;
using qm::sql::Result;

namespace {

// One row of a table-driven test. In the tables given to expectAnswers, sqlServer is the whole
// answer as answer() writes it: the first column of the rows joined by '|', NULL for a null, or
// "ERROR " and the error text. The tests of refused statements use the same struct but put only a
// fragment of the error there and look for it in the message.
struct Case {
    const char* what;
    const char* sql;
    const char* sqlServer;   // what SQL Server answers
    // Left empty, the type is not checked. expectAnswers reads the first character to find out, so
    // this must point to a text and never be null.
    const char* type = "";   // and the field type it gives the column, where it matters: "String(10)", "Currency", ...
};

// Writes a field type the way the tables spell it. Only String and WideString carry their size, so
// "String(12)" tests the length along with the type. A type with no name here comes out as its
// enum number, which keeps a failed comparison readable.
QString typeName(const qm::FieldDef& f)
{
    switch (f.type) {
    case qm::FieldType::String:
        return QString("String(%1)").arg(f.size);
    case qm::FieldType::WideString:
        return QString("WideString(%1)").arg(f.size);
    case qm::FieldType::Memo:
        return "Memo";
    case qm::FieldType::Integer:
        return "Integer";
    case qm::FieldType::SmallInt:
        return "SmallInt";
    case qm::FieldType::Float:
        return "Float";
    case qm::FieldType::Currency:
        return "Currency";
    case qm::FieldType::Boolean:
        return "Boolean";
    default:
        return QString("type %1").arg(int(f.type));
    }
}

// Three rows that show the traps: a bit written as -1, a name that differs only in case and
// trailing blanks, a quote inside a name, a sale at 23:59:59 on the last day of a month, nulls.
class ShopTable : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each TEST_F and calls this first, so each test starts
    // from its own in-memory database and nothing one test writes reaches another. If an assertion
    // made directly here fails, the test body is not run, so no body meets a null db.
    void SetUp() override
    {
        QString error;
        db = Database::open(":memory:", &error);
        ASSERT_TRUE(db) << error.toStdString();
        // The dates are kept as text in varchar columns, which is why the cases cut them with
        // left() and compare the pieces as texts. The identity hands out 1, 2 and 3 in the order
        // of the insert below, and the cases name rows by those ids.
        run("create table T (id int identity(1,1) primary key, name varchar(20), je money, flag bit,"
            " M_Birthday varchar(10), Date_Time varchar(20), n int, sl float)");
        // The expected answers are worked out from these values. The money adds up to 0.1 + 0.2 +
        // 12.3456 = 12.6456. The average of n skips the null and is (7 + 2) / 2 = 4.5, cut to 4
        // because it is an int. Changing or adding a row here changes answers in many tests.
        run("insert into T (name, je, flag, M_Birthday, Date_Time, n, sl) values"
            " ('Abc', 0.1, -1, '03-15', '2024-01-31 23:59:59', 7, 0.5),"
            " ('abc  ', 0.2, 0, '12-01', '2024-02-01 00:00:00', 2, 1.5),"
            " ('It''s', 12.3456, 1, NULL, '2024-01-01 08:00:00', NULL, 2)");
    }
    // For statements that have to succeed. The ASSERT returns from this helper only, so a failure
    // is recorded and the calling test goes on with its next line. Where a statement is expected
    // to fail, the tests call db->exec themselves and look at the result.
    void run(const QString& sql)
    {
        const Result r = db->exec(sql);
        ASSERT_TRUE(r.ok) << r.error.toStdString() << "\n  " << sql.toStdString();
    }
    // The first column of every row, as text; "NULL" for a null.
    QString answer(const QString& sql)
    {
        // A failed query comes back as a text starting with "ERROR " and not as a test failure, so
        // a table can expect an error like any other answer. Columns after the first are ignored.
        // A query without rows gives an empty text, which differs from "NULL", the answer for one
        // row holding a null.
        const Result r = db->query(sql);
        if (!r.ok) return "ERROR " + r.error;
        QStringList cells;
        for (const auto& row : r.packet.rows) cells << (row[0].isNull() ? QString("NULL") : row[0].toString());
        return cells.join('|');
    }
    // Each case's answer, and its column's type where the case names one.
    template <std::size_t N> void expectAnswers(const Case (&cases)[N])
    {
        // The array is taken by reference so that its length comes from its type and a table needs
        // no count. A wrong answer is reported with EXPECT and the remaining cases still run.
        for (const Case& c : cases) {
            const QString sql = QString::fromUtf8(c.sql);
            EXPECT_EQ(answer(sql).toStdString(), c.sqlServer) << c.what << ": " << c.sql;
            if (*c.type) {
                // answer() keeps only texts, so the type needs the query run a second time. The
                // ASSERT ends the whole table here, because fields[0] must not be read from a
                // failed or empty description.
                const Result r = db->query(sql);
                ASSERT_TRUE(r.ok && !r.packet.fields.isEmpty()) << c.what;
                EXPECT_EQ(typeName(r.packet.fields[0]).toStdString(), c.type) << c.what << ": " << c.sql;
            }
        }
    }
    // Owned by the fixture and closed with it at the end of each test. Objects that refer to it,
    // such as a Transaction or a ClientScope, are locals of the test body and so are gone before
    // it.
    std::unique_ptr<Database> db;
};

TEST_F(ShopTable, AnswersAsSqlServerDoes)
{
    // Where the condition does not depend on a row, as in 'a'='A ', count(*) gives 3 for true and
    // 0 for false. Money is rounded at each step: 10/3 is 3.3333 and times 3 is 9.9999, not 10;
    // 0.1/3*3 becomes 0.0333*3 = 0.0999; 1.2345*1.5 = 1.85175 becomes 1.8518. datalength('ab商品')
    // is 6: two single bytes and two characters of two bytes each.
    const Case cases[] = {
        {"top in a subquery", "select count(*) from (select top 2 id from T order by id desc) as t", "2"},
        {"top in a scalar subquery", "select name from T where id=(select top 1 id from T order by je desc)", "It's"},
        {"top in both members of a union", "select top 1 name from T union all select top 1 M_Birthday from T",
         "Abc|03-15"},
        {"text + text joins", "select '公历'+M_Birthday from T where id=1", "公历03-15"},
        {"text + null is null", "select '公历'+M_Birthday from T where id=3", "NULL"},
        {"int + numeric text adds", "select n+'1' from T where id=1", "8"},
        {"bit written as -1 tests as 1", "select count(*) from T where flag=1", "2"},
        {"~ on a bit is NOT", "select ~flag from T where id=1", "0"},
        {"~ on a bit holding 0", "select ~flag from T where id=2", "1"},
        {"case does not count", "select count(*) from T where name='ABC'", "2"},
        {"trailing blanks do not count", "select count(*) from T where name='abc'", "2"},
        {"distinct under the same rule", "select count(distinct name) from T", "2"},
        {"like ignores case", "select count(*) from T where name like 'AB%'", "2"},
        {"sum of money to the ten-thousandth", "select sum(je) from T", "12.6456"},
        {"isnull on a number", "select isnull(n,0) from T where id=3", "0"},
        {"isnull on a text", "select isnull(M_Birthday,'无') from T where id=3", "无"},
        {"left(Date_Time,10) between month bounds",
         "select count(*) from T where left(Date_Time,10) between '2024-01-01' and '2024-01-31'", "2"},
        {"left(Date_Time,10) <= last day", "select count(*) from T where left(Date_Time,10)<='2024-01-31'", "2"},
        {"left(Date_Time,10) = a day", "select count(*) from T where left(Date_Time,10)='2024-02-01'", "1"},
        {"left(Date_Time,10) > a day", "select count(*) from T where left(Date_Time,10)>'2024-01-31'", "1"},
        {"left(Date_Time,10) < a day", "select count(*) from T where left(Date_Time,10)<'2024-01-31'", "1"},
        {"left(Date_Time,7) = a month", "select count(*) from T where left(Date_Time,7)='2024-01'", "2"},
        {"left of a column", "select left(Date_Time,10) from T where id=1", "2024-01-31"},
        {"a literal with a doubled quote", "select count(*) from T where name='It''s'", "1"},
        {"integer division", "select 7/2", "3"},
        {"float division", "select 7/2.0", "3.5"},
        {"money divided by an int stays money", "select je/2 from T where id=1", "0.05"},
        {"money divided by an int column", "select je/n from T where id=2", "0.1"},
        {"average of ints is an int", "select avg(n) from T", "4"},
        {"count skips nulls", "select count(n) from T", "2"},
        {"sum over no rows is null", "select sum(je) from T where id=99", "NULL"},
        {"len ignores trailing blanks", "select len(name) from T where id=2", "3"},
        {"right longer than the text", "select right(name,10) from T where id=1", "Abc"},
        {"charindex ignores case", "select charindex('C',name) from T where id=1", "3"},
        {"substring", "select substring(Date_Time,6,2) from T where id=1", "01"},
        {"datediff counts day boundaries", "select datediff(day,Date_Time,'2024-02-01 00:00:00') from T where id=1",
         "1"},
        {"datediff counts month boundaries", "select datediff(month,'2024-01-31','2024-02-01')", "1"},
        {"dateadd keeps the end of the month", "select dateadd(month,1,'2024-01-31')", "2024-02-29"},
        {"convert with style 120", "select convert(varchar(10),Date_Time,120) from T where id=1", "2024-01-31"},
        {"cast money to int truncates", "select cast(je as int) from T where id=3", "12"},
        {"convert text to int", "select convert(int,'42')", "42"},
        {"ident_current is the last identity", "select ident_current('T')", "3"},
        {"N'' literals", "select count(*) from T where name=N'Abc'", "2"},
        {"bracketed names", "select [name] from [T] where [id]=1", "Abc"},
        {"ltrim and rtrim", "select ltrim(rtrim('  x  '))", "x"},
        // the database's collation holds for every comparison of texts, not only a bare column's
        {"isnull(col,'') compared", "select count(*) from T where isnull(name,'')='ABC'", "2"},
        {"rtrim(col) compared", "select count(*) from T where rtrim(name)='ABC'", "2"},
        {"upper(col) compared", "select count(*) from T where upper(name)='abc'", "2"},
        {"col+'' compared", "select count(*) from T where name+''='ABC '", "2"},
        {"two literals", "select count(*) from T where 'a'='A '", "3"},
        {"in over an expression", "select count(*) from T where upper(name) in ('abc','x')", "2"},
        {"not in over an expression", "select count(*) from T where rtrim(name) not in ('ABC')", "1"},
        {"case with a base expression", "select case rtrim(name) when 'ABC' then 'y' else 'n' end from T where id=2",
         "y"},
        {"searched case",
         "select case when upper(name)='ABC' then 'y' when name='x' then 'x' else 'n' end from T where id=2", "y"},
        {"a sub-query compared", "select count(*) from T where (select top 1 name from T order by id)='ABC'", "3"},
        {"replace finds without case", "select replace('ABCabc','b','x')", "AxCaxc"},
        {"distinct over an expression", "select count(*) from (select distinct rtrim(name) as n from T) as d", "2"},
        {"group by an expression", "select count(*) from (select upper(name) as u from T group by upper(name)) as g",
         "2"},
        {"union of literals", "select count(*) from (select 'a' as x union select 'A ') as u", "1"},
        {"union all keeps both", "select count(*) from (select 'a' as x union all select 'A ') as u", "2"},
        // LIKE with SQL Server's sets
        {"like [a-c]", "select count(*) from T where name like '[a-c]BC%'", "2"},
        {"like [abc]", "select count(*) from T where name like '[xyza]%'", "2"},
        {"like [^a]", "select name from T where name like '[^a]%'", "It's"},
        {"like [_] is an underscore", "select count(*) from T where 'a_b' like 'a[_]b'", "3"},
        {"like [_] is not any character", "select count(*) from T where 'axb' like 'a[_]b'", "0"},
        {"like [%] is a percent sign", "select count(*) from T where '50%' like '50[%]'", "3"},
        {"like _ is one character", "select count(*) from T where name like '_t''s'", "1"},
        // the functions the programs' SQL uses
        {"datalength counts GBK bytes", "select datalength('ab商品')", "6"},
        {"datalength of an int", "select datalength(n) from T where id=1", "4"},
        {"stuff", "select stuff('abcdef',2,3,'XY')", "aXYef"},
        {"stuff past the end", "select stuff('abc',5,1,'X')", "NULL"},
        {"reverse", "select reverse('商品ab')", "ba品商"},
        {"isnumeric of a decimal", "select isnumeric('12.50')", "1"},
        {"isnumeric of an exponent", "select isnumeric('1e5')", "1"},
        {"isnumeric of a word", "select isnumeric('12a')", "0"},
        {"isnumeric of a column", "select isnumeric(M_Birthday) from T where id=1", "0"},
        {"scope_identity without an insert", "select scope_identity()", "NULL"},
        // money stays money, rounded to four places at every step; types as SQL Server gives them
        {"money divided stays money", "select cast(10 as money)/3", "3.3333", "Currency"},
        {"money rounds at every step", "select cast(10 as money)/3*3", "9.9999", "Currency"},
        {"a money column's steps round too", "select je/3*3 from T where id=1", "0.0999", "Currency"},
        {"money times a float is a float", "select je*sl from T where id=2", "0.3", "Float"},
        {"money times money", "select cast(1.2345 as money)*cast(1.5 as money)", "1.8518", "Currency"},
        {"money plus money column", "select je+je from T where id=3", "24.6912", "Currency"},
        {"money as text has two decimals", "select cast(cast(12.5 as money) as varchar(20))", "12.50"},
        {"decimal rounds to its scale", "select cast(2.345 as decimal(10,2))", "2.35"},
        {"numeric rounds half away from zero", "select cast(-2.345 as numeric(10,2))", "-2.35"},
        {"round of a decimal keeps the decimal type", "select round(2.345,2)", "2.35", "Currency"},
        {"round of money stays money", "select round(je,2) from T where id=3", "12.35", "Currency"},
        {"int with int is int", "select n+n from T where id=1", "14", "Integer"},
        {"convert to varchar has that size", "select convert(varchar(12), n) from T where id=1", "7", "String(12)"},
        {"int past its range overflows", "select 2147483647+1",
         "ERROR SQL error: Arithmetic overflow error converting expression to data type int."},
        {"int column past its range overflows", "select n*2147483647 from T where id=1",
         "ERROR SQL error: Arithmetic overflow error converting expression to data type int."},
    };
    expectAnswers(cases);
}

// Decimal literals, conversions to decimal and money and what is computed from them are exact,
// at the scale SQL Server gives each step, and come back as money where four decimals hold them.
TEST_F(ShopTable, DecimalsAreExactAsInSqlServer)
{
    // Binary floating point would fail the first cases, since 0.1+0.2 is not 0.3 there. The type
    // follows the number of decimals: 0.005*0.05 = 0.00025 needs five and comes back as Float,
    // while 0.1+0.2 fits in four and is Currency. A division keeps its scale for the next step, so
    // 1.0/3 is 0.333333 and times 3 is 0.999999, not 1.
    const Case cases[] = {
        {"a sum of literals equals its literal", "select case when 0.1+0.2=0.3 then 1 else 0 end", "1"},
        {"a difference of literals", "select case when 0.3-0.1=0.2 then 1 else 0 end", "1"},
        {"a product of a decimal and an int", "select case when cast(0.1 as decimal(10,2))*3 = 0.3 then 1 else 0 end",
         "1"},
        {"a filter on a computed amount", "select count(*) from T where je + 0.2 = 0.3", "1"},
        {"money columns add exactly", "select count(*) from T a join T b on a.id=1 and b.id=2 where a.je+b.je-0.3 = 0",
         "1"},
        {"an amount owed less what was paid", "select count(*) from T where id=1 and je*3-je-je-je = 0", "1"},
        {"money converted, then added", "select case when cast(0.1 as money)+cast(0.2 as money)=0.3 then 1 else 0 end",
         "1"},
        {"a sign before a literal", "select -0.1+0.3", "0.2", "Currency"},
        {"a decimal sum is a decimal", "select 0.1+0.2", "0.3", "Currency"},
        {"a decimal literal is a decimal", "select 2.50", "2.5", "Currency"},
        {"a literal past four decimals is no money", "select 0.12345+0.00001", "0.12346", "Float"},
        {"decimals multiply at the sum of their scales", "select 0.005*0.05", "0.00025", "Float"},
        {"a decimal division has six decimals", "select 1.0/3", "0.333333", "Float"},
        {"a division then a product", "select case when 1.0/3*3 = 0.999999 then 1 else 0 end", "1"},
        {"a division by money at many decimals", "select cast(1 as decimal(10,2))/je from T where id=3",
         "0.0810005184033178", "Float"},
        {"a conversion to decimal is money", "select cast(2.345 as decimal(10,2))", "2.35", "Currency"},
        {"a conversion of text to decimal", "select convert(numeric(10,2), '-2.345')", "-2.35", "Currency"},
        {"a conversion wider than money", "select cast(1.234567 as decimal(18,6))", "1.234567", "Float"},
        {"a conversion rounds half away from zero", "select cast(1.005 as decimal(10,2))", "1.01"},
        {"a conversion past its precision overflows", "select cast(123.4 as decimal(4,2))",
         "ERROR SQL error: Arithmetic overflow error converting numeric to data type numeric."},
        {"a decimal divided by zero", "select 1.5/(n-n) from T where id=1",
         "ERROR SQL error: Divide by zero error encountered."},
        {"a decimal with a money column", "select je+0.05 from T where id=3", "12.3956", "Currency"},
        {"a decimal with an int column", "select n*0.1 from T where id=1", "0.7", "Currency"},
        {"a float stays a float", "select sl+0.1 from T where id=1", "0.6", "Float"},
        {"round of a half", "select round(1.005,2)", "1.01", "Currency"},
        {"round to tens", "select round(125,-1)", "130", "Integer"},
        {"round that cuts", "select round(-2.349,1,1)", "-2.3", "Currency"},
        {"floor of money is money", "select floor(je) from T where id=3", "12", "Currency"},
        {"ceiling of money is money", "select ceiling(-je) from T where id=3", "-12", "Currency"},
        {"floor of a decimal", "select floor(-2.5)", "-3", "Currency"},
        {"ceiling of a decimal", "select ceiling(2.1)", "3", "Currency"},
        {"a stored amount plus a decimal", "select sum(je)+0.0001 from T", "12.6457", "Currency"},
        {"a null in decimal arithmetic", "select 0.5+null", "NULL"},
    };
    expectAnswers(cases);
    // a stored amount computed exactly is the amount: 0.1 + 0.2 written is the 0.3 asked for
    run("update T set je = je + 0.2 where id = 1");
    // Row 1 held 0.1, and the other two rows hold 0.2 and 12.3456, so a count of 1 can come only
    // from the updated row comparing equal to the literal.
    EXPECT_EQ(answer("select count(*) from T where je = 0.3"), "1");
}

// A decimal column keeps what SQL Server keeps: the value rounded to its scale, half away from
// zero, and arithmetic on it starts from that.
TEST_F(ShopTable, DecimalColumnsStoreAtTheirScale)
{
    // Two scales are tried: n keeps two places and m none. The money column beside them shows that
    // it keeps its own four places whatever its neighbours do.
    run("create table D (id int identity(1,1) primary key, n numeric(10,2), m decimal(8,0), je money)");
    // Each value has one place more than its column keeps, or a 5 just after the last kept place:
    // 12.345 becomes 12.35, 2.5 becomes 3 and 12.34567 becomes 12.3457.
    run("insert into D (n, m, je) values (12.345, 2.5, 12.34567)");
    // The first value is written as a text and is rounded like a number: '-0.125' becomes -0.13.
    // With -2.5 becoming -3, both show that a negative half goes away from zero and not up.
    run("insert into D (n, m, je) values ('-0.125', -2.5, 1)");
    EXPECT_EQ(answer("select n from D order by id").toStdString(), "12.35|-0.13");
    // This tells the stored value from the written one. The rounded 12.35 doubles to 24.7, while
    // the 12.345 of the insert would have given 24.69.
    EXPECT_EQ(answer("select n*2 from D where id=1").toStdString(), "24.7");
    EXPECT_EQ(answer("select m from D order by id").toStdString(), "3|-3");
    EXPECT_EQ(answer("select je from D where id=1").toStdString(), "12.3457");
    // 12.35 / 3 is 4.1166..., so the update has to round again on its way into the column, and
    // 4.12 is what stays.
    run("update D set n = n / 3 where id=1");
    EXPECT_EQ(answer("select n from D where id=1").toStdString(), "4.12");
    // past what the column holds the write is refused naming the column, however wide the figure
    for (const char* huge : {"1e16", "1e300", "12345678901234567890123456789012345678.5"}) {
        // numeric(10,2) has room for eight digits before the point. The figures are spliced in as
        // literals, so the translator meets them as a text would carry them; the last has 38
        // digits before the point, more than a 64-bit integer can hold. The message has to name
        // the column n, so a general overflow error would not pass.
        const Result r = db->exec(QStringLiteral("update D set n = %1 where id=1").arg(QLatin1String(huge)));
        EXPECT_FALSE(r.ok) << huge;
        EXPECT_TRUE(r.error.contains(QStringLiteral("不能写入 n"))) << huge << ": " << r.error.toStdString();
    }
}

TEST_F(ShopTable, UpdatesAndDeletesThroughAJoin)
{
    // uid 9 has no partner in T, and row 2 of T has no partner by id. The updates that join on the
    // id must therefore leave row 2 at its own n, which is how an update that forgets its join
    // condition would show.
    run("create table U (uid int, uname varchar(20), factor int)");
    run("insert into U (uid, uname, factor) values (1, 'ABC', 10), (3, 'x', 30), (9, 'none', 90)");
    struct Write {
        const char* what;
        const char* sql;
        const char* after;   // select n from T order by id
    };
    // The statements build on one another, so their order matters and each answer includes the
    // effect of the earlier ones. The first sets rows 1 and 3 to 10 and 30; the second adds 1 to
    // the factors and gives 11 and 31; the third touches only row 3, which becomes 0; the fourth
    // deletes row 3, whose factor is 30.
    const Write writes[] = {
        {"update from the target joined", "update T set n=U.factor from T join U on T.id=U.uid where U.uname<>'none'",
         "10|2|30"},
        {"update through the target's alias", "update a set n=b.factor+1 from T a inner join U b on a.id=b.uid",
         "11|2|31"},
        {"update with the join's condition only", "update T set n=0 from U join T on U.uid=T.id and U.uid=3", "11|2|0"},
        {"delete through an alias", "delete a from T a join U b on a.id=b.uid where b.factor>20", "11|2"},
        {"delete naming the table", "delete T from T join U on T.name=U.uname", "2"},
    };
    // isnull turns a null n into 0, so a row that was not written shows up in the list as a number
    // and keeps its place.
    for (const Write& w : writes) {
        run(w.sql);
        EXPECT_EQ(answer("select isnull(n,0) from T order by id").toStdString(), w.after) << w.what;
    }
    // Only inner joins are accepted in an update. A left join has to be refused and not run with
    // another meaning, so exec is called directly and its failure is the expected result.
    EXPECT_FALSE(db->exec("update T set n=1 from T left join U on T.id=U.uid").ok);
}

// The packet encoded as the rows are stepped is the packet of the rows read first.
TEST_F(ShopTable, StreamedPacketsAreThePacketsOfTheRows)
{
    const char* queries[] = {
        "select * from T order by id",
        "select name, je+je as two, isnull(M_Birthday,'') as b, n*2 as n2, flag from T order by id",
        "select * from T where id=99",
        "select name+'商品' as n from T order by id",
    };
    // The bytes are compared, not the decoded values, so field descriptions, sizes and nulls must
    // agree between the two ways as well. The third query returns no rows, which covers a packet
    // made of field descriptions alone.
    for (const char* q : queries) {
        QByteArray streamed;
        const Result r = db->queryPacket(q, 1 << 20, &streamed);
        ASSERT_TRUE(r.ok) << q << ": " << r.error.toStdString();
        EXPECT_EQ(streamed, qm::PacketCodec::encode(db->query(q).packet)) << q;
    }
    // The same call with a limit of 40, which the whole of T does not fit. The query then has to
    // fail with its own text about too large a result and not hand out part of the rows as if they
    // were complete.
    QByteArray packet;
    const Result capped = db->queryPacket("select * from T", 40, &packet);
    EXPECT_FALSE(capped.ok);
    EXPECT_TRUE(capped.error.startsWith(QStringLiteral("查询结果过大"))) << capped.error.toStdString();
}

// A statement of named queries is a query when a select follows them and a write when a write
// does: the first may run beside the writer and stream its rows, the second must not.
TEST_F(ShopTable, NamedQueriesBeforeASelectReadAndBeforeAWriteWrite)
{
    // The second named query reads from the first. a holds ids 1 and 2, b keeps only id 2 of them,
    // so the counts are 2 and 1.
    const QString read = "with a as (select id, je from T where id < 3), b as (select id from a where id > 1)"
                         " select count(*) from a union all select count(*) from b";
    EXPECT_TRUE(db->readsOnly(read));
    QByteArray packet;
    const Result r = db->queryPacket(read, 1 << 20, &packet);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(answer(read), "2|1");
    // It starts with the same word as the reading text above, so the first word cannot decide the
    // kind. What follows the named queries does: here a delete, which takes out the row with id 1.
    const QString write = "with a as (select id from T where id = 1) delete from T where id in (select id from a)";
    EXPECT_FALSE(db->readsOnly(write));
    // queryPacket is for reading and must turn the write away. The same text then succeeds through
    // exec, which shows that the refusal came from the way it was called and not from the
    // statement.
    EXPECT_FALSE(db->queryPacket(write, 1 << 20, &packet).ok);
    run(write);
    EXPECT_EQ(answer("select count(*) from T where id = 1"), "0");
}

TEST_F(ShopTable, ScopeIdentityIsTheBatchsOwn)
{
    // The fixture used ids 1 to 3, so the new row gets 4. The select is the last statement of the
    // text, and its rows are the ones the result carries.
    Result r = db->exec("insert into T (name) values ('new'); select scope_identity()");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.packet.rows.at(0).at(0).toInt(), 4);
    // The connection has inserted a row by now, but this text has not. A null here shows that the
    // identity belongs to one exec call and is not carried over from the one before.
    r = db->exec("update T set n=1 where id=4; select scope_identity()");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.packet.rows.at(0).at(0).isNull());
}

TEST_F(ShopTable, BitsHoldingMinusOneFromOutsideTheDialectStillReadAsTrue)
{
    // a row written natively, past the rule that stores 1
    ASSERT_TRUE(db->execNative("UPDATE T SET flag = -1 WHERE id = 2").ok);
    // The cell holds -1 and counts as true, so its negation is 0, and as a boolean field it reads
    // as True. The two queries check the value in arithmetic and the value as a packet cell.
    EXPECT_EQ(answer("select ~flag from T where id=2"), "0");
    EXPECT_EQ(answer("select flag from T where id=2"), "True");
    run("update T set flag=~flag where id=2");
    // Read natively to see the stored integer itself. A boolean field would also show False for 0,
    // but it would not tell which number the update had written.
    EXPECT_EQ(db->queryNative("SELECT flag FROM T WHERE id = 2").packet.rows[0][0].toInt(), 0);
}

TEST_F(ShopTable, RefusesWhereSqlServerRaises)
{
    // The third member is a fragment to find in the error message, without regard to case. The
    // table covers refusals at three stages: texts the translator cannot turn into SQLite, names
    // SQLite cannot resolve, and values that fail only once rows are computed.
    const Case cases[] = {
        {"divide by zero", "select n/0 from T where id=1", "Divide by zero"},
        {"divide by a zero column", "select 10/(n-2) from T where id=2", "Divide by zero"},
        {"modulo by zero", "select n%0 from T", "Divide by zero"},
        {"text that is no number added to a number", "select 'abc'+n from T where id=1", "Conversion failed"},
        {"ambiguous column", "select id from T, T as U", "ambiguous"},
        {"a table that does not exist", "select * from Nope", "no such table"},
        {"an untranslatable text", "select @x", "Cannot translate"},
        {"an unterminated literal", "select 'abc from T", "Cannot translate"},
        {"two statements where one query is expected", "select 1; select 2", "one SELECT"},
    };
    for (const Case& c : cases) {
        const Result r = db->query(QString::fromUtf8(c.sql));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.sqlServer), Qt::CaseInsensitive))
            << c.what << ": " << r.error.toStdString();
    }
}

// Whole numbers divide as SQL Server divides them: int over int is an int truncated toward zero,
// in a chain of decimals too, and so is %; count(*) and a sum of ints are ints. A conversion
// to a decimal rounds to its scale, half away from zero. Money, floats and bigints keep their
// own arithmetic.
TEST_F(ShopTable, WholeNumbersDivideAsInSqlServer)
{
    // One column per numeric type, so each case can choose which pair of types meets in a
    // division. The varchar s is there for converting a text.
    run("create table W (id int identity(1,1) primary key, i int, j int, b bigint, je money,"
        " d decimal(10,2), f float, s varchar(20))");
    // The first b is beyond the range of int, so arithmetic on it must stay in bigint. The sums
    // the cases use are 7 - 7 + 5 = 5 for i, 2 + 2 + 3 = 7 for j, and 6999999999 for b, which
    // doubled gives 13999999998.
    run("insert into W (i, j, b, je, d, f, s) values (7, 2, 7000000001, 7.5, 2.45, 7.5, '7'),"
        " (-7, 2, -7, 0.1, -2.45, -7.5, '-7'), (5, 3, 5, 10, 1, 5, '5')");
    // A whole division is finished before the decimal beside it counts. 0.5+7/2 is 0.5+3 = 3.5,
    // not 4, and 10/3*3.0 is 3*3.0 = 9, not 10. Likewise 0.5+sum(j)/count(*) is 0.5+7/3 = 0.5+2 =
    // 2.5. The same holds for errors: 2147483647+1+0.5 overflows in its first, whole step although
    // the full sum would fit a decimal.
    const Case cases[] = {
        {"a negative literal over a literal", "select -7/2", "-3", "Integer"},
        {"a remainder of literals", "select 7%2", "1", "Integer"},
        {"a remainder takes the dividend's sign", "select -7%2", "-1", "Integer"},
        {"a remainder by a negative", "select 7%-2", "1", "Integer"},
        {"an int column over an int column", "select i/j from W where id=1", "3", "Integer"},
        {"a negative column over a column", "select i/j from W where id=2", "-3", "Integer"},
        {"an int column over a literal", "select i/2 from W where id=1", "3", "Integer"},
        {"a literal over an int column", "select 100/i from W where id=3", "20", "Integer"},
        {"a remainder of columns", "select i%j from W where id=2", "-1", "Integer"},
        {"an int over a decimal literal", "select i/2.0 from W where id=1", "3.5"},
        {"a literal over a decimal literal", "select 7/2.0", "3.5"},
        {"an int column over a decimal column", "select i/d from W where id=3", "5"},
        {"money over an int", "select je/2 from W where id=1", "3.75", "Currency"},
        {"money over an int column", "select je/j from W where id=1", "3.75", "Currency"},
        {"a float over an int", "select f/2 from W where id=1", "3.75", "Float"},
        {"a bigint over an int", "select b/j from W where id=1", "3500000000", "Integer"},
        {"a bigint plus an int column", "select b+i from W where id=1", "7000000008", "Integer"},
        {"a sum of bigints", "select sum(b)*2 from W", "13999999998", "Integer"},
        {"a whole division inside a decimal sum", "select 0.5+7/2", "3.5"},
        {"columns divided inside a decimal sum", "select 0.5+i/j from W where id=1", "3.5"},
        {"a whole division then a decimal product", "select i/j*1.0 from W where id=1", "3"},
        {"a whole division before a decimal factor", "select 10/3*3.0", "9"},
        {"a decimal column plus a whole division", "select d+i/j from W where id=1", "5.45"},
        {"money plus a whole division", "select je+i/j from W where id=1", "10.5", "Currency"},
        {"a float plus a whole division", "select f+i/j from W where id=1", "10.5", "Float"},
        {"count(*) over an int", "select count(*)/2 from W", "1", "Integer"},
        {"count of a column times a decimal", "select count(i)*1.0/2 from W", "1.5"},
        {"a sum of ints over an int", "select sum(i)/2 from W", "2", "Integer"},
        {"a sum of ints times a decimal", "select sum(i)*1.0/2 from W", "2.5"},
        {"a decimal plus a sum over a count", "select 0.5+sum(j)/count(*) from W", "2.5"},
        {"a conversion of a division to two places", "select cast(i/3.0 as decimal(10,2)) from W where id=1", "2.33"},
        {"a conversion of a whole division", "select cast(i/j as decimal(10,2)) from W where id=1", "3"},
        {"a conversion rounds up at a half", "select cast(d/4 as decimal(10,2)) from W where id=1", "0.61"},
        {"a conversion rounds a negative half away", "select cast(d/4 as decimal(10,2)) from W where id=2", "-0.61"},
        {"a conversion of money", "select cast(je/3 as decimal(10,2)) from W where id=1", "2.5"},
        {"a conversion of a float", "select cast(f/7 as decimal(10,2)) from W where id=1", "1.07"},
        {"convert to two places", "select convert(decimal(12,2), i/3.0) from W where id=1", "2.33"},
        {"convert of a literal half", "select convert(decimal(12,2), 2.675)", "2.68"},
        {"convert of a text", "select convert(numeric(12,2), s) from W where id=2", "-7"},
        {"round after a conversion", "select round(cast(2.345 as decimal(10,2)), 1)", "2.4"},
        {"round of a division", "select round(i/3.0, 2) from W where id=1", "2.33"},
        {"an int sum past int before a decimal", "select 2147483647+1+0.5",
         "ERROR SQL error: Arithmetic overflow error converting expression to data type int."},
        {"a product of columns past int in a decimal sum", "select i*1000000000+0.5 from W where id=1",
         "ERROR SQL error: Arithmetic overflow error converting expression to data type int."},
        {"a whole division by zero in a decimal sum", "select 0.5+i/(j-j) from W where id=1",
         "ERROR SQL error: Divide by zero error encountered."},
    };
    expectAnswers(cases);
    // an int column keeps the whole part of what is written to it, as SQL Server's conversion does
    run("update W set i = 7.5 where id = 1");
    // Truncation goes toward zero, so -7.9 becomes -7; rounding down or to the nearest would give
    // -8.
    run("update W set i = -7.9 where id = 2");
    // The divisor is a decimal, so 3/2.0 is 1.5, and the fraction is cut only when the value is
    // stored, leaving 1.
    run("update W set i = j / 2.0 where id = 3");
    EXPECT_EQ(answer("select i from W order by id"), "7|-7|1");
    // Halving 7, -7 and 1 as ints gives 3, -3 and 0. Had a column kept its fraction, these
    // divisions would show it.
    EXPECT_EQ(answer("select i/2 from W order by id"), "3|-3|0");
}

// Int with int is int in SQL Server, and a step past its range raises inside writes and
// filters too, not only in a result column; bigint, money and float arithmetic go on.
TEST_F(ShopTable, IntArithmeticOverflowsAsSqlServersDoes)
{
    // One row with a column of each type. Joining an int of this table with one of T checks that
    // the types are found across two tables.
    run("create table B (id int, big bigint, small smallint, amount money, qty float)");
    run("insert into B values (1, 3000000000, 30000, 1000000, 1000000.5)");
    struct Overflow {
        const char* sql;
        bool raises;
    };
    // For row 1, n is 7. 7*1000000000 is past 2147483647, and (7*1000000)*1000/1000 raises as
    // well, since the middle step overflows even if the end would fit. 7+2147483640 is exactly
    // 2147483647 and passes, and so does id*2147483647 with id 1. A smallint with an int counts as
    // int, so 30000*100000 raises; a literal too large for int is numeric and does not.
    const Overflow cases[] = {
        {"update T set n = n * 1000000000 where id = 1", true},
        {"update T set n = n + 2147483647 where id = 1", true},
        {"update T set n = 2147483647 + 1", true},
        {"update T set n = (n * 1000000) * 1000 / 1000 where id = 1", true},
        {"update T set n = -2147483647 - n where id = 1", true},
        {"delete from T where n * 1000000000 > 0", true},
        {"select id from T where n * 1000000000 > 0", true},
        {"select T.id from T, B where T.n * B.id * 2147483647 > 0", true},
        {"update T set n = n * 300000000 / 1000 where id = 2", false},   // 600,000,000 fits at every step
        {"update T set n = n + 2147483640 - 2147483640 where id = 1", false},
        {"update T set n = n * 1000000000 where id = 3", false},   // NULL
        {"select id from B where big * 10 > 0", false},
        {"select id from B where id * 3000000000 > 0", false},   // numeric literal
        {"select id from B where small * 100000 > 0", true},
        {"select id from B where amount * 10000 > 0", false},
        {"select id from B where qty * 10000 > 0", false},
        {"select id from B where id * 2147483647 > 0", false},
        {"update B set big = big * 1000", false},
    };
    for (const Overflow& c : cases) {
        // query() takes one SELECT and exec() runs the writes, so the way is chosen by the first
        // word. The statements run in order on the same rows, and those that do not raise leave
        // their changes behind for the next.
        const Result r = QString::fromUtf8(c.sql).startsWith("select") ? db->query(c.sql) : db->exec(c.sql);
        EXPECT_EQ(!r.ok, c.raises) << c.sql << ": " << r.error.toStdString();
        if (c.raises) {
            EXPECT_TRUE(r.error.contains("Arithmetic overflow error converting expression to data type int"))
                << c.sql << ": " << r.error.toStdString();
        }
    }
    EXPECT_EQ(answer("select big from B"), "3000000000000");
    // Only the updates that were allowed show here. Row 1 went up to the limit and back to 7, row
    // 2 became 2*300000000/1000 = 600000, and the null stayed null. An overflowing update that had
    // written anything would spoil this list.
    EXPECT_EQ(answer("select n from T order by id"), "7|600000|NULL");
}

TEST_F(ShopTable, WritesStoreWhatSqlServerStores)
{
    // name='ABC' matches both 'Abc' and 'abc  ', so rows 1 and 2 change: 0.1 and 0.2 become 12.6
    // and 12.7, and their flags are swapped. Row 3 keeps its values.
    run("update T set je=je+12.5, flag=~flag where name='ABC'");
    EXPECT_EQ(answer("select je from T order by id"), "12.6|12.7|12.3456");
    EXPECT_EQ(answer("select flag from T order by id"), "False|True|True");
    // money rounds to four decimals when stored, half away from zero
    run("update T set je=0.00005 where id=1");
    // Row 2 holds 12.7 from the update above, which gives 38.1. Row 1 was set to 0.00005, a half
    // at the fourth place, and is stored as 0.0001.
    run("update T set je=je*3 where id=2");
    EXPECT_EQ(answer("select je from T order by id"), "0.0001|38.1|12.3456");
    // a bit written through a parameter as -1, and a bit from text
    ASSERT_TRUE(db->exec("update T set flag=:f where id=2", {{"F", qint64(-1)}}).ok);
    run("update T set flag='false' where id=3");
    // Row 1 is False from the negation at the top of the test, row 2 took the parameter -1 as
    // true, and row 3 took the word 'false'. The parameter was passed as "F" for :f, so names
    // match without regard to case.
    EXPECT_EQ(answer("select flag from T order by id"), "False|True|False");
    // an insert without a column list leaves the identity to the table
    run("insert into T values ('新', 1, 5, '01-01', '2024-03-01', 1, 1)");
    // The insert gave seven values for eight columns: the identity column is left out of the
    // count, and the table fills it with 4. The flag was given as 5 and is stored as a true bit.
    EXPECT_EQ(answer("select id from T where name='新'"), "4");
    EXPECT_EQ(answer("select flag from T where id=4"), "True");
}

TEST_F(ShopTable, LiteralsSurviveTranslationIntact)
{
    // Each name holds characters that mean something outside a literal: a comment start, a
    // separator, brackets, the N prefix, and quotes up to a name made of nothing else. A
    // translator working on the raw text would cut or alter them.
    const char* names[] = {"a--b", "x;y", "它''s 中文", "/* no comment */", "[x]", "N'q'", "'", "''"};
    for (const char* raw : names) {
        const QString name = QString::fromUtf8(raw);
        SCOPED_TRACE(raw);
        ASSERT_TRUE(db->exec("insert into T (name) values (" + qm::sql::quote(name) + ")").ok);
        // The literal goes through translation twice, once to be stored and once to be compared.
        // The answer is checked against the original name, so a change made the same way in both
        // places would still be noticed.
        EXPECT_EQ(answer("select name from T where name=" + qm::sql::quote(name)), name);
        // The row is taken out again so that the next name finds only its own row.
        run("delete from T where name=" + qm::sql::quote(name));
    }
    // a statement separator inside a literal does not split the text
    const Result r = db->exec("insert into T (name) values ('a;b'); update T set n=9 where name='a;b'");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // One row inserted and one updated: the count covers all statements of the text, not just the
    // last.
    EXPECT_EQ(r.rowsAffected, 2);
    EXPECT_EQ(answer("select n from T where name='a;b'"), "9");
}

TEST_F(ShopTable, AFailedStatementLeavesNothingApplied)
{
    // In each text something succeeds before the failing statement, so a text run without a
    // transaction around it would leave a row named 'x'. The last one also changes the schema
    // first, and then fails by giving an id that is already taken.
    const char* texts[] = {
        "insert into T (name) values ('x'); insert into Nope values (1)",
        "update T set name='x' where id=1; select 1/0",
        "insert into T (name) values ('x'); update T set n = 'abc' + 1",
        "alter table T add extra int; insert into T (name, extra) values ('x', 1); insert into T (id) values (1)",
    };
    for (const char* t : texts) {
        const Result r = db->exec(QString::fromUtf8(t));
        EXPECT_FALSE(r.ok) << t;
        EXPECT_EQ(answer("select count(*) from T where name='x'"), "0") << t;
    }
    // The added column has to be gone too: the schema change is undone together with the rows, and
    // the catalog that columnType reads must follow.
    EXPECT_TRUE(db->columnType("T", "extra").isEmpty());
    // A failed text must not leave its transaction open, or the next statements would run inside
    // it.
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(ShopTable, StatementsAfterAnAlterSeeTheNewColumn)
{
    // The update names columns that did not exist when the text arrived, so the second statement
    // must be translated against the tables as the first one left them. It also needs their types:
    // -1 is stored as a true bit and 1.23456 as money, 1.2346.
    run("alter table T add ok bit default 0, amount money default 0; update T set ok=-1, amount=1.23456 where id=1");
    EXPECT_EQ(db->columnType("T", "ok"), "bit");
    EXPECT_EQ(db->columnType("T", "amount"), "money");
    // Rows 2 and 3 were there before the column was added and get its default of 0, so they read
    // as False and not as null.
    EXPECT_EQ(answer("select ok from T order by id"), "True|False|False");
    EXPECT_EQ(answer("select amount from T where id=1"), "1.2346");
}

// Whether a table is there, asked as the programs ask SQL Server, follows the schema: a table
// made or dropped later is seen at once, names without regard to case, in every place a
// table list may stand, and from a client's text too.
TEST_F(ShopTable, TheTableListFollowsTheSchema)
{
    // Hides the outer Case within this test, because the same text is asked twice and needs two
    // expected answers. A text that always gives the same count has the same value in both.
    struct Case {
        const char* sql;
        const char* before;   // with the tables T and W
        const char* after;    // once Wxjl exists
    };
    const Case cases[] = {
        {"select count(*) from sysobjects where name='Wxjl'", "0", "1"},
        {"select count(*) from sysobjects where name='wxjl '", "0", "1"},
        {"select count(*) from dbo.sysobjects o where o.name='T' and o.xtype='U'", "1", "1"},
        {"select case when exists (select * from sysobjects where name='Wxjl') then 1 else 0 end", "0", "1"},
        {"select count(*) from sysobjects s join W on W.mc = s.name", "1", "1"},
        {"select count(*) from sysobjects where name='Missing'", "0", "0"},
    };
    run("create table W (mc varchar(20))");
    // Written in lower case on purpose: joined with the table list it must still find T, so the
    // join in the cases answers 1.
    run("insert into W (mc) values ('t')");
    for (const Case& c : cases) EXPECT_EQ(answer(c.sql), c.before) << c.sql;
    run("create table Wxjl (id int identity(1,1) primary key, Wxjl_Qj_je money)");
    {
        // Lives only for this block: the texts run as a client's here, while creating and dropping
        // the table stay outside.
        Database::ClientScope client(*db);
        for (const Case& c : cases) EXPECT_EQ(answer(c.sql), c.after) << c.sql;
    }
    run("drop table Wxjl");
    // The text has been asked twice already and its translation may be reused. The answer must
    // still go back to 0, so a reused translation has to look the table up each time.
    EXPECT_EQ(answer(cases[0].sql), "0");
}

TEST_F(ShopTable, PacketsCarryTheDeclaredTypes)
{
    // Grouping by id makes one group per row, so columns and aggregates can stand side by side.
    // The list mixes declared columns with computed ones, whose types have to be worked out from
    // the expression.
    const Result r = db->query("select id, name, je, flag, sl, n, M_Birthday, sum(je) as total, count(*),"
                               " je+1 as plus, sl*2 as twice, 'x' as mark from T group by id");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    using qm::FieldType;
    // count(*) has no name of its own and is called COLUMN9 after its place in the list, counted
    // from 1. A column added in front of it would change that name.
    const std::vector<std::pair<const char*, FieldType>> want = {
        {"id", FieldType::Integer},        {"name", FieldType::String},    {"je", FieldType::Currency},
        {"flag", FieldType::Boolean},      {"sl", FieldType::Float},       {"n", FieldType::Integer},
        {"M_Birthday", FieldType::String}, {"total", FieldType::Currency}, {"COLUMN9", FieldType::Integer},
        {"plus", FieldType::Currency},     {"twice", FieldType::Float},    {"mark", FieldType::String}};
    ASSERT_EQ(r.packet.fields.size(), qsizetype(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(r.packet.fields[qsizetype(i)].name.toStdString(), want[i].first);
        EXPECT_EQ(r.packet.fields[qsizetype(i)].type, want[i].second) << want[i].first;
    }
    EXPECT_EQ(r.packet.fields[1].size, 20);
    // raw() counts ten-thousandths, so 12.3456 is 123456. Comparing it avoids any doubt a
    // conversion through a double would bring.
    EXPECT_EQ(r.packet.rows[2][2].toCurrency().raw(), 123456);
    EXPECT_EQ(r.packet.rows[0][3], qm::Value(true));
    EXPECT_TRUE(r.packet.rows[2][5].isNull());
}

// A table made again under its name with other types in the same columns, a temporary one (which
// leaves the file's schema version as it was) and a table of the file: the query asked before
// describes its columns afresh, whether its rows come as values or as a packet.
TEST_F(ShopTable, ATableMadeAgainIsDescribedAfresh)
{
    const QString text = "select a, b from w";
    // Both ways of reading end in the same list of types: the streamed bytes are decoded first,
    // the other result already has its fields. An error is returned as text, so it shows up in the
    // comparison.
    auto types = [&](bool streamed) {
        qm::PacketContent p;
        if (streamed) {
            QByteArray bytes;
            const Result r = db->queryPacket(text, 1 << 20, &bytes);
            if (!r.ok) return "ERROR " + r.error;
            p = qm::PacketCodec::decode(bytes);
        } else {
            const Result r = db->query(text);
            if (!r.ok) return "ERROR " + r.error;
            p = r.packet;
        }
        QStringList names;
        for (const auto& f : p.fields) names << typeName(f);
        return names.join(',');
    };
    for (const char* kind : {"temp ", ""})
        for (bool streamed : {false, true}) {
            const QString create = QString("create %1table w ").arg(kind);
            ASSERT_TRUE(db->execNative(create + "(a int, b varchar(5))").ok);
            ASSERT_TRUE(db->execNative("insert into w values (1, 'x')").ok);
            EXPECT_EQ(types(streamed), "Integer,String(5)") << kind << streamed;
            // Asked a second time on purpose: the first call may prepare and describe the
            // statement, and the second may find it kept. Only then is the table replaced, so the
            // check below meets a description that could be out of date.
            EXPECT_EQ(types(streamed), "Integer,String(5)") << kind << streamed;
            ASSERT_TRUE(db->execNative("drop table w").ok);
            ASSERT_TRUE(db->execNative(create + "(a money, b varchar(30))").ok);
            ASSERT_TRUE(db->execNative("insert into w values (1.5, 'y')").ok);
            EXPECT_EQ(types(streamed), "Currency,String(30)") << kind << streamed;
            // Dropped at the end of each round, because the next one creates a table of the same
            // name.
            ASSERT_TRUE(db->execNative("drop table w").ok);
        }
}

TEST(SqlDatabase, SumsOfMoneyAreExactOverManyRows)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("create table M (je money, sl float)").ok);
    {
        // One transaction around all the inserts, so they are committed once and not 10,000 times.
        // The block ends after the commit; a transaction that goes out of scope without one is
        // rolled back.
        Database::Transaction tx = db->transaction();
        // a float running total drifts by cents here; the exact sum does not
        for (int i = 0; i < 10000; ++i)
            ASSERT_TRUE(db->execNative("INSERT INTO M VALUES (?, ?)", {qm::Value(1234567.8901), qm::Value(0.1)}).ok);
        ASSERT_TRUE(tx.commit());
    }
    const Result r = db->query("select sum(je), sum(sl), sum(je)-1000 from M");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // 10,000 times 1234567.8901 is exactly 12345678901, and raw() counts ten-thousandths of it.
    // The comparison allows no difference at all, not even in the last unit.
    EXPECT_EQ(r.packet.rows[0][0].toCurrency().raw(), qint64(12345678901) * 10000);
    EXPECT_EQ(r.packet.rows[0][2].toCurrency().raw(), qint64(12345677901) * 10000);
    // A float column gets a tolerance, since 0.1 has no exact binary form. Only the money sums are
    // held to the last unit.
    EXPECT_NEAR(r.packet.rows[0][1].toDouble(), 1000.0, 1e-9);
}

TEST(SqlDatabase, ParametersByName)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("create table Stock (W_Name varchar(50), P_ID varchar(50), Part_SL float, Part_CB money)").ok);
    // The parameters bear the names of the columns they fill. In the update further down,
    // Part_SL=Part_SL+:Part_SL uses both in one expression, so the two must not be mixed up.
    const char* insert = "insert into Stock(W_Name,P_ID,Part_SL,Part_CB) values(:W_Name,:P_ID,:Part_SL,:Part_CB)";
    ASSERT_TRUE(
        db->exec(
              insert,
              {{"W_Name", "主仓库"}, {"P_ID", "00001"}, {"Part_SL", 2.0}, {"Part_CB", qm::Currency::fromRaw(10500000)}})
            .ok);
    // The names are given in another case than in the text and in another order, and must still be
    // matched. The quantity goes from 2 to 2 + 3 = 5; the cost is handed over as a double and has
    // to arrive as money, 1100.
    const Result up = db->exec(
        "update Stock set Part_SL=Part_SL+:Part_SL,Part_CB=:Part_CB where P_ID=:P_ID AND W_Name=:W_Name",
        {{"part_sl", 3.0}, {"PART_CB", 1100.0}, {"p_id", "00001"}, {"w_name", "主仓库"}});
    ASSERT_TRUE(up.ok) << up.error.toStdString();
    EXPECT_EQ(up.rowsAffected, 1);
    const Result r = db->query("select Part_SL, Part_CB from Stock where P_ID=:v0", {{"v0", "00001"}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.packet.rows[0][0].toDouble(), 5.0);
    EXPECT_EQ(r.packet.rows[0][1].toCurrency(), qm::Currency::fromInt(1100));
    // A parameter without a value must be refused with its name in the message. Run with a null in
    // its place, the query would just return no rows and the mistake would stay hidden.
    const Result missing = db->query("select * from Stock where P_ID=:nothing");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains(":nothing"));
}

TEST(SqlDatabase, NestedTransactionsRollBackTogether)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("create table L (x int)").ok);
    {
        // The outer transaction is left open on purpose: its destructor, at the end of the block,
        // is what rolls it back.
        Database::Transaction outer = db->transaction();
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(db->exec("insert into L values (1)").ok);   // runs in a savepoint
        {
            Database::Transaction inner = db->transaction();
            ASSERT_TRUE(db->execNative("INSERT INTO L VALUES (2)").ok);
            // Undoes only what was done since inner began, so row 2 goes and row 1 stays. The
            // count of 1 just after shows that the outer transaction goes on.
            inner.rollback();
        }
        EXPECT_EQ(db->queryNative("SELECT count(*) FROM L").packet.rows[0][0].toInt(), 1);
    }   // outer not committed
    EXPECT_FALSE(db->inTransaction());
    // Row 1 had been written by an exec that succeeded, yet it goes with the outer transaction:
    // success inside a transaction is final only when the outermost one commits.
    EXPECT_EQ(db->queryNative("SELECT count(*) FROM L").packet.rows[0][0].toInt(), 0);
}

TEST(SqlDatabase, FileDatabaseKeepsWhatWasCommitted)
{
    // The process id keeps test runs going on at the same time away from each other's file.
    const QString path = QString("/tmp/qm_sql_test_%1.db").arg(QCoreApplication::applicationPid());
    QFile::remove(path);
    QString error;
    {
        // The connection is closed at the end of this block, so the second one below has to read
        // the row from the file and cannot find it in anything the first still held.
        auto db = Database::open(path, &error);
        ASSERT_TRUE(db) << error.toStdString();
        ASSERT_TRUE(db->exec("create table K (k varchar(10)); insert into K values ('a')").ok);
        EXPECT_EQ(db->queryNative("PRAGMA journal_mode").packet.rows[0][0].toString(), "wal");
    }
    {
        auto db = Database::open(path, &error);
        ASSERT_TRUE(db);
        // The row was stored as 'a' and is searched as 'A', so the comparison without case has to
        // work in a reopened file too.
        EXPECT_EQ(db->query("select count(*) from K where k='A'").packet.rows[0][0].toInt(), 1);
    }
    // In WAL mode SQLite can keep two more files beside the database. All three names are removed,
    // and removing one that is not there does no harm.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + suffix);
    EXPECT_FALSE(Database::open("/nonexistent-dir/x.db", &error));
    EXPECT_FALSE(error.isEmpty());
}

}   // namespace

namespace {

// SQLite keeps whatever storage class a value arrived with when the column's affinity cannot
// convert it losslessly; the packet still answers in the declared type of the field.
TEST(SqlDatabase, CellsTakeTheirFieldTypeWhateverSqliteStored)
{
    using qm::Currency;
    using qm::FieldType;
    using qm::Value;
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(db->execNative("create table M (id int primary key, i int, f float, m money, s varchar(10))").ok);
    // Row 1 fits its columns. Rows 2 and 3 put other kinds of values in them: a fraction and a
    // word in the int column, words in the float and money columns, an integer and raw bytes in
    // the text column. Row 4 is all nulls.
    const QList<QList<Value>> rows = {
        {qint64(1), qint64(5), 2.5, 12.5, QString("商品")},
        {qint64(2), 2.5, QString("x"), qint64(3), qint64(42)},
        {qint64(3), QString("abc"), qint64(7), QString("abc"), QByteArray("h\xc3\xa9")},
        {qint64(4), Value(), Value(), Value(), Value()},
    };
    for (const auto& row : rows) {
        const Result ins = db->execNative("insert into M values (?1, ?2, ?3, ?4, ?5)", row);
        ASSERT_TRUE(ins.ok) << ins.error.toStdString();
    }
    // The last column has no declared type. Its first value is the whole number 5 and its second
    // is 2.5, and the expected type is Float, so the first row alone must not settle it as an
    // integer.
    const Result r = db->queryNative("select i, f, m, s, case when id = 1 then 5 when id = 2 then 2.5 end"
                                     " from M order by id");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const std::vector<std::pair<QString, FieldType>> fields = {{"i", FieldType::Integer},
                                                               {"f", FieldType::Float},
                                                               {"m", FieldType::Currency},
                                                               {"s", FieldType::String},
                                                               {"COLUMN5", FieldType::Float}};
    ASSERT_EQ(r.packet.fields.size(), qsizetype(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(r.packet.fields[qsizetype(i)].name, fields[i].first);
        EXPECT_EQ(r.packet.fields[qsizetype(i)].type, fields[i].second) << fields[i].first.toStdString();
    }
    // A value is converted to the type of its field: 2.5 in the int column reads as 3, a word in a
    // numeric column as 0, the integer 42 in the text column as "42", and the bytes as UTF-8.
    // Nulls stay null and do not become 0 or an empty text.
    const std::vector<std::vector<Value>> want = {
        {qint64(5), 2.5, Currency::fromRaw(125000), QString("商品"), 5.0},
        {qint64(3), 0.0, Currency::fromRaw(30000), QString("42"), 2.5},
        {qint64(0), 7.0, Currency(), QString("hé"), Value()},
        {Value(), Value(), Value(), Value(), Value()},
    };
    ASSERT_EQ(r.packet.rows.size(), want.size());
    for (std::size_t row = 0; row < want.size(); ++row)
        for (std::size_t c = 0; c < want[row].size(); ++c)
            EXPECT_EQ(r.packet.rows[row][c], want[row][c]) << "row " << row << " column " << c;

    // No rows: the fields are still described.
    const Result none = db->queryNative("select s, i + 1 from M where id < 0");
    ASSERT_TRUE(none.ok);
    ASSERT_EQ(none.packet.fields.size(), 2);
    EXPECT_EQ(none.packet.fields[0].type, FieldType::String);
    EXPECT_EQ(none.packet.fields[0].size, 10);
    // i + 1 has no declared type, and without rows there is no value to judge by, so the field
    // falls back to a String of size 1. Column s keeps the type and size from its declaration.
    EXPECT_EQ(none.packet.fields[1].type, FieldType::String);
    EXPECT_EQ(none.packet.fields[1].size, 1);
    EXPECT_TRUE(none.packet.rows.empty());
}

}   // namespace

namespace {

// A statement kept prepared from before an ALTER is compiled again by SQLite at its next step;
// the rows it then gives have the new shape, on the connection that altered the table and on
// another one reading the same file.
TEST(SqlDatabase, SelectStarAfterAnAlterCarriesTheNewColumn)
{
    const QString path = QString("/tmp/qm_sql_alter_%1.db").arg(QCoreApplication::applicationPid());
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + suffix);
    QString error;
    auto writer = Database::open(path, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    // A second connection to the same file, with prepared statements of its own. It learns of a
    // changed table only through the file, not from the exec calls made on the writer.
    auto reader = Database::open(path, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(writer->exec("create table A (id int, name varchar(10)); insert into A values (1, 'x')").ok);
    const QString text = "select * from A";
    auto fieldNames = [&](Database& db, bool streamed) {
        QStringList names;
        qm::PacketContent p;
        if (streamed) {
            QByteArray bytes;
            const Result r = db.queryPacket(text, 1 << 20, &bytes);
            if (!r.ok) return QStringList{"ERROR " + r.error};
            p = qm::PacketCodec::decode(bytes);
        } else {
            const Result r = db.query(text);
            if (!r.ok) return QStringList{"ERROR " + r.error};
            p = r.packet;
        }
        for (const auto& f : p.fields) names << f.name;
        // A row whose length differs from the number of fields adds an entry to the list, so rows
        // of the old shape under new field names, or the reverse, make the comparison fail.
        for (const auto& row : p.rows)
            if (qsizetype(row.size()) != p.fields.size()) names << "ROW OF " + QString::number(row.size());
        return names;
    };
    // Run before the ALTER so that both connections have asked the text in both ways. Without this
    // round the later checks would meet freshly prepared statements and prove nothing.
    for (bool streamed : {false, true}) {
        EXPECT_EQ(fieldNames(*writer, streamed), QStringList({"id", "name"}));
        EXPECT_EQ(fieldNames(*reader, streamed), QStringList({"id", "name"}));
    }
    // The writer's catalog follows its own ALTER; the checks after it ask both connections, as
    // each may still hold the old statement.
    ASSERT_TRUE(writer->exec(QString("alter table A add extra%1 int").arg(1)).ok);
    for (bool streamed : {false, true}) {
        EXPECT_EQ(fieldNames(*writer, streamed), QStringList({"id", "name", "extra1"})) << streamed;
        EXPECT_EQ(fieldNames(*reader, streamed), QStringList({"id", "name", "extra1"})) << streamed;
    }
    // An empty table too: the fields come from the statement, not from a row.
    ASSERT_TRUE(writer->exec("delete from A; alter table A add extra2 money").ok);
    for (bool streamed : {false, true})
        EXPECT_EQ(fieldNames(*reader, streamed), QStringList({"id", "name", "extra1", "extra2"})) << streamed;
    // Both connections are closed before the files are removed, so that nothing still has them
    // open.
    writer.reset();
    reader.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + suffix);
}

}   // namespace

namespace {

// A search for a serial's tail: with an index on the reversed column the same rows come back,
// found through that index instead of by reading the table.
TEST(SqlDatabase, TailSearchesUseTheReversedIndexAndFindTheSameRows)
{
    QString error;
    auto plain = Database::open(":memory:", &error);
    auto indexed = Database::open(":memory:", &error);
    ASSERT_TRUE(plain && indexed) << error.toStdString();
    // Both databases get the same rows, and only one gets the index, so a difference in the
    // answers can come only from the way the rows were found.
    for (Database* db : {plain.get(), indexed.get()}) {
        ASSERT_TRUE(db->exec("create table S (id int, ch varchar(100))").ok);
        // The rows are chosen to tell near misses apart: other case, trailing blanks, a quote, a
        // Chinese character before the digits, the signs LIKE gives a meaning to, a null, and a
        // text that has the digits but does not end with them.
        ASSERT_TRUE(db->exec("insert into S values (1, 'SN-0001234'), (2, 'sn-0009234'), (3, 'AB1234'), (4, '1234'),"
                             " (5, 'X1234  '), (6, 'Q''1234'), (7, '中1234'), (8, 'ab_34'), (9, 'ab%34'),"
                             " (10, NULL), (11, 'K'), (12, 'ab[34'), (13, 'abc1234Z')")
                        .ok);
    }
    // The end of a text is the beginning of its reversal, so "ends with 1234" becomes "reversed,
    // begins with 4321", a range an index can search. The collation of the index has to agree with
    // the comparison without case, or SQLite could not use it for that search.
    ASSERT_TRUE(indexed->execNative("create index IX_S_ch_rev on S (reverse(ch) COLLATE QM_CI)").ok);
    struct Tail {
        const char* where;
        const char* ids;   // what both answer
        bool byIndex;      // whether the indexed one reads through the index
    };
    // Row 5 is missing from the answers for '%1234' because LIKE counts its trailing blanks. '[_]'
    // stands for one known character and can use the index, while a bare '_' matches any character
    // and cannot. Negated searches, a pattern ending in a blank, one with an escape and a fixed
    // beginning are expected to run without the index, with the same rows.
    const Tail cases[] = {
        {"ch like '%1234'", "1|3|4|6|7", true},
        {"ch like '%n-0001234'", "1", true},
        {"ch LIKE '%234z'", "13", true},
        {"S.ch like '%234'", "1|2|3|4|6|7", true},
        {"ch like '%[_]34'", "8", true},
        {"ch like '%[%]34'", "9", true},
        {"ch like '%[[]34'", "12", true},
        {"ch like '%''1234'", "6", true},
        {"ch like '%9'", "", true},
        {"id > 2 and ch like '%1234' and id < 7", "3|4|6", true},
        {"not ch like '%1234'", "2|5|8|9|11|12|13", false},
        {"ch not like '%1234'", "2|5|8|9|11|12|13", false},
        {"ch like '%_34'", "1|2|3|4|6|7|8|9|12", false},
        {"ch like '%34 '", "", false},
        {"ch like '%1234' escape '!'", "1|3|4|6|7", false},
        {"ch like 'ab%'", "3|8|9|12|13", false},
        {"ch like '%中1234'", "7", false},
    };
    for (const Tail& c : cases) {
        const QString sql = QString("select id from S where %1 order by id").arg(c.where);
        for (Database* db : {plain.get(), indexed.get()}) {
            const Result r = db->query(sql);
            ASSERT_TRUE(r.ok) << c.where << ": " << r.error.toStdString();
            QStringList ids;
            for (const auto& row : r.packet.rows) ids << row[0].toString();
            EXPECT_EQ(ids.join('|').toStdString(), c.ids) << c.where << (db == indexed.get() ? " (indexed)" : "");
        }
        // The plan is asked for the translated text, since EXPLAIN QUERY PLAN needs the statement
        // SQLite really gets.
        const QString translated = indexed->translate(sql, &error);
        const Result plan = indexed->queryNative("EXPLAIN QUERY PLAN " + translated);
        ASSERT_TRUE(plan.ok) << plan.error.toStdString();
        QString details;
        // The last column of each plan row is SQLite's description of the step, and it names the
        // index when one is used.
        for (const auto& row : plan.packet.rows) details += row.back().toString() + "; ";
        EXPECT_EQ(details.contains("IX_S_ch_rev"), c.byIndex) << c.where << ": " << details.toStdString();
    }
    // Without the index the text runs as written.
    EXPECT_FALSE(plain->translate("select id from S where ch like '%1234'", &error).contains("reverse"));
}

// A statement that fires a trigger inside a transaction keeps a journal of the pages it changes.
// One over a whole table outgrows the part kept in memory and goes on in a temporary file: the
// statement is kept, and a later one that fails at its last row is undone from that file,
// leaving the first as it was.
TEST(SqlDatabase, AStatementJournalPastItsMemoryGoesToAFileAndStillUndoesItsStatement)
{
    // Declared before the database, so it is destroyed after it: the connection is closed first
    // and the directory is removed with its files then.
    QTemporaryDir dir;
    QString error;
    auto db = Database::open(dir.filePath("journal.db"), &error);
    ASSERT_TRUE(db) << error.toStdString();
    // The not null on v is what lets the second update fail at a chosen row.
    ASSERT_TRUE(db->execNative("create table J (id integer primary key, v text not null)").ok);
    ASSERT_TRUE(db->execNative("create table JLog (id int)").ok);
    ASSERT_TRUE(
        db->execNative("create trigger J_log after update on J begin insert into JLog values (new.id); end").ok);
    // Twice the journal's memory in pages of the table.
    const int rows = 2 * qm::sql::kStatementJournalInMemory / 500;
    // printf('%.500c', 'a') gives 500 times the letter, so each row has about 500 bytes of text.
    // The recursive query counts from 1 to the number of rows, and that number also serves as the
    // id of the last one.
    ASSERT_TRUE(
        db->execNative(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                                      "insert into J select i, printf('%.500c', 'a') from n")
                           .arg(rows))
            .ok);
    {
        Database::Transaction tx = db->transaction();
        ASSERT_TRUE(tx.ok());
        const Result whole = db->execNative("update J set v = replace(v, 'a', 'b')");
        ASSERT_TRUE(whole.ok) << whole.error.toStdString();
        // Each row but the last gets a valid value, so by the time the null breaks the constraint
        // nearly the whole table has been changed and has to be put back from the journal.
        const Result failing = db->execNative("update J set v = case when id = ?1 then null else v || 'c' end", {rows});
        EXPECT_FALSE(failing.ok);
        // The failed statement took back only its own changes. The transaction is still open and
        // commits what the first update did.
        ASSERT_TRUE(tx.commit());
    }
    const Result r = db->queryNative(
        "select count(*), sum(v = printf('%.500c', 'b')), (select count(*) from JLog) from J");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.packet.rows[0][0].toInt(), rows);
    EXPECT_EQ(r.packet.rows[0][1].toInt(), rows);
    // One log line per row, from the first update only. The trigger's inserts during the failed
    // update must have been undone along with the rows that fired it; otherwise the log would be
    // longer than the table.
    EXPECT_EQ(r.packet.rows[0][2].toInt(), rows);
}

// A full disk (here the file's page limit) is told as such, in both of the ways statements
// run, and what the statement did is not kept.
TEST(FullDisk, IsToldInPlainWordsAndNothingIsKept)
{
    QString error;
    std::unique_ptr<Database> db = Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(db->execNative("create table Big (t text)").ok);
    // The limit is set from the present size, so it leaves two free pages however large the new
    // database is. The 20,000 characters inserted below need more than that.
    const qint64 pages = db->queryNative("PRAGMA page_count").packet.rows.at(0).at(0).toInt();
    ASSERT_TRUE(db->execNative(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2)).ok);
    const Result native = db->execNative("insert into Big (t) values (?1)", {QString(20000, QLatin1Char('x'))});
    EXPECT_FALSE(native.ok);
    EXPECT_EQ(native.error, qm::sql::diskFullText());
    // The same insert by the other way, through the translator and with a named parameter. Both
    // must give the one text of diskFullText(), so a caller need not know which way a statement
    // ran.
    const Result dialect = db->exec("insert into Big (t) values (:t)",
                                    {{QStringLiteral("t"), QString(20000, QLatin1Char('y'))}});
    EXPECT_FALSE(dialect.ok);
    EXPECT_EQ(dialect.error, qm::sql::diskFullText());
    EXPECT_EQ(db->queryNative("select count(*) from Big").packet.rows.at(0).at(0).toInt(), 0);
}

}   // namespace

namespace {

// Once the statement cache is full, the statement used longest ago makes room: the statements a
// connection runs all the time, and the latest ones, stay prepared among a client's many texts.
TEST(SqlStatementCache, GivesUpTheStatementUsedLongestAgo)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(db->execNative("create table K (k int)").ok);
    // k = -1 is not among the numbered texts, which start at 0, so this statement is told apart
    // from them in the cache.
    const QString often = QStringLiteral("select k from K where k = -1");
    const auto text = [](int i) { return QStringLiteral("select k from K where k = %1").arg(i); };
    constexpr int kTexts = 1000;
    // A thousand different texts pass through, and the frequent one is used again after every
    // tenth. A cache that gave up the statement prepared first would lose it early; one that goes
    // by the last use keeps it.
    for (int i = 0; i < kTexts; ++i) {
        ASSERT_TRUE(db->queryNative(text(i)).ok);
        if (i % 10 == 0) {
            ASSERT_TRUE(db->queryNative(often).ok);
        }
    }
    QSet<QString> prepared;
    // Asks SQLite itself for the statements alive on the connection: a null start gives the first,
    // and each one leads to the next. A statement dropped from the cache but never finalized would
    // therefore be counted too.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db->handle(), nullptr); st; st = sqlite3_next_stmt(db->handle(), st))
        prepared << QString::fromUtf8(sqlite3_sql(st));
    EXPECT_LE(prepared.size(), 260);
    EXPECT_TRUE(prepared.contains(often));
    // The latest 200, numbers 800 to 999, must still be there, and the first 200 must be gone.
    // With the upper bound of 260 above, this fixes the size only roughly and leaves room to
    // change it a little.
    for (int i = kTexts - 200; i < kTexts; ++i) EXPECT_TRUE(prepared.contains(text(i))) << i;
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(prepared.contains(text(i))) << i;
    // and what is kept still answers
    ASSERT_TRUE(db->execNative("insert into K values (-1)").ok);
    // The table has changed since the statement was last run, so the row it now finds shows that a
    // kept statement is executed afresh and not answered from an old result.
    EXPECT_EQ(db->queryNative(often).packet.rows.size(), 1u);
}

}   // namespace

// The collation's order is Qt's case-folded order of the texts without their trailing blanks,
// whichever way it is reached (equal bytes, ASCII, caseless Chinese, or Qt itself): an index
// built under one and searched under the other would lose rows.
TEST(SqlCollation, OrdersAsQtsFoldingDoes)
{
    // Every text is compared with every other and with itself, in both orders. U+212A, the Kelvin
    // sign, folds to the letter k, so it must equal "K" although their bytes have nothing in
    // common. Pairs such as "主仓库A" and "主仓库a" differ only after the caseless part, where a
    // shortcut for Chinese has to give way.
    const QStringList texts = {"",
                               " ",
                               "a",
                               "A",
                               "ab",
                               "aB ",
                               "a b",
                               "_",
                               "K",
                               "k",
                               QString(QChar(0x212A)),
                               "主仓库",
                               "二号仓库",
                               "三号仓库",
                               "主仓库A",
                               "主仓库a",
                               "主仓",
                               "主 ",
                               "商品1",
                               "商品10",
                               "商品2",
                               "货B",
                               "货b",
                               "É",
                               "é",
                               "ß",
                               "SS",
                               "Ｂ",
                               "ｂ",
                               "𠀀",
                               "あ",
                               "ア",
                               "가"};
    // Takes off blanks at the end only; "a b" keeps its inner one, and " " becomes equal to the
    // empty text.
    const auto rtrim = [](QString t) {
        while (t.endsWith(' ')) t.chop(1);
        return t;
    };
    // QString::compare promises only the sign of its result, so it is reduced to -1, 0 or 1.
    // compareText is not reduced, which means it has to return exactly these values.
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const QString& x : texts)
        for (const QString& y : texts) {
            // The collation gets UTF-8 and the lengths are in bytes, so a Chinese character counts
            // as three here and not as one.
            const QByteArray a = x.toUtf8(), b = y.toUtf8();
            EXPECT_EQ(qm::sql::compareText(a.constData(), int(a.size()), b.constData(), int(b.size())),
                      sign(QString::compare(rtrim(x), rtrim(y), Qt::CaseInsensitive)))
                << x.toStdString() << " / " << y.toStdString();
        }
}

// What a money, float or integer column cannot hold is the statement's error, as it is written
// or converted, never a C++ exception through SQLite; the connection stays at rest and writes on.
TEST_F(ShopTable, ValuesBeyondTheirColumnsAreRefusedAndTheConnectionWritesOn)
{
    // As in the test of refusals, the third member is a part of the message. The values come from
    // literals, functions, a text, a subquery and a cast within the write, since each of them can
    // bring an infinity or a huge number to the column by its own way.
    const Case cases[] = {
        {"money past its range as a float", "update T set je=1e16 where id=1", "金额超出范围"},
        {"money past its range below zero", "update T set je=-1e16 where id=1", "金额超出范围"},
        {"money past its range as an integer", "update T set je=1000000000000000 where id=1", "金额超出范围"},
        {"money past 64 bits", "update T set je=9.3e18", "金额超出范围"},
        {"money of an infinity", "update T set je=1e999", "金额超出范围"},
        {"money of power()", "update T set je=power(10.0, 400)", "金额超出范围"},
        {"money of exp()", "update T set je=exp(1000)", "金额超出范围"},
        {"money of an infinite text", "update T set je=cast('inf' as float)", "金额超出范围"},
        {"money from a subquery", "update T set je=(select max(sl)*1e300 from T)", "金额超出范围"},
        {"money inserted", "insert into T (name, je) values ('x', 1e300)", "金额超出范围"},
        {"a cast to money inside a write", "update T set name=cast(sl*1e300 as money)", "金额超出范围"},
        {"a quantity of an infinity", "update T set sl=1e999", "数值超出范围"},
        {"an integer past 64 bits", "update T set n=1e300", "数值超出范围"},
        {"a text converted to int past 64 bits", "update T set name=convert(int, '1e300')", "Conversion failed"},
        {"a float converted to int past 64 bits", "update T set name=convert(int, 1e300)", "overflow"},
    };
    for (const Case& c : cases) {
        const Result r = db->exec(QString::fromUtf8(c.sql));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.sqlServer))) << c.what << ": " << r.error.toStdString();
        EXPECT_FALSE(db->inTransaction()) << c.what;
        // This write after each refusal shows that the connection still works. It adds 1 to row 3
        // each time, which the check after the loop counts on.
        EXPECT_TRUE(db->exec("update T set je=je+1 where id=3").ok) << c.what;
    }
    // Row 3 started at 12.3456 and gained 1 for each of the 15 cases, so it must be 27.3456. A
    // failed case that had changed the row, or a missing write, would show in this sum. Taking the
    // count from the table keeps it right when cases are added.
    EXPECT_EQ(answer("select je from T where id=3"), QString::number(12.3456 + double(std::size(cases)), 'g', 10));
    EXPECT_EQ(answer("select je from T where id=1"), "0.1");
    // the values of an insert's select are checked, its condition is left as it is
    EXPECT_TRUE(
        db->exec(
              "insert into T (name, je, n, sl) select 'y', 2, 3, 4.5 where not exists (select 1 from T where name='y')")
            .ok);
    EXPECT_EQ(answer("select n from T where name='y'"), "3");
    // the edge of the range itself is a sum a shop never reaches, but it is held
    EXPECT_TRUE(db->exec("update T set je=922337203685477 where id=2").ok);
    // Money is held as a 64-bit count of ten-thousandths, and 9223372036854775807 / 10000 is
    // 922337203685477.5807. This is therefore the largest whole amount that fits; one unit more
    // would not.
    EXPECT_EQ(answer("select je from T where id=2"), "922337203685477");
}

TEST_F(ShopTable, QueriesThatPassTheRangeOfMoneyAreRefusedInWords)
{
    // Conversions in a query and not in a write: the overflow comes up while rows are being read,
    // so both the collected and the streamed way have to turn it into an error and leave no
    // transaction open.
    const char* texts[] = {
        "select cast(je*1e300 as money) from T",
        "select convert(money, 1e300) from T",
        "select cast('1e300' as money) from T",
        "select convert(decimal(18,2), 1e999) from T",
    };
    for (const char* sql : texts) {
        const Result r = db->query(QString::fromUtf8(sql));
        EXPECT_FALSE(r.ok) << sql;
        QByteArray packet;
        const Result streamed = db->queryPacket(QString::fromUtf8(sql), 1 << 20, &packet);
        EXPECT_FALSE(streamed.ok) << sql;
        EXPECT_FALSE(db->inTransaction()) << sql;
    }
    // a decimal wider than money still converts
    EXPECT_EQ(answer("select convert(decimal(38,2), 1e20) from T where id=1").toDouble(), 1e20);
}

// A file another program wrote may hold what the column cannot: the cell reads as the nearest
// bound, the rest of the statement reads on, both when collected and when streamed.
TEST(SqlDatabase, AStoredValueBeyondItsColumnReadsAsTheNearestBound)
{
    using qm::Currency;
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(db->execNative("create table P (id int primary key, m money, n int)").ok);
    // Inserted natively, past the checks a translated write would make. Row 1 is too large in both
    // columns, row 2 too small in m, and row 3 is ordinary and has to come through unchanged after
    // them.
    ASSERT_TRUE(db->execNative("insert into P values (1, 1e15, 1e300), (2, -1e300, 5), (3, 2.5, 6)").ok);
    const Result r = db->query("select m, n from P order by id");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.packet.rows.size(), 3u);
    EXPECT_EQ(r.packet.rows[0][0].toCurrency(), qm::sql::kLargestMoney);
    // An integer cell is held to the range of 64 bits, not to that of int, so 1e300 reads as the
    // largest qint64.
    EXPECT_EQ(r.packet.rows[0][1].toInt(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(r.packet.rows[1][0].toCurrency(), qm::sql::kSmallestMoney);
    EXPECT_EQ(r.packet.rows[2][0].toCurrency(), Currency::fromRaw(25000));
    QByteArray packet;
    const Result streamed = db->queryPacket("select m from P order by id", 1 << 20, &packet);
    ASSERT_TRUE(streamed.ok) << streamed.error.toStdString();
    // Decoding brings the streamed values back into the form of the collected ones, so both can be
    // held against the same bounds.
    const qm::PacketContent decoded = qm::PacketCodec::decode(packet);
    ASSERT_EQ(decoded.rows.size(), 3u);
    EXPECT_EQ(decoded.rows[0][0].toCurrency(), qm::sql::kLargestMoney);
    EXPECT_EQ(decoded.rows[2][0].toCurrency(), Currency::fromRaw(25000));
}

// A statement left half stepped inside a read transaction holds its snapshot: settle() lets go
// of both, so that the connection sees what was written since.
TEST(SqlDatabase, SettleLetsGoOfAHalfReadStatementAndItsSnapshot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settle.db");
    QString error;
    auto writer = Database::open(path, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    ASSERT_TRUE(writer->execNative("create table S (n int)").ok);
    ASSERT_TRUE(writer->execNative("insert into S values (1), (2)").ok);
    auto reader = Database::open(path, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->execNative("begin").ok);
    // Prepared directly with SQLite, so the Database does not know this statement from its own
    // cache. settle() has to find it by the connection.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader->handle(), "select n from S", -1, &st, nullptr), SQLITE_OK);
    // One step puts the statement on its first row and fixes the snapshot: from here the open
    // transaction sees two rows, whatever is committed later.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // In WAL mode a writer need not wait for a reader, so this is committed while the other
    // connection still reads its old snapshot.
    ASSERT_TRUE(writer->execNative("insert into S values (3)").ok);
    EXPECT_TRUE(reader->settle());
    EXPECT_FALSE(reader->inTransaction());
    // settle() has reset the statement but not destroyed it. The handle still belongs to the one
    // who prepared it, who finalizes it next.
    EXPECT_FALSE(sqlite3_stmt_busy(st));
    sqlite3_finalize(st);
    const Result r = reader->queryNative("select count(*) from S");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The two first rows and the one written meanwhile. A snapshot still held would give 2.
    EXPECT_EQ(r.packet.rows[0][0].toInt(), 3);
}

// A method's own statement is handed no infinity or NaN: refused before it runs.
TEST(SqlDatabase, ABoundValueThatIsNoFiniteNumberIsRefused)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db) << error.toStdString();
    ASSERT_TRUE(db->execNative("create table Q (sl float, je money)").ok);
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        // Positional and named parameters are bound on different ways, native and translated, so
        // the bad value is tried on both.
        const Result r = db->execNative("insert into Q values (?1, ?2)", {qm::Value(bad), qm::Value(1.0)});
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_TRUE(r.error.contains(QStringLiteral("数值超出范围"))) << r.error.toStdString();
        const Result named = db->exec("insert into Q (sl, je) values (:sl, 1)", {{"sl", qm::Value(bad)}});
        EXPECT_FALSE(named.ok) << bad;
    }
    const Result count = db->queryNative("select count(*) from Q");
    ASSERT_TRUE(count.ok);
    EXPECT_EQ(count.packet.rows[0][0].toInt(), 0);
}

namespace {

// The test-only fault: the n-th write of the next write transaction fails as a failed write
// does, the transaction is rolled back whole, and the fault is spent.
TEST_F(ShopTable, AnArmedWriteFaultFailsThatWriteOfTheNextTransactionOnly)
{
    // Three writes of different kinds, so that the fault can strike the first, the middle and the
    // last one. Run whole, it adds one row and deletes one.
    const QString text =
        "insert into T (name) values ('a'); update T set n = 1 where name = 'a'; delete from T where id = 1";
    // Count and sum together, "3/9" at the start. The count alone would miss an update that was
    // kept, and also an insert and a delete that were both kept.
    const QString before = answer("select count(*) from T") + "/" + answer("select sum(n) from T");
    for (int n = 1; n <= 3; ++n) {
        qm::sql::failWriteOfNextTransaction(n);
        const Result r = db->exec(text);
        EXPECT_FALSE(r.ok) << n;
        EXPECT_EQ(r.error, "SQL error: disk I/O error") << n;
        EXPECT_EQ(answer("select count(*) from T") + "/" + answer("select sum(n) from T"), before) << n;
    }
    // reads do not count, and the fault is spent on the transaction that took it
    qm::sql::failWriteOfNextTransaction(1);
    // A read between arming and writing gives its normal answer and does not use up the fault; the
    // next write still meets it.
    EXPECT_EQ(answer("select count(*) from T"), "3");
    EXPECT_FALSE(db->exec("update T set n = n where id = 2").ok);
    EXPECT_TRUE(db->exec(text).ok);
    // With the fault spent, the same text runs whole: 3 rows, one more, one fewer.
    EXPECT_EQ(answer("select count(*) from T"), "3");
}

// Inside one transaction of three writes armed at the second: a write that fails once lets the
// third run, a disk that stays broken fails the third as well, and a failed COMMIT lets every
// write run and then keeps none of them; the next transaction is not armed.
TEST_F(ShopTable, AWriteFaultStrikesOnceOnwardOrAtTheCommit)
{
    using qm::sql::WriteFault;
    // writesOk lists what each of the three writes reports. For the fault at the commit all three
    // report success, so only the result of commit() tells that nothing was kept.
    const struct {
        const char* name;
        WriteFault how;
        std::vector<bool> writesOk;
    } cases[] = {
        {"once", WriteFault::Once, {true, false, true}},
        {"from then on", WriteFault::FromThenOn, {true, false, false}},
        {"at the commit", WriteFault::AtCommit, {true, true, true}},
    };
    const QString before = answer("select count(*) || '/' || sum(n) from T");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Armed before the transaction begins, because the fault is taken by the next one to start
        // writing. The 2 names the second write for the first two kinds.
        qm::sql::failWriteOfNextTransaction(2, c.how);
        Database::Transaction tx = db->transaction();
        ASSERT_TRUE(tx.ok());
        std::vector<bool> writesOk;
        for (const char* write :
             {"insert into T (name) values ('a')", "update T set n = 1", "delete from T where id = 1"})
            writesOk.push_back(db->exec(write).ok);
        EXPECT_EQ(writesOk, c.writesOk);
        if (c.how == WriteFault::AtCommit) {
            // The caller has to look at the result of commit(): no write before it gave any sign,
            // and error() holds the reason.
            EXPECT_FALSE(tx.commit());
            EXPECT_EQ(tx.error(), "SQL error: disk I/O error");
        } else {
            // A failed write leaves the transaction open here, with the first write still in it,
            // so it has to be rolled back to return to the state before.
            tx.rollback();
        }
        EXPECT_EQ(answer("select count(*) || '/' || sum(n) from T"), before);
        // Sets n to itself, so it changes nothing for the next round and only shows that this
        // transaction meets no fault.
        EXPECT_TRUE(db->exec("update T set n = n where id = 2").ok);
    }
}

}   // namespace

namespace {

// The interrupt check stops a text while it is being translated, as it stops its statements:
// however a Database translates a text (to read it, to run it, to ask whether it only reads,
// to show it), the check is asked and the call fails with its reason. The text names a table
// that is not there, so that only a translation stopped before SQLite sees it answers so.
TEST(SqlDatabase, TheInterruptCheckStopsATranslation)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    // The list has 20,001 literals and 20,000 commas, about 40,000 tokens. That is enough for the
    // check to be asked several times, as it is asked every few thousand, and still under
    // kMaxStatementTokens, so the text is not refused for its length.
    QString text = QStringLiteral("select * from Missing where id in ('a'");
    for (int i = 0; i < 20000; ++i) text += QStringLiteral(", 'a'");
    text += QLatin1Char(')');
    const QString reason = QStringLiteral("执行超过 1 秒的时间限制，已停止。请缩小查询范围后再试。");
    int asked = 0;
    // The first question gets an empty answer and later ones the reason, so the stop falls in the
    // middle of the work and not before it has begun. The check refers to locals of this test that
    // are destroyed before db, and it is taken off again below.
    db->setInterruptCheck([&] { return ++asked > 1 ? reason : QString(); });
    // Each entry returns the error its call gives. readsOnly() has no error to give: a stopped
    // translation makes it answer false, and that is turned into the reason so that all five can
    // be compared alike.
    const std::pair<const char*, std::function<QString()>> ways[] = {
        {"query", [&] { return db->query(text).error; }},
        {"queryPacket",
         [&] {
             QByteArray packet;
             return db->queryPacket(text, 1 << 20, &packet).error;
         }},
        {"exec", [&] { return db->exec(text).error; }},
        {"translate",
         [&] {
             QString e;
             db->translate(text, &e);
             return e;
         }},
        {"readsOnly", [&] { return db->readsOnly(text) ? QStringLiteral("reads only") : reason; }},
    };
    for (const auto& [what, run] : ways) {
        SCOPED_TRACE(what);
        // A translation found in the cache would not ask the check at all, so each way starts with
        // an empty cache and its own count.
        qm::sql::clearTranslationCache();
        asked = 0;
        EXPECT_EQ(run(), reason);
        // More than one question shows that the translation went on after the first answer and was
        // stopped by a later one.
        EXPECT_GT(asked, 1);
    }
    // nothing stopped was kept: without the check the text translates, and SQLite answers it
    db->setInterruptCheck({});
    EXPECT_FALSE(db->translate(text, &error).isEmpty()) << error.toStdString();
    // The message now comes from SQLite, which does not find the table. The same text gave the
    // time limit's reason before, so the earlier calls had ended before SQLite saw it.
    EXPECT_TRUE(db->query(text).error.contains("Missing")) << db->query(text).error.toStdString();
}

}   // namespace
