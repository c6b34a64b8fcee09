/*
 * Builds a query form over posted documents and runs its commands. The filter widgets are gathered
 * into a SalesQueryFilter, the subclass turns that and the current page into SQL, and the result
 * lands in the data set behind that page's grid. The current row of documentsSet is shared state:
 * the line grid, reversing, deleting and picking read it, so it must be active and non-empty
 * before they act. Reversing and deleting meet in undo(), which sends the packet held in CDS_Fjz
 * and then queries again.
 */
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/documents/TF_Delete_dj.h"
#include "backoffice/documents/TF_wx_fjz.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::documents {

namespace querycolumns {

// The braces initialise GridColumn by position: field, title, width, visibility, number format,
// footer kind, footer text. Reordering the members of that struct would silently shift the values
// here and in sum().
GridColumn col(const char* field, const char* title, int width, bool visible)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, visible, {}, FooterKind::None, {}};
}
GridColumn sum(const char* field, const char* title, int width, bool visible, const char* format)
{
    return {QString::fromLatin1(field),  QString::fromUtf8(title), width, visible,
            QString::fromLatin1(format), FooterKind::Sum,          {}};
}
GridColumn quantity(const char* field, const char* title, int width) { return sum(field, title, width, true, "0.##"); }
// Works on its own copy, so the caller's list keeps its footers. Both labels need a column each,
// so a list of fewer than two columns comes back unchanged. The footers of the first two columns
// are overwritten: a sum() column in second place would show the row count instead of its total.
QList<GridColumn> counted(QList<GridColumn> columns)
{
    if (columns.size() > 1) {
        columns[0].footer = FooterKind::Text;
        columns[0].footerText = QStringLiteral("记录数：");
        columns[1].footer = FooterKind::Count;
    }
    return columns;
}

}   // namespace querycolumns

namespace querywidgets {

// The grid only points at the data set and the form owns it, which is why the form's destructor
// has to detach the grids.
DataGrid* grid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(data, columns);
    g->setFooterVisible(true);
    g->setRowSelect(true);
    return g;
}

// The popup-menu command of a grid.
void addCommand(QMenu* menu, const QString& text, const std::function<void()>& run)
{
    // The menu is the context object of the connection, so the command is dropped together with
    // its menu.
    QObject::connect(menu->addAction(text), &QAction::triggered, menu, run);
}

// The custom policy makes Qt emit a signal instead of handling the click itself. For a scroll area
// the position arrives in viewport coordinates, so it is mapped through the viewport; mapping it
// through the grid would put the menu too high by the height of the header.
void popupOn(DataGrid* g, QMenu* menu)
{
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, menu,
                     [g, menu](const QPoint& at) { menu->popup(g->viewport()->mapToGlobal(at)); });
}

// The panel is a plain child of the form and is put into no layout, so it can float over the other
// widgets at a fixed size. It starts hidden. `chosen` has to hide it itself, since only the cancel
// button is wired to hide.
QFrame* treePanel(QWidget* form, const QTreeWidget* source, void (*load)(QTreeWidget*), QTreeWidget** tree,
                  const std::function<void()>& chosen)
{
    auto* panel = new QFrame(form);
    panel->setObjectName(QStringLiteral("Panel_lx"));
    panel->setFrameShape(QFrame::Box);
    // Without a filled background the widgets under the floating panel would show through it.
    panel->setAutoFillBackground(true);
    auto* lx = new QVBoxLayout(panel);
    auto* t = new QTreeWidget(panel);
    t->setObjectName(QStringLiteral("RzTreeView_lx"));
    t->setHeaderHidden(true);
    if (source) CopyTree(source, t);
    else load(t);
    // Expands the first root so that its children are visible at once; the check covers a tree
    // that came out empty.
    if (t->topLevelItemCount()) t->topLevelItem(0)->setExpanded(true);
    lx->addWidget(t);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), panel);
    ok->setObjectName(QStringLiteral("Button_lx_Ok"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), panel);
    cancel->setObjectName(QStringLiteral("Button_lx_Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    lx->addLayout(buttons);
    panel->resize(260, 320);
    panel->hide();
    QObject::connect(ok, &QPushButton::clicked, panel, chosen);
    QObject::connect(cancel, &QPushButton::clicked, panel, &QWidget::hide);
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, panel, chosen);
    *tree = t;
    return panel;
}

