/*
 * Builds and runs a report window from a ReportLayout. The constructor makes the filter bar, the
 * tool row, the tabs and the drop-downs; controls the layout does not ask for are not made, so
 * later code tests their pointers. query() collects a ReportFilter, gets the active tab's
 * statement from summarySql, folds the result into that tab's summary and refills its chart, and
 * drillDown() fills the detail rows for the current summary row. Each tab's data sets and widgets
 * sit in a Page, and m_pages has the same order as m_layout.tabs.
 */
#include "backoffice/reports/ReportForm.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/reports/ReportChart.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::reports {

using documents::PartnerPopup;
using documents::querywidgets::addCommand;
using documents::querywidgets::popupOn;

// One tab's state. The Page owns the two data sets, while the widgets belong to their Qt parents.
// key and detailGrid stay null for a tab without a keyCaption, and chart for one without a
// chartTitle.
struct ReportForm::Page {
    DataSet summary;
    DataSet detail;
    QStackedWidget* notebook = nullptr;
    DataGrid* grid = nullptr;
    DataGrid* detailGrid = nullptr;
    QLabel* key = nullptr;
    ReportChart* chart = nullptr;
};

namespace {

QLabel* caption(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// An edit with its ">" button, as the drop-down boxes of the filter bar are.
QToolButton* dropButton(QWidget* parent, QLineEdit* box)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(box->objectName() + QStringLiteral("_Button"));
    b->setText(QStringLiteral(">"));
    return b;
}

// No value means that buildDropDowns makes no popup. Customers with and without the tree give the
// same partners here; the tree is decided in buildDropDowns.
std::optional<PartnerPopup::Partners> partnersOf(PartnerBox box)
{
    switch (box) {
    case PartnerBox::None:
        return std::nullopt;
    case PartnerBox::Suppliers:
        return PartnerPopup::Partners::Suppliers;
    case PartnerBox::CustomersAndMembers:
        return PartnerPopup::Partners::CustomersAndMembers;
    case PartnerBox::Customers:
    case PartnerBox::CustomersWithoutTree:
        return PartnerPopup::Partners::Customers;
    case PartnerBox::Everyone:
        return PartnerPopup::Partners::Everyone;
    }
    return std::nullopt;
}

}   // namespace

// The base class is initialised first and reads the name and caption before the layout is moved;
// the body must therefore use m_layout, as `layout` has been emptied.
ReportForm::ReportForm(ReportLayout layout, QWidget* parent)
    : FormBase(layout.formName, layout.caption, parent), m_layout(std::move(layout))
{
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    buildFilterBar(main);

    // Kept in m_tools so that addTool can insert further buttons after construction.
    auto* tools = m_tools = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"),
                               QStringLiteral("快捷键是：F2"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"),
                              QStringLiteral("快捷键是：F3"));
    tools->addWidget(Button_Export);
    tools->addWidget(Button_Print);
    if (m_layout.documentPreview) {
        Button_View = makeButton(this, QStringLiteral("Button_View"), QStringLiteral("查看单据"));
        tools->addWidget(Button_View);
        connect(Button_View, &QPushButton::clicked, this, &ReportForm::previewDocument);
    }
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"),
                             QStringLiteral("快捷键是：Esc"));
    tools->addWidget(Button_Exit);
    tools->addStretch();
    // One tab with a chart title is enough for the table and chart buttons to appear.
    const bool charts = std::any_of(m_layout.tabs.cbegin(), m_layout.tabs.cend(),
                                    [](const ReportTab& t) { return !t.chartTitle.isEmpty(); });
    if (charts) {
        RadioButton_Table = makeRadioButton(this, QStringLiteral("RadioButton_Table"), QStringLiteral("表格显示"));
        RadioButton_Chart = makeRadioButton(this, QStringLiteral("RadioButton_Chart"), QStringLiteral("图表显示"));
        RadioButton_Table->setChecked(true);
        tools->addWidget(RadioButton_Table);
        tools->addWidget(RadioButton_Chart);
        // One connection serves both directions, as this button also reports when the table button
        // switches it off.
        connect(RadioButton_Chart, &QRadioButton::toggled, this, &ReportForm::showCharts);
    }
    main->addLayout(tools);

    buildTabs();
    main->addWidget(RzPageControl1, 1);
    // Needs the boxes and ">" buttons that buildFilterBar made, so it cannot come before it.
    buildDropDowns();

    connect(BitBtn1, &QPushButton::clicked, this, &ReportForm::query);
    connect(Button_Export, &QPushButton::clicked, this, &ReportForm::exportGrid);
    connect(Button_Print, &QPushButton::clicked, this, &ReportForm::printGrid);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });

    SetDBGrid(this);
    restoreLayouts();
    resize(1100, 660);
}

