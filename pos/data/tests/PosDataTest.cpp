// The counter's data access against the real server and a fresh local file: routing by the
// network state, the local file and its schema, the operator password check, the operators'
// download method, the download and the network switch.
#include "pos/data/DownloadedTables.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/NetSwitch.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "core/net/DataModule.h"
#include "core/net/SignInProof.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/password/PasswordHash.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <csignal>
#include <cstdio>

using namespace qm;
using namespace qm::pos;

namespace {

// Flattens a database's schema into one text, so that two files can be compared with a single
// string comparison. Each sqlite_master entry gives a line of type, name and SQL, sorted so that
// the order of creation does not matter, and the last line joins the recorded migration versions.
// The database must already have local_schema_version, because its first row is read without a
// check.
QString dump(sql::Database& db)
{
    // The ifnull matters: SQLite stores a null sql for the indexes it makes itself, and joining
    // null with || gives null, so those entries would lose their type and name too.
    const sql::Result r = db.queryNative(
        QStringLiteral("select type || ' ' || name || ' ' || ifnull(sql, '') from sqlite_master order by type, name"));
    QStringList lines;
    for (const auto& row : r.packet.rows) lines << row[0].toString();
    const sql::Result v = db.queryNative(QStringLiteral("select group_concat(version) from local_schema_version"));
    lines << v.packet.rows[0][0].toString();
    return lines.join('\n');
}

// Gives each test a fresh local file with the schema but no server data, a reset PosState and the
// routing installed. What a test needs beyond that, such as downloaded rows, an open local
// connection or a stored server address, it asks for through the helpers below.
class PosData : public qm::testing::DemoServerTest {
protected:
    // The base set-up comes first because the rest builds on its server and client folder.
    // PosState is reset so that one test's network state does not reach the next, and the sink is
    // cleared last so that tests counting messages start from zero.
    void SetUp() override
    {
        DemoServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        sink.shown.clear();
    }
    // Undoes SetUp before the base takes its part down. Tests commonly leave the local file open,
    // so it is closed here, and the route is emptied so that no text is routed by this test's
    // state afterwards.
    void TearDown() override
    {
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        DemoServerTest::TearDown();
    }

    // Opens the program's shared local connection through Conn_ClientADO. It throws instead of
    // using ASSERT_TRUE because gtest's fatal assertions work only in functions returning void.
    // The reference is good until closeLocalDatabase() is called.
    static sql::Database& openLocal()
    {
        QString r;
        if (!Conn_ClientADO(r)) throw std::runtime_error(r.toStdString());
        return *localDatabase();
    }
    // Reads the first cell of a query straight from the local file, past the routing, so it works
    // the same in every network state. A failure or an empty result comes back in angle brackets,
    // "<error text>" or just "<>", so a comparison fails and shows the reason. The local
    // connection must be open.
    static QString localText(const QString& sqlText)
    {
        const sql::Result r = localDatabase()->query(sqlText);
        return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toString() : QStringLiteral("<%1>").arg(r.error);
    }
    // Stores the test server's address in the [Server] section of SysSetup.ini, where an offline
    // download and the switch back online look for it. Tests that leave this out get the case of a
    // counter without a stored server.
    static void setStoredEndpoint()
    {
        IniFile ini = IniFile::sysSetup();
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Port"), QString::number(server().port()));
    }
    // Runs a whole download with its own UpdateClient, whose local connection ends with it on
    // return, and gives back the log lines. A table that fails does not make the result false, so
    // callers must look in the log for "出错" or for the table's completion line.
    QStringList download(const TUpdate_Client& rec = {}, int pageRows = 5000, bool* result = nullptr)
    {
        QStringList log;
        UpdateClient engine([&](const QString& line) { log << line; });
        engine.setPageRows(pageRows);
        const bool ok = engine.Update_Client(rec);
        if (result) *result = ok;
        return log;
    }
};

// ---- the local file and its schema

TEST_F(PosData, MigratingTwiceChangesNothingAndAnOldFileUpgrades)
{
    // Compares three ways to the current schema: a file at version zero brought up step by step,
    // the same file migrated again, and a newly created file. All must give the same dump, version
    // list included.
    QString error;
    const QString old = QDir(server().clientFolder()).filePath(QStringLiteral("old.dat"));
    {
        // The oldest file that is still accepted: a version table without rows. The block closes
        // this connection before openLocalDatabase opens the file again.
        std::unique_ptr<sql::Database> db = sql::Database::open(old, &error);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execNative(QStringLiteral("create table local_schema_version (version int not null)")).ok);
    }
    std::unique_ptr<sql::Database> upgraded = openLocalDatabase(old, &error);
    ASSERT_TRUE(upgraded) << error.toStdString();
    EXPECT_EQ(localSchemaVersion(*upgraded), latestLocalVersion());
    const QString once = dump(*upgraded);
    EXPECT_TRUE(migrateLocal(*upgraded, {}));
    EXPECT_EQ(dump(*upgraded), once);
    upgraded.reset();

