#include "backoffice/reports/ReportForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/reports/SummaryForms.h"

namespace qm {

void registerReportForms()
{
    registerFormClass(QStringLiteral("TF_P_cghz"), [] { return new reports::TF_P_cghz; });
    registerFormClass(QStringLiteral("TF_s_xshz"), [] { return new reports::TF_s_xshz; });
}

} // namespace qm
