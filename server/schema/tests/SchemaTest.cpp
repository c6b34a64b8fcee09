// A new account set: the tables exist once, the seeded rows are what the programs read first.
#include "server/schema/Schema.h"
#include <gtest/gtest.h>

using qm::sql::Database;

namespace {

std::unique_ptr<Database> freshAccountSet()
{
    QString error;
    auto db = Database::open(":memory:", &error);
    EXPECT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();
    EXPECT_TRUE(qm::schema::seedAccountSet(*db, "pbkdf2$1000$00ff$abcdef", &error)) << error.toStdString();
    return db;
}

qint64 count(Database& db, const QString& sql)
{
    const qm::sql::Result r = db.query(sql);
    EXPECT_TRUE(r.ok) << r.error.toStdString() << "\n  " << sql.toStdString();
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toInt() : -1;
}

TEST(Schema, MigratesOnceAndNamesTheSystemsTables)
{
    auto db = freshAccountSet();
    EXPECT_EQ(qm::schema::currentVersion(*db), qm::schema::latestVersion());
    QString error;
    ASSERT_TRUE(qm::schema::migrate(*db, &error)) << error.toStdString();   // nothing left to apply
    EXPECT_EQ(db->queryNative("SELECT count(*) FROM schema_version").packet.rows[0][0].toInt(),
              qsizetype(qm::schema::migrations().size()));
    const char* tables[] = {"Users", "U_Ware", "UseLog", "Sys_Setup", "Company", "Chain", "WareBasic", "Settlement",
                            "PersonnelBasic", "Part_Class", "Customer_Type", "Provide_Type", "Member_Type", "Member",
                            "Part_image", "P_Unit", "P_Brand", "P_bxsm", "Kdxx", "Fy_Sr", "SMS_SYS", "SMS_Record",
                            "PartBasic", "StockChange", "Stock", "PJ_CK", "PJ_RK", "TempSheet", "CustomerBasic",
                            "ProvideBasic"};
    for (const char* t : tables) EXPECT_TRUE(db->hasTable(t)) << t;
    // the types the programs rely on
    const std::tuple<const char*, const char*, const char*> columns[] = {
        {"Users", "U_Pass", "varchar(200)"}, {"StockChange", "Dj", "money"}, {"StockChange", "Sl", "float"},
        {"SMS_SYS", "hysr", "bit"}, {"Company", "C_Image", "image"}, {"Member", "M_Birthday", "varchar(10)"}};
    for (const auto& [t, c, type] : columns) EXPECT_EQ(db->columnType(t, c).toStdString(), type) << t << "." << c;
}

TEST(Schema, AFailingMigrationLeavesNoHalfSchema)
{
    QString error;
    auto db = Database::open(":memory:", &error);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->exec("create table StockChange (x int)").ok);   // in the way of the first migration
    EXPECT_FALSE(qm::schema::migrate(*db, &error));
    EXPECT_TRUE(error.contains("0001")) << error.toStdString();
    EXPECT_EQ(qm::schema::currentVersion(*db), 0);
    EXPECT_FALSE(db->hasTable("Users"));
}

TEST(Schema, NewAccountSetHasItsAdminBranchWarehouseAndRoots)
{
    auto db = freshAccountSet();
    const qm::sql::Result admin = db->query("select id, U_Pass, U_Setup, U_Sale, U_zjqx, Chain_ID from Users where U_Name='admin'");
    ASSERT_TRUE(admin.ok);
    ASSERT_EQ(admin.packet.rows.size(), 1u);
    const auto& row = admin.packet.rows[0];
    EXPECT_EQ(row[0].toString(), "01");
    EXPECT_EQ(row[1].toString(), "pbkdf2$1000$00ff$abcdef");   // the hash as given, never a clear password
    EXPECT_EQ(row[2].toString(), QString(22, '1'));
    EXPECT_EQ(row[3].toString(), QString(38, '1'));
    EXPECT_EQ(row[4].toString(), QString(7, '1'));
    EXPECT_EQ(row[5].toString(), "01");
    const std::pair<const char*, qint64> rows[] = {
        {"select count(*) from Sys_Setup", 1}, {"select count(*) from Company", 1}, {"select count(*) from SMS_SYS", 1},
        {"select count(*) from Chain where Chain_ID='01' and Chain_Stop=0", 1}, {"select count(*) from WareBasic", 1},
        {"select count(*) from U_Ware where u_name='admin'", 1},
        {"select count(*) from Part_Class where Child_Num='00000001' and NoteName='所有类型'", 1},
        {"select count(*) from Customer_Type where Child_Num='00000001' and NoteName='所有类型'", 1},
        {"select count(*) from Provide_Type where Child_Num='00000001' and NoteName='所有类型'", 1}};
    for (const auto& [sql, n] : rows) EXPECT_EQ(count(*db, sql), n) << sql;
    // seeding again adds nothing
    QString error;
    ASSERT_TRUE(qm::schema::seedAccountSet(*db, "other", &error));
    EXPECT_EQ(count(*db, "select count(*) from Users"), 1);
    EXPECT_EQ(count(*db, "select count(*) from Part_Class"), 1);
}

TEST(Schema, NewCategoryNodeGetsTheIdTheTreeComputes)
{
    auto db = freshAccountSet();
    // the tree adds a node as ident_current + 1 and stores the row; both must agree
    const qint64 next = count(*db, "select ident_current('Part_Class')") + 1;
    ASSERT_TRUE(db->exec(" insert into Part_Class(Father_Num,Child_Num,NoteName,Folder,FileType) values('00000001','"
                         + QString("%1").arg(next, 8, 10, QChar('0')) + "','新类型',0,0)").ok);
    EXPECT_EQ(count(*db, "select id from Part_Class where NoteName='新类型'"), next);
}

TEST(Schema, DemoAccountSetFillsTheBackOfficeLists)
{
    auto db = freshAccountSet();
    QString error;
    ASSERT_TRUE(qm::schema::seedDemo(*db, &error)) << error.toStdString();
    ASSERT_TRUE(qm::schema::seedDemo(*db, &error));   // once only
    const char* lists[] = {
        "select Kdxx_Mc from Kdxx where Chain_ID='01'", "select P_Brand from P_Brand", "select P_bxsm from P_bxsm",
        "select Chain_ID,Chain_Name from Chain where Chain_Stop=0", "select Settlement,jhqk,xsqk from Settlement",
        "select mc from Fy_Sr where zt='费用'", "select M_T_Name from Member_Type order by id",
        "select Personnel_Name from PersonnelBasic where Personnel_Stop=0", "select W_Name from WareBasic",
        "select id,Father_Num,Child_Num,NoteName,jf from Part_Class ", "select P_Unit from P_Unit",
        "select p_id,p_name,P_Unit,P_Type,P_RetailPrice from PartBasic where P_StopUse=0",
        "select * from Member where M_State=0",
        "select id,W_Name,P_ID,Part_SL,Part_CB,Part_SL*Part_CB as Part_ZJE from Stock where P_ID='00001'"};
    for (const char* sql : lists) {
        const qm::sql::Result r = db->query(sql);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_FALSE(r.packet.rows.empty()) << sql;
    }
    EXPECT_EQ(count(*db, "select count(*) from Chain"), 3);
    const qm::sql::Result value = db->query("select sum(Part_SL*Part_CB) from Stock");
    ASSERT_TRUE(value.ok);
    EXPECT_DOUBLE_EQ(value.packet.rows[0][0].toDouble(), 10 * 1050 + 25 * 260.5);
}

} // namespace
