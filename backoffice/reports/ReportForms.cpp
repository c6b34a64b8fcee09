/*
 * Ties the names under which report forms are opened to the code that builds them. One function
 * hands registerFormClass a string and a captureless lambda per report, and in every pair the
 * string is spelled exactly like the class the lambda creates. Nothing is constructed until a
 * lambda is called. The includes are needed because new requires the complete class, not just a
 * declaration.
 */
#include "backoffice/reports/ReportForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/GoodsAnalysisForms.h"
#include "backoffice/reports/SupplierReportForms.h"
#include "backoffice/reports/PriceProtectionForms.h"
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/StaffForms.h"
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/SalesPeriodForms.h"
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/ReminderForm.h"
#include "backoffice/reports/ShiftSummaryForm.h"

namespace qm {

// Has to run before any of these forms is asked for by name. A new report needs its header
// included above and one more line here.
void registerReportForms()
{
    // Each call of a factory makes a fresh form, passes it no parent and keeps no pointer, so
    // ownership goes to whoever called it. The compiler cannot check the string against the places
    // that open the form, so renaming a class means keeping the string as they spell it or
    // changing both together.
    registerFormClass(QStringLiteral("TF_P_cghz"), [] { return new reports::TF_P_cghz; });
    registerFormClass(QStringLiteral("TF_s_xshz"), [] { return new reports::TF_s_xshz; });
    registerFormClass(QStringLiteral("TF_p_jjfx"), [] { return new reports::TF_p_jjfx; });
    registerFormClass(QStringLiteral("TF_p_jhyfx"), [] { return new reports::TF_p_jhyfx; });
    registerFormClass(QStringLiteral("TF_s_xsyfx"), [] { return new reports::TF_s_xsyfx; });
    registerFormClass(QStringLiteral("TF_spxsfx"), [] { return new reports::TF_spxsfx; });
    registerFormClass(QStringLiteral("TF_s_zxsptj"), [] { return new reports::TF_s_zxsptj; });
    registerFormClass(QStringLiteral("TF_p_ghsspxs"), [] { return new reports::TF_p_ghsspxs; });
    registerFormClass(QStringLiteral("TF_p_ghssjgz"), [] { return new reports::TF_p_ghssjgz; });
    registerFormClass(QStringLiteral("TF_ghschkc"), [] { return new reports::TF_ghschkc; });
    registerFormClass(QStringLiteral("TF_ghschxsqk"), [] { return new reports::TF_ghschxsqk; });
    registerFormClass(QStringLiteral("TF_Ghsjb"), [] { return new reports::TF_Ghsjb; });
    registerFormClass(QStringLiteral("TF_s_khxsfx"), [] { return new reports::TF_s_khxsfx; });
    registerFormClass(QStringLiteral("TF_s_khxfnl"), [] { return new reports::TF_s_khxfnl; });
    registerFormClass(QStringLiteral("TF_s_ygxsfx"), [] { return new reports::TF_s_ygxsfx; });
    registerFormClass(QStringLiteral("TF_s_khsjgz"), [] { return new reports::TF_s_khsjgz; });
    registerFormClass(QStringLiteral("TF_s_xsrb"), [] { return new reports::TF_s_xsrb; });
    registerFormClass(QStringLiteral("TF_s_xsyb"), [] { return new reports::TF_s_xsyb; });
    registerFormClass(QStringLiteral("TF_POS_xscx"), [] { return new reports::TF_POS_xscx; });
    // No underscore after TF in this name, unlike its neighbours.
    registerFormClass(QStringLiteral("TFzhcx"), [] { return new reports::TFzhcx; });
    registerFormClass(QStringLiteral("TF_yybb"), [] { return new reports::TF_yybb; });
    registerFormClass(QStringLiteral("TF_Remind"), [] { return new reports::TF_Remind; });
    registerFormClass(QStringLiteral("TF_jb"), [] { return new reports::TF_jb; });
}

}   // namespace qm
