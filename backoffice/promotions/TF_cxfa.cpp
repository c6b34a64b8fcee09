/*
 * Runs the promotion page: a goods price list with its member price details, gift plans with their
 * gift lines, and a log of price changes. SQL texts come from the promotion logic, Select_SQL
 * fills a DataSet member, and the grid bound to that member shows the rows. When the current row
 * of a master grid moves, its detail is loaded again, by a server call for goods and by SQL for
 * plans. Edits go through dialogs; afterwards the list is queried again and the earlier row is
 * found by its key. The grids must be built and bound before the menus are attached, the saved
 * layouts restored or the first queries run.
 */
#include "backoffice/promotions/TF_cxfa.h"

#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/promotions/PromotionDialogs.h"
#include "backoffice/promotions/PromotionLogic.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerParts.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

// Shared by the category button's caption, the renamed first tree node and the test in
// chooseCategory, so these three stay in agreement.
const QString kAllCategories = QStringLiteral("所有类型");

// Field names and formats are plain ASCII, so Latin-1 is enough for them; titles hold Chinese text
// and must be decoded as UTF-8.
GridColumn col(const char* field, const char* title, int width = 80, const char* format = "")
{
    GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.displayFormat = QString::fromLatin1(format);
    return c;
}

// Columns of the goods grid. Some are adjusted below by position, so inserting or moving an entry
// means changing those indexes too.
QList<GridColumn> goodsColumns()
{
    QList<GridColumn> c = {col("P_ID", "商品编码", 90),
                           col("P_Name", "商品名称", 160),
                           col("P_Unit", "单位", 50),
                           col("cx", "商品类型"),
                           col("P_Type", "规格"),
                           col("P_Brand", "型号", 100),
                           col("P_RetailPrice", "零售价", 70, "0.00"),
                           col("P_Member_Price", "会员价", 70, "0.00"),
                           col("dzl", "零售折扣", 70, "0.000"),
                           col("sptj", "是否特价", 60),
                           col("tjje", "普通特价", 70, "0.00"),
                           col("hytjje", "会员特价", 70, "0.00"),
                           col("rq1", "特价开始", 80),
                           col("rq2", "特价截止", 80),
                           col("P_tm", "条码", 110)};
    // The first two footer cells read as one: the label under the code column, the record count
    // under the name column.
    c[0].footer = FooterKind::Text;
    c[0].footerText = QStringLiteral("记录数：");
    c[1].footer = FooterKind::Count;
    // Index 9 is sptj, the special price flag, counted from P_ID at 0.
    c[9].checkBox = true;
    // The trade prices are added at the end, hidden, so they don't shift the indexes used above.
    // The field name serves as their title.
    for (const char* hidden : {"P_TradePrice1", "P_TradePrice2", "P_TradePrice3"}) {
        GridColumn h = col(hidden, hidden);
        h.visible = false;
        c << h;
    }
    return c;
}

// Columns of the lower grid, which shows how the final price of the goods comes about for the
// member types. Index 8, set to a check box below, is sptj.
QList<GridColumn> detailColumns()
{
    QList<GridColumn> c = {col("hylx", "会员类型名称", 100),     col("spmc", "商品名称", 140),
                           col("lsj", "零售价", 70, "0.00"),     col("hyj", "会员价", 70, "0.00"),
                           col("lszk", "零售折扣", 70, "0.000"), col("hyzk", "会员折扣", 70, "0.000"),
                           col("hyzkfa", "会员折扣方案", 110),   col("hydjzk", "会员等级分类折扣", 110, "0.000"),
                           col("sptj", "特价商品", 60),          col("pttj", "普通特价", 70, "0.00"),
                           col("hytj", "会员特价", 70, "0.00"),  col("zzzk", "最终折扣", 70, "0.000"),
                           col("zzsj", "最终售价", 70, "0.00")};
    c[8].checkBox = true;
    return c;
}

