#pragma once
// The counter's local file: its own numbered migrations, recorded in the file's version table
// local_schema_version. The tables the download copies from the server are made empty with the
// columns this build's server gives them (DownloadedTables.h); the download adds the columns a
// newer server has and brings the rows.
#include <QString>
#include <functional>

namespace qm::sql {
class Database;
}

namespace qm::pos {

struct LocalMigration {
    int version;
    const char* what;
    const char* sql;   // SQL Server syntax, statements separated by ";"
    // SQLite statements run after sql, separated by ";": what the dialect has no form for.
    const char* nativeSql = nullptr;
    // Run after both: what depends on the file as it stands (the downloaded tables it has).
    bool (*run)(sql::Database& db, QString* error) = nullptr;
};

// The indexes the counter's reads need on the tables the download makes from the server's
// columns, created with the table (and on a file that has the table already, by a migration).
// table empty: every such table the file has. False with *error when one cannot be created.
bool createDownloadedIndexes(sql::Database& db, const QString& table = {}, QString* error = nullptr);

int latestLocalVersion();
// The version recorded in the file; -1 when the version table is missing or unreadable (with
// *error telling why).
int localSchemaVersion(sql::Database& db, QString* error = nullptr);

using LogLine = std::function<void(const QString& line)>;
// Applies the pending migrations in order, each in one transaction. A failing one is logged
// and rolled back, and the file keeps the last good version; false then.
bool migrateLocal(sql::Database& db, const LogLine& log);

// Makes a new local file at path with the version table and every migration, mode 0600 (the
// file ships with the program, written at build time). False with *error when it cannot.
bool createLocalFile(const QString& path, QString* error);

}   // namespace qm::pos
