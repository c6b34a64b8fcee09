#pragma once
#include "platform/types/Currency.h"
#include <QString>

namespace qm::report {

// An amount in Chinese capital numerals as the printed vouchers show it: every digit of the
// amount rounded to fen, each followed by its unit, zeros written out and never merged, then
// "整" (100 -> "壹佰零拾零元零角零分整"). A negative amount starts with one "负"; an amount
// that rounds to zero never does. Above the 仟亿 place the units go on in the same
// four-place cycle (万, then 亿), so no amount runs out of units.
QString upperMoney(Currency amount);

}   // namespace qm::report