    // This file came from createLocalFile in SetUp, so equality here means that new and upgraded
    // counters work on the same schema.
    std::unique_ptr<sql::Database> shipped = openLocalDatabase(localDatabasePath(), &error);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(dump(*shipped), once);
    // Every column the offline sale, the recall and the upload use is there.
    for (const char* c : {"PJ_CK.POSXS_ZT", "PJ_CK.ck_jrrq", "PJ_CK.ZfbWx_ID", "StockChange.jrrq", "StockChange.sptj",
                          "StockChange.w_name_kcdb", "StockChange.Line_je", "TempSheet.Temp_DateTime", "TempSheet.pz",
                          "TempSheet.Line_je"}) {
        // "PJ_CK.ck_jrrq" splits into the table PJ_CK and the column ck_jrrq; an empty column type
        // means the column is missing.
        const QStringList tc = QString::fromLatin1(c).split('.');
        EXPECT_FALSE(shipped->columnType(tc[0], tc[1]).isEmpty()) << c;
    }
    // The mask keeps the group's and others' read and write bits, and all of them must be off: the
    // file comes to hold sales, members and operators' password hashes, so only its owner may open
    // it.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFile::permissions(localDatabasePath()) & others, QFile::Permissions());
}

TEST_F(PosData, AFileThatCannotServeIsRefusedAndLeftAlone)
{
    // One way for the local file to be unusable; make turns the file at the given path into that
    // state before the open is tried.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"missing", [](const QString& path) { QFile::remove(path); }},
        {"not a database",
         [](const QString& path) {
             QFile f(path);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(QByteArray(4096, 'x'));
         }},
        {"no version table",
         [](const QString& path) {
             // The file from SetUp goes first, so that the open creates a new one holding a single
             // table: a valid SQLite database that is still not a counter's file, since it lacks
             // local_schema_version.
             QFile::remove(path);
             QString e;
             auto db = sql::Database::open(path, &e);
             db->execNative(QStringLiteral("create table PJ_CK (id varchar(50))"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(localDatabasePath());
        // Whether the file was there is remembered as well as its bytes, because SQLite readily
        // creates a missing file on opening. A refused open must not leave an empty file behind
        // that later looks like a damaged one.
        const bool existed = QFile::exists(localDatabasePath());
        const QByteArray before = existed ? [] { QFile f(localDatabasePath()); f.open(QIODevice::ReadOnly); return f.readAll(); }() : QByteArray();
        QString outcome;
        EXPECT_FALSE(Conn_ClientADO(outcome));
        EXPECT_TRUE(outcome.startsWith(kLocalOpenFailed)) << outcome.toStdString();
        // Longer than the fixed prefix, so the cashier also gets a reason after it.
        EXPECT_GT(outcome.size(), kLocalOpenFailed.size());
        EXPECT_EQ(localDatabase(), nullptr);
        EXPECT_EQ(QFile::exists(localDatabasePath()), existed);
        if (existed) {
            QFile f(localDatabasePath());
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), before);
        }
    }
}

// ---- routing

TEST_F(PosData, TextsGoToTheServerUntilTheCounterIsOffline)
{
    openLocal();
    // States 0 and 1 both mean the server. The local file is open the whole time, but its
    // PartBasic is still empty, so a count above zero can only have come from the server.
    for (int state : {0, 1}) {
        posState().Net_zt = state;
        DataSet ds;
        ASSERT_TRUE(Select_SQL(QStringLiteral("select count(*) from PartBasic"), ds)) << state;
        EXPECT_GT(ds.value(0).toInt(), 0) << "the server's goods, state " << state;
    }
    // State 2 sends the same calls to the local file. The row is then looked for on both sides:
    // localText finds it locally, and the server, asked again in state 1, must not have it.
    posState().Net_zt = 2;
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into TempSheet (id, P_ID, sl) values ('GD1', '00001', 2)")));
    EXPECT_EQ(localText(QStringLiteral("select count(*) from TempSheet where id='GD1'")), QStringLiteral("1"));
    posState().Net_zt = 1;
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select count(*) from TempSheet where id='GD1'"), ds));
    EXPECT_EQ(ds.value(0).toInt(), 0);
}

TEST_F(PosData, OfflineFailuresAreShownAndKeepTheRows)
{
    openLocal();
    posState().Net_zt = 2;
    DataSet ds;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id from PJ_CK"), ds));
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS1', 0)")));
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id from PJ_CK"), ds));
    ASSERT_EQ(ds.recordCount(), 1);
    sink.shown.clear();
    // SQLite does not know this function, so the statement fails. The data set must keep the row
    // of the last good read, so a screen bound to it does not go blank on an error.
    EXPECT_FALSE(Select_SQL(QStringLiteral("select nosuchfunction(id) from PJ_CK"), ds));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("本地提示：\r"))) << sink.shown[0].text.toStdString();
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(0).toString(), QStringLiteral("LS1"));
    sink.shown.clear();
    // The second LS1 breaks the unique id, which checks that a failing write is shown with the
    // same local prefix as a failing read.
    EXPECT_FALSE(Exec_SQL(QStringLiteral("insert into PJ_CK (id) values ('LS1')")));   // id is unique
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith(QStringLiteral("本地提示：\r")));
}

