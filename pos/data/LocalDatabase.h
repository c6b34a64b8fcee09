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

} // namespace qm::pos
