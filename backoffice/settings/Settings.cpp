/*
 * Maps class-name strings to factories for the settings screens, so that code holding only a name
 * can have the window built. Nothing is constructed while registering; each lambda is handed over
 * to be run later. A class name used in the tables of SettingsButtons.cpp has to be spelled the
 * same here, because createForm receives nothing but that text.
 */
#include "backoffice/settings/Settings.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/ChainForms.h"
#include "backoffice/settings/OperatorForms.h"
#include "backoffice/settings/SettlementForms.h"
#include "backoffice/settings/SystemForms.h"
#include "backoffice/settings/TF_Set_Parameter.h"
#include "backoffice/settings/TF_Setup.h"
#include "backoffice/settings/WarehouseForms.h"
#include "core/lists/ui/TF_Ys_Set.h"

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
    registerFormClass(QStringLiteral("TF_Company"), [] { return new TF_Company; });
    registerFormClass(QStringLiteral("TF_ChangePassword"), [] { return new TF_ChangePassword; });
    registerFormClass(QStringLiteral("TF_Log"), [] { return new TF_Log; });
    registerFormClass(QStringLiteral("TF_Set_Initialization"), [] { return new TF_Set_Initialization; });
    registerFormClass(QStringLiteral("TF_SET_UpdateDB"), [] { return new TF_SET_UpdateDB; });
    registerFormClass(QStringLiteral("TF_Report"), [] { return new TF_Report; });
    registerFormClass(QStringLiteral("TF_Ys_Set"), [] { return new TF_Ys_Set; });
    // Leaves a hook with the initialization form instead of a window pointer. Form1() is looked up
    // when the hook runs, because registration comes before the main window exists; a null result
    // skips the reload.
    TF_Set_Initialization::setReloadAfterClearing([] {
        if (TForm1* window = Form1()) window->reloadCategoryTrees();
    });
}

}   // namespace qm