// The panel's parent must be an ancestor of the box, as mapTo() requires. The point is the lower
// left corner of the box: a box at (80, 40) that is 24 high puts the panel at (80, 64). raise()
// lifts it above siblings that would otherwise cover it.
void showPanelUnder(QFrame* panel, QWidget* box)
{
    panel->move(box->mapTo(panel->parentWidget(), QPoint(0, box->height())));
    panel->raise();
    panel->show();
}

}   // namespace querywidgets

namespace {

using querywidgets::addCommand;
using querywidgets::grid;
using querywidgets::popupOn;

QLabel* caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}   // namespace

// The subclass does not exist yet while this runs, so none of the pure virtual functions may be
// called here, directly or through a signal. They are reached only from handlers that run later.
// The build order matters too: the filter row creates the boxes that the popups attach to, and the
// tool buttons exist before the pages whose switching enables and disables them.
DocumentQueryForm::DocumentQueryForm(const DocumentQueryLayout& l, QWidget* parent)
    : FormBase(l.formName, l.caption, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    buildFilterRow(layout, l);

    auto* tools = new QHBoxLayout;
    Button_Export = button(this, "Button_Export", QStringLiteral("导出"));
    Button_Print = button(this, "Button_Print", QStringLiteral("打印"));
    Button_View = button(this, "Button_View", QStringLiteral("查看单据"));
    Button_Fjz = button(this, "Button_Fjz", QStringLiteral("反结账"));
    Button_Delete = button(this, "Button_Delete", QStringLiteral("删除单据"));
    Button_Select = button(this, "Button_Select", QStringLiteral("选中"));
    // Stays hidden in normal use; setPickingMode() shows it.
    Button_Select->hide();
    Button_Exit = button(this, "Button_Exit", QStringLiteral("退出"));
    for (QPushButton* b :
         {Button_Export, Button_Print, Button_View, Button_Fjz, Button_Delete, Button_Select, Button_Exit})
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    buildPages(l);
    layout->addWidget(RzPageControl1, 1);
    StatusBar1 = new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);
    buildPopups(l);

    connect(Button_Query, &QPushButton::clicked, this, &DocumentQueryForm::query);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(activeGrid()); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); });
    connect(Button_View, &QPushButton::clicked, this, &DocumentQueryForm::viewDocument);
    connect(Button_Fjz, &QPushButton::clicked, this, &DocumentQueryForm::reverse);
    connect(Button_Delete, &QPushButton::clicked, this, &DocumentQueryForm::deleteDocument);
    connect(Button_Select, &QPushButton::clicked, this, &DocumentQueryForm::pick);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });

    // Both calls take the whole form, so they come after the grids have been created.
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1100, 640);
}

// The grids let go of the rows before they go: the children outlive the members.
DocumentQueryForm::~DocumentQueryForm()
{
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4, DBGridEh5}) g->setDataSet(nullptr);
}

