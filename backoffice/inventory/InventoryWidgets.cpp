/*
 * Builds the shared parts of the inventory windows: warehouse boxes, button rows, period menus,
 * grids with their columns, and the category picker. The free functions mostly create or wire
 * widgets and leave placing them to the caller. For categories, a CategoryBox emits opened with
 * itself, the owner answers with CategoryTree::openFor, and the tree writes the choice back into
 * that box before emitting chosen. One tree can therefore serve several boxes, with m_box
 * remembering which one it was last opened for.
 */
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::inventory {

// Index 0 stands for all warehouses, so the names in Ware_Name start at 1: with two warehouses the
// box has three entries and the second warehouse is index 2.
QComboBox* warehouseBox(QWidget* parent, const char* name)
{
    QComboBox* c = makeComboBox(parent, QString::fromLatin1(name));
    c->addItem(QStringLiteral("所有仓库"));
    c->addItems(pub().Ware_Name);
    c->setCurrentIndex(0);
    return c;
}

// Hands the buttons back through ok and cancel without connecting them; the returned row has no
// parent until the caller adds it to a layout.
QHBoxLayout* dialogButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                           const QString& cancelText)
{
    ok = makeButton(parent, QStringLiteral("Button1"), okText);
    cancel = makeButton(parent, QStringLiteral("Button2"), cancelText);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// An empty presets list means the standard one. The lambdas hold from, to and query as plain
// pointers, so those widgets must live as long as the button's menu can be used.
QPushButton* periodPresetButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* query,
                                const QStringList& presets)
{
    // Set_Select_Date's presets in its order: the index is its zt.
    static const QStringList standard{QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("前天"),
                                      QStringLiteral("本周"), QStringLiteral("上周"), QStringLiteral("本月"),
                                      QStringLiteral("上月"), QStringLiteral("所有")};
    QPushButton* more = makeButton(parent, QStringLiteral("Button_More"), QStringLiteral("更多查询"));
    auto* menu = new QMenu(more);
    for (const QString& preset : presets.isEmpty() ? standard : presets) {
        QAction* a = menu->addAction(preset);
        // 本年 has no index in the standard list, so its range is worked out here: on 17 May it runs
        // from 1 January to 17 May. Both dates are set before the click, because the query should
        // run with the new range.
        if (preset == QStringLiteral("本年")) {
            QObject::connect(a, &QAction::triggered, more, [from, to, query] {
                const QDate today = QDate::currentDate();
                from->setDate(QDate(today.year(), 1, 1));
                to->setDate(today);
                query->click();
            });
            continue;
        }
        // The position is looked up in standard, not in the caller's list, so a shortened or
        // reordered menu still passes the right number: 本周 is 3 wherever it appears. A caption
        // outside the list would give -1.
        const int zt = int(standard.indexOf(preset));
        QObject::connect(a, &QAction::triggered, more, [from, to, query, zt] { Set_Select_Date(from, to, query, zt); });
    }
    more->setMenu(menu);
    return more;
}

DataGrid* listGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, int frozen)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(data, columns);
    g->setFooterVisible(true);
    if (frozen) g->setFrozenColumns(frozen);
    return g;
}

GridColumn countColumn(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {}, FooterKind::Count, {}};
}

// With visible false the column is still part of the grid's definition, so its field can be found
// without being shown.
GridColumn textColumn(const char* field, const char* title, int width, bool visible)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, visible};
}

GridColumn sumColumn(const char* field, const char* title, int width, const char* format)
{
    return {QString::fromLatin1(field),  QString::fromUtf8(title), width, true,
            QString::fromLatin1(format), FooterKind::Sum,          {}};
}

// Formats like sumColumn but sets no footer kind, for figures such as prices whose total would
// mean nothing.
GridColumn numberColumn(const char* field, const char* title, int width, const char* format)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, QString::fromLatin1(format)};
}

// The order matters: the dataset pointer is tested before it is used, and the row index counts
// only once the dataset is open and has rows.
bool hasCurrentRow(const DataGrid* grid)
{
    const DataSet* data = grid->dataSet();
    return data && data->active() && !data->isEmpty() && grid->currentRow() >= 0;
}

