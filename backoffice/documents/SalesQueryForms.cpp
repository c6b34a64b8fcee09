/*
 * Fills the form registry with a factory for each of the five sales query, return and courier
 * forms, so other code opens them by name and includes none of their headers.
 */
#include "backoffice/documents/SalesQueryForms.h"
#include "backoffice/documents/TF_Kdxx.h"
#include "backoffice/documents/TF_KdxxAdd.h"
#include "backoffice/documents/TF_S_XSTH.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/documents/TF_Xs_Kdcx.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm::documents {

void registerSalesQueryForms()
{
    // The string is the lookup key that callers hand to createForm, so it has to match theirs
    // letter for letter. Each call of a factory makes a new form.
    registerFormClass(QStringLiteral("TF_S_XS_TH"), [] { return new TF_S_XS_TH; });
    registerFormClass(QStringLiteral("TF_S_XSTH"), [] { return new TF_S_XSTH; });
    registerFormClass(QStringLiteral("TF_Kdxx"), [] { return new TF_Kdxx; });
    registerFormClass(QStringLiteral("TF_KdxxAdd"), [] { return new TF_KdxxAdd; });
    registerFormClass(QStringLiteral("TF_Xs_Kdcx"), [] { return new TF_Xs_Kdcx; });
}

}   // namespace qm::documents