// Creates the filter widgets and the two rows that hold them. Other methods reach the widgets
// through the members set here, so this has to run before buildPopups().
void DocumentQueryForm::buildFilterRow(QVBoxLayout* layout, const DocumentQueryLayout& l)
{
    auto* row = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    // The period starts as the current month to date: on the 17th it runs from the 1st to the
    // 17th.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    AdvComboBox_fd = makeComboBox(this, QStringLiteral("AdvComboBox_fd"));
    AdvComboBox_ck = makeComboBox(this, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = makeComboBox(this, QStringLiteral("AdvComboBox_jbr"));
    Load_Chain(AdvComboBox_fd, FD_id);
    AdvComboBox_fd->insertItem(0, QStringLiteral("所有分店"));
    // Keeps FD_id in step with the combo box, which has just received an "all" entry at index 0.
    // With the blank in front, the box's index 2 is FD_id[2], the second branch loaded. Without it
    // each choice would pick the id of the following branch.
    FD_id.prepend(QString());
    AdvComboBox_ck->addItems(pub().Ware_Name);
    AdvComboBox_ck->insertItem(0, QStringLiteral("所有仓库"));
    Load_Ygxx(AdvComboBox_jbr, 1);
    AdvComboBox_jbr->insertItem(0, QStringLiteral("所有员工"));
    for (QComboBox* c : {AdvComboBox_fd, AdvComboBox_ck, AdvComboBox_jbr}) {
        c->setCurrentIndex(0);
        // activated fires only when the user chooses an entry, so setting the index in code does
        // not start a query.
        connect(c, &QComboBox::activated, this, [this] { query(); });
    }
    categoryBox = makeEdit(this, l.categoryBoxName, {}, true);
    categoryBox->setText(QStringLiteral("所有类型"));
    // The form opens on page 1, where the category filter is disabled. pageChanged() is not called
    // for that first page, so the state is set by hand here and on the button.
    categoryBox->setEnabled(false);
    categoryButton = new QToolButton(this);
    categoryButton->setObjectName(l.categoryBoxName + QStringLiteral("_Button"));
    categoryButton->setText(QStringLiteral("…"));
    categoryButton->setEnabled(false);
    partnerBox = makeEdit(this, l.partnerBoxName);
    partnerBox->setToolTip(l.partnerHint);
    partnerBox->installEventFilter(this);
    partnerButton = new QToolButton(this);
    partnerButton->setObjectName(l.partnerBoxName + QStringLiteral("_Button"));
    partnerButton->setText(QStringLiteral("…"));
    textBox = makeEdit(this, l.textBoxName);
    textBox->setToolTip(QStringLiteral("也可以输入其它的相关信息进行查询"));
    textBox->installEventFilter(this);
    Button_More = button(this, "Button_More", QStringLiteral("更多查询"));
    PopupMenu_Date = new QMenu(this);
    const char* presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // The position in the list is what Set_Select_Date receives, 0 for the first preset up to 7
    // for the last, so the texts must keep this order. Button_Query is created only further down;
    // the lambda reads the member when a preset is chosen, by which time it is set.
    for (int i = 0; i < 8; ++i)
        addCommand(PopupMenu_Date, QString::fromUtf8(presets[i]),
                   [this, i] { Set_Select_Date(DateTimePicker1, DateTimePicker2, Button_Query, i); });
    Button_More->setMenu(PopupMenu_Date);
    Button_Query = button(this, "Button_Query", QStringLiteral("查询"));

    row->addWidget(caption(this, l.dateCaption));
    row->addWidget(DateTimePicker1);
    row->addWidget(caption(this, QStringLiteral("至")));
    row->addWidget(DateTimePicker2);
    row->addWidget(caption(this, QStringLiteral("所属分店：")));
    row->addWidget(AdvComboBox_fd);
    row->addWidget(caption(this, QStringLiteral("仓库名称：")));
    row->addWidget(AdvComboBox_ck);
    row->addWidget(caption(this, QStringLiteral("经办人：")));
    row->addWidget(AdvComboBox_jbr);
    layout->addLayout(row);
    auto* second = new QHBoxLayout;
    second->addWidget(caption(this, QStringLiteral("商品类型：")));
    second->addWidget(categoryBox);
    second->addWidget(categoryButton);
    second->addWidget(caption(this, l.partnerCaption));
    second->addWidget(partnerBox);
    second->addWidget(partnerButton);
    second->addWidget(caption(this, QStringLiteral("单据号/商品：")));
    second->addWidget(textBox, 1);
    second->addWidget(Button_More);
    second->addWidget(Button_Query);
    layout->addLayout(second);
}

// Tab indexes run from 0 to 3 for pages 1 to 4, and query(), viewDocument(), activeGrid() and
// setPickingMode() rely on that order. Captions are read with value(), so a list that is too short
// gives an empty caption instead of an index out of range.
void DocumentQueryForm::buildPages(const DocumentQueryLayout& l)
{
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    auto* page1 = new QWidget(RzPageControl1);
    auto* p1 = new QVBoxLayout(page1);
    DBGridEh1 = grid(page1, "DBGridEh1", &documentsSet, l.documents);
    auto* linesHead = new QHBoxLayout;
    linesHead->addWidget(caption(page1, QStringLiteral("单据号码：")));
    Label_djh = new QLabel(page1);
    Label_djh->setObjectName(QStringLiteral("Label_djh"));
    linesHead->addWidget(Label_djh);
    linesHead->addWidget(caption(page1, QStringLiteral("该单据商品明细")));
    linesHead->addStretch();
    DBGridEh2 = grid(page1, "DBGridEh2", &linesSet, l.lines);
    p1->addWidget(DBGridEh1, 3);
    p1->addLayout(linesHead);
    p1->addWidget(DBGridEh2, 2);
    RzPageControl1->addTab(page1, l.pageCaptions.value(0));

    auto* page2 = new QWidget(RzPageControl1);
    auto* p2 = new QVBoxLayout(page2);
    DBGridEh3 = grid(page2, "DBGridEh3", &summarySet, l.summary);
    p2->addWidget(DBGridEh3);
    RzPageControl1->addTab(page2, l.pageCaptions.value(1));

    auto* page3 = new QWidget(RzPageControl1);
    auto* p3 = new QVBoxLayout(page3);
    DBGridEh4 = grid(page3, "DBGridEh4", &flowSet, l.flow);
    p3->addWidget(DBGridEh4);
    RzPageControl1->addTab(page3, l.pageCaptions.value(2));

    auto* page4 = new QWidget(RzPageControl1);
    auto* p4 = new QVBoxLayout(page4);
    // The table of page 4 is created before the grid is bound to it, because no SELECT ever fills
    // this set directly.
    l.createCategories(categorySet);
    DBGridEh5 = grid(page4, "DBGridEh5", &categorySet, l.categories);
    p4->addWidget(DBGridEh5);
    RzPageControl1->addTab(page4, l.pageCaptions.value(3));
    // Connected only after the tabs are added. Adding the first tab already emits currentChanged,
    // and pageChanged() calls a pure virtual function that has no implementation while this
    // constructor runs.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &DocumentQueryForm::pageChanged);

    // Lines follow a click on a document, not the keyboard.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this] { loadLines(); });
    // TH_ZT is read at the time of the click, since setPickingMode() can only be called after the
    // connection is made.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (TH_ZT == 1) pick();
        else viewDocument();
    });
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &DocumentQueryForm::showGoodsLines);
    // Narrows the same page to the goods of the row clicked: its P_ID replaces the search text and
    // the query runs again with the other filters unchanged.
    connect(DBGridEh4, &QAbstractItemView::doubleClicked, this, [this] {
        if (flowSet.isEmpty()) return;
        textBox->setText(flowSet.value(QStringLiteral("P_ID")).toString());
        query();
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* menu1 = PopupMenu1;
    addCommand(menu1, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh1); });
    addCommand(menu1, QStringLiteral("导出"), [this] { SaveExcel(DBGridEh1); });
    addCommand(menu1, QStringLiteral("打印"), [this] { PrintGrid(DBGridEh1, RzPageControl1->tabText(0)); });
    addCommand(menu1, QStringLiteral("反 结 账"), [this] { reverse(); });
    addCommand(menu1, QStringLiteral("查看单据"), [this] { viewDocument(); });
    addCommand(menu1, QStringLiteral("查看本单明细"), [this] { showDocumentLines(); });
    popupOn(DBGridEh1, menu1);
    auto* menu2 = new QMenu(this);
    addCommand(menu2, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh2); });
    popupOn(DBGridEh2, menu2);
    auto* menu3 = new QMenu(this);
    addCommand(menu3, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh3); });
    addCommand(menu3, QStringLiteral("导出"), [this] { SaveExcel(DBGridEh3); });
    addCommand(menu3, QStringLiteral("打印"), [this] { PrintGrid(DBGridEh3, RzPageControl1->tabText(1)); });
    addCommand(menu3, QStringLiteral("查看单据"), [] {});
    addCommand(menu3, QStringLiteral("查看该商品明细"), [this] { showGoodsLines(); });
    popupOn(DBGridEh3, menu3);
    auto* menu4 = new QMenu(this);
    addCommand(menu4, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh4); });
    addCommand(menu4, QStringLiteral("导出"), [this] { SaveExcel(DBGridEh4); });
    addCommand(menu4, QStringLiteral("打印"), [this] { PrintGrid(DBGridEh4, RzPageControl1->tabText(2)); });
    addCommand(menu4, QStringLiteral("查看单据"), [this] { viewDocument(); });
    popupOn(DBGridEh4, menu4);
}

