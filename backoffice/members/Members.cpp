/*
 * Ties the members windows to the rest of the program in two ways. Class names are mapped to
 * factories, so other code can open a window by its string, as the member centre does with its
 * points plan. Then the centre's shared dialog hooks are filled with code that builds a dialog,
 * loads it from a data set row, runs it modally and returns true on acceptance. The centre checks
 * a hook before calling it, so this must have run before its commands are used.
 */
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

#include "core/forms/Widgets.h"
#include "platform/types/Format.h"
#include <QLineEdit>
#include <memory>

namespace qm {

void registerMemberForms()
{
    // The hub is a frame and is built inside the parent it is given; the forms below are built
    // without one.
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

    // A reference to the one shared object: a copy here would leave the centre's hooks empty.
    members::CentreDialogs& centre = members::centreDialogs();
    centre.topUp = [](QWidget* parent, const DataSet& m) {
        TF_M_Money dialog(parent);
        dialog.setMember(m.value(QStringLiteral("M_ID")).toString(), m.value(QStringLiteral("M_Name")).toString(),
                         m.value(QStringLiteral("M_Type")).toString(), m.value(QStringLiteral("M_Money")).toCurrency());
        return dialog.exec() == QDialog::Accepted;
    };
    // The flag picks the subclass; both share the base's setMember, so loading and running are
    // written once.
    centre.points = [](QWidget* parent, const DataSet& m, bool increase) {
        std::unique_ptr<IntegralDialog> dialog;
        if (increase) dialog = std::make_unique<TF_Integral_Add>(parent);
        else dialog = std::make_unique<TF_Integral_Dec>(parent);
        dialog->setMember(m);
        return dialog->exec() == QDialog::Accepted;
    };
    // A null tier means a new one: the editor gets id 0 and its boxes stay as built. Otherwise the
    // row's id is passed and the name and both amounts are filled in before the editor is shown.
    centre.tier = [](QWidget* parent, const DataSet* tier) {
        TF_hyczyh editor(parent, tier ? tier->value(QStringLiteral("id")).toInt() : 0);
        if (tier) {
            editor.Edit1->setText(tier->value(QStringLiteral("mc")).toString());
            editor.Edit2->setText(qm::fmt::fixed2(tier->value(QStringLiteral("czje")).toDouble()));
            editor.Edit3->setText(qm::fmt::fixed2(tier->value(QStringLiteral("yhje")).toDouble()));
        }
        return editor.exec() == QDialog::Accepted;
    };
}

}   // namespace qm
