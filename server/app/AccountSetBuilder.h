#pragma once
// The schema of an account set, as the server builds and upgrades it.
#include <QString>

namespace qm::sql {
class Database;
}

namespace qm::server {

// A new account set: the current schema, its fixed rows with the admin operator (password
// already hashed), and the demo data when asked.
bool buildAccountSet(qm::sql::Database& db, const QString& adminPasswordHash, bool demo, QString* error);
// Applies the migrations an existing account set lacks.
bool upgradeAccountSet(qm::sql::Database& db, QString* error);

}   // namespace qm::server
