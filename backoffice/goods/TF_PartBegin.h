#pragma once
// Opening stock: the list of stocked goods with their stock in a chosen warehouse
// ("商品期初建账") and the entry dialog for one goods ("期初库存录入").
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class CheckListCombo;
class DataGrid;
class NumericEdit;
class StatusPanes;

class TF_PartBeginAdd : public FormBase {
    Q_OBJECT
public:
    explicit TF_PartBeginAdd(QWidget* parent = nullptr);

    QLabel* Label_Code;
    QLabel* Label_Name;
    NumericEdit* Edit_Sl;     // 期初数量：
    NumericEdit* Edit_Cb;     // 成本价格：
    NumericEdit* Edit_Zje;    // 库存总值： (read-only)
    QCheckBox* CheckBox_Ch;   // 输入序列号
    QGroupBox* GroupBox_Ch;
    QLineEdit* Edit_Ch;            // 序列号：
    NumericEdit* Edit_Dj;          // 成本：
    QComboBox* ComboBox_Ys;        // 颜色：
    CheckListCombo* ComboBox_Pz;   // 配置：
    QCheckBox* CheckBox_Lock;      // 锁定下列内容
    QPushButton* Btn_Add;
    QPushButton* Btn_Save;
    QPushButton* Btn_Exit;
    DataGrid* DBGrid1;
    DataSet CDS_CH;
    DataSet CDS_Spxx;

    // What the list hands over: goods, warehouse, unit.
    QString goodsId, warehouse, unit;

    void setSerialEntry(bool on);
    void addSerial();
    void save();

protected:
    bool onEnter(QWidget* focused) override;

private:
    void recomputeTotal();
    void fromSerials();
    bool m_filling = false;
};

class TF_PartBegin : public FormBase {
    Q_OBJECT
public:
    explicit TF_PartBegin(QWidget* parent = nullptr);
    ~TF_PartBegin() override;

    QComboBox* ComboBox_Ware;   // 选择建账仓库：
    QLineEdit* Edit_Search;     // 请输入商品编码或名称：
    DataGrid* DBGrid1;
    StatusPanes* StatusBar1;
    DataSet CDS_Begin;

    void query();
    void openEntry();   // 期初建账 (F2)
    // Tests answer the entry dialog here instead of running its modal loop.
    std::function<int(TF_PartBeginAdd&)> showEntry;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

void registerOpeningStockForms();

}   // namespace qm
