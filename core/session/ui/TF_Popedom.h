#pragma once
// "提示": the operator lacks the right for what was asked.
#include "core/forms/FormBase.h"

class QLabel;
class QPushButton;

namespace qm {

class TF_Popedom : public FormBase {
    Q_OBJECT
public:
    explicit TF_Popedom(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;         // "您没有权限操作该功能！"
    QPushButton* Button1;   // "确定"
};

}   // namespace qm
