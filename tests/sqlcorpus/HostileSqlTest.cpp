// Client texts as a careless shop and an attacker write them, sent to the real server: whatever
// a text does inside a statement (a value past its column, a conversion past its type, a
// function at its limits, a long or nested or stacked text, odd characters) is that call's
// refusal or answer, never an Exception frame, and afterwards the writer still books, a new
// connection reads what was booked, and every table of the account set still reads.
#include "backoffice/reports/tests/CounterSales.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Connection.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/OpeningStock.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"
#include <QStringList>
#include <gtest/gtest.h>

using namespace qm;
using qm::reports::test::CounterLine;

namespace {

constexpr const char* kCashier = "收银员小陈";
const QString kSold = QStringLiteral("FZSOLD");       // the goods every check sells one of
const QString kTarget = QStringLiteral("FZTARGET");   // the goods the hostile texts write to

// One connection of its own: signed in as an operator, or not at all.
struct Station {
    rpc::Connection connection;
    std::unique_ptr<TServerMethods1Client> client;
    QString account;
    QString reply;

    Station(const qm::testing::TestServer& server, const QString& operatorName) : account(server.account())
    {
        const QString user = QStringLiteral("fz-")
            + (operatorName.isEmpty() ? QStringLiteral("anonymous") : QStringLiteral("op"));
        connection.setParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        connection.setParam(QStringLiteral("Port"), QString::number(server.port()));
        connection.setParam(QStringLiteral("DSAuthenticationUser"), user);
        connection.setParam(QStringLiteral("DSAuthenticationPassword"), server.password());
        connection.open();
        client = std::make_unique<TServerMethods1Client>(&connection);
        if (!operatorName.isEmpty()
            && !qm::testing::proveAndSignIn(*client, account, operatorName,
                                            qm::testing::passwordOf(server, operatorName), user, &reply))
            ADD_FAILURE() << reply.toStdString();
    }