// The counter's own texts, each run on the server's store and on the local file: one SQL text
// must serve both sides. Later counter subsystems add theirs here.
TEST_F(PosData, EveryRoutedTextRunsOnBothSides)
{
    const char* const corpus[] = {
        "select * from Users where u_qt<>0",
        "select * from U_Ware where u_name='admin'",
        "select Personnel_Name from PersonnelBasic where Personnel_Stop=0 and Chain_Name='总店'",
        "select * from Sys_Setup",
        "select jfxf from Member_JF",
        "select id,Father_Num,Child_Num,NoteName from Part_Class ",
        " select M_ID,M_Name,M_NameShort,M_Type,M_Integral,M_Money,M_Consume,M_Pass,dzl,M_Tel,M_T_Jf,zdsj from "
        "Member,Member_Type where Member.M_Type=Member_Type.M_T_Name and M_State=0 and (M_Tel Like '%13%' or "
        "M_ID Like '%13%' or m_name Like '%13%' or M_NameShort Like '%13%')",
        "select top 1 right(id,4) from PJ_CK where U_Name='admin' and left(Date_Time,10)='2024-01-02' order by id desc",
        "select * from pj_ck where POSXS_ZT=0",
        "select * from TempSheet where id='GD1' order by auto_id",
    };
    // The download runs first so that the local tables hold the server's columns and rows. Joining
    // the lines that contain "出错" and comparing with an empty text makes a failure print the lines
    // themselves.
    ASSERT_EQ(download().filter(QStringLiteral("出错")).join('\n').toStdString(), "");
    openLocal();
    for (const char* text : corpus) {
        // State 1 runs the text on the server and state 2 on the local file. The sink is cleared
        // each time so that the failure message shows only this text's own error.
        for (int state : {1, 2}) {
            posState().Net_zt = state;
            DataSet ds;
            sink.shown.clear();
            EXPECT_TRUE(Select_SQL(QString::fromUtf8(text), ds))
                << text << " state " << state << ": " << sink.texts().join('|').toStdString();
        }
    }
}

// The tail of a serial a cashier types is found through the index on the reversed serial on
// the server's store and in the local file alike, and gives the same unit on both.
TEST_F(PosData, ASerialTailIsARangeOfTheReversedSerialOnBothSides)
{
    // Two units of the same goods whose serials differ in their tails, 1234 and 9999, so the
    // search below must return exactly one. A leading wildcard cannot use an index on the serial
    // itself, but reversed, '%1234' becomes the prefix '4321', which is a range in an index on the
    // reversed serial.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, ch, W_Name, Date_Time, T_SL, Sl) values"
                       " ('JH9', 2, '进货', '000001', 'SN-77001234', '主仓库', '2024-01-02 09:00:00', 1, 1),"
                       " ('JH9', 2, '进货', '000001', 'sn-77009999', '主仓库', '2024-01-02 09:00:00', 1, 1)")));
    ASSERT_EQ(download().filter(QStringLiteral("出错")).join('\n').toStdString(), "");
    const QString text = QStringLiteral("select ch from StockChange where ch like '%1234' and T_SL>0");
    QString error;
    // The account's store is opened directly as a SQLite file, past the server, because the query
    // plan has to be read from the database itself.
    std::unique_ptr<sql::Database> store = sql::Database::open(
        server().dataFolder() + QLatin1Char('/') + server().account() + QStringLiteral(".db"), &error);
    ASSERT_TRUE(store) << error.toStdString();
    for (sql::Database* db : {store.get(), &openLocal()}) {
        const sql::Result r = db->query(text);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.packet.rows.size(), 1u);
        EXPECT_EQ(r.packet.rows[0][0].toString(), QStringLiteral("SN-77001234"));
        // The text is translated first and then explained natively, so the plan belongs to the SQL
        // that the query really runs as. SQLite puts the readable detail in the last column of
        // each plan row.
        const sql::Result plan = db->queryNative(QStringLiteral("EXPLAIN QUERY PLAN ") + db->translate(text, &error));
        ASSERT_TRUE(plan.ok) << plan.error.toStdString();
        QStringList details;
        for (const auto& row : plan.packet.rows) details << row.back().toString();
        EXPECT_TRUE(details.join(';').contains(QStringLiteral("IX_StockChange_SerialTail")))
            << details.join(';').toStdString();
    }
}

// Offline, a goods' price rule and its gift plans are read through indexes on the goods, on a
// fresh download and on a file downloaded before those indexes were made.
TEST_F(PosData, APriceRuleAndGiftPlansAreFoundByTheGoodsOffline)
{
    // A shop's share: rules and plans for a few hundred goods (the planner's figures after the
    // download know their number).
    QStringList rules, plans;
    // Makes rules for R0 to R299 and a gift plan for each. On nearly empty tables the planner
    // could find a full scan just as cheap, and the test would say little about a real shop.
    for (int i = 0; i < 300; ++i) {
        rules << QStringLiteral("('R%1', 0.9)").arg(i);
        plans << QStringLiteral("('2024-01-01', 'R%1', 3, '', '', 1)").arg(i);
    }
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("insert into Part_Money (P_ID, dzl) values ") + rules.join(',')));
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("insert into cxfa (rq, p_id, xssl, ksrq, jzrq, zt) values ")
                                          + plans.join(',')));
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into cxfamx (cxfa_id, p_id, zssl) select id, p_id, 1 from cxfa")));
    ASSERT_EQ(download().filter(QStringLiteral("出错")).join('\n').toStdString(), "");
    sql::Database& db = openLocal();
    const QString lookups[] = {
        QStringLiteral(
            "select dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, zsz_zt from Part_Money where P_ID = '000001'"),
        QStringLiteral(" select id,p_id,xssl,zt,ksrq,jzrq from cxfa where p_id='000001' and zt<>0 and"
                       " ((ksrq<='2024-01-02' and jzrq>='2024-01-02') or ksrq='' )"),
        QStringLiteral("select cxfamx.p_id,P_RetailPrice,P_Unit,P_Tm,zssl,p_name,P_Member_Price,kc_sp,P_jf,P_jf_zt"
                       " from cxfamx,PartBasic where cxfamx.p_id=PartBasic.p_id and cxfa_id='1'"),
    };
    // Returns the plan lines of all three lookups under the schema as it is at the time of the
    // call. It is called before the indexes are dropped, after that, and again after the
    // migration, so nothing may be kept between calls.
    const auto planLines = [&] {
        QStringList all;
        for (const QString& text : lookups) {
            QString error;
            // prepared afresh: a kept EXPLAIN statement would tell the plan of the schema it was made on
            const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + db.translate(text, &error)).toUtf8();
            // The statement stays null if preparing fails; the loop then ends at once, and
            // sqlite3_finalize accepts null. Column 3 of a plan row is its detail text.
            sqlite3_stmt* st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
            while (st && sqlite3_step(st) == SQLITE_ROW)
                all << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
            sqlite3_finalize(st);
        }
        return all;
    };
    // each a plan's line: "SCAN cxfa" reads every gift plan, "SEARCH cxfa USING INDEX ..." one goods'
    const auto noFullScan = [](const QStringList& lines) {
        // The whole trimmed line is compared, not a part of it, since "SCAN cxfamx" also begins
        // with "SCAN cxfa". PartBasic is not in the list, so its plan is not judged here.
        for (const QString& p : lines)
            for (const char* table : {"Part_Money", "cxfa", "cxfamx"})
                EXPECT_NE(p.trimmed(), QStringLiteral("SCAN ") + QLatin1String(table)) << p.toStdString();
    };
    noFullScan(planLines());
    // A file downloaded before: the migration indexes the tables it has.
    for (const char* ix : {"IX_Part_Money_Part", "IX_cxfa_Part", "IX_cxfamx_Plan"})
        ASSERT_TRUE(db.execNative(QStringLiteral("drop index ") + QLatin1String(ix)).ok) << ix;
    // Without the rows from 7 up, the file looks as if those migrations had not run, so
    // migrateLocal does them again, this time on tables that already hold downloaded rows.
    ASSERT_TRUE(db.execNative(QStringLiteral("delete from local_schema_version where version >= 7")).ok);
    // Shows that dropping the index really brings the full scan back; without this the last check
    // could pass even if the migration did nothing.
    EXPECT_TRUE(planLines().contains(QStringLiteral("SCAN Part_Money")));
    ASSERT_TRUE(migrateLocal(db, {}));
    EXPECT_EQ(localSchemaVersion(db), latestLocalVersion());
    noFullScan(planLines());
}

