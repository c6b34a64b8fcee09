// Numbering, opening stock and opening debts, the migration's data fixes, the invariants.
#include "server/posting/KeyLookups.h"
#include "server/posting/Ledger.h"
#include "server/posting/tests/PostingFixture.h"
#include "server/schema/Schema.h"
#include "tests/fixture/QueryPlan.h"

#include <QDate>

using namespace qm::posting;
using qm::Currency;

namespace {

// The empty subclass gives these tests a suite name of their own; db, admin, scalar(), text(),
// fingerprint() and expectInvariants() come from the fixture.
class Posting : public qm::posting::test::PostingFixture {};

// The date is read at each call and written without separators, so on 16 December 2026 the first
// CK number is CK202612160001.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

TEST_F(Posting, DemoAccountSetHoldsTheInvariants)
{
    expectInvariants("demo");
    // Other tests build on this opening lot of 10 units: the moving average below starts from it,
    // and the invariant test damages the stock that rests on it.
    EXPECT_EQ(scalar("select T_SL from StockChange where id = 'QC00001'"), 10);
    // The remaining quantity of a lot has to be a floating type, since fractional quantities such
    // as 2.5 are booked.
    EXPECT_EQ(db->columnType("StockChange", "T_SL"), QStringLiteral("float"));
}

// nextNumber has to remember the numbers it has handed out as well as look for those in use. 0001
// is never stored in one of the four tables, yet the next number asked for is past it.
TEST_F(Posting, NumbersFollowTheDayAndSkipNumbersInUse)
{
    QString number, error;
    ASSERT_TRUE(nextNumber(*db, "CK", &number, &error)) << error.toStdString();
    EXPECT_EQ(number, "CK" + today() + "0001");
    // A number already taken in any of the four tables is skipped.
    struct Taken {
        const char* sql;
    };
    // Each statement puts the same generated number into one table, so a table left out of
    // nextNumber's search shows up by its own SQL text in the failure message.
    const Taken taken[] = {{"insert into PJ_CK (id) values (?1)"},
                           {"insert into PJ_RK (id) values (?1)"},
                           {"insert into StockChange (id) values (?1)"},
                           {"insert into TempSheet (id) values (?1)"}};
    // Starts at 2 because 0001 was handed out above. Each round occupies one number and receives
    // the one after it: 0002 is stored and 0003 comes back, then 0004 and 0005, up to 0008 and
    // 0009. Hence the step of 2.
    int seq = 2;
    for (const Taken& t : taken) {
        const QString next = "CK" + today() + QString::number(seq).rightJustified(4, '0');
        ASSERT_TRUE(db->execNative(QString::fromUtf8(t.sql), {next}).ok);
        ASSERT_TRUE(nextNumber(*db, "CK", &number, &error));
        EXPECT_EQ(number, "CK" + today() + QString::number(seq + 1).rightJustified(4, '0')) << t.sql;
        seq += 2;
    }
    ASSERT_TRUE(nextNumber(*db, "XT", &number, &error));
    EXPECT_EQ(number, "XT" + today() + "0001");                     // every prefix counts on its own
    // Ten letters, eight digits of date and four of sequence make 22 characters, so the call must
    // fail rather than hand out a shortened number.
    EXPECT_FALSE(nextNumber(*db, "ABCDEFGHIJ", &number, &error));   // over 20 characters
}

TEST_F(Posting, OpeningStockBooksLotsStockAndMovingAverage)
{
    QString number, error;
    // One call books three lines under one number: goods that are in stock already, a single unit
    // with a serial, and a fractional quantity without one.
    ASSERT_TRUE(bookOpeningStock(*db, admin,
                                 {{"00001", "主仓库", 5, Currency::fromInt(1200), "", "补录"},
                                  {"00001", "门市仓库", 1, Currency::fromInt(1100), "SN-1", ""},
                                  {"00002", "门市仓库", 2.5, Currency::fromDouble(250), "", ""}},
                                 &number, &error))
        << error.toStdString();
    EXPECT_TRUE(number.startsWith("QC" + today()));
    // 10 at 1050 and 5 at 1200: 15 at 1100.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00001' and W_Name = '主仓库'"), 15);
    EXPECT_EQ(scalar("select Part_CB from Stock where P_ID = '00001' and W_Name = '主仓库'"), 1100);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = '00002' and W_Name = '门市仓库'"), 2.5);
    const QString rows = QStringLiteral("from StockChange where id = '%1'").arg(number);
    EXPECT_EQ(scalar("select count(*) " + rows), 3);
    // 5 + 1 + 2.5 over the three rows of the document.
    EXPECT_EQ(scalar("select sum(T_SL) " + rows), 8.5);
    // Stock rows end in 帐 while the opening debts further down are stamped 期初建账 with 账. The two
    // texts are different strings, so a query for one does not find the other.
    EXPECT_EQ(text("select Ztsm " + rows), "期初建帐");
    // KC_sl holds the stock after the row was booked, 10 + 5, whereas Cb_Old on the next line
    // holds the average cost before it, 1050.
    EXPECT_EQ(scalar("select KC_sl " + rows + " and W_Name = '主仓库'"), 15);
    EXPECT_EQ(scalar("select Cb_Old " + rows + " and W_Name = '主仓库'"), 1050);
    EXPECT_EQ(text("select U_Name " + rows), "admin");
    expectInvariants("opening stock");
}

TEST_F(Posting, OpeningStockRefusesBadLinesAndWritesNothing)
{
    QString number, error;
    // Puts SN-IN into stock in 主仓库. The "serial in stock" case offers it again in the other
    // warehouse, which shows that a serial is looked for across warehouses.
    ASSERT_TRUE(
        bookOpeningStock(*db, admin, {{"00002", "主仓库", 1, Currency::fromInt(1), "SN-IN", ""}}, &number, &error));
    struct Case {
        const char* name;
        std::vector<OpeningStockLine> lines;
        const char* message;
    };
    // The messages are compared as parts of the error text, so a case may give just the piece that
    // matters, as the last one does with 99999. That last case has a valid first line: all lines
    // must be checked before the first is written.
    const Case cases[] = {
        {"unknown goods", {{"99999", "主仓库", 1, Currency::fromInt(1), "", ""}}, "商品编码 99999 不存在！"},
        {"unknown warehouse", {{"00001", "无此仓库", 1, Currency::fromInt(1), "", ""}}, "仓库 无此仓库 不存在！"},
        {"zero quantity", {{"00001", "主仓库", 0, Currency::fromInt(1), "", ""}}, "数量必须大于 0"},
        {"negative quantity", {{"00001", "主仓库", -2, Currency::fromInt(1), "", ""}}, "数量必须大于 0"},
        {"not kept in stock", {{"00003", "主仓库", 1, Currency::fromInt(1), "", ""}}, "不是库存商品"},
        {"serial in stock", {{"00002", "门市仓库", 1, Currency::fromInt(1), "SN-IN", ""}}, "序列号 SN-IN 已经在库存中"},
        {"serial twice",
         {{"00001", "主仓库", 1, Currency::fromInt(1), "S2", ""},
          {"00001", "主仓库", 1, Currency::fromInt(1), "S2", ""}},
         "序列号 S2 重复"},
        {"serial of quantity 2", {{"00001", "主仓库", 2, Currency::fromInt(1), "S3", ""}}, "每行数量必须为 1"},
        {"good line then a bad one",
         {{"00001", "主仓库", 1, Currency::fromInt(1), "", ""}, {"99999", "主仓库", 1, Currency::fromInt(1), "", ""}},
         "99999"},
    };
    for (const Case& c : cases) {
        const QString before = fingerprint();
        {
            qm::sql::Database::Transaction tx = db->transaction();   // as the dispatcher runs a call
            // Emptied for each case, so that the text of the previous refusal cannot satisfy the
            // check below.
            error.clear();
            EXPECT_FALSE(bookOpeningStock(*db, admin, c.lines, &number, &error)) << c.name;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
            // Compared while the transaction is still open. After it ends, undone writes would
            // look the same as none, and a refusal that came too late would go unnoticed.
            EXPECT_EQ(fingerprint(), before) << c.name << " wrote before refusing";
        }
        // The transaction has left its scope without a commit, and the data must still be as it
        // was before the case.
        EXPECT_EQ(fingerprint(), before) << c.name;
    }
}

TEST_F(Posting, OpeningDebtsAreDocumentsAndSetTheBalance)
{
    QString number, error;
    // A customer's opening debt becomes a row in PJ_CK and a supplier's gets a QG number; in both
    // cases the partner's stored balance moves with it.
    ASSERT_TRUE(bookOpeningDebt(*db, admin, PartnerSide::Customer, "K0002", "广州新星网吧", Currency::fromInt(500),
                                &number, &error))
        << error.toStdString();
    EXPECT_TRUE(number.startsWith("QK" + today()));
    EXPECT_EQ(text("select sm from PJ_CK where id = '" + number + "'"), "期初建账");
    // Kind 3 marks the document as an opening debt, apart from ordinary sales documents.
    EXPECT_EQ(scalar("select Dj_zt from PJ_CK where id = '" + number + "'"), 3);
    EXPECT_EQ(scalar("select C_Money from CustomerBasic where C_ID = 'K0002'"), 500);
    // A negative amount is allowed: here the balance of the supplier becomes -300, the same sign
    // an overpayment gives.
    ASSERT_TRUE(bookOpeningDebt(*db, admin, PartnerSide::Supplier, "G0001", "广州华硕代理商", Currency::fromInt(-300),
                                &number, &error));
    EXPECT_TRUE(number.startsWith("QG" + today()));
    EXPECT_EQ(scalar("select Provide_Money from ProvideBasic where Provide_id = 'G0001'"), -300);
    const QString before = fingerprint();
    // An amount of zero succeeds without a document. number still holds the supplier's QG number
    // at this point, so finding it empty afterwards proves that the call clears it.
    ASSERT_TRUE(bookOpeningDebt(*db, admin, PartnerSide::Customer, "K0001", "零售客户", Currency(), &number, &error));
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(fingerprint(), before);
    EXPECT_FALSE(
        bookOpeningDebt(*db, admin, PartnerSide::Supplier, "G9999", "", Currency::fromInt(1), &number, &error));
    EXPECT_EQ(error, "供货商 G9999 不存在！");
    expectInvariants("opening debts");
}

// Each piece of damage is made straight in the tables, past the booking functions, so that the
// stored figures no longer agree with one another.
TEST_F(Posting, InvariantsNameWhatIsOff)
{
    // This one change causes two of the four violations: 9 units no longer match the lots of 10,
    // and the stock value is off along with the quantity.
    ASSERT_TRUE(db->execNative("update Stock set Part_SL = 9 where P_ID = '00001'").ok);
    ASSERT_TRUE(db->execNative("update CustomerBasic set C_Money = 5 where C_ID = 'K0001'").ok);
    // Two open rows carry the same serial D1, though a unit can be in stock once at most.
    ASSERT_TRUE(
        db->execNative(
              "insert into StockChange (id, Zt, P_ID, W_Name, ch, T_SL) values ('X1', 2, 'Z', '主仓库', 'D1', 1),"
              " ('X2', 2, 'Z', '主仓库', 'D1', 1)")
            .ok);
    // The stock row of 2 matches the two open rows of Z, so the doubled serial is reported alone
    // and not together with a quantity mismatch.
    ASSERT_TRUE(db->execNative("insert into Stock (W_Name, P_ID, Part_SL) values ('主仓库', 'Z', 2)").ok);
    const auto v = invariantViolations(*db);
    // Fatal on purpose, since the checks below read entries 0 to 3. They also fix the order: stock
    // quantity, stock value, serials, then balances.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(v[0].contains("00001"));
    EXPECT_TRUE(v[1].contains("00001") && v[1].contains("stock value")) << v[1].toStdString();
    EXPECT_TRUE(v[2].contains("serial D1"));
    EXPECT_TRUE(v[3].contains("K0001"));
}

// An account set from before the engine: opening rows without lots, a customer balance
// without documents. The migration gives the rows their lots and the balance a document.
TEST(PostingMigration, GivesOldOpeningRowsLotsAndOldBalancesADocument)
{
    QString error;
    // The database is opened directly so that its schema can be stopped at an early version and
    // filled with old data before the remaining migrations run.
    auto db = qm::sql::Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    // The version table is made by hand because the first migrations are applied one by one here
    // and not through migrate().
    ASSERT_TRUE(
        db->execNative("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, name TEXT, applied TEXT)").ok);
    for (const auto& m : qm::schema::migrations()) {
        // Stops at the first number from 4 upwards, which relies on migrations() being in
        // ascending order.
        if (m.number >= 4) break;
        ASSERT_TRUE(db->exec(QString::fromUtf8(m.sql)).ok) << m.number;
        // Records the step as done, so that migrate() goes on from version 4 and does not create
        // the same tables twice.
        ASSERT_TRUE(db->execNative("insert into schema_version (version) values (?1)", {m.number}).ok);
    }
    // The row booked 4 units in Sl but has 0 left in T_SL, so the 4 units in Stock have no open
    // lot behind them.
    ASSERT_TRUE(db->exec("insert into StockChange (id, Zt, Ztsm, P_ID, Sl, W_Name, T_SL, ch) values ('QC1', 1, "
                         "'期初建帐', 'A', 4, 'W', 0, '')")
                    .ok);
    ASSERT_TRUE(db->exec("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('W', 'A', 4, 1)").ok);
    ASSERT_TRUE(db->exec("insert into CustomerBasic (C_ID, C_Name, C_Money) values ('K1', '老客户', 700)").ok);
    // A supplier who is owed nothing needs no document; the count of PJ_RK below must therefore
    // stay at 0.
    ASSERT_TRUE(
        db->exec("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Money) values ('G1', '老供应商', 0)").ok);
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    EXPECT_EQ(qm::schema::currentVersion(*db), qm::schema::latestVersion());
    const auto r = db->queryNative("select YS_je, sm, Dj_zt from PJ_CK where C_id = 'K1'");
    ASSERT_EQ(r.packet.rows.size(), 1u);
    EXPECT_EQ(r.packet.rows[0][0].toDouble(), 700);
    EXPECT_EQ(r.packet.rows[0][1].toString(), "期初建账");
    EXPECT_EQ(db->queryNative("select count(*) from PJ_RK").packet.rows[0][0].toInt(), 0);
    // The new lot is checked here: had T_SL stayed at 0, the stock of 4 would be reported as
    // having no lots. Each violation becomes a failure with its own text.
    for (const QString& v : invariantViolations(*db)) ADD_FAILURE() << v.toStdString();
}

// A sale row keeps what may still be returned in T_SL: the lot lookup must reach the goods'
// lots without reading its earlier sales, however many there are.
TEST_F(Posting, LotLookupSkipsTheOpenSaleRowsOfTheGoods)
{
    // 3000 sale rows of one goods in one warehouse, each with T_SL at 1. They look open just as
    // lots do and differ from them by their kind, 4.
    ASSERT_TRUE(
        db
            ->execNative(QStringLiteral(
                "with recursive c(n) as (select 1 union all select n + 1 from c where n < 3000) "
                "insert into StockChange (id, Zt, Ztsm, P_ID, W_Name, Sl, T_SL, Dj, Cb, dzl, Date_Time) "
                "select 'XS' || n, 4, '商品销售', '00002', '主仓库', 1, 1, 10, 8, 1, '2026-01-01 10:00:00' from c"))
            .ok);
    // Gathers the statistics the planner chooses by; without them its choice would not reflect
    // these 3000 rows.
    ASSERT_TRUE(db->execNative(QStringLiteral("analyze")).ok);
    const qm::sql::Result plan = db->queryNative(QStringLiteral("explain query plan ") + openLotsSql(),
                                                 {QStringLiteral("00002"), QStringLiteral("主仓库"), QString()});
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    QStringList steps;
    // SQLite puts the readable description of a plan step in the last column.
    for (const auto& row : plan.packet.rows) steps << row.back().toString();
    // All four terms matter: with Zt among the equality terms the search starts past the sale
    // rows, while an index used for goods and warehouse alone would walk through them. The plan is
    // checked instead of the time taken, which varies between machines.
    EXPECT_TRUE(steps.join(';').contains(
        QStringLiteral("IX_StockChange_GoodsKindOpen (P_ID=? AND W_Name=? AND Zt=? AND T_SL>?)")))
        << steps.join(';').toStdString();
}

// Nearly every ledger row names no serial and nearly every counter sale no number of its
// counter's, so the server's figures take those keys for a few hundred rows each: the engine's
// look-ups by them read their own index all the same, and find what they found before.
TEST_F(Posting, LookUpsBySerialOrCounterNumberReadTheirOwnIndex)
{
    using qm::testing::KeyedRows;
    // A fatal failure inside the helper ends just the helper, so this wrapper is needed to stop
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(qm::testing::fillMostlyWithoutKeys(*db));
    // What the server's figures say of the two indexes: a serial or a local number has a row or two.
    for (const char* index : {"IX_StockChange_SerialUnit", "IX_PosSaleKey_LocalID"}) {
        const qm::sql::Result stat = db->queryNative(QStringLiteral("select stat from sqlite_stat1 where idx = ?1"),
                                                     {index});
        ASSERT_TRUE(stat.ok && !stat.packet.rows.empty()) << index;
        // The stat text starts with the number of index rows, followed by the average number of
        // rows that share one value of the first column.
        const QStringList figures = stat.packet.rows[0][0].toString().split(QLatin1Char(' '));
        ASSERT_GE(figures.size(), 2) << index;
        // Blank keys in the index would raise this average: 1000 blank rows and 10 serials make
        // 1010 rows over 11 values, about 92 each, and the planner would think the index poor.
        EXPECT_LE(figures[1].toInt(), 2) << index << ": " << stat.packet.rows[0][0].toString().toStdString();
    }
    const QString sold = KeyedRows::soldSerial, stocked = KeyedRows::stockedSerial;
    // The text includes the opening bracket and ch=?, so the plan has to search by serial and not
    // merely walk through the index.
    const QString serialIndex = QStringLiteral("IX_StockChange_SerialUnit (ch=?"),
                  localIndex = QStringLiteral("IX_PosSaleKey_LocalID");
    struct Case {
        const char* name;
        QString sql;
        QList<qm::Value> params;
        QString index;
        // "*" accepts a non-empty cell, for values such as row ids that the test does not know; an
        // empty string stands for no row or an empty cell.
        QString first;   // the first cell of the first row found
    };
    // Null strings leave an optional condition open: the first case looks for the serial in any
    // goods and warehouse, the second with both given.
    const Case cases[] = {
        {"a unit's lot anywhere", lookups::serialLotSql(), {stocked, QString(), QString()}, serialIndex, "*"},
        {"a unit's lot of its goods in a warehouse",
         lookups::serialLotSql(),
         {stocked, "主仓库", "PLAN00002"},
         serialIndex,
         "*"},
        {"a sold unit has no lot", lookups::serialLotSql(), {sold, QString(), QString()}, serialIndex, ""},
        {"open rows of a unit", lookups::serialOpenSql(), {stocked}, serialIndex, "1"},
        {"the sale a returned unit settles",
         lookups::serialSaleRowSql(),
         {sold, "PLAN00001", QString()},
         serialIndex,
         "*"},
        {"the named sale a returned unit settles",
         lookups::serialSaleRowSql(),
         {sold, "PLAN00001", "CKPLANS1"},
         serialIndex,
         "*"},
        {"the sale a unit the counter takes back settles",
         lookups::serialCounterSaleRowSql(),
         {sold, "PLAN00001"},
         serialIndex,
         "*"},
        {"where a protected unit stands", lookups::serialPlaceSql(), {"PLAN00002", stocked}, serialIndex, "主仓库"},
        {"the units a reversal reopens", lookups::serialsReopenedSql(), {"CKPLANS1"}, serialIndex, ""},
        {"an upload booked before",
         lookups::uploadOfLocalNumberSql(),
         {KeyedRows::localNumber, "digest-up"},
         localIndex,
         "LSPLAN-UP"},
        {"the number an upload was booked as",
         lookups::localNumberBookedAsSql(),
         {KeyedRows::localNumber},
         localIndex,
         "LSPLAN-UP"},
        {"a counter's number kept", lookups::localNumberKeptSql(), {KeyedRows::localNumber}, "IX_PosSaleKey_", ""},
    };
    for (const Case& c : cases) {
        const QString plan = qm::testing::queryPlan(*db, c.sql, c.params);
        EXPECT_TRUE(plan.contains(c.index)) << c.name << ": " << plan.toStdString();
        // Naming the index is not enough, as a query of several steps could use it in one and
        // still read the whole table in another.
        EXPECT_FALSE(plan.contains(QStringLiteral("SCAN StockChange"))
                     || plan.contains(QStringLiteral("SCAN PosSaleKey")))
            << c.name << ": " << plan.toStdString();
        // The same SQL is then run, because a query can use the right index and still find the
        // wrong row.
        const qm::sql::Result r = db->queryNative(c.sql, c.params);
        ASSERT_TRUE(r.ok) << c.name << ": " << r.error.toStdString();
        const QString first = r.packet.rows.empty() ? QString() : r.packet.rows[0][0].toString();
        if (c.first == QStringLiteral("*")) EXPECT_FALSE(first.isEmpty()) << c.name;
        else EXPECT_EQ(first, c.first) << c.name;
    }
}

}   // namespace
