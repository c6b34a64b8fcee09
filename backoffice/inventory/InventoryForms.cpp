#include "backoffice/inventory/InventoryForms.h"
#include "backoffice/inventory/TF_KC_Stock.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerInventoryForms()
{
    registerFormClass(QStringLiteral("TF_KC_Stock"), [] { return new TF_KC_Stock; });
}

} // namespace qm
