#pragma once
// "会员IC卡设置": this workstation's member-card reading (on/off, card kind, reader port, card
// code), saved to the server's Sys_Setup row and then to Sys_Setup.ini [IC]. Modal from the
// member hub; the member centre embeds it in a page, without "退出".
#include "core/forms/FormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class TF_ic : public FormBase {
    Q_OBJECT
public:
    explicit TF_ic(QWidget* parent = nullptr);

    // Embedded in another form's page: no "退出", Esc left to the host.
    void setEmbedded(bool embedded);
    // "保存": true when the settings reached both the server and the ini.
    bool save();

    QCheckBox* CheckBox1;   // "启用IC卡"
    QComboBox* ComboBox1;   // card kind
    QComboBox* ComboBox2;   // reader port
    QLineEdit* Edit1;       // card code
    QLabel* Label_Note;     // the red note beside the code box
    QLabel* Label_Hint;     // reader and shortcut
    QPushButton* Button1;   // "保存"
    QPushButton* Button2;   // "退出"
};

}   // namespace qm
