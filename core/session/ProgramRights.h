#pragma once
// The sign-in and rights steps a program with its own sign-in reuses (the front desk).
#include "core/session/Rights.h"
#include <QString>

namespace qm {

// The rule of the single rights strings of the point of sale and the front desk: a right is
// granted only by the character '1'; another character or a position past the end refuses.
bool programRightAllowed(const QString& rights, int position);
// The test before a guarded action: a refusal shows TF_Popedom, result false.
bool TestProgramRight(const QString& rights, rights::ProgramRight right);

// The typed password (trimmed: passwords are stored trimmed) checked by Yz_use; a refusal is
// shown as the server's text. (Czy_dl shows its note as "服务器返回信息！", or at the front desk
// "服务器返回提示！".)
bool checkOperatorPassword(const QString& name, const QString& password);

}   // namespace qm
