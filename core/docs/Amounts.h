#pragma once
// Amounts for the printed vouchers and the partner's latest price.
#include "platform/types/Currency.h"
#include <QString>

namespace qm {

// The amount in Chinese capital numerals, rounded to fen as the "0.00" format rounds
// (2.675 -> 贰元陆角捌分整), every digit with its unit, zeros written out, then "整"; a
// negative amount starts with one "负". An amount beyond the money range (or not a number)
// has no wording: "".
QString UpperMoney(double amount);

// The latest price of the goods for the partner (zt 1: what the customer was last sold them
// at), asked of the server; 0 when there is none or when the call fails (its message shown).
Currency Get_khxsje(const QString& dw_id, const QString& p_id, int zt);

}   // namespace qm
