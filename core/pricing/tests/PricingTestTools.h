#pragma once
// What the pricing tests share: an amount from a figure, and the Wednesday their rules run on.
#include "platform/types/Currency.h"
#include <QDate>

namespace qm::pricing::testing {

inline Currency yuan(double v) { return Currency::fromDouble(v); }
inline const QDate kWednesday(2026, 12, 16);

}   // namespace qm::pricing::testing