// "更多查询": the date presets for a pair of pickers, each running the page's query.
QPushButton* presetButton(QWidget* parent, const char* name, QDateEdit* from, QDateEdit* to, QPushButton* query)
{
    auto* more = makeButton(parent, QString::fromLatin1(name), QStringLiteral("更多查询"));
    auto* menu = new QMenu(more);
    const char* presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // The position in the array is the preset number handed to Set_Select_Date, for instance 3 for
    // 本周. The order of the texts therefore carries meaning, and the loop bound has to follow the
    // array's length.
    for (int i = 0; i < 8; ++i)
        menu->addAction(QString::fromUtf8(presets[i]), more, [=] { Set_Select_Date(from, to, query, i); });
    more->setMenu(menu);
    return more;
}

}   // namespace

// Builds the pages first, because setUpGrids and buildMenus use the grids the pages create. The
// tree is filled after that, and the first queries run last, when the grids are bound and the row
// signals connected.
TF_cxfa::TF_cxfa(QWidget* parent) : FormBase(QStringLiteral("F_cxfa"), QStringLiteral("促销方案"), parent)
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    PageControl1->addTab(buildPricesPage(), QStringLiteral("促销价格设置"));
    PageControl1->addTab(buildPlansPage(), QStringLiteral("买一送一设置"));
    PageControl1->addTab(buildLogPage(), QStringLiteral("促销查询"));
    setUpGrids();
    buildMenus();

    // Creation: the category tree of the main window, all pages' first queries.
    if (TForm1* main = Form1()) CopyTree(main->RzTreeView1, TreeView1);
    else LoadTree_Splx(TreeView1);
    // The first top-level node stands for all categories, whatever name the source tree gave it.
    // An empty tree is left alone.
    if (TreeView1->topLevelItemCount() > 0) {
        TreeView1->topLevelItem(0)->setExpanded(true);
        TreeView1->topLevelItem(0)->setText(0, kAllCategories);
    }
    // Lets eventFilter see the arrow keys before the search box handles them.
    Edit_Search->installEventFilter(this);
    // Comes after setUpGrids, since a saved layout can only be applied to columns that exist. The
    // destructor does the saving.
    RestoreGridLayouts(this);
    PageControl1->setCurrentIndex(0);
    queryGoods();
    queryPlans();
}

// Creates the price page and returns it for the tab control. It also creates TreeView1, which
// stays empty here and is filled by the constructor.
QWidget* TF_cxfa::buildPricesPage()
{
    auto* prices = new QWidget(PageControl1);
    prices->setObjectName(QStringLiteral("TabSheet1"));
    auto* p1 = new QVBoxLayout(prices);
    auto* bar = new QHBoxLayout;
    // A button in spite of its name: its caption shows the chosen category, and a click opens or
    // closes the tree panel.
    Edit_Type = makeButton(prices, QStringLiteral("Edit_Type"), kAllCategories);
    Edit_Type->setMinimumWidth(120);
    Edit_Search = makeEdit(prices, QStringLiteral("Edit_Search"));
    forms::addBar(
        bar, prices,
        forms::Row{{"商品类型：", Edit_Type}, forms::Cell("商品编码或名称：", Edit_Search).stretched(1)}
            + forms::commands(prices,
                              {{"Btn_Query", "查询", [this] { queryGoods(); }},
                               {"Btn_Adjust", "调价", [this] { editPrices(); }},
                               {"Btn_Print", "打印", [this] { PrintGrid(DBGrid1, QStringLiteral("商品促销价格表")); }},
                               {"Btn_Exit", "退出", [this] { onEscape(); }}}));
    p1->addLayout(bar);
    auto* scope = new QLabel(
        QStringLiteral("本价格设置只针对POS销售。") + QStringLiteral("可以使用Shift或Ctrl键选择多个商品。"), prices);
    scope->setObjectName(QStringLiteral("Label_Scope"));
    p1->addWidget(scope);
    Panel_Type = new QWidget(prices);
    Panel_Type->setObjectName(QStringLiteral("Panel_Type"));
    auto* tl = new QVBoxLayout(Panel_Type);
    TreeView1 = new QTreeWidget(Panel_Type);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    tl->addWidget(TreeView1);
    auto* tb = new QHBoxLayout;
    forms::addBar(tb, Panel_Type,
                  forms::Row{forms::Cell::gap()}
                      + forms::commands(Panel_Type,
                                        {{"Btn_TypeOk", "确定", [this] { chooseCategory(); }},
                                         {"Btn_TypeCancel", "取消", [this] { Panel_Type->hide(); }}}));
    tl->addLayout(tb);
    // The panel sits in the page's layout, not in a popup, so a fixed height limits how far it
    // pushes the grids down when opened.
    Panel_Type->setFixedHeight(220);
    Panel_Type->hide();
    p1->addWidget(Panel_Type);
    auto* split = new QSplitter(Qt::Vertical, prices);
    DBGrid1 = new DataGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* lower = new QWidget(split);
    auto* ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 0, 0, 0);
    auto* note = new QLabel(
        QStringLiteral(
            "非特价商品时非会员最终售价=零售价*零售折扣；特价商品时非会员最终售价=普通特价，会员的最终售价=会员特价"),
        lower);
    note->setObjectName(QStringLiteral("Label_Note"));
    note->setWordWrap(true);
    ll->addWidget(note);
    DBGrid2 = new DataGrid(lower);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    ll->addWidget(DBGrid2);
    // Spare height is shared 3 to 2 between the goods list and the details.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    p1->addWidget(split, 1);

    // isHidden reports the panel's own state. isVisible would also be false while a parent is not
    // shown, so it is not the same test.
    connect(Edit_Type, &QPushButton::clicked, Panel_Type, [this] { Panel_Type->setVisible(Panel_Type->isHidden()); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_cxfa::chooseCategory);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_cxfa::editPrices);
    // Enter in the search box goes on by hit count: with none the text is selected for retyping,
    // with one the editor opens at once, with more the focus moves to the grid to choose a row.
    connect(Edit_Search, &QLineEdit::returnPressed, this, [this] {
        queryGoods();
        if (CDS_Spxx.recordCount() == 0) Edit_Search->selectAll();
        else if (CDS_Spxx.recordCount() == 1) editPrices();
        else DBGrid1->setFocus();
    });
    return prices;
}

