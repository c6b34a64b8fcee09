/*
 * Runs one list of partners, customers or suppliers, beside the tree of their types. A derived
 * class supplies the Kind, the SQL and the server calls; its constructor adds the buttons and then
 * calls finishLayout, which binds CDS to the grid. The search controls and a click on a type lead
 * to query, which refills CDS through listSql. An accepted editor and a delete by list query
 * again, while a single delete and a move to a type patch CDS in place. The type tree starts as a
 * copy of the main window's tree and is copied back on destruction.
 */
#include "backoffice/partners/PartnerListForm.h"
#include "backoffice/partners/FormParts.h"
#include "backoffice/partners/PartnerEditor.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/ui/UiService.h"
#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

using partners::namedButton;

namespace {

const QString kTreeCaption = QStringLiteral("信息提示");

void treeError(const QString& text) { ui::messageBox(text, kTreeCaption, ui::Icon::Error); }

}   // namespace

// Creates the widgets and their connections but neither lays them out nor queries: listSql and its
// fellows are pure virtual and cannot be reached until the derived object exists. The derived
// constructor goes on with addButton or addStandardButtons and then finishLayout.
PartnerListForm::PartnerListForm(const Kind& kind, QTreeWidget* mainTree, QWidget* parent)
    : FormBase(kind.formName, kind.caption, parent), m_kind(kind), m_mainTree(mainTree)
{
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), kind.stoppedCaption);
    Button_Query = namedButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    RzTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The main window's tree spares a database read, but it only serves when it has nodes; a null
    // or empty one makes the form load the types of its own kind.
    if (mainTree && mainTree->topLevelItemCount() > 0) CopyTree(mainTree, RzTreeView1);
    else if (kind.typeTable == QStringLiteral("Customer_Type")) LoadTree_Khlx(RzTreeView1);
    else LoadTree_Ghslx(RzTreeView1);
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Rows dragged onto a type node move to that type; the tree takes this grid's rows only.
    DBGrid1->setRowDrag(true);
    acceptGridRowDrops(RzTreeView1, [this](QTreeWidgetItem* node, DataGrid* grid, const QList<int>& rows) {
        if (grid == DBGrid1) moveToType(node, rows);
    });
    m_buttonBar = new QWidget(this);
    new QHBoxLayout(m_buttonBar);
    m_buttonBar->layout()->setContentsMargins(0, 0, 0, 0);
    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPane(400, QStringLiteral("  F2-添加 F3-修改 F4-删除 F5-导出 F6-打印 Esc-退出"));

    connect(Button_Query, &QPushButton::clicked, this, &PartnerListForm::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &PartnerListForm::query);
    connect(CheckBox1, &QCheckBox::clicked, this, &PartnerListForm::query);
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { chooseType(node); });
    connect(RzTreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        // setText and setFlags below raise itemChanged themselves, so without this flag the
        // handler would enter itself again.
        if (m_renaming) return;
        m_renaming = true;
        const TTree_NodeDate d = nodeDate(node);
        // The node's stored caption is the last accepted one: a text equal to it needs no write to
        // the type table, and when a write fails it is what the node goes back to.
        if (node->text(0) != d.Caption && !Update_NodeName(node, RzTreeView1, node->text(0), m_kind.typeTable)) {
            node->setText(0, d.Caption);
            treeError(QStringLiteral("修改类型失败!"));
        }
        node->setFlags(node->flags() & ~Qt::ItemIsEditable);
        m_renaming = false;
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &PartnerListForm::change);
}

