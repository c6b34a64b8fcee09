#pragma once
// Puts the per-run parameters and company data back to their start values, so that a test
// sees only what its load brought.
#include "core/net/U_Public.h"

namespace qm::test {

inline void clearParameters()
{
    PublicState& s = pub();
    s.Tm_lx = s.SPidws = s.Setup_Xyed = 0;
    s.PurchasePrice_TS = Currency();
    for (bool* b : {&s.Fkc, &s.CK_TS, &s.SMS_TX, &s.MemberID, &s.P_MinimumPrice_TS, &s.Setup_ygxx, &s.Setup_Mrkh,
                    &s.Setup_Kcdb_Cbj})
        *b = false;
    for (QString* t : {&s.C_Name, &s.C_Address, &s.C_PostalCode, &s.C_Fax, &s.C_Tel, &s.C_Net}) t->clear();
    s.C_Jpg.reset();
}

}   // namespace qm::test