// ---- passwords

TEST_F(PosData, OfflinePasswordsAreCheckedAgainstTheStoredHash)
{
    sql::Database& db = openLocal();
    ASSERT_TRUE(db.hasTable(QStringLiteral("Users")));   // in the file from the start, empty
    // An operator without a password may sign in only by typing nothing. A stored clear text is
    // refused even when the same text is typed ("clear-same"), and a damaged hash counts as a
    // mismatch, so offline only a proper hash lets a typed password through.
    const struct {
        const char* name;
        QString stored;
        const char* typed;
        bool match;
    } cases[] = {
        {"empty-empty", QString(), "", true},
        {"empty-typed", QString(), "x", false},
        {"hash-right", hashPassword(QStringLiteral("abc"), 1000), "abc", true},
        {"hash-wrong", hashPassword(QStringLiteral("abc"), 1000), "abd", false},
        {"clear-same", QStringLiteral("abc"), "abc", false},
        {"damaged-hash", QStringLiteral("pbkdf2$x$y$z"), "abc", false},
    };
    posState().Net_zt = 2;
    for (const auto& c : cases)
        ASSERT_TRUE(db.execNative(QStringLiteral("insert into Users (U_Name, U_Pass) values (?1, ?2)"),
                                  {QString::fromLatin1(c.name), c.stored})
                        .ok);
    for (const auto& c : cases)
        EXPECT_EQ(verifyOperatorPassword(QString::fromLatin1(c.name), QString::fromLatin1(c.typed)), c.match) << c.name;
    // An unknown name with an empty password must fail, although an operator stored with an empty
    // password passes: a missing row is not the same as an empty hash.
    EXPECT_FALSE(verifyOperatorPassword(QStringLiteral("nobody"), QString()));
    // Online the server checks.
    posState().Net_zt = 1;
    // The local Users table holds only the cases above and no admin, so this success can come only
    // from the server.
    EXPECT_TRUE(verifyOperatorPassword(QStringLiteral("admin"), server().adminPassword()));
    EXPECT_FALSE(verifyOperatorPassword(QStringLiteral("admin"), QStringLiteral("wrong")));
}

TEST_F(PosData, CounterOperatorsComeWithHashesAndNoOtherReplyCarriesThem)
{
    // Stored as clear text on purpose: the checks below expect the server to hand out a hash in
    // its place, and the operator still to be able to sign in with the old password.
    server().storePassword(QStringLiteral("收银员小林"), QStringLiteral("lin-123"));
    PublicState& s = pub();
    OleVariant packet;
    DataSet users;
    // The call returns 0 on success, and only then is the packet unpacked into the data set;
    // callServerChecked gets the same number to judge the call by.
    ASSERT_TRUE(callServerChecked([&] {
        const int r = s._Server.pos()->Select_PosCzy(s.Client_Database, s.Result_Str, packet);
        if (r == 0) packet.loadInto(users);
        return r;
    }));
    QStringList names;
    for (users.first(); !users.eof(); users.next()) {
        names << users.value(QStringLiteral("U_Name")).toString();
        EXPECT_TRUE(isPasswordHash(users.value(QStringLiteral("U_Pass")).toString())) << names.back().toStdString();
        EXPECT_NE(users.value(QStringLiteral("U_Qt")).toInt(), 0);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("收银员小林")));
    EXPECT_FALSE(names.contains(QStringLiteral("张伟")));   // U_Qt 0: no counter operator
    ASSERT_TRUE(users.locate(QStringLiteral("U_Name"), QStringLiteral("收银员小林")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("lin-123"), users.value(QStringLiteral("U_Pass")).toString()));
    // Searches the raw reply bytes, so the clear password would be noticed in whatever part of the
    // packet it stood.
    EXPECT_FALSE(packet.packetBytes().contains("lin-123"));
    // The clear password was replaced by its hash in the table; the sign-in still knows it.
    posState().Net_zt = 1;
    EXPECT_TRUE(verifyOperatorPassword(QStringLiteral("收银员小林"), QStringLiteral("lin-123")));
    DataSet viaSql;
    // The same column read through an ordinary SQL text comes back blank in every row, so the
    // hashes leave the server by the operators' method and not by a free query.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select U_Pass from Users"), viaSql));
    for (viaSql.first(); !viaSql.eof(); viaSql.next()) EXPECT_TRUE(viaSql.value(0).toString().isEmpty());
}

