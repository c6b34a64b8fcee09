#pragma once
// The ESC/POS command bytes the receipt printers of the shops understand, in one place: every
// raw receipt (the counter's text receipt, its pictures, the member top-up receipt) takes its
// commands from here.
#include <QByteArray>

namespace qm::escpos {

// ESC p 0 60 63: pulse drawer pin 0 for 60 × 2 ms, then 63 × 2 ms off.
inline QByteArray drawerPulse() { return QByteArray("\x1B\x70\x00\x3C\x3F", 5); }
// ESC @: initialise the printer.
inline QByteArray initialise() { return QByteArray("\x1B\x40", 2); }
// ESC ! n: print mode (0x10 double height, 0x20 double width, 0x30 both).
inline QByteArray printMode(char n) { return QByteArray("\x1B\x21", 2) + n; }
// GS ! n: character size (0x01 double height, 0x10 double width).
inline QByteArray characterSize(char n) { return QByteArray("\x1D\x21", 2) + n; }
// GS V 1: partial cut.
inline QByteArray cutPartial() { return QByteArray("\x1D\x56\x31", 3); }
// ESC i: cut, on the printers that know no GS V.
inline QByteArray cutEscI() { return QByteArray("\x1B\x69", 2); }
// ESC 3 n: line spacing n dots.
inline QByteArray lineSpacing(char n) { return QByteArray("\x1B\x33", 2) + n; }
// ESC * 33 nL nH: a 24-dot double-density bit-image stripe of `columns` columns follows.
inline QByteArray bitImage24(int columns)
{
    QByteArray b("\x1B\x2A\x21", 3);
    b += char(columns % 256);
    b += char((columns / 256) % 256);
    return b;
}
inline constexpr char kLineFeed = '\x0A';

}   // namespace qm::escpos
