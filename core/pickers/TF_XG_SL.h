#pragma once
// "修改商品": one goods line already on a document. The calling form fills the boxes from its
// line, disables what the document does not let change, shows it and after OK writes the
// boxes back (applyLineEdit). The configuration list editor stores the shared list at once,
// whatever the dialog's result.
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PickerLogic.h"
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qm {

class CheckListCombo;
class NumericEdit;

class TF_XG_SL : public LineDialog {
    Q_OBJECT
public:
    explicit TF_XG_SL(QWidget* parent = nullptr);

    void save();        // 保存(F5)
    void editList();    // 编辑内容
    void storeList();   // the editor's 保存
    QStringList configurationChoices() const;
    // The boxes as the calling form reads them back.
    LineEditResult editResult() const;

    QLabel* Label2 = nullptr;                   // goods code
    QLabel* Label4 = nullptr;                   // goods name
    QLabel* Label6 = nullptr;                   // function text
    NumericEdit* AdvEdit2 = nullptr;            // price
    NumericEdit* AdvEdit1 = nullptr;            // discount
    NumericEdit* AdvEdit3 = nullptr;            // quantity
    NumericEdit* AdvEdit4 = nullptr;            // amount
    QLineEdit* AdvEdit5 = nullptr;              // remark
    QLineEdit* AdvEdit6 = nullptr;              // serial number
    QComboBox* AdvComboBox1 = nullptr;          // colour
    CheckListCombo* CheckListEdit1 = nullptr;   // configuration
    QToolButton* SpeedButton1 = nullptr;        // 编辑内容
    QWidget* Panel2 = nullptr;                  // 编辑基本配置
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;   // 保存 (list editor)
    QPushButton* Button2 = nullptr;   // 退出 (list editor)

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    void showEvent(QShowEvent* event) override;

private:
    void amountChanged();
};

}   // namespace qm
