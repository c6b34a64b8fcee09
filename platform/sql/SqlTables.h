#pragma once
// What a SQL Server text reads, for a caller that lets a text read only some tables.
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::sql {

class Database;

// The tables (lower case) the text's statements read, from the programs SQLite compiles for
// them: every b-tree a statement opens for reading, named by its table (an index by the table
// it belongs to), views and sub-queries included. None when a statement writes, opens a
// virtual table or a b-tree the schema does not name (the schema table itself, a temporary
// one), or the text does not translate (*error then says why).
std::optional<QStringList> tablesRead(Database& db, const QString& sqlServerText, QString* error);

}   // namespace qm::sql