// Without a main window there is no tree to copy, so the null source makes treePanel() load the
// categories itself. RzTreeView_lx is filled in by that call, and chooseCategory() depends on it.
void DocumentQueryForm::buildPopups(const DocumentQueryLayout& l)
{
    Panel_kh = new PartnerPopup(this, partnerBox, l.partners, [this] { query(); });
    connect(partnerButton, &QToolButton::clicked, this, [this] { Panel_kh->listAll(); });

    Panel_lx = querywidgets::treePanel(this, Form1() ? Form1()->RzTreeView1 : nullptr, LoadTree_Splx, &RzTreeView_lx,
                                       [this] { chooseCategory(); });
    connect(categoryButton, &QToolButton::clicked, this,
            [this] { querywidgets::showPanelUnder(Panel_lx, categoryBox); });
}

// Leaves only the documents page visible, so the current row that pick() checks is the one the
// user sees. TH_ZT also turns a double click on a document from viewing into picking.
void DocumentQueryForm::setPickingMode()
{
    TH_ZT = 1;
    for (int i = 1; i < 4; ++i) RzPageControl1->setTabVisible(i, false);
    Button_Delete->hide();
    Button_Select->show();
}

// Index 0 of the branch and employee boxes means no restriction, so those fields are left at their
// defaults. The branch is passed by id, the employee by the displayed name. For the warehouse the
// whole item list goes along with the index, including the "all" entry at 0, and the reader of the
// filter has to interpret the pair.
SalesQueryFilter DocumentQueryForm::filter() const
{
    SalesQueryFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    const int fd = AdvComboBox_fd->currentIndex();
    if (fd > 0 && fd < FD_id.size()) f.chainId = FD_id[fd];
    if (AdvComboBox_jbr->currentIndex() > 0) f.employee = AdvComboBox_jbr->currentText();
    for (int i = 0; i < AdvComboBox_ck->count(); ++i) f.warehouseItems << AdvComboBox_ck->itemText(i);
    f.warehouseIndex = AdvComboBox_ck->currentIndex();
    f.partner = partnerBox->text();
    f.text = textBox->text();
    // chooseCategory() joins its parts with a comma, so the list starts with one when GetString()
    // returns nothing. That single leading comma is removed here: ",'01'" becomes "'01'".
    f.categories = SelectID.startsWith(',') ? SelectID.mid(1) : SelectID;
    return f;
}

