#include "pos/data/LocalSchema.h"
#include "core/pricing/StoredAmounts.h"
#include "platform/sql/SqlDatabase.h"
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <vector>

namespace qm::pos {

namespace {

// The offline sales (heads, lines) and held sales, with every column the counter reads or
// writes; the indexes serve the counter's reads: unsent sales, a sale's lines, the day's
// numbers of an operator, serial numbers in stock, a held sale's lines.
const char* const CounterTables = R"SQL(
create table PJ_CK (
  auto_id int identity(1,1) primary key,
  id varchar(50) not null unique, Date_Time varchar(20), C_id varchar(50), C_Name varchar(200), W_Name varchar(50),
  InvoiceNO varchar(50), YS_je money default 0, SS_je money default 0, YH_je money default 0,
  Personnel_Name varchar(50), bz varchar(250), Dj_zt int default 0, Settlement varchar(50), SS money default 0,
  sm varchar(250), HK_Date_Time varchar(20), YH money default 0, FK_Xj money default 0, FK_Czk money default 0,
  FK_Xyk money default 0, FK_Djq money default 0, U_Name varchar(50), jf float default 0, XS_CB money default 0,
  POSXS_ZT int default 0, Chain_ID varchar(10), FK_JF money default 0, XF_Jf float default 0,
  FK_Zfb money default 0, FK_Wx money default 0, FK_Qt1 money default 0, FK_Qt2 money default 0,
  ZfbWx_ID varchar(50), ck_jrrq varchar(50));
create index IX_PJ_CK_Unsent on PJ_CK (POSXS_ZT);
create index IX_PJ_CK_Operator on PJ_CK (U_Name, Date_Time);
create table StockChange (
  Auto_ID int identity(1,1) primary key,
  id varchar(50), Zt int, Ztsm varchar(50), P_ID varchar(50), Dj money default 0, Sl float default 0,
  Cb money default 0, Date_Time varchar(20), U_Name varchar(50), W_Name varchar(50), DW_Name varchar(200),
  bz varchar(250), Settlement varchar(50), DW_ID varchar(50), Personnel_Name varchar(50), KC_sl money default 0,
  InvoiceNO varchar(50), T_P_Unit varchar(50), T_P_Tm varchar(50), Useful_Life varchar(50), T_SL money default 0,
  Unit_SL money default 0, Chain_ID varchar(10), tcje money default 0, dzl float default 1, ch varchar(100),
  ys varchar(50), pz varchar(500), sptj bit default 0, jrrq varchar(50), w_name_kcdb varchar(50));
create index IX_StockChange_Sale on StockChange (id);
create index IX_StockChange_Serial on StockChange (ch);
create index IX_StockChange_Kind on StockChange (Zt);
create table TempSheet (
  auto_id int identity(1,1) primary key,
  id varchar(50), P_ID varchar(50), sl float default 0, dj money default 0, W_Name varchar(50),
  Provide_id varchar(50), Zt int default 0, Provide_Name varchar(200), Date_Time varchar(20), InvoiceNO varchar(50),
  bz varchar(250), Savezt int default 0, Personnel_Name varchar(50), T_P_Unit varchar(50), T_P_Tm varchar(50),
  Useful_Life varchar(50), dzl float default 1, Chain_ID varchar(10), JhRQ varchar(20), YFJE money default 0,
  Settlement varchar(50), dj_bz varchar(250), U_Name varchar(50), ch varchar(100), ys varchar(50),
  Temp_DateTime varchar(50), pz varchar(500));
create index IX_TempSheet_Sheet on TempSheet (id)
)SQL";

// A scanned text may be the tail of a serial (the last digits on the label): the index on the
// reversed serial serves "ch like '%tail'" as a range of its keys.
const char* const SerialTailIndex = "create index IX_StockChange_SerialTail on StockChange (reverse(ch) COLLATE QM_CI)";

// Picking one unit of the scanned goods lists its serials in stock in the sale's warehouse.
const char* const SerialsByGoods = "create index IX_StockChange_PartWare on StockChange (P_ID, W_Name)";

// Each offline sale keeps the key it was saved with; the upload sends it, so that a sale the
// server booked but whose mark was never written here is not booked twice.
const char* const SaleKeys = "alter table PJ_CK add POS_Key varchar(50)";

// A unit taken back offline names the sale it comes from, so that the upload books it against
// that sale on the server too.
const char* const ReturnSales = "alter table StockChange add th_id varchar(50)";

// The serial lines in stock and the open counter sales of one goods by kind, as the server
// keeps them: the goods' and warehouse's index alone read every earlier sale line too.
const char* const OpenLinesByKind = "create index IX_StockChange_PartWareKind on StockChange (P_ID, W_Name, Zt, T_SL);"
                                    "drop index IX_StockChange_PartWare";

// Indexes the counter's reads need on the tables the download makes: goods by code and barcode,
// stock by goods and warehouse, members by card and telephone, an operator's warehouses, and the
// price rule and gift plans of one goods, as the server keeps them.
struct LocalIndex {
    const char* table;
    const char* name;
    const char* columns;
};
constexpr LocalIndex kDownloadedIndexes[] = {
    {"PartBasic", "IX_PartBasic_Code", "P_ID"},
    {"PartBasic", "IX_PartBasic_Barcode", "P_Tm"},
    {"Stock", "IX_Stock_Part", "P_ID, W_Name"},
    {"Member", "IX_Member_Card", "M_ID"},
    {"Member", "IX_Member_Tel", "M_Tel"},
    {"Member_dzl", "IX_Member_dzl_Part", "p_id, hylx"},
    {"U_Ware", "IX_U_Ware_User", "u_name"},
    {"Users", "IX_Users_Name", "U_Name"},
    {"PartBasic", "IX_PartBasic_SplitBarcode", "P_Tm1"},
    {"Part_Money", "IX_Part_Money_Part", "P_ID"},
    {"cxfa", "IX_cxfa_Part", "p_id, zt"},
    {"cxfamx", "IX_cxfamx_Plan", "cxfa_id"},
};

// A file downloaded before the price rules and gift plans were indexed gets those indexes now.
bool indexDownloadedTables(sql::Database& db, QString* error) { return createDownloadedIndexes(db, {}, error); }

struct ServerTable {
    const char* name;
    const char* create;   // SQL Server syntax
};
// The downloaded tables as this build's server makes them (written by pos_server_tables).
constexpr ServerTable kServerTables[] = {
#include "pos/data/ServerTables.inc"
};

// Every downloaded table the file lacks, made empty with the server's columns, so that an
// offline query before the first download, or after one that failed part-way, reads no rows
// instead of meeting a missing table. A table the file has (downloaded) is left as it is.
bool createServerTables(sql::Database& db, QString* error)
{
    for (const ServerTable& t : kServerTables) {
        const QString name = QLatin1String(t.name);
        if (db.hasTable(name)) continue;
        const sql::Result r = db.exec(QLatin1String(t.create));
        if (!r.ok) {
            if (error) *error = name + QLatin1Char(' ') + r.error;
            return false;
        }
    }
    return createDownloadedIndexes(db, {}, error);
}

// The sale and held lines keep their amount as the server's do, so that the receipts, the
// reprint, the shift's records and the held sales read the same figure offline as online.
bool storedLineAmounts(sql::Database& db, QString* error)
{
    return pricing::keepLineAmounts(db, QStringLiteral("StockChange"), error)
        && pricing::keepLineAmounts(db, QStringLiteral("TempSheet"), error);
}

const std::vector<LocalMigration>& localMigrations()
{
    static const std::vector<LocalMigration> all = {
        {1, "offline sales, sale and serial lines, held sales", CounterTables},
        {2, "serial lines by the tail of the serial", "", SerialTailIndex},
        {3, "serial lines by goods and warehouse", "", SerialsByGoods},
        {4, "the key of each offline sale", SaleKeys},
        {5, "the sale each offline return takes back", ReturnSales},
        {6, "serial lines and open sales by goods, warehouse and kind", "", OpenLinesByKind},
        {7, "price rules and gift plans by goods", "", nullptr, indexDownloadedTables},
        {8, "the downloaded tables, empty, as the server makes them", "", nullptr, createServerTables},
        {9, "the line amount of every sale and held line", "", nullptr, storedLineAmounts},
    };
    return all;
}

const QString kVersionTable = QStringLiteral("local_schema_version");

}   // namespace