// The grids let go of their rows before the pages go; the summary layouts are written as the
// form is freed.
ReportForm::~ReportForm()
{
    // Written first, while the grids are still attached to their data sets.
    saveLayouts();
    for (auto& p : m_pages) {
        // m_pages is destroyed before the base class deletes the child widgets, so the grids
        // outlive the data sets and must not keep pointers to them.
        p->grid->setDataSet(nullptr);
        if (p->detailGrid) p->detailGrid->setDataSet(nullptr);
    }
}

void ReportForm::buildFilterBar(QVBoxLayout* layout)
{
    auto* first = new QHBoxLayout;
    auto* second = m_filterRow = new QHBoxLayout;
    // Made before anything else because the period preset button takes it as an argument; it is
    // placed only at the end of the second row.
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    if (m_layout.period) {
        const QDate today = QDate::currentDate();
        // The period starts as the current month so far: on 17 May it is 1 May to 17 May.
        DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
        DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
        SpeedButton1 = makePeriodPresetButton(this, QStringLiteral("SpeedButton1"), DateTimePicker1, DateTimePicker2,
                                              BitBtn1);
        SpeedButton1->setToolTip(QStringLiteral("更多查询"));
        first->addWidget(caption(this, m_layout.dateCaption));
        first->addWidget(DateTimePicker1);
        first->addWidget(caption(this, QStringLiteral("至")));
        first->addWidget(DateTimePicker2);
        first->addWidget(SpeedButton1);
    }
    QList<QComboBox*> lists;
    if (!m_layout.kindItems.isEmpty()) {
        AdvComboBox_djzt = makeComboBox(this, QStringLiteral("AdvComboBox_djzt"));
        AdvComboBox_djzt->addItems(m_layout.kindItems);
        first->addWidget(caption(this, m_layout.kindCaption));
        first->addWidget(AdvComboBox_djzt);
        lists << AdvComboBox_djzt;
    }
    if (m_layout.warehouses) {
        AdvComboBox_ck = makeComboBox(this, QStringLiteral("AdvComboBox_ck"));
        AdvComboBox_ck->addItems(pub().Ware_Name);
        // The entry for all warehouses has to be item 0, the item preselected below.
        AdvComboBox_ck->insertItem(0, QStringLiteral("所有仓库"));
        first->addWidget(caption(this, QStringLiteral("仓库名称：")));
        first->addWidget(AdvComboBox_ck);
        lists << AdvComboBox_ck;
    }
    if (m_layout.staff) {
        AdvComboBox_jbr = makeComboBox(this, QStringLiteral("AdvComboBox_jbr"));
        Load_Ygxx(AdvComboBox_jbr, 1);
        // filter() treats item 0 as no choice of staff, so this entry must stay at the top.
        AdvComboBox_jbr->insertItem(0, QStringLiteral("所有员工"));
        first->addWidget(caption(this, m_layout.staffCaption));
        first->addWidget(AdvComboBox_jbr);
        lists << AdvComboBox_jbr;
    }
    // Item 0 first, then the lists query on every change.
    for (QComboBox* c : lists) {
        // Qt selects the first item added to an empty box and keeps it selected when another is
        // inserted above, so the "all" entry has to be chosen here. Doing it before connecting
        // matters too: query() reads RzPageControl1, which buildTabs has yet to make.
        c->setCurrentIndex(0);
        connect(c, &QComboBox::currentIndexChanged, this, [this] { query(); });
    }
    first->addStretch();
    if (!m_layout.goodsTypeText.isEmpty()) {
        AdvEditBtn_splx = makeEdit(this, QStringLiteral("AdvEditBtn_splx"), {}, true);
        AdvEditBtn_splx->setText(m_layout.goodsTypeText);
        AdvEditBtn_splx_Button = dropButton(this, AdvEditBtn_splx);
        second->addWidget(caption(this, QStringLiteral("商品类型：")));
        second->addWidget(AdvEditBtn_splx);
        second->addWidget(AdvEditBtn_splx_Button);
    }
    if (m_layout.partner != PartnerBox::None) {
        partnerBox = makeEdit(this, m_layout.partnerBoxName);
        partnerBox->setToolTip(m_layout.partnerHint);
        // Sends the box's keys through eventFilter, where the partner popup gets the first look at
        // them.
        partnerBox->installEventFilter(this);
        partnerButton = dropButton(this, partnerBox);
        second->addWidget(caption(this, m_layout.partnerCaption));
        second->addWidget(partnerBox);
        second->addWidget(partnerButton);
    }
    if (m_layout.freeText) {
        AdvEdit_cx = makeEdit(this, QStringLiteral("AdvEdit_cx"));
        AdvEdit_cx->setToolTip(m_layout.textHint);
        AdvEdit_cx->installEventFilter(this);
        second->addWidget(caption(this, m_layout.textCaption));
        second->addWidget(AdvEdit_cx, 1);
    }
    second->addWidget(BitBtn1);
    second->addStretch();
    FilterRow = second;
    layout->addLayout(first);
    layout->addLayout(second);
}

