#pragma once
// "用户登录": the operator and the password. Tag 0 = start-up or change of account set
// (leaving ends the program), 1 = change of operator at shift handover (leaving keeps the
// operator who is signed in, and the program with its open documents).
#include "core/forms/FormBase.h"
#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qm {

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

// The dialog's background: a gradient with the program's name, drawn at run time.
QImage loginBackground(const QSize& size);

} // namespace qm