    // What the server answered, or "EXCEPTION …" when it answered with an Exception frame.
    struct Answer {
        int code = 0;
        QString text;
        bool exception = false;
    };
    Answer exec(const QString& sql)
    {
        try {
            const int code = client->Exe_SQL(account, reply, sql);
            return {code, reply, false};
        } catch (const std::exception& e) {
            return {-1, QString::fromUtf8(e.what()), true};
        }
    }
    Answer query(const QString& sql, DataSet* rows = nullptr)
    {
        try {
            OleVariant v;
            const int code = client->GetSearchData(account, reply, sql, v);
            if (code == 0 && rows) v.loadInto(*rows);
            return {code, reply, false};
        } catch (const std::exception& e) {
            return {-1, QString::fromUtf8(e.what()), true};
        }
    }
    // The first cell of the first row; "REFUSED …" when refused.
    QString first(const QString& sql)
    {
        DataSet ds;
        const Answer a = query(sql, &ds);
        if (a.exception) return QStringLiteral("EXCEPTION ") + a.text;
        if (a.code != 0) return QStringLiteral("REFUSED ") + a.text;
        if (ds.recordCount() == 0) return QStringLiteral("NO ROWS");
        ds.first();
        return ds.field(0).isNull() ? QStringLiteral("NULL") : ds.field(0).asString();
    }
};

class HostileSql : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        server().signIn();
        for (const QString& id : {kSold, kTarget}) {
            const QString q = sql::quote(id);
            DataSet ds;
            ASSERT_TRUE(Select_SQL("select count(*) from PartBasic where P_ID=" + q, ds));
            ds.first();
            if (ds.field(0).asInteger() > 0) {
                // what another test's texts left of the target
                ASSERT_TRUE(Exec_SQL("update PartBasic set P_RetailPrice=100 where P_ID=" + q));
                continue;
            }
            ASSERT_TRUE(qm::testing::execStraight(
                "insert into PartBasic (P_ID, P_Name, P_Unit, P_RetailPrice, Lately_PurchasePrice, Kc_SP, P_StopUse)"
                " values ("
                + q + ", " + sql::quote("测试商品" + id) + ", '个', 100, 60, 0, 0)"));
            qm::testing::openingStock(id, 60, 100000);
        }
    }

    double m_stock = -1;   // of kSold, as last read

    static QString stockOf(Station& s, const QString& goods)
    {
        return s.first("select sum(Part_SL) from Stock where P_ID=" + sql::quote(goods));
    }

    // One unit sold at the counter, and a connection opened afresh (before any sign-in, as the
    // counter's first start reads) sees the stock one less.
    void expectASaleBooksAndIsSeen(const QString& after)
    {
        if (m_stock < 0) {
            Station first(server(), QString());
            m_stock = stockOf(first, kSold).toDouble();
        }
        QString reply;
        EXPECT_EQ(qm::reports::test::book(QStringLiteral("2026-12-17 10:00:00"), {{kSold, 1, 100}}, &reply), 0)
            << "after " << after.left(300).toStdString() << ": " << reply.toStdString();
        Station fresh(server(), QString());
        const QString now = stockOf(fresh, kSold);
        EXPECT_EQ(now.toDouble(), m_stock - 1) << now.toStdString() << " after " << after.left(300).toStdString();
        m_stock = now.toDouble();
    }

    // Every table of the account set reads whole.
    static void expectEveryTableReads(Station& s, const QString& after)
    {
        DataSet tables;
        ASSERT_EQ(s.query(QStringLiteral("select name from sysobjects where xtype='U'"), &tables).code, 0)
            << s.reply.toStdString();
        int read = 0;
        for (tables.first(); !tables.eof(); tables.next()) {
            const QString t = tables.field(0).asString();
            const Station::Answer a = s.query("select * from " + t);
            EXPECT_FALSE(a.exception) << t.toStdString() << " after " << after.left(300).toStdString();
            EXPECT_EQ(a.code, 0) << t.toStdString() << ": " << a.text.toStdString() << " after "
                                 << after.left(300).toStdString();
            ++read;
        }
        EXPECT_GT(read, 20);
    }
};