void ReportForm::buildTabs()
{
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    for (int t = 0; t < m_layout.tabs.size(); ++t) {
        // A reference into m_layout, so the names filled in below are also what tab(t) gives
        // later.
        ReportTab& tabDef = m_layout.tabs[t];
        // Object names count from 1 while tab indexes count from 0: tab 0 gets "DBGridEh1".
        const QString n = QString::number(t + 1);
        if (tabDef.summaryName.isEmpty()) tabDef.summaryName = QStringLiteral("ClientDataSet") + n;
        if (tabDef.gridName.isEmpty()) tabDef.gridName = QStringLiteral("DBGridEh") + n;
        if (tabDef.detailGridName.isEmpty()) tabDef.detailGridName = QStringLiteral("DBGridEh_mx") + n;
        // drillDown shows this field beside the key caption; without one of its own a tab shows
        // the key itself.
        if (tabDef.shownField.isEmpty()) tabDef.shownField = tabDef.keyField;
        // Held by pointer so that the data set addresses given to the grids and the chart stay
        // valid while m_pages grows.
        auto page = std::make_unique<Page>();
        Page& p = *page;
        if (!tabDef.fields.isEmpty()) declare(p.summary, tabDef.fields);

        auto* sheet = new QWidget(RzPageControl1);
        sheet->setObjectName(QStringLiteral("TabSheet") + n);
        p.notebook = new QStackedWidget(sheet);
        p.notebook->setObjectName(QStringLiteral("Notebook") + n);
        auto* gridPage = new QWidget(p.notebook);
        gridPage->setObjectName(QStringLiteral("Page1_") + n);
        auto* split = new QSplitter(Qt::Vertical, gridPage);
        p.grid = documents::querywidgets::grid(split, tabDef.gridName.toLatin1().constData(), &p.summary,
                                               tabDef.columns);
        popupOn(p.grid, gridMenu(p.grid));
        // `t` is captured by value, as the loop variable is gone by the time a row is clicked.
        connect(p.grid, &QAbstractItemView::clicked, this, [this, t] { drillDown(t); });
        if (m_layout.documentPreview)
            connect(p.grid, &QAbstractItemView::doubleClicked, this, &ReportForm::previewDocument);
        // The key caption decides whether the tab has a detail pane at all; drillDown and
        // exportDetail test for its parts.
        if (!tabDef.keyCaption.isEmpty()) {
            auto* panel = new QWidget(split);
            auto* head = new QHBoxLayout;
            head->addWidget(caption(panel, tabDef.keyCaption));
            p.key = makeLabel(panel, QStringLiteral("Label_key") + n);
            head->addWidget(p.key);
            head->addWidget(caption(panel, tabDef.detailText));
            auto* link = makeLabel(panel, QStringLiteral("Label_export") + n,
                                   QStringLiteral("<a href=\"#\">导出数据</a>"));
            connect(link, &QLabel::linkActivated, this, [this, t] { exportDetail(t); });
            head->addWidget(link);
            head->addStretch();
            p.detailGrid = documents::querywidgets::grid(panel, tabDef.detailGridName.toLatin1().constData(), &p.detail,
                                                         tabDef.detailColumns);
            auto* pl = new QVBoxLayout(panel);
            pl->setContentsMargins(0, 0, 0, 0);
            pl->addLayout(head);
            pl->addWidget(p.detailGrid, 1);
            // Spare height is shared three to two between the summary and the detail.
            split->setStretchFactor(0, 3);
            split->setStretchFactor(1, 2);
        }
        auto* gl = new QVBoxLayout(gridPage);
        gl->setContentsMargins(0, 0, 0, 0);
        gl->addWidget(split);
        // The grid page must be added first: showCharts expects the grid at index 0 and the chart
        // at index 1.
        p.notebook->addWidget(gridPage);
        if (!tabDef.chartTitle.isEmpty()) {
            p.chart = new ReportChart(p.notebook, QStringLiteral("Chart") + n, tabDef.chartTitle, &p.summary,
                                      tabDef.chartLabel, tabDef.chartStyle);
            p.notebook->addWidget(p.chart);
        }
        auto* sl = new QVBoxLayout(sheet);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->addWidget(p.notebook);
        RzPageControl1->addTab(sheet, tabDef.caption);
        m_pages.push_back(std::move(page));
    }
    // A report with a single tab shows no tab bar; printGrid then titles the print with the
    // window's title.
    RzPageControl1->tabBar()->setVisible(m_layout.tabs.size() > 1);
    RzPageControl1->setCurrentIndex(0);
}

