/*
 * Ties the class names of one frame and two forms to factories that build a new object per call,
 * so they can be opened by name without their headers.
 */
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/TF_P_Purchase.h"
#include "backoffice/documents/TF_P_TH.h"
#include "backoffice/documents/TF_Purchase.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerPurchaseForms()
{
    registerFrameClass(QStringLiteral("TF_Purchase"), [](QWidget* parent) { return new TF_Purchase(parent); });
    registerFormClass(QStringLiteral("TF_P_Purchase"), [] { return new TF_P_Purchase; });
    registerFormClass(QStringLiteral("TF_P_TH"), [] { return new TF_P_TH; });
}

}   // namespace qm
