#include "backoffice/reports/ReportForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/BusinessReportForm.h"
#include "backoffice/reports/ReminderForm.h"
#include "backoffice/reports/ShiftSummaryForm.h"

namespace qm {

void registerReportForms()
{
    registerFormClass(QStringLiteral("TF_P_cghz"), [] { return new reports::TF_P_cghz; });
    registerFormClass(QStringLiteral("TF_s_xshz"), [] { return new reports::TF_s_xshz; });
    registerFormClass(QStringLiteral("TF_yybb"), [] { return new reports::TF_yybb; });
    registerFormClass(QStringLiteral("TF_Remind"), [] { return new reports::TF_Remind; });
    registerFormClass(QStringLiteral("TF_jb"), [] { return new reports::TF_jb; });
}

} // namespace qm