// Called once, at the end of the derived constructor, because the columns differ by kind and the
// button bar has to be filled by then.
void PartnerListForm::finishLayout(const QList<GridColumn>& columns)
{
    DBGrid1->setDataSet(&CDS, columns);
    DBGrid1->setFooterVisible(true);
    DBGrid1->setMultiSelect(true);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(m_kind.searchCaption, this));
    top->addWidget(Edit1);
    top->addWidget(Button_Query);
    top->addWidget(CheckBox1);
    top->addStretch();
    layout->addLayout(top);
    // The stretch goes in after the buttons and keeps them to the left; a button added later would
    // land at the far right. The cast holds because the constructor gave the bar a QHBoxLayout.
    static_cast<QHBoxLayout*>(m_buttonBar->layout())->addStretch();
    layout->addWidget(m_buttonBar);
    auto* split = new QSplitter(this);
    auto* treePanel = new QWidget(split);
    auto* tl = new QVBoxLayout(treePanel);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(RzTreeView1);
    auto* tb = new QHBoxLayout;
    const auto treeButton = [&](const char* name, const char* text, void (PartnerListForm::*slot)()) {
        auto* b = namedButton(treePanel, QString::fromLatin1(name), QString::fromUtf8(text));
        connect(b, &QPushButton::clicked, this, slot);
        tb->addWidget(b);
    };
    treeButton("Button_TypeAdd", "增加", &PartnerListForm::addType);
    treeButton("Button_TypeEdit", "修改", &PartnerListForm::renameType);
    treeButton("Button_TypeDel", "删除", &PartnerListForm::deleteType);
    tl->addLayout(tb);
    split->addWidget(treePanel);
    split->addWidget(DBGrid1);
    // Only the grid has a stretch factor, so extra window width goes to it and the tree stays near
    // its 200 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 700});
    layout->addWidget(split, 1);
    layout->addWidget(StatusBar1);

    auto* treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("PopupMenu2"));
    connect(treeMenu->addAction(QStringLiteral("增加子类型")), &QAction::triggered, this, &PartnerListForm::addType);
    connect(treeMenu->addAction(QStringLiteral("修改类型")), &QAction::triggered, this, &PartnerListForm::renameType);
    connect(treeMenu->addAction(QStringLiteral("删除类型")), &QAction::triggered, this, &PartnerListForm::deleteType);
    RzTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested point is in viewport coordinates, hence the mapping through
    // viewport() and not through the tree itself. The grid's menu below does the same.
    connect(RzTreeView1, &QWidget::customContextMenuRequested, this,
            [this, treeMenu](const QPoint& at) { treeMenu->popup(RzTreeView1->viewport()->mapToGlobal(at)); });
    // Without listMenu, PopupMenu1 stays null and the grid has neither a context menu nor access
    // to the column chooser.
    if (m_kind.listMenu) {
        PopupMenu1 = new QMenu(this);
        PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        const QString noun = m_kind.noun;
        connect(PopupMenu1->addAction(QStringLiteral("添加") + noun), &QAction::triggered, this, &PartnerListForm::add);
        connect(PopupMenu1->addAction(QStringLiteral("修改") + noun), &QAction::triggered, this,
                &PartnerListForm::change);
        connect(PopupMenu1->addAction(QStringLiteral("删除") + noun), &QAction::triggered, this,
                &PartnerListForm::remove);
        connect(PopupMenu1->addAction(QStringLiteral("导    出")), &QAction::triggered, this,
                &PartnerListForm::exportList);
        connect(PopupMenu1->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &PartnerListForm::print);
        connect(PopupMenu1->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this,
                [this] { SeTtitle(DBGrid1); });
        DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(DBGrid1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    }
    SetDBGrid(this);
    DBGrid1->setMultiSelect(true);
    KeepGridLayouts(this);
    resize(980, 600);
}

PartnerListForm::~PartnerListForm()
{
    // CDS is a member and is destroyed before the child widgets, which the QWidget base deletes
    // afterwards. Unbinding here keeps the grid from holding a data set that no longer exists.
    DBGrid1->setDataSet(nullptr);
    // Later forms see the types as this one left them.
    if (m_mainTree) CopyTree(RzTreeView1, m_mainTree);
}

// The slot is a member of this base class, so a button with a derived class's action needs its own
// connect, as the import button has.
void PartnerListForm::addButton(const QString& name, const QString& text, void (PartnerListForm::*slot)())
{
    auto* b = namedButton(m_buttonBar, name, text);
    connect(b, &QPushButton::clicked, this, slot);
    m_buttonBar->layout()->addWidget(b);
}

