/*
 * Lets the operator enter a server's host and port, try them and save them. A successful
 * Load_Server in Button1Click enables the save button; Button2Click then writes both values to
 * SysSetup.ini and accepts. done() ends the program on every other result. installSetDataDialog
 * registers a function that runs the dialog and hands the accepted values back through its two
 * references.
 */
#include "core/net/ui/TF_Set_Data.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

TF_Set_Data::TF_Set_Data(QWidget* parent) : FormBase(QStringLiteral("F_Set_Data"), QStringLiteral("数据库设置"), parent)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("服务器地址："), this), 0, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("端口号："), this), 1, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    grid->addWidget(Edit2, 1, 1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("测试"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("保存"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setEnabled(false);
    Button3 = new QPushButton(QStringLiteral("退出"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    for (QPushButton* b : {Button1, Button2, Button3}) {
        // Push buttons in a QDialog are auto-default, so Enter could click one of them; with that
        // off, Enter is left to the chain set below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0, 1, 2);

    // Enter in the host moves to the port; Enter in the port tests.
    setEnterChain({Edit1, Edit2}, Button1);
    connect(Button1, &QPushButton::clicked, this, &TF_Set_Data::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TF_Set_Data::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TF_Set_Data::reject);
}

void TF_Set_Data::Button1Click()
{
    if (Load_Server(Edit1->text().trimmed(), Edit2->text().trimmed())) {
        ui::messageBox(QStringLiteral("连接服务器成功！"), ui::kCaptionInfo, ui::Icon::Information);
        Button2->setEnabled(true);
    } else {
        ui::messageBox(QStringLiteral("连接服务器失败！"), ui::kCaptionInfo, ui::Icon::Information);
    }
}

void TF_Set_Data::Button2Click()
{
    const QString host = Edit1->text().trimmed();
    const QString port = Edit2->text().trimmed();
    if (host.isEmpty()) {
        ui::messageBox(QStringLiteral("服务器地址不能为空！"), ui::kCaptionInfo, ui::Icon::Information);
        Edit1->setFocus();
        return;
    }
    if (port.isEmpty()) {
        ui::messageBox(QStringLiteral("端口号不能为空！"), ui::kCaptionInfo, ui::Icon::Information);
        Edit2->setFocus();
        return;
    }
    // A direct call, unlike a click, can get here while the button is disabled; nothing is written
    // until a test has succeeded.
    if (!Button2->isEnabled()) return;
    IniFile ini = IniFile::sysSetup();
    ini.writeString(QStringLiteral("user"), QStringLiteral("server_name"), host);
    ini.writeString(QStringLiteral("user"), QStringLiteral("server_port"), port);
    accept();
}

// QDialog brings both accept and reject here, so the exit button, wired to reject, needs no ending
// of its own.
void TF_Set_Data::done(int result)
{
    FormBase::done(result);
    if (result != QDialog::Accepted) endProcess();
}

void lockAddressOnSingleMachine(TF_Set_Data& dialog)
{
    const int softVer = IniFile::sysSetup().readInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 0);
    // Only the value 1 locks the box. A disabled QLineEdit still takes setText and gives its text
    // back, so the host stays visible and is returned unchanged.
    dialog.Edit1->setEnabled(softVer != 1);
}

void installSetDataDialog(bool singleMachineLock)
{
    // The flag is captured by value because the stored function outlives this call. host and port
    // are assigned only after acceptance, so a rejected dialog leaves them as they came.
    setConnectionDialog([singleMachineLock](QString& host, QString& port) {
        TF_Set_Data dialog;
        if (singleMachineLock) lockAddressOnSingleMachine(dialog);
        dialog.Edit1->setText(host);
        dialog.Edit2->setText(port);
        if (dialog.exec() != QDialog::Accepted) return false;
        host = dialog.Edit1->text().trimmed();
        port = dialog.Edit2->text().trimmed();
        return true;
    });
}

}   // namespace qm
