#include "backoffice/reports/ReportForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/reports/SummaryForms.h"
#include "backoffice/reports/GoodsAnalysisForms.h"

namespace qm {

void registerReportForms()
{
    registerFormClass(QStringLiteral("TF_P_cghz"), [] { return new reports::TF_P_cghz; });
    registerFormClass(QStringLiteral("TF_s_xshz"), [] { return new reports::TF_s_xshz; });
    registerFormClass(QStringLiteral("TF_p_jjfx"), [] { return new reports::TF_p_jjfx; });
    registerFormClass(QStringLiteral("TF_p_jhyfx"), [] { return new reports::TF_p_jhyfx; });
    registerFormClass(QStringLiteral("TF_s_xsyfx"), [] { return new reports::TF_s_xsyfx; });
    registerFormClass(QStringLiteral("TF_spxsfx"), [] { return new reports::TF_spxsfx; });
    registerFormClass(QStringLiteral("TF_s_zxsptj"), [] { return new reports::TF_s_zxsptj; });
}

} // namespace qm
