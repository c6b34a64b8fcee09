/*
 * Makes the goods list form creatable by its class name through the form registry.
 */
#include "backoffice/labels/Labels.h"
#include "backoffice/labels/LabelForms.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerLabelForms()
{
    registerFormClass(QStringLiteral("TF_Set_BarCode"), [] { return new TF_Set_BarCode; });
}

}   // namespace qm
