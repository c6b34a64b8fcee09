/*
 * Runs a modal window in which a category tree and a search box feed two goods lists, and goods
 * taken from them gather as editable lines. A query asks the subclass for its SQL and refills just
 * the page shown; taking a row hands that page's data set to the subclass, which adds to
 * CDS_Select. Cell edits in the lower grid pass from the delegate through editCell to the line
 * rules in goodspickers. The widgets exist only once build has run, so a subclass calls it before
 * the grids, the search box or the pages are used.
 */
#include "backoffice/pickers/GoodsPicker.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerParts.h"
#include "core/pickers/Pickers.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Holds the one tree source shared by every picker. Being a local static, it is constructed on
// first use, so the order in which other statics start up does not matter.
GoodsTreeSource& treeSource()
{
    static GoodsTreeSource source;
    return source;
}

// Doubles as the mark of the button column: build adds a grid column under this field name, and
// both the painting and the click handler recognise the column by it. CDS_Select has no field of
// that name.
const QString kDeleteField = QStringLiteral("sc");
const QString kPriceTitle = QStringLiteral("单价");

// The chosen-lines grid's cells: every typed value goes through the picker's line rule (the
// grid's own posting would store letters in a price or a second unit on a serial line), the
// price cell has its chooser button, and the "删除" column is a button.
class ChosenLinesDelegate : public QStyledItemDelegate {
public:
    ChosenLinesDelegate(GoodsPicker* picker, DataGrid* grid) : QStyledItemDelegate(grid), m_picker(picker), m_grid(grid)
    {}

    // Picks the editor by column title: a drop-down if the caller gave that column a pick list,
    // otherwise a plain text box. The list is looked up each time an edit starts, so a list set
    // later applies from the next edit on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (const QStringList items = m_picker->chosenColumnPickList(titleOf(index)); !items.isEmpty()) {
            auto* pick = new QComboBox(parent);
            pick->setEditable(true);
            // The box takes free text, and without this Enter would add that text to the
            // drop-down's items.
            pick->setInsertPolicy(QComboBox::NoInsert);
            pick->setFrame(false);
            pick->addItems(items);
            // Kept for openEditor. The member is mutable because Qt declares createEditor const,
            // and it is a QPointer, so it turns null by itself once the view deletes the editor.
            m_editor = pick;
            return pick;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (titleOf(index) == kPriceTitle) {
            QAction* more = edit->addAction(parent->style()->standardIcon(QStyle::SP_ArrowDown),
                                            QLineEdit::TrailingPosition);
            more->setToolTip(QStringLiteral("选择价格"));
            QPointer<GoodsPicker> picker = m_picker;
            QObject::connect(more, &QAction::triggered, edit, [picker, this, edit] {
                // Closes the cell without committing its text, because the price will come from
                // the chooser and a half-typed number must not be stored first.
                emit const_cast<ChosenLinesDelegate*>(this)->closeEditor(edit, QAbstractItemDelegate::RevertModelCache);
                // Waits for the next turn of the event loop, so the handler of the closing editor
                // has returned before the chooser opens its own window. The picker may be gone by
                // then, hence the guarded pointer.
                QTimer::singleShot(0, picker, [picker] {
                    if (picker) picker->choosePrice();
                });
            });
        }
        (void)option;
        m_editor = edit;
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* pick = qobject_cast<QComboBox*>(editor)) {
            const QString now = index.data(Qt::EditRole).toString();
            const int at = pick->findText(now);
            // A value that is not among the items, such as one typed by hand earlier, is put in as
            // text, so opening and leaving the cell does not replace it with a listed item.
            if (at >= 0) pick->setCurrentIndex(at);
            else pick->setEditText(now);
            return;
        }
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    // Writes to the data set through the picker and leaves the model argument unused. If the edit
    // is refused, nothing is stored and the cell shows its old value again.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        DataSet* lines = m_grid->dataSet();
        // The line may have been deleted while its editor was open; the text is then dropped
        // instead of landing on another line.
        if (!lines || index.row() >= lines->recordCount()) return;
        // editCell changes the current record, so the edited row has to be made current first.
        // Grid rows count from 0 and record numbers from 1: row 2 is record 3.
        if (lines->recNo() != index.row() + 1) lines->setRecNo(index.row() + 1);
        const auto* pick = qobject_cast<QComboBox*>(editor);
        m_picker->editCell(fieldOf(index), pick ? pick->currentText() : static_cast<QLineEdit*>(editor)->text());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (fieldOf(index) != kDeleteField) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The button is only drawn, with no widget behind it; the clicked handler set up in build
        // does the work when its cell is pressed.
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(2, 1, -2, -1);
        button.text = QStringLiteral("删除");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        m_grid->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_grid);
    }

    // The editor open now, for a save that posts it first.
    QWidget* openEditor() const { return m_editor; }

