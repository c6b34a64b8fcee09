#pragma once
// 库存综合查询: the stock of every goods item, the totals per warehouse and per category, and
// the ledger rows of a serial number; export, print and the average-cost change. A tab of the
// main window, opened by F3.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace qm {

class DataGrid;
class NumericEdit;

// 调整均价: the new average cost of the current row in the chosen warehouse.
class TF_ChangeCB : public FormBase {
    Q_OBJECT
public:
    TF_ChangeCB(const QString& goodsId, const QString& goodsName, const QString& warehouse, double cost,
                QWidget* parent = nullptr);
    double newCost() const;
    NumericEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
};

class TF_KC_Stock : public FormBase {
    Q_OBJECT
public:
    explicit TF_KC_Stock(QWidget* parent = nullptr);
    ~TF_KC_Stock() override;

    enum Tab { StockTab, MovementTab, WarehouseTab, CategoryTab, SerialStockTab, SerialTab };

    void queryStock();
    void queryMovements();
    void queryWarehouses();
    void querySerialStock();
    void queryCategories();
    void querySerials();
    void exportGrid();
    void printGrid();
    void changeCost();
    void copyField(const QString& field);
    void disableGoods();

    QTabWidget* RzPageControl1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    DataGrid* DBGrid1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    DataGrid* DBGrid2;
    QComboBox* ComboBox4;
    QPushButton* Button4;
    DataGrid* DBGrid4;
    QPushButton* Button5;
    DataGrid* DBGrid5;
    QComboBox* ComboBox6;
    QLineEdit* Edit6;
    QPushButton* Button6;
    DataGrid* DBGrid6;
    QLineEdit* Edit7;
    QPushButton* Button7;
    DataGrid* DBGrid7;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Cb;
    QPushButton* Button_Exit;
    QMenu* PopupMenu1;
    DataSet CDS1, CDS2, CDS4, CDS5, CDS6, CDS7;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Tabs 0 and 3 to 6 under the form and the operator, the movement summary under the form.
    void restoreLayouts();
    void saveLayouts();
    DataGrid* activeGrid() const;
    void tabChanged(int index);
};

} // namespace qm
