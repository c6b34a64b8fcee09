// A new account set: the tables exist once, the seeded rows are what the programs read first.
#include "server/schema/Schema.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/ClientGuards.h"
#include "server/schema/ConstraintMessages.h"
#include "server/schema/References.h"
#include "server/schema/TableClasses.h"
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include <map>

using qm::sql::Database;

namespace {

// Opens a database in memory, brings it to the latest schema and then seeds it. The migration must
// come first because the seed writes into tables that the migrations create. Each call opens a
// database of its own, so a test may change or delete seeded rows without touching another test.
// The hash handed to the seed is the value the admin test reads back from U_Pass.
std::unique_ptr<Database> freshAccountSet()
{
    QString error;
    auto db = Database::open(":memory:", &error);
    EXPECT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    EXPECT_TRUE(qm::schema::seedAccountSet(*db, "pbkdf2$1000$00ff$abcdef", &error)) << error.toStdString();
    return db;
}

// Reads the first cell of the first row as an integer, so it serves for ids and ident_current as
// well as for count(*). A failed query or an empty result gives -1, which no row count can equal,
// so the caller's comparison fails too instead of passing by accident.
qint64 count(Database& db, const QString& sql)
{
    const qm::sql::Result r = db.query(sql);
    EXPECT_TRUE(r.ok) << r.error.toStdString() << "\n  " << sql.toStdString();
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toInt() : -1;
}

// A result's rows as text: the cells of a row joined by '|', the rows by ' ', a null cell empty.
std::string rowsOf(const qm::sql::Result& r)
{
    // Expected strings are compared with this text letter for letter. QString::number writes a
    // double with at most six significant digits, so 100.0 becomes 100 and 158.225 stays 158.225,
    // while a seven-digit amount would turn into exponent form. Keep the figures of tests that use
    // this within six digits.
    QStringList lines;
    for (const auto& row : r.packet.rows) {
        QStringList cells;
        for (const auto& v : row)
            cells << (v.isNull() ? QString() : v.getIf<QString>() ? v.toString() : QString::number(v.toDouble()));
        lines << cells.join('|');
    }
    return lines.join(' ').toStdString();
}

TEST(Schema, MigratesOnceAndNamesTheSystemsTables)
{
    auto db = freshAccountSet();
    EXPECT_EQ(qm::schema::currentVersion(*db), qm::schema::latestVersion());
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();   // nothing left to apply
    // schema_version holds one row for each applied migration. Had the second migrate above
    // recorded its work again, the count would pass the size of the migration list. queryNative
    // takes SQLite's own SQL.
    EXPECT_EQ(db->queryNative("SELECT count(*) FROM schema_version").packet.rows[0][0].toInt(),
              qsizetype(qm::schema::migrations().size()));
    const char* tables[] = {"Users",         "U_Ware",       "UseLog",      "Sys_Setup",      "Company",
                            "Chain",         "WareBasic",    "Settlement",  "PersonnelBasic", "Part_Class",
                            "Customer_Type", "Provide_Type", "Member_Type", "Member",         "Part_image",
                            "P_Unit",        "P_Brand",      "P_bxsm",      "Kdxx",           "Fy_Sr",
                            "SMS_SYS",       "SMS_Record",   "PartBasic",   "StockChange",    "Stock",
                            "PJ_CK",         "PJ_RK",        "TempSheet",   "CustomerBasic",  "ProvideBasic"};
    for (const char* t : tables) EXPECT_TRUE(db->hasTable(t)) << t;
    // the types the programs rely on
    const std::tuple<const char*, const char*, const char*> columns[] = {
        {"Users", "U_Pass", "varchar(200)"}, {"StockChange", "Dj", "money"},  {"StockChange", "Sl", "float"},
        {"SMS_SYS", "hysr", "bit"},          {"Company", "C_Image", "image"}, {"Member", "M_Birthday", "varchar(10)"}};
    // columnType gives the type as the schema declares it, length included, so varchar(50) in
    // place of varchar(200) would fail here even though SQLite stores both alike.
    for (const auto& [t, c, type] : columns) EXPECT_EQ(db->columnType(t, c).toStdString(), type) << t << "." << c;
}

// A migration must apply whole or not at all. The table created beforehand makes the first one
// fail on its own StockChange, and the checks then look for what it might have left behind: a
// version number above 0, or the Users table.
TEST(Schema, AFailingMigrationLeavesNoHalfSchema)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("create table StockChange (x int)").ok);   // in the way of the first migration
    EXPECT_FALSE(qm::schema::migrate(*db, &error));
    // The message must carry the number of the migration that stopped, so that the reader can tell
    // which one it was.
    EXPECT_TRUE(error.contains("0001")) << error.toStdString();
    EXPECT_EQ(qm::schema::currentVersion(*db), 0);
    EXPECT_FALSE(db->hasTable("Users"));
}

TEST(Schema, NewAccountSetHasItsAdminBranchWarehouseAndRoots)
{
    auto db = freshAccountSet();
    const qm::sql::Result admin = db->query(
        "select id, U_Pass, U_Setup, U_Sale, U_zjqx, Chain_ID from Users where U_Name='admin'");
    ASSERT_TRUE(admin.ok);
    // Asserted before the row is taken: without it a lost admin row would index an empty list and
    // crash the test program instead of failing this test.
    ASSERT_EQ(admin.packet.rows.size(), 1u);
    const auto& row = admin.packet.rows[0];
    EXPECT_EQ(row[0].toString(), "01");
    EXPECT_EQ(row[1].toString(), "pbkdf2$1000$00ff$abcdef");   // the hash as given, never a clear password
    // These rights are strings of '1' characters, one for each position. The three lengths, 22, 38
    // and 7, are fixed here, so a change to the strings the seed writes needs a change here as
    // well.
    EXPECT_EQ(row[2].toString(), QString(22, '1'));
    EXPECT_EQ(row[3].toString(), QString(38, '1'));
    EXPECT_EQ(row[4].toString(), QString(7, '1'));
    EXPECT_EQ(row[5].toString(), "01");
    // Each query counts the rows that match its whole condition. The right number of rows with a
    // wrong Child_Num, a stopped branch or another root name therefore gives 0 and fails.
    const std::pair<const char*, qint64> rows[] = {
        {"select count(*) from Sys_Setup", 1},
        {"select count(*) from Company", 1},
        {"select count(*) from SMS_SYS", 1},
        {"select count(*) from Chain where Chain_ID='01' and Chain_Stop=0", 1},
        {"select count(*) from WareBasic", 1},
        {"select count(*) from U_Ware where u_name='admin'", 1},
        {"select count(*) from Part_Class where Child_Num='00000001' and NoteName='所有类型'", 1},
        {"select count(*) from Customer_Type where Child_Num='00000001' and NoteName='所有类型'", 1},
        {"select count(*) from Provide_Type where Child_Num='00000001' and NoteName='所有类型'", 1}};
    for (const auto& [sql, n] : rows) EXPECT_EQ(count(*db, sql), n) << sql;
    // seeding again adds nothing
    QString error;
    // The second call passes a different hash and must still report success. With a count of 1 for
    // Users and for Part_Class, neither the admin nor the root category has been doubled.
    ASSERT_TRUE(qm::schema::seedAccountSet(*db, "other", &error));
    EXPECT_EQ(count(*db, "select count(*) from Users"), 1);
    EXPECT_EQ(count(*db, "select count(*) from Part_Class"), 1);
}