// Creates the gift plan page: plans above, the gift lines of the current plan below, with two
// labels that loadGifts fills.
QWidget* TF_cxfa::buildPlansPage()
{
    auto* plans = new QWidget(PageControl1);
    plans->setObjectName(QStringLiteral("TabSheet2"));
    auto* p2 = new QVBoxLayout(plans);
    auto* bar2 = new QHBoxLayout;
    forms::addBar(
        bar2, plans,
        forms::commands(plans,
                        {{"Btn_PlanAdd", "添加", [this] { addPlan(); }},
                         {"Btn_PlanChange", "修改", [this] { changePlan(); }},
                         {"Btn_PlanDelete", "删除", [this] { deletePlan(); }},
                         {"Btn_PlanExport", "导出", [this] { SaveExcel(DBGrid3); }},
                         {"Btn_PlanPrint", "打印", [this] { PrintGrid(DBGrid3, QStringLiteral("买一送一设置")); }},
                         {"Btn_PlanExit", "退出", [this] { onEscape(); }}})
            << forms::Cell::gap());
    p2->addLayout(bar2);
    auto* search2 = new QHBoxLayout;
    Edit_Search2 = makeEdit(plans, QStringLiteral("Edit_Search2"));
    DateTimePicker3 = makeDateEdit(plans, QStringLiteral("DateTimePicker3"));
    DateTimePicker4 = makeDateEdit(plans, QStringLiteral("DateTimePicker4"));
    auto* find2 = makeButton(plans, QStringLiteral("Btn_PlanQuery"), QStringLiteral("查询"));
    // The query button has to exist by now, because the presets receive it to run the query after
    // setting the dates.
    QPushButton* more = presetButton(plans, "Btn_PlanMore", DateTimePicker3, DateTimePicker4, find2);
    CheckBox_Disabled = makeCheckBox(plans, QStringLiteral("CheckBox_Disabled"), QStringLiteral("显示禁用设置"));
    forms::addBar(search2, plans,
                  {forms::Cell("商品编号或名称：", Edit_Search2).stretched(1),
                   {"查询日期：", DateTimePicker3},
                   {"至", DateTimePicker4},
                   {find2},
                   {more},
                   {CheckBox_Disabled}});
    p2->addLayout(search2);
    p2->addWidget(new QLabel(QStringLiteral("该功能只针对前台POS端"), plans));
    auto* split2 = new QSplitter(Qt::Vertical, plans);
    DBGrid3 = new DataGrid(split2);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    auto* giftBox = new QGroupBox(QStringLiteral("该商品赠送明细"), split2);
    auto* gl = new QVBoxLayout(giftBox);
    auto* gh = new QHBoxLayout;
    Label_PlanName = makeLabel(giftBox, QStringLiteral("Label_PlanName"));
    Label_PlanMode = makeLabel(giftBox, QStringLiteral("Label_PlanMode"));
    forms::addBar(gh, giftBox,
                  {forms::Cell("商品名称：", Label_PlanName).stretched(1),
                   forms::Cell("赠送方式：", Label_PlanMode).stretched(1)});
    gl->addLayout(gh);
    DBGrid4 = new DataGrid(giftBox);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    gl->addWidget(DBGrid4);
    p2->addWidget(split2, 1);

    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, &TF_cxfa::changePlan);
    connect(find2, &QPushButton::clicked, this, &TF_cxfa::queryPlans);
    connect(Edit_Search2, &QLineEdit::returnPressed, this, &TF_cxfa::queryPlans);
    // Uses clicked, which a setChecked call from code does not emit, so the query follows a user's
    // click and not a change made by the program.
    connect(CheckBox_Disabled, &QCheckBox::clicked, this, &TF_cxfa::queryPlans);
    return plans;
}

