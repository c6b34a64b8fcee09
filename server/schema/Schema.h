#pragma once
// The stand-in server's database of one account set: numbered migrations and the rows a new
// (or the demo) account set starts with.
#include "platform/sql/SqlDatabase.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qm::schema {

struct Migration {
    int number;   // 1, 2, ... applied in this order, each once
    const char* name;
    const char* sql;   // SQL Server dialect, statements separated by ";"
    // SQLite statements run after sql, separated by ";": what the dialect the clients send has
    // no form for (dropping a column), so that no client text can do it.
    const char* nativeSql = nullptr;
    // Work after both that no statement list can do (numbering rows in an order), in the same
    // transaction; false with *error stops the migration.
    bool (*step)(sql::Database& db, QString* error) = nullptr;
};

// Every migration, in order.
const std::vector<Migration>& migrations();
int latestVersion();
// The highest migration applied to the database, 0 for a new file.
int currentVersion(sql::Database& db);

// Applies the missing migrations, each in its own transaction together with its entry in
// schema_version. Returns false with the failing migration named in *error.
bool migrate(sql::Database& db, QString* error = nullptr);

// The planner's figures (sqlite_stat1) as the server makes them for an account set: about 1,000
// entries of each index sampled (some 50 ms on a ledger of a million rows). A key's rows are
// counted in the sample, so an index whose key is empty on most rows reads as a few hundred
// rows a key: the indexes of serials and counters' own numbers hold only the rows that have one.
bool makePlannerFigures(sql::Database& db, QString* error = nullptr);

// The rows a new account set needs: the one-row tables, the operator "admin" with the given
// password hash (never a clear password), the head-office branch "01", one warehouse and the
// roots of the three category trees. Does nothing to a database that already has its admin.
bool seedAccountSet(sql::Database& db, const QString& adminPasswordHash, QString* error = nullptr);

// Demo rows a shop would have, for the demo account set (after seedAccountSet).
bool seedDemo(sql::Database& db, QString* error = nullptr);

// The demo account set's operators and the password each signs in with (README names them);
// admin's is the one given when the account set was made, so its entry here is empty.
struct DemoOperator {
    QString name;
    QString password;
};
const std::vector<DemoOperator>& demoOperators();

// The repair service's part of the demo (RepairDemo.cpp): statements appended to `s`, dated
// back from `today`.
void addRepairDemoRows(QStringList& s, const QDate& today);

}   // namespace qm::schema
