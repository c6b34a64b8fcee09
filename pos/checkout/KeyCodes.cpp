/*
 * Turns a Qt key into the counter's numeric key code and tells which codes are commands. The
 * keypad flag decides first: keyCode tries the keypad's own codes and then falls through to the
 * table for the rest of the keyboard. isCommandKeyCode works on those results, so a code changed
 * in one has to be changed in the other.
 */
#include "pos/checkout/KeyCodes.h"

namespace qm::pos {

// One Qt key can give two codes: Key_Asterisk is 106 from the keypad but '8', that is 56, from the
// main keys, and Key_Plus is 107 or 187.
int keyCode(int qtKey, bool keypad)
{
    if (keypad) {
        // With NumLock on the keypad sends digits and operators; with it off, the cursor keys,
        // which count as the cursor keys they are.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            // Keypad keys without a code of their own go on to the main table: Enter gives 13, and
            // Home with NumLock off gives 36.
            break;
        }
    }
    // Counts on Qt numbering its F keys in sequence: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    // Qt's values for digits and letters are the ASCII codes of the digits and capitals, so they
    // pass unchanged: Key_A gives 65.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // The shifted characters of the main keyboard are the keys they sit on.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 222;
    default:
        return 0;
    }
}

// 33 to 36 are in but the arrows, 37 to 40, are not; 111 to 123 is the keypad's slash followed by
// F1 to F12. Digits, letters, the keypad's point (110) and the 0 of a key without a code are not
// commands.
bool isCommandKeyCode(int code)
{
    return (code >= 33 && code <= 36) || code == 45 || code == 46 || code == 106 || code == 107 || code == 109
        || (code >= 111 && code <= 123) || code == 187 || (code >= 219 && code <= 221);
}

}   // namespace qm::pos