private:
    QString fieldOf(const QModelIndex& index) const
    {
        const QList<GridColumn> cols = m_grid->columns();
        // A column index past the grid's list gives an empty name, which matches no special
        // column, so such a cell is treated as ordinary text.
        return index.column() < cols.size() ? cols[index.column()].fieldName : QString();
    }
    QString titleOf(const QModelIndex& index) const
    {
        const QList<GridColumn> cols = m_grid->columns();
        return index.column() < cols.size() ? cols[index.column()].title : QString();
    }

    GoodsPicker* m_picker;
    DataGrid* m_grid;
    mutable QPointer<QWidget> m_editor;
};

}   // namespace

// Affects pickers built from now on, since build copies the tree once. An empty source makes them
// load the categories themselves.
void setGoodsTreeSource(GoodsTreeSource source) { treeSource() = std::move(source); }

// Creates only the line set, so CDS_Select is open with its fields before build binds a grid to
// it. The widget pointers stay null until then. The subclass's virtual methods cannot be reached
// from here, which is one reason the setup is split in two.
GoodsPicker::GoodsPicker(const QString& formName, QWidget* parent)
    : FormBase(formName, QStringLiteral("选择商品"), parent)
{
    goodspickers::createSelectSet(CDS_Select);
}

// The grids go before the data sets they read.
GoodsPicker::~GoodsPicker()
{
    // The grids are child widgets, which Qt deletes in the base destructor, after the DataSet
    // members of this class are already destroyed. Detaching them here keeps them from reading
    // freed data. The pointers are null if build was not run.
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3})
        if (g) g->setDataSet(nullptr);
}

GoodsPicker::Layout GoodsPicker::listLayout(const QString& searchHint, const QString& status,
                                            const QString& partnerPageTitle, const QString& partnerPageName,
                                            const QList<GridColumn>& goodsColumns,
                                            const QList<GridColumn>& partnerColumns)
{
    // Leaves the lower grid's columns and the button hints empty and both switches off; a subclass
    // fills in what it needs before it calls build.
    return {.searchHint = searchHint,
            .status = status,
            .partnerPageTitle = partnerPageTitle,
            .partnerPageName = partnerPageName,
            .goodsColumns = goodsColumns,
            .partnerColumns = partnerColumns,
            .chosenColumns = {},
            .hints = {}};
}

