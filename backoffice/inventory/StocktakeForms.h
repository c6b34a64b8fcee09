#pragma once
// 库存盘点: the three-step count of one warehouse (TF_KcPd), the dialog that makes a new
// stocktake from the stock (TF_PdNew) and the one that reopens a stocktake saved open
// (TF_OpenPD), and the import of counted quantities from a workbook (TF_KcPd_in). The count
// list and its packets live in StocktakeCount, the import's run in StocktakeImport.
#include "backoffice/inventory/StocktakeCount.h"
#include "core/forms/FormBase.h"
#include "platform/workbook/Workbook.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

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
    QComboBox* ComboBox_czy;
    QCheckBox* CheckBox_rq;   // 盘点时间
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_Query;
    QPushButton* Button_More;   // 更多查询
    DataGrid* DBGrid1;
    QPushButton* Button_Choose;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit;
    DataSet CDS;

protected:
    bool onEnter(QWidget* focused) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_number, m_warehouse, m_date, m_employee;
};

// 导入商品: counts the rows of the stocktake's list that a workbook names; never adds goods.
class TF_KcPd_in : public FormBase {
    Q_OBJECT
public:
    TF_KcPd_in(DataSet* countList, const QString& warehouse, QWidget* parent = nullptr);
    // The workbook read once; false (with the message shown) when it cannot be.
    bool openFile(const QString& path);
    // The checks, then the run into the log page; false when a check refused.
    bool import();

    QStackedWidget* PageControl1;
    QComboBox* ComboBox_ck;
    QLineEdit* Edit_File;
    QLabel* Label_Code;
    QComboBox* ComboBox_Code;
    QComboBox* ComboBox_Sl;
    QRadioButton* RadioButton1;   // 导入无序列号商品
    QRadioButton* RadioButton2;   // 导入有序列号商品
    QPushButton* Button_Import;
    QPlainTextEdit* Memo1;

private:
    DataSet* m_list;
    workbook::Table m_sheet;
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
    // Up and Down in the search box: the previous or next row the search shows.
    void moveVisible(int step);
    void enterQuantity();
    void importCounts();
    // F2: the small menu at 新建 ("空盘点单", "带商品盘点单").
    void dropNewMenu();
    void removeRow();
    void queryHistory();
    int step() const;

    QTabWidget* PageControl1;   // 商品盘点, 历史盘点单

    QLabel* Label_ck;
    QLabel* Label_rq;
    QLabel* Label_djh;
    QComboBox* ComboBox_jbr;
    QLineEdit* Edit_cx;
    NumericEdit* Edit_sl;
    QPushButton* Button_New;
    QPushButton* Button_Open;
    QPushButton* Button_Import;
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
    QMenu* PopupMenu_New;
    QMenu* PopupMenu1;   // the count grid's
    DataSet CDS_Pd;
    DataSet CDS_Wp;
    DataSet CDS_Yk;

    // 历史盘点单
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox_ck;
    QComboBox* ComboBox_czy;
    QPushButton* Button_Query;
    QMenu* PopupMenu2;
    DataGrid* DBGrid4;
    DataSet CDS_Ls;

protected:
    bool onEscape() override;
    bool onF8() override;
    bool onF9() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildHistoryPage();
    DataGrid* stepGrid() const;
    bool mayReplace(const QString& question);
    void clearAll();
    void showSerials(bool on);
    void showStep(int index);
    bool checkHeader();
    inventory::StocktakeHeader header() const;
    // The current row counted with what was typed into the quantity box or its 盘点数量 cell;
    // false when the list is empty or the text holds no number.
    bool countCurrentRow(const QString& typed);
    void countRow(int row, const QString& typed);
};

}   // namespace qm