void ReportForm::buildDropDowns()
{
    if (AdvEditBtn_splx) {
        Panel_lx = documents::querywidgets::treePanel(this, Form1() ? Form1()->RzTreeView1 : nullptr, LoadTree_Splx,
                                                      &RzTreeView_lx, [this] { chooseGoodsType(); });
        connect(AdvEditBtn_splx_Button, &QToolButton::clicked, this, [this] {
            // The place is worked out at each click, since the box moves with the layout; raise()
            // puts the panel above the tabs it overlaps.
            Panel_lx->move(AdvEditBtn_splx->mapTo(this, QPoint(0, AdvEditBtn_splx->height())));
            Panel_lx->raise();
            Panel_lx->show();
            RzTreeView_lx->setFocus();
        });
    }
    if (const auto partners = partnersOf(m_layout.partner)) {
        // Only suppliers, customers, and customers with members get the tree beside the list.
        const bool tree = m_layout.partner != PartnerBox::CustomersWithoutTree
            && m_layout.partner != PartnerBox::Everyone;
        Panel_kh = new PartnerPopup(
            this, partnerBox, *partners, [this] { query(); }, tree);
        connect(partnerButton, &QToolButton::clicked, this, [this] { Panel_kh->listAll(); });
    }
}

QMenu* ReportForm::gridMenu(DataGrid* grid)
{
    auto* menu = new QMenu(grid);
    // gridMenuOf finds the menu by this name, so the two must change together.
    menu->setObjectName(grid->objectName() + QStringLiteral("_Menu"));
    addCommand(menu, QStringLiteral("设置显示列"), [this] { chooseColumns(); });
    menu->addSeparator();
    addCommand(menu, QStringLiteral("导出"), [this] { exportGrid(); });
    addCommand(menu, QStringLiteral("打印"), [this] { printGrid(); });
    if (m_layout.documentPreview) addCommand(menu, QStringLiteral("查看单据"), [this] { previewDocument(); });
    return menu;
}

void ReportForm::restoreLayouts()
{
    const IniFile ini = IniFile::grid();
    // Only tabs that ask for it keep their layout; saveLayouts applies the same test, under the
    // same form name.
    for (int t = 0; t < tabCount(); ++t)
        if (tab(t).keepLayout) m_pages[t]->grid->restoreLayout(ini, formName());
}

void ReportForm::saveLayouts() const
{
    IniFile ini = IniFile::grid();
    for (int t = 0; t < tabCount(); ++t)
        if (tab(t).keepLayout) m_pages[t]->grid->saveLayout(ini, formName());
}

// These accessors do not check `t`, which must be from 0 to tabCount() - 1. detailGrid, keyLabel
// and chart give null for a tab without that part.
DataSet& ReportForm::summary(int t) { return m_pages[t]->summary; }
DataSet& ReportForm::detail(int t) { return m_pages[t]->detail; }
DataGrid* ReportForm::grid(int t) const { return m_pages[t]->grid; }
DataGrid* ReportForm::detailGrid(int t) const { return m_pages[t]->detailGrid; }
QLabel* ReportForm::keyLabel(int t) const { return m_pages[t]->key; }
ReportChart* ReportForm::chart(int t) const { return m_pages[t]->chart; }
QStackedWidget* ReportForm::notebook(int t) const { return m_pages[t]->notebook; }
int ReportForm::activeTab() const { return RzPageControl1->currentIndex(); }