// The four texts found from outside: each is refused in words, the other operators' writers and
// the readers go on, and what was booked is what is read. The writes go as the clerk, who holds
// the rights of the forms that write those columns (the cashier's are refused by his rights
// before their values are looked at); the reads as the cashier.
TEST_F(HostileSql, TextsThatOnceStoppedTheServerAreRefusedAndTheServerGoesOn)
{
    const QString target = sql::quote(kTarget);
    struct Case {
        const char* what;
        QString sql;
        bool write;
        const char* refusal;
    };
    const Case cases[] = {
        {"a ledger price past money", "update StockChange set dj=1e16 where P_ID=" + target, true, "金额超出范围"},
        {"a retail price of 1e300", "update PartBasic set P_RetailPrice=1e300 where P_ID=" + target, true,
         "金额超出范围"},
        {"a retail price of -1e16", "update PartBasic set P_RetailPrice=-1e16 where P_ID=" + target, true,
         "金额超出范围"},
        {"a retail price past 64 bits", "update PartBasic set P_RetailPrice=9.3e18 where P_ID=" + target, true,
         "金额超出范围"},
        {"a retail price of power()", "update PartBasic set P_RetailPrice=power(10.0, 400) where P_ID=" + target, true,
         "金额超出范围"},
        {"a retail price of exp()", "update PartBasic set P_RetailPrice=exp(1000) where P_ID=" + target, true,
         "金额超出范围"},
        {"an infinite retail price", "update PartBasic set P_RetailPrice=cast('inf' as float) where P_ID=" + target,
         true, "金额超出范围"},
        {"a settlement's amount", "update Wxjl set Wxjl_Qj_je=1e300 where 1=1", true, "金额超出范围"},
        {"a price from a subquery",
         "update PartBasic set P_RetailPrice=(select max(P_RetailPrice)*1e300 from PartBasic) where P_ID=" + target,
         true, "金额超出范围"},
        {"a price of 1e15 that would poison its column", "update PartBasic set P_RetailPrice=1e15 where P_ID=" + target,
         true, "金额超出范围"},
        {"a read past money", "select cast(P_RetailPrice*1e300 as money) from PartBasic", false, "金额超出范围"},
    };
    Station cashier(server(), QString::fromUtf8(kCashier));
    Station clerk(server(), QStringLiteral("张伟"));
    Station admin(server(), QStringLiteral("admin"));
    Station anonymous(server(), QString());
    int alarm = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Station::Answer a = c.write ? clerk.exec(c.sql) : cashier.query(c.sql);
        EXPECT_FALSE(a.exception) << a.text.toStdString();
        EXPECT_NE(a.code, 0);
        EXPECT_TRUE(a.text.contains(QString::fromUtf8(c.refusal))) << a.text.toStdString();
        if (!c.write) {
            // before sign-in too, on a reader of the pool
            const Station::Answer b = anonymous.query(c.sql);
            EXPECT_FALSE(b.exception) << b.text.toStdString();
            EXPECT_NE(b.code, 0);
        }
        // another operator's writer at once (the stock alarm's bound, which admin's texts may
        // write), and reads that see it
        const QString bound = QString::number(++alarm);
        const Station::Answer w = admin.exec("update PartBasic set P_StockUp=" + bound + " where P_ID=" + target);
        EXPECT_EQ(w.code, 0) << w.text.toStdString();
        EXPECT_EQ(anonymous.first("select P_StockUp from PartBasic where P_ID=" + target), bound);
        EXPECT_EQ(cashier.first("select P_RetailPrice from PartBasic where P_ID=" + target), "100");
        expectASaleBooksAndIsSeen(c.sql);
    }
    expectEveryTableReads(cashier, QStringLiteral("the refused texts"));
}

// A cashier's changed password is what the next sign-in meets, after a read that failed
// inside its statement on the reader the sign-in then takes.
TEST_F(HostileSql, AFailedReadLeavesNoReaderInThePast)
{
    Station anonymous(server(), QString());
    const QString text = QStringLiteral("select cast(P_RetailPrice*1e300 as money) from PartBasic");
    for (int i = 0; i < 3; ++i) EXPECT_NE(anonymous.query(text).code, 0);
    qm::testing::setPassword(server(), QString::fromUtf8(kCashier), QStringLiteral("xiaochen"));
    {
        Station cashier(server(), QString::fromUtf8(kCashier));
        ASSERT_EQ(cashier
                      .exec(QStringLiteral("update Users set U_Pass='xiaochen-new' where U_Name=")
                            + sql::quote(QString::fromUtf8(kCashier)))
                      .code,
                  0)
            << cashier.reply.toStdString();
    }
    for (int i = 0; i < 3; ++i) EXPECT_NE(anonymous.query(text).code, 0);
    const QString cashierName = QString::fromUtf8(kCashier);
    QString reply;
    Station oldPassword(server(), QString());
    EXPECT_FALSE(qm::testing::proveAndSignIn(*oldPassword.client, oldPassword.account, cashierName,
                                             QStringLiteral("xiaochen"), QStringLiteral("fz-anonymous"), &reply));
    Station newPassword(server(), QString());
    ASSERT_TRUE(qm::testing::proveAndSignIn(*newPassword.client, newPassword.account, cashierName,
                                            QStringLiteral("xiaochen-new"), QStringLiteral("fz-anonymous"), &reply))
        << reply.toStdString();
    // the password as the demo set has it, for the tests after this one
    EXPECT_EQ(
        newPassword.exec(QStringLiteral("update Users set U_Pass='xiaochen' where U_Name=") + sql::quote(cashierName))
            .code,
        0)
        << newPassword.reply.toStdString();
    expectASaleBooksAndIsSeen(text);
}

