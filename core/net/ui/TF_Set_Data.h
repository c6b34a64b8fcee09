#pragma once
// "数据库设置": asks for the application server's host and port when it cannot be reached,
// tests them and saves them to SysSetup.ini [user]. Leaving it without saving ends the program.
#include "core/forms/FormBase.h"

class QLineEdit;
class QPushButton;

namespace qm {

class TF_Set_Data : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_Data(QWidget* parent = nullptr);

    void done(int result) override;

    QLineEdit* Edit1;       // host, after "服务器地址："
    QLineEdit* Edit2;       // port, after "端口号："
    QPushButton* Button1;   // "测试"
    QPushButton* Button2;   // "保存", enabled by a successful test
    QPushButton* Button3;   // "退出"

    void Button1Click();
    void Button2Click();
};

// Makes LinkData show TF_Set_Data when it needs host and port. With singleMachineLock (the
// front desk) the address box is disabled when SysSetup.ini [user] SoftVer is 1: a single-machine
// installation changes only the port.
void installSetDataDialog(bool singleMachineLock = false);
// What that lock does to an open dialog.
void lockAddressOnSingleMachine(TF_Set_Data& dialog);

}   // namespace qm