// Builds the window in dependency order: widgets first, then the data sets with their columns,
// then delegates, menus and signals. It is meant to run once per picker, as a second call would
// create every widget again.
void GoodsPicker::build(const Layout& layout)
{
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(4, 2, 4, 2);
    // The hints go by position: 0 query, 1 choose, 2 add, 3 exit, 4 save. value() gives an empty
    // string for a missing position, so a layout without hints works.
    SpeedButton6 = pickers::barButton(top, QStringLiteral("SpeedButton6"), QStyle::SP_FileDialogContentsView,
                                      QStringLiteral("查询"), layout.hints.value(0));
    SpeedButton1 = pickers::barButton(top, QStringLiteral("SpeedButton1"), QStyle::SP_DialogApplyButton,
                                      QStringLiteral("选中"), layout.hints.value(1));
    SpeedButton2 = pickers::barButton(top, QStringLiteral("SpeedButton2"), QStyle::SP_FileDialogNewFolder,
                                      QStringLiteral("新增"), layout.hints.value(2));
    SpeedButton3 = pickers::barButton(top, QStringLiteral("SpeedButton3"), QStyle::SP_DialogCloseButton,
                                      QStringLiteral("退出"), layout.hints.value(3));
    SpeedButton7 = pickers::barButton(top, QStringLiteral("SpeedButton7"), QStyle::SP_DialogSaveButton,
                                      QStringLiteral("保存"), layout.hints.value(4));
    // The button is created even when it is not wanted, so SpeedButton2 can be used without a null
    // check.
    SpeedButton2->setVisible(layout.addButton);
    for (QToolButton* b : {SpeedButton6, SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton7}) bar->addWidget(b);
    bar->addSpacing(12);
    Label1 = new QLabel(QStringLiteral("用↑、↓箭头移动数据，回车选中数据。"), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("商品编码或名称："), top);
    Label2->setObjectName(QStringLiteral("Label2"));
    AdvEdit1 = makeEdit(top, QStringLiteral("AdvEdit1"));
    AdvEdit1->setToolTip(layout.searchHint);
    AdvEdit1->setMinimumWidth(220);
    auto* searchColumn = new QVBoxLayout;
    searchColumn->addWidget(Label1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(Label2);
    searchRow->addWidget(AdvEdit1);
    // CheckBox1 stays null in pickers without this option, so code that reads it has to test the
    // pointer first.
    if (layout.hideZeroBox) {
        CheckBox1 = makeCheckBox(top, QStringLiteral("CheckBox1"), QStringLiteral("隐藏0库存商品"));
        searchRow->addWidget(CheckBox1);
        connect(CheckBox1, &QCheckBox::toggled, this, [this] { SpeedButton6Click(); });
    }
    searchColumn->addLayout(searchRow);
    bar->addLayout(searchColumn);
    bar->addStretch(1);

    auto* split = new QSplitter(Qt::Horizontal, this);
    RzTreeView1 = new QTreeWidget(split);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    auto* right = new QSplitter(Qt::Vertical, split);
    PageControl1 = makePageControl(right, QStringLiteral("PageControl1"));
    // Makes one page with a grid filling it. The grid is handed back through the reference
    // parameter, which sets the member pointer, while the return value is the page itself.
    const auto page = [this](const QString& pageName, const QString& gridName, DataGrid*& grid) {
        auto* sheet = new QWidget(PageControl1);
        sheet->setObjectName(pageName);
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        grid = new DataGrid(sheet);
        grid->setObjectName(gridName);
        l->addWidget(grid);
        return sheet;
    };
    TabSheet1 = page(QStringLiteral("TabSheet1"), QStringLiteral("DBGridEh1"), DBGridEh1);
    TabSheet2 = page(layout.partnerPageName, QStringLiteral("DBGridEh2"), DBGridEh2);
    PageControl1->addTab(TabSheet1, QStringLiteral("所有商品"));
    PageControl1->addTab(TabSheet2, layout.partnerPageTitle);
    auto* lower = new QWidget(right);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 2, 0, 0);
    lowerLayout->setSpacing(2);
    Label3 = new QLabel(QStringLiteral("下表中为已选中的商品，可以直接在表格中修改价格或数量。"), lower);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBGridEh3 = new DataGrid(lower);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    lowerLayout->addWidget(Label3);
    lowerLayout->addWidget(DBGridEh3, 1);
    right->addWidget(PageControl1);
    right->addWidget(lower);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    split->addWidget(RzTreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 900});

    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPane(600, layout.status);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(top);
    main->addWidget(split, 1);
    main->addWidget(StatusBar1);

    DBGridEh1->setDataSet(&CDS_Spxx, layout.goodsColumns);
    DBGridEh2->setDataSet(&m_partnerGoods, layout.partnerColumns);
    // The delete column is appended here to a copy of the layout's columns, so it comes last and
    // no subclass has to list it.
    QList<GridColumn> chosen = layout.chosenColumns;
    chosen << GridColumn{.fieldName = kDeleteField, .title = QStringLiteral("删除"), .width = 50, .readOnly = true};
    DBGridEh3->setDataSet(&CDS_Select, chosen);
    DBGridEh3->setTag(1);
    SetDBGrid(this);
    for (DataGrid* g : {DBGridEh1, DBGridEh2}) {
        g->setFrozenColumns(2);
        g->setFooterVisible(true);
        g->setRowSelect(true);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton1Click(); });
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& at) { PopupMenu1->popup(g->viewport()->mapToGlobal(at)); });
    }
    DBGridEh3->setEditable(true);
    DBGridEh3->setRowSelect(false);
    DBGridEh3->setEnterAsTab(true);
    DBGridEh3->setFooterVisible(true);
    DBGridEh3->setItemDelegate(new ChosenLinesDelegate(this, DBGridEh3));
    DBGridEh3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh3, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The columns are read at the time of the click, because a caller may have removed some
        // since build and the positions shift with them.
        const QList<GridColumn> cols = DBGridEh3->columns();
        if (index.column() < cols.size() && cols[index.column()].fieldName == kDeleteField) N4Click();
    });
    connect(DBGridEh3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(DBGridEh3->viewport()->mapToGlobal(at)); });
    // Starts without items; subclasses add theirs through addMenuItem. The grid handlers above
    // read the member only when a menu is asked for, so creating it after them is fine.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    addMenuItem(PopupMenu2, QStringLiteral("设置显示列"), [this] { SeTtitle(DBGridEh3); });
    PopupMenu2->addSeparator();
    addMenuItem(PopupMenu2, QStringLiteral("删除该商品"), [this] { N4Click(); });

    // A copy of the main window's tree; without one (a sample, a test) the categories are read here.
    if (const QTreeWidget* source = treeSource() ? treeSource()() : nullptr) CopyTree(source, RzTreeView1);
    else LoadTree_Splx(RzTreeView1);
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);

    connect(SpeedButton6, &QToolButton::clicked, this, &GoodsPicker::SpeedButton6Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &GoodsPicker::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { addGoods(); });
    connect(SpeedButton3, &QToolButton::clicked, this, &GoodsPicker::SpeedButton3Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &GoodsPicker::SpeedButton7Click);
    // Reacts to mouse clicks only: moving through the tree with the keyboard does not start a
    // query for each node passed.
    connect(RzTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { chooseCategory(node); });
    // Needed for eventFilter to see the arrow keys before the line edit handles them.
    AdvEdit1->installEventFilter(this);

    PageControl1->setCurrentIndex(0);
    KeepGridLayouts(this);
    resize(1100, 680);   // the size it comes back to from maximised
    setWindowState(Qt::WindowMaximized);
}

