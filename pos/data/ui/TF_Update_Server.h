#pragma once
// "下载服务器数据" (Ctrl+3 at the checkout): the download with its six choices.
#include "pos/data/ui/PosDialog.h"

class QPushButton;

namespace qm::pos {

class UpdatePanel;

class TF_Update_Server : public PosDialog {
    Q_OBJECT
public:
    explicit TF_Update_Server(QWidget* parent = nullptr);

    UpdatePanel* Panel;
    QPushButton* Button_Start;   // "开始下载(F5)"
    QPushButton* Button_Exit;    // "退出(F4)"

    void startClick();

protected:
    bool onF5() override;
    bool functionKey(int key) override;
};

// Ctrl+3: creates the dialog, shows it modally and frees it.
void openUpdateServer(QWidget* parent);

}   // namespace qm::pos
