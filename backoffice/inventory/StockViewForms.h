#pragma once
// The stock views beside the stock query: the goods ledger (TF_KC_MX), the movement summary
// (TF_kc_jxcbdqk), the stock distribution with its pie chart and cross table (TF_kc_kcfbqk),
// the serial units and the distribution of one goods item (TF_Batch, TF_KC_FB) and the
// movements of a serial number (TF_chcx).
#include "backoffice/inventory/StockQueries.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

class QChartView;
class QPieSeries;

namespace qm {

class DataGrid;

namespace inventory {
class CategoryBox;
class CategoryTree;

// The cross table of a warehouse drop-down and a search box into cds and its grid; nothing
// when the drop-down holds only "所有仓库", the previous rows when the query fails.
void queryCrossTable(const QComboBox* warehouses, QLineEdit* search, DataSet& cds, DataGrid* grid);

// The cross table's page added to tabs under the caption: warehouse drop-down ComboBox<n>,
// search box Edit<n>, "查询" Button<n> and the grid DBGrid<n> over cds, whose layout is made
// here from the drop-down's warehouses.
struct CrossTablePage {
    QComboBox* warehouses;
    QLineEdit* search;
    QPushButton* query;
    DataGrid* grid;
};
CrossTablePage addCrossTablePage(QTabWidget* tabs, const QString& caption, int n, DataSet& cds);
}   // namespace inventory

// 商品明细: every ledger movement of one goods item in a period.
class TF_KC_MX : public FormBase {
    Q_OBJECT
public:
    explicit TF_KC_MX(QWidget* parent = nullptr);
    ~TF_KC_MX() override;
    // Set by the opener before the dialog is shown; nothing is queried yet.
    void setGoods(const QString& goodsId, const QString& goodsName, int warehouseIndex, double quantity);
    void query();
    void viewDocument();

    QLabel* Label_Name;
    QLabel* Label_Sl;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox1;   // warehouse
    QComboBox* ComboBox2;   // 单据类型
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Exit;
    QMenu* PopupMenu1;
    DataGrid* DBGrid1;
    DataSet CDS;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_goodsId;
};

// Opens the goods ledger modally for a row: the goods, the opener's warehouse position and the
// stock quantity kept to four decimals.
void showGoodsLedger(const QString& goodsId, const QString& goodsName, int warehouseIndex, double quantity,
                     QWidget* parent);

// 进销存变动情况: the movement summary of a period.
class TF_kc_jxcbdqk : public FormBase {
    Q_OBJECT
public:
    explicit TF_kc_jxcbdqk(QWidget* parent = nullptr);
    ~TF_kc_jxcbdqk() override;
    void query();
    void showDetail();

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    inventory::CategoryBox* ComboBox_Type;
    inventory::CategoryTree* Panel_Tree;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Mx;
    QPushButton* Button_Exit;
    QMenu* PopupMenu1;
    DataGrid* DBGrid1;
    DataSet CDS;
};

// 库存分布情况: the warehouse totals as a table or a pie chart, and the cross table.
class TF_kc_kcfbqk : public FormBase {
    Q_OBJECT
public:
    explicit TF_kc_kcfbqk(QWidget* parent = nullptr);
    ~TF_kc_kcfbqk() override;
    void queryTotals();
    void queryCrossTable();
    void rebuildChart();
    void exportGrid();
    void printGrid();
    // The slices as shown: "name percentage%".
    QStringList sliceLabels() const;

    QTabWidget* RzPageControl1;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QRadioButton* RadioButton_Table;
    QRadioButton* RadioButton_Chart;
    QRadioButton* RadioButton_Sl;
    QRadioButton* RadioButton_Cb;
    QRadioButton* RadioButton_Je;
    DataGrid* DBGrid1;
    QWidget* Panel_Chart;
    QChartView* ChartView1;
    QComboBox* ComboBox2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    DataGrid* DBGrid2;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    DataSet CDS1, CDS2;

private:
    QPieSeries* m_series;
    DataGrid* activeGrid() const;
};

// 商品序列号查询: the serial units of one goods item in stock.
class TF_Batch : public FormBase {
    Q_OBJECT
public:
    TF_Batch(const QString& warehouseText, const QString& goodsId, const QString& goodsName,
             const inventory::StockFilter& warehouses, QWidget* parent = nullptr);
    ~TF_Batch() override;
    void viewDocument();

    QLabel* Label_Ck;
    QLabel* Label_Id;
    QLabel* Label_Name;
    DataGrid* DBGrid1;
    DataSet CDS;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// 商品分布: the stock of one goods item in the operator's warehouses and its sales figures.
class TF_KC_FB : public FormBase {
    Q_OBJECT
public:
    TF_KC_FB(const QString& goodsId, const QString& goodsName, QWidget* parent = nullptr);
    ~TF_KC_FB() override;

    QLabel* Label_Name;
    DataGrid* DBGrid1;
    DataGrid* DBGrid2;
    DataSet CDS1, CDS2;
};

// 序列号变动查询: every ledger movement of a serial number.
class TF_chcx : public FormBase {
    Q_OBJECT
public:
    explicit TF_chcx(QWidget* parent = nullptr);
    ~TF_chcx() override;
    void query();
    void viewDocument();

    QLineEdit* Edit1;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Exit;
    DataGrid* DBGrid1;
    DataSet CDS;
};

}   // namespace qm
