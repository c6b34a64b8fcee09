/*
 * Lists one operator's sales of a period in three grids: the sales, the goods summed up, and the
 * single lines. The filters are shared by the pages: rq1 and rq2 hold the period, Edit1 the search
 * text and SelectID the category. cx() turns them into a query for the page in front only, and the
 * period and category choosers set their part before they call it. The other pages keep their rows
 * until they are queried themselves. Data sets, grids and captions are all indexed by the tab
 * number.
 */
#include "pos/shift/ui/TF_xsjl.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/ListParts.h"
#include "pos/data/PosState.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::pos {

namespace {

// Used for the tab and as the title when its grid is printed; the order must match the column
// lists in buildGrids().
const char* const kPageCaptions[] = {"销售单查询", "销售商品汇总", "销售商品流水表"};

// The footer of the first column holds the words and that of the second the count, so these two
// must stay side by side to read as one. The other two lists begin the same way, and buildGrids()
// freezes just these two columns.
QList<GridColumn> salesColumns()
{
    return {gridColumn("id", "单据号", 150, "", FooterKind::Text, "记录数："),
            gridColumn("Date_Time", "销售日期", 150, "", FooterKind::Count),
            gridColumn("C_id", "会员编号", 90),
            gridColumn("C_Name", "会员姓名", 90),
            gridColumn("W_Name", "仓库名称", 90),
            gridColumn("Personnel_Name", "经办人", 70),
            gridColumn("YS_je", "应收金额", 80, "0.00", FooterKind::Sum),
            gridColumn("SS_je", "实收金额", 80, "0.00", FooterKind::Sum),
            gridColumn("YH_je", "优惠金额", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Xj", "现金", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Czk", "储值卡", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Xyk", "信用卡", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Djq", "代金券", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Zfb", "支付宝", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Wx", "微信", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Qt1", "扫呗", 70, "0.00", FooterKind::Sum),
            gridColumn("FK_Qt2", "其它", 70, "0.00", FooterKind::Sum),
            gridColumn("BZ", "备注", 160)};
}

// P_ID is also the field that showDetailOfCurrent() reads to search the journal for one product.
QList<GridColumn> summaryColumns()
{
    return {gridColumn("P_ID", "商品编码", 100, "", FooterKind::Text, "记录数："),
            gridColumn("P_Name", "商品名称", 200, "", FooterKind::Count),
            gridColumn("T_P_Unit", "单位", 50),
            gridColumn("P_Type", "规格", 90),
            gridColumn("P_Brand", "型号", 90),
            gridColumn("NoteName", "商品类型", 100),
            gridColumn("xssl", "销售数量", 80, "", FooterKind::Sum),
            gridColumn("xsje", "销售总额", 90, "0.00", FooterKind::Sum)};
}

// Quantity and amount are summed in the footer; prices and discount rate are not, since adding
// them up over several lines would tell nothing.
QList<GridColumn> journalColumns()
{
    return {gridColumn("id", "单据号", 150, "", FooterKind::Text, "记录数："),
            gridColumn("Date_Time", "日期", 150, "", FooterKind::Count),
            gridColumn("DW_ID", "会员编号", 90),
            gridColumn("DW_Name", "会员姓名", 90),
            gridColumn("W_Name", "仓库名称", 90),
            gridColumn("P_ID", "商品编码", 100),
            gridColumn("P_Name", "商品名称", 180),
            gridColumn("T_P_Unit", "单位", 50),
            gridColumn("dj", "原价", 70, "0.00"),
            gridColumn("dzl", "折扣率", 60),
            gridColumn("zhj", "售价", 70, "0.00"),
            gridColumn("sl", "销售数量", 70, "", FooterKind::Sum),
            gridColumn("zje", "总金额", 80, "0.00", FooterKind::Sum),
            gridColumn("ch", "序列号", 140)};
}

// The panels are children of the window but in no layout, so they float over the grids. That is
// why they fill their own background, start hidden and are moved into place when opened.
QFrame* makePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

}   // namespace

TF_xsjl::TF_xsjl(QWidget* parent, const QDateTime& now)
    : FormBase(QStringLiteral("F_xsjl"), QStringLiteral("当班销售记录"), parent)
{
    resize(1000, 620);
    auto* page = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("当班时间："), this));
    Label_sj = makeLabel(this, QStringLiteral("Label_sj"));
    bar->addWidget(Label_sj);
    Button_sj = makeButton(this, QStringLiteral("Button_sj"), QStringLiteral("..."));
    Button_sj->setToolTip(QStringLiteral("选择查询时间"));
    Button_sj->setMaximumWidth(32);
    bar->addWidget(Button_sj);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("单据号/商品/会员："), this));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("也可以输入其它的相关信息进行查询"));
    Edit1->setMinimumWidth(160);
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    Edit_lx = makeEdit(this, QStringLiteral("Edit_lx"), {}, true);
    // Only text for the user: the query reads SelectID, not this field.
    Edit_lx->setText(QStringLiteral("商品类型"));
    Edit_lx->setMaximumWidth(130);
    bar->addWidget(Edit_lx);
    Button_lx = makeButton(this, QStringLiteral("Button_lx"), QStringLiteral(">"));
    Button_lx->setMaximumWidth(28);
    bar->addWidget(Button_lx);
    Button_cx = makeButton(this, QStringLiteral("Button_cx"), QStringLiteral("查询"));
    Button_dc = makeButton(this, QStringLiteral("Button_dc"), QStringLiteral("导出"));
    Button_dy = makeButton(this, QStringLiteral("Button_dy"), QStringLiteral("打印"));
    Button_tc = makeButton(this, QStringLiteral("Button_tc"), QStringLiteral("退出"));
    for (QPushButton* b : {Button_cx, Button_dc, Button_dy, Button_tc}) bar->addWidget(b);
    bar->addStretch();
    page->addLayout(bar);

    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    buildGrids();
    page->addWidget(PageControl1, 1);

    // The category chooser.
    Panel_lx = makePanel(this, QStringLiteral("Panel_lx"));
    auto* lx = new QVBoxLayout(Panel_lx);
    TreeView1 = new QTreeWidget(Panel_lx);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    lx->addWidget(TreeView1, 1);
    auto* lxButtons = new QHBoxLayout;
    Button_lxqd = makeButton(Panel_lx, QStringLiteral("Button_lxqd"), QStringLiteral("确定"));
    Button_lxqx = makeButton(Panel_lx, QStringLiteral("Button_lxqx"), QStringLiteral("取消"));
    lxButtons->addStretch();
    lxButtons->addWidget(Button_lxqd);
    lxButtons->addWidget(Button_lxqx);
    lx->addLayout(lxButtons);
    Panel_lx->resize(260, 360);

    // The custom period.
    Panel_sj = makePanel(this, QStringLiteral("Panel_sj"));
    auto* sj = new QHBoxLayout(Panel_sj);
    DateTimePicker1 = makeTimePicker(Panel_sj, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeTimePicker(Panel_sj, QStringLiteral("DateTimePicker2"));
    Button_sjqd = makeButton(Panel_sj, QStringLiteral("Button_sjqd"), QStringLiteral("确定"));
    Button_sjqx = makeButton(Panel_sj, QStringLiteral("Button_sjqx"), QStringLiteral("取消"));
    sj->addWidget(DateTimePicker1);
    sj->addWidget(new QLabel(QStringLiteral("至"), Panel_sj));
    sj->addWidget(DateTimePicker2);
    sj->addWidget(Button_sjqd);
    sj->addWidget(Button_sjqx);
    // No outer layout gives the panel a size, so it takes that of its contents here.
    Panel_sj->adjustSize();

    PopupMenu_sj = makePeriodMenu(Button_sj, QStringLiteral("PopupMenu_sj"), [this](HeldPreset p) { choosePeriod(p); });
    // Unlike the presets, this entry runs no query; it opens the panel, and the period changes
    // only on confirmation.
    PopupMenu_sj->addAction(QStringLiteral("自定义"), this, &TF_xsjl::openCustomPeriod);

    connect(Button_cx, &QPushButton::clicked, this, &TF_xsjl::cx);
    connect(Button_lx, &QPushButton::clicked, this, &TF_xsjl::openCategories);
    connect(Button_lxqd, &QPushButton::clicked, this, &TF_xsjl::takeCategory);
    // The signal's item and column are dropped; takeCategory() reads the tree's current item, so
    // button and double click share one path.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_xsjl::takeCategory);
    connect(Button_lxqx, &QPushButton::clicked, Panel_lx, &QWidget::hide);
    connect(Button_sjqd, &QPushButton::clicked, this, &TF_xsjl::takeCustomPeriod);
    connect(Button_sjqx, &QPushButton::clicked, Panel_sj, &QWidget::hide);
    // The page is looked up at the click, so the button exports the grid then in front.
    connect(Button_dc, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh[PageControl1->currentIndex()]); });
    connect(Button_dy, &QPushButton::clicked, this, [this] {
        const int p = PageControl1->currentIndex();
        PrintGrid(DBGridEh[p], QString::fromUtf8(kPageCaptions[p]));
    });
    connect(Button_tc, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs were added, because adding the first one emits currentChanged and
    // would call pageChanged() during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TF_xsjl::pageChanged);

    const ShiftPeriod opening = openingShiftPeriod(posState().DLsj, now);
    setPeriod(opening, true);
    // Called by hand to switch the category filter off for the first page. The window is not
    // visible yet, so this runs no query.
    pageChanged(0);
    KeepGridLayouts(this);
    // The first page is read here, after the period was set, since pageChanged() leaves a hidden
    // window alone.
    cx();
    Edit1->setFocus();
}

