#include "backoffice/reports/ReportForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/reports/PosSalesForm.h"
#include "backoffice/reports/SalesPeriodForms.h"

namespace qm {

void registerReportForms()
{
    registerFormClass(QStringLiteral("TF_P_cghz"), [] { return new reports::TF_P_cghz; });
    registerFormClass(QStringLiteral("TF_s_xshz"), [] { return new reports::TF_s_xshz; });
    registerFormClass(QStringLiteral("TF_s_xsrb"), [] { return new reports::TF_s_xsrb; });
    registerFormClass(QStringLiteral("TF_s_xsyb"), [] { return new reports::TF_s_xsyb; });
    registerFormClass(QStringLiteral("TF_POS_xscx"), [] { return new reports::TF_POS_xscx; });
    registerFormClass(QStringLiteral("TFzhcx"), [] { return new reports::TFzhcx; });
}

} // namespace qm