// The number is worked out before the insert and written into Child_Num, while the row's id comes
// from the identity. If ident_current lagged behind or ran ahead, the code stored in the row and
// its id would name different nodes.
TEST(Schema, NewCategoryNodeGetsTheIdTheTreeComputes)
{
    auto db = freshAccountSet();
    // the tree adds a node as ident_current + 1 and stores the row; both must agree
    const qint64 next = count(*db, "select ident_current('Part_Class')") + 1;
    // The number is padded with zeros to eight digits, the form of the seeded root: a next value
    // of 2 is stored as '00000002'.
    ASSERT_TRUE(db->exec(" insert into Part_Class(Father_Num,Child_Num,NoteName,Folder,FileType) values('00000001','"
                         + QString("%1").arg(next, 8, 10, QChar('0')) + "','新类型',0,0)")
                    .ok);
    // The id is read back from the stored row and not assumed. count returns that id here, not a
    // number of rows.
    EXPECT_EQ(count(*db, "select id from Part_Class where NoteName='新类型'"), next);
}

// Fills a fresh account set with the demo rows and runs the list queries over it. Each must be
// accepted and return at least one row, so a renamed column and an unfilled table both show up
// here.
TEST(Schema, DemoAccountSetFillsTheBackOfficeLists)
{
    auto db = freshAccountSet();
    QString error;
    ASSERT_TRUE(qm::schema::seedDemo(*db, &error)) << error.toStdString();
    ASSERT_TRUE(qm::schema::seedDemo(*db, &error));   // once only
    const char* lists[] = {
        "select Kdxx_Mc from Kdxx where Chain_ID='01'",
        "select P_Brand from P_Brand",
        "select P_bxsm from P_bxsm",
        "select Chain_ID,Chain_Name from Chain where Chain_Stop=0",
        "select Settlement,jhqk,xsqk from Settlement",
        "select mc from Fy_Sr where zt='费用'",
        "select M_T_Name from Member_Type order by id",
        "select Personnel_Name from PersonnelBasic where Personnel_Stop=0",
        "select W_Name from WareBasic",
        "select id,Father_Num,Child_Num,NoteName,jf from Part_Class ",
        "select P_Unit from P_Unit",
        "select p_id,p_name,P_Unit,P_Type,P_RetailPrice from PartBasic where P_StopUse=0",
        "select * from Member where M_State=0",
        "select id,W_Name,P_ID,Part_SL,Part_CB,Part_SL*Part_CB as Part_ZJE from Stock where P_ID='00001'"};
    // The loop uses EXPECT, so one failing list does not hide the result of the lists after it.
    for (const char* sql : lists) {
        const qm::sql::Result r = db->query(sql);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_FALSE(r.packet.rows.empty()) << sql;
    }
    // The fresh account set brings branch '01' and the demo adds two more. The demo seed has
    // already run twice at this point, so 3 also shows that the second run added no branch.
    EXPECT_EQ(count(*db, "select count(*) from Chain"), 3);
    const qm::sql::Result value = db->query("select sum(Part_SL*Part_CB) from Stock");
    ASSERT_TRUE(value.ok);
    // The stock value is quantity times cost, summed over the demo's stock rows: 10500 + 6512.5 +
    // 11240 + 5650 + 480 = 34382.5. A change to the quantities or costs in the demo has to be
    // carried into this line.
    EXPECT_DOUBLE_EQ(value.packet.rows[0][0].toDouble(), 10 * 1050 + 25 * 260.5 + 2 * 5620 + 1 * 5650 + 5 * 96);
}

// ---- operator columns and the master-key references

