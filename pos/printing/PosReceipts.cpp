#include "pos/printing/PosReceipts.h"

namespace qm::pos {

bool PrintXP(const QString&, Currency)
{
    return false;
}

void OpenQX() {}

} // namespace qm::pos