// The order of the calls is the order on the bar. An empty import function leaves out only the
// import button, which otherwise stands between print and exit.
void PartnerListForm::addStandardButtons(const std::function<void()>& import)
{
    addButton(QStringLiteral("Button_Add"), QStringLiteral("添加(F2)"), &PartnerListForm::add);
    addButton(QStringLiteral("Button_Edit"), QStringLiteral("修改(F3)"), &PartnerListForm::change);
    addButton(QStringLiteral("Button_Del"), QStringLiteral("删除(F4)"), &PartnerListForm::remove);
    addButton(QStringLiteral("Button_Export"), QStringLiteral("导出(F5)"), &PartnerListForm::exportList);
    addButton(QStringLiteral("Button_Print"), QStringLiteral("打印(F6)"), &PartnerListForm::print);
    if (import) {
        auto* b = namedButton(m_buttonBar, QStringLiteral("Button_Import"), QStringLiteral("导入"));
        connect(b, &QPushButton::clicked, this, import);
        m_buttonBar->layout()->addWidget(b);
    }
    addButton(QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"), &PartnerListForm::quit);
}

// Returns the codes for an SQL in-list: the current node's descendants and then its own. No
// current node or the root gives an empty text, which means no type condition at all, so partners
// whose type is not in the tree are listed too.
QString PartnerListForm::typeCodes() const
{
    const QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node || nodeDate(node).Num == category::kRootCode) return {};
    return partners::typeCodeList(GetString(node), nodeDate(node).Num);
}

// Reads the tree node, search box and stop box at the moment of the call, so a caller sets them
// first. The cursor position is not kept; requeryAt is the variant that looks for a row.
void PartnerListForm::query()
{
    ui::BusyCursor busy;
    Select_SQL(listSql(typeCodes()), CDS);
}

void PartnerListForm::requeryAt(const QString& code)
{
    query();
    // The active check covers a query that did not open CDS. A code that the present search, stop
    // box or type leaves out is not in the result and cannot be found.
    if (CDS.active()) CDS.locate(m_kind.idField, code, true);
}

// Makes the node current before querying because typeCodes reads the current item, not an
// argument; this lets a caller choose a type without a mouse click.
void PartnerListForm::chooseType(QTreeWidgetItem* node)
{
    if (!node) return;
    RzTreeView1->setCurrentItem(node);
    query();
}

// The editor gets a copy of this form's tree, so types added or renamed here can be picked at
// once. The unique_ptr deletes the dialog on return, before its parent could.
void PartnerListForm::add()
{
    std::unique_ptr<PartnerEditor> editor(newEditor());
    CopyTree(RzTreeView1, editor->TreeView_Type);
    if (editor->exec() == QDialog::Accepted) requeryAt(editor->code());
}

// Also the target of a double click on the grid, so an empty or unopened list has to be a quiet
// no-op. The new query runs under the editor's code and not the old one, which finds the row even
// if the code was changed.
void PartnerListForm::change()
{
    if (!CDS.active() || CDS.isEmpty()) return;
    std::unique_ptr<PartnerEditor> editor(newEditor());
    CopyTree(RzTreeView1, editor->TreeView_Type);
    fillEditor(editor.get());
    editor->setChangeMode();
    if (editor->exec() == QDialog::Accepted) requeryAt(editor->code());
}

// Packs the codes of the given 0-based rows into a one-column data set for the server. The value
// is read from idField, while field only names the packet's column, as the two may differ in
// spelling ("C_ID" and "c_id"). Rows 0 and 2 give two records, in that order.
OleVariant PartnerListForm::codesOf(const QList<int>& rows, const QString& field) const
{
    DataSet list;
    partners::createCodeList(list, field);
    const int column = CDS.fieldIndex(m_kind.idField);
    for (int row : rows) {
        list.append();
        // valueAt reads by row and column, so the list's current record does not move while the
        // packet is built.
        list.setValue(field, CDS.valueAt(row, column));
        list.post();
    }
    return OleVariant::fromDataSet(list);
}

void PartnerListForm::remove()
{
    if (!CDS.active() || CDS.isEmpty()) return;
    // The rows the operator chose; the cursor row alone does not count as a choice.
    QList<int> chosen;
    // selectedRows returns just the rows selected across all their columns, in no promised order;
    // sorting them puts the codes into the packet in list order.
    if (DBGrid1->selectionModel())
        for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows()) chosen << i.row();
    std::sort(chosen.begin(), chosen.end());
    if (!ui::confirm(partners::deleteQuestion(m_kind.noun, int(chosen.size())))) return;
    PublicState& s = pub();
    // A single row uses the one-code server call and is then dropped from CDS, which keeps the
    // rest of the list and its place without a new query. It goes only after the server call
    // succeeded.
    if (chosen.size() == 1) {
        // Grid rows count from 0 and record numbers from 1, so grid row 4 is record 5.
        CDS.setRecNo(chosen.first() + 1);
        const QString code = CDS.value(m_kind.idField).toString();
        if (callServerChecked([&] { return deleteOne(s, code); })) CDS.deleteRecord();
        return;
    }
    const OleVariant list = codesOf(chosen, m_kind.deleteListField);
    if (callServerChecked([&] { return deleteMany(s, list); })) query();
}

