#pragma once
// "数据上传" (Ctrl+2 at the checkout, and the closing reminder): the upload of the offline sales
// with its log and progress bar.
#include "pos/data/ui/PosDialog.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qm::pos {

class TF_Data_Update : public PosDialog {
    Q_OBJECT
public:
    explicit TF_Data_Update(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    QPushButton* Button_Start;   // "开始上传(F5)"
    QPushButton* Button_Exit;    // "退出(Esc)"

    // The run over this dialog's log and progress bar.
    void Data_Upload();

protected:
    bool onF5() override;
    bool functionKey(int) override { return false; }
};

// Creates the dialog, shows it modally and frees it.
void openDataUpdate(QWidget* parent);

}   // namespace qm::pos