// Gives the cell's text as the grid presents it. An empty result can mean no current row, no
// column for the field, or an empty cell.
QString currentText(const DataGrid* grid, const QString& field)
{
    const int column = grid->columnOf(field);
    if (!hasCurrentRow(grid) || column < 0) return {};
    return grid->cellText(grid->currentRow(), column);
}

// Copies the entries in box order, the first one included, so that warehouseIndex points at the
// same entry in warehouseItems as in the box.
StockFilter warehouseFilter(const QComboBox* warehouses)
{
    StockFilter f;
    for (int i = 0; i < warehouses->count(); ++i) f.warehouseItems << warehouses->itemText(i);
    f.warehouseIndex = warehouses->currentIndex();
    return f;
}

void gridMenu(DataGrid* grid, QMenu* menu)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context object, so destroying it also ends the connection. The
    // requested point is relative to the grid's viewport, hence the mapping through it.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

void finishListForm(QWidget* form, DataGrid* grid, QAbstractButton* exportButton, QAbstractButton* printButton,
                    const QString& title)
{
    QObject::connect(exportButton, &QAbstractButton::clicked, grid, [grid] { SaveExcel(grid); });
    QObject::connect(printButton, &QAbstractButton::clicked, grid, [grid, title] { PrintGrid(grid, title); });
    SetDBGrid(form);
    KeepGridLayouts(form);
}

// ---- category boxes

CategoryBox::CategoryBox(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    Edit = makeEdit(this, name + QStringLiteral("_Edit"), {}, true);
    // Starts in the same state as choosing 所有类型 in the tree: that caption with an empty selection.
    Edit->setText(QStringLiteral("所有类型"));
    Button = new QToolButton(this);
    Button->setObjectName(name + QStringLiteral("_Button"));
    Button->setText(QStringLiteral("…"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Edit, 1);
    row->addWidget(Button);
    setFocusProxy(Edit);
    connect(Button, &QToolButton::clicked, this, [this] { emit opened(this); });
}

void CategoryBox::choose(const QString& caption, const QString& selection)
{
    Edit->setText(caption);
    m_selection = selection;
}

CategoryTree::CategoryTree(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_Tree"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("RzTreeView1"));
    TreeView->setHeaderHidden(true);
    // Copies the main window's tree when that window exists; otherwise the categories are loaded
    // here.
    if (TForm1* main = Form1()) CopyTree(main->RzTreeView1, TreeView);
    else LoadTree_Splx(TreeView);
    if (TreeView->topLevelItemCount() > 0) TreeView->topLevelItem(0)->setExpanded(true);
    Button_Ok = makeButton(this, QStringLiteral("Button_TreeOk"), QStringLiteral("确定"));
    Button_Cancel = makeButton(this, QStringLiteral("Button_TreeCancel"), QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TreeView, 1);
    layout->addLayout(buttons);
    hide();
    connect(Button_Ok, &QPushButton::clicked, this, &CategoryTree::choose);
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, &CategoryTree::choose);
    connect(Button_Cancel, &QPushButton::clicked, this, &QWidget::hide);
}

void CategoryTree::openFor(CategoryBox* box)
{
    m_box = box;
    // mapTo requires the tree's parent to be an ancestor of the box. The panel opens at the box's
    // lower left corner, at least 240 wide: a box of 180 gets 240, one of 320 keeps 320.
    const QPoint at = box->mapTo(parentWidget(), QPoint(0, box->height()));
    setGeometry(at.x(), at.y(), std::max(box->width(), 240), 300);
    show();
    // Puts the panel above its sibling widgets, which could otherwise cover it.
    raise();
    TreeView->setFocus();
}

// Returns false and leaves the panel open when no node is current or openFor has not yet set a
// box.
bool CategoryTree::choose()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !m_box) return false;
    if (node->text(0) == QStringLiteral("所有类型")) m_box->choose(node->text(0), {});
    else m_box->choose(node->text(0), (GetString(node) + ',' + sql::quote(nodeDate(node).Num)).mid(1));
    hide();
    // Emitted after the box has its new selection, so a receiver can read it straight away.
    emit chosen(m_box);
    return true;
}

}   // namespace qm::inventory