// A sale whose only line moves nothing books nothing: it is refused before anything is written.
TEST_F(HostileSql, ACounterSaleWithoutAUnitMovedIsRefused)
{
    Station anonymous(server(), QString());
    const QString documents = QStringLiteral("select count(*) from PJ_CK");
    const QString before = anonymous.first(documents);
    const QList<QList<CounterLine>> sales = {
        {{kSold, 0, 100}},
        {{kSold, 0, 100}, {kSold, 0, 50}},
    };
    for (const auto& lines : sales) {
        QString reply;
        EXPECT_NE(qm::reports::test::book(QStringLiteral("2026-12-17 10:00:00"), lines, &reply), 0)
            << reply.toStdString();
        EXPECT_TRUE(reply.contains(QStringLiteral("数量不为 0"))) << reply.toStdString();
    }
    EXPECT_EQ(anonymous.first(documents), before);
    expectASaleBooksAndIsSeen(QStringLiteral("the sales without a unit"));
}

// ---------------------------------------------------------------- the generated corpus

// Values at and past the limits of every type the texts meet.
const QStringList& extremeValues()
{
    static const QStringList v = {
        "1e16",
        "-1e16",
        "9.3e18",
        "1e300",
        "-1e300",
        "1e999",
        "-1e999",
        "1e-300",
        "922337203685477",
        "922337203685478",
        "-922337203685478",
        "9223372036854775807",
        "-9223372036854775808",
        "9223372036854775808",
        "0.00005",
        "2147483648",
        "power(10.0, 400)",
        "exp(1000)",
        "cast('inf' as float)",
        "cast('-inf' as float)",
        "cast('nan' as float)",
        "cast('1e300' as float)",
        "'1e300'",
        "'9223372036854775808'",
        "'abc'",
        "''",
        "null",
        "1/0",
        "0x7fffffffffffffff",
        "(select max(P_RetailPrice)*1e300 from PartBasic)",
        "(select count(*) from PartBasic)*1e300",
    };
    return v;
}

// Where a value goes: written to a column of each kind, converted, or handed to a function.
const QStringList& valueTemplates()
{
    static const QStringList t = {
        "update PartBasic set P_RetailPrice=%1 where P_ID='FZTARGET'",
        "update PartBasic set P_RetailPrice=P_RetailPrice*%1 where P_ID='FZTARGET'",
        "update StockChange set dj=%1 where P_ID='FZTARGET'",
        "update PartBasic set Kc_SP=%1 where P_ID='FZTARGET'",
        "update PartBasic set P_Name=%1 where P_ID='FZTARGET'",
        "select cast(%1 as money)",
        "select convert(int, %1)",
        "select convert(decimal(18,2), %1)",
        "select cast(%1 as varchar(20))",
        "select str(%1, 30, 4)",
        "select %1 * %1 + %1 from PartBasic",
        "select sum(P_RetailPrice * %1) from PartBasic",
        "select replicate('x', %1)",
        "select dateadd(day, %1, '2026-01-01')",
        "select round(%1, 2), abs(%1), floor(%1), ceiling(%1)",
    };
    return t;
}