// Refreshes only the page on show; the others keep their earlier rows until they are queried
// themselves. The cast needs the values of SalesPage to match the tab order. When the subclass
// returns no statement, nothing is run and the grids stay as they are.
void DocumentQueryForm::query()
{
    const auto page = static_cast<SalesPage>(RzPageControl1->currentIndex());
    const std::optional<QString> sql = pageSql(page, filter());
    if (!sql) return;
    ui::BusyCursor busy;
    switch (page) {
    case SalesPage::Documents:
        if (Select_SQL(*sql, documentsSet)) {
            // Moves to the first document before its lines are loaded, so that the line grid and
            // the number label belong to the row that is current.
            documentsSet.first();
            loadLines();
        }
        break;
    case SalesPage::Summary:
        Select_SQL(*sql, summarySet);
        break;
    case SalesPage::Flow:
        Select_SQL(*sql, flowSet);
        break;
    case SalesPage::Categories: {
        // The rows go into a local set first, because page 4 shows totals that addCategories()
        // works out from them and not the rows themselves.
        DataSet grouped;
        if (!Select_SQL(*sql, grouped)) break;   // the totals shown stay as they were
        categorySet.setIndexName(QString());
        addCategories(grouped, categorySet);
        break;
    }
    }
}

// With no current document the lines are closed and the number cleared; otherwise those of an
// earlier query would stay on show. Dj_zt goes along with the number because the subclass builds
// the statement from both.
void DocumentQueryForm::loadLines()
{
    if (!documentsSet.active() || documentsSet.isEmpty()) {
        linesSet.close();
        Label_djh->clear();
        return;
    }
    const QString number = documentsSet.value(QStringLiteral("id")).toString();
    Label_djh->setText(number);
    Select_SQL(linesSql(number, int(documentsSet.value(QStringLiteral("Dj_zt")).toInt())), linesSet);
}

