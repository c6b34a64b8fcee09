/*
 * Keeps the program's one shared connection to the local file and opens separate ones for callers
 * that want their own. Both go through openLocalDatabase, which refuses a missing file or one
 * whose version cannot be read, then applies pending migrations. localData and offlineRefusal ask
 * a given connection whether downloads have filled it.
 */
#include "pos/data/LocalDatabase.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"
#include <QDir>
#include <QFileInfo>

namespace qm::pos {

namespace {
std::unique_ptr<sql::Database> g_local;
}   // namespace

QString localDatabasePath() { return inProgramFolder(QStringLiteral("data/POS_Date.dat")); }

std::unique_ptr<sql::Database> openLocalDatabase(const QString& path, QString* error, const LogLine& log)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        // sqlite would make an empty file here; the counter's file comes with the program.
        if (error) *error = QStringLiteral("找不到本地数据库文件 ") + QDir::toNativeSeparators(path);
        return nullptr;
    }
    std::unique_ptr<sql::Database> db = sql::Database::open(path, error);
    if (!db) return nullptr;
    QString reason;
    // Version 0, an empty version table, passes and gets every migration; -1 alone is refused.
    if (localSchemaVersion(*db, &reason) < 0) {
        if (error) *error = QStringLiteral("本地数据库无法读取或没有版本表（%1）").arg(reason);
        return nullptr;
    }
    migrateLocal(*db, log);
    return db;
}

bool Conn_ClientADO(QString& R_Str)
{
    // The old connection goes first, so pointers taken earlier from localDatabase() end here, and
    // after a failure it gives nullptr.
    g_local.reset();
    QString error;
    g_local = openLocalDatabase(localDatabasePath(), &error);
    if (!g_local) {
        R_Str = kLocalOpenFailed + error;
        return false;
    }
    R_Str = QStringLiteral("连接本地数据库成功！");
    return true;
}

sql::Database* localDatabase() { return g_local.get(); }

LocalData localData(sql::Database& db)
{
    // A query that fails counts as no rows.
    auto hasRows = [&](const char* table) {
        const sql::Result r = db.query(QStringLiteral("select top 1 1 from ") + QLatin1String(table));
        return r.ok && !r.packet.rows.empty();
    };
    return {hasRows("Sys_Setup"), hasRows("Users")};
}

QString offlineRefusal(sql::Database& db)
{
    const LocalData data = localData(db);
    return data.settings && data.operators ? QString() : kNoServerData;
}

void closeLocalDatabase() { g_local.reset(); }

}   // namespace qm::pos