// ---- the download

// A new file holds every table the download copies, empty, with every column the server gives
// it: an offline text before the first download reads no rows instead of failing. Offline work
// is refused until a download has brought the settings and the operators; the first one at a
// sign-in brings everything, a later one the operators alone.
TEST_F(PosData, TheDownloadedTablesAreThereEmptyUntilTheFirstDownload)
{
    sql::Database& local = openLocal();
    posState().Net_zt = 1;
    for (const DownloadedTable& t : kDownloadedTables) {
        SCOPED_TRACE(t.name);
        const QString table = QLatin1String(t.name);
        DataSet remote;
        // The condition 0<>0 matches no row, but the reply still carries the field definitions,
        // which are all that is needed to compare columns.
        ASSERT_TRUE(Select_SQL(QStringLiteral("select * from ") + table + QStringLiteral(" where 0<>0"), remote));
        for (const FieldDef& f : remote.fieldDefs())
            EXPECT_FALSE(local.columnType(table, f.name).isEmpty()) << f.name.toStdString();
        EXPECT_EQ(localText(QStringLiteral("select count(*) from ") + table), QStringLiteral("0"));
    }
    EXPECT_EQ(offlineRefusal(local), kNoServerData);
    // The shared connection is closed before the download opens the file through its own; the test
    // opens it again afterwards to see the new state.
    closeLocalDatabase();

    ASSERT_TRUE(UpdateClient([](const QString&) {}).Update_AtSignIn());
    openLocal();
    EXPECT_EQ(offlineRefusal(*localDatabase()), QString());
    DataSet goods;
    // In state 1 this count comes from the server, while localText below reads the local file, so
    // the two sides are really compared.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select count(*) from PartBasic"), goods));
    EXPECT_EQ(localText(QStringLiteral("select count(*) from PartBasic")), goods.value(0).toString());
    closeLocalDatabase();

    // Later sign-ins refresh the operators, not the goods.
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("update PartBasic set P_Name='改过的名称' where P_ID='00001'")));
    // One change to the goods and one to an operator, both on the server. After the second sign-in
    // only the operator's change may have arrived, which tells the short download from a whole
    // one.
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("update Users set mryg='新默认员工' where U_Name='收银员小陈'")));
    ASSERT_TRUE(UpdateClient([](const QString&) {}).Update_AtSignIn());
    openLocal();
    EXPECT_NE(localText(QStringLiteral("select P_Name from PartBasic where P_ID='00001'")),
              QStringLiteral("改过的名称"));
    EXPECT_EQ(localText(QStringLiteral("select mryg from Users where U_Name='收银员小陈'")),
              QStringLiteral("新默认员工"));

    // Settings without operators (a download before anyone signed in) are not enough either.
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("delete from Users")).ok);
    EXPECT_EQ(offlineRefusal(*localDatabase()), kNoServerData);
}

// Needs neither server nor local file, so it is a plain TEST.
TEST(PosDownload, ColumnTypesFollowThePacket)
{
    // String sizes are kept up to 255 and cut there, so 300 gives varchar(255), while a wide
    // string of 20 gives varchar(50). Small and auto-increment integers both become a plain int,
    // so copied keys are stored as the server numbered them.
    const struct {
        FieldDef field;
        const char* type;
    } cases[] = {
        {{QStringLiteral("a"), FieldType::String, 20}, "varchar(20)"},
        {{QStringLiteral("a"), FieldType::String, 255}, "varchar(255)"},
        {{QStringLiteral("a"), FieldType::String, 300}, "varchar(255)"},
        {{QStringLiteral("a"), FieldType::WideString, 20}, "varchar(50)"},
        {{QStringLiteral("a"), FieldType::SmallInt, 0}, "int"},
        {{QStringLiteral("a"), FieldType::AutoInc, 0}, "int"},
        {{QStringLiteral("a"), FieldType::Float, 0}, "float"},
        {{QStringLiteral("a"), FieldType::Boolean, 0}, "bit"},
        {{QStringLiteral("a"), FieldType::Currency, 0}, "money"},
        {{QStringLiteral("a"), FieldType::DateTime, 0}, "datetime"},
        {{QStringLiteral("a"), FieldType::Blob, 0}, "image"},
        {{QStringLiteral("a"), FieldType::Memo, 0}, "text"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get_FieldStr(c.field).toStdString(), c.type);
}

TEST_F(PosData, DownloadCopiesTheTablesAndTheOperatorsWithoutClearPasswords)
{
    bool ok = false;
    const QStringList log = download({}, 2, &ok);   // two rows a page: every table comes in pages
    ASSERT_TRUE(ok) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("升级本地数据库结构完成！")));
    for (const char* t :
         {"PartBasic", "Part_Class", "Part_Money", "cxfa", "cxfamx", "Stock", "Member", "Member_dzl", "Member_JF",
          "Users", "WareBasic", "Member_Type", "PersonnelBasic", "Sys_Setup", "U_Ware", "StockChange"})
        EXPECT_TRUE(log.contains(QStringLiteral("更新表完成，表：") + QLatin1String(t))) << t;
    openLocal();
    for (const char* t : {"PartBasic", "Stock", "Member", "U_Ware", "PersonnelBasic"}) {
        DataSet remote;
        posState().Net_zt = 1;
        ASSERT_TRUE(Select_SQL(QStringLiteral("select count(*) from ") + QLatin1String(t), remote));
        // Equal counts after two-row pages show that no row was lost or read twice where one page
        // ends and the next begins.
        EXPECT_EQ(localText(QStringLiteral("select count(*) from ") + QLatin1String(t)), remote.value(0).toString())
            << t;
    }
    EXPECT_TRUE(isPasswordHash(localText(QStringLiteral("select U_Pass from Users where U_Name='admin'"))));
    // Closed first, then the file is read as raw bytes. That also covers pages SQLite has freed
    // but not overwritten, where a clear password could linger although no row shows it.
    closeLocalDatabase();
    QFile f(localDatabasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains(server().adminPassword().toUtf8()));
}