// Creates the log page. Its query runs from the button, from Enter in the search box or from a
// date preset.
QWidget* TF_cxfa::buildLogPage()
{
    auto* log = new QWidget(PageControl1);
    log->setObjectName(QStringLiteral("TabSheet3"));
    auto* p3 = new QVBoxLayout(log);
    auto* bar3 = new QHBoxLayout;
    DateTimePicker1 = makeDateEdit(log, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeDateEdit(log, QStringLiteral("DateTimePicker2"));
    Edit_Search3 = makeEdit(log, QStringLiteral("Edit_Search3"));
    auto* find3 = makeButton(log, QStringLiteral("Btn_LogQuery"), QStringLiteral("查询"));
    QPushButton* more = presetButton(log, "Btn_LogMore", DateTimePicker1, DateTimePicker2, find3);
    forms::addBar(bar3, log,
                  forms::Row{{"调价日期：", DateTimePicker1},
                             {"至", DateTimePicker2},
                             forms::Cell("商品编码或名称：", Edit_Search3).stretched(1),
                             {find3},
                             {more}}
                      + forms::commands(
                          log,
                          {{"Btn_LogExport", "导出", [this] { SaveExcel(DBGrid5); }},
                           {"Btn_LogPrint", "打印", [this] { PrintGrid(DBGrid5, QStringLiteral("商品促销记录表")); }},
                           {"Btn_LogExit", "退出", [this] { onEscape(); }}}));
    p3->addLayout(bar3);
    DBGrid5 = new DataGrid(log);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    p3->addWidget(DBGrid5, 1);

    connect(find3, &QPushButton::clicked, this, &TF_cxfa::queryLog);
    connect(Edit_Search3, &QLineEdit::returnPressed, this, &TF_cxfa::queryLog);
    return log;
}

// Binds each grid to its DataSet member and then refines the columns. The grids get the members'
// addresses, so a query into the same member is what changes the rows shown.
void TF_cxfa::setUpGrids()
{
    DBGrid1->setDataSet(&CDS_Spxx, goodsColumns());
    DBGrid2->setDataSet(&CDS_Spxx_mx, detailColumns());
    DBGrid3->setDataSet(&CDS_cxfa,
                        {col("rq", "设置日期", 80), col("p_id", "商品编号", 90), col("p_name", "商品名称", 150),
                         col("P_Unit", "单位", 50), col("P_RetailPrice", "零售价", 70, "0.00"),
                         col("ksrq", "开始日期", 80), col("jzrq", "截止日期", 80), col("zt", "是否启用", 60),
                         col("zsfs", "赠送方式", 90), col("u_name", "操作员", 70), col("bz", "备注", 120)});
    DBGrid4->setDataSet(&CDS_cxfamx,
                        {col("p_id", "商品编号", 90), col("p_name", "商品名称", 150), col("P_Unit", "单位", 50),
                         col("P_RetailPrice", "零售价", 70, "0.00"), col("zssl", "赠送数量", 70, "0.###"),
                         col("bz", "备注", 120)});
    DBGrid5->setDataSet(&CDS_Log,
                        {col("rq", "调价日期", 140), col("p_id", "商品编号", 90), col("p_name", "商品名称", 150),
                         col("u_name", "操作员", 70), col("bz", "备注", 420)});
    SetDBGrid(this);
    {
        // Columns are changed on a copy of the list and take effect when the whole list is set
        // again. Index 7 is zt, the enabled flag; it is read-only here because the state is
        // changed through setPlanEnabled.
        QList<GridColumn> c = DBGrid3->columns();
        c[7].checkBox = true;
        c[7].readOnly = true;
        DBGrid3->setColumns(c);
        QList<GridColumn> g = DBGrid4->columns();
        // Index 4 is zssl, the gift quantity, totalled in the footer that is switched on below.
        g[4].footer = FooterKind::Sum;
        DBGrid4->setColumns(g);
    }
    DBGrid1->setMultiSelect(true);
    // Keeps the goods code and name in view while scrolling sideways. The frozen part is a view of
    // its own, which onEnter has to take into account.
    DBGrid1->setFrozenColumns(2);
    DBGrid1->setFooterVisible(true);
    DBGrid1->setTitleButtons(true);
    DBGrid4->setFooterVisible(true);
    connect(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { DsSort(DBGrid1, column); });
    // A Qt view gets a new selection model when its model is set, so these connections have to
    // follow the setDataSet calls; made earlier they could hang on a discarded object.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TF_cxfa::loadDetail);
    connect(DBGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TF_cxfa::loadGifts);
}

// Builds the context menus of the goods, plan and log grids. The two detail grids get none.
void TF_cxfa::buildMenus()
{
    auto* menu1 = new QMenu(this);
    menu1->setObjectName(QStringLiteral("PopupMenu1"));
    menu1->addAction(QStringLiteral("调整价格"), this, &TF_cxfa::editPrices);
    menu1->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGrid1, QStringLiteral("商品促销价格表")); });
    menu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid1); });
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid3); });
    PopupMenu3->addAction(QStringLiteral("添加"), this, &TF_cxfa::addPlan);
    PopupMenu3->addAction(QStringLiteral("修改"), this, &TF_cxfa::changePlan);
    PopupMenu3->addAction(QStringLiteral("删除"), this, &TF_cxfa::deletePlan);
    QMenu* state = PopupMenu3->addMenu(QStringLiteral("是否启用"));
    // An action group is exclusive by default, so checking one of the two states unchecks the
    // other.
    auto* states = new QActionGroup(state);
    Action_Enable = state->addAction(QStringLiteral("启用"), this, [this] { setPlanEnabled(true); });
    Action_Disable = state->addAction(QStringLiteral("禁用"), this, [this] { setPlanEnabled(false); });
    for (QAction* a : {Action_Enable, Action_Disable}) {
        a->setCheckable(true);
        states->addAction(a);
    }
    PopupMenu3->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(DBGrid3); });
    PopupMenu3->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGrid3, QStringLiteral("买一送一设置")); });
    // Sets the check mark from the current plan just before the menu appears. With no plan loaded,
    // 禁用 is marked. setChecked does not emit triggered, so showing the menu does not run
    // setPlanEnabled.
    connect(PopupMenu3, &QMenu::aboutToShow, this, [this] {
        const bool on = CDS_cxfa.active() && !CDS_cxfa.isEmpty() && CDS_cxfa.value(QStringLiteral("zt")).toInt() != 0;
        (on ? Action_Enable : Action_Disable)->setChecked(true);
    });
    auto* menu5 = new QMenu(this);
    menu5->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid5); });
    const std::pair<DataGrid*, QMenu*> menus[] = {{DBGrid1, menu1}, {DBGrid3, PopupMenu3}, {DBGrid5, menu5}};
    for (const auto& [grid, menu] : menus) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scroll area the requested position is relative to the viewport, so it is mapped
        // from there and not from the grid itself.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    }
}

