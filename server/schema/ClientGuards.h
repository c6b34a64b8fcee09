#pragma once
// The one list of what a client's SQL text (Exec_SQL, Select_SQL) may still write of the tables
// whose figures the server books: stock, the ledger, partner and account balances, numbering,
// members' money, the log and the operators. The connection's guards are installed from it
// (guardClientSql) and the tests take their cases from it, so a new booked table or column is
// one row here. Beside the list, client texts may not drop, alter or create a table, index or
// view of the account set (platform/sql Database::guardTable).
#include "platform/sql/SqlDatabase.h"
#include <QString>
#include <QStringList>
#include <span>

namespace qm::schema {

// How a guard's column names are read.
enum class GuardedColumns {
    Named,       // the columns named are the server's; client texts may update the others
    AllBut,      // every column is the server's except those named, which client texts may update
};

struct ClientGuard {
    const char* table;
    bool mayInsert;           // client texts may add rows
    bool mayDelete;           // client texts may delete rows
    GuardedColumns columns;
    const char* names;        // comma separated; "" for none
    const char* writtenBy;    // who writes the rest (for the reader of the list)
};

std::span<const ClientGuard> clientGuards();

// The guard of a table (letter case aside); nullptr when client texts write it freely.
const ClientGuard* clientGuardOf(const QString& table);

// The columns the guard keeps from client texts, as the account set's schema names them (an
// AllBut guard: every column of the table but the ones named). Empty when the table is missing.
QStringList guardedColumns(sql::Database& db, const ClientGuard& guard);

// The columns client texts may update (AllBut: the ones named; Named: every other column).
QStringList writableColumns(sql::Database& db, const ClientGuard& guard);

// Installs the list on a connection (tables the account set does not have are left out);
// false with *error when a guard cannot be set up.
bool guardClientSql(sql::Database& db, QString* error);

} // namespace qm::schema