// Returns false when there is nothing to move or the server call fails, and in both cases CDS is
// untouched.
bool PartnerListForm::moveToType(QTreeWidgetItem* node, const QList<int>& rows)
{
    if (!node || !CDS.active() || CDS.isEmpty() || rows.isEmpty()) return false;
    const TTree_NodeDate d = nodeDate(node);
    PublicState& s = pub();
    const OleVariant list = codesOf(rows, m_kind.moveListField);
    if (!callServerChecked([&] { return moveRows(s, d.Num, list); })) return false;
    // The edits below walk the cursor over the moved rows; the number kept here brings it back to
    // where the operator had it.
    const int recNo = CDS.recNo();
    for (int row : rows) {
        // The moved rows are patched to match what the server stored. No query runs, so they stay
        // in view even when the list is limited to another type. Both fields change together,
        // since the grid shows NoteName and not the code.
        CDS.setRecNo(row + 1);
        CDS.edit();
        CDS.setValue(m_kind.typeField, d.Num);
        CDS.setValue(QStringLiteral("NoteName"), node->text(0));
        CDS.post();
    }
    CDS.setRecNo(recNo);
    return true;
}

// The new type becomes a child of the current node, or of the first top-level node when none is
// current. An empty tree is refused because there is no parent code to store with the new row.
void PartnerListForm::addType()
{
    if (RzTreeView1->topLevelItemCount() == 0) {
        treeError(QStringLiteral("请先添加根类型!"));
        return;
    }
    QTreeWidgetItem* parent = RzTreeView1->currentItem();
    if (!parent) parent = RzTreeView1->topLevelItem(0);
    QTreeWidgetItem* added = nullptr;
    // Success needs both a true result and a node, as the lines below use the node without another
    // check.
    if (!Add_Tree_Child_Node(m_kind.typeTable, nodeDate(parent).Num, parent, RzTreeView1, added) || !added) {
        treeError(QStringLiteral("添加类型失败!"));
        return;
    }
    parent->setExpanded(true);
    RzTreeView1->setCurrentItem(added);
    added->setFlags(added->flags() | Qt::ItemIsEditable);
    RzTreeView1->editItem(added);
}

void PartnerListForm::renameType()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node || !node->parent()) return;   // the root keeps its caption
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    RzTreeView1->editItem(node);
}

// A type goes only if it has no subtypes, is not a root and is used by no partner. The first two
// are answered from the tree, the last by a count in the database.
void PartnerListForm::deleteType()
{
    QTreeWidgetItem* node = RzTreeView1->currentItem();
    if (!node) return;
    if (!ui::confirm(QStringLiteral("是否要删除该类型?"))) return;
    if (node->childCount() > 0) {
        ui::messageBox(QStringLiteral("该类型下有子类型不能删除!"), kTreeCaption);
        return;
    }
    if (!node->parent()) {
        ui::messageBox(QStringLiteral("该类型不能删除!"), kTreeCaption);
        return;
    }
    const TTree_NodeDate d = nodeDate(node);
    DataSet count;
    // A failed count ends the delete here; going on would treat an unknown use as no use.
    if (!Select_SQL(typeUseSql(d.Num), count)) return;
    if (count.value(0).toInt() > 0) {
        ui::info(QStringLiteral("该类型下有") + m_kind.noun + QStringLiteral("，不能删除！"));
        return;
    }
    // The table row goes first and the node only after that succeeded, so the tree never loses a
    // type that is still stored. Deleting a QTreeWidgetItem also takes it out of its tree.
    if (!category::deleteRow(m_kind.typeTable, d.Auto_ID)) return;
    delete node;
}

void PartnerListForm::exportList() { SaveExcel(DBGrid1); }

void PartnerListForm::print() { PrintGrid(DBGrid1, windowTitle()); }

// F5 has no case in keyPressEvent; the FormBase hook is overridden instead to give it the export.
bool PartnerListForm::onF5()
{
    exportList();
    return true;
}

// Keys without a case, Esc and F5 among them, must go on to FormBase.
void PartnerListForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        add();
        return;
    case Qt::Key_F3:
        change();
        return;
    case Qt::Key_F4:
        remove();
        return;
    case Qt::Key_F6:
        print();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

}   // namespace qm
