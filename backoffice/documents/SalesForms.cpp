#include "backoffice/documents/SalesForms.h"
#include "backoffice/documents/TF_Sale.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerSalesForms()
{
    registerFrameClass(QStringLiteral("TF_Sale"), [](QWidget* parent) { return new TF_Sale(parent); });
}

} // namespace qm
