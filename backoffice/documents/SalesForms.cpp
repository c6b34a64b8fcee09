/*
 * Binds five class-name strings to factories, so that a frame or form of the sales subsystem can
 * be created from its name alone.
 */
#include "backoffice/documents/SalesForms.h"
#include "backoffice/documents/TF_S_DD.h"
#include "backoffice/documents/TF_S_HH.h"
#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/documents/TF_Sale.h"
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerSalesForms()
{
    // The frame's factory receives the parent widget and passes it on; the form factories below
    // take no argument.
    registerFrameClass(QStringLiteral("TF_Sale"), [](QWidget* parent) { return new TF_Sale(parent); });
    registerFormClass(QStringLiteral("TF_S_XS"), [] { return new TF_S_XS; });
    registerFormClass(QStringLiteral("TF_S_DD"), [] { return new TF_S_DD; });
    registerFormClass(QStringLiteral("TF_S_HH"), [] { return new TF_S_HH; });
    registerFormClass(QStringLiteral("TF_Temp_dj"), [] { return new TF_Temp_dj; });
}

}   // namespace qm
