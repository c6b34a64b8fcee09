#include "backoffice/members/Members.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/TF_Member.h"
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/members/TF_MemberXF.h"
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "backoffice/members/TF_hygztj.h"
#include "backoffice/members/TF_hygl.h"
#include "backoffice/members/TF_ic.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/members/TF_member_hycz.h"
#include "backoffice/members/TF_member_hyjf.h"
#include "backoffice/members/TF_member_jffa.h"

namespace qm {

void registerMemberForms()
{
    registerFrameClass(QStringLiteral("TF_hygl"), [](QWidget* parent) { return new TF_hygl(parent); });
    registerFormClass(QStringLiteral("TF_member_hylx"), [] { return new TF_member_hylx; });
    registerFormClass(QStringLiteral("TF_ic"), [] { return new TF_ic; });
    registerFormClass(QStringLiteral("TF_MemberBasic"), [] { return new TF_MemberBasic; });
    registerFormClass(QStringLiteral("TF_member_jffa"), [] { return new TF_member_jffa; });
    registerFormClass(QStringLiteral("TF_member_hycz"), [] { return new TF_member_hycz; });
    registerFormClass(QStringLiteral("TF_member_hyjf"), [] { return new TF_member_hyjf; });
    registerFormClass(QStringLiteral("TF_hyczyh"), [] { return new TF_hyczyh; });
    registerFormClass(QStringLiteral("TF_M_InputMerber_New"), [] { return new TF_M_InputMerber_New; });
    registerFormClass(QStringLiteral("TF_MemberXF"), [] { return new TF_MemberXF; });
    registerFormClass(QStringLiteral("TF_hygztj"), [] { return new TF_hygztj; });
    registerFormClass(QStringLiteral("TF_Member"), [] { return new TF_Member; });
}

} // namespace qm