// Takes a snapshot of the controls; a control that was not made leaves its part of the filter at
// the default.
ReportFilter ReportForm::filter() const
{
    ReportFilter f;
    // The two date boxes are made together, so testing the first covers both.
    if (DateTimePicker1) {
        f.from = DateTimePicker1->date();
        f.to = DateTimePicker2->date();
    }
    if (AdvComboBox_djzt) {
        f.kinds = m_layout.kinds;
        f.kindItem = AdvComboBox_djzt->currentIndex();
    }
    if (AdvComboBox_ck) {
        // The whole list goes along with the index, so whoever reads the filter must treat item 0
        // as the entry for all warehouses.
        QStringList items;
        for (int i = 0; i < AdvComboBox_ck->count(); ++i) items << AdvComboBox_ck->itemText(i);
        f.warehouseItems = items;
        f.warehouseIndex = AdvComboBox_ck->currentIndex();
    }
    // Item 0 stands for all staff and leaves the name unset, so its caption never reaches a
    // statement as a name.
    if (AdvComboBox_jbr && AdvComboBox_jbr->currentIndex() > 0) f.staff = AdvComboBox_jbr->currentText();
    if (partnerBox) f.partner = partnerBox->text();
    if (AdvEdit_cx) f.text = AdvEdit_cx->text();
    f.selectId = SelectID;
    return f;
}

// The default takes the statement's rows over as they are.
void ReportForm::fold(int t, const DataSet& groups, DataSet& s) const
{
    (void)t;
    s.setData(groups.data());
}

// An empty text tells drillDown that there is no detail statement to run.
QString ReportForm::detailQuery(int t, const ReportFilter& f, const DataSet& s) const
{
    (void)t;
    (void)f;
    (void)s;
    return {};
}

// Runs on the button, on a change in the lists, on a goods type choice and on keys in the text
// boxes; only the active tab is queried, and the others keep their rows.
void ReportForm::query()
{
    ui::BusyCursor busy;
    const int t = activeTab();
    if (t < 0) return;
    Page& p = *m_pages[t];
    const ReportTab& tabDef = tab(t);
    const ReportFilter f = filter();
    // No value means that the filter is refused: the user is told why, and the rows on display
    // stay.
    const std::optional<QString> sql = summarySql(t, f);
    if (!sql) {
        ui::info(refusal(t, f));
        return;
    }
    // The result goes into a set of its own, as fold may need to reshape the rows before they
    // reach the summary.
    DataSet groups;
    const bool ok = Select_SQL(*sql, groups);
    {
        // The grid is not redrawn while the summary is filled.
        ControlsDisabled quiet(p.summary);
        // Without declared fields the summary takes its structure from the fold, so after a
        // failure it is closed. With declared fields it is declared again first, and after a
        // failure the fold is merely skipped.
        if (tabDef.fields.isEmpty()) {
            if (ok) fold(t, groups, p.summary);
            else p.summary.close();
        } else {
            declare(p.summary, tabDef.fields);
            if (ok) fold(t, groups, p.summary);
        }
        // Ordering comes before first(), so that the current row is the top one in the new order.
        if (tabDef.orderByAmount && p.summary.active()) orderByAmount(p.summary);
        if (p.summary.active()) p.summary.first();
    }
    // Has to follow the ordering, as the bars take the rows in their current order. Its walk
    // leaves the last row current, and that is the row a drill-down right after the query uses.
    if (p.chart) p.chart->refill();
    // An empty or closed summary is drilled too, which clears the key and the detail rows of the
    // previous query.
    if (tabDef.drillAfterQuery || !p.summary.active() || p.summary.isEmpty()) drillDown(t);
}

void ReportForm::drillDown(int t)
{
    Page& p = *m_pages[t];
    // Without a key label the tab has no detail pane to fill.
    if (!p.key) return;
    if (!p.summary.active() || p.summary.isEmpty()) {
        p.key->clear();
        p.detail.close();
        return;
    }
    ui::BusyCursor busy;
    p.key->setText(p.summary.value(tab(t).shownField).toString());
    // The filter is read again here, so the detail follows the controls as they stand now, not as
    // they stood at the last query.
    const QString sql = detailQuery(t, filter(), p.summary);
    if (sql.isEmpty()) return;
    // A failed drill-down leaves no rows of the previous key under the new one.
    if (!Select_SQL(sql, p.detail)) p.detail.close();
}