// A database migrated up to (not including) migration `upTo`, as an older account set is.
std::unique_ptr<Database> migratedUpTo(int upTo, const QString& file = QStringLiteral(":memory:"))
{
    // Applies the migrations by hand because migrate always goes on to the latest version. Tests
    // put old-style rows into the result and then call migrate, which finds the recorded numbers
    // in schema_version and applies only the rest.
    QString error;
    auto db = Database::open(file, &error);
    // The bookkeeping table has to be there before the loop, which adds a row to it after each
    // migration.
    EXPECT_TRUE(
        db->execNative("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, name TEXT, applied TEXT)").ok);
    for (const qm::schema::Migration& m : qm::schema::migrations()) {
        // Stops at the first number that reaches upTo, so the list has to be in ascending order.
        // With upTo 3 only migrations numbered below 3 run.
        if (m.number >= upTo) break;
        // The order within a migration is its sql, its nativeSql, then its step, each run only
        // while the one before was ok. A migration with an empty sql starts from a default Result,
        // which the lines below count on being ok.
        qm::sql::Result r = *m.sql ? db->exec(QString::fromUtf8(m.sql)) : qm::sql::Result{};
        // The native text is cut at every semicolon and blank pieces are skipped. A statement with
        // a semicolon of its own, such as a trigger body or a text literal, would be cut in two,
        // so migrations that pass through here must not carry one in nativeSql.
        if (m.nativeSql)
            for (const QString& statement : QString::fromUtf8(m.nativeSql).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (r.ok && !statement.trimmed().isEmpty()) r = db->execNative(statement.trimmed());
        QString stepError;
        // A step reports failure through its return value and a text. Turning that into a Result
        // lets the single check below cover SQL and steps alike.
        if (r.ok && m.step && !m.step(*db, &stepError)) r = qm::sql::Result::failure(stepError);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // Only the number matters for the later migrate call, so name and time stay empty. Without
        // this row migrate would apply the same migration a second time.
        db->execNative("INSERT INTO schema_version (version, name, applied) VALUES (?, '', '')", {qint64(m.number)});
    }
    return db;
}

TEST(Schema, OperatorFlagsAndTheCardAccountBecomeTheirTypesWithRowsKept)
{
    // Only the migrations before number 3 have run, so the operator flags still have their old
    // types and can be filled with text such as '' and '1'.
    auto db = migratedUpTo(3);
    ASSERT_TRUE(db->exec("insert into Users (id, U_Name, U_Pass, U_Setup, U_Mobile, Chain_Name) values"
                         " ('01', 'admin', 'h', '111', '', '总店'), ('02', '张三', 'h2', '0101', '1', '天河分店');"
                         " insert into Sys_Setup (PurchasePrice_TS, SPidws, xjyh, ckmc, p_ys) values (12.5, 5, 1, "
                         "'主仓库', '黑色')")
                    .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    // The types are checked before the values: a column that merely kept its old type could still
    // return values that look right.
    EXPECT_EQ(db->columnType("Users", "U_Mobile").toStdString(), "bit");
    EXPECT_EQ(db->columnType("Users", "yhje").toStdString(), "money");
    EXPECT_EQ(db->columnType("Users", "Mobile_Myyg").toStdString(), "varchar(50)");
    EXPECT_EQ(db->columnType("Sys_Setup", "xjyh").toStdString(), "varchar(50)");
    const qm::sql::Result users = db->query(
        "select id, U_Name, U_Pass, U_Setup, U_Mobile, Chain_Name, yhje from Users order by id");
    ASSERT_TRUE(users.ok) << users.error.toStdString();
    ASSERT_EQ(users.packet.rows.size(), 2u);
    EXPECT_EQ(users.packet.rows[1][1].toString(), QStringLiteral("张三"));
    EXPECT_EQ(users.packet.rows[1][2].toString(), QStringLiteral("h2"));
    // U_Setup must keep its leading zero. Had the text passed through a number on the way, '0101'
    // would come back as '101' and each right would move by one position.
    EXPECT_EQ(users.packet.rows[1][3].toString(), QStringLiteral("0101"));
    // The old texts become flags: '' turns into false for admin and '1' into true for the second
    // operator.
    EXPECT_FALSE(users.packet.rows[0][4].toBool());
    EXPECT_TRUE(users.packet.rows[1][4].toBool());
    const qm::sql::Result setup = db->query("select PurchasePrice_TS, SPidws, xjyh, ckmc, p_ys from Sys_Setup");
    ASSERT_EQ(setup.packet.rows.size(), 1u);
    EXPECT_EQ(setup.packet.rows[0][1].toInt(), 5);
    // The old xjyh held the number 1, which names no account. After the change to varchar(50) it
    // must read as empty and not as an account called '1'. The neighbouring settings keep their
    // values.
    EXPECT_EQ(setup.packet.rows[0][2].toString(), QString());
    EXPECT_EQ(setup.packet.rows[0][3].toString(), QStringLiteral("主仓库"));
    EXPECT_EQ(setup.packet.rows[0][4].toString(), QStringLiteral("黑色"));
    // a new operator row still gets its key from the identity
    ASSERT_TRUE(db->exec("insert into Users (id, U_Name) values ('03', '李四')").ok);
    // The two rows kept from before hold auto_id 1 and 2, so a row above 2 shows that the identity
    // goes on from the old rows and does not start again.
    EXPECT_EQ(count(*db, "select count(*) from Users where auto_id > 2"), 1);
}

// An account set with money rows from before the account rule: the rows are numbered by entry
// time across the tables, each balance-after and every account's balance follow from the opening
// amount, a name spelt with a trailing blank is the same account, a channel that is no account
// gets no number; duplicate names of a kind become one. Deleting a movement afterwards moves the
// balances back.
TEST(Schema, MoneyRowsBeforeTheAccountRuleAreNumberedByEntryTime)
{
    // Stops before migration 41, so the rows below go in without account numbers and balances, and
    // the migrate call that follows has to work them out from entry times.
    auto db = migratedUpTo(41);
    // The rows are deliberately out of time order and spread over three tables. 现金 starts with a
    // dqje of 7, which matches neither its opening amount of 100 nor its movements, so a result
    // built on the old balance would be off.
    ASSERT_TRUE(
        db->exec("insert into Settlement (Settlement, S_Money, dqje) values ('现金', 100, 7), ('银行卡', 0, 0);"
                 " insert into PJ_CK (id, Settlement, ss, ck_jrrq) values ('CK1', '现金 ', 50, '2024-01-03 10:00:00'),"
                 " ('CK2', '微信', 10, '2024-01-01 09:00:00');"
                 " insert into PJ_RK (id, Settlement, sf, rk_jrrq) values ('JH1', '现金', 30, '2024-01-02 10:00:00');"
                 " insert into M_Money (djid, Settlement, M_M_Money, M_DataTime) values ('CZ1', '银行卡', 20, "
                 "'2024-01-04 08:00:00');"
                 " insert into Fy_Sr (mc, zt) values ('房租', '费用'), ('房租', '费用'), ('房租', '收入')")
            .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    // By time, JH1 pays out 30 (100 - 30 = 70, number 1), CK1 takes in 50 (70 + 50 = 120, number
    // 2) and CZ1 brings 20 to 银行卡 (0 + 20 = 20, number 3). CK2 is the earliest, but 微信 is no
    // account here, so it uses up no number. The counter ends at 3, the last number given.
    const std::tuple<const char*, qint64, double> rows[] = {
        {"select Money_Seq, dqje from PJ_RK where id='JH1'", 1, 70},
        {"select Money_Seq, dqje from PJ_CK where id='CK1'", 2, 120},
        {"select Money_Seq, dqje from M_Money where djid='CZ1'", 3, 20},
        {"select isnull(Money_Seq, 0), dqje from PJ_CK where id='CK2'", 0, 0},
        {"select 0, dqje from Settlement where Settlement='现金'", 0, 120},
        {"select 0, dqje from Settlement where Settlement='银行卡'", 0, 20},
        {"select Seq, 0 from DocCounter where Prefix='MoneySeq'", 3, 0}};
    // The queries share one shape, a number and then an amount. Where only one of the two matters,
    // the query selects a constant 0 for the other.
    for (const auto& [sql, seq, balance] : rows) {
        const qm::sql::Result r = db->query(sql);
        ASSERT_TRUE(r.ok && r.packet.rows.size() == 1) << sql << " " << r.error.toStdString();
        EXPECT_EQ(r.packet.rows[0][0].toInt(), seq) << sql;
        EXPECT_DOUBLE_EQ(r.packet.rows[0][1].toDouble(), balance) << sql;
    }
    // Of the three rows named 房租, the two of kind 费用 become one and the one of kind 收入 stays,
    // since the kind is part of what makes a name unique. The insert below must then be refused as
    // a duplicate.
    EXPECT_EQ(count(*db, "select count(*) from Fy_Sr"), 2);
    EXPECT_FALSE(db->exec("insert into Fy_Sr (mc, zt) values ('房租', '收入')").ok);
    // deleting a movement takes it out of its account and out of the later balances-after
    ASSERT_TRUE(db->exec("delete from PJ_RK where id='JH1'").ok);
    // Without JH1 the account is 100 + 50 = 150, and the balance after CK1 moves from 120 to the
    // same 150. CZ1 belongs to 银行卡, so its 20 must not move.
    EXPECT_DOUBLE_EQ(db->query("select dqje from Settlement where Settlement='现金'").packet.rows[0][0].toDouble(),
                     150);
    EXPECT_DOUBLE_EQ(db->query("select dqje from PJ_CK where id='CK1'").packet.rows[0][0].toDouble(), 150);
    EXPECT_DOUBLE_EQ(db->query("select dqje from M_Money where djid='CZ1'").packet.rows[0][0].toDouble(), 20);
}

// Every column named like a master key is a listed reference, a master's own key or a
// deliberate exclusion: a new table naming a warehouse or an account cannot slip past the
// in-use checks, renames and delete guards.
// An account set from before the payment kinds: every account gets the kind its name means (any
// other name bank card), the back-office heads their money in that kind's column, and a counter
// sale paid into two accounts keeps on its head what its named account takes while its card part
// moves the bank-card account; sales whose money has one account, or none, stay as they were.
TEST(Schema, HeadsBeforeThePaymentKindsGetTheirColumnsAndCounterPartsTheirAccounts)
{
    auto db = migratedUpTo(74);
    // CK1, CK2 and SK1 have their money in ss and nothing in the FK columns. LS1 is split into 100
    // cash and 170 card under one account name, LS2 is cash alone, and LS3 is paid wholly from
    // FK_Czk with an ss of 0.
    ASSERT_TRUE(
        db->exec("insert into Settlement (Settlement, S_Money, dqje) values ('现金', 100, 100), ('银行卡', 0, 0),"
                 " ('工商银行', 0, 0), ('支付宝', 0, 0);"
                 " insert into PJ_CK (id, Dj_zt, Settlement, ss, SS_je, FK_Xj, FK_Xyk, FK_Czk, ck_jrrq) values"
                 " ('CK1', 1, '现金', 240, 240, 0, 0, 0, '2024-01-01 09:00:00'),"
                 " ('CK2', 1, '工商银行', 170, 170, 0, 0, 0, '2024-01-01 10:00:00'),"
                 " ('SK1', 3, '支付宝', 50, 0, 0, 0, 0, '2024-01-01 11:00:00'),"
                 " ('LS1', 1, '现金', 270, 270, 100, 170, 0, '2024-01-01 12:00:00'),"
                 " ('LS2', 1, '现金', 30, 30, 30, 0, 0, '2024-01-01 13:00:00'),"
                 " ('LS3', 1, '现金', 0, 50, 0, 0, 50, '2024-01-01 14:00:00')")
            .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    // LS1 keeps 100 on its head, and its 170 becomes a PJ_CK_Fk row on 银行卡. By time CK1, CK2, SK1
    // and LS1 come first, so that part is number 5. 现金 ends at 100 + 240 + 100 + 30 = 470, with
    // LS3 adding nothing. 工商银行 is headed under FK_Xyk but keeps its own balance of 170.
    const std::pair<const char*, const char*> rows[] = {
        {"select Settlement, Fk_Lx from Settlement order by id", "现金|1 银行卡|2 工商银行|2 支付宝|6"},
        {"select id, ss, FK_Xj, FK_Xyk, FK_Zfb, FK_Czk from PJ_CK order by id",
         "CK1|240|240|0|0|0 CK2|170|0|170|0|0 LS1|100|100|170|0|0 LS2|30|30|0|0|0 LS3|0|0|0|0|50 SK1|50|0|0|50|0"},
        {"select id, Settlement, je, Fk_Lx, Money_Seq, dqje from PJ_CK_Fk", "LS1|银行卡|170|2|5|170"},
        {"select Settlement, dqje from Settlement order by id", "现金|470 银行卡|170 工商银行|170 支付宝|50"},
    };
    for (const auto& [sql, expected] : rows) {
        const qm::sql::Result r = db->query(sql);
        ASSERT_TRUE(r.ok) << sql << " " << r.error.toStdString();
        EXPECT_EQ(rowsOf(r), expected) << sql;
    }
}

// Collects the columns the reference lists account for, then walks the columns of the real tables
// and fails on one that has a key's name but is in none of the lists. A new table with such a
// column needs an entry in references() or exclusions() before this passes.
TEST(References, EveryColumnNamedLikeAKeyIsListedOrExcluded)
{
    using namespace qm::schema::refs;
    auto db = freshAccountSet();
    QSet<QString> known;
    // Table and column are lowered because SQLite ignores case in names and the lists may spell a
    // column differently from the table.
    const auto key = [](const QString& t, const QString& c) { return t.toLower() + '.' + c.toLower(); };
    for (const Reference& r : references()) {
        // Checked in the other direction as well: an entry for a column the schema does not have
        // gives an empty type and fails, so the lists cannot keep names that are gone.
        EXPECT_FALSE(db->columnType(r.table, r.column).isEmpty()) << r.table << "." << r.column;
        known.insert(key(r.table, r.column));
    }
    for (const Master& m : masters()) known.insert(key(m.table, m.column));
    for (const Exclusion& e : exclusions()) {
        EXPECT_FALSE(db->columnType(e.table, e.column).isEmpty()) << e.table << "." << e.column;
        known.insert(key(e.table, e.column));
    }
    // The substring indexes (qm_text_…) hold folded copies that their tables' triggers keep.
    const qm::sql::Result tables = db->queryNative(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'qm\\_text\\_%' ESCAPE '\\'");
    ASSERT_TRUE(tables.ok);
    // Table names come from SQLite's own catalogue and not from a list in the test, so a table
    // added by a new migration is covered without a change here.
    for (const auto& row : tables.packet.rows) {
        const QString table = row[0].toString();
        const qm::sql::Result cols = db->queryNative("SELECT name FROM pragma_table_info(?1)", {table});
        // Each column is tried against each kind written out below. A new Kind has to be added to
        // that list by hand, or its columns go unchecked. The column name is lowered before the
        // lookup, so keyColumnNames must hold lower-case names.
        for (const auto& c : cols.packet.rows)
            for (Kind kind :
                 {Kind::WarehouseName, Kind::BranchId, Kind::BranchName, Kind::AccountName, Kind::GoodsCode,
                  Kind::CustomerCode, Kind::SupplierCode, Kind::EmployeeName, Kind::MemberTypeName, Kind::MemberCode})
                if (keyColumnNames(kind).contains(c[0].toString().toLower())) {
                    EXPECT_TRUE(known.contains(key(table, c[0].toString())))
                        << table.toStdString() << "." << c[0].toString().toStdString()
                        << " names a key but is not listed";
                }
    }
}

TEST(References, DeletesOfRecordsInUseAreRefusedWithTheirText)
{
    // The cases share one database and run in order. A refused delete must leave its record
    // standing, and each case works on its own branch, account or warehouse, so the use row of one
    // does not cause the refusal of another.
    auto db = freshAccountSet();
    ASSERT_TRUE(db->exec("insert into Chain (Chain_ID, Chain_Name) values ('02', '天河'), ('03', '北京路');"
                         " insert into Settlement (Settlement) values ('现金'), ('银行卡'), ('微信'), ('支付宝'), "
                         "('挂账'), ('礼券');"
                         " insert into WareBasic (W_Name) values ('门市'), ('空仓')")
                    .ok);
    // An empty use means the record is refused without being named by a row the test adds, as with
    // branch '01', which is the system's default.
    struct Case {
        const char* use;   // the row that names the record
        const char* del;   // the delete it must refuse
        const char* text;
    };
    // Use is tried from different places: stock movements, sales and purchase documents, temporary
    // sheets, stock, and also the settings row, where an account named in xjyh counts as in use.
    const Case cases[] = {
        {"insert into StockChange (id, Chain_id) values ('a', '02')", "delete from Chain where Chain_ID='02'",
         "该分店已经在使用不能被删除！"},
        {"insert into PJ_RK (id, Chain_ID) values ('b', '03')", "delete from Chain where Chain_ID='03'",
         "该分店已经在使用不能被删除！"},
        {"", "delete from Chain where Chain_ID='01'", "该分店为系统默认不能被删除！"},
        {"insert into StockChange (id, Settlement) values ('c', '现金')",
         "delete from Settlement where Settlement='现金'", "该付款方式已经在使用，不能删除！"},
        {"insert into PJ_CK (id, Settlement) values ('d', '银行卡')",
         "delete from Settlement where Settlement='银行卡'", "该付款方式已经在使用，不能删除！"},
        {"insert into PJ_RK (id, Settlement) values ('e', '微信')", "delete from Settlement where Settlement='微信'",
         "该付款方式已经在使用，不能删除！"},
        {"insert into TempSheet (id, Settlement) values ('f', '支付宝')",
         "delete from Settlement where Settlement='支付宝'", "该付款方式已经在使用，不能删除！"},
        {"update Sys_Setup set xjyh='挂账'", "delete from Settlement where Settlement='挂账'",
         "该付款方式已经在使用，不能删除！"},
        {"insert into Stock (W_Name, P_ID) values ('门市', 'x')", "delete from WareBasic where W_Name='门市'",
         "该仓库已经在使用，不能删除！"},
    };
    for (const Case& c : cases) {
        if (*c.use) {
            ASSERT_TRUE(db->exec(c.use).ok) << c.use;
        }
        const qm::sql::Result r = db->exec(c.del);
        EXPECT_FALSE(r.ok) << c.del;
        // The text is searched for within the error and not compared as a whole, since the
        // database may put words of its own around it.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.text))) << c.del << ": " << r.error.toStdString();
    }
    // The counterpart of the refusals: an account and a warehouse that nothing names must still
    // go, otherwise a guard that refuses every delete would pass the loop above.
    EXPECT_TRUE(db->exec("delete from Settlement where Settlement='礼券'").ok);
    EXPECT_TRUE(db->exec("delete from WareBasic where W_Name='空仓'").ok);
    EXPECT_EQ(count(*db, "select count(*) from Settlement where Settlement='礼券'"), 0);
    // The seeded branch and the two added here are all still present, so the refused deletes took
    // nothing with them.
    EXPECT_EQ(count(*db, "select count(*) from Chain"), 3);
}

// Puts one warehouse name into several tables, renames it and looks for the new name in each.
// StockChange matters most because it holds the name in two columns, and both have to follow.
TEST(References, RenameCarriesTheNameIntoEveryListedRow)
{
    using namespace qm::schema::refs;
    auto db = freshAccountSet();
    ASSERT_TRUE(db->exec("insert into Stock (W_Name, P_ID) values ('主仓库', 'p');"
                         " insert into StockChange (id, W_Name, w_name_kcdb) values ('a', '主仓库', '门市'), ('b', "
                         "'门市', '主仓库');"
                         " update Sys_Setup set ckmc='主仓库'")
                    .ok);
    QString error;
    // The new name contains quotes on purpose. A rename that pasted it into its SQL unescaped
    // would break there. In the checks below each quote is doubled, as an SQL text literal needs.
    ASSERT_TRUE(renameKey(*db, Kind::WarehouseName, "主仓库", "总仓 'A'", &error)) << error.toStdString();
    // Row a carries the name in W_Name and row b in w_name_kcdb, so 2 means that both columns were
    // changed. 门市 in the other column of each row is a different warehouse.
    EXPECT_EQ(count(*db, "select count(*) from StockChange where W_Name='总仓 ''A''' or w_name_kcdb='总仓 ''A'''"), 2);
    EXPECT_EQ(count(*db, "select count(*) from Stock where W_Name='总仓 ''A'''"), 1);
    EXPECT_EQ(count(*db, "select count(*) from U_Ware where w_name='总仓 ''A'''"), 1);
    EXPECT_EQ(count(*db, "select count(*) from Sys_Setup where ckmc='总仓 ''A'''"), 1);
    // findUse answers with a table that still names the key, or with nothing. The new name must be
    // found in Stock, and the old one must have no use left.
    EXPECT_EQ(findUse(*db, Kind::WarehouseName, "总仓 'A'").value_or(QString()), QStringLiteral("Stock"));
    EXPECT_FALSE(findUse(*db, Kind::WarehouseName, "主仓库").has_value());
}

}   // namespace

// A migration whose number was still free when an account set reached a higher one is applied
// all the same, once.
TEST(Schema, AMigrationMissingBelowTheHighestIsAppliedLater)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    // Takes away the record of migration 5 while the higher numbers stay. A migrate that looked
    // only at the highest version would see nothing to do.
    ASSERT_TRUE(db->execNative("DELETE FROM schema_version WHERE version = 5").ok);
    // With the indexes of that migration gone as well, their return proves that its SQL really ran
    // and that its number was not merely written down again.
    ASSERT_TRUE(db->execNative("DROP INDEX IX_PartBasic_Category").ok);
    ASSERT_TRUE(db->execNative("DROP INDEX IX_PartBasic_Barcode").ok);
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    // Two scalar subqueries put both answers in one row: first whether the index is back, then how
    // often number 5 is recorded, which must be exactly once.
    const qm::sql::Result r = db->queryNative(
        "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'IX_PartBasic_Category'),"
        " (SELECT count(*) FROM schema_version WHERE version = 5)");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.packet.rows[0][0].toInt(), 1);
    EXPECT_EQ(r.packet.rows[0][1].toInt(), 1);
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();   // nothing left to do
}

// Compares the class list with the tables in both directions: a classed name must be a real table
// and appear once, and a real table must have a class. A migration that adds a table therefore
// needs an entry in tableClasses() too.
TEST(TableClasses, EveryTableOfAnAccountSetIsClassedOnceAndEveryClassedOneExists)
{
    auto db = freshAccountSet();
    QSet<QString> classed;
    for (const qm::schema::ClassedTable& t : qm::schema::tableClasses()) {
        EXPECT_TRUE(db->hasTable(QString::fromLatin1(t.name))) << t.name << " is classed but no table";
        EXPECT_FALSE(classed.contains(QString::fromLatin1(t.name).toLower())) << t.name << " is classed twice";
        classed.insert(QString::fromLatin1(t.name).toLower());
    }
    // The substring indexes (qm_text_…, with FTS5's own tables) follow their tables' rows
    // through the triggers: an initialisation that clears a table clears its index.
    const qm::sql::Result tables = db->queryNative(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"
        " AND name NOT LIKE 'qm\\_text\\_%' ESCAPE '\\'");
    ASSERT_TRUE(tables.ok);
    // Only SQLite's own tables and the text indexes were left out by the query, so bookkeeping
    // tables such as schema_version need a class as well.
    for (const auto& row : tables.packet.rows)
        EXPECT_TRUE(classed.contains(row[0].toString().toLower()))
            << row[0].toString().toStdString() << " has no class: say what an initialisation does with it";
}

// The couriers an older account set holds keep their rows and get their phone in the new column.
TEST(Schema, CouriersOfAnOlderAccountSetGetTheirPhoneAndNoFee)
{
    // Before migration 15 the phone is in Kdxx_Tel. The later migrations have to bring it to
    // Kdxx_Lxdh.
    auto db = migratedUpTo(15);
    ASSERT_TRUE(db->exec("insert into Kdxx (Chain_ID, Kdxx_Mc, Kdxx_Tel, Kdxx_Lxr, Kdxx_bz) values ('01', '顺丰速运', "
                         "'95338', '陈师傅', '')")
                    .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    const qm::sql::Result r = db->query("select Kdxx_Mc, Kdxx_Lxdh, Kdxx_Lxr, Kdxx_Dj, ReportPath from Kdxx");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.packet.rows.size(), 1u);
    EXPECT_EQ(r.packet.rows[0][1].toString(), QStringLiteral("95338"));
    EXPECT_EQ(r.packet.rows[0][2].toString(), QStringLiteral("陈师傅"));
    // The old row had no fee, so the new column must read as 0, and the report path as empty.
    EXPECT_EQ(r.packet.rows[0][3].toDouble(), 0.0);
    EXPECT_EQ(r.packet.rows[0][4].toString(), QString());
}

TEST(Schema, CouriersEnteredWithoutInitialsGetThemAndTypedOnesStay)
{
    auto db = migratedUpTo(77);
    // The three rows cover the cases apart: empty initials, null initials, and initials that were
    // typed and must not be replaced.
    ASSERT_TRUE(db->exec("insert into Kdxx (Chain_ID, Kdxx_Mc, Kdxx_Mcjm) values ('01', '顺丰速运', ''),"
                         " ('01', 'EMS 邮政', null), ('01', '韵达快递', 'YD')")
                    .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    const qm::sql::Result r = db->query("select Kdxx_Mc, Kdxx_Mcjm from Kdxx order by Kdxx_Mc");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Looked up by name and not by position, so the test does not depend on how the database sorts
    // Chinese and Latin names. A name that is not found gives an empty text and fails.
    std::map<QString, QString> initials;
    for (const auto& row : r.packet.rows) initials[row[0].toString()] = row[1].toString();
    EXPECT_EQ(initials[QStringLiteral("顺丰速运")], QStringLiteral("sfsy"));
    // Only the Chinese characters are turned into initials, in lower case; the Latin letters and
    // the blank stay as they were written.
    EXPECT_EQ(initials[QStringLiteral("EMS 邮政")], QStringLiteral("EMS yz"));
    EXPECT_EQ(initials[QStringLiteral("韵达快递")], QStringLiteral("YD"));
}

// An account set from before the stored line amounts: every ledger and temporary line gets the
// amount the line rule gives it (price × quantity × discount exact, half away from zero at a
// ten-thousandth, a return's as negative as its quantity), and the ledger's summaries add them.
TEST(Schema, LinesOfAnOlderAccountSetGetTheirAmountAndTheSummariesAddThem)
{
    auto db = migratedUpTo(78);
    // The figures fall on the rounding edge: 94.35 × 3 × 0.559 = 158.22495 becomes 158.2250, and
    // the return, -52.74165, becomes -52.7417, away from zero. 12.35 × 3.3 = 40.755 needs no
    // rounding. The line without a price gets no amount, which rowsOf shows as an empty cell.
    ASSERT_TRUE(db->exec("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, W_Name, Date_Time) values"
                         " ('CK1', 4, 'P1', 94.35, 3, 0.559, '主仓库', '2024-03-01 10:00:00'),"
                         " ('XT1', 5, 'P1', 94.35, -1, 0.559, '主仓库', '2024-03-01 11:00:00'),"
                         " ('JH1', 2, 'P1', 12.35, 3.3, 1, '主仓库', '2024-03-01 09:00:00'),"
                         " ('BS1', 9, 'P1', null, -1, 1, '主仓库', '2024-03-01 12:00:00');"
                         " insert into TempSheet (id, zt, P_ID, dj, sl, dzl) values ('ZC1', 4, 'P1', 94.35, 3, 0.559)")
                    .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    // In the summary, je keeps the sign and aje is the amount without it, so the return shows
    // -52.7417 beside 52.7417. The temporary line has the same price, quantity and discount as CK1
    // and must come to the same 158.225.
    const std::pair<const char*, const char*> rows[] = {
        {"select id, Line_je from StockChange order by auto_id", "CK1|158.225 XT1|-52.7417 JH1|40.755 BS1|"},
        {"select id, Line_je from TempSheet", "ZC1|158.225"},
        {"select je, aje from LedgerGoodsSum where lv = 0 and Zt in (4, 5) order by Zt",
         "158.225|158.225 -52.7417|52.7417"},
    };
    for (const auto& [sql, expected] : rows) {
        const qm::sql::Result r = db->queryNative(QString::fromLatin1(sql));
        ASSERT_TRUE(r.ok) << sql << " " << r.error.toStdString();
        EXPECT_EQ(rowsOf(r), expected) << sql;
    }
}

// The file closed and opened again as the server opens an account set, the guards of client
// texts on; null when it cannot be.
std::unique_ptr<Database> openedForClients(std::unique_ptr<Database> db, const QString& file)
{
    // The old connection is closed before the file is opened again. This works only for a database
    // in a file: one in memory would be gone after the reset.
    db.reset();
    QString error;
    db = Database::open(file, &error);
    EXPECT_TRUE(db) << error.toStdString();
    // A database whose guards could not be set is given up, so that no test goes on with client
    // writes unguarded. Callers assert the pointer before they use it.
    if (db && !qm::schema::guardClientSql(*db, &error)) {
        ADD_FAILURE() << error.toStdString();
        db.reset();
    }
    return db;
}

// Each table's substring index holds its rows' texts folded, row for row: built for the rows an
// older account set has, and kept by the triggers through the writes of client texts after.
void expectIndexesFollowTheirTables(Database& db, const char* step)
{
    // The columns listed here are those whose folded text is compared. A column added to an index
    // has to be added here too, or its contents go unchecked.
    const std::pair<const char*, QStringList> indexes[] = {
        {"CustomerBasic", {"C_ID", "C_Name", "C_NameShort", "C_Tel", "CarNO"}},
        {"ProvideBasic", {"Provide_id", "Provide_Name", "Provide_NameShort", "Provide_Tel"}},
        {"PartBasic", {"P_ID", "P_Name", "P_NameShort", "P_Brand", "P_Tm", "P_Type"}}};
    for (const auto& [table, columns] : indexes) {
        QStringList same;
        // IS is used and not =, because two nulls must count as equal. With = the goods row
        // without a barcode, SP02, would drop out of the count and look like a fault of the index.
        for (const QString& c : columns) same << QStringLiteral("i.%1 IS qm_fold(t.%1)").arg(c);
        // Three numbers are fetched for each table: its rows, the rows of its index, and the pairs
        // with the same rowid whose texts all agree.
        const qm::sql::Result r = db.queryNative(
            QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM qm_text_%1),"
                           " (SELECT count(*) FROM %1 t JOIN qm_text_%1 i ON i.rowid = t.rowid WHERE %2)")
                .arg(QLatin1String(table), same.join(QStringLiteral(" AND "))));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const qint64 rows = r.packet.rows[0][0].toInt();
        EXPECT_EQ(r.packet.rows[0][1].toInt(), rows) << step << ": " << table;
        // Equal row counts alone would accept an index row with an old text. This third number
        // must reach the same value, which rules out stale texts and wrong rowids.
        EXPECT_EQ(r.packet.rows[0][2].toInt(), rows) << step << ": " << table;
    }
}

TEST(Schema, SubstringIndexesAreBuiltForTheRowsThereAndFollowClientTexts)
{
    // The folder is declared before the database, so the database is closed first at the end of
    // the test and its file can then be removed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.db"));
    // Migration 79 has not run yet, so the rows below are in their tables before it and the later
    // ones are applied, and the indexes have to be filled from them.
    auto db = migratedUpTo(79, file);
    ASSERT_TRUE(
        db->exec("insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Tel, C_Stop) values"
                 " ('K0001', '华强北 Computer City', 'HQBCC', '13812345678', 0), ('k0002', '联想专卖店', 'lxzmd', "
                 "'0755-8888', 0);"
                 "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Tm) values ('SP01', 'ThinkPad 笔记本', 'TPBJB', "
                 "'690123'),"
                 " ('SP02', 'Dell 显示器', 'DELLXSQ', NULL);"
                 "insert into Style (Style_ID, Style_Name, Style_NameShort) values ('MB20260101', '游戏主机', 'YXZJ')")
            .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    expectIndexesFollowTheirTables(*db, "built");
    // Opened again as the server opens an account set: the index's own statements are first
    // made inside a client's text.
    db = openedForClients(std::move(db), file);
    ASSERT_TRUE(db);
    // Sorts the ids before joining them, so an expectation does not depend on the order in which
    // the index or a table scan delivers the rows.
    const auto found = [&](const QString& sql) {
        const qm::sql::Result r = db->query(sql);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        QStringList ids;
        for (const auto& row : r.packet.rows) ids << row[0].toString();
        ids.sort();
        return ids.join(QLatin1Char(','));
    };
    // A single arg call fills all four places at once. The pattern '%2345%' looks like a place
    // marker itself, but what has been put in is not scanned again.
    const QString customers = QStringLiteral("select C_ID from CustomerBasic where C_Stop=0 and (C_ID like '%1' or "
                                             "C_Name like '%1' or C_NameShort like '%1' or C_Tel like '%1')");
    {
        // Within this block statements count as client texts. The triggers must still be able to
        // write the indexes then, while the same client may not write them directly.
        Database::ClientScope client(*db);
        // The row holds 'Computer' with a capital letter, so finding it by the lower-case text
        // shows that the search ignores case.
        EXPECT_EQ(found(customers.arg("%computer%")), QStringLiteral("K0001"));
        EXPECT_EQ(found(customers.arg("%2345%")), QStringLiteral("K0001"));
        // The writes change searched texts and a key, and add and remove rows. SP02 is first
        // renamed to SP03 and then deleted under that name, so the index has to follow the row
        // through its change of key.
        for (const char* sql :
             {"update CustomerBasic set C_Name = '赛格电脑城', C_Tel = '13900001111' where C_ID = 'K0001'",
              "update PartBasic set P_Name = 'THINKPAD X1 Carbon' where P_ID = 'SP01'",
              "update CustomerBasic set C_NameShort = 'LXZMD ' where C_ID = 'k0002'",
              "update PartBasic set P_ID = 'SP03' where P_ID = 'SP02'",
              "insert into PartBasic (P_ID, P_Name, P_NameShort) values ('SP04', '华硕主板', 'HSZB')",
              "delete from PartBasic where P_ID = 'SP03'",
              "update Style set Style_Name = '办公主机' where Style_ID = 'MB20260101'",
              "insert into Style (Style_ID, Style_Name) values ('MB20260102', '游戏主机二')"}) {
            const qm::sql::Result r = db->exec(QString::fromUtf8(sql));
            EXPECT_TRUE(r.ok) << sql << ": " << r.error.toStdString();
        }
        // The index itself is the server's: a client text neither writes it nor its tables.
        for (const char* sql : {"delete from qm_text_PartBasic", "delete from qm_text_PartBasic_data",
                                "insert into qm_text_PartBasic (qm_text_PartBasic) values ('rebuild')",
                                "update qm_text_CustomerBasic set C_Name = 'x'"})
            EXPECT_FALSE(db->exec(QString::fromUtf8(sql)).ok) << sql;
    }
    expectIndexesFollowTheirTables(*db, "after client texts");
    // The old name of K0001 must no longer be found, and its new name and phone must be.
    EXPECT_EQ(found(customers.arg("%computer%")), QString());
    EXPECT_EQ(found(customers.arg("%赛格电%")), QStringLiteral("K0001"));
    EXPECT_EQ(found(customers.arg("%0000111%")), QStringLiteral("K0001"));
    // The stored text ends in a blank and the pattern asks for it, so the blank must survive in
    // the folded copy.
    EXPECT_EQ(found(customers.arg("%zmd %")), QStringLiteral("k0002"));
    const QString goods = QStringLiteral(
        "select P_ID from PartBasic where P_ID like '%1' or P_Name like '%1' or P_NameShort like '%1'");
    EXPECT_EQ(found(goods.arg("%x1 car%")), QStringLiteral("SP01"));
    // This name belonged to SP02, the goods that were renamed and then deleted, so a hit here
    // would come from a row that no longer exists.
    EXPECT_EQ(found(goods.arg("%显示器%")), QString());
    EXPECT_EQ(found(goods.arg("%华硕主%")), QStringLiteral("SP04"));
    EXPECT_EQ(found(QStringLiteral("select Style_ID from Style where Style_Name like '%主机%'")),
              QStringLiteral("MB20260101,MB20260102"));
    // The first template was renamed to 办公主机, so the longer text finds only the second, while 主机
    // above finds both.
    EXPECT_EQ(found(QStringLiteral("select Style_ID from Style where Style_Name like '%游戏主机%'")),
              QStringLiteral("MB20260102"));
}

// The template manager's list holds what grouping the lines by their header gives, row for row
// in the same order and each total to the last bit: built for the lines an older account set
// has, and kept by the triggers through every write of a client text after.
QStringList templateRows(Database& db, const QString& nativeSql)
{
    const qm::sql::Result r = db.queryNative(nativeSql);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    QStringList rows;
    for (const auto& row : r.packet.rows) {
        QStringList cells;
        // The last column is the total and is handled after the loop. It is written with 17
        // significant digits, enough to tell any two different doubles apart; the other cells are
        // taken as text. Nulls are spelt out so that they differ from an empty text.
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            cells << (row[i].isNull() ? QStringLiteral("null") : row[i].toString());
        cells << (row.back().isNull() ? QStringLiteral("null") : QString::number(row.back().toDouble(), 'g', 17));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Works out the list afresh by grouping the lines and compares it with StyleList. The comparison
// is of whole lists, so a row too many, a row in another place or a total that differs in its last
// digit fails. The step text tells which write came before.
void expectTemplateListFollowsTheLines(Database& db, const char* step)
{
    // One text serves for selecting, grouping and sorting, so both sides have the same columns in
    // the same order. A new header column of the list belongs in here.
    const QString header = QStringLiteral(
        "Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default, U_Name, Style_bz");
    const QStringList grouped = templateRows(
        db, QStringLiteral("SELECT %1, sum(dj * sl) FROM Style GROUP BY %1").arg(header));
    // Two empty lists would agree without proving anything, so each step has to leave at least one
    // template line in place.
    EXPECT_FALSE(grouped.isEmpty()) << step;
    EXPECT_EQ(templateRows(db, QStringLiteral("SELECT %1, zje FROM StyleList ORDER BY %1").arg(header)), grouped)
        << step;
}

TEST(Schema, TemplateListIsBuiltForTheLinesThereAndFollowsEveryWrite)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.db"));
    auto db = migratedUpTo(81, file);
    // Totals whose last bit depends on the order of the sum (0.1 × 3 + 0.2 + 0.7), a number in
    // two cases, a line whose header differs from its template's, a line without a price.
    ASSERT_TRUE(
        db->exec("insert into Style (Style_ID, Style_Name, Date_Time, Style_Public, U_Name, P_ID, dj, sl) values"
                 " ('MB1', '游戏主机', '2026-01-05 10:00:00', 0, 'admin', 'P1', 0.7, 1),"
                 " ('MB1', '游戏主机', '2026-01-05 10:00:00', 0, 'admin', 'P2', 0.1, 3),"
                 " ('MB1', '游戏主机', '2026-01-05 10:00:00', 0, 'admin', 'P3', 0.2, 1),"
                 " ('MB1', '游戏主机 旧', '2026-01-05 10:00:00', 0, 'admin', 'P4', 5, 2),"
                 " ('mb2', '办公主机', '2026-02-01 09:00:00', 1, '小王', 'P1', 1000, 1),"
                 " ('MB2', '办公主机', '2026-02-01 09:00:00', 1, '小王', 'P2', 99.99, 2),"
                 " ('MB2', '办公主机', '2026-02-01 09:00:00', 1, '小王', 'P3', null, 1)")
            .ok);
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    expectTemplateListFollowsTheLines(*db, "built");
    db = openedForClients(std::move(db), file);
    ASSERT_TRUE(db);
    // This scope lasts to the end of the test, so the comparisons are made within it as well as
    // the writes.
    Database::ClientScope client(*db);
    // The writes build on each other. Giving all MB1 lines one name merges its two list rows.
    // Moving one line of MB2 to MB3 starts a row of its own with 99.99 × 2 = 199.98. The copy to
    // MB4 followed by the delete of its first line has to lower that total and keep the row.
    for (const char* sql :
         {"update Style set Style_Public = 1 where Style_ID = 'MB1'",
          "update Style set Style_Name = '游戏主机' where Style_ID = 'MB1'",
          "update Style set dj = dj + 0.1 where Style_ID = 'MB1' and P_ID = 'P3'",
          "update Style set Style_ID = 'MB3' where Style_ID = 'MB2' and P_ID = 'P2'",
          "insert into Style (Style_ID, Style_Name, Date_Time, Style_Public, U_Name, P_ID, dj, sl)"
          " select 'MB4', Style_Name, '2026-03-01 08:00:00', Style_Public, U_Name, P_ID, dj, sl from Style where "
          "Style_ID = 'MB1'",
          "delete from Style where id = (select min(id) from Style where Style_ID = 'MB4')",
          "delete from Style where Style_ID = 'mb1'",
          "insert into Style (Style_ID, Style_Name, P_ID, dj, sl) values ('MB5', '新模板', 'P1', 1.5, 2)"}) {
        const qm::sql::Result r = db->exec(QString::fromUtf8(sql));
        ASSERT_TRUE(r.ok) << sql << ": " << r.error.toStdString();
        // Compared after every single write, since a later write could cover up an error made by
        // an earlier one.
        expectTemplateListFollowsTheLines(*db, sql);
    }
    // The lines were deleted as 'mb1' while they are stored as 'MB1', so the delete has to match
    // without regard to case and the list row has to go with its last line.
    EXPECT_EQ(count(*db, "select count(*) from StyleList where Style_ID = 'MB1'"), 0);
    // The list is the server's: a client text never writes it.
    for (const char* sql : {"delete from StyleList", "update StyleList set zje = 0",
                            "insert into StyleList (Style_ID, zje) values ('MB9', 1)"})
        EXPECT_FALSE(db->exec(QString::fromUtf8(sql)).ok) << sql;
    // A refused write must also leave nothing behind, so the list is compared once more with the
    // lines.
    expectTemplateListFollowsTheLines(*db, "after the refused writes");
}

TEST(Schema, TheDemoMemberWithAPasswordHasOne)
{
    auto db = freshAccountSet();
    QString error;
    ASSERT_TRUE(qm::schema::seedDemo(*db, &error)) << error.toStdString();
    // isnull turns a null password into an empty one, so a member with either of the two gives 0
    // and fails.
    EXPECT_EQ(count(*db, "select count(*) from Member where M_ID='M0004' and isnull(M_Pass, '') <> ''"), 1);
}

// What the schema refuses reaches the user as the system's message: each write against a fresh
// account set, its database text turned into the shop's.
TEST(ConstraintMessages, EveryRefusalOfTheSchemaIsTheSystemsText)
{
    auto db = freshAccountSet();
    // These rows are what the cases below collide with. The booking in Fy_Sr_jl uses the name 房租
    // and so is the reason why that name cannot be deleted; 主仓库 needs no row here because the seed
    // brings it.
    ASSERT_TRUE(db->exec("insert into P_Unit (P_Unit) values ('台')").ok);
    ASSERT_TRUE(db->exec("insert into Settlement (Settlement) values ('银行卡')").ok);
    ASSERT_TRUE(db->exec("insert into Fy_Sr (mc, zt) values ('房租', '费用')").ok);
    ASSERT_TRUE(
        db->exec("insert into Fy_Sr_jl (mc, zt, je, rq, Settlement) values ('房租', 0, 1, '2026-12-16', '银行卡')").ok);
    const struct {
        const char* what;
        const char* sql;
        const char* shown;
    } cases[] = {
        {"a unit twice", "insert into P_Unit (P_Unit) values ('台')", "该单位已经存在！"},
        {"an account twice", "insert into Settlement (Settlement) values ('银行卡')", "该付款方式已经存在！"},
        {"a warehouse twice", "insert into WareBasic (W_Name) values ('主仓库')", "该仓库名称已经存在！"},
        {"an expense name twice in its kind", "insert into Fy_Sr (mc, zt) values ('房租', '费用')", "该名称已经存在！"},
        {"a key of no listed table",
         "insert into DocSaveKey (Save_Key, Method, Number) values ('k', 'm', 'n'), ('k', 'm', 'n')",
         "该记录已经存在，不能重复保存！"},
        {"a value the table needs", "insert into P_Unit (P_Unit) values (null)", "必填的内容不能为空，没有保存！"},
        {"an expense name in use", "delete from Fy_Sr where mc = '房租'", "该名称已经在使用，不能删除！"},
    };
    // Each statement has to fail, be recognised as a constraint error and give the exact message.
    // DocSaveKey has no message of its own and so shows the general one for a record that already
    // exists; its two equal rows collide within a single insert.
    for (const auto& c : cases) {
        const qm::sql::Result r = db->exec(QString::fromUtf8(c.sql));
        ASSERT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(qm::schema::isConstraintError(r.error)) << c.what << ": " << r.error.toStdString();
        EXPECT_EQ(qm::schema::userMessageFor(r.error).toStdString(), c.shown)
            << c.what << ": " << r.error.toStdString();
    }
    // Not a constraint: the text stays as it is.
    const qm::sql::Result bad = db->exec("insert into NoSuchTable (x) values (1)");
    ASSERT_FALSE(bad.ok);
    EXPECT_FALSE(qm::schema::isConstraintError(bad.error));
    EXPECT_EQ(qm::schema::userMessageFor(bad.error), bad.error);
}

// The rights of client writes and the figures they bound name tables and columns of the
// schema (a column pattern that matched nothing would leave its columns open to everyone), and
// rights the editor has.
TEST(ClientGuards, RightsAndFiguresNameTheSchemasColumnsAndTheEditorsRights)
{
    auto db = freshAccountSet();
    // A row of the rights list must name a real table, have column patterns that take effect, and
    // point at a position that exists in its rights string. A misspelt name would raise no error
    // by itself, it would simply match nothing.
    for (const qm::schema::ClientWriteRight& w : qm::schema::clientWriteRights()) {
        const QString table = QString::fromLatin1(w.table);
        ASSERT_TRUE(db->hasTable(table)) << w.table;
        const qm::sql::Result info = db->queryNative(QStringLiteral("select name from pragma_table_info(?1)"), {table});
        QStringList columns;
        for (const auto& row : info.packet.rows) columns << row[0].toString();
        // Each pattern of the row decides some column's update.
        for (const QString& p : QString::fromLatin1(w.columns).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            // A pattern ending in * matches by its beginning, so 'Dj*' would cover Dj and Dj_zt;
            // one without it must equal the whole name. Case is ignored in both.
            const bool decides = std::any_of(columns.cbegin(), columns.cend(), [&](const QString& c) {
                const bool named = pattern.endsWith(QLatin1Char('*'))
                    ? c.startsWith(pattern.chopped(1), Qt::CaseInsensitive)
                    : c.compare(pattern, Qt::CaseInsensitive) == 0;
                const auto rows = qm::schema::rightsFor(qm::sql::Database::ClientWriter::Write::Update, table, c);
                // Matching the name is not enough: this very row must be among those rightsFor
                // returns for the column. The rows are compared by address, so rightsFor has to
                // hand out pointers into the same list that clientWriteRights() returns.
                return named && std::find(rows.cbegin(), rows.cend(), &w) != rows.cend();
            });
            EXPECT_TRUE(decides) << w.table << "." << pattern.toStdString();
        }
        // The account list opened from the cash dialog asks a right past the editor's string,
        // which only admin holds.
        const bool adminsOnly = w.right.string == qm::rights::Str::Setup
            && w.right.position == qm::rights::AccountListFromCash.position;
        // Positions count from 1, so the length itself is still a valid position. Rows with
        // position 0 or below name no place in a string and are passed over.
        if (w.right.position > 0 && !adminsOnly) {
            EXPECT_LE(w.right.position, qm::rights::layout(w.right.string).length) << w.table << " " << w.form;
            // A position within the length could still have no caption in the editor; an empty
            // text here would mean a right that nobody can find there by name.
            EXPECT_FALSE(qm::rights::rightText(w.right.string, w.right.position).isEmpty()) << w.table << " " << w.form;
        }
    }
    for (const qm::schema::ClientFigure& f : qm::schema::clientFigures())
        EXPECT_FALSE(db->columnType(QString::fromLatin1(f.table), QString::fromLatin1(f.column)).isEmpty())
            << f.table << "." << f.column;
}

// The guard list names tables and columns of the schema only, and keeps every account
// movement's place and balance-after from client texts.
TEST(ClientGuards, NameTheSchemasTablesAndColumnsAndKeepEveryMovementsPlace)
{
    auto db = freshAccountSet();
    // Lower-case names, so a table listed twice in different spelling is noticed too.
    QSet<QString> seen;
    for (const qm::schema::ClientGuard& g : qm::schema::clientGuards()) {
        const QString table = QString::fromLatin1(g.table);
        EXPECT_TRUE(db->hasTable(table)) << g.table;
        EXPECT_FALSE(seen.contains(table.toLower())) << g.table << " listed twice";
        seen << table.toLower();
        for (const QString& c : QString::fromLatin1(g.names).split(QLatin1Char(','), Qt::SkipEmptyParts))
            EXPECT_FALSE(db->columnType(table, c.trimmed()).isEmpty()) << g.table << "." << c.trimmed().toStdString();
    }
    // Goes from the movement tables to the guards: a table newly added to movementTables() must
    // have a guard, otherwise the pointer is null and the test stops here.
    for (const qm::schema::MovementTable& t : qm::schema::movementTables()) {
        const qm::schema::ClientGuard* g = qm::schema::clientGuardOf(QString::fromLatin1(t.table));
        ASSERT_TRUE(g) << t.table;
        // Asks for the columns the guard comes to on this database and not for the text of its
        // names, so what is tested is the list that guardedColumns yields.
        const QStringList guarded = qm::schema::guardedColumns(*db, *g);
        EXPECT_TRUE(guarded.contains(QStringLiteral("Money_Seq"), Qt::CaseInsensitive)) << t.table;
        EXPECT_TRUE(guarded.contains(QStringLiteral("dqje"), Qt::CaseInsensitive)) << t.table;
    }
}
