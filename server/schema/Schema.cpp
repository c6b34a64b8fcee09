/*
 * Brings the database of an account set up to the newest schema and fills it with its first rows
 * or with a demo shop. migrate applies the migrations not yet recorded, one transaction each, and
 * then rebuilds the triggers. seedAccountSet works on the migrated tables, and seedDemo builds on
 * its rows, copying the admin operator for the demo ones. The demo helpers only append SQL text to
 * one shared list, where later statements count on rows of earlier ones. runAll executes such a
 * list in a single transaction, after which seedDemo works out the money figures in a second one.
 */
#include "server/schema/Schema.h"
#include "platform/password/PasswordHash.h"
#include "server/schema/AccountMovements.h"
#include "server/schema/PaymentKinds.h"
#include "server/schema/References.h"

#include <QDate>
#include <QDateTime>
#include <set>

namespace qm::schema {

using sql::Database;
using sql::quote;

// Takes the number of the last entry, so the list of migrations has to stand in ascending order
// for this to be the highest one. An empty list gives 0, the same value currentVersion gives for a
// database without any recorded migration.
int latestVersion() { return migrations().empty() ? 0 : migrations().back().number; }

// Gives the highest recorded number, which does not prove that the lower ones were applied. With
// 1, 2 and 4 recorded the result is 4, while migrate would still apply a migration 3. Use it to
// show or compare a version, not to decide what is left to do.
int currentVersion(Database& db)
{
    // A database that was never migrated has no such table, and the query below would fail on it.
    if (!db.hasTable("schema_version")) return 0;
    const sql::Result r = db.queryNative("SELECT ifnull(max(version), 0) FROM schema_version");
    // ifnull turns the maximum of an empty table into 0. A failed query ends in 0 as well, so a
    // caller cannot tell it from a database without migrations.
    return r.ok && !r.packet.rows.empty() ? int(r.packet.rows[0][0].toInt()) : 0;
}

// Can be called at each opening: with nothing left to apply it just rebuilds the triggers.
// Migrations committed before a failure stay recorded, so the next call goes on with the one that
// failed. On false, *error holds the reason if the caller passed a pointer.
bool migrate(Database& db, QString* error)
{
    // The table is created ahead of the first migration because each migration records itself in
    // it. The primary key on version keeps a number from being recorded twice.
    if (!db.hasTable("schema_version")) {
        const sql::Result r = db.execNative(
            "CREATE TABLE schema_version (version INTEGER PRIMARY KEY, name TEXT, applied TEXT)");
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    // Every migration not yet recorded is applied, in number order: a number left free by one
    // branch of work and filled later still reaches account sets that already have higher ones.
    std::set<qint64> applied;
    const sql::Result done = db.queryNative("SELECT version FROM schema_version");
    if (!done.ok) {
        if (error) *error = done.error;
        return false;
    }
    for (const auto& row : done.packet.rows) applied.insert(row[0].toInt());
    bool missing = false;
    // Looks for gaps over the whole list instead of comparing the highest numbers. With 1, 2 and 4
    // applied and 3 in the list, missing becomes true although 4 is already there.
    for (const Migration& m : migrations()) missing = missing || !applied.count(m.number);
    if (missing) {
        QString guardError;
        // Done only when a migration will follow. Otherwise the existing guards stay in place
        // until the closing transaction of this method replaces them.
        if (!refs::dropDeleteGuards(db, &guardError)) {
            if (error) *error = guardError;
            return false;
        }
    }
    for (const Migration& m : migrations()) {
        if (applied.count(m.number)) continue;
        // One transaction for each migration, holding both its changes and its row in
        // schema_version. The two are committed together, so a migration is not recorded without
        // its changes, nor are its changes kept without the record. The returns below leave
        // without reaching the commit.
        Database::Transaction tx = db.transaction();
        if (!tx.ok()) {
            if (error) *error = tx.error();
            return false;
        }
        // sql may be an empty text but not null, as it is dereferenced here; nativeSql and step
        // may be null. For an empty text a default Result takes the place of the outcome, and its
        // ok has to be true for the following parts to run.
        sql::Result r = *m.sql ? db.exec(QString::fromUtf8(m.sql)) : sql::Result{};
        // The text is cut at each semicolon, with no regard for quotes or trigger bodies. A
        // statement that has a semicolon inside, such as CREATE TRIGGER with its BEGIN and END,
        // therefore cannot be written in nativeSql and belongs in step. The trimmed test drops the
        // blank rest after the last semicolon. After a failure the remaining statements are passed
        // over and r keeps the first error.
        if (m.nativeSql)
            for (const QString& statement : QString::fromUtf8(m.nativeSql).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (r.ok && !statement.trimmed().isEmpty()) r = db.execNative(statement.trimmed());
        QString stepError;
        // The step runs last, so it can work on tables and columns that both texts of its
        // migration have just created. Its failure is turned into a Result, so that the one check
        // below covers all three parts.
        if (r.ok && m.step && !m.step(db, &stepError)) r = sql::Result::failure(stepError);
        if (r.ok)
            r = db.execNative("INSERT INTO schema_version (version, name, applied) VALUES (?, ?, ?)",
                              {qint64(m.number), QString::fromUtf8(m.name),
                               QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")});
        // The commit is tried only when all parts succeeded. That is also how the message picks
        // its reason: with r.ok still true the commit must have failed, so the transaction's error
        // is shown, otherwise the statement's. Number 7 is printed as 0007.
        if (!r.ok || !tx.commit()) {
            if (error)
                *error = QString("Migration %1 (%2) failed: %3")
                             .arg(m.number, 4, 10, QChar('0'))
                             .arg(QString::fromUtf8(m.name), r.ok ? tx.error() : r.error);
            return false;
        }
    }
    // The delete guards follow the reference list as it is now, also in older account sets, and
    // the account triggers the list of movement tables.
    Database::Transaction tx = db.transaction();
    QString guardError;
    // The conditions run from left to right and stop at the first failure, so the commit is
    // reached only with both sets of triggers created. This part runs on each call, even when no
    // migration was missing.
    if (!tx.ok() || !refs::createDeleteGuards(db, &guardError) || !createMovementTriggers(db, &guardError)
        || !tx.commit()) {
        // Both trigger functions report through guardError. If it is still empty, beginning or
        // committing the transaction is what failed, and the reason is taken from there.
        if (error) *error = QStringLiteral("Delete guards: ") + (guardError.isEmpty() ? tx.error() : guardError);
        return false;
    }
    return true;
}

// Runs SQLite's ANALYZE, which stores figures on the indexes that the query planner uses to choose
// between them. They describe the data at the time of the call, so it is worth calling once the
// tables are filled. It changes no rows of the application's tables.
bool makePlannerFigures(Database& db, QString* error)
{
    // Must come before ANALYZE and on the same connection. It makes SQLite stop after roughly 1000
    // rows of an index instead of reading all of it, which keeps the call short on large tables at
    // the price of approximate figures.
    sql::Result r = db.execNative(QStringLiteral("PRAGMA analysis_limit=1000"));
    if (r.ok) r = db.execNative(QStringLiteral("ANALYZE"));
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

namespace {

// Runs the statements in list order within one transaction and stops at the first failure without
// committing, so a seed is written whole or not at all. *error gets the database's message but not
// the statement it belongs to. The texts go through exec, not execNative as the schema_version
// statements do.
bool runAll(Database& db, const QStringList& statements, QString* error)
{
    Database::Transaction tx = db.transaction();
    if (!tx.ok()) {
        if (error) *error = tx.error();
        return false;
    }
    for (const QString& s : statements) {
        const sql::Result r = db.exec(s);
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    if (!tx.commit()) {
        if (error) *error = tx.error();
        return false;
    }
    return true;
}

// Rights are kept as a text with one character for each right, where the position says which right
// it is and 1 grants it. allRights(4) gives '1111' with its quotes, ready to be put into a
// statement. The lengths used for admin's U_POS and U_zjqx, 9 and 7, are the ones the fully
// entitled demo operators write out as literals.
QString allRights(int length) { return quote(QString(length, '1')); }

}   // namespace

// Expects a migrated database and the finished hash of the password, not the password itself.
// Creates what the rest builds on: the setup and company rows, head office 01, the main warehouse,
// the admin operator and the roots of the three type trees.
bool seedAccountSet(Database& db, const QString& adminPasswordHash, QString* error)
{
    const sql::Result have = db.query("select count(*) from Users where U_Name='admin'");
    if (!have.ok) {
        if (error) *error = have.error;
        return false;
    }
    // An existing admin means the set was seeded before. Nothing is touched then, so calling again
    // with another hash does not change the password.
    if (!have.packet.rows.empty() && have.packet.rows[0][0].toInt() > 0) return true;
    // Number of the node at the top of each type tree. Its own father is '0', and the demo's types
    // name this number as their Father_Num, so it cannot change without them.
    const QString root = quote("00000001");
    QStringList s;
    // Sys_Setup and Company get their row here, even if mostly blank, because seedDemo and its
    // helpers fill them with updates that have no where clause. Without a row those updates would
    // change nothing and report no error. In the Users row the rights texts bring their own quotes
    // from allRights, which is why %1 to %11 stand bare while the other texts are quoted.
    s << "insert into Sys_Setup (PurchasePrice_TS, Tm_lx, SPidws, p_ys, p_pz, p_gn, P_Gzsm, P_Wxcs, Tel, jfbz_add, "
         "jfbz_dec)"
         " values (0, 0, 0, '', '', '', '', '', '', '', '')"
      << "insert into Company (C_Name, C_Address, C_PostalCode, C_Fax, C_Tel, C_Net) values ('', '', '', '', '', '')"
      << "insert into SMS_SYS (SMS_Name, SMS_Pass, net, Auto_dl, hysr_nr, hyjf_nr, hyxf_nr, dhjf_nr, khxf_nr, khwx_nr)"
         " values ('', '', 0, 0, '', '', '', '', '', '')"
      << "insert into Chain (Chain_ID, Chain_Name, Chain_Address, Chain_Tel, Chain_bz, Chain_Stop)"
         " values ('01', '总店', '', '', '', 0)"
      << "insert into WareBasic (W_Name, W_Bz) values ('主仓库', '')"
      << QString("insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money,"
                 " U_Other, U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name)"
                 " values ('01', 'admin', %1, 1, 1, 1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, '', 0, '01', '总店')")
             .arg(quote(adminPasswordHash), allRights(22), allRights(26), allRights(38), allRights(20), allRights(10),
                  allRights(12), allRights(11), allRights(12), allRights(9))
             .arg(allRights(7))
      << "insert into U_Ware (u_name, w_name) values ('admin', '主仓库')";
    // Goods, customers and suppliers each have a tree of the same shape, so one statement text
    // serves the three tables. The root must be there before any type can be placed under it.
    for (const char* table : {"Part_Class", "Customer_Type", "Provide_Type"})
        s << QString("insert into %1 (Father_Num, Child_Num, NoteName, Folder, FileType) values ('0', %2, '所有类型', "
                     "1, 0)")
                 .arg(QLatin1String(table), root);
    // The admin row is committed together with all the others, so finding it at the top of this
    // method is enough to know that the whole seed is present.
    return runAll(db, s, error);
}

namespace {

// ---- partner, member and price pickers: rows that show each of their filters. A stopped
// customer and supplier (never listed), customers of two salesmen and two types, balances that
// differ from the opening debt (the editor then locks it), the salesman 张伟's own operator
// (sharing admin's password, so the demo brings no password of its own), an inactive member.
void addPickerDemoRows(QStringList& s)
{
    // The balances are written as figures and have to be kept equal to the documents by hand:
    // K0004 owes 1000 from the opening plus 500 from the sale, which is 1500, and G0002 is owed
    // 500 + 300 = 800. The type numbers are nodes that seedDemo inserts earlier. The operator is
    // copied from admin by a select, which adds no row and gives no error if admin is absent; the
    // hash copied with it stands only until the end of seedDemo's list, where it is replaced.
    s << "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Linkman, C_Tel, C_Address, C_Stop, C_Money,"
         " Customer_Qcje, xszk, C_Personnel_Name, mr, mrsj, C_Xyed, C_BZ) values"
         " ('K0003', '天河学生电脑社', 'THXSDNS', '00000002', '黄同学', '13560001111', '五山路 1 号', 0, 0, 0, 1, "
         "'李娜', 0, 0, 0, ''),"
         " ('K0004', '番禺远航网络', 'PYYHWL', '00000003', '梁先生', '13822223333', '番禺区南村', 0, 1500, 1000, 0.95, "
         "'张伟', 1, 1, 50000, '老客户'),"
         " ('K0005', '旧账户已停用', 'JZHYTY', '00000002', '', '13900000000', '', 1, 0, 0, 1, '张伟', 0, 0, 0, '')"
      << "insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Linkman, Provide_Tel,"
         " Provide_Address, Provide_Money, Provide_BZ, Provide_Stop, Provide_Qcje, mr, P_Type) values"
         " ('G0002', '深圳金士顿总代', 'SZJSDZD', '周小姐', '0755-83334444', '华强北赛格 5 楼', 800, '', 0, 500, 0, "
         "'00000002'),"
         " ('G0003', '已停用供货商', 'YTYGHS', '', '', '', 0, '', 1, 0, 0, '00000002')"
      // The balances above trace to documents: the opening debt, then a sale and a receipt on
      // credit, which is why the opening amount can no longer be edited.
      << "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, ss, Dj_zt, sm, bz, U_Name,"
         " Chain_ID, ck_jrrq, W_Name) values"
         " ('QK202401020001', '2024-01-02 09:00:00', 'K0004', '番禺远航网络', 1000, 0, 0, 0, 0, 3, '期初建账', "
         "'期初建账',"
         " 'admin', '01', '2024-01-02 09:00:00', ''),"
         " ('CK202403050001', '2024-03-05 15:20:00', 'K0004', '番禺远航网络', 500, 0, 0, 0, 0, 1, '', '', 'admin', "
         "'01',"
         " '2024-03-05 15:20:00', '主仓库')"
      << "insert into PJ_RK (id, Date_Time, Provide_id, Provide_Name, YF_je, SF_je, YH_je, yfk_je, sf, Dj_zt, sm, bz,"
         " u_name, Chain_ID, rk_jrrq, W_Name) values"
         " ('QG202401020001', '2024-01-02 09:00:00', 'G0002', '深圳金士顿总代', 500, 0, 0, 0, 0, 3, '期初建账', "
         "'期初建账',"
         " 'admin', '01', '2024-01-02 09:00:00', ''),"
         " ('JH202403060001', '2024-03-06 10:00:00', 'G0002', '深圳金士顿总代', 300, 0, 0, 0, 0, 1, '', '', 'admin', "
         "'01',"
         " '2024-03-06 10:00:00', '主仓库')"
      << "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other,"
         " U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name)"
         " select '02', '张伟', U_Pass, 1, 0, 0, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other, U_Member, U_Wx,"
         " U_POS, U_zjqx, '张伟', '', '01', '总店' from Users where U_Name='admin'"
      << "insert into U_Ware (u_name, w_name) values ('张伟', '主仓库')"
      << "insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, M_Consume, M_Integral,"
         " BirState, M_Birthday, Add_RQ) values"
         " ('M0003', '周杰', 'ZJ', '13588889999', '普通会员', 1, 0, 300, 30, 0, '11-20', '2023-06-01'),"
         " ('M0004', '吴芳', 'WF', '13677778888', '金卡会员', 0, 560, 21000, 2100, 0, '05-06', '2024-03-18')";
}

// ---- goods pickers: a second goods not kept in stock, a stock row at 0, a serial notebook with
// units in two warehouses received from G0001, one unit of it sold to K0002 (its receipt
// then has no stock left), and the customers K0003 at price level 2 and K0004 at level 4 (who
// bought before).
void addGoodsPickerDemoRows(QStringList& s, const QString& today)
{
    // Stock and StockChange are written separately, so they must be made to agree. Of goods 00005
    // three units came into 主仓库 and SN1000 was sold, leaving SN1001 at 5600 and SN1002 at 5640: a
    // quantity of 2 at the average cost of 5620. SN2001 is the single unit in 门市仓库 at 5650. Only
    // the sale CK00002 is dated today, the other lines have fixed dates. The closing updates
    // change rows of addPickerDemoRows and need it to have run before.
    s << "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Brand, P_Address, P_Costing,"
         " P_Useful_Life, P_Tm, P_PurchasePrice1, P_PurchasePrice2, P_PurchasePrice3, P_TradePrice1, P_TradePrice2,"
         " P_TradePrice3, P_RetailPrice, P_MinimumPrice, P_Member_Price, Lately_PurchasePrice, P_StopUse, Kc_SP, bxq,"
         " p_bxsm, P_Pz, P_Gn) values"
         " ('00004', '罗技 无线鼠标', 'LJWXSB', '个', '00000002', 'M185', '罗技', '加权平均法', 12, '6901234567892',"
         " 45, 44, 43, 55, 52, 50, 69, 50, 65, 45, 0, 0, 12, '一年保修', '', ''),"
         " ('00005', '华硕 天选 笔记本电脑', 'HSTXBJBDN', '台', '00000005', 'FA507', '华硕', '加权平均法', 24,"
         " '6901234567893', 5600, 5550, 5500, 6100, 5990, 5900, 6499, 5800, 6399, 5650, 0, 0, 24, '一年保修',"
         " '16G内存 512G硬盘', '办公 游戏'),"
         " ('00006', '系统安装服务', 'XTAZFW', '次', '00000005', '', '', '加权平均法', 0, '', 0, 0, 0, 30, 30, 30, 30,"
         " 0, 30, 0, 0, 1, 0, '', '', '')"
      << "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '00004', 0, 45),"
         " ('主仓库', '00005', 2, 5620), ('门市仓库', '00005', 1, 5650)"
      << QString("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, ys, pz, W_Name, DW_ID, DW_Name,"
                 " Personnel_Name, Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, Unit_SL, KcBd, jrrq) values"
                 " ('RK00001', 2, '商品入库', '00005', 5600, 1, 1, 5600, 'SN1000', '黑色', '内存', '主仓库', 'G0001',"
                 " '广州华硕代理商', '张伟', '现金', '01', '2025-11-02 10:00:00', 'admin', '', 0, 1, 1, '2025-11-02 "
                 "10:00:00'),"
                 " ('RK00001', 2, '商品入库', '00005', 5600, 1, 1, 5600, 'SN1001', '黑色', '内存', '主仓库', 'G0001',"
                 " '广州华硕代理商', '张伟', '现金', '01', '2025-11-02 10:00:00', 'admin', '', 1, 1, 1, '2025-11-02 "
                 "10:00:00'),"
                 " ('RK00002', 2, '商品入库', '00005', 5640, 1, 1, 5640, 'SN1002', '白色', '硬盘', '主仓库', 'G0001',"
                 " '广州华硕代理商', '张伟', '现金', '01', '2025-11-20 15:30:00', 'admin', '', 1, 1, 1, '2025-11-20 "
                 "15:30:00'),"
                 " ('RK00002', 2, '商品入库', '00005', 5650, 1, 1, 5650, 'SN2001', '银色', '', '门市仓库', 'G0001',"
                 " '广州华硕代理商', '张伟', '现金', '01', '2025-11-20 15:30:00', 'admin', '', 1, 1, 1, '2025-11-20 "
                 "15:30:00'),"
                 // Ledger lines only (the stock they stand for is in the opening rows).
                 " ('RK00002', 2, '商品入库', '00002', 258, 10, 1, 258, '', '', '', '主仓库', 'G0001',"
                 " '广州华硕代理商', '张伟', '现金', '01', '2025-11-20 15:30:00', 'admin', '', 0, 10, 0, '2025-11-20 "
                 "15:30:00'),"
                 " ('CK00001', 4, '商品销售', '00005', 6350, 1, 1, 5600, 'SN1000', '黑色', '内存', '主仓库', 'K0002',"
                 " '广州新星网吧', '张伟', '现金', '01', '2025-12-01 11:00:00', 'admin', '', 1, 1, 1, '2025-12-01 "
                 "11:00:00'),"
                 " ('CK00002', 4, '商品销售', '00001', 1180, 1, 1, 1050, '', '', '', '主仓库', 'K0004',"
                 " '番禺远航网络', '李娜', '现金', '01', '%1', 'admin', '', 0, 1, 0, '%1')")
             .arg(today)
      << "update CustomerBasic set mrsj=2, xszk=0.95 where C_ID='K0003'"
      << "update CustomerBasic set mrsj=4 where C_ID='K0004'";
}

}   // namespace

// ---- the counter: two cashiers (sharing admin's password, as 张伟 does), one with every
// counter right, a default salesperson and a discount limit, one with the first, second and
// fourth counter rights only; 张伟 (U_Qt 0) is no counter operator.
// ---- stored value and points: two bonus tiers, points by amount (100 yuan earn 1) doubled on
// Sundays and paying 1 yuan per 100 points, the top-ups behind the members' balances (the bank
// card account holds what they brought in) and two changes by hand with their remark choices.
void addMemberValueDemoRows(QStringList& s)
{
    // Each member's balance is the money paid in plus the bonus: M0001 190 + 10 = 200, M0002 970 +
    // 30 = 1000, M0004 530 + 30 = 560. dqje is the running balance of the account, which only the
    // paid part enters: 190, then 1160, then 1690, the figure also set in Settlement. rq3 has one
    // position for each weekday beginning with Sunday, so '1000000' means Sundays. The update of
    // Member_JF takes effect only on a row that already exists.
    s << "insert into hyczyh (mc, czje, yhje, bz) values ('储值100送10', 100, 10, '储值[100]元，赠送[10]元'),"
         " ('储值200送30', 200, 30, '储值[200]元，赠送[30]元')"
      << "update Member_JF set jf_zt=0, jf_je=100, jf_jf=1, jf_tjsp=0, jf_Double_zt=2, rq1='', rq2='', rq3='1000000',"
         " jf_Double_sr=0, jf_Double_sl=2, jfxf=100"
      << "update Sys_Setup set jfbz_add='活动赠送\r\n积分补录', jfbz_dec='积分兑换礼品\r\n积分调整'"
      << "insert into M_Money (djid, M_ID, M_DataTime, M_M_Money, M_Yh_Money, Settlement, U_Name, M_M_bz, Chain_ID, "
         "dqje)"
         " values ('CZ202401050001', 'M0001', '2024-01-05 09:30:00', 190, 10, '银行卡', 'admin', '开卡储值', '01', "
         "190),"
         " ('CZ202402100001', 'M0002', '2024-02-10 10:00:00', 970, 30, '银行卡', 'admin', '开卡储值', '01', 1160),"
         " ('CZ202403180001', 'M0004', '2024-03-18 11:00:00', 530, 30, '银行卡', 'admin', '', '01', 1690)"
      << "update Settlement set dqje=1690 where Settlement='银行卡'"
      << "insert into M_Integral (M_ID, Date_Time, Integral, U_Name, Integral_bz) values"
         " ('M0001', '2024-02-01 10:00:00', 50, 'admin', '活动赠送'),"
         " ('M0002', '2024-03-01 15:00:00', -100, 'admin', '积分兑换礼品')";
}

// Expects admin, whose hash both cashiers copy, and the branch and warehouses seedDemo inserts
// first. The copied hash is replaced at the end of seedDemo.
void addCounterDemoRows(QStringList& s)
{
    // U_POS is read by position: nine ones grant the first cashier everything, while '1101' leaves
    // out the third right and ends after the fourth. The other rights texts are blank because
    // these operators work at the counter only. Their warehouses follow as separate U_Ware rows,
    // two for the first cashier and one for the second.
    s << "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other,"
         " U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name, mryg, yhje)"
         " select '03', '收银员小陈', U_Pass, 0, 0, 1, '', '', '', '', '', '', '', '', '111111111', '', '', 0, '01', "
         "'总店',"
         " '张伟', 50 from Users where U_Name='admin'"
      << "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other,"
         " U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name, mryg, yhje)"
         " select '04', '收银员小林', U_Pass, 0, 0, 1, '', '', '', '', '', '', '', '', '1101', '', '', 0, '02', "
         "'天河分店',"
         " '', 20 from Users where U_Name='admin'"
      << "insert into U_Ware (u_name, w_name) values ('收银员小陈', '主仓库'), ('收银员小陈', '门市仓库'),"
         " ('收银员小林', '门市仓库')";
}

// ---- the front desk: it sells from 主仓库 and saves sheets as sales; the blank template lists
// four part types named as goods categories; admin's public template and the default template
// of 装机员小王, who has every front-desk right, while 装机员小赵 lacks rights 6 and 7 (both
// share admin's password, as the other demo operators do).
void addDeskDemoRows(QStringList& s, const QString& today)
{
    // A template is stored as one row for each part, with its heading repeated, and Style_ID holds
    // the rows together; a changed heading must be changed in all of them. Style_P_ID repeats a
    // category name from Style_Access, which in turn are names from Part_Class. The prices equal
    // the goods' retail prices, so 办公主机 comes to 1299 + 329 + 50 = 1678. The last row of 游戏主机 has
    // a category but no goods chosen yet, hence the price 0.
    s << "update Sys_Setup set ckmc='主仓库', qtdj=0"
      << "insert into Style_Access (p_id, P_Index) values ('CPU', 1), ('内存', 2), ('电脑配件', 3), ('整机', 4)"
      << QString(
             "insert into Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default, U_Name,"
             " Style_bz, Style_P_ID, P_ID, dj, sl, Style_Content) values"
             " ('MB20250101090000', '办公主机', 'BGZJ', '%1', 1, 0, 'admin', '办公电脑常用配置', 'CPU', '00001', 1299, "
             "1,"
             " '三年保修'),"
             " ('MB20250101090000', '办公主机', 'BGZJ', '%1', 1, 0, 'admin', '办公电脑常用配置', '内存', '00002', 329, "
             "1,"
             " '三年保修'),"
             " ('MB20250101090000', '办公主机', 'BGZJ', '%1', 1, 0, 'admin', '办公电脑常用配置', '整机', '00003', 50, "
             "1, ''),"
             " ('MB20250102100000', '游戏主机', 'YXZJ', '%1', 0, 1, '装机员小王', '', 'CPU', '00001', 1299, 1, "
             "'三年保修'),"
             " ('MB20250102100000', '游戏主机', 'YXZJ', '%1', 0, 1, '装机员小王', '', '内存', '00002', 329, 2, "
             "'三年保修'),"
             " ('MB20250102100000', '游戏主机', 'YXZJ', '%1', 0, 1, '装机员小王', '', '电脑配件', '', 0, 1, '')")
             .arg(today)
      << "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other,"
         " U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name)"
         " select '05', '装机员小王', U_Pass, 0, 1, 0, '', '', '', '', '', '', '', '', '', '1111111', '', 0, '01', "
         "'总店'"
         " from Users where U_Name='admin'"
      << "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money, U_Other,"
         " U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name)"
         " select '06', '装机员小赵', U_Pass, 0, 1, 0, '', '', '', '', '', '', '', '', '', '11111', '', 0, '02', "
         "'天河分店'"
         " from Users where U_Name='admin'"
      << "insert into U_Ware (u_name, w_name) values ('装机员小王', '主仓库'), ('装机员小赵', '主仓库')";
}

// ---- member tracking: two members bought at the counter (the installation service, which is
// kept in no stock), 孙磊 carries a replaced card, 吴芳's card expires in a week; 周杰's card is
// empty (the low balance).
void addMemberTrackingDemoRows(QStringList& s, const QString& today)
{
    // today has to begin with a date as yyyy-MM-dd; the time after it is cut off. Text of another
    // form would give an invalid date and leave the dates below blank.
    const QDate now = QDate::fromString(today.left(10), QStringLiteral("yyyy-MM-dd"));
    // Both sales are placed two days before the seeding, so that they fall into recent periods
    // whenever the demo is created.
    const QString day = now.addDays(-2).toString(QStringLiteral("yyyy-MM-dd"));
    // Counter sale numbers: "LS", the day, the cashier's id, "-", the day's sequence.
    const QString first = QStringLiteral("LS") + now.addDays(-2).toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("03-5001");
    // Seeded on 2025-03-10, this gives LS2025030803-5002: the day 20250308, the cashier 03 that
    // addCounterDemoRows inserts, and the sequence 5002. Both numbers are needed twice below, for
    // the head and for its goods line.
    const QString second = QStringLiteral("LS") + now.addDays(-2).toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("03-5002");
    // Heads and lines share number, time and member, and the amounts must match: 1 x 30 x 1 = 30
    // for M0001 and 2 x 30 x 0.9 = 54 for M0002, where 0.9 is the factor of the 金卡会员 type.
    // InvoiceNO carries the member's phone number. End_Rq is set by hand to the time of each sale.
    // Goods 00006 and member M0004 come from the picker helpers, so those must run first; an
    // update that finds no member changes nothing and reports no error.
    s << QString(
             "insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, YH_je, yfk_je, ss, Dj_zt, sm, bz, U_Name,"
             " Chain_ID, ck_jrrq, W_Name) values"
             " ('%1', '%3 10:15:00', 'M0001', '赵敏', 30, 30, 0, 0, 0, 1, '', '', 'admin', '01', '%3 10:15:00', "
             "'主仓库'),"
             " ('%2', '%3 16:40:00', 'M0002', '孙磊', 54, 54, 0, 0, 0, 1, '', '', 'admin', '01', '%3 16:40:00', "
             "'主仓库')")
             .arg(first, second, day)
      << QString(
             "insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, DW_ID, DW_Name, Personnel_Name,"
             " Settlement, Chain_id, Date_Time, U_Name, bz, T_SL, InvoiceNO, jrrq) values"
             " ('%1', 4, '商品销售', '00006', 30, 1, 1, 0, '', '主仓库', 'M0001', '赵敏', '张伟', '现金', '01',"
             " '%3 10:15:00', 'admin', '', 0, '13711112222', '%3 10:15:00'),"
             " ('%2', 4, '商品销售', '00006', 30, 2, 0.9, 0, '', '主仓库', 'M0002', '孙磊', '张伟', '现金', '01',"
             " '%3 16:40:00', 'admin', '', 0, '13633334444', '%3 16:40:00')")
             .arg(first, second, day)
      << QString("update Member set End_Rq='%1 10:15:00' where M_ID='M0001'").arg(day)
      << QString("update Member set End_Rq='%1 16:40:00' where M_ID='M0002'").arg(day)
      << QString("insert into Member_Hk (Old_ID, New_ID, Date_Time, Hk_bz, U_Name) values ('C0002', 'M0002', '%1 "
                 "09:00:00', '旧卡丢失', 'admin')")
             .arg(day)
      << QString("update Member set End_Data='%1' where M_ID='M0004'")
             .arg(now.addDays(7).toString(QStringLiteral("yyyy-MM-dd")));
}

// The list is built on the first call and shared afterwards, so callers must not expect a copy.
// The names have to match Users.U_Name exactly, since seedDemo finds the rows by them. An operator
// added to the demo by copying admin needs an entry here, or it keeps admin's hash. The entry for
// admin is passed over there, because its password comes from seedAccountSet.
const std::vector<DemoOperator>& demoOperators()
{
    static const std::vector<DemoOperator> operators{
        {QStringLiteral("admin"), QString()},
        {QStringLiteral("张伟"), QStringLiteral("zhangwei")},
        {QStringLiteral("收银员小陈"), QStringLiteral("xiaochen")},
        {QStringLiteral("收银员小林"), QStringLiteral("xiaolin")},
        {QStringLiteral("装机员小王"), QStringLiteral("xiaowang")},
        {QStringLiteral("装机员小赵"), QStringLiteral("xiaozhao")},
    };
    return operators;
}

// Needs a set that seedAccountSet has filled, since it updates those rows and copies admin. First
// it collects all statements in one list and runs them as a whole, then it lets the account
// functions work out what the plain inserts leave open.
bool seedDemo(Database& db, QString* error)
{
    const sql::Result have = db.query("select count(*) from Chain where Chain_ID='02'");
    // Branch 02 is the mark of a seeded demo. A set where a user has created a branch with that id
    // is therefore left alone too.
    if (have.ok && !have.packet.rows.empty() && have.packet.rows[0][0].toInt() > 0) return true;
    // Read once and handed to the helpers, so that all rows dated today agree even if midnight
    // passes during the seeding. Where only the day is wanted, the first ten characters are taken.
    const QString today = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    // The order of the statements counts. Types, warehouses and members come before the rows that
    // name them, and updates follow the inserts they change. The detail row in cxfamx takes
    // max(id) from cxfa, so it must stay right behind the insert of its promotion, or it could be
    // tied to another one.
    QStringList s;
    // Choice lists such as p_ys hold one choice per line, separated by \r\n. Goods are filed by
    // type through P_Specifications, which holds a Child_Num of Part_Class: the processor has
    // 00000003, the CPU node under 00000002. The opening stock is entered twice, as quantities in
    // Stock and as ledger lines QC00001 and QC00002, with 10 and 25 pieces in both.
    s << "update Company set C_Name='金桥电脑城', C_Address='广州市天河区天河路 88 号', C_PostalCode='510620',"
         " C_Fax='020-38880001', C_Tel='020-38880000', C_Net='www.jinqiao-pc.cn'"
      << "update Sys_Setup set p_ys='黑色\r\n白色\r\n银色', p_pz='内存\r\n硬盘\r\n显卡\r\n电源', "
         "P_Gzsm='不开机\r\n蓝屏\r\n无显示',"
         " P_Wxcs='换主板\r\n换电源', Tel='13800138000'"
      << "insert into Chain (Chain_ID, Chain_Name, Chain_Address, Chain_Tel, Chain_bz, Chain_Stop) values"
         " ('02', '天河分店', '天河路 90 号', '020-38880002', '', 0), ('03', '北京路分店', '北京路 12 号', "
         "'020-83330003', '', 0)"
      << "insert into WareBasic (W_Name, W_Bz) values ('门市仓库', ''), ('维修仓库', '')"
      << "insert into U_Ware (u_name, w_name) values ('admin', '门市仓库'), ('admin', '维修仓库')"
      << "insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values ('现金', 0, 0, 0, 0),"
         " ('银行卡', 0, 0, 0, 0), ('支付宝', 0, 0, 0, 0), ('微信', 0, 0, 0, 0), ('挂账', 1, 1, 0, 0)"
      // The counter books its bank-card part on the bank-card account.
      << "update Sys_Setup set xjyh='银行卡'"
      << "insert into PersonnelBasic (Personnel_id, Personnel_Name, Personnel_NameShort, Personnel_Section,"
         " Personnel_Group, Personnel_Repair, Personnel_Stop, Personnel_BZ, Chain_Name) values"
         " ('0001', '张伟', 'ZW', '销售部', '一组', 0, 0, '', '总店'),"
         " ('0002', '李娜', 'LN', '销售部', '二组', 0, 0, '', '天河分店'),"
         " ('0003', '王强', 'WQ', '维修部', '', 1, 0, '', '总店')"
      << "update PersonnelBasic set Personnel_Tc=2 where Personnel_id='0001'"
      << "update PersonnelBasic set Personnel_Tc=3, Personnel_Tc_Je=5 where Personnel_id='0002'"
      << "insert into Personnel_Tc (Personnel_id, tc_zt, Tc_SX, Tc_XX, Tc_JE, Tc_bz) values"
         " ('0001', 0, 0, 5000, 1, '0.00至5000.00元提成1.00%'), ('0001', 0, 5000, 20000, 2, "
         "'5000.00至20000.00元提成2.00%')"
      << "insert into Member_Type (M_T_Name, dzl, M_T_Jf, sx, xx, sjbz) values ('普通会员', 1, 10, 0, 0, '无'),"
         " ('银卡会员', 0.95, 10, 5000, 20000, '升级区间为：5000.00元至20000.00元'),"
         " ('金卡会员', 0.9, 5, 20000, 1000000, '升级区间为：20000.00元至1000000.00元')"
      << "insert into Kdxx (Chain_ID, Kdxx_Mc, Kdxx_Mcjm, Kdxx_Tel, Kdxx_Lxdh, Kdxx_Lxr, Kdxx_Lxdz, Kdxx_Dj, Kdxx_bz)"
         " values ('01', '顺丰速运', 'SFSY', '95338', '95338', '陈师傅', '天河路 86 号', 18, ''),"
         " ('01', '中通快递', 'ZTKD', '95311', '95311', '', '', 10, ''),"
         " ('02', '圆通速递', 'YTSD', '95554', '95554', '', '', 12, '')"
      << "insert into P_Unit (P_Unit) values ('台'), ('个'), ('条'), ('块'), ('盒'), ('米')"
      << "insert into P_Brand (P_Brand) values ('i5-12400F'), ('B660M'), ('DDR4 16G'), ('1TB NVMe')"
      << "insert into P_bxsm (P_bxsm) values ('一年保修'), ('三年保修'), ('三个月包换')"
      << "insert into Fy_Sr (mc, zt) values ('房租', '费用'), ('水电费', '费用'), ('维修收入', '收入')"
      << "insert into Part_Class (Father_Num, Child_Num, NoteName, Folder, FileType, jf) values"
         " ('00000001', '00000002', '电脑配件', 1, 0, 1), ('00000002', '00000003', 'CPU', 1, 0, 1),"
         " ('00000002', '00000004', '内存', 1, 0, 1), ('00000001', '00000005', '整机', 1, 0, 0.5)"
      << "insert into Customer_Type (Father_Num, Child_Num, NoteName, Folder, FileType) values"
         " ('00000001', '00000002', '零售客户', 1, 0), ('00000001', '00000003', '批发客户', 1, 0)"
      << "insert into Provide_Type (Father_Num, Child_Num, NoteName, Folder, FileType) values"
         " ('00000001', '00000002', '配件供应商', 1, 0)"
      << "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Brand, P_Address, P_Costing,"
         " P_Useful_Life, P_Tm, P_PurchasePrice1, P_TradePrice1, P_RetailPrice, P_MinimumPrice, P_Member_Price,"
         " P_StopUse, Kc_SP, bxq, p_bxsm) values"
         " ('00001', '英特尔 酷睿 i5 处理器', 'YTEKRCLQ', '个', '00000003', 'i5-12400F', '英特尔', '加权平均法', 36,"
         " '6901234567890', 1050, 1150, 1299, 1100, 1250, 0, 0, 36, '三年保修'),"
         " ('00002', '金士顿 16G 内存条', 'JSDNCT', '条', '00000004', 'DDR4 16G', '金士顿', '加权平均法', 36,"
         " '6901234567891', 260, 290, 329, 280, 315, 0, 0, 36, '三年保修'),"
         " ('00003', '装机服务', 'ZJFW', '次', '00000005', '', '', '加权平均法', 0, '', 0, 50, 50, 0, 50, 0, 1, 0, '')"
      << "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '00001', 10, 1050), ('主仓库', '00002', "
         "25, 260.5)"
      << QString("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Personnel_Name, Settlement,"
                 " Chain_id, Date_Time, U_Name, bz, T_SL, Unit_SL, KC_sl, KcBd, jrrq) values"
                 " ('QC00001', 1, '期初建帐', '00001', 1050, 10, 1, 1050, '', '主仓库', '张伟', '', '01', '%1', "
                 "'admin', '', 10, 10, 10, 1, '%1'),"
                 " ('QC00002', 1, '期初建帐', '00002', 260.5, 25, 1, 260.5, '', '主仓库', '张伟', '', '01', '%1', "
                 "'admin', '', 25, 25, 25, 1, '%1')")
             .arg(today)
      << "insert into CustomerBasic (C_ID, C_Name, C_NameShort, C_Type, C_Linkman, C_Tel, C_Address, C_Stop, C_Money,"
         " Customer_Qcje, xszk, C_Personnel_Name, mr, mrsj, C_Xyed) values"
         " ('K0001', '零售客户', 'LSKH', '00000002', '', '', '', 0, 0, 0, 1, '', 1, 0, 0),"
         " ('K0002', '广州新星网吧', 'GZXXWB', '00000003', '陈先生', '13912345678', '番禺区市桥 5 号', 0, 0, 0, 1, "
         "'张伟', 0, 1, 20000)"
      << "insert into ProvideBasic (Provide_id, Provide_Name, Provide_NameShort, Provide_Linkman, Provide_Tel,"
         " Provide_Address, Provide_Money, Provide_BZ, Provide_Stop, Provide_Qcje, mr, P_Type) values"
         " ('G0001', '广州华硕代理商', 'GZHSDLS', '刘经理', '020-87654321', '岗顶百脑汇 3 楼', 0, '', 0, 0, 1, "
         "'00000002')"
      << "insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, M_Consume, M_Integral,"
         " BirState, M_Birthday, Add_RQ) values"
         " ('M0001', '赵敏', 'ZM', '13711112222', '普通会员', 0, 200, 1520.5, 152, 0, '03-15', '2024-01-05'),"
         " ('M0002', '孙磊', 'SL', '13633334444', '金卡会员', 0, 1000, 26800, 2680, 1, '08-02', '2024-02-10')"
      // Members: automatic codes on, M0001 upgrades by spending, a follower bound to M0002 and
      // one free to bind.
      << "update Sys_Setup set MemberID=1"
      << "update Member set zdsj=1 where M_ID='M0001'"
      << "insert into WxFollower (OpenID, NickName, Address) values ('oQmDemoFollower0001', '磊哥', '广州番禺区'),"
         " ('oQmDemoFollower0002', '小敏', '广州天河区')"
      << "update Member set OpenID='oQmDemoFollower0001', NickName='磊哥' where M_ID='M0002'";
    // Goes before the other helpers: addGoodsPickerDemoRows updates its customers K0003 and K0004,
    // and the password, the top-up and the expiry date of M0004 need the member it inserts.
    addPickerDemoRows(s);
    addGoodsPickerDemoRows(s, today);
    // M0004 (inserted with the pickers' rows) pays with a password, "1234".
    s << "update Member set M_Pass=" + quote(hashPassword(QStringLiteral("1234"))) + " where M_ID='M0004'";
    // Goods sold by the box and by the bottle: twelve bottles to a box, each unit with its own
    // barcode and retail price.
    s << "insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, P_Brand, P_Address, P_Costing,"
         " P_Useful_Life, P_Tm, P_Tm1, P_A_Unit, Unit_Connec, Unit_Connec_BZ, P_PurchasePrice1, P_TradePrice1,"
         " P_RetailPrice, P_A_RetailPrice, P_MinimumPrice, P_Member_Price, P_StopUse, Kc_SP, bxq, p_bxsm) values"
         " ('00007', '屏幕清洁液', 'PMQJY', '箱', '00000002', '200ml', '绿联', '加权平均法', 0, '6901234567894',"
         " '6901234567895', '瓶', 12, '1箱=12瓶', 96, 120, 144, 15, 100, 140, 0, 0, 0, '')"
      << "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '00007', 5, 96)"
      << QString("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, Cb, ch, W_Name, Personnel_Name, Settlement,"
                 " Chain_id, Date_Time, U_Name, bz, T_SL, Unit_SL, KC_sl, KcBd, jrrq) values"
                 " ('QC00003', 1, '期初建帐', '00007', 96, 5, 1, 96, '', '主仓库', '张伟', '', '01', '%1', 'admin', "
                 "'', 5, 5, 5, 1, '%1')")
             .arg(today);
    // Promotions the counter applies: the mouse at a special price on Fridays and Saturdays, gold
    // members buying memory at their type's own factor, and a mouse given for every three sticks.
    s << "insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, dxzk, rq1, rq2, rq3, Chain_ID, zsz_zt) values"
         " ('00004', 1, 1, 59, 55, 2, 0, '', '', '0000011', '01', 0)"
      << "insert into Member_dzl (hylx, p_id, dzl) values ('金卡会员', '00002', 0.85)"
      << "insert into Part_Money_mx (p_id, rq, u_name, bz) values ('00004', '" + today + "', 'admin', '周五周六特价')"
      << "insert into cxfa (rq, p_id, xssl, ksrq, jzrq, zt, zsfs, u_name, bz) values"
         " ('"
            + today.left(10) + "', '00002', 3, '', '', 1, '买3送1', 'admin', '内存买三送鼠标')"
      << "insert into cxfamx (cxfa_id, p_id, zssl, bz) select max(id), '00004', 1, '' from cxfa";
    // Among these last helpers the tracking rows lean most on what came before: they use goods
    // 00006, the members and the number of the cashier inserted here.
    addCounterDemoRows(s);
    addMemberValueDemoRows(s);
    addMemberTrackingDemoRows(s, today);
    addDeskDemoRows(s, today);
    // Takes a date because it counts days back from it. It is cut from the same text as the others
    // instead of asking the clock again.
    addRepairDemoRows(s, QDate::fromString(today.left(10), QStringLiteral("yyyy-MM-dd")));
    // Every demo operator but admin signs in with a password of its own, each hash salted apart.
    for (const DemoOperator& op : demoOperators())
        if (op.name != QLatin1String("admin"))
            s << "update Users set U_Pass=" + quote(hashPassword(op.password)) + " where U_Name=" + quote(op.name);
    // Up to here statements were only collected. Branch 02 is written in the same transaction as
    // the other rows, so if one statement fails the mark is not committed either and a later call
    // starts from the beginning. The password updates stand at the end of the list because the
    // operators they change are inserted by the helpers.
    if (!runAll(db, s, error)) return false;
    // The demo's money rows are written as they stand; their accounts' kinds, heads' payment
    // columns, numbers and balances follow the rules like any booked movement's.
    Database::Transaction tx = db.transaction();
    // A transaction of its own, as runAll has already closed its one. The functions read the rows
    // just committed and run in this order, each only if the one before succeeded: first the kinds
    // of the accounts, then the payments of the sales, and last the numbers and balances of the
    // movements.
    if (!tx.ok() || !presetAccountKinds(db, error) || !settleSalePayments(db, error) || !renumberMovements(db, error)) {
        // The three functions receive error themselves, so only a transaction that could not begin
        // still needs its message copied. Without the test a function's own message would be
        // overwritten.
        if (error && !tx.ok()) *error = tx.error();
        return false;
    }
    if (!tx.commit()) {
        if (error) *error = tx.error();
        return false;
    }
    return true;
}

}   // namespace qm::schema
