#pragma once
// The one list of columns that hold a key of a master record (a warehouse name, a branch id or
// name, an account name, ...). The in-use checks of the server methods, the renames that carry
// a new name into every row, and the delete guards that refuse deleting a record still in use
// (client SQL deletes branches and accounts) are all read from it, so a new column holding such
// a key is one row here.
#include "platform/sql/SqlDatabase.h"
#include <QString>
#include <optional>
#include <vector>

namespace qm::schema::refs {

enum class Kind {
    WarehouseName,
    BranchId,
    BranchName,
    AccountName,
    GoodsCode,
    CustomerCode,
    SupplierCode,
    EmployeeName,
    EmployeeCode,
    MemberTypeName,
    MemberCode,
    MoneyItemName,   // an expense or income name (Fy_Sr.mc); records name it by text
    UnitName,        // a unit of measure of the goods editor's list (P_Unit)
    BrandName,       // a model of that list (P_Brand)
    WarrantyText,    // a warranty text of that list (P_bxsm)
};

enum class Use {
    Guard,     // a row naming the key keeps the record from being deleted; a rename carries over
    Follow,    // a rename carries over; the row does not keep the record (it goes or is left)
    Cascade,   // the row belongs to the record and is deleted with it
};

struct Reference {
    Kind kind;
    const char* table;
    const char* column;
    Use use;
    const char* condition;   // SQLite condition on the row (a kind filter), nullptr for every row
};

// The record that owns a kind of key: its table and key column, and the text a delete is
// refused with while the key is in use (nullptr: the kind gets no delete guard).
struct Master {
    Kind kind;
    const char* table;
    const char* column;
    const char* inUseText;
    const char* fixedKey = nullptr;   // a record that is never deleted ("01", the head office)
    const char* fixedText = nullptr;
    // A client text may rename the key (the goods editor's option lists do): the server's
    // trigger carries the new name into every row that names it, in the same statement. Every
    // other key is renamed by the server's methods only (renameKey); client texts may not.
    bool clientRenames = false;
};

// A column named like a key that deliberately is not a reference, and why.
struct Exclusion {
    const char* table;
    const char* column;
    const char* reason;
};

const std::vector<Reference>& references();
std::vector<Reference> referencesOf(Kind kind);
const std::vector<Master>& masters();
const Master* masterOf(Kind kind);
// The master whose key the column of the table is (letter case aside); nullptr when none.
const Master* masterKeyedBy(const QString& table, const QString& column);
const std::vector<Exclusion>& exclusions();
// Lower-case column names that hold a key of the kind wherever they occur (the check that every
// such column is listed or excluded reads them).
QStringList keyColumnNames(Kind kind);

// The first referencing table (of the guarding rows) with a row naming value; none when unused.
// *error is set (and none returned) when a query fails.
std::optional<QString> findUse(sql::Database& db, Kind kind, const QString& value, QString* error = nullptr);
// Whether the rows of one table name the value (the client's count query, served by an index).
bool isNamedIn(sql::Database& db, const Reference& ref, const QString& value, QString* error = nullptr);

// Carries a renamed key into every listed row (guarding and following). Runs inside the caller's
// transaction; false with *error when a statement fails.
bool renameKey(sql::Database& db, Kind kind, const QString& oldValue, const QString& newValue,
               QString* error = nullptr);

// (Re)creates the delete guard of every master with an in-use text: a trigger refusing the
// delete with that text while a guarding row names the key; for the masters with cascading
// rows a trigger deleting those rows after the record; and for the masters client texts
// rename, a trigger carrying the new key into every listed row. Run by migrate after the
// migrations, so a row added to the list takes effect in existing account sets too.
bool createDeleteGuards(sql::Database& db, QString* error = nullptr);
// Drops them: migrate does so before it applies migrations, so that a migration rebuilding a
// listed table never trips over a guard that names it.
bool dropDeleteGuards(sql::Database& db, QString* error = nullptr);

}   // namespace qm::schema::refs