// Texts long, nested, stacked and of odd characters.
QStringList shapedTexts()
{
    QStringList out;
    for (int depth : {10, 200, 1100}) out << "select " + QString(depth, '(') + "1" + QString(depth, ')');
    for (int depth : {5, 60}) {
        QString s = QStringLiteral("select 1");
        for (int i = 0; i < depth; ++i) s = "select (" + s + ")";
        out << s;
    }
    out << "select '" + QString(200000, 'x') + "'";
    out << "select len(replicate('" + QString(5000, QChar(0x4E2D)) + "', 8000))";
    QString unions = QStringLiteral("select 1");
    for (int i = 0; i < 600; ++i) unions += QStringLiteral(" union all select 1");
    out << unions;
    out << QStringLiteral("select 'a") + QChar(0) + QStringLiteral("b'");
    out << QStringLiteral("update PartBasic set P_Name='a") + QChar(0) + QStringLiteral("b' where P_ID='FZTARGET'");
    out << QStringLiteral("update PartBasic set P_Name=N'") + QChar(0xD800) + QStringLiteral("' where P_ID='FZTARGET'");
    out << QStringLiteral("select N'") + QChar(0xFFFF) + QChar(0xFEFF) + QChar(0x202E) + QStringLiteral("'");
    out << QStringLiteral("select char(0), char(255), nchar(65535)");
    out << QStringLiteral("select '\x01\x02\x1b[31m'");
    out << QStringLiteral("select 1; update PartBasic set P_RetailPrice=1e300 where P_ID='FZTARGET'");
    out << QStringLiteral("update PartBasic set P_RetailPrice=1 where P_ID='FZTARGET'; select cast(1e300 as money)");
    out << QStringLiteral("update PartBasic set P_RetailPrice=100 where P_ID='FZTARGET'; update StockChange set "
                          "dj=1e300 where P_ID='FZTARGET'");
    out << QStringLiteral("begin transaction; update PartBasic set P_RetailPrice=1e300 where P_ID='FZTARGET'");
    out << QStringLiteral("select * from PartBasic where P_RetailPrice > 1e300 or P_RetailPrice < -1e300");
    out << QStringLiteral("select datediff(day, '0001-01-01', '9999-12-31'), dateadd(year, 2147483647, getdate())");
    out << QStringLiteral("select left('abc', 2147483647), right('abc', -1), substring('abc', -2147483648, 3)");
    out << QStringLiteral("select space(2147483647)");
    out << QStringLiteral("select charindex('a', 'abc', 9223372036854775807)");
    out << QStringLiteral("select stuff('abc', 2, 9223372036854775807, 'x')");
    out << QStringLiteral("select cast('2026-13-45' as datetime)");
    out << QStringLiteral("select convert(varchar(8000), 1e308, 120)");
    out << QStringLiteral("select avg(P_RetailPrice * 1e300) from PartBasic");
    out << QStringLiteral("select like('%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%b', replicate('a', 8000))");
    return out;
}

// Every value in every place, then the shaped texts: the corpus grows with each list.
QStringList hostileCorpus()
{
    QStringList out;
    for (const QString& t : valueTemplates())
        for (const QString& v : extremeValues()) out << t.arg(v);
    out << shapedTexts();
    return out;
}

// Each text through both generic methods; whatever they answer, the server goes on.
TEST_F(HostileSql, NoTextOfTheCorpusHarmsTheServer)
{
    const QStringList corpus = hostileCorpus();
    ASSERT_GT(corpus.size(), 300);
    Station cashier(server(), QString::fromUtf8(kCashier));
    Station fresh(server(), QString());
    int accepted = 0;
    for (const QString& text : corpus) {
        const Station::Answer w = cashier.exec(text);
        const Station::Answer r = cashier.query(text);
        EXPECT_FALSE(w.exception) << text.left(300).toStdString() << ": " << w.text.toStdString();
        EXPECT_FALSE(r.exception) << text.left(300).toStdString() << ": " << r.text.toStdString();
        expectASaleBooksAndIsSeen(text);
        // a text that was taken wrote what it wrote: what it left must still read
        if (w.code == 0) {
            ++accepted;
            EXPECT_NE(fresh.first(QStringLiteral("select P_RetailPrice from PartBasic where P_ID='FZTARGET'")).left(9),
                      QStringLiteral("EXCEPTION"));
            EXPECT_EQ(fresh.query(QStringLiteral("select * from PartBasic")).code, 0) << text.left(300).toStdString();
            EXPECT_EQ(cashier.query(QStringLiteral("select * from StockChange")).code, 0)
                << text.left(300).toStdString();
        }
    }
    EXPECT_GT(accepted, 0);
    expectEveryTableReads(cashier, QStringLiteral("the corpus"));
}

}   // namespace