TF_xsjl::~TF_xsjl()
{
    // The grids are child widgets, deleted by the QWidget base only after this class's own members
    // are gone. Detached here, they no longer point to a data set by then.
    for (DataGrid* grid : DBGridEh) grid->setDataSet(nullptr);
}

void TF_xsjl::buildGrids()
{
    const QList<GridColumn> columns[] = {salesColumns(), summaryColumns(), journalColumns()};
    for (int i = 0; i < 3; ++i) {
        DataGrid* grid = new DataGrid(PageControl1);
        grid->setObjectName(QStringLiteral("DBGridEh%1").arg(i + 1));
        // cx() later fills this same data set, so the grid is bound once and stays bound.
        grid->setDataSet(&CDS[i], columns[i]);
        PageControl1->addTab(grid, QString::fromUtf8(kPageCaptions[i]));
        DBGridEh[i] = grid;
    }
    // Needs all three grids in the window, and comes before the settings below so that it cannot
    // override them.
    SetDBGrid(this);
    for (int i = 0; i < 3; ++i) {
        DataGrid* grid = DBGridEh[i];
        grid->setFooterVisible(true);
        grid->setFilterRowVisible(true);
        grid->setFrozenColumns(2);
        QMenu* menu = new QMenu(grid);
        menu->setObjectName(QStringLiteral("PopupMenu%1").arg(i + 1));
        menu->addAction(QStringLiteral("设置显示列"), grid, [grid] { SeTtitle(grid); });
        menu->addAction(QStringLiteral("导    出"), grid, [grid] { SaveExcel(grid); });
        menu->addAction(QStringLiteral("打    印"), grid,
                        [grid, i] { PrintGrid(grid, QString::fromUtf8(kPageCaptions[i])); });
        // Only these two pages offer the jump to the detail; the third is the detail itself.
        if (i == 0) menu->addAction(QStringLiteral("查看本单明细"), this, &TF_xsjl::showDetailOfCurrent);
        if (i == 1) menu->addAction(QStringLiteral("查看该商品明细"), this, &TF_xsjl::showDetailOfCurrent);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area the position is given relative to the viewport, so mapping it from the
        // grid itself would shift the menu by the size of the headers.
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
        PopupMenu[i] = menu;
    }
}

