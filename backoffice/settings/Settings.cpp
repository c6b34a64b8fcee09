#include "backoffice/settings/Settings.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/settings/ChainForms.h"
#include "backoffice/settings/OperatorForms.h"
#include "backoffice/settings/SettlementForms.h"
#include "backoffice/settings/TF_Set_Parameter.h"
#include "backoffice/settings/TF_Setup.h"
#include "backoffice/settings/WarehouseForms.h"

namespace qm {

void registerSettingsForms()
{
    registerFrameClass(QStringLiteral("TF_Setup"), [](QWidget* parent) { return new TF_Setup(parent); });
    registerFormClass(QStringLiteral("TF_Set_Other"), [] { return createSetOther(); });
    registerFormClass(QStringLiteral("TF_Set_WareHouse"), [] { return new TF_Set_WareHouse; });
    registerFormClass(QStringLiteral("TF_Chain"), [] { return new TF_Chain; });
    registerFormClass(QStringLiteral("TF_Set_Settlement"), [] { return new TF_Set_Settlement; });
    registerFormClass(QStringLiteral("TF_Set_Use"), [] { return new TF_Set_Use; });
    registerFormClass(QStringLiteral("TF_Set_Parameter"), [] { return new TF_Set_Parameter; });
}

} // namespace qm