bool createDownloadedIndexes(sql::Database& db, const QString& table, QString* error)
{
    for (const LocalIndex& ix : kDownloadedIndexes) {
        const QString name = QLatin1String(ix.table);
        if (table.isEmpty() ? !db.hasTable(name) : table.compare(name, Qt::CaseInsensitive) != 0) continue;
        const sql::Result r = db.execNative(QStringLiteral("create index if not exists %1 on %2 (%3)")
                                                .arg(QLatin1String(ix.name), name, QLatin1String(ix.columns)));
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
    }
    return true;
}

int latestLocalVersion() { return localMigrations().back().version; }

int localSchemaVersion(sql::Database& db, QString* error)
{
    const sql::Result r = db.queryNative(QStringLiteral("select max(version) from local_schema_version"));
    if (!r.ok) {
        if (error) *error = r.error;
        return -1;
    }
    return r.packet.rows.empty() || r.packet.rows[0][0].isNull() ? 0 : int(r.packet.rows[0][0].toInt());
}

bool migrateLocal(sql::Database& db, const LogLine& log)
{
    QString error;
    const int have = localSchemaVersion(db, &error);
    if (have < 0) {
        if (log) log(QStringLiteral("本地数据库没有版本表：") + error);
        return false;
    }
    for (const LocalMigration& m : localMigrations()) {
        if (m.version <= have) continue;
        sql::Database::Transaction t = db.transaction();
        sql::Result r = !t.ok() ? sql::Result::failure(t.error())
            : *m.sql            ? db.exec(QString::fromUtf8(m.sql))
                                : sql::Result{};
        if (m.nativeSql)
            for (const QString& statement : QString::fromUtf8(m.nativeSql).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (r.ok && !statement.trimmed().isEmpty()) r = db.execNative(statement.trimmed());
        if (r.ok && m.run) {
            QString failure;
            if (!m.run(db, &failure)) r = sql::Result::failure(failure);
        }
        if (r.ok)
            r = db.execNative(QStringLiteral("insert into local_schema_version (version) values (?1)"), {m.version});
        if (!r.ok || !t.commit()) {
            t.rollback();
            if (log)
                log(QStringLiteral("升级本地数据库结构出错，版本 %1：%2")
                        .arg(m.version)
                        .arg(r.ok ? t.error() : r.error));
            return false;
        }
    }
    return true;
}

bool createLocalFile(const QString& path, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    {
        std::unique_ptr<sql::Database> db = sql::Database::open(path, error);
        if (!db) return false;
        const sql::Result r = db->execNative(
            QStringLiteral("create table %1 (version int not null)").arg(kVersionTable));
        if (!r.ok) {
            if (error) *error = r.error;
            return false;
        }
        QString failure;
        if (!migrateLocal(*db, [&](const QString& line) { failure = line; })) {
            if (error) *error = failure;
            return false;
        }
        db->execNative(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

}   // namespace qm::pos