// Reads the period back from the two texts, so it is only as fine as fmt::dateTime() writes it. A
// text that does not parse gives an invalid QDateTime for that end.
ShiftPeriod TF_xsjl::period() const
{
    const std::optional<QDateTime> from = fmt::parseDateTime(rq1), to = fmt::parseDateTime(rq2);
    return {from.value_or(QDateTime()), to.value_or(QDateTime())};
}

// Keeps the two texts and the label in step but runs no query; callers do that afterwards.
// `spaced` changes only the look of the label.
void TF_xsjl::setPeriod(const ShiftPeriod& p, bool spaced)
{
    rq1 = fmt::dateTime(p.from);
    rq2 = fmt::dateTime(p.to);
    Label_sj->setText(rq1 + (spaced ? QStringLiteral(" 至 ") : QStringLiteral("至")) + rq2);
}

void TF_xsjl::pageChanged(int page)
{
    // The sales page takes no category, and cx() leaves it out there, so the field and its button
    // work on pages 1 and 2 only.
    Edit_lx->setEnabled(page > 0);
    Button_lx->setEnabled(page > 0);
    // A page is read the first time it is shown, so no page stands empty beside its filters.
    if (!CDS[page].active() && isVisible()) cx();
}

void TF_xsjl::cx()
{
    const int page = PageControl1->currentIndex();
    ui::BusyCursor busy;
    // On page 0 the category is held back, not cleared, so it applies again as soon as a goods
    // page is queried.
    const QString sql = recordsSql(RecordsPage(page), pub().U_Name, period(), Edit1->text(),
                                   page > 0 ? SelectID : QString());
    Select_SQL(sql, CDS[page]);
}

