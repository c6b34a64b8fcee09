#pragma once
// 快递或物流信息: the couriers of the operator's branch. A tab of the main window (menu
// 快递或物流设置).
#include "backoffice/settings/ListForm.h"

namespace qm::documents {

class TF_Kdxx : public ListForm {
    Q_OBJECT
public:
    explicit TF_Kdxx(QWidget* parent = nullptr);

    bool Open_Kdxx();
    void add();
    void change();
    void remove();

    QPushButton* Button_Add;
    QPushButton* Button_Edit;
    QPushButton* Button_Delete;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
};

}   // namespace qm::documents
