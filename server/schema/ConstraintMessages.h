#pragma once
// What a refused write tells the user. The schema's own constraints (unique keys, the delete
// guards and the settlement triggers, which raise the system's texts already) reach the shop
// as the system's Chinese message; the database's technical text is for the log.
#include <QString>

namespace qm::schema {

// The user's text for a database error text: a unique key of a known table and column its
// message ("该单位已经存在！"), any other unique key, a missing value or a failed check a general
// one, a text the schema raised itself without the "SQL error: " before it. Any other error
// (no constraint: a statement the dialect refuses, say) stays as it is.
QString userMessageFor(const QString& databaseError);

// Whether the text is a constraint the schema raised (so the caller logs the technical text).
bool isConstraintError(const QString& databaseError);

}   // namespace qm::schema