// The layouts are saved in the destructor's body, while the grids still exist; the child widgets
// are deleted later, by the base class.
TF_cxfa::~TF_cxfa() { SaveGridLayouts(this); }

// Reloads the goods for the chosen categories and the search text, keeping the current goods
// selected if they are still listed. If the query fails, the method stops before touching the
// selection or the details.
void TF_cxfa::queryGoods()
{
    ui::BusyCursor busy;
    // Read before the query, which replaces the rows this code comes from.
    const QString keep = currentGoods();
    if (!Select_SQL(promotions::goodsQuery(m_categories, Edit_Search->text()), CDS_Spxx)) return;
    if (!keep.isEmpty()) CDS_Spxx.locate(QStringLiteral("P_ID"), keep);
    // Called directly because currentRowChanged stays silent when the new result leaves the
    // current row number as it was.
    loadDetail();
}

// Turns the tree's current node into the quoted code list for goodsQuery, then closes the panel
// and queries. Without a current node nothing happens and the panel stays open.
void TF_cxfa::chooseCategory()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) return;
    // A node without a parent counts as all categories even if its text differs, and an empty list
    // means no category filter.
    if (node->text(0) == kAllCategories || node->parent() == nullptr) {
        m_categories.clear();
        Edit_Type->setText(kAllCategories);
    } else {
        // If GetString gives ",'11','12'" and the node's own code is 1, the result is
        // '11','12','1'. If it gives nothing, mid(1) is empty too and the node's code stands
        // alone, without a stray comma.
        m_categories = GetString(node).mid(1);   // GetString starts with ","
        const QString own = sql::quote(nodeDate(node).Num);
        m_categories = m_categories.isEmpty() ? own : m_categories + QLatin1Char(',') + own;
        Edit_Type->setText(node->text(0));
    }
    Panel_Type->hide();
    queryGoods();
    Edit_Search->setFocus();
}