TEST_F(PosData, DownloadEdgeCases)
{
    posState().Net_zt = 1;
    // The doubled quote is SQL's way of writing one. The copied name must arrive with a single
    // quote, so the local insert has to cope with quotes in the data.
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("update PartBasic set P_Name='O''Neil 显示器' where P_ID='00001'")));
    download();
    openLocal();
    EXPECT_EQ(localText(QStringLiteral("select P_Name from PartBasic where P_ID='00001'")),
              QStringLiteral("O'Neil 显示器"));
    // A column the server gained is added; one only the local table has stays, empty in new rows.
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("alter table WareBasic add local_note varchar(20)")).ok);
    // Marks every existing row. After the download no row may have a note, which shows that the
    // rows were replaced and not updated in place, while the added column itself stays.
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("update WareBasic set local_note='x'")).ok);
    // The table is made again with only two of the server's columns. The download must add the
    // others, checked below by sx getting the type money and dzl its value 0.9.
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("drop table Member_Type")).ok);
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("create table Member_Type (id int, M_T_Name varchar(50))")).ok);
    // The local sale lines survive; the other local ledger rows are the server's serial lines.
    ASSERT_TRUE(localDatabase()
                    ->exec(QStringLiteral("insert into StockChange (id, Zt, P_ID, ch) values ('LS-1', 4, '00005', "
                                          "'SN-SOLD'), ('OLD', 1, '00005', 'SN-OLD')"))
                    .ok);
    closeLocalDatabase();
    // With all six groups off, these four tables still come: personnel, settings, warehouse rights
    // and serial lines are not tied to a tick box.
    TUpdate_Client none{false, false, false, false, false, false};
    QStringList log = download(none);
    EXPECT_FALSE(log.contains(QStringLiteral("更新表完成，表：PartBasic")));
    for (const char* t : {"PersonnelBasic", "Sys_Setup", "U_Ware", "StockChange"})
        EXPECT_TRUE(log.contains(QStringLiteral("更新表完成，表：") + QLatin1String(t))) << t;
    log = download();
    EXPECT_TRUE(log.contains(QStringLiteral("更新表完成，表：Member_Type"))) << log.join('\n').toStdString();
    openLocal();
    EXPECT_EQ(localText(QStringLiteral("select count(*) from WareBasic where local_note is not null")),
              QStringLiteral("0"));
    EXPECT_EQ(localDatabase()->columnType(QStringLiteral("Member_Type"), QStringLiteral("sx")),
              QStringLiteral("money"));
    EXPECT_EQ(localText(QStringLiteral("select dzl from Member_Type where M_T_Name='金卡会员'")),
              QStringLiteral("0.9"));
    EXPECT_EQ(localText(QStringLiteral("select count(*) from StockChange where id='LS-1'")), QStringLiteral("1"));
    EXPECT_EQ(localText(QStringLiteral("select count(*) from StockChange where id='OLD'")), QStringLiteral("0"));
    // Counts on the server the lines that should have been copied: a stock-in kind of Zt, a
    // serial, and a quantity left. The local rows with a Zt other than 4 must be exactly as many.
    DataSet serial;
    ASSERT_TRUE(Select_SQL(
        QStringLiteral("select count(*) from StockChange where zt in (1,2,5,8,10,12,16) and ch<>'' and t_sl>0"),
        serial));
    EXPECT_EQ(localText(QStringLiteral("select count(*) from StockChange where zt<>4")), serial.value(0).toString());
    // The rename at the start was made on the server, so it is overwritten there too and the name
    // with the quote does not stay behind.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("update PartBasic set P_Name='英特尔 酷睿 i5 处理器' where P_ID='00001'")));
}

TEST_F(PosData, AFailingTableKeepsAllItsOldRows)
{
    download();
    openLocal();
    const QString before = localText(QStringLiteral("select count(*) from PartBasic"));
    ASSERT_NE(before, QStringLiteral("0"));
    // Goods share a unit: a unique index on it makes the copy fail part-way.
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("delete from PartBasic where P_ID<>'00001'")).ok);
    ASSERT_TRUE(localDatabase()->exec(QStringLiteral("create unique index IX_Unit on PartBasic (P_Unit)")).ok);
    const QString kept = localText(QStringLiteral("select count(*) from PartBasic"));
    closeLocalDatabase();
    const QStringList log = download();
    EXPECT_FALSE(log.filter(QStringLiteral("插入数据出错：表PartBasic;")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("更新表完成，表：PartBasic")));
    EXPECT_TRUE(log.contains(QStringLiteral("更新表完成，表：Part_Class")));   // the run goes on
    openLocal();
    // The old rows had already been deleted inside the transaction when the insert failed, so
    // finding 00001 again shows that the rollback brought them back.
    EXPECT_EQ(localText(QStringLiteral("select count(*) from PartBasic")), kept);
    EXPECT_EQ(localText(QStringLiteral("select P_ID from PartBasic")), QStringLiteral("00001"));
}

