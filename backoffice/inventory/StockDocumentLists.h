#pragma once
// The saved stock documents of a date range: the transfer list TF_KC_ChangeCX
// ("F_KC_ChangeCX") and the loss and overage list TF_BsByCX ("F_BsByCX"). One document a row
// above, the lines of the current one below; export, print, and the document's own print.
#include "backoffice/inventory/StockDocumentQueries.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace qm {

class StockDocumentListForm : public FormBase {
    Q_OBJECT
public:
    void query();          // 查询
    void loadLines();      // the lines of the current document
    void exportList();     // 导出 (F2)
    void printList();      // 打印 (F3)
    void viewDocument();   // 查看单据 (F4)
    void exportLines();    // 导出 of the lower grid
    void datePreset(int zt);

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QComboBox* warehouse = nullptr;         // AdvComboBox_ck1 / AdvComboBox_ck
    QComboBox* AdvComboBox_ck2 = nullptr;   // transfers only
    QComboBox* AdvComboBox_jbr = nullptr;
    QComboBox* AdvComboBox_zt = nullptr;   // losses and overages only
    QPushButton* BitBtn1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;   // 更多查询
    QLabel* Label_djh = nullptr;
    QLabel* StatusBar1 = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    DataGrid* DBGridEh2 = nullptr;
    DataSet CDS_Dj;
    DataSet CDS_MX;

protected:
    explicit StockDocumentListForm(inventory::StockDocumentList list, QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    bool onEscape() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    inventory::StockDocumentFilter filter() const;
    inventory::StockDocumentList m_list;
    bool m_started = false;
};

class TF_KC_ChangeCX : public StockDocumentListForm {
    Q_OBJECT
public:
    explicit TF_KC_ChangeCX(QWidget* parent = nullptr)
        : StockDocumentListForm(inventory::StockDocumentList::Transfers, parent)
    {}
};

class TF_BsByCX : public StockDocumentListForm {
    Q_OBJECT
public:
    explicit TF_BsByCX(QWidget* parent = nullptr)
        : StockDocumentListForm(inventory::StockDocumentList::LossesAndOverages, parent)
    {}
};

}   // namespace qm
