// What a client's SQL may still write of the books, tried from outside against the real server
// with a fresh demo account set: the cases come from the guard list itself (every guarded
// column and every row write it refuses, each in the plain, aliased, joined and CTE form), then
// the schema changes, the writes the programs make and the statements the server answers itself,
// then what each operator may write after his rights, the figures and serials no text may
// break, and the names the log and SMS rows carry.
#include "core/net/ExecTold.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Posting.h"
#include "server/schema/ClientGuards.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using qm::schema::ClientGuard;
using qm::schema::GuardedColumns;

class ClientSql : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        server().signIn();
    }

    // The account set's file, read beside the server.
    static std::unique_ptr<qm::sql::Database> file()
    {
        QString error;
        auto db = qm::sql::Database::open(
            server().dataFolder() + QLatin1Char('/') + server().account() + QStringLiteral(".db"), &error);
        if (!db) ADD_FAILURE() << error.toStdString();
        return db;
    }
    // Every row of a table, as it stands in the file.
    static QString contents(const QString& table)
    {
        auto db = file();
        const qm::sql::Result r = db->queryNative(QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        if (!r.ok) return QStringLiteral("error: ") + r.error;
        QStringList rows;
        for (const auto& row : r.packet.rows) {
            QStringList cells;
            for (const qm::Value& v : row) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }
    // The first field of the first row of a query in SQLite's own SQL, read from the file.
    static QString value(const QString& sql)
    {
        auto db = file();
        const qm::sql::Result r = db->queryNative(sql);
        if (!r.ok || r.packet.rows.empty()) return QStringLiteral("error: ") + r.error;
        return r.packet.rows[0][0].toString();
    }
    static void expectInvariants(const QString& step)
    {
        auto db = file();
        for (const QString& v : qm::posting::invariantViolations(*db))
            ADD_FAILURE() << step.toStdString() << ": " << v.toStdString();
    }
    // Sends the text as a form does; the refusal's text in *told.
    static bool exec(const QString& sql, QString* told = nullptr)
    {
        QString text;
        const bool ok = qm::Exec_SQL(sql, &text);
        if (told) *told = text;
        return ok;
    }
};

// ---- every guard of the list

struct Attempt {
    const char* form;
    QString sql;
    QString named;   // what the refusal must name
};

// The ways a client text reaches a table: plain, through an alias, joined with another table
// (UPDATE … FROM, DELETE … FROM … JOIN, INSERT … SELECT … JOIN) and under a WITH.
std::vector<Attempt> attemptsOn(qm::sql::Database& db, const ClientGuard& g)
{
    const QString t = QString::fromLatin1(g.table);
    std::vector<Attempt> out;
    for (const QString& c : qm::schema::guardedColumns(db, g)) {
        const QString named = t + QLatin1Char('.') + c;
        out.push_back({"update", QStringLiteral("update %1 set [%2] = NULL").arg(t, c), named});
        out.push_back({"aliased update", QStringLiteral("update a set a.[%2] = NULL from %1 a").arg(t, c), named});
        out.push_back({"joined update",
                       QStringLiteral("update a set [%2] = NULL from %1 a inner join Company k on 1 = 1").arg(t, c),
                       named});
        out.push_back(
            {"CTE update",
             QStringLiteral("with x as (select 1 as n) update %1 set [%2] = NULL where exists (select n from x)")
                 .arg(t, c),
             named});
        if (g.mayInsert && g.columns == GuardedColumns::Named) {
            out.push_back({"insert naming it", QStringLiteral("insert into %1 ([%2]) values (1)").arg(t, c), named});
            out.push_back({"CTE insert naming it",
                           QStringLiteral("with x as (select 1 as n) insert into %1 ([%2]) select n from x").arg(t, c),
                           named});
        }
    }
    const QStringList all = qm::schema::guardedColumns(db, g) + qm::schema::writableColumns(db, g);
    const QString any = all.isEmpty() ? QStringLiteral("id") : all.first();
    if (!g.mayInsert) {
        out.push_back({"insert", QStringLiteral("insert into %1 ([%2]) values (NULL)").arg(t, any), t});
        out.push_back(
            {"aliased insert", QStringLiteral("insert into %1 ([%2]) select a.[%2] from %1 a").arg(t, any), t});
        out.push_back(
            {"joined insert",
             QStringLiteral("insert into %1 ([%2]) select a.[%2] from %1 a inner join Company k on 1 = 1").arg(t, any),
             t});
        out.push_back(
            {"CTE insert",
             QStringLiteral("with x as (select [%2] from %1) insert into %1 ([%2]) select [%2] from x").arg(t, any),
             t});
    }
    if (!g.mayDelete) {
        out.push_back({"delete", QStringLiteral("delete from %1 where 1 = 1").arg(t), t});
        out.push_back({"aliased delete", QStringLiteral("delete a from %1 a").arg(t), t});
        out.push_back({"joined delete", QStringLiteral("delete a from %1 a inner join Company k on 1 = 1").arg(t), t});
        out.push_back({"CTE delete",
                       QStringLiteral("with x as (select 1 as n) delete from %1 where exists (select n from x)").arg(t),
                       t});
    }
    return out;
}

class EveryGuard : public ClientSql, public ::testing::WithParamInterface<const ClientGuard*> {};

TEST_P(EveryGuard, RefusesEachWriteInEveryFormNamingTableAndColumnAndChangesNothing)
{
    const ClientGuard& g = *GetParam();
    const QString table = QString::fromLatin1(g.table);
    auto db = file();
    ASSERT_TRUE(db->hasTable(table)) << g.table;
    const std::vector<Attempt> attempts = attemptsOn(*db, g);
    db.reset();
    const QString before = contents(table);
    for (const Attempt& a : attempts) {
        QString told;
        // A harmless statement before it: the whole text is one transaction.
        const QString text = QStringLiteral("insert into P_Unit (P_Unit) values ('QG单位'); ") + a.sql;
        EXPECT_FALSE(exec(text, &told)) << a.form << ": " << a.sql.toStdString();
        EXPECT_TRUE(told.contains(a.named, Qt::CaseInsensitive) && told.endsWith(QStringLiteral("！")))
            << a.form << ": " << a.sql.toStdString() << "\n  told: " << told.toStdString();
    }
    EXPECT_EQ(contents(table), before) << g.table;
    EXPECT_EQ(value(QStringLiteral("select count(*) from P_Unit where P_Unit = 'QG单位'")), QStringLiteral("0"));
    expectInvariants(table);
}

std::vector<const ClientGuard*> guards()
{
    std::vector<const ClientGuard*> out;
    for (const ClientGuard& g : qm::schema::clientGuards()) out.push_back(&g);
    return out;
}

INSTANTIATE_TEST_SUITE_P(TheList, EveryGuard, ::testing::ValuesIn(guards()),
                         [](const ::testing::TestParamInfo<const ClientGuard*>& p) {
                             return std::string(p.param->table);
                         });

// ---- schema changes

TEST_F(ClientSql, NeitherDropsAltersNorCreatesATableOfTheAccountSet)
{
    struct Case {
        const char* sql;
        const char* named;
    };
    const Case cases[] = {
        {"drop table PosSaleKey", "PosSaleKey"},
        {"drop table P_Unit", "P_Unit"},
        {"alter table PJ_CK add Extra int", "PJ_CK"},
        {"alter table P_Unit add Extra int", "P_Unit"},
        {"create table Extra (a int)", "Extra"},
        {"create index IX_Extra on Stock (P_ID)", "Stock"},
        {"drop index IX_StockChange_Id", "StockChange"},
        {"create view V_Extra as select 1 as n", "V_Extra"},
        // A temporary table of an account-set table's name would stand in for it on the
        // connection every later call shares.
        {"create table #Stock (P_ID varchar(50), Part_SL float)", "Stock"},
        {"create table #qm_mine (a int)", "qm_mine"},
    };
    for (const Case& c : cases) {
        QString told;
        EXPECT_FALSE(exec(QString::fromUtf8(c.sql), &told)) << c.sql;
        EXPECT_TRUE(told.contains(QLatin1String(c.named), Qt::CaseInsensitive) && told.endsWith(QStringLiteral("！")))
            << c.sql << "\n  told: " << told.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral(
                  "select count(*) from sqlite_master where name in ('PosSaleKey', 'P_Unit', 'IX_StockChange_Id')")),
              QStringLiteral("3"));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from sqlite_master where name in ('Extra', 'IX_Extra', 'V_Extra')")),
        QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from pragma_table_info('PJ_CK') where name = 'Extra'")),
              QStringLiteral("0"));
    // A work table of the client's own stays the client's.
    QString told;
    EXPECT_TRUE(exec(QStringLiteral("create table #Work (a int)"), &told)) << told.toStdString();
    expectInvariants(QStringLiteral("schema changes"));
}

