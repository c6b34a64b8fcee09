#pragma once
// The password change that arrives as client SQL (Exe_SQL asks here first); the
// initialisation's work is the engine's (server/posting/Initialization.h).
#include <QString>
#include <optional>

namespace qm::server {

class CallContext;

// The back office's "update Users set U_Pass='…' where U_Name='…'": stored as a hash for the
// operator signed in on the connection, or for another one by an operator who may edit
// operators; the answer. None when the text is any other statement.
std::optional<int> answerPasswordChange(CallContext& c, const QString& sqlText);

} // namespace qm::server
