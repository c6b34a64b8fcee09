/*
 * Registers factories for two form classes, so that other code can open them by name without
 * including their headers.
 */
#include "backoffice/documents/PurchaseQueryForms.h"
#include "backoffice/documents/TF_P_RKTH.h"
#include "backoffice/documents/TF_p_DD.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm::documents {

void registerPurchaseQueryForms()
{
    registerFormClass(QStringLiteral("TF_P_RKTH"), [] { return new TF_P_RKTH; });
    registerFormClass(QStringLiteral("TF_p_DD"), [] { return new TF_p_DD; });
}

}   // namespace qm::documents