// ---- what the programs write

TEST_F(ClientSql, TheProgramsOwnWritesOfGuardedTablesStillRun)
{
    server().execStraight(QStringLiteral(
        "insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values ('QG空账户', 0, 0, 0, 0)"));
    const QString ledgerRow = value(QStringLiteral("select min(Auto_ID) from StockChange"));
    const QString sale = value(QStringLiteral("select min(id) from PJ_CK"));
    const QString statements[] = {
        // the serial stock form: colour, configuration, price of a unit; the serial change
        QStringLiteral("update StockChange set ys = '红', pz = '8G', dj = dj where Auto_ID = %1").arg(ledgerRow),
        QStringLiteral("update StockChange set ch = ch where Auto_ID = %1").arg(ledgerRow),
        // the account list deletes an account no movement names
        QStringLiteral("delete from Settlement where Settlement = 'QG空账户'"),
        // the birthday greeting, the points plan, the log
        QStringLiteral("update Member set SrSMS_ZT = '2026'"),
        QStringLiteral("update Member_JF set jfxf = jfxf"),
        // a repair order's own columns
        QStringLiteral("update Wxjl set Wxjl_Wxbz = '已通知' where id = (select min(id) from Wxjl)"),
        // the password statement and the courier change are answered by the server
        QStringLiteral("update Users set U_Pass='%1' where U_Name='admin'").arg(server().adminPassword()),
        QStringLiteral("update PJ_CK set Kdmc = '顺丰', Kdje = 10.0000, XS_CB = 0.0000, Kddh = 'SF1' where id = '%1'")
            .arg(sale),
    };
    for (const QString& sql : statements) {
        QString told;
        EXPECT_TRUE(exec(sql, &told)) << sql.toStdString() << "\n  told: " << told.toStdString();
    }
    EXPECT_EQ(value(QStringLiteral("select ys from StockChange where Auto_ID = %1").arg(ledgerRow)),
              QStringLiteral("红"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from Settlement where Settlement = 'QG空账户'")),
              QStringLiteral("0"));
    // The sale's courier change is in the log under the operator who made it.
    EXPECT_EQ(value(QStringLiteral("select U_Name from UseLog where Content like '%%%1%%快递%%'").arg(sale)),
              QStringLiteral("admin"));
    expectInvariants(QStringLiteral("the programs' writes"));
}

// ---- the statements the server answers itself

TEST_F(ClientSql, TheCourierChangeIsBookedByTheServerFromTheStoredCost)
{
    const QString sale = value(QStringLiteral("select min(id) from PJ_CK where Dj_zt = 1"));
    const QString customer = value(QStringLiteral("select C_id from PJ_CK where id = '%1'").arg(sale));
    const QString balance = value(QStringLiteral("select C_Money from CustomerBasic where C_ID = '%1'").arg(customer));
    const double cost = value(QStringLiteral("select XS_CB - Kdje from PJ_CK where id = '%1'").arg(sale)).toDouble();
    auto row = [&] { return contents(QStringLiteral("PJ_CK")); };
    // The cost a text carries is the form's reading; the server works from the stored one.
    ASSERT_TRUE(
        exec(QStringLiteral(
                 "update PJ_CK set Kdmc = '顺丰', Kdje = 12.5000, XS_CB = 99999.0000, Kddh = 'SF1' where id = '%1'")
                 .arg(sale)));
    EXPECT_NEAR(value(QStringLiteral("select XS_CB from PJ_CK where id = '%1'").arg(sale)).toDouble(), cost + 12.5,
                0.00005);
    EXPECT_EQ(value(QStringLiteral("select Kdmc || '|' || Kdje || '|' || Kddh from PJ_CK where id = '%1'").arg(sale)),
              QStringLiteral("顺丰|12.5|SF1"));
    ASSERT_TRUE(exec(
        QStringLiteral("update PJ_CK set Kdmc = '顺丰', Kdje = 20.0000, XS_CB = 0.0000, Kddh = 'SF1' where id = '%1'")
            .arg(sale)));
    EXPECT_NEAR(value(QStringLiteral("select XS_CB from PJ_CK where id = '%1'").arg(sale)).toDouble(), cost + 20,
                0.00005);
    // 不用快递: name, fee and waybill cleared, the fee out of the cost.
    ASSERT_TRUE(exec(
        QStringLiteral("update PJ_CK set Kdmc = '', Kdje = 0, XS_CB = 5.0000, Kddh = '' where id = '%1'").arg(sale)));
    EXPECT_NEAR(value(QStringLiteral("select XS_CB from PJ_CK where id = '%1'").arg(sale)).toDouble(), cost, 0.00005);
    EXPECT_EQ(value(QStringLiteral("select C_Money from CustomerBasic where C_ID = '%1'").arg(customer)), balance);
    expectInvariants(QStringLiteral("the courier changed"));

    const QString unchanged = row();
    struct Refused {
        QString sql;
        const char* told;
    };
    const Refused refused[] = {
        {QStringLiteral("update PJ_CK set Kdmc = '顺丰', Kdje = -1.0000, XS_CB = 0.0000, Kddh = '' where id = '%1'")
             .arg(sale),
         "快递"},
        {QStringLiteral(
             "update PJ_CK set Kdmc = '顺丰', Kdje = 1.0000, XS_CB = 0.0000, Kddh = '' where id = 'QG-none'"),
         "QG-none"},
        // anything beside the four columns is no courier change
        {QStringLiteral(
             "update PJ_CK set Kdmc = '顺丰', Kdje = 1.0000, XS_CB = 0.0000, Kddh = '', SS_je = 0 where id = '%1'")
             .arg(sale),
         "PJ_CK."},
        {QStringLiteral(
             "update PJ_CK set Kdmc = '顺丰', Kdje = 1.0000, XS_CB = 0.0000, Kddh = '' where id = '%1' or 1 = 1")
             .arg(sale),
         "PJ_CK."},
    };
    for (const Refused& r : refused) {
        QString told;
        EXPECT_FALSE(exec(r.sql, &told)) << r.sql.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(r.told)))
            << r.sql.toStdString() << "\n  told: " << told.toStdString();
    }
    EXPECT_EQ(row(), unchanged);
}

