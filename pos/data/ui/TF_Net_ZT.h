#pragma once
// "切换网络状态" (Ctrl+1 at the checkout): online or offline from now on.
#include "pos/data/ui/PosDialog.h"

class QPushButton;
class QRadioButton;

namespace qm::pos {

class TF_Net_ZT : public PosDialog {
    Q_OBJECT
public:
    explicit TF_Net_ZT(QWidget* parent = nullptr);

    QRadioButton* RadioButton1;   // "使用联网状态(F1)"
    QRadioButton* RadioButton2;   // "使用断网状态(F2)"
    QPushButton* Button_Test;     // "测试连接(F3)"
    QPushButton* Button_OK;       // "确定(F4)"

    void testClick();
    void okClick();

protected:
    bool functionKey(int key) override;
};

// Ctrl+1: the dialog with the current state chosen; true when it closed with OK (the caller
// then shows the state of Net_zt, changed or not).
bool openNetSwitch(QWidget* parent);

}   // namespace qm::pos
