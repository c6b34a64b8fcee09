/*
 * Fills the form registry with the inventory windows, pairing a class-name string with a lambda
 * that creates the object. Registering builds no window; a new one is made each time a lambda
 * runs. registerInventoryForms has to run before a lookup by these names can succeed. The string
 * is the key, so it must keep matching what callers ask for even if the C++ class is renamed.
 */
#include "backoffice/inventory/InventoryForms.h"
#include "backoffice/inventory/AssemblyForms.h"
#include "backoffice/inventory/SerialForms.h"
#include "backoffice/inventory/SerialStockForms.h"
#include "backoffice/inventory/StockAlarmForms.h"
#include "backoffice/inventory/StockDocumentForms.h"
#include "backoffice/inventory/StockDocumentLists.h"
#include "backoffice/inventory/StockViewForms.h"
#include "backoffice/inventory/StocktakeForms.h"
#include "backoffice/inventory/TF_KC.h"
#include "backoffice/inventory/TF_KC_Stock.h"
#include "backoffice/mainwindow/FormRegistry.h"

namespace qm {

void registerInventoryForms()
{
    // Registered as a frame, so its lambda receives the parent widget; the form entries below take
    // no argument and rely on their constructors' defaults.
    registerFrameClass(QStringLiteral("TF_KC"), [](QWidget* parent) { return new TF_KC(parent); });
    registerFormClass(QStringLiteral("TF_KC_Stock"), [] { return new TF_KC_Stock; });
    registerFormClass(QStringLiteral("TF_chbg"), [] { return new TF_chbg; });
    registerFormClass(QStringLiteral("TF_kc_chkcqk"), [] { return new TF_kc_chkcqk; });
    registerFormClass(QStringLiteral("TF_Bsd"), [] { return new TF_Bsd; });
    registerFormClass(QStringLiteral("TF_Byd"), [] { return new TF_Byd; });
    registerFormClass(QStringLiteral("TF_KC_Change"), [] { return new TF_KC_Change; });
    // This entry and the next share the AssemblyForm code: TF_KC_Kb constructs it with
    // Kind::Bundle, TF_KC_Cf with Kind::Split.
    registerFormClass(QStringLiteral("TF_KC_Kb"), [] { return new TF_KC_Kb; });
    registerFormClass(QStringLiteral("TF_KC_Cf"), [] { return new TF_KC_Cf; });
    registerFormClass(QStringLiteral("TF_KC_ChangeCX"), [] { return new TF_KC_ChangeCX; });
    registerFormClass(QStringLiteral("TF_BsByCX"), [] { return new TF_BsByCX; });
    registerFormClass(QStringLiteral("TF_KC_BJ"), [] { return new TF_KC_BJ; });
    registerFormClass(QStringLiteral("TF_kc_kcfbqk"), [] { return new TF_kc_kcfbqk; });
    registerFormClass(QStringLiteral("TF_kc_jxcbdqk"), [] { return new TF_kc_jxcbdqk; });
    // Opened from the sales page's 串号变动查询.
    registerFormClass(QStringLiteral("TF_chcx"), [] { return new TF_chcx; });
    registerFormClass(QStringLiteral("TF_KcPd"), [] { return new TF_KcPd; });
}

}   // namespace qm
