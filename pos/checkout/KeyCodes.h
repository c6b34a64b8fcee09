#pragma once
// The checkout's key table speaks the counter's key codes (the virtual-key numbers its shops
// and its key list know: 106 the keypad's *, 187 the main keyboard's =/+). Qt tells the keypad
// apart by a modifier; here it becomes a code of its own.
#include <Qt>

namespace qm::pos {

// The code of a Qt key; keypad: the key came from the numeric keypad. 0 for a key without one.
int keyCode(int qtKey, bool keypad);

// The command keys the checkout's other controls pass on to the scan box.
bool isCommandKeyCode(int code);

}   // namespace qm::pos