// Code of the goods in the grid's current row, empty when there is no such row or no open data.
// Callers use it as a key that outlives a requery, which a row number does not.
QString TF_cxfa::currentGoods() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && CDS_Spxx.active() ? CDS_Spxx.valueAt(r, CDS_Spxx.fieldIndex(QStringLiteral("P_ID"))).toString()
                                       : QString();
}

// Asks the server for the member price details and shows them in the lower grid. Runs after each
// successful goods query and whenever the current goods row changes.
void TF_cxfa::loadDetail()
{
    // Without goods there is nothing to ask for, so old details are cleared. They may not be open
    // yet, for instance before the first successful query.
    if (!CDS_Spxx.active() || CDS_Spxx.isEmpty()) {
        if (CDS_Spxx_mx.active()) CDS_Spxx_mx.emptyDataSet();
        return;
    }
    ui::BusyCursor busy;
    DataSet one;
    CDS_Copy(CDS_Spxx, one);
    PublicState& s = pub();
    OleVariant reply;
    QString message;
    const std::optional<int> r = callServer([&] {
        return s._Server->Select_sptjmx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(one), reply);
    });
    // No value means the call gave no result code; a code other than 0 comes with a text in
    // Result_Str. In both cases the details already shown stay.
    if (!r) return;
    if (*r != 0) {
        ui::showMessage(QStringLiteral("服务器返回提示！") + s.Result_Str);
        return;
    }
    CDS_Spxx_mx.setData(reply.packetBytes());
}

