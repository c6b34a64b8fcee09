/*
 * Gathers the shop's name, address and contact details from the shared public state; the logo
 * pointer still refers to that state's image.
 */
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"

#include <QImage>

namespace qm::print {

CompanyData currentCompany()
{
    const PublicState& s = pub();
    CompanyData c;
    c.C_Name = s.C_Name;
    c.C_Address = s.C_Address;
    c.C_PostalCode = s.C_PostalCode;
    c.C_Fax = s.C_Fax;
    c.C_Tel = s.C_Tel;
    c.C_Net = s.C_Net;
    c.C_Jpg = s.C_Jpg ? s.C_Jpg.get() : nullptr;
    return c;
}

}   // namespace qm::print
