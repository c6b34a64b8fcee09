/*
 * Registers a factory under the name "TF_khjh" that creates a new window per call.
 */
#include "backoffice/documents/LendingForms.h"
#include "backoffice/documents/TF_khjh.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerLendingForms()
{
    registerFormClass(QStringLiteral("TF_khjh"), [] { return new TF_khjh; });
}

}   // namespace qm
