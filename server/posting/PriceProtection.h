#pragma once
// Supplier price protection (JB): the supplier makes good the drop of its price on serial units
// the shop bought from it. One ghsjb row per unit with the head repeated, and one PJ_RK head of
// Dj_zt 4 that carries the money: paid in cash into an account, or left with the supplier as the
// shop's credit (prepayment) that a later purchase deducts. A unit's protections stack: each
// starts from its price after the ones before, so together they never pass what it cost. The
// drop corrects what the units were bought at: units in stock take the lower cost (and carry it
// into the cost of goods sold when they leave), units sold lower the cost of goods sold of the
// day it is booked. Works inside the caller's transaction; refuses before it writes anything.
#include "server/posting/Posting.h"

#include <vector>

namespace qm::posting {

struct PriceProtectionHead {
    QString supplierId;     // Ghs_id
    QString supplierName;   // Ghs_Name
    qm::Currency due;       // yfje: Σ (dj − dj1)
    qm::Currency paid;      // sfje: what the supplier settles; the rest is let off
    int kind = 2;           // fkzt: 1 paid in cash into `account`, 2 left as prepayment
    QString account;        // fkfs
    QString remark;         // bz
    QString employee;       // ygmc
};

struct PriceProtectionLine {
    QString goodsId;          // spid
    QString colour;           // ys
    QString serial;           // ch
    qm::Currency price;       // dj: the unit's price before this protection
    qm::Currency adjusted;    // dj1
    QString remark;           // bz
    qint64 purchaseRow = 0;   // Auto_ID: the unit's purchase-receipt line
};

inline constexpr int kPriceProtectionKind = 4;       // PJ_RK.Dj_zt: the money
inline constexpr int kSoldPriceProtectionKind = 5;   // PJ_CK.Dj_zt: the cost of the units already sold

// Books the document, numbered "JB…", dated now, under the operator signed in. Refused, nothing
// written: an unknown supplier, no lines, a serial twice, a line whose Auto_ID is not this
// supplier's purchase of that goods and serial, a unit neither in stock nor sold, a price other
// than the unit's after its earlier protections, an adjusted price below 0 or above it, yfje ≠
// Σ (dj − dj1), sfje below 0 or above yfje, cash without an existing account.
bool postPriceProtection(sql::Database& db, const Operator& op, const PriceProtectionHead& head,
                         const std::vector<PriceProtectionLine>& lines, QString* number, QString* error);

}   // namespace qm::posting
