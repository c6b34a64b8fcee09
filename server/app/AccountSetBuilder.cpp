/*
 * Runs the schema steps for a new or an existing account set.
 */
#include "server/app/AccountSetBuilder.h"
#include "platform/sql/SqlDatabase.h"
#include "server/schema/Schema.h"

namespace qm::server {

bool buildAccountSet(qm::sql::Database& db, const QString& adminPasswordHash, bool demo, QString* error)
{
    // Stops at the first step that fails; without demo, seedDemo is not called.
    return qm::schema::migrate(db, error) && qm::schema::seedAccountSet(db, adminPasswordHash, error)
        && (!demo || qm::schema::seedDemo(db, error));
}

bool upgradeAccountSet(qm::sql::Database& db, QString* error) { return qm::schema::migrate(db, error); }

}   // namespace qm::server