// The function is moved into the connection, so it outlives this call. The picker is the
// connection's context, so the item stops firing once the picker is gone. The action is returned
// for callers that want to adjust it.
QAction* GoodsPicker::addMenuItem(QMenu* menu, const QString& text, std::function<void()> fn)
{
    QAction* a = menu->addAction(text);
    connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
    return a;
}

// Index 1 is the partner page and any other value means the first page. pageData follows the same
// rule, so the grid and the data set always belong together.
DataGrid* GoodsPicker::shownGrid() const { return PageControl1->currentIndex() == 1 ? DBGridEh2 : DBGridEh1; }

DataSet& GoodsPicker::pageData(int page) { return page == 1 ? m_partnerGoods : CDS_Spxx; }

DataSet& GoodsPicker::shownData() { return pageData(PageControl1->currentIndex()); }

void GoodsPicker::showPage(int page) { PageControl1->setCurrentIndex(page); }

// Hiding the page also moves to the first one, so the methods working on the shown page do not act
// on a list the user cannot see. Showing it again does not switch to it.
void GoodsPicker::setPartnerPageVisible(bool visible)
{
    PageControl1->setTabVisible(1, visible);
    if (!visible) PageControl1->setCurrentIndex(0);
}

void GoodsPicker::SpeedButton6Click()
{
    ui::BusyCursor busy;
    const int page = PageControl1->currentIndex();
    // The text is stored before the query runs, so lastStatement returns the latest attempt even
    // when that query failed.
    SQL_Str = statement(page);
    Select_SQL(SQL_Str, pageData(page));
}