void DocumentQueryForm::viewDocument()
{
    const int page = RzPageControl1->currentIndex();
    // Only pages 1 and 3 have rows that stand for a document, and they keep its kind in different
    // fields, Dj_zt and Zt. On the other two pages the pointer is null and the command does
    // nothing.
    DataSet* rows = page == 0 ? &documentsSet : page == 2 ? &flowSet : nullptr;
    if (!rows || !rows->active() || rows->isEmpty()) return;
    const QString number = rows->value(QStringLiteral("id")).toString();
    const int kind = int(rows->value(page == 0 ? QStringLiteral("Dj_zt") : QStringLiteral("Zt")).toInt());
    printDocument(static_cast<SalesPage>(page), kind, number);
}

// Checks the right, then the row, and only then asks the user. The packet is built in undo() after
// the dialog closes, from the row that is current at that point, so the current row must not move
// in between.
void DocumentQueryForm::reverse()
{
    if (!mayReverse()) return;
    if (!documentsSet.active() || documentsSet.isEmpty()) return;
    TF_wx_fjz dialog(this);
    dialog.setDocument(undoPartnerCaption(), documentsSet.value(QStringLiteral("id")).toString(),
                       documentsSet.value(QStringLiteral("Date_Time")).toString(),
                       documentsSet.value(partnerField()).toString());
    if (dialog.exec() != QDialog::Accepted) return;
    undo(false);
}

void DocumentQueryForm::deleteDocument()
{
    if (!mayDelete()) return;
    // Deleting works on page 1 only, even if the button is enabled elsewhere, since the document
    // is taken from that page's current row.
    if (RzPageControl1->currentIndex() != 0 || !documentsSet.active() || documentsSet.isEmpty()) return;
    const QString number = documentsSet.value(QStringLiteral("id")).toString();
    if (refusesDeletion(number)) return;
    TF_Delete_dj dialog(this);
    dialog.setDocument(number, documentsSet.value(partnerField()).toString(),
                       documentsSet.value(QStringLiteral("Date_Time")).toString(),
                       documentsSet.value(QStringLiteral("W_Name")).toString());
    if (dialog.exec() != QDialog::Accepted) return;
    CDS_Fjz.close();
    // The packet is built here and not in undo(), because it carries the reason typed into the
    // dialog, which is gone once this method returns.
    buildUndoPacket(CDS_Fjz, number, int(documentsSet.value(QStringLiteral("Dj_zt")).toInt()),
                    documentsSet.value(QStringLiteral("W_Name")).toString(), pub().U_Name,
                    documentsSet.value(dueField()).toCurrency(), dialog.reason());
    undo(true);
}

// For a deletion CDS_Fjz must already hold the packet; for a reversal it is filled here with a
// fixed reason. If the server call fails, the method returns before the success message and the
// query, so the grids keep their rows.
void DocumentQueryForm::undo(bool deletion)
{
    if (!deletion)
        buildUndoPacket(CDS_Fjz, documentsSet.value(QStringLiteral("id")).toString(),
                        int(documentsSet.value(QStringLiteral("Dj_zt")).toInt()),
                        documentsSet.value(QStringLiteral("W_Name")).toString(), pub().U_Name,
                        documentsSet.value(dueField()).toCurrency(), QStringLiteral("反结账"));
    const QByteArray packet = CDS_Fjz.data();
    const bool done = callServerChecked([&] { return callUndo(deletion, rpc::Variant::packet(packet)); });
    if (!done) return;
    ui::info(deletion ? QStringLiteral("删除单据完成，删除记录可以在临时单据查询中查找！")
                      : QStringLiteral("反结账单据完成，删除记录可以在临时单据查询中查找！"));
    // Reads the page again, so the list reflects what the server has just done.
    query();
}

