// Quilmar_Tavo_Client, the back office: the single-instance guard, the data module, then the
// main window, whose creation runs the splash with the start-up steps and the sign-in.
#include "backoffice/app/ProgramForms.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/members/Members.h"
#include "backoffice/partners/PartnerForms.h"
#include "backoffice/pickers/GoodsPicker.h"
#include "backoffice/settings/Settings.h"
#include "backoffice/settings/SystemForms.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/net/ui/TF_Set_Data.h"
#include "core/pickers/Pickers.h"
#include "core/print/ui/PrintPreview.h"
#include "core/session/ui/SessionUi.h"
#include "core/sms/ui/TF_Send_SMS.h"
#include "core/ui/widgets/QtTranslations.h"
#include "core/ui/widgets/WidgetSink.h"
#include "platform/system/SingleInstance.h"

namespace {

// The partner and goods pickers copy the main window's cached type trees instead of reading them
// again, and the partner pickers' "新增"/"修改" open the customer and supplier editors.
void installPickerSources()
{
    qm::setPartnerEditor(qm::PartnerKind::Customer, [](const qm::PartnerEdit& e) {
        return qm::editCustomer(e.typeTree, e.change ? e.row : nullptr, e.openingDebtEditable, e.parent);
    });
    qm::setPartnerEditor(qm::PartnerKind::Supplier, [](const qm::PartnerEdit& e) {
        return qm::editSupplier(e.typeTree, e.change ? e.row : nullptr, e.openingDebtEditable, e.parent);
    });
    qm::setTypeTreeSource(qm::PartnerKind::Customer, [] { return qm::Form1() ? qm::Form1()->RzTreeView2 : nullptr; });
    qm::setTypeTreeSource(qm::PartnerKind::Supplier, [] { return qm::Form1() ? qm::Form1()->RzTreeView3 : nullptr; });
    qm::setGoodsTreeSource([] { return qm::Form1() ? qm::Form1()->RzTreeView1 : nullptr; });
}

}   // namespace

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilmar_Tavo_Client"));
    QApplication::setApplicationDisplayName(QStringLiteral("云岚电脑销售"));
    qm::ui::installQtTranslations();
    qm::ui::installWidgetSink();

    // Held until the process ends.
    const qm::SingleInstance guard(qm::kInstanceName);
    if (!qm::passSingleInstanceGuard(guard)) return 0;

    qm::installSetDataDialog();
    qm::installSessionDialogs();
    qm::installSmsDialog();
    qm::installPrintPreview();
    qm::TF_Report::installDesigner();
    qm::setProgram(qm::catalogue::Program::BackOffice);
    qm::DM();
    qm::registerBackOfficeForms();
    installPickerSources();

    qm::TForm1 mainWindow;
    if (!mainWindow.FormCreate()) return 0;   // the sign-in was left: the program has ended
    mainWindow.showMaximized();
    return app.exec();
}
