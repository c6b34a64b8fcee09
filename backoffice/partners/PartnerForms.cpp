#include "backoffice/partners/PartnerForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/TF_Set_Customer.h"
#include "backoffice/partners/TF_Set_CustomerAdd.h"
#include "backoffice/partners/TF_Set_Personnel.h"
#include "backoffice/partners/TF_Set_PersonnelAdd.h"
#include "backoffice/partners/TF_Set_Provide.h"
#include "backoffice/partners/TF_Set_ProvideAdd.h"

namespace qm {

void registerPartnerForms()
{
    registerFormClass(QStringLiteral("TF_Set_Personnel"), [] { return new TF_Set_Personnel; });
    registerFormClass(QStringLiteral("TF_Set_Customer"),
                      [] { return new TF_Set_Customer(Form1() ? Form1()->RzTreeView2 : nullptr); });
    registerFormClass(QStringLiteral("TF_Set_Provide"),
                      [] { return new TF_Set_Provide(Form1() ? Form1()->RzTreeView3 : nullptr); });
    registerFormClass(QStringLiteral("TF_Set_PersonnelAdd"), [] { return new TF_Set_PersonnelAdd; });
    registerFormClass(QStringLiteral("TF_Set_CustomerAdd"), [] { return new TF_Set_CustomerAdd; });
    registerFormClass(QStringLiteral("TF_Set_ProvideAdd"), [] { return new TF_Set_ProvideAdd; });
    registerFormClass(QStringLiteral("TF_InputCustomer"), [] { return new TF_InputCustomer; });
}

} // namespace qm
