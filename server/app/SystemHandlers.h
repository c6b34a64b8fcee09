#pragma once
// The password change that arrives as client SQL (Exe_SQL asks here first) and the
// initialisation of an account set.
#include <QString>
#include <optional>

namespace qm::sql {
class Database;
}
namespace qm::posting {
struct Operator;
}

namespace qm::server {

class CallContext;

// The initialisation's work in the caller's transaction, mode 1 to 4 as Update_Initialization
// takes it (checked already: the operator's right, the dates of mode 4).
bool initializeAccountSet(sql::Database& db, const posting::Operator& op, int mode, const QString& from,
                          const QString& to, QString* error);

// The back office's "update Users set U_Pass='…' where U_Name='…'": stored as a hash for the
// operator signed in on the connection, or for another one by an operator who may edit
// operators; the answer. None when the text is any other statement.
std::optional<int> answerPasswordChange(CallContext& c, const QString& sqlText);

} // namespace qm::server
