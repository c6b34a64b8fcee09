/*
 * Fills the form registry by calling each subsystem's own registration function, and adds the SMS
 * form directly because it needs a tree from the main window.
 */
#include "backoffice/app/ProgramForms.h"

#include "backoffice/cashflow/CashflowForms.h"
#include "backoffice/cashflow/TF_Money.h"
#include "backoffice/documents/LedgerForms.h"
#include "backoffice/documents/LendingForms.h"
#include "backoffice/documents/PurchaseForms.h"
#include "backoffice/documents/PurchaseQueryForms.h"
#include "backoffice/documents/SalesForms.h"
#include "backoffice/documents/SalesQueryForms.h"
#include "backoffice/goods/TF_Part.h"
#include "backoffice/inventory/InventoryForms.h"
#include "backoffice/labels/Labels.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/members/Members.h"
#include "backoffice/partners/PartnerForms.h"
#include "backoffice/promotions/TF_cxfa.h"
#include "backoffice/repair/RepairForms.h"
#include "backoffice/reports/ReportForms.h"
#include "backoffice/settings/Settings.h"
#include "core/sms/ui/TF_SMS.h"

namespace qm {

// The forms test runs this a second time to restore a class it has removed, so registration must
// stay repeatable.
void registerBackOfficeForms()
{
    // The main window is looked up when the form is created, not here, because registration runs
    // before that window exists. With no main window the form gets a null tree.
    registerFormClass(QStringLiteral("TF_SMS"), [] { return new TF_SMS(Form1() ? Form1()->RzTreeView2 : nullptr); });
    registerSettingsForms();
    registerInventoryForms();
    registerLabelForms();
    registerSalesForms();
    registerLendingForms();
    registerPurchaseForms();
    registerMemberForms();
    registerMoneyPage();
    registerCashflowForms();
    registerRepairForms();
    registerReportForms();
    registerPartnerForms();
    registerGoodsForms();
    registerPromotionForms();
    documents::registerSalesQueryForms();
    documents::registerPurchaseQueryForms();
    documents::registerLedgerForms();
}

}   // namespace qm
