#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/TF_Purchase.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerPurchaseForms()
{
    registerFrameClass(QStringLiteral("TF_Purchase"), [](QWidget* parent) { return new TF_Purchase(parent); });
}

} // namespace qm
