#pragma once
// 序列号库存情况: the serial units in stock with their age, and the editor of a unit's colour,
// configuration and cost (TF_xgxx), for one unit or every unit of the goods in stock.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class CheckListCombo;
class DataGrid;
class NumericEdit;

class TF_xgxx : public FormBase {
    Q_OBJECT
public:
    explicit TF_xgxx(QWidget* parent = nullptr);
    // Filled from the current row of a serial list (p_id, p_name, p_gn, CH, YS, PZ, dj).
    void fill(DataSet& row);
    // The update for the row (Auto_ID) or, with the box ticked, for every unit of the goods in
    // stock in every warehouse.
    QString updateSql(qint64 autoId, const QString& goodsId) const;
    void saveConfigurations();

    QLineEdit* Edit1;            // 商品编码
    QLineEdit* Edit2;            // 商品名称
    QLineEdit* Edit3;            // 主要功能
    QLineEdit* Edit4;            // 序列号
    QComboBox* ComboBox1;        // 颜色
    CheckListCombo* ComboBox2;   // 配置
    NumericEdit* Edit5;          // 成本单价
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button_Edit;
    QWidget* Panel1;   // 编辑基本配置
    QPlainTextEdit* Memo1;
    QPushButton* Button_PanelSave;
    QPushButton* Button_PanelExit;

protected:
    bool onF5() override;
};

// The 修改信息 command on the current row of a serial list: right, editor, update, re-query,
// the edited row current again. query re-reads the list.
void editSerialInfo(DataSet& list, const std::function<void()>& query, QWidget* parent);

class TF_kc_chkcqk : public FormBase {
    Q_OBJECT
public:
    explicit TF_kc_chkcqk(QWidget* parent = nullptr);
    ~TF_kc_chkcqk() override;
    void query();
    void edit();

    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Edit;
    QPushButton* Button_Exit;
    DataGrid* DBGrid1;
    DataSet CDS;
};

}   // namespace qm
