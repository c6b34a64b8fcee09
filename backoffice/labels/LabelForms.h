#pragma once
// Barcode labels: the goods list with its label counts (TF_Set_BarCode, a tab of the main
// window), the count dialog TF_TM_SL and the layout and content settings TF_TM_SetReport.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace qm {

class DataGrid;
namespace report {
class Report;
}

class TF_TM_SL : public FormBase {
    Q_OBJECT
public:
    explicit TF_TM_SL(QWidget* parent = nullptr);

    QLabel* Label2;        // name
    QLabel* Label4;        // unit
    QLabel* Label6;        // code
    QLabel* Label8;        // 规格型号
    QLabel* Label10;       // model
    QLineEdit* AdvEdit1;   // count
    QPushButton* Button1;
    QPushButton* Button2;

    void Button1Click();

protected:
    bool onF5() override;
};

class TF_TM_SetReport : public FormBase {
    Q_OBJECT
public:
    explicit TF_TM_SetReport(QWidget* parent = nullptr);

    QComboBox* AdvComboBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLabel* Label2;   // "设计条码报表"
    QPushButton* Button1;
    QPushButton* Button2;

    void Button1Click();
    // Opens the designer on the chosen layout, or on a new A4 portrait one.
    void designLayout();

protected:
    bool onF5() override;
};

class TF_Set_BarCode : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_BarCode(QWidget* parent = nullptr);
    ~TF_Set_BarCode() override;

    QPushButton* ToolButton1;    // 条码设置
    QPushButton* ToolButton2;    // 打印条码
    QPushButton* ToolButton3;    // 退出
    QLineEdit* Edit1;            // category
    QToolButton* SpeedButton1;   // ">"
    QLineEdit* Edit2;            // code or name
    QPushButton* Button1;        // 查询
    QPushButton* Button2;        // 设置数量
    QPushButton* Button3;        // 清除数量
    QCheckBox* CheckBox1;        // 只显示有数量的记录
    QWidget* Panel1;             // the category panel
    QTreeWidget* RzTreeView1;
    DataGrid* DBGrid1;
    DataSet CDS_Tm;

    void query();
    void chooseCategory();
    void setCount();
    void clearCurrent();
    void clearAll();
    // The labels of the rows as shown, into the layout's preview; false when nothing was shown.
    bool printLabels();

    // Where the prepared labels go; default: the report engine's preview.
    using Preview = std::function<void(report::Report& report)>;
    static void setPreview(Preview preview);

private:
    QString m_codes;   // the category's codes, quoted; empty: every category
};

}   // namespace qm
