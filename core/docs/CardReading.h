#pragma once
// The member card read where an operator may type a member code (F12). Sys_Setup.ini [IC]:
// ICzt switches card reading on (default off), IClx picks the card (0 SLE4442, 1 M1).
#include <QString>

namespace qm {

// True with the card's number in number; false (number untouched) when reading is off, the
// kind is unknown or no number was read. The SLE4442 read shows its own failures, the M1
// read none. The edit-box form is in core/docs/ui/CardReadingEdit.h.
bool Read_IC(QString& number);

}   // namespace qm
