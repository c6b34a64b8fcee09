/*
 * Copies a card number into a line edit; a null edit fails before reading.
 */
#include "core/docs/ui/CardReadingEdit.h"
#include "core/docs/CardReading.h"

namespace qm {

bool Read_IC(QLineEdit* R_Edit)
{
    QString number;
    if (!R_Edit || !Read_IC(number)) return false;
    R_Edit->setText(number);
    R_Edit->selectAll();
    return true;
}

}   // namespace qm
