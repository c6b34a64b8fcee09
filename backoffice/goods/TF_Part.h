#pragma once
// "商品信息": the goods of the chosen categories and every goods command, docked as the tab
// "F_Part" of the main window.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm {

class DataGrid;
class StatusPanes;
class TF_PartBasic;
namespace goods {
class GoodsCategories;
}

class TF_Part : public FormBase {
    Q_OBJECT
public:
    explicit TF_Part(QWidget* parent = nullptr);
    ~TF_Part() override;

    // The list query with the search text, the stopped-goods box and SelectID.
    void query();
    QString T_SQL_Str;
    QString SelectID;
    // The tree selection as a category filter, then the query.
    void chooseCategory(QTreeWidgetItem* node);

    void toggleCategories();   // F2
    void addGoods();           // F3
    void changeGoods();        // F4
    void deleteGoods();        // F5
    void changePrices();       // F6
    void exportGoods();        // F7
    void importGoods();        // F8
    void printGoods();         // F9
    void toggleStopUse();
    void changeCode();
    void toggleStockDetail();
    void stopZeroStock();
    // The selected rows of the goods grid moved to the category of the node.
    void moveToCategory(QTreeWidgetItem* node, const QList<int>& rows);

    // Shows the list's modal dialogs (editor, batch price, code change, import); exec()
    // when empty. A test puts its own driver here.
    std::function<int(QDialog*)> showModal;

    DataSet CDS_Spxx;
    DataSet CDS_Kcmx;
    QTreeWidget* RzTreeView1;
    QWidget* Panel_Tree;
    QLineEdit* Edit_Search;
    QCheckBox* CheckBox_Stop;
    DataGrid* DBGrid1;
    DataGrid* DBGrid2;
    QPushButton* Btn_Categories;
    QAction* Action_StopUse;
    QAction* Action_StockDetail;
    StatusPanes* StatusBar1;

protected:
    bool onF5() override;
    bool onF8() override;
    bool onF9() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int runModal(QDialog* dialog);
    void loadStockDetail();
    void locateCode(const QString& code);
    void copyTreeBack(const TF_PartBasic& editor);
    QString currentCode() const;
    goods::GoodsCategories* m_categories;
    QMenu* m_menu;
    bool m_treeLoaded = false;
};

// Registers the goods forms the main window and the settings frame open by class name.
void registerGoodsForms();

}   // namespace qm