// Opens the batch dialog for two or more selected rows, otherwise the single editor on the current
// row. Also reached by double click, by Enter in the grid and by a search with one hit.
void TF_cxfa::editPrices()
{
    if (!CDS_Spxx.active() || CDS_Spxx.isEmpty()) return;
    const QList<int> rows = DBGrid1->selectedRows();
    const QString keep = currentGoods();
    if (rows.size() >= 2) {
        TF_pltj batch(int(rows.size()), this);
        // A showBatch function, if set, takes the place of exec and supplies the result.
        // showEditor and showPlan work the same way for their dialogs.
        const int result = showBatch ? showBatch(batch) : batch.exec();
        if (result == QDialog::Accepted) {
            ui::BusyCursor busy;
            std::vector<promotions::BatchGoods> goods;
            const int id = CDS_Spxx.fieldIndex(QStringLiteral("P_ID")),
                      price = CDS_Spxx.fieldIndex(QStringLiteral("P_RetailPrice"));
            // The row numbers were taken before the dialog opened, so CDS_Spxx must not be queried
            // or sorted between there and here, or other goods would be repriced.
            for (int r : rows)
                goods.push_back({CDS_Spxx.valueAt(r, id).toString(), CDS_Spxx.valueAt(r, price).toCurrency()});
            PublicState& s = pub();
            DataSet record;
            // Three selected goods give a record of three rows, and they go to the server in a
            // single Update_Pltj call.
            promotions::batchRecord(batch.input(), goods, s.Chain_ID, s.U_Name, record);
            QString message;
            if (callServerTold(
                    [&] {
                        return s._Server->Update_Pltj(s.Client_Database, s.Result_Str,
                                                      rpc::Variant::fromDataSet(record));
                    },
                    &message))
                queryGoods();
            else ui::messageBox(message, QStringLiteral("保存失败"), ui::Icon::Information);
        }
    } else {
        // This branch sends nothing to the server itself; after an accepted dialog it just reloads
        // the list.
        TF_selectcxsp editor(CDS_Spxx, DBGrid1->currentRow(), this);
        const int result = showEditor ? showEditor(editor) : editor.exec();
        if (result == QDialog::Accepted) {
            queryGoods();
            // queryGoods keeps whichever goods are current by then; this goes back to the ones
            // that were current when the editor was opened.
            CDS_Spxx.locate(QStringLiteral("P_ID"), keep);
        }
    }
    // Reached after saving, failure and cancel alike, so the next goods can be typed straight
    // away.
    Edit_Search->setFocus();
}

// Key of the plan in the grid's current row, or empty. The methods that delete a plan or change
// its state treat empty as nothing to do.
QString TF_cxfa::currentPlan() const
{
    const int r = DBGrid3->currentRow();
    return r >= 0 && CDS_cxfa.active() ? CDS_cxfa.valueAt(r, CDS_cxfa.fieldIndex(QStringLiteral("id"))).toString()
                                       : QString();
}

// Reloads the plans by search text and the disabled box, then the gifts of the plan that is now
// current. On failure both lists stay as they were.
void TF_cxfa::queryPlans()
{
    ui::BusyCursor busy;
    if (!Select_SQL(promotions::planQuery(Edit_Search2->text(), CheckBox_Disabled->isChecked()), CDS_cxfa)) return;
    loadGifts();
}

// Goes back to a plan after a requery and loads its gifts. An empty id skips the search but still
// refreshes the gifts.
void TF_cxfa::locatePlan(const QString& id)
{
    if (!id.isEmpty()) CDS_cxfa.locate(QStringLiteral("id"), id);
    loadGifts();
}

// Shows the current plan's name, gift mode and gift lines. The labels read the DataSet's current
// record while the query uses the grid's current row, so both must point to the same plan.
void TF_cxfa::loadGifts()
{
    if (!CDS_cxfa.active() || CDS_cxfa.isEmpty()) {
        Label_PlanName->clear();
        Label_PlanMode->clear();
        if (CDS_cxfamx.active()) CDS_cxfamx.close();
        return;
    }
    Label_PlanName->setText(CDS_cxfa.value(QStringLiteral("p_name")).toString());
    Label_PlanMode->setText(CDS_cxfa.value(QStringLiteral("zsfs")).toString());
    Select_SQL(promotions::giftDetailQuery(currentPlan()), CDS_cxfamx);
}

void TF_cxfa::addPlan()
{
    TF_cxfa_set dialog(this);
    const int result = showPlan ? showPlan(dialog) : dialog.exec();
    // The list is also reloaded when the dialog was closed without acceptance but had already
    // saved something.
    if (result == QDialog::Accepted || dialog.saved()) queryPlans();
}

