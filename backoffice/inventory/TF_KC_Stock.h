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

namespace inventory {
class CategoryBox;
class CategoryTree;
}   // namespace inventory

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

    enum Tab { StockTab, DistributionTab, MovementTab, WarehouseTab, CategoryTab, SerialStockTab, SerialTab };

    void queryStock();
    void queryDistribution();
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
    // The goods commands on the current row of tabs 0 to 2 (nothing elsewhere).
    void showDetail();
    void showSerials();
    void showDistribution();

    QTabWidget* RzPageControl1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    DataGrid* DBGrid1;
    inventory::CategoryBox* ComboBox_Type1;
    QComboBox* ComboBox3;
    QLineEdit* Edit3;
    QPushButton* Button3;
    DataGrid* DBGrid3;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    DataGrid* DBGrid2;
    inventory::CategoryBox* ComboBox_Type2;
    QComboBox* ComboBox4;
    QPushButton* Button4;
    DataGrid* DBGrid4;
    inventory::CategoryBox* ComboBox_Type5;
    QPushButton* Button5;
    DataGrid* DBGrid5;
    QComboBox* ComboBox6;
    QLineEdit* Edit6;
    inventory::CategoryBox* ComboBox_Type6;
    QPushButton* Button6;
    DataGrid* DBGrid6;
    QLineEdit* Edit7;
    QPushButton* Button7;
    DataGrid* DBGrid7;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Mx;
    QPushButton* Button_Batch;
    QPushButton* Button_Fb;
    QPushButton* Button_Cb;
    QPushButton* Button_Exit;
    QMenu* PopupMenu1;
    inventory::CategoryTree* Panel_Tree;
    DataSet CDS1, CDS2, CDS3, CDS4, CDS5, CDS6, CDS7;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool onF5() override;

private:
    void buildStockPage();
    void buildMovementPage();
    void buildSummaryPages();
    void buildSerialPages();
    // The query runs from its button, from Enter in its search box, on choosing a warehouse.
    void queryBy(void (TF_KC_Stock::*query)(), QPushButton* button, QLineEdit* search, QComboBox* warehouses);
    // Tabs 0 and 3 to 6 under the form and the operator, the movement summary under the form.
    void restoreLayouts();
    void saveLayouts();
    DataGrid* activeGrid() const;
    void tabChanged(int index);
    void buildMenus();
    void categoryChosen(inventory::CategoryBox* box);
    struct RowGoods {
        QString id;
        QString name;
        double quantity = 0;
        QComboBox* warehouses = nullptr;
    };
    bool currentGoods(RowGoods& goods);
};

}   // namespace qm