// A download killed part-way through a table (a power cut, the task manager) leaves that
// table's old rows whole, and the next download completes.
TEST_F(PosData, ADownloadKilledInsideATableKeepsItsOldRowsAndTheNextOneCompletes)
{
    ASSERT_EQ(download().filter(QStringLiteral("出错")).join('\n').toStdString(), "");
    // The goods as code=name, from the local file or from the server.
    auto goods = [](bool local) {
        const QString text = QStringLiteral("select P_ID, P_Name from PartBasic order by P_ID");
        DataSet ds;
        QString error;
        if (!(local ? localSelect(text, ds, &error) : Select_SQL(text, ds))) return QStringLiteral("<%1>").arg(error);
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next()) rows << ds.value(0).toString() + '=' + ds.value(1).toString();
        return rows.join(',');
    };
    openLocal();
    const QString old = goods(true);
    closeLocalDatabase();
    // Every name changes on the server, so even a single new row left in the local file would
    // show.
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("update PartBasic set P_Name = P_Name + '（新）'")));
    const QString renamed = goods(false);
    ASSERT_NE(renamed, old);
    // Two commas mean three goods. The helper dies after its second one-row page, so with at least
    // three goods the table is certainly unfinished at that moment.
    ASSERT_GE(renamed.count(','), 2) << "the goods must take more than two pages";

    QProcess driver;
    // The helper is a separate process without this fixture, so it is told the folder, port and
    // account through its environment; it works on the same local file and the same server.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_DOWNLOAD_DRIVER_FOLDER"), server().clientFolder());
    env.insert(QStringLiteral("QM_DOWNLOAD_DRIVER_PORT"), QString::number(server().port()));
    env.insert(QStringLiteral("QM_DOWNLOAD_DRIVER_ACCOUNT"), server().account());
    driver.setProcessEnvironment(env);
    // Starts this same test program again, limited to the one helper test.
    driver.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=HelperProcess.DownloadDriver")});
    ASSERT_TRUE(driver.waitForFinished(60000));
    const QString said = QString::fromUtf8(driver.readAllStandardOutput());
    // CrashExit means that the process was ended by a signal. A normal exit would mean that the
    // helper was skipped or that the download ran to its end, and the rest would prove nothing.
    ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("连接本地数据库成功！"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("更新表完成，表：PartBasic"))) << said.toStdString();

    openLocal();
    // On the next use SQLite undoes the transaction the killed process left open. The integrity
    // check looks at the file's structure, and the comparison after it at the rows.
    const sql::Result check = localDatabase()->queryNative(QStringLiteral("pragma integrity_check"));
    ASSERT_TRUE(check.ok && !check.packet.rows.empty()) << check.error.toStdString();
    EXPECT_EQ(check.packet.rows[0][0].toString(), QStringLiteral("ok"));
    EXPECT_EQ(goods(true), old);
    closeLocalDatabase();
    const QStringList log = download();
    EXPECT_TRUE(log.contains(QStringLiteral("更新表完成，表：PartBasic"))) << log.join('\n').toStdString();
    openLocal();
    EXPECT_EQ(goods(true), renamed);
}

// Run by the test above in its own process: the counter's download, one row per page, which
// sends itself SIGKILL once two pages of goods are in the open local transaction.
// CTest does not list the HelperProcess suite (cmake/Quilmar.cmake).
TEST(HelperProcess, DownloadDriver)
{
    // Without the variable set by the parent test, an ordinary run of the program skips this and
    // does not kill itself.
    if (qEnvironmentVariable("QM_DOWNLOAD_DRIVER_FOLDER").isEmpty()) GTEST_SKIP() << "helper of another test";
    qm::testing::ensureApplication();
    // Takes the place of the fixture's sink, so that messages are recorded and the helper does not
    // wait for anyone to answer them.
    ui::RecordingSink quiet;
    ui::setSink(&quiet);
    setProgramFolderForTesting(qEnvironmentVariable("QM_DOWNLOAD_DRIVER_FOLDER"));
    GetGUID();
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), qEnvironmentVariable("QM_DOWNLOAD_DRIVER_PORT")));
    pub().Client_Database = qEnvironmentVariable("QM_DOWNLOAD_DRIVER_ACCOUNT");
    posState().Net_zt = 1;
    UpdateClient engine([](const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        // SIGKILL ends the process without flushing its buffers, so each line is pushed out at
        // once; otherwise the parent could miss the lines it checks.
        std::fflush(stdout);
    });
    engine.setPageRows(1);
    int pages = 0;
    engine.setPageWritten([&](const QString& table, int) {
        // The name is tested first, so pages of other tables are not counted. The kill comes when
        // two goods are written but the table's transaction is not yet committed.
        if (table == QLatin1String("PartBasic") && ++pages == 2) std::raise(SIGKILL);
    });
    engine.Update_Client({});
    ADD_FAILURE() << "the download ran to its end";
}

