#pragma once
// "用户登录": the operator and the password. Tag 0 = start-up or change of account set
// (leaving ends the program), 1 = change of operator at shift handover (leaving keeps the
// operator who is signed in, and the program with its open documents).
#include "core/forms/FormBase.h"
#include "core/session/Session.h"
#include <QImage>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qm {

class DataSet;

class TF_Login : public FormBase {
    Q_OBJECT
public:
    explicit TF_Login(int tag, QWidget* parent = nullptr);

    void done(int result) override;

    int Tag;
    QComboBox* AdvComboBox1;        // operator
    QLineEdit* AdvEdit1;            // password
    QLabel* Label4;                 // "所属分店：" + the chosen operator's branch
    QToolButton* AdvShapeButton1;   // sign in
    QToolButton* AdvShapeButton2;   // cancel

    void AdvShapeButton1Click();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showBranch(const QString& name);
    QImage m_background;
};

// A program whose sign-in differs (the point of sale's handover: the operator list it loaded
// at start-up, its own password check and state) installs its steps once; empty members keep
// the back office's loadOperators and signIn.
struct LoginSteps {
    std::function<bool(DataSet& CDS_Czy)> loadOperators;
    std::function<SignInResult(DataSet& CDS_Czy, const QString& name, const QString& password)> signIn;
};
void setLoginSteps(LoginSteps steps);

// The dialog's background: a gradient with the program's name, drawn at run time.
QImage loginBackground(const QSize& size);

}   // namespace qm
