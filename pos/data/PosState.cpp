#include "pos/data/PosState.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"

namespace qm::pos {

PosState& posState()
{
    static PosState state;
    return state;
}

bool posRightAllowed(const QString& rights, int position)
{
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

bool TestPosRight(rights::ProgramRight right)
{
    if (posRightAllowed(posState().Posqx, right.position)) return true;
    ui::info(kNoRightText);
    return false;
}

} // namespace qm::pos
