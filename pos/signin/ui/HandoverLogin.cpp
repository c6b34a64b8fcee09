/*
 * Lets the shared TF_Login dialog serve the counter's shift handover by giving it steps that sign
 * in through handoverSignIn(), which must be installed before handoverLogin() opens the dialog.
 */
#include "pos/signin/ui/HandoverLogin.h"
#include "pos/signin/SignInWizard.h"
#include "core/session/ui/TF_Login.h"

namespace qm::pos {

void installPosLoginSteps()
{
    LoginSteps steps;
    // Loads nothing: it succeeds just when the operator list is already open.
    steps.loadOperators = [](DataSet& CDS_Czy) { return CDS_Czy.active(); };
    steps.signIn = [](DataSet& CDS_Czy, const QString& name, const QString& password) {
        switch (handoverSignIn(CDS_Czy, name, password)) {
        case PosSignInResult::Done:
            return SignInResult::Done;
        case PosSignInResult::NoOperator:
            return SignInResult::NoOperator;
        case PosSignInResult::UnknownOperator:
            return SignInResult::UnknownOperator;
        case PosSignInResult::PasswordRefused:
            return SignInResult::PasswordRefused;
        case PosSignInResult::RegistrationRefused:
        // The dialog gets no separate result for this, so it is passed on as RegistrationRefused
        // too.
        case PosSignInResult::SettingsFailed:
            break;
        }
        return SignInResult::RegistrationRefused;
    };
    setLoginSteps(std::move(steps));
}

bool handoverLogin(QWidget* parent)
{
    TF_Login dialog(1, parent);
    return dialog.exec() == QDialog::Accepted;
}

}   // namespace qm::pos