// Hands the dialog the plan row and the gift lines already loaded for it, so CDS_cxfamx must
// belong to the current plan at this point.
void TF_cxfa::changePlan()
{
    if (!CDS_cxfa.active() || CDS_cxfa.isEmpty()) return;
    // Noted before the dialog and the requery, so that locatePlan can find the same plan in the
    // new rows.
    const QString id = currentPlan();
    TF_cxfa_set dialog(this);
    dialog.loadPlan(CDS_cxfa, DBGrid3->currentRow(), CDS_cxfamx);
    const int result = showPlan ? showPlan(dialog) : dialog.exec();
    if (result != QDialog::Accepted && !dialog.saved()) return;
    queryPlans();
    locatePlan(id);
}

// Deletes the current plan after a confirmation whose default answer is No. The local row goes
// only after the server has returned 0, so a refused deletion leaves the list unchanged.
void TF_cxfa::deletePlan()
{
    const QString id = currentPlan();
    if (id.isEmpty()) return;
    if (ui::messageBox(QStringLiteral("是否要删除该设置"), ui::kCaptionConfirm, ui::Icon::Question, ui::Buttons::YesNo,
                       ui::Answer::No)
        != ui::Answer::Yes)
        return;
    PublicState& s = pub();
    const std::optional<int> r = callServer(
        [&] { return s._Server->Delete_M1s1(s.Client_Database, s.Result_Str, id); });
    if (!r) return;
    if (*r != 0) {
        ui::showMessage(QStringLiteral("服务器返回提示！") + s.Result_Str);
        return;
    }
    // deleteRecord acts on the current record, so the plan is located by its id first. Removing
    // the row locally saves a requery.
    if (CDS_cxfa.locate(QStringLiteral("id"), id)) CDS_cxfa.deleteRecord();
    loadGifts();
}

// Stores the new state by SQL, then reloads so the list shows what the database holds. With the
// disabled box unticked, a plan just switched off can drop out of the list.
void TF_cxfa::setPlanEnabled(bool on)
{
    const QString id = currentPlan();
    if (id.isEmpty()) return;
    if (!Exec_SQL(promotions::planStateSql(id, on))) return;
    queryPlans();
    locatePlan(id);
}

// Fills the log grid from the two dates and the search text. There are no details to reload
// afterwards.
void TF_cxfa::queryLog()
{
    ui::BusyCursor busy;
    Select_SQL(promotions::changeLogQuery(DateTimePicker1->date(), DateTimePicker2->date(), Edit_Search3->text()),
               CDS_Log);
}

// Lets the arrow keys move through the goods while the focus stays in the search box. Returning
// true keeps a handled key from the box; other keys reach it as usual.
bool TF_cxfa::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since only key events may be treated as QKeyEvent.
    if (watched == Edit_Search && event->type() == QEvent::KeyPress
        && pickers::moveByArrows(static_cast<QKeyEvent*>(event), CDS_Spxx))
        return true;
    return FormBase::eventFilter(watched, event);
}

// Enter on the goods grid opens the price editor. The frozen columns are a separate widget that
// can hold the focus, hence the second comparison, guarded for a grid without one.
bool TF_cxfa::onEnter(QWidget* focused)
{
    if (focused == DBGrid1 || (DBGrid1->frozenView() && focused == DBGrid1->frozenView())) {
        editPrices();
        return true;
    }
    return FormBase::onEnter(focused);
}

// F2 goes to the search box and F3 reloads the goods, but just on the first tab. On the other tabs
// these keys go to the base class.
void TF_cxfa::keyPressEvent(QKeyEvent* event)
{
    if (PageControl1->currentIndex() == 0) {
        if (event->key() == Qt::Key_F2) {
            Edit_Search->setFocus();
            return;
        }
        if (event->key() == Qt::Key_F3) {
            queryGoods();
            return;
        }
    }
    FormBase::keyPressEvent(event);
}

// Makes the page available by its class name. The factory creates a new page without a parent on
// each call.
void registerPromotionForms()
{
    registerFormClass(QStringLiteral("TF_cxfa"), [] { return new TF_cxfa; });
}

}   // namespace qm
