#include "backoffice/reports/ReportForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/CustomerForms.h"
#include "backoffice/reports/StaffForms.h"

namespace qm {

void registerReportForms()
{
    registerFormClass(QStringLiteral("TF_P_cghz"), [] { return new reports::TF_P_cghz; });
    registerFormClass(QStringLiteral("TF_s_xshz"), [] { return new reports::TF_s_xshz; });
    registerFormClass(QStringLiteral("TF_s_khxsfx"), [] { return new reports::TF_s_khxsfx; });
    registerFormClass(QStringLiteral("TF_s_khxfnl"), [] { return new reports::TF_s_khxfnl; });
    registerFormClass(QStringLiteral("TF_s_ygxsfx"), [] { return new reports::TF_s_ygxsfx; });
    registerFormClass(QStringLiteral("TF_s_khsjgz"), [] { return new reports::TF_s_khsjgz; });
}

} // namespace qm