void GoodsPicker::SpeedButton1Click()
{
    DataSet& goods = shownData();
    // Covers both a page not queried yet and a query that found nothing. The focus then stays
    // where it is.
    if (!goods.active() || goods.isEmpty()) return;
    chooseGoods(goods);
    // Back to the search box once the line dialog has closed, so the next goods can be typed at
    // once.
    AdvEdit1->setFocus();
}

void GoodsPicker::searchEnter()
{
    SpeedButton6Click();
    DataSet& goods = shownData();
    // A page whose data set is not open counts as 0 rows.
    pickers::afterSearch(goods.active() ? goods.recordCount() : 0, AdvEdit1, shownGrid(),
                         [this] { SpeedButton1Click(); });
}

void GoodsPicker::chooseCategory(QTreeWidgetItem* node)
{
    if (!node) return;
    // The filter is kept in SelectID until another node is chosen, so it outlasts this one query.
    SelectID = pickers::categoryFilter(node);
    SpeedButton6Click();
}

void GoodsPicker::SpeedButton7Click()
{
    // A cell still being typed in belongs to the lines handed over.
    auto* delegate = static_cast<ChosenLinesDelegate*>(DBGridEh3->itemDelegate());
    // Commits before closing, since closing makes the view discard the editor along with its text.
    // The cast in the line above holds because build installs this delegate on DBGridEh3.
    if (QWidget* editor = delegate->openEditor()) {
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
    }
    // Checked after the commit. With no lines the picker stays open, so an accepted result means
    // at least one line.
    if (CDS_Select.isEmpty()) {
        ui::info(QStringLiteral("还没有选择商品，请先选择商品再保存！"));
        AdvEdit1->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void GoodsPicker::SpeedButton3Click()
{
    // With no lines chosen the question is skipped. The lines are not cleared on the way out, so
    // the caller has to go by the result and not by what CDS_Select holds.
    if (!CDS_Select.isEmpty() && !ui::confirm(QStringLiteral("已经选择了商品，是否要退出?"))) return;
    done(QDialog::Rejected);
}

void GoodsPicker::N1Click() { done(QDialog::Rejected); }

void GoodsPicker::N4Click()
{
    // The current record is the one deleted, and without this test an empty grid would still ask
    // for confirmation.
    if (CDS_Select.isEmpty()) return;
    if (ui::confirm(QStringLiteral("是否要删除该商品信息?"))) CDS_Select.deleteRecord();
}

// Finds a column by its exact title and gives -1 if there is none, for instance after a caller
// removed it. Positions are not cached because removals shift them.
int GoodsPicker::chosenColumn(const QString& title) const
{
    const QList<GridColumn> cols = DBGridEh3->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].title == title) return c;
    return -1;
}

void GoodsPicker::setChosenColumnPickList(const QString& title, const QStringList& items)
{
    if (items.isEmpty()) return;   // nothing to pick from: the column stays as the picker has it
    // Replaces any earlier list for the same title. The list is stored by title, not by position,
    // so it survives columns being removed around it.
    m_pickLists.insert(title, items);
    setChosenColumnReadOnly(title, false);
}

void GoodsPicker::setChosenColumnReadOnly(const QString& title, bool readOnly)
{
    const int c = chosenColumn(title);
    if (c < 0) return;
    // This is a copy of the column list; the change takes effect only when the list is set back
    // below.
    QList<GridColumn> cols = DBGridEh3->columns();
    cols[c].readOnly = readOnly;
    DBGridEh3->setColumns(cols);
}

