#pragma once
#include <QLineEdit>

namespace qm {

// Reads the member card into the edit box, its whole text selected; false (box unchanged)
// when no number was read.
bool Read_IC(QLineEdit* R_Edit);

}   // namespace qm
