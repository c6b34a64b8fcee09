#pragma once
// What the stock views' forms share: the warehouse drop-down, the preset-period button, the
// list grids and their columns, and the category boxes with the category tree they open.
#include "backoffice/inventory/StockQueries.h"
#include "core/forms/DataGrid.h"
#include <QFrame>
#include <QList>
#include <QString>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace qm {
class DataSet;
}

namespace qm::inventory {

// "所有仓库" first and current, then the operator's warehouses.
QComboBox* warehouseBox(QWidget* parent, const char* name);
// The dialogs' row: Button1 (accepting) and Button2 (cancelling) at the right.
QHBoxLayout* dialogButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                           const QString& cancelText);
// "更多查询" with a preset menu: sets both dates and clicks query. The presets are those of
// Set_Select_Date (今天, 昨天, 前天, 本周, 上周, 本月, 上月, 所有: all of them when none are
// named) and 本年, 1 January to today.
QPushButton* periodPresetButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* query,
                                const QStringList& presets = {});

// A read-only list grid with its footer; the first `frozen` columns stay in view.
DataGrid* listGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, int frozen = 0);
GridColumn countColumn(const char* field, const char* title, int width);
GridColumn textColumn(const char* field, const char* title, int width, bool visible = true);
GridColumn sumColumn(const char* field, const char* title, int width, const char* format = "0.00");
GridColumn numberColumn(const char* field, const char* title, int width, const char* format);
// The text shown in the current row's cell of a field; empty without a current row.
QString currentText(const DataGrid* grid, const QString& field);
// The grid's data set has a current row.
bool hasCurrentRow(const DataGrid* grid);
// The warehouse rule's input from a warehouse drop-down.
StockFilter warehouseFilter(const QComboBox* warehouses);
// The menu pops up where the grid is right-clicked.
void gridMenu(DataGrid* grid, QMenu* menu);
// A list form's export and print of its grid (printed under the title), then the standard
// grid set-up and the layouts kept in Grid.ini under the form's name.
void finishListForm(QWidget* form, DataGrid* grid, QAbstractButton* exportButton, QAbstractButton* printButton,
                    const QString& title);

// A category box: the chosen category's name ("所有类型" for none) and its selection, the
// quoted numbers of the category and every category below it.
class CategoryBox : public QWidget {
    Q_OBJECT
public:
    CategoryBox(QWidget* parent, const QString& name);
    QString selection() const { return m_selection; }
    void choose(const QString& caption, const QString& selection);
    QLineEdit* Edit;
    QToolButton* Button;

signals:
    void opened(CategoryBox* box);

private:
    QString m_selection;
};

// The category tree a form's boxes open: a copy of the main window's goods categories (the
// account set's when there is no main window), first node expanded. "确定" or a double-click
// gives the box the node, "取消" hides the tree.
class CategoryTree : public QFrame {
    Q_OBJECT
public:
    explicit CategoryTree(QWidget* parent);
    void openFor(CategoryBox* box);
    // The current node into the box the tree was opened for; false when no node is chosen.
    bool choose();
    QTreeWidget* TreeView;
    QPushButton* Button_Ok;
    QPushButton* Button_Cancel;

signals:
    void chosen(CategoryBox* box);

private:
    CategoryBox* m_box = nullptr;
};

}   // namespace qm::inventory
