/*
 * Ties the class names of the repair screens to small functions that build them, so that other
 * parts of the program can open a screen by its name alone. Nothing is built during registration;
 * a screen comes into being when its function is called. registerRepairForms therefore has to run
 * before the first of these names is looked up.
 */
#include "backoffice/repair/RepairForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/repair/DispatchForms.h"
#include "backoffice/repair/EstimateForms.h"
#include "backoffice/repair/FactoryForms.h"
#include "backoffice/repair/IntakeForms.h"
#include "backoffice/repair/ItemForms.h"
#include "backoffice/repair/PartsRegisterForms.h"
#include "backoffice/repair/PickupForms.h"
#include "backoffice/repair/SettledForms.h"
#include "backoffice/repair/TF_Wxgl.h"

namespace qm {

void registerRepairForms()
{
    // The page is registered as a frame and receives the parent it is to sit in; the forms below
    // are built without one.
    registerFrameClass(QStringLiteral("TF_Wxgl"), [](QWidget* parent) { return new TF_Wxgl(parent); });
    // The compiler does not check the string against the class, so a renamed class needs its name
    // kept in step with the callers. Each call returns a new object.
    registerFormClass(QStringLiteral("TF_Wx_Wxdj"), [] { return new repair::TF_Wx_Wxdj; });
    registerFormClass(QStringLiteral("TF_Wx_Wxxm"), [] { return new repair::TF_Wx_Wxxm; });
    registerFormClass(QStringLiteral("TF_Wx_Wxd"), [] { return new repair::TF_Wx_Wxd; });
    registerFormClass(QStringLiteral("TF_fcwx"), [] { return new repair::TF_fcwx; });
    registerFormClass(QStringLiteral("TF_Wx_Gjpg"), [] { return new repair::TF_Wx_Gjpg; });
    registerFormClass(QStringLiteral("TF_Wx_Pg"), [] { return new repair::TF_Wx_Pg; });
    registerFormClass(QStringLiteral("TF_Wx_Wxwc"), [] { return new repair::TF_Wx_Wxwc; });
    registerFormClass(QStringLiteral("TF_Wx_Fcwx"), [] { return new repair::TF_Wx_Fcwx; });
    registerFormClass(QStringLiteral("TF_Wx_Scfh"), [] { return new repair::TF_Wx_Scfh; });
    registerFormClass(QStringLiteral("TF_Wx_Khqj"), [] { return new repair::TF_Wx_Khqj; });
    registerFormClass(QStringLiteral("TF_Wx_Wxjscx"), [] { return new repair::TF_Wx_Wxjscx; });
    registerFormClass(QStringLiteral("TF_Wx_Ygwxtj"), [] { return new repair::TF_Wx_Ygwxtj; });
}

}   // namespace qm
