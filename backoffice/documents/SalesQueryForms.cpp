#include "backoffice/documents/SalesQueryForms.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm::documents {

void registerSalesQueryForms()
{
    registerFormClass(QStringLiteral("TF_S_XS_TH"), [] { return new TF_S_XS_TH; });
}

} // namespace qm::documents
