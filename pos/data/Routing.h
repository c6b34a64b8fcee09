#pragma once
// The counter's two SQL entry points are core/net's Select_SQL and Exec_SQL: with the route
// installed, a text goes to the local file while Net_zt is 2 and to the server otherwise.
// Offline, a failing text shows "本地提示：" + CR + the error and gives false (a select keeps
// the target's rows).
#include <QString>

namespace qm {
class DataSet;
}

namespace qm::pos {

void installPosRouting();

// The offline side alone (the download and the upload read one side whatever Net_zt says).
bool localSelect(const QString& sqlText, DataSet& target, QString* error);
bool localExec(const QString& sqlText, QString* error);

// One check of the typed password for the operator, by Net_zt. Online the server verifies it
// (Yz_use) as the back office signs in; offline it is checked against the salted hash in the
// local Users.U_Pass. An empty stored password matches only an empty typed one; a stored value
// that is neither empty nor a hash never matches. Refusals are not shown here.
bool verifyOperatorPassword(const QString& name, const QString& typed);

// The counter's client version, as its sign-ins send it to czydl.
inline constexpr int kClientVersion = 51;

// Registers the operator in U_Name at the server (czydl, kClientVersion); offline there is
// nothing to do. 5 is a note shown and accepted; any other refusal is shown and fails.
bool Czy_dl();

}   // namespace qm::pos
