#pragma once
// 序列号变更: the log of serial changes and the dialog that replaces a serial number in the
// whole ledger (TF_chbg_add).
#include "backoffice/inventory/SerialQueries.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qm {

class DataGrid;

class TF_chbg_add : public FormBase {
    Q_OBJECT
public:
    explicit TF_chbg_add(QWidget* parent = nullptr);
    // Enter in the old-serial box: the lookup; in the new-serial box: the free test.
    bool lookUp();
    bool testFree();
    void save();

    QLineEdit* Edit1;   // 要更换的序列号
    QLineEdit* Edit2;   // 更换后的序列号
    QLineEdit* Edit3;   // 更换备注信息
    QLineEdit* Edit4;   // 序列号 (shown)
    QLineEdit* Edit5;   // 商品编号
    QLineEdit* Edit6;   // 商品名称
    QLineEdit* Edit7;   // 颜色
    QLineEdit* Edit8;   // 影响单据
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    bool onF5() override;

private:
    void show(const inventory::SerialFound& found);
    inventory::SerialFound m_found;
};

class TF_chbg : public FormBase {
    Q_OBJECT
public:
    explicit TF_chbg(QWidget* parent = nullptr);
    ~TF_chbg() override;
    void query();
    void add();
    void remove();

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QLineEdit* Edit1;
    QPushButton* Button_Query;
    QPushButton* Button_Add;
    QPushButton* Button_Delete;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    DataGrid* DBGrid1;
    DataSet CDS;
};

}   // namespace qm
