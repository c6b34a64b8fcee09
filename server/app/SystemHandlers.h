#pragma once
// The statements arriving as client SQL that the server answers itself, since they write what
// client texts may not (Exe_SQL asks here first): the password change, the courier change and
// the clearing of the log. The
// initialisation's work is the engine's (server/posting/Initialization.h).
#include <QString>
#include <optional>

namespace qm::server {

class CallContext;

// The back office's "update Users set U_Pass='…' where U_Name='…'": stored as a hash for the
// operator signed in on the connection, or for another one by an operator who may edit
// operators; the answer. None when the text is any other statement.
std::optional<int> answerPasswordChange(CallContext& c, const QString& sqlText);

// The courier change of a sales document (快递单查询): applied by the engine
// (posting::changeCourierFee) for the operator signed in. None for any other statement.
std::optional<int> answerCourierChange(CallContext& c, const QString& sqlText);

// The log window's "delete from UseLog": the log is cleared only by an operator who holds the
// right to delete it. None for any other statement.
std::optional<int> answerLogClearing(CallContext& c, const QString& sqlText);

}   // namespace qm::server
