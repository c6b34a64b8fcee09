#pragma once
// The counter's local file "data/POS_Date.dat" beside the executable, spoken to in the same SQL
// Server dialect as the server's store, so one text serves both sides. The file ships with the
// program; it is opened, never created (createLocalFile in LocalSchema.h makes the shipped one).
#include "pos/data/LocalSchema.h"
#include <QString>
#include <memory>

namespace qm::sql {
class Database;
}

namespace qm::pos {

QString localDatabasePath();

// Opens the file at path on a connection of the caller's own: a missing file, one that is not a
// database, locked or without its version table gives nullptr and *error. Pending local
// migrations are applied (log gets a failing one; the file then stays at its last good version).
std::unique_ptr<sql::Database> openLocalDatabase(const QString& path, QString* error, const LogLine& log = {});

// (Re)opens the program's local connection. R_Str: "连接本地数据库成功！", or
// "更新数据失败：连接本地数据库失败！" followed by the reason. Nothing is shown.
bool Conn_ClientADO(QString& R_Str);
// The program's local connection, or nullptr while it has not been opened. It stays open until
// the program ends; the offline sale save runs its statements in one of its transactions.
sql::Database* localDatabase();
// Closes the program's local connection (tests, and before the file is replaced).
void closeLocalDatabase();

inline const QString kLocalOpenFailed = QStringLiteral("更新数据失败：连接本地数据库失败！");

// What the downloads have brought into the file: the counter's settings (Sys_Setup, which every
// download brings) and its operators (Users, which come only over a connection whose operator
// signed in). An offline sign-in and sale need both.
struct LocalData {
    bool settings = false;
    bool operators = false;
};
LocalData localData(sql::Database& db);
// Empty when the file holds what offline work reads, else the text that tells the cashier to
// download first.
QString offlineRefusal(sql::Database& db);
inline const QString kNoServerData = QStringLiteral("本地数据库还没有服务器数据，不能断网收银！请先联网登录一次（登录时"
                                                    "自动下载数据），或联网后按Ctrl+3下载服务器数据。");

}   // namespace qm::pos
