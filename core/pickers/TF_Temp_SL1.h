#pragma once
// "输入数量" for goods coming in: price, quantity and remark, and for serial goods the serial
// numbers, typed or scanned one by one or pasted as a list, each with its price, colour and
// configuration. The goods picker fills it, shows it and on OK reads the fields and
// ClientDataSet1 (ch, dj, ys, pz, newest first).
#include "core/pickers/LineDialogParts.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace qm {

class DataGrid;
class CheckListCombo;
class NumericEdit;

class TF_Temp_SL1 : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Temp_SL1(QWidget* parent = nullptr);
    ~TF_Temp_SL1() override;

    // Ticked in the configuration list once the list is loaded.
    void setConfigurationPreset(const QString& text) { m_configurationPreset = text; }

    DataSet ClientDataSet1;

    // Actions as the buttons and keys run them.
    void addSerial();   // single entry
    void saveBatch();   // "保存序列号"
    void deleteRow();   // "删除"
    void deleteAll();   // "删除所有"
    void save();        // "保存(F5)"

    QLabel* Label_spbh = nullptr;               // goods code
    QLabel* Label_spmc = nullptr;               // goods name
    QLabel* Label_zypz = nullptr;               // basic configuration
    QLabel* Label_jj = nullptr;                 // "进价：" (the picker may relabel it)
    NumericEdit* AdvEdit1 = nullptr;            // price
    NumericEdit* AdvEdit2 = nullptr;            // quantity
    NumericEdit* AdvEdit3 = nullptr;            // amount
    QLineEdit* AdvEdit4 = nullptr;              // remark
    QToolButton* SpeedButton1 = nullptr;        // other prices
    QCheckBox* CheckBox1 = nullptr;             // 该商品有序列号
    QGroupBox* GroupBox2 = nullptr;             // 序列号录入
    QRadioButton* RadioButton1 = nullptr;       // 单个
    QRadioButton* RadioButton2 = nullptr;       // 批量
    NumericEdit* AdvEdit5 = nullptr;            // serial price
    QComboBox* AdvComboBox1 = nullptr;          // colour
    CheckListCombo* CheckListEdit1 = nullptr;   // configuration
    QStackedWidget* Pages = nullptr;            // single / batch entry
    QLineEdit* AdvEdit6 = nullptr;              // serial number
    QToolButton* SpeedButton2 = nullptr;        // 添加序列号
    QCheckBox* CheckBox2 = nullptr;             // 锁定下列内容
    QPushButton* Button3 = nullptr;             // 编辑序列号
    QPushButton* Button4 = nullptr;             // 保存序列号
    QLabel* Label_pl = nullptr;                 // count beside the batch buttons
    QWidget* Panel_pl = nullptr;                // the text area panel
    QLabel* Label_count = nullptr;              // 共N个序列号
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button5 = nullptr;   // 保存 (panel)
    QPushButton* Button6 = nullptr;   // 退出 (panel)
    DataGrid* DBGridEh1 = nullptr;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    void showEvent(QShowEvent* event) override;

private:
    void priceChanged();
    void serialSwitched();
    void countRows();
    void loadLists();

    bool m_shownOnce = false;
    QString m_configurationPreset;
    QWidget* m_top = nullptr;
};

}   // namespace qm