void TF_xsjl::choosePeriod(HeldPreset preset)
{
    // The preset becomes fixed times at the click: "今天" keeps meaning that day even if the window
    // stays open past midnight.
    setPeriod(shiftPeriod(preset, QDate::currentDate()), false);
    cx();
}

void TF_xsjl::openCustomPeriod()
{
    // The pickers start from the period in force each time, so values left from a cancelled
    // attempt do not come back.
    const ShiftPeriod p = period();
    DateTimePicker1->setDateTime(p.from);
    DateTimePicker2->setDateTime(p.to);
    // The panel is a child of the window, so the button's lower edge is mapped to window
    // coordinates; raise() then puts it above the grids.
    Panel_sj->move(Button_sj->mapTo(this, QPoint(0, Button_sj->height())));
    Panel_sj->show();
    Panel_sj->raise();
}

void TF_xsjl::takeCustomPeriod()
{
    setPeriod({DateTimePicker1->dateTime(), DateTimePicker2->dateTime()}, false);
    Panel_sj->hide();
    cx();
}

void TF_xsjl::openCategories()
{
    // Loaded at the first opening and kept, so later openings show the same tree. If it is still
    // empty, loading is tried again.
    if (TreeView1->topLevelItemCount() == 0) LoadTree_Splx(TreeView1);
    // Lines up the right edges: with a button 28 wide and a panel 260 wide the offset is 28 - 260
    // = -232, so the panel opens to the left.
    Panel_lx->move(Button_lx->mapTo(this, QPoint(Button_lx->width() - Panel_lx->width(), Button_lx->height())));
    Panel_lx->show();
    Panel_lx->raise();
    TreeView1->setFocus();
}

void TF_xsjl::takeCategory()
{
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // With no node chosen the panel stays open and the filter is unchanged.
    if (!node) return;
    // A top-level node stands for no restriction, so the category filter is emptied.
    if (!node->parent()) {
        SelectID.clear();
    } else {
        // The categories below the node, then the node itself.
        const QString below = GetString(node);
        // mid(1) drops the comma in front of the list. If `below` is ,'2','3' and the node's Num
        // is 1, the result is '2','3','1'; a node with nothing below it gives '1' alone.
        SelectID = (below.isEmpty() ? QString() : below.mid(1) + QLatin1Char(',')) + sql::quote(nodeDate(node).Num);
    }
    Edit_lx->setText(node->text(0));
    Panel_lx->hide();
    cx();
    Edit1->setFocus();
}

void TF_xsjl::showDetailOfCurrent()
{
    const int page = PageControl1->currentIndex();
    DataSet& ds = CDS[page];
    // The journal has no further detail, and a set that is unread or empty has no current row to
    // take a key from.
    if (page > 1 || !ds.active() || ds.isEmpty()) return;
    // Set before the page changes, because pageChanged() may run the query at once and must find
    // the new text.
    Edit1->setText(ds.value(page == 0 ? QStringLiteral("id") : QStringLiteral("P_ID")).toString());
    PageControl1->setCurrentIndex(2);
    // pageChanged() queries only a set that is not active yet; a journal read earlier needs this
    // call to follow the new search text.
    cx();
}

// Enter in the search field runs the query and is not passed on; in other fields the base class
// decides.
bool TF_xsjl::onEnter(QWidget* focused)
{
    if (focused == Edit1) {
        cx();
        return true;
    }
    return FormBase::onEnter(focused);
}

}   // namespace qm::pos
