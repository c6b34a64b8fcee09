#include "backoffice/settings/Settings.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/settings/TF_Setup.h"

namespace qm {

void registerSettingsForms()
{
    registerFrameClass(QStringLiteral("TF_Setup"), [](QWidget* parent) { return new TF_Setup(parent); });
    registerFormClass(QStringLiteral("TF_Set_Other"), [] { return createSetOther(); });
}

} // namespace qm