TEST_F(PosData, UnsentSalesKeepStockMembersAndSerialLines)
{
    download();
    sql::Database& db = openLocal();
    // Changes the local stock and points as an offline sale would, so that they differ from the
    // server's. If the download overwrote them, the sums taken below would no longer match.
    ASSERT_TRUE(db.exec(QStringLiteral("update Stock set Part_SL=Part_SL-1")).ok);
    ASSERT_TRUE(db.exec(QStringLiteral("update Member set M_Integral=M_Integral+10")).ok);
    // POSXS_ZT 0 marks a sale not yet uploaded; this one row is what makes the download hold back
    // the three tables.
    ASSERT_TRUE(db.exec(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS202401010015001', 0)")).ok);
    const QString stock = localText(QStringLiteral("select sum(Part_SL) from Stock"));
    const QString points = localText(QStringLiteral("select sum(M_Integral) from Member"));
    const QString serial = localText(QStringLiteral("select count(*) from StockChange"));
    closeLocalDatabase();
    const QStringList log = download();
    for (const char* t : {"Stock", "Member", "StockChange"})
        EXPECT_EQ(log.filter(QStringLiteral("本地有未上传的销售数据"))
                      .filter(QStringLiteral("表：%1 ").arg(QLatin1String(t)))
                      .size(),
                  1)
            << t;
    // The hold covers only figures that a local sale changes, so a related table such as
    // Member_dzl is still refreshed.
    EXPECT_TRUE(log.contains(QStringLiteral("更新表完成，表：Member_dzl")));
    openLocal();
    EXPECT_EQ(localText(QStringLiteral("select sum(Part_SL) from Stock")), stock);
    EXPECT_EQ(localText(QStringLiteral("select sum(M_Integral) from Member")), points);
    EXPECT_EQ(localText(QStringLiteral("select count(*) from StockChange")), serial);
}

TEST_F(PosData, AnOfflineRunConnectsToTheStoredServerAndLeavesAgain)
{
    // An offline counter that has not chosen an account set, so the run has to find both the
    // server and the account by itself.
    posState().Net_zt = 2;
    pub().Client_Database.clear();
    bool ok = true;
    QStringList log = download({}, 5000, &ok);
    EXPECT_FALSE(ok);
    // Without a stored address the run stops before any table, and this is its only log line.
    EXPECT_EQ(log, QStringList{QStringLiteral("更新数据失败：服务器地址或端口不正确！")});

    setStoredEndpoint();
    log = download({}, 5000, &ok);
    EXPECT_TRUE(ok) << log.join('\n').toStdString();
    EXPECT_EQ(log.value(0), QStringLiteral("连接服务器成功！"));
    EXPECT_EQ(pub().Client_Database, server().account());
    // The connection was made only for this run. It is closed again and the state stays 2, so a
    // download does not quietly put an offline counter online.
    EXPECT_FALSE(pub()._Server);   // the run's connection is closed again
    EXPECT_EQ(posState().Net_zt, 2);
}

// ---- the network switch

TEST_F(PosData, SwitchingOnlineAfterAnOfflineStartSignsInForGuardedCalls)
{
    // A counter that has had its download (offline work needs it), started offline: no account
    // set, no connection.
    download();
    pub().Client_Database.clear();
    pub().U_Name = QStringLiteral("admin");
    {
        // The connection is shared, so it is dropped under the call lock. The block ends the lock
        // before switchNetwork is called, which makes its own use of the connection.
        ServerCallLock lock(serverCallLock());
        pub()._Server.reset();
        DM().Con1.close();
    }
    // As the offline sign-in leaves it: the password checked there, kept for the server.
    rememberSignIn({QString(), QStringLiteral("admin"), server().adminPassword(), kClientVersion});
    ASSERT_EQ(switchNetwork(false), SwitchOutcome::Switched);
    EXPECT_EQ(posState().Net_zt, 2);

    // A failed switch must leave the counter as it was: still offline, with the dialog open for
    // another try.
    EXPECT_EQ(switchNetwork(true), SwitchOutcome::StayOpen);   // [Server] not stored yet
    EXPECT_EQ(posState().Net_zt, 2);
    setStoredEndpoint();
    ASSERT_EQ(switchNetwork(true), SwitchOutcome::Switched);
    EXPECT_EQ(posState().Net_zt, 1);
    EXPECT_EQ(pub().Client_Database, server().account());
    PublicState& s = pub();
    OleVariant none;
    {
        ServerCallLock lock(serverCallLock());
        // Calls a method that demands a signed-in operator, with empty packets. Its result does
        // not matter, only that the message is not the demand to sign in, which shows that the
        // switch also signed in.
        s._Server.pos()->Save_Temp_Dj(s.Client_Database, s.Result_Str, none, none);
    }
    EXPECT_NE(s.Result_Str, QStringLiteral("请先登录操作员！"));

    // The shared connection is closed as well, since the switch could otherwise go on working with
    // the file it still had open.
    QFile::remove(localDatabasePath());
    closeLocalDatabase();
    sink.shown.clear();
    EXPECT_EQ(switchNetwork(false), SwitchOutcome::ClosedUnchanged);
    EXPECT_EQ(posState().Net_zt, 1);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("连接本地数据库失败！")});

    // A file that never had a download: told what to do, the counter stays online.
    QString error;
    // The new file opens without trouble but holds no settings or operators, so the switch is
    // refused for the missing data and not for the file, with a different message.
    ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
    sink.shown.clear();
    EXPECT_EQ(switchNetwork(false), SwitchOutcome::ClosedUnchanged);
    EXPECT_EQ(posState().Net_zt, 1);
    EXPECT_EQ(sink.texts(), QStringList{kNoServerData});
}

}   // namespace
