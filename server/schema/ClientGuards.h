#pragma once
// The one list of what a client's SQL text (Exec_SQL, Select_SQL) may still write of the tables
// whose figures the server books: stock, the ledger, partner and account balances, numbering,
// members' money, the log and the operators. The connection's guards are installed from it
// (guardClientSql) and the tests take their cases from it, so a new booked table or column is
// one row here. Beside the list, client texts may not drop, alter or create a table, index or
// view of the account set (platform/sql Database::guardTable). What the list leaves to client
// texts is written only under the rights of the forms that write it (clientWriteRights), its
// figures within what the booking methods take (clientFigures).
#include "core/session/Rights.h"
#include "platform/sql/SqlDatabase.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

namespace qm::schema {

// How a guard's column names are read.
enum class GuardedColumns {
    Named,    // the columns named are the server's; client texts may update the others
    AllBut,   // every column is the server's except those named, which client texts may update
};

struct ClientGuard {
    const char* table;
    bool mayInsert;   // client texts may add rows
    bool mayDelete;   // client texts may delete rows
    GuardedColumns columns;
    const char* names;       // comma separated; "" for none
    const char* writtenBy;   // who writes the rest (for the reader of the list)
};

std::span<const ClientGuard> clientGuards();

// The program whose flag a way in needs: the back office (U_Ht), the counter (U_Qt), the front
// desk (U_ZJ).
enum class Door : std::uint8_t { BackOffice, Counter, Desk };

// One position of one rights string; position 0: nothing beyond the program flag.
struct Requirement {
    rights::Str string = rights::Str::Setup;
    int position = 0;
};
constexpr Requirement need(rights::Right r) { return {rights::Str(int(r.module) - 1), r.position}; }
constexpr Requirement need(rights::ProgramRight r) { return {r.string, r.position}; }

// Every write client texts may make, and what the forms that make it ask of their operator:
// rows added, deleted, or the columns updated (a name ending in "*" stands for every column it
// begins). A write is granted when one of its rows is: an update of a column named by rows of
// its own takes those, every other update the rows naming no column; a row's columns do not
// narrow what it adds or deletes. A write no row covers is refused for every operator (the
// server's own tables are never written by a client); a row without a right is open to every
// operator of its program.
enum ClientWrites : unsigned { Adds = 1, Deletes = 2, Updates = 4 };
struct ClientWriteRight {
    const char* table;
    unsigned writes;       // ClientWrites
    const char* columns;   // for updates: comma separated, "" for any column
    Door door;
    Requirement right;
    const char* form;   // the form that writes it (for the reader of the list)
};
std::span<const ClientWriteRight> clientWriteRights();

// The rows that decide a write (column empty for a row added or deleted); empty: no row covers
// it, and it is refused.
std::vector<const ClientWriteRight*> rightsFor(sql::Database::ClientWriter::Write write, const QString& table,
                                               const QString& column);
// The refusal of a write no row covers, naming the table (and the column updated).
QString notWrittenByClientsText(sql::Database::ClientWriter::Write write, const QString& table, const QString& column);

// A figure client texts write: money within what the booking methods take (not negative
// unless allowed), a count, or a date stored as "yyyy-mm-dd" ('' while its step has not run).
enum class FigureKind : std::uint8_t { Money, SignedMoney, Quantity, Day };
struct ClientFigure {
    const char* table;
    const char* column;
    FigureKind kind;
    const char* caption;   // what the refusal names
};
std::span<const ClientFigure> clientFigures();
// The largest amount a booking method or a client text stores.
inline constexpr int kLargestAmount = 999999999;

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

}   // namespace qm::schema