TEST_F(ClientSql, TheLogWindowClearsTheLogAndNothingElseRewritesIt)
{
    server().execStraight(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values ('2026-01-05 10:00:00', 'admin', 'a')"));
    QString told;
    EXPECT_FALSE(exec(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values ('2026-01-05 10:00:00', 'admin', 'b')"),
        &told));
    EXPECT_FALSE(exec(QStringLiteral("delete from UseLog where U_Name = 'admin'"), &told));
    EXPECT_FALSE(exec(QStringLiteral("update UseLog set Content = 'b'"), &told));
    EXPECT_FALSE(exec(QStringLiteral("insert or replace into UseLog (id, Date_Time, U_Name, Content) "
                                     "select min(id), '2026-01-05 10:00:00', 'admin', 'b' from UseLog"),
                      &told));
    EXPECT_NE(value(QStringLiteral("select count(*) from UseLog where Content = 'a'")), QStringLiteral("0"));
    EXPECT_TRUE(exec(QStringLiteral("delete from UseLog")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from UseLog")), QStringLiteral("0"));
}

// ---- what each operator may write

// A write of one operator: %1 stands for a repair order of the case's own, back from the
// station (120 to settle), and `check` reads what the write left. `told` empty: granted.
struct OperatorWrite {
    const char* name;
    const char* op;
    const char* sql;
    const char* told;
    const char* check;
    const char* expected;
};

const char* const kSettle =
    "update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_Qjrq='2026-01-05', Wxjl_Qj_jbr='张伟', Wxjl_Qj_je=90.00,"
    " Wxjl_Qj_Fkfs='现金', Wxjl_Qj_bz='' where Wxjl_ID='%1' and Wxjl_Khwxzt=2";
const char* const kOrderState =
    "select Wxjl_Khwxzt || '|' || cast(Wxjl_Qj_je as integer) from Wxjl where Wxjl_ID = '%1'";
const char* const kRefused = "您没有权限操作该功能！";
// An operator of the back office with every repair right but the pick-up's.
const char* const kRepairer = "QG维修员";

// The back office's serial change of the demo's sold unit SN1000 (its serial tool): the change
// logged and every row of the unit renamed in one statement, both only while the old serial
// exists and the new one does not.
std::string soldUnitRenamedTo(const char* serial)
{
    const QString guard = QStringLiteral(" exists (select 1 from StockChange where ch = 'SN1000')"
                                         " and not exists (select 1 from StockChange where ch = '%1')")
                              .arg(QLatin1String(serial));
    return QStringLiteral(
               "insert into chbg (rq, P_ID, ch1, ch2, ys, pz, u_name, bz, dj_bz) select '2026-01-05 10:00:00', '00005',"
               " 'SN1000', '%1', '黑色', '', 'admin', '', 'RK00001;CK00001;' where%2;"
               " update StockChange set ch = '%1' where ch = 'SN1000' and%2")
        .arg(QLatin1String(serial), guard)
        .toStdString();
}
const std::string kSoldUnitToFreeSerial = soldUnitRenamedTo("QG-SOLD");
const std::string kSoldUnitOntoStock = soldUnitRenamedTo("SN1001");

const OperatorWrite kOperatorWrites[] = {
    // the settlement: the pick-up right of the back office
    {"CashierSettles", "收银员小陈", kSettle, kRefused, kOrderState, "2|0"},
    {"FitterSettles", "装机员小王", kSettle, kRefused, kOrderState, "2|0"},
    {"RepairerWithoutPickupSettles", kRepairer, kSettle, kRefused, kOrderState, "2|0"},
    {"AdminSettles", "admin", kSettle, "", kOrderState, "3|90"},
    // the order's other steps and its delete
    {"RepairerNotesTheOrder", kRepairer, "update Wxjl set Wxjl_Wxbz='已通知' where Wxjl_ID='%1'", "",
     "select Wxjl_Wxbz from Wxjl where Wxjl_ID = '%1'", "已通知"},
    {"CashierDeletesTheOrder", "收银员小陈", "delete from Wxjl where Wxjl_ID='%1'", kRefused,
     "select count(*) from Wxjl where Wxjl_ID = '%1'", "1"},
    {"CashierAddsAnEstimateLine", "收银员小陈",
     "insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID) values ('00001', '更换屏幕', "
     "0, 50, '', '%1')",
     kRefused, "select count(*) from Wxxmjl where Wxjl_ID = '%1'", "0"},
    {"RepairerAddsAnEstimateLine", kRepairer,
     "insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID) values ('00001', '更换屏幕', "
     "0, 50, '', '%1')",
     "", "select count(*) from Wxxmjl where Wxjl_ID = '%1'", "1"},
    // the figures, whoever writes them
    {"NegativeEstimateLine", "admin",
     "insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID) values ('00001', '更换屏幕', "
     "0, -50, '', '%1')",
     "维修金额不能为负数！", "select count(*) from Wxxmjl where Wxjl_ID = '%1'", "0"},
    {"SettlementPastTheMoneyRange", "admin",
     "update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_je=99999999999999, Wxjl_Qj_Fkfs='现金' where Wxjl_ID='%1'",
     "结算金额不能超过999999999！", kOrderState, "2|0"},
    {"SettlementOnNoDay", "admin",
     "update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_Qjrq='2026-13-45', Wxjl_Qj_je=90, Wxjl_Qj_Fkfs='现金' where Wxjl_ID='%1'",
     "取机日期不是有效的日期！", kOrderState, "2|0"},
    {"SettlementOnTheThirtiethOfFebruary", "admin",
     "update Wxjl set Wxjl_Khwxzt=3, Wxjl_Qj_Qjrq='2026-02-30', Wxjl_Qj_je=90, Wxjl_Qj_Fkfs='现金' where Wxjl_ID='%1'",
     "取机日期不是有效的日期！", kOrderState, "2|0"},
    {"CompletionAmountNotANumber", "admin", "update Wxjl set Wxjl_Wg_je='abc' where Wxjl_ID='%1'", "'abc'",
     "select Wxjl_Wg_je from Wxjl where Wxjl_ID = '%1'", "0"},
    {"ReturnOnNoDay", "admin", "update Wxjl set Wxjl_Fh_Fhrq='2026-04-31' where Wxjl_ID='%1'",
     "返回日期不是有效的日期！", "select Wxjl_Fh_Fhrq from Wxjl where Wxjl_ID = '%1'", "2026-05-06"},
    // serial units: the serial change, the serial stock form, the one open row of a serial
    {"CashierChangesASerial", "收银员小陈", "update StockChange set ch=ch where ch='SN1001'", kRefused,
     "select count(*) from StockChange where ch = 'SN1001'", "1"},
    {"AdminTakesASerialInStock", "admin", "update StockChange set ch='SN1001' where ch='SN1002'",
     "更换后的序列号已经存在，请重新输入！", "select count(*) from StockChange where ch = 'SN1002'", "1"},
    {"AdminTakesASerialInStockThroughAJoin", "admin",
     "update a set a.ch='SN2001' from StockChange a inner join PartBasic p on p.P_ID = a.P_ID where a.ch='SN1002'",
     "更换后的序列号已经存在，请重新输入！", "select count(*) from StockChange where ch = 'SN1002'", "1"},
    {"AdminGivesTwoUnitsOneSerial", "admin", "update StockChange set ch='QG-ONE' where ch in ('SN1001', 'SN1002')",
     "更换后的序列号已经存在，请重新输入！", "select count(*) from StockChange where ch = 'QG-ONE'", "0"},
    // SN1000 is sold (its lot closed, its sale row open for a return): a reversal of the sale
    // would reopen the lot, so none of its rows may take the serial of a unit in stock.
    {"AdminGivesASoldUnitASerialInStock", "admin", "update StockChange set ch='SN1001' where ch='SN1000'",
     "更换后的序列号已经存在，请重新输入！", "select count(*) from StockChange where ch = 'SN1000'", "2"},
    {"AdminGivesASoldUnitsSaleRowASerialInStock", "admin",
     "update StockChange set ch='SN2001' where ch='SN1000' and Zt=4", "更换后的序列号已经存在，请重新输入！",
     "select count(*) from StockChange where ch = 'SN1000'", "2"},
    {"AdminGivesASoldUnitsLotASerialInStockThroughAJoin", "admin",
     "update a set a.ch='SN1002' from StockChange a inner join PartBasic p on p.P_ID = a.P_ID where a.ch='SN1000' and "
     "a.Zt=2",
     "更换后的序列号已经存在，请重新输入！", "select count(*) from StockChange where ch = 'SN1000'", "2"},
    {"SerialToolRenamesASoldUnitToAFreeSerial", "admin", kSoldUnitToFreeSerial.c_str(), "",
     "select group_concat(Zt || ':' || cast(T_SL as integer)) from (select Zt, T_SL from StockChange where ch = "
     "'QG-SOLD' order by auto_id)",
     "2:0,4:1"},
    {"SerialToolKeepsASoldUnitOffASerialInStock", "admin", kSoldUnitOntoStock.c_str(), "",
     "select count(*) from StockChange where ch = 'SN1000'", "2"},
    {"CashierChangesAUnitPrice", "收银员小陈", "update StockChange set dj=dj where ch='SN1001'", kRefused,
     "select dj from StockChange where ch = 'SN1001'", "5600"},
    {"NegativeUnitPrice", "admin", "update StockChange set dj=-1 where ch='SN1001'", "成本单价不能为负数！",
     "select dj from StockChange where ch = 'SN1001'", "5600"},
    {"CashierLogsASerialChange", "收银员小陈",
     "insert into chbg (rq, P_ID, ch1, ch2, ys, pz, u_name, bz, dj_bz) values ('2026-01-05 10:00:00', '00005', "
     "'SN1001', 'X', '', '', "
     "'收银员小陈', '', '')",
     kRefused, "select count(*) from chbg where ch2 = 'X'", "0"},
    // goods prices
    {"CashierChangesARetailPrice", "收银员小陈", "update PartBasic set P_RetailPrice=1 where P_ID='00001'", kRefused,
     "select count(*) from PartBasic where P_ID = '00001' and P_RetailPrice = 1", "0"},
    {"RetailPricePastTheMoneyRange", "admin", "update PartBasic set P_RetailPrice=-1000000000 where P_ID='00001'",
     "零售价格不能超过999999999！", "select count(*) from PartBasic where P_ID = '00001' and P_RetailPrice < 0", "0"},
    // the front desk's templates
    {"CashierDeletesATemplate", "收银员小陈", "delete from Style where Style_ID='QG-none'", kRefused,
     "select count(*) from Style", "6"},
    {"FitterDeletesATemplate", "装机员小王", "delete from Style where Style_ID='QG-none'", "",
     "select count(*) from Style", "6"},
    // names are the signer's; the log is the server's own
    {"CashierLogsInAnothersName", "收银员小陈",
     "insert into UseLog (Date_Time, U_Name, Content) values ('2026-01-05 10:00:00', '张伟', '删除销售单%1')",
     "UseLog 的记录", "select count(*) from UseLog where Content = '删除销售单%1'", "0"},
    {"CashierSendsAnSmsInAnothersName", "收银员小陈",
     "insert into SMS_Record (Date_Time, Tel, nr, M_Name, zt, U_Name, sl, bz) values ('2026-01-05 10:00:00', "
     "'13800000000', '%1', '',"
     " '发送成功', '张伟', 1, '')",
     "", "select U_Name from SMS_Record where nr = '%1'", "收银员小陈"},
    {"CashierRenamesAnSmsSender", "收银员小陈", "update SMS_Record set U_Name='张伟' where nr='%1'",
     "SMS_Record.U_Name", "select count(*) from SMS_Record where U_Name = '张伟' and nr = '%1'", "0"},
    // what no form writes is nobody's: the settings, the warehouses an operator may sell from,
    // goods beyond their prices, promotions, member discounts, top-up bonuses, commissions,
    // stocktake sheets and the server's own tables
    {"CashierAllowsSellingBelowStock", "收银员小陈", "update Sys_Setup set Fkc=1", kRefused,
     "select cast(Fkc as integer) from Sys_Setup", "0"},
    {"CashierDeletesTheSettings", "收银员小陈", "delete from Sys_Setup", "Sys_Setup 的记录不能用 SQL 删除！",
     "select count(*) from Sys_Setup", "1"},
    {"AdminDeletesTheSettings", "admin", "delete from Sys_Setup", "Sys_Setup 的记录不能用 SQL 删除！",
     "select count(*) from Sys_Setup", "1"},
    {"CashierGivesHimselfAWarehouse", "收银员小陈", "insert into U_Ware (U_Name, W_Name) values ('收银员小陈', '%1')",
     "U_Ware 的记录不能用 SQL 添加！", "select count(*) from U_Ware where W_Name = '%1'", "0"},
    {"CashierChangesTheStockFlag", "收银员小陈", "update PartBasic set Kc_SP=1 where P_ID='00001'",
     "PartBasic.Kc_SP 不能用 SQL 修改！", "select Kc_SP from PartBasic where P_ID = '00001'", "0"},
    {"AdminChangesTheUnitFactor", "admin", "update PartBasic set Unit_Connec=12 where P_ID='00001'",
     "PartBasic.Unit_Connec 不能用 SQL 修改！", "select ifnull(Unit_Connec, 0) from PartBasic where P_ID = '00001'",
     "0"},
    {"CashierChangesAPriceOutsideTheBatchChange", "收银员小陈",
     "update PartBasic set P_A_RetailPrice=1 where P_ID='00001'", "PartBasic.P_A_RetailPrice 不能用 SQL 修改！",
     "select count(*) from PartBasic where P_A_RetailPrice = 1", "0"},
    {"CashierDeletesPromotionPrices", "收银员小陈", "delete from Part_Money", "Part_Money 的记录不能用 SQL 删除！",
     "select count(*) > 0 from Part_Money", "1"},
    {"CashierDeletesGiftPlans", "收银员小陈", "delete from cxfamx", "cxfamx 的记录不能用 SQL 删除！",
     "select count(*) > 0 from cxfamx", "1"},
    {"CashierDeletesMemberDiscounts", "收银员小陈", "delete from Member_dzl", "Member_dzl 的记录不能用 SQL 删除！",
     "select count(*) > 0 from Member_dzl", "1"},
    {"CashierDeletesTopUpBonuses", "收银员小陈", "delete from hyczyh", kRefused, "select count(*) > 0 from hyczyh",
     "1"},
    {"CashierDeletesCommissions", "收银员小陈", "delete from Personnel_Tc", "Personnel_Tc 的记录不能用 SQL 删除！",
     "select count(*) > 0 from Personnel_Tc", "1"},
    {"CashierDeletesStocktakeSheets", "收银员小陈", "delete from StockPD", kRefused,
     "select count(*) from StockPD where PD_ID = '%1'", "1"},
    {"AdminDeletesTheMigrationsApplied", "admin", "delete from schema_version", "schema_version",
     "select count(*) > 0 from schema_version", "1"},
    {"AdminWritesTheIdentityCounters", "admin", "update sqlite_sequence set seq = 0",
     "sqlite_sequence.seq 不能用 SQL 修改！", "select count(*) from sqlite_sequence where seq = 0 and name = 'Users'",
     "0"},
    // keys other rows name, row identities and conflict clauses
    {"AdminRecodesGoodsInStock", "admin", "update PartBasic set P_ID='QG%1' where P_ID='00005'",
     "PartBasic.P_ID 是其它记录引用的编码", "select count(*) from Stock where P_ID = '00005'", "2"},
    {"AdminReplacesGoodsInStock", "admin", "update or replace PartBasic set P_ID='00001' where P_ID='00005'",
     "UPDATE OR", "select count(*) from PartBasic where P_ID = '00005'", "1"},
    {"AdminRenamesAWarehouse", "admin", "update WareBasic set W_Name='QG仓库' where W_Name='主仓库'",
     "WareBasic.W_Name", "select count(*) from WareBasic where W_Name = '主仓库'", "1"},
    {"AdminMovesAGoodsRow", "admin", "update PartBasic set rowid = rowid + 1000000 where P_ID='00001'",
     "PartBasic 的行标识", "select count(*) from PartBasic where rowid > 1000000", "0"},
    {"AdminMovesACustomerRow", "admin", "update CustomerBasic set rowid = rowid + 1000000", "CustomerBasic",
     "select count(*) from CustomerBasic where rowid > 1000000", "0"},
    {"AdminMovesASupplierRow", "admin", "update ProvideBasic set _rowid_ = _rowid_ + 1000000", "ProvideBasic",
     "select count(*) from ProvideBasic where rowid > 1000000", "0"},
    {"AdminMovesACategoryByItsKey", "admin", "update Part_Class set id = id + 1000000", "Part_Class 的行标识",
     "select count(*) from Part_Class where id > 1000000", "0"},
};

// A unit renamed in the goods editor's list is renamed wherever goods, documents, the ledger
// and the stocktake sheets name it, in the same statement; a rename refused leaves them all.
TEST_F(ClientSql, ARenamedUnitIsCarriedIntoEveryRowThatNamesIt)
{
    const QString row = value(QStringLiteral("select min(Auto_ID) from StockChange"));
    server().execStraight(QStringLiteral("update StockChange set T_P_Unit = '台' where Auto_ID = %1").arg(row));
    server().execStraight(
        QStringLiteral("insert into TempSheet (id, zt, P_ID, T_P_Unit) values ('QG-T1', 4, '00005', '台')"));
    server().execStraight(
        QStringLiteral("insert into StockPD (PD_ID, W_Name, P_ID, P_Unit, T_P_Unit, PDZT) values ('QG-P1', '主仓库', "
                       "'00005', '台', '台', 0)"));
    server().execStraight(QStringLiteral("update PartBasic set P_A_Unit = '台' where P_ID = '00001'"));
    const QString where = QStringLiteral("select (select count(*) from PartBasic where P_Unit = '%1') || '|' || "
                                         "(select count(*) from PartBasic where P_A_Unit = '%1') || '|' || "
                                         "(select count(*) from StockChange where T_P_Unit = '%1') || '|' || "
                                         "(select count(*) from TempSheet where T_P_Unit = '%1') || '|' || "
                                         "(select count(*) from StockPD where P_Unit = '%1' and T_P_Unit = '%1')");
    const QString named = value(where.arg(QStringLiteral("台")));
    ASSERT_EQ(named, QStringLiteral("1|1|1|1|1"));

    QString told;
    ASSERT_TRUE(exec(QStringLiteral("update P_Unit set P_Unit = '部' where P_Unit = '台'"), &told))
        << told.toStdString();
    EXPECT_EQ(value(where.arg(QStringLiteral("台"))), QStringLiteral("0|0|0|0|0"));
    EXPECT_EQ(value(where.arg(QStringLiteral("部"))), named);
    // A model and a warranty text follow into the goods the same way.
    server().execStraight(
        QStringLiteral("update PartBasic set P_Brand = 'QG型号', p_bxsm = 'QG保修' where P_ID = '00001'"));
    server().execStraight(QStringLiteral("insert into P_Brand (P_Brand) values ('QG型号')"));
    server().execStraight(QStringLiteral("insert into P_bxsm (P_bxsm) values ('QG保修')"));
    ASSERT_TRUE(exec(QStringLiteral("update P_Brand set P_Brand = 'QG型号2' where P_Brand = 'QG型号'; "
                                    "update P_bxsm set P_bxsm = 'QG保修2' where P_bxsm = 'QG保修'"),
                     &told))
        << told.toStdString();
    EXPECT_EQ(value(QStringLiteral("select P_Brand || '|' || p_bxsm from PartBasic where P_ID = '00001'")),
              QStringLiteral("QG型号2|QG保修2"));
    // Refused as a whole: nothing renamed anywhere.
    EXPECT_FALSE(
        exec(QStringLiteral("update P_Unit set P_Unit = '件' where P_Unit = '部'; delete from Sys_Setup"), &told));
    EXPECT_EQ(value(where.arg(QStringLiteral("部"))), named);
    expectInvariants(QStringLiteral("a unit renamed"));
}

void PrintTo(const OperatorWrite& w, std::ostream* os) { *os << w.name; }

// The case's text with its order's number where it names one.
QString forOrder(const char* text, const QString& order)
{
    return QString::fromUtf8(text).replace(QLatin1String("%1"), order);
}

class OperatorWrites : public ClientSql, public ::testing::WithParamInterface<OperatorWrite> {};

TEST_P(OperatorWrites, AnswerAfterTheOperatorsRightsAndLeaveWhatTheyMust)
{
    const OperatorWrite& w = GetParam();
    server().execStraight(
        QStringLiteral(
            "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, "
            "U_Other,"
            " U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name) select '71', '%1', U_Pass, 1, 0, "
            "0,"
            " '', '', '', '', '', '', '', '111111011111', '', '', '', 0, '01', '总店' from Users where U_Name = 'admin'"
            " and not exists (select 1 from Users where U_Name = '%1')")
            .arg(QString::fromUtf8(kRepairer)));
    static int made = 0;
    const QString order = QStringLiteral("QGWX%1").arg(++made, 4, 10, QLatin1Char('0'));
    server().execStraight(
        QStringLiteral("insert into Wxjl (Wxjl_ID, Wxjl_Khmc, Wxjl_Wxzt, Wxjl_Khwxzt, Wxjl_Fh_Fhrq, Wxjl_Fh_je,"
                       " Chain_ID, U_Name) values ('%1', '取机客户', 1, 2, '2026-05-06', 120, '01', 'admin')")
            .arg(order));
    // The stocktake sheet the cashier would delete.
    server().execStraight(
        QStringLiteral("insert into StockPD (PD_ID, W_Name, P_ID, PDZT) values ('%1', '主仓库', '00001', 0)")
            .arg(order));
    // The SMS row the renaming case finds.
    server().execStraight(
        QStringLiteral("insert into SMS_Record (Date_Time, Tel, nr, U_Name) values ('2026-01-05', '1', '%1x', 'admin')")
            .arg(order));
    const QString cash = value(QStringLiteral("select dqje from Settlement where Settlement = '现金'"));
    qm::testing::setPassword(server(), QString::fromUtf8(kRepairer), server().adminPassword());
    server().signIn(QString::fromUtf8(w.op));

    QString told;
    const bool ok = exec(forOrder(w.sql, order), &told);
    const QString expectedTold = QString::fromUtf8(w.told);
    if (expectedTold.isEmpty()) {
        EXPECT_TRUE(ok) << told.toStdString();
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(told.contains(expectedTold)) << "told: " << told.toStdString();
    }
    EXPECT_EQ(value(forOrder(w.check, order)), QString::fromUtf8(w.expected));
    // Only a settlement that was granted moves the cash account.
    const bool settled = ok && QString::fromUtf8(w.sql).contains(QLatin1String("Wxjl_Qj_je=90"));
    EXPECT_NEAR(value(QStringLiteral("select dqje from Settlement where Settlement = '现金'")).toDouble(),
                cash.toDouble() + (settled ? 90 : 0), 0.00005);
    expectInvariants(QString::fromUtf8(w.name));
}

INSTANTIATE_TEST_SUITE_P(Table, OperatorWrites, ::testing::ValuesIn(kOperatorWrites),
                         [](const ::testing::TestParamInfo<OperatorWrite>& p) { return std::string(p.param.name); });

}   // namespace
