#include "backoffice/members/Members.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/TF_MemberBasic.h"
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
}

} // namespace qm
