#pragma once
// 库存盘点: the three-step count of one warehouse (TF_KcPd), the dialog that makes a new
// stocktake from the stock (TF_PdNew) and the one that reopens a stocktake saved open
// (TF_OpenPD). The count list and its packets live in StocktakeCount.
#include "backoffice/inventory/StocktakeCount.h"
#include "core/forms/FormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qm {

class DataGrid;
class NumericEdit;

class TF_PdNew : public FormBase {
    Q_OBJECT
public:
    explicit TF_PdNew(QWidget* parent = nullptr);
    inventory::NewStocktake choice() const;
    void confirmChoice();

    QComboBox* ComboBox_ck;
    QComboBox* ComboBox_lx;
    QCheckBox* CheckBox_sl;
    QComboBox* ComboBox_slbj;
    NumericEdit* Edit_sl;
    QCheckBox* CheckBox_je;
    QComboBox* ComboBox_jebj;
    NumericEdit* Edit_je;
    QRadioButton* RadioButton_zero;
    QRadioButton* RadioButton_record;
    QRadioButton* RadioButton_plain;
    QRadioButton* RadioButton_serial;
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;
};

class TF_OpenPD : public FormBase {
    Q_OBJECT
public:
    explicit TF_OpenPD(QWidget* parent = nullptr);
    ~TF_OpenPD() override;
    void query();
    void choose();
    void remove();
    QString chosenNumber() const { return m_number; }
    QString chosenWarehouse() const { return m_warehouse; }
    QString chosenDate() const { return m_date; }
    QString chosenEmployee() const { return m_employee; }

    QComboBox* ComboBox_ck;
    DataGrid* DBGrid1;
    QPushButton* Button_Choose;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit;
    DataSet CDS;

private:
    QString m_number, m_warehouse, m_date, m_employee;
};

class TF_KcPd : public FormBase {
    Q_OBJECT
public:
    explicit TF_KcPd(QWidget* parent = nullptr);
    ~TF_KcPd() override;

    void newStocktake();
    void openStocktake();
    void save();
    void post();
    void voidStocktake();
    void nextStep();
    void priorStep();
    void search(const QString& text);
    void enterQuantity();
    int step() const;

    QLabel* Label_ck;
    QLabel* Label_rq;
    QLabel* Label_djh;
    QComboBox* ComboBox_jbr;
    QLineEdit* Edit_cx;
    NumericEdit* Edit_sl;
    QPushButton* Button_New;
    QPushButton* Button_Open;
    QPushButton* Button_Save;
    QPushButton* Button_Void;
    QPushButton* Button_Print;
    QPushButton* Button_Export;
    QPushButton* Button_Exit;
    QPushButton* Button_Prior;
    QPushButton* Button_Next;
    QPushButton* Button_Post;
    QRadioButton* RadioButton1;   // 只修正盘点的商品
    QRadioButton* RadioButton2;   // 未盘商品按0库存修正
    QStackedWidget* Steps;
    DataGrid* DBGrid1;
    DataGrid* DBGrid2;
    DataGrid* DBGrid3;
    DataSet CDS_Pd;
    DataSet CDS_Wp;
    DataSet CDS_Yk;

protected:
    bool onEscape() override;
    bool onF8() override;
    bool onF9() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool mayReplace(const QString& question);
    void clearAll();
    void showSerials(bool on);
    void showStep(int index);
    bool checkHeader();
    inventory::StocktakeHeader header() const;
    bool m_inCount = false;   // the window itself is writing the count list
};

} // namespace qm