void ReportForm::showCharts(bool charts)
{
    // Switches every tab at once, not just the active one; a tab without a chart stays on its
    // grid.
    for (auto& p : m_pages)
        if (p->chart) p->notebook->setCurrentIndex(charts ? 1 : 0);
}

void ReportForm::exportGrid()
{
    if (activeTab() >= 0) SaveExcel(grid(activeTab()));
}

void ReportForm::printGrid()
{
    const int t = activeTab();
    if (t < 0) return;
    // With several tabs the window title would not tell which list was printed, so the tab's
    // caption is used.
    PrintGrid(grid(t), tabCount() > 1 ? tab(t).caption : windowTitle());
}

void ReportForm::chooseColumns()
{
    if (activeTab() >= 0) SeTtitle(grid(activeTab()));
}

void ReportForm::exportDetail(int t)
{
    if (detailGrid(t)) SaveExcel(detailGrid(t));
}

void ReportForm::previewDocument()
{
    const int t = activeTab();
    if (t < 0) return;
    DataSet& s = summary(t);
    if (!s.active() || s.isEmpty()) return;
    // The kind comes from the field the layout names, the number from a field that must be called
    // "id" in every report with a preview.
    preview(int(s.value(m_layout.previewKind).toInt()), s.value(QStringLiteral("id")).toString());
}

// The default answer names the goods type as the reason; a report that refuses for something else
// needs its own text.
QString ReportForm::refusal(int t, const ReportFilter& f) const
{
    (void)t;
    (void)f;
    return kGoodsTypeRefused;
}

void ReportForm::preview(int djZt, const QString& number) const
{
    // Kinds 1 to 3 each have their own print routine; any other kind opens nothing and gives no
    // message.
    switch (djZt) {
    case 1:
        Print_Cgjh_Cx(number, true);
        break;
    case 2:
        Print_Cgth_Cx(number, true);
        break;
    case 3:
        Print_Ghsfkd_Cx(number);
        break;
    default:
        break;
    }
}

QWidget* ReportForm::afterGoodsType() const { return AdvEdit_cx; }

// Rows count from the top of the window: 0 holds the period and the lists, 1 the edit boxes, 2 the
// tool buttons. Row 3 is the tab control, not a layout, and gives null; a row beyond that must not
// be asked for.
QHBoxLayout* ReportForm::barRow(int row) const { return qobject_cast<QHBoxLayout*>(layout()->itemAt(row)->layout()); }

void ReportForm::chooseGoodsType()
{
    // Cleared first, so that choosing all types leaves no restriction from an earlier choice.
    SelectID.clear();
    QTreeWidgetItem* node = RzTreeView_lx->currentItem();
    if (!node) return;
    AdvEditBtn_splx->setText(node->text(0));
    // The result is a piece of SQL list text: what GetString gives for the node, a comma, and the
    // node's own quoted Num.
    if (node->text(0) != QStringLiteral("所有类型")) SelectID = GetString(node) + ',' + sql::quote(nodeDate(node).Num);
    Panel_lx->hide();
    // Runs only after SelectID is set, because filter() copies it into the query.
    query();
    if (QWidget* next = afterGoodsType()) next->setFocus();
}

// New tools go in just before the exit button, so several calls keep their order and exit stays
// behind them.
void ReportForm::addTool(QWidget* tool) { m_tools->insertWidget(m_tools->indexOf(Button_Exit), tool); }

// Likewise, added filters stay in front of the query button.
void ReportForm::addFilter(QWidget* control) { m_filterRow->insertWidget(m_filterRow->indexOf(BitBtn1), control); }

QMenu* ReportForm::gridMenuOf(int t) const
{
    // Gives null if the grid has no direct child menu of that name.
    return grid(t)->findChild<QMenu*>(grid(t)->objectName() + QStringLiteral("_Menu"), Qt::FindDirectChildrenOnly);
}

bool ReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The filter is installed on the box before buildDropDowns makes the popup, so the popup
        // may still be null here.
        if (watched == partnerBox && Panel_kh) {
            // A key the popup does not take falls through to the base class and reaches the edit
            // as usual.
            if (Panel_kh->boxKey(key, [this] { query(); })) return true;
        } else if (watched == AdvEdit_cx && enter) {
            query();
            // Enter ends here, so that neither the base class nor the edit acts on it again.
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::reports
