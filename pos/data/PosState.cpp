/*
 * Holds the counter's single state object, made on first use and shared by every caller, and
 * checks operator rights against the string kept in it.
 */
#include "pos/data/PosState.h"
#include "core/session/ProgramRights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"

namespace qm::pos {

PosState& posState()
{
    static PosState state;
    return state;
}

bool posRightAllowed(const QString& rights, int position) { return programRightAllowed(rights, position); }

bool TestPosRight(rights::ProgramRight right)
{
    if (posRightAllowed(posState().Posqx, right.position)) return true;
    ui::info(kNoRightText);
    return false;
}

}   // namespace qm::pos