// Accepts the form only for a document with Dj_zt 1 whose returned field is not 1. Each refusal
// shows the subclass's text and leaves the form open for another choice. On acceptance the chosen
// document is still the current row of documentsSet.
void DocumentQueryForm::pick()
{
    if (!documentsSet.active() || documentsSet.isEmpty()) return;
    if (documentsSet.value(QStringLiteral("Dj_zt")).toInt() != 1) {
        ui::info(notPickable());
        return;
    }
    if (documentsSet.value(returnedField()).toInt() == 1) {
        ui::info(pickedBefore());
        return;
    }
    accept();
}

void DocumentQueryForm::showDocumentLines()
{
    if (!documentsSet.active() || documentsSet.isEmpty()) return;
    textBox->setText(documentsSet.value(QStringLiteral("id")).toString());
    // The page is switched before query(), which picks its statement by the current tab. Switching
    // alone loads nothing, because pageChanged() only enables and disables widgets.
    RzPageControl1->setCurrentIndex(2);
    query();
}

// Works like showDocumentLines(), but searches by the goods of the summary row. The period and the
// other filters still apply, and the P_ID stays in the text box afterwards.
void DocumentQueryForm::showGoodsLines()
{
    if (!summarySet.active() || summarySet.isEmpty()) return;
    textBox->setText(summarySet.value(QStringLiteral("P_ID")).toString());
    RzPageControl1->setCurrentIndex(2);
    query();
}

void DocumentQueryForm::chooseCategory()
{
    SelectID.clear();
    QTreeWidgetItem* node = RzTreeView_lx->currentItem();
    if (!node) return;
    categoryBox->setText(node->text(0));
    // The node for all categories leaves SelectID empty, which means no category restriction. For
    // another node its own number is quoted as an SQL literal and appended to what GetString()
    // returns, giving a comma-separated list for filter().
    if (node->text(0) != QLatin1String("所有类型")) SelectID = GetString(node) + ',' + sql::quote(nodeDate(node).Num);
    Panel_lx->hide();
    query();
    textBox->setFocus();
}

// The category filter is usable on pages 2 to 4 only. Reverse and delete follow the page only if
// the subclass asks for it; otherwise their buttons are left untouched.
void DocumentQueryForm::pageChanged(int index)
{
    const bool goodsPage = index > 0;
    categoryBox->setEnabled(goodsPage);
    categoryButton->setEnabled(goodsPage);
    if (!undoOnDocumentPageOnly()) return;
    Button_Fjz->setEnabled(!goodsPage);
    Button_Delete->setEnabled(!goodsPage);
}

// Page 1 holds two grids, and the documents grid stands for it, so export and print from the
// toolbar or the keys do not cover the lines grid.
DataGrid* DocumentQueryForm::activeGrid() const
{
    switch (RzPageControl1->currentIndex()) {
    case 1:
        return DBGridEh3;
    case 2:
        return DBGridEh4;
    case 3:
        return DBGridEh5;
    default:
        return DBGridEh1;
    }
}

// F2 to F4 do the same as the export, print and view buttons and end here; other keys are left to
// FormBase.
void DocumentQueryForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        SaveExcel(activeGrid());
        return;
    case Qt::Key_F3:
        PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex()));
        return;
    case Qt::Key_F4:
        viewDocument();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

// Sees the keys of the partner and text boxes before the boxes do. The partner popup gets the
// first say on keys in its box and returns true for those it has used. In the text box both the
// main and the keypad Enter start a query, and returning true stops the key there, so it triggers
// nothing else in the form.
bool DocumentQueryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == partnerBox) {
            if (Panel_kh->boxKey(key, [this] { query(); })) return true;
        } else if (watched == textBox && enter) {
            query();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::documents