namespace {

// A column a caller hides is taken out of the grid for this use only: hidden, it would be saved
// with the layout in Grid.ini and stay hidden for the next document that wants it.
void removeColumn(DataGrid* grid, const QString& title)
{
    QList<GridColumn> cols = grid->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].title == title) {
            // Stops at the first match, as the positions after it have shifted. A title that is
            // not found leaves the grid untouched.
            cols.removeAt(c);
            grid->setColumns(cols);
            return;
        }
}

}   // namespace

void GoodsPicker::setChosenColumnVisible(const QString& title, bool visible)
{
    // Works one way: true does nothing, so a column taken out stays out for the life of this
    // picker.
    if (!visible) removeColumn(DBGridEh3, title);
}

bool GoodsPicker::chosenColumnReadOnly(const QString& title) const
{
    const int c = chosenColumn(title);
    // A column that is not in the grid counts as not read-only.
    return c >= 0 && DBGridEh3->columns()[c].readOnly;
}

void GoodsPicker::setGoodsColumnVisible(const QString& title, bool visible)
{
    if (!visible)
        for (DataGrid* g : {DBGridEh1, DBGridEh2}) removeColumn(g, title);
}

// Lets the user pick a price for the current line in three steps: fetch the candidates from the
// subclass, show the chooser, store the result with the amount recalculated. No candidates or no
// choice ends it with the line unchanged.
void GoodsPicker::choosePrice()
{
    if (CDS_Select.isEmpty() || chosenColumnReadOnly(kPriceTitle)) return;
    // Declared outside the block so the hourglass ends before the chooser opens and waits for the
    // user.
    std::optional<std::vector<pickers::PriceRow>> rows;
    {
        ui::BusyCursor busy;
        rows = chosenPrices(CDS_Select.value(QStringLiteral("P_ID")).toString());
    }
    if (!rows) return;
    const std::optional<int> row = pickPrice(this, *rows);
    if (!row) return;
    // The chooser counts rows from 1, so row 2 is (*rows)[1]. A number outside the list, such as
    // 0, keeps the line's present price and only passes it through Currency and the recalculation.
    if (*row >= 1 && *row <= int(rows->size()))
        goodspickers::setChosenPrice(CDS_Select, (*rows)[std::size_t(*row - 1)].price, amountKind());
    else
        goodspickers::setChosenPrice(
            CDS_Select, Currency::fromDouble(CDS_Select.value(QStringLiteral("dj")).toDouble()), amountKind());
}

// The single way in for typed values; amountKind decides whether the sales rules for price and
// discount apply. False means the value was refused and the line is as it was.
bool GoodsPicker::editCell(const QString& field, const QString& text)
{
    return goodspickers::editChosenLine(CDS_Select, field, text, amountKind());
}

bool GoodsPicker::onEscape()
{
    SpeedButton3Click();
    return true;
}

bool GoodsPicker::onF5()
{
    SpeedButton7Click();
    return true;
}

bool GoodsPicker::onF8()
{
    SpeedButton1Click();
    return true;
}

bool GoodsPicker::onF9() { return false; }

bool GoodsPicker::onEnter(QWidget* focused)
{
    // Enter in the search box or on a goods list is dealt with here; elsewhere, as in the
    // chosen-lines grid, the base form decides.
    if (pickers::enterInPicker(
            focused, AdvEdit1, {DBGridEh1, DBGridEh2}, [this] { searchEnter(); }, [this] { SpeedButton1Click(); }))
        return true;
    return FormBase::onEnter(focused);
}

void GoodsPicker::keyPressEvent(QKeyEvent* event)
{
    if (!pickers::searchKeys(event->key(), AdvEdit1, [this] { SpeedButton6Click(); })) FormBase::keyPressEvent(event);
}

bool GoodsPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows in the search box move the list: type, look, press Enter.
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress) {
        // The arrows move the cursor of the shown page's data set while the focus stays in the
        // box, and choosing then takes that row. Returning true keeps a used key from the line
        // edit; other keys pass through as usual.
        if (pickers::moveByArrows(static_cast<QKeyEvent*>(event), shownData())) return true;
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm
