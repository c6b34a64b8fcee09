#pragma once
// Warehouses: the list "仓库设置" and its editor. Saves and deletes are the server's
// (Update_Ware, Delete_Ware); the signed-in operator's warehouse list follows at once.
#include "backoffice/settings/ListForm.h"

class QLineEdit;
class QPushButton;

namespace qm {

class TF_Set_Ware_Add : public FormBase {
    Q_OBJECT
public:
    // zt 1 new, 2 rename of oldName.
    explicit TF_Set_Ware_Add(int zt, const QString& oldName = {}, QWidget* parent = nullptr);
    QLineEdit* Edit1;
    QPushButton* Button1;   // "保存"
    QPushButton* Button2;   // "退出"
    int zt;
    QString oldName;
    QString savedName;   // the trimmed name, after OK
    void Button1Click();
};

class TF_Set_WareHouse : public ListForm {
    Q_OBJECT
public:
    explicit TF_Set_WareHouse(QWidget* parent = nullptr);
    void addClick();
    void changeClick();
    void deleteClick();

private:
    void edit(bool change);
};

}   // namespace qm
