#pragma once
// Member types: the list "会员类型设置" (a docked tab) and the editor "添加会员类型" /
// "修改会员类型". The server stores them (Update_hylx, Delete_hylx) and carries a rename into
// the members and the type's goods factors.
#include "backoffice/settings/ListForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class NumericEdit;

class TF_M_TypeBasic : public FormBase {
    Q_OBJECT
public:
    // tag: the type's id, 0 for a new type.
    explicit TF_M_TypeBasic(QWidget* parent = nullptr, qint64 tag = 0);

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    // "保存": true when the server stored the type (the editor then closes with OK).
    bool save();

    // Kept by the opener: the type's name before the change (the member centre reads it back).
    QString M_T_Name;

    QLineEdit* Edit1;       // "类型名称："
    NumericEdit* Edit2;     // "折 扣 率："
    NumericEdit* Edit3;     // range start
    NumericEdit* Edit4;     // range end
    NumericEdit* Edit5;     // yuan per point
    QLabel* Label_Note;     // what the range does
    QPushButton* Button1;   // "保存"
    QPushButton* Button2;   // "退出"

private:
    qint64 m_tag;
};

// The editor in change mode on the current row of a list of Member_Type rows; true after OK
// (the server stored the type).
bool changeMemberType(QWidget* parent, const DataSet& types, const std::function<int(TF_M_TypeBasic&)>& show);

class TF_member_hylx : public ListForm {
    Q_OBJECT
public:
    explicit TF_member_hylx(QWidget* parent = nullptr);

    void addClick();
    void changeClick();
    void deleteClick();

    // The editor's modal loop; tests answer it in place of the operator.
    std::function<int(TF_M_TypeBasic&)> showEditor = [](TF_M_TypeBasic& e) { return e.exec(); };
};

}   // namespace qm
