/*
 * Runs the stock query form, seven tabs that each pair a filter bar with a grid over a data set of
 * its own, and the small dialog that asks for a new average cost. A query method reads the
 * controls of its tab, builds the criteria and refills that tab's data set; button, Enter,
 * warehouse choice and category choice all lead to the same method. The commands for detail,
 * serials and distribution go through currentGoods, which turns the current row of the first three
 * tabs into one common record. Export and print take whatever grid activeGrid names.
 */
#include "backoffice/inventory/TF_KC_Stock.h"
#include "backoffice/inventory/CostChange.h"
#include "backoffice/inventory/MovementSummary.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/SerialStockForms.h"
#include "backoffice/inventory/StockViewForms.h"
#include "backoffice/inventory/StockViews.h"
#include "core/lists/ui/TF_Image.h"
#include "core/docs/StockStatement.h"
#include "core/lists/ui/ListFillers.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

using inventory::countColumn;
using inventory::listGrid;
using inventory::numberColumn;
using inventory::sumColumn;
using inventory::textColumn;

// The category box with its caption, kept together in a row of their own inside the bar.
forms::Cell categoryCell(inventory::CategoryBox* box)
{
    // The label is given the box's parent so that both sit on the page. The cell's own caption
    // stays empty because the row already holds one.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("商品类型："), box->parentWidget()));
    row->addWidget(box);
    return forms::Cell(QString(), row);
}

// A page of the query tabs: its bar over its grid.
void addPage(QTabWidget* tabs, QWidget* page, const QString& title, const forms::Row& bar, DataGrid* grid)
{
    // The grid's stretch of 1 gives it the height the bar leaves over. Tabs are numbered in the
    // order of these calls, so the order in which the pages are built must agree with the tab
    // constants used in activeGrid, currentGoods and tabChanged.
    auto* row = new QHBoxLayout;
    forms::addBar(row, page, bar);
    auto* pl = new QVBoxLayout(page);
    pl->addLayout(row);
    pl->addWidget(grid, 1);
    tabs->addTab(page, title);
}

}   // namespace

// ---- TF_ChangeCB ---------------------------------------------------------------------------

TF_ChangeCB::TF_ChangeCB(const QString& goodsId, const QString& goodsName, const QString& warehouse, double cost,
                         QWidget* parent)
    : FormBase(QStringLiteral("F_ChangeCB"), QStringLiteral("调整均价"), parent)
{
    // The dialog only collects a number and stores nothing: the caller reads newCost after an
    // accepted exec and sends the change itself. Goods, warehouse and present cost are labels, so
    // the new cost is the one value that can be edited.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品编码："), new QLabel(goodsId, this));
    form->addRow(QStringLiteral("商品名称："), new QLabel(goodsName, this));
    form->addRow(QStringLiteral("所在仓库："), new QLabel(warehouse, this));
    form->addRow(QStringLiteral("成本均价："), new QLabel(QString::number(cost, 'f', 4) + QStringLiteral("元"), this));
    Edit1 = makeNumericEdit(this, QStringLiteral("Edit1"), 2, false);
    Edit1->setText(QString::number(cost, 'f', 2));
    form->addRow(QStringLiteral("输入新的成本均价："), Edit1);
    // Fills in Button1 and Button2, so it must run before the connections and the Enter chain
    // below use them.
    QHBoxLayout* buttons = inventory::dialogButtons(this, Button1, Button2, QStringLiteral("确定"),
                                                    QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit1}, Button1);
    // With the old cost selected, the first key typed replaces it.
    Edit1->selectAll();
}

double TF_ChangeCB::newCost() const { return Edit1->value(); }

// ---- TF_KC_Stock ---------------------------------------------------------------------------

TF_KC_Stock::TF_KC_Stock(QWidget* parent)
    : FormBase(QStringLiteral("F_KC_Stock"), QStringLiteral("库存综合查询"), parent)
{
    // The pages come first because everything after them works on their controls: layouts and
    // rights need the grids, the menus attach to them, and the connections need the boxes and
    // buttons. No query is started here, so a tab's list waits for its first query and the
    // commands have to cope with a data set that is not yet active.
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    buildStockPage();
    // 库存分布情况: its columns follow the warehouses of each query.
    const inventory::CrossTablePage cross = inventory::addCrossTablePage(RzPageControl1, QStringLiteral("库存分布情况"),
                                                                         3, CDS3);
    ComboBox3 = cross.warehouses;
    Edit3 = cross.search;
    Button3 = cross.query;
    DBGrid3 = cross.grid;
    // The page was built by a helper, so its controls are taken over into the members first; from
    // here on it is queried in the same way as the pages built in this class.
    queryBy(&TF_KC_Stock::queryDistribution, Button3, Edit3, ComboBox3);
    buildMovementPage();
    buildSummaryPages();
    buildSerialPages();

    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出(F2)"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印(F3)"));
    Button_Mx = makeButton(this, QStringLiteral("Button_Mx"), QStringLiteral("查看明细(F4)"));
    Button_Batch = makeButton(this, QStringLiteral("Button_Batch"), QStringLiteral("序号查询(F5)"));
    Button_Fb = makeButton(this, QStringLiteral("Button_Fb"), QStringLiteral("商品分布(F6)"));
    Button_Cb = makeButton(this, QStringLiteral("Button_Cb"), QStringLiteral("调整均价(F7)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* tools = new QHBoxLayout;
    forms::addBar(tools, this,
                  {{Button_Export},
                   {Button_Print},
                   {Button_Mx},
                   {Button_Batch},
                   {Button_Fb},
                   {Button_Cb},
                   {Button_Exit},
                   forms::Cell::gap()});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(RzPageControl1, 1);
    Panel_Tree = new inventory::CategoryTree(this);

    // Must run before the cost columns are hidden below, since a restored layout could otherwise
    // show them again.
    restoreLayouts();
    // Cost figures are for those who may see them, whatever a layout kept.
    if (!HasRight(rights::StockQueryCost)) {
        // The columns are looked up by field name, so these names must stay the same as those
        // given to listGrid in the page builders. A new cost column on one of these grids needs
        // its own pair here.
        for (const auto& [g, field] : std::initializer_list<std::pair<DataGrid*, const char*>>{{DBGrid1, "cb"},
                                                                                               {DBGrid1, "zje"},
                                                                                               {DBGrid4, "zcb"},
                                                                                               {DBGrid4, "zje"},
                                                                                               {DBGrid5, "zcb"},
                                                                                               {DBGrid5, "zje"},
                                                                                               {DBGrid6, "dj"},
                                                                                               {DBGrid6, "zje"},
                                                                                               {DBGrid7, "dj"}})
            g->setColumnVisible(g->columnOf(QString::fromLatin1(field)), false);
    }

    buildMenus();

    // Buttons, keys and menu items call the same methods, so the checks of a command belong in its
    // method and not in the wiring.
    const std::pair<QPushButton*, void (TF_KC_Stock::*)()> commands[] = {
        {Button_Export, &TF_KC_Stock::exportGrid}, {Button_Print, &TF_KC_Stock::printGrid},
        {Button_Cb, &TF_KC_Stock::changeCost},     {Button_Mx, &TF_KC_Stock::showDetail},
        {Button_Batch, &TF_KC_Stock::showSerials}, {Button_Fb, &TF_KC_Stock::showDistribution}};
    for (const auto& [button, command] : commands) connect(button, &QPushButton::clicked, this, command);
    // A double click opens the detail only on the three grids that currentGoods can read. The grid
    // of serials in stock has its own double click, set in buildSerialPages, which edits the
    // serial's information.
    for (DataGrid* g : {DBGrid1, DBGrid3, DBGrid2})
        connect(g, &QAbstractItemView::doubleClicked, this, &TF_KC_Stock::showDetail);
    // One tree serves all four category boxes: opened brings it up for the box that asked, and
    // chosen hands that box back, by which categoryChosen finds the query to run.
    for (inventory::CategoryBox* box : {ComboBox_Type1, ComboBox_Type2, ComboBox_Type5, ComboBox_Type6})
        connect(box, &inventory::CategoryBox::opened, Panel_Tree, &inventory::CategoryTree::openFor);
    connect(Panel_Tree, &inventory::CategoryTree::chosen, this, &TF_KC_Stock::categoryChosen);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    // Connected only after the tabs were added, because adding the first one already changes the
    // current index. The form starts on the stock tab, where Button_Cb is meant to be enabled, so
    // that first change can be missed.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TF_KC_Stock::tabChanged);
    SetDBGrid(this);
    resize(1100, 640);
}

// Gives a page its usual triggers for one query. Pages without a search text or a warehouse box
// pass null for them: the warehouse summary has no search text, the category summary has neither.
// activated is sent only when the user picks an entry, so setting a box from code starts no query.
void TF_KC_Stock::queryBy(void (TF_KC_Stock::*query)(), QPushButton* button, QLineEdit* search, QComboBox* warehouses)
{
    connect(button, &QPushButton::clicked, this, query);
    if (search) connect(search, &QLineEdit::returnPressed, this, query);
    if (warehouses) connect(warehouses, &QComboBox::activated, this, query);
}

// 库存情况
void TF_KC_Stock::buildStockPage()
{
    auto* page = new QWidget(RzPageControl1);
    // The field names given to the grid here are used again as text in changeCost, currentGoods,
    // disableGoods, the copy commands and the list of cost columns, so renaming one means changing
    // all of them together with the query.
    ComboBox1 = inventory::warehouseBox(page, "ComboBox1");
    Edit1 = makeEdit(page, QStringLiteral("Edit1"));
    CheckBox1 = makeCheckBox(page, QStringLiteral("CheckBox1"), QStringLiteral("隐藏0库存商品"));
    CheckBox1->setChecked(true);
    Button1 = makeButton(page, QStringLiteral("Button1"), QStringLiteral("查询"));
    DBGrid1 = listGrid(page, "DBGrid1", &CDS1,
                       {countColumn("P_ID", "商品编码", 90), textColumn("P_Name", "商品名称", 200),
                        textColumn("P_Unit", "单位", 45), textColumn("NoteName", "商品类型", 90),
                        textColumn("P_Brand", "规格型号", 110), textColumn("P_Tm", "条码", 100),
                        sumColumn("xssl", "销售数量", 70, "0.##"), sumColumn("zsl", "库存数量", 70, "0.##"),
                        numberColumn("cb", "成本均价", 80, "0.0000"), sumColumn("zje", "成本总值", 90),
                        numberColumn("P_RetailPrice", "销售价", 80, "0.00"), sumColumn("xsze", "售价总值", 90)},
                       2);
    ComboBox_Type1 = new inventory::CategoryBox(page, QStringLiteral("ComboBox_Type1"));
    addPage(RzPageControl1, page, QStringLiteral("库存情况"),
            {{"仓库名称：", ComboBox1},
             forms::Cell("商品编码或名称：", Edit1).stretched(1),
             categoryCell(ComboBox_Type1),
             {CheckBox1},
             {Button1}},
            DBGrid1);
    queryBy(&TF_KC_Stock::queryStock, Button1, Edit1, ComboBox1);
    // clicked, unlike toggled, is not sent by setChecked, so only the user's own click starts the
    // query again.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_KC_Stock::queryStock);
}

// 进销存变动情况
void TF_KC_Stock::buildMovementPage()
{
    auto* page = new QWidget(RzPageControl1);
    // The date is read once, so both ends of the period come from the same day even around
    // midnight. Opened on the 17th, the form offers the 1st to the 17th of that month.
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(page, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(page, QStringLiteral("DateTimePicker2"), today);
    ComboBox2 = inventory::warehouseBox(page, "ComboBox2");
    Edit2 = makeEdit(page, QStringLiteral("Edit2"));
    Button2 = makeButton(page, QStringLiteral("Button2"), QStringLiteral("查询"));
    QPushButton* more = inventory::periodPresetButton(page, DateTimePicker1, DateTimePicker2, Button2);
    inventory::movementLayout(CDS2);
    DBGrid2 = listGrid(page, "DBGrid2", &CDS2, inventory::movementColumns(), 3);
    ComboBox_Type2 = new inventory::CategoryBox(page, QStringLiteral("ComboBox_Type2"));
    addPage(RzPageControl1, page, QStringLiteral("进销存变动情况"),
            {{DateTimePicker1},
             {"至", DateTimePicker2},
             {more},
             {"仓库名称：", ComboBox2},
             forms::Cell("商品编码或名称：", Edit2).stretched(1),
             categoryCell(ComboBox_Type2),
             {Button2}},
            DBGrid2);
    queryBy(&TF_KC_Stock::queryMovements, Button2, Edit2, ComboBox2);
}

// 仓库分类汇总, 商品分类汇总
void TF_KC_Stock::buildSummaryPages()
{
    // The two summaries show totals rather than single goods. That is why currentGoods has no case
    // for them, and why the detail, serial and distribution commands do nothing on these tabs.
    auto* page = new QWidget(RzPageControl1);
    ComboBox4 = inventory::warehouseBox(page, "ComboBox4");
    Button4 = makeButton(page, QStringLiteral("Button4"), QStringLiteral("查询"));
    DBGrid4 = listGrid(page, "DBGrid4", &CDS4,
                       {countColumn("w_name", "仓库名称", 160), sumColumn("zsl", "库存数量", 90, "0.##"),
                        sumColumn("zcb", "库存成本", 110), sumColumn("zje", "库存总值", 110)});
    addPage(RzPageControl1, page, QStringLiteral("仓库分类汇总"),
            {{"仓库名称：", ComboBox4}, {Button4}, forms::Cell::gap()}, DBGrid4);
    queryBy(&TF_KC_Stock::queryWarehouses, Button4, nullptr, ComboBox4);

    page = new QWidget(RzPageControl1);
    Button5 = makeButton(page, QStringLiteral("Button5"), QStringLiteral("查询"));
    DBGrid5 = listGrid(page, "DBGrid5", &CDS5,
                       {countColumn("P_Specifications", "类别编号", 90), textColumn("NoteName", "类别名称", 160),
                        sumColumn("zsl", "库存数量", 90, "0.##"), sumColumn("zcb", "库存成本", 110),
                        sumColumn("zje", "库存总值", 110)});
    ComboBox_Type5 = new inventory::CategoryBox(page, QStringLiteral("ComboBox_Type5"));
    addPage(RzPageControl1, page, QStringLiteral("商品分类汇总"),
            {categoryCell(ComboBox_Type5), {Button5}, forms::Cell::gap()}, DBGrid5);
    // Leaves Button5 as the only trigger wired here; a choice in the category tree reaches the
    // same query through categoryChosen.
    queryBy(&TF_KC_Stock::queryCategories, Button5, nullptr, nullptr);
}

// 序列号库存情况, 序列号变动情况
void TF_KC_Stock::buildSerialPages()
{
    auto* page = new QWidget(RzPageControl1);
    ComboBox6 = inventory::warehouseBox(page, "ComboBox6");
    Edit6 = makeEdit(page, QStringLiteral("Edit6"));
    Button6 = makeButton(page, QStringLiteral("Button6"), QStringLiteral("查询"));
    DBGrid6 = listGrid(
        page, "DBGrid6", &CDS6,
        {countColumn("id", "单据号", 130), textColumn("Date_Time", "入库日期", 130), textColumn("zl", "账龄(天)", 60),
         textColumn("ztsm", "单据说明", 70), textColumn("p_name", "商品名称", 180), textColumn("P_Unit", "单位", 45),
         textColumn("W_Name", "仓库名称", 80), textColumn("CH", "序列号", 130), textColumn("YS", "颜色", 50),
         textColumn("PZ", "配置", 120), sumColumn("sl", "入库数量", 60, "0.##"), numberColumn("dj", "单价", 80, "0.00"),
         sumColumn("zje", "总金额", 90), textColumn("U_Name", "操作员", 60)},
        2);
    ComboBox_Type6 = new inventory::CategoryBox(page, QStringLiteral("ComboBox_Type6"));
    addPage(RzPageControl1, page, QStringLiteral("序列号库存情况"),
            {{"仓库名称：", ComboBox6},
             forms::Cell("商品编码或序列号：", Edit6).stretched(1),
             categoryCell(ComboBox_Type6),
             {Button6}},
            DBGrid6);
    queryBy(&TF_KC_Stock::querySerialStock, Button6, Edit6, ComboBox6);
    // After an edit the serial list is queried again through the callback, so the grid shows what
    // is now stored. The popup menu of this grid makes the same call.
    connect(DBGrid6, &QAbstractItemView::doubleClicked, this, [this] {
        editSerialInfo(
            CDS6, [this] { querySerialStock(); }, this);
    });

    // This page has no warehouse or category filter; the serial text is its only criterion, and
    // querySerials insists on it.
    page = new QWidget(RzPageControl1);
    Edit7 = makeEdit(page, QStringLiteral("Edit7"));
    Button7 = makeButton(page, QStringLiteral("Button7"), QStringLiteral("查询"));
    DBGrid7 = listGrid(page, "DBGrid7", &CDS7,
                       {countColumn("id", "单据号", 130), textColumn("Date_Time", "单据日期", 130),
                        textColumn("ztsm", "单据说明", 70), textColumn("dw_name", "往来单位", 140),
                        textColumn("p_id", "商品编码", 90), textColumn("p_name", "商品名称", 180),
                        textColumn("P_Unit", "单位", 45), textColumn("w_name", "仓库名称", 80),
                        textColumn("ch", "序列号", 130), textColumn("ys", "颜色", 50), textColumn("pz", "配置", 100),
                        numberColumn("dj", "单价", 80, "0.00"), textColumn("U_Name", "操作员", 60),
                        textColumn("Personnel_Name", "经办人", 60),
                        GridColumn{QStringLiteral("bz"), QStringLiteral("备注"), 120, false}});
    addPage(RzPageControl1, page, QStringLiteral("序列号变动情况"),
            {forms::Cell("输入序列号信息：", Edit7).stretched(1), {Button7}}, DBGrid7);
    queryBy(&TF_KC_Stock::querySerials, Button7, Edit7, nullptr);
}

TF_KC_Stock::~TF_KC_Stock()
{
    // The layouts are saved first, while the grids are still whole. The grids are child widgets
    // and are deleted by the base class after the data sets of this class are gone, so each must
    // let go of its data set here or it would be left pointing at a destroyed one.
    saveLayouts();
    for (DataGrid* g : {DBGrid1, DBGrid3, DBGrid2, DBGrid4, DBGrid5, DBGrid6, DBGrid7}) g->setDataSet(nullptr);
}

void TF_KC_Stock::restoreLayouts()
{
    // Five grids keep a layout for each operator, in a section made from form name and operator.
    // The movement grid uses the plain form name, so all operators share its layout. DBGrid3 is
    // left out because its columns change with each query. saveLayouts must use the same sections
    // and the same grids, or a layout is written where it is not read back.
    const IniFile ini = IniFile::grid();
    const QString own = inventory::operatorSection(formName(), pub().U_Name);
    for (DataGrid* g : {DBGrid1, DBGrid4, DBGrid5, DBGrid6, DBGrid7}) g->restoreLayout(ini, own);
    DBGrid2->restoreLayout(ini, formName());
}

void TF_KC_Stock::saveLayouts()
{
    IniFile ini = IniFile::grid();
    const QString own = inventory::operatorSection(formName(), pub().U_Name);
    for (DataGrid* g : {DBGrid1, DBGrid4, DBGrid5, DBGrid6, DBGrid7}) g->saveLayout(ini, own);
    DBGrid2->saveLayout(ini, formName());
}

void TF_KC_Stock::queryStock()
{
    inventory::StockFilter f = inventory::warehouseFilter(ComboBox1);
    f.text = Edit1->text();
    f.hideZero = CheckBox1->isChecked();
    f.categories = ComboBox_Type1->selection();
    // No SQL comes back when the category selection is refused. The method then leaves before
    // Select_SQL, so CDS1 and the grid keep the result of the previous query.
    const std::optional<QString> sql = inventory::stockByGoodsSql(f);
    if (!sql) {
        ui::messageBox(inventory::kCategoryRefused, ui::kCaptionInfo);
        return;
    }
    // Set only after the checks, so the message box above does not appear under a busy cursor. It
    // lasts until the method returns and so covers the whole query.
    ui::BusyCursor busy;
    Select_SQL(*sql, CDS1);
}

// Every warehouse counts under "所有仓库", not only the operator's.
void TF_KC_Stock::queryMovements()
{
    // The right is tested here and not at the button, because Enter, the warehouse box and the
    // category tree lead here as well.
    if (!TestRight(rights::StockMovement)) return;
    // The members are filled by position: first day, last day, warehouse, search text, categories.
    // Entry 0 of the warehouse box, like no entry at all, becomes an empty name. A category
    // selection gets a comma in front, so 3,5 is passed as ,3,5, while an empty selection stays
    // empty without the comma.
    const TStockBD criteria{DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                            DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")),
                            ComboBox2->currentIndex() > 0 ? ComboBox2->currentText() : QString(), Edit2->text(),
                            ComboBox_Type2->selection().isEmpty() ? QString() : ',' + ComboBox_Type2->selection()};
    ui::BusyCursor busy;
    Load_StockBD(CDS2, criteria);
}

void TF_KC_Stock::querySerialStock()
{
    // Besides the page's own controls, the callback of editSerialInfo calls this after an edit, so
    // the right is tested on that path too.
    if (!TestRight(rights::SerialStock)) return;
    inventory::StockFilter f = inventory::warehouseFilter(ComboBox6);
    f.text = Edit6->text();
    f.categories = ComboBox_Type6->selection();
    const std::optional<QString> sql = inventory::inStockSerialsSql(f, true);
    if (!sql) {
        ui::messageBox(inventory::kCategoryRefused, ui::kCaptionInfo);
        return;
    }
    ui::BusyCursor busy;
    Select_SQL(*sql, CDS6);
}

void TF_KC_Stock::queryWarehouses()
{
    ui::BusyCursor busy;
    // Only the warehouse narrows this query. Without a category selection there is nothing to
    // refuse, so the SQL is used directly.
    Select_SQL(inventory::stockByWarehouseSql(inventory::warehouseFilter(ComboBox4)), CDS4);
}

void TF_KC_Stock::queryCategories()
{
    // Only the categories are set; warehouse, text and the other criteria keep the defaults of
    // StockFilter.
    inventory::StockFilter f;
    f.categories = ComboBox_Type5->selection();
    const std::optional<QString> sql = inventory::stockByCategorySql(f);
    if (!sql) {
        ui::messageBox(inventory::kCategoryRefused, ui::kCaptionInfo);
        return;
    }
    ui::BusyCursor busy;
    Select_SQL(*sql, CDS5);
}

// An empty text would send the whole ledger: ask for a serial instead.
void TF_KC_Stock::querySerials()
{
    if (!TestRight(rights::SerialChangeQuery)) return;
    // Trimming serves the test alone: blanks count as empty, but the query receives the text as it
    // was typed.
    if (Edit7->text().trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("请输入序列号信息！"), ui::kCaptionInfo);
        Edit7->setFocus();
        return;
    }
    ui::BusyCursor busy;
    Select_SQL(inventory::serialMovementsSql(Edit7->text()), CDS7);
}

DataGrid* TF_KC_Stock::activeGrid() const
{
    // The default stands for the last tab, the serial movements. A tab added later needs its own
    // case, or export and print would take DBGrid7 for it.
    switch (RzPageControl1->currentIndex()) {
    case StockTab:
        return DBGrid1;
    case DistributionTab:
        return DBGrid3;
    case MovementTab:
        return DBGrid2;
    case WarehouseTab:
        return DBGrid4;
    case CategoryTab:
        return DBGrid5;
    case SerialStockTab:
        return DBGrid6;
    default:
        return DBGrid7;
    }
}

void TF_KC_Stock::exportGrid()
{
    if (TestRight(rights::ExportPrintStock)) SaveExcel(activeGrid());
}

void TF_KC_Stock::printGrid()
{
    // The title of the printout is the caption of the current tab, so it changes along with the
    // tab texts.
    if (TestRight(rights::ExportPrintStock))
        PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex()));
}

void TF_KC_Stock::changeCost()
{
    // The tab is checked here too, though Button_Cb is disabled elsewhere, because the method
    // reads CDS1 and ComboBox1, which belong to the stock tab alone.
    if (RzPageControl1->currentIndex() != StockTab || !TestRight(rights::AdjustAverageCost)) return;
    // A cost change names one warehouse, so neither entry 0, which stands for all of them, nor an
    // empty box with index -1 will do. Picking a warehouse runs the query at once, which keeps the
    // list in step with the name sent below.
    if (ComboBox1->currentIndex() <= 0) {
        ui::messageBox(QStringLiteral("请先选择仓库名称！"), ui::kCaptionInfo);
        ComboBox1->setFocus();
        return;
    }
    if (!CDS1.active() || CDS1.isEmpty()) return;
    inventory::CostChange change;
    // Goods, old cost and quantity are copied from the row before the dialog opens, so what is
    // sent belongs to the row the user started from.
    change.goodsId = CDS1.fieldByName("P_ID").asString();
    change.warehouse = ComboBox1->currentText();
    change.costBefore = Currency::fromDouble(CDS1.fieldByName("cb").asFloat());
    change.quantity = CDS1.fieldByName("zsl").asFloat();
    TF_ChangeCB dialog(change.goodsId, CDS1.fieldByName("P_Name").asString(), change.warehouse,
                       change.costBefore.toDouble(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    change.cost = Currency::fromDouble(dialog.newCost());
    // When sending fails or is declined, the list is left as it is; only a change that went
    // through is worth a new query.
    if (!inventory::sendCostChange(change)) return;
    // The row must be noted before queryStock refills the list. It counts from 0 and setRecNo from
    // 1, so row 4 returns to record 5. If the new list has only 4 records, the test fails and the
    // position is left alone. The place is kept by number, not by goods id.
    const int row = DBGrid1->currentRow();
    queryStock();
    if (CDS1.active() && row >= 0 && row < CDS1.recordCount()) CDS1.setRecNo(row + 1);
}

void TF_KC_Stock::copyField(const QString& field)
{
    // Without a current row the clipboard keeps what it held.
    if (inventory::hasCurrentRow(DBGrid1)) QApplication::clipboard()->setText(inventory::currentText(DBGrid1, field));
}

void TF_KC_Stock::disableGoods()
{
    if (!CDS1.active() || CDS1.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要禁用该商品信息?\n禁用后的商品可以在商品设置中修改。"))) return;
    // The id is quoted as an SQL literal before it joins the statement. CDS1 is not queried again
    // here, so the list on screen stays as it was.
    Exec_SQL(QStringLiteral("update PartBasic set P_StopUse = 1 where P_ID = ")
             + sql::quote(CDS1.fieldByName("P_ID").asString()));
}

void TF_KC_Stock::tabChanged(int index)
{
    // The state of this button also governs F7 in keyPressEvent, so key and button are available
    // on the same tab.
    Button_Cb->setEnabled(index == StockTab);
    // The cursor goes to the search text of the new tab. The two summary tabs have none, so the
    // focus is not moved for them. Switching tabs runs no query.
    if (index == StockTab) Edit1->setFocus();
    if (index == DistributionTab) Edit3->setFocus();
    if (index == MovementTab) Edit2->setFocus();
    if (index == SerialStockTab) Edit6->setFocus();
    if (index == SerialTab) Edit7->setFocus();
}

void TF_KC_Stock::keyPressEvent(QKeyEvent* event)
{
    // Keys handled here return without reaching the base class. F5 has no case: showSerials is
    // reached for it through onF5.
    switch (event->key()) {
    case Qt::Key_F2:
        exportGrid();
        return;
    case Qt::Key_F3:
        printGrid();
        return;
    case Qt::Key_F4:
        showDetail();
        return;
    case Qt::Key_F6:
        showDistribution();
        return;
    case Qt::Key_F7:
        if (Button_Cb->isEnabled()) changeCost();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

void TF_KC_Stock::queryDistribution()
{
    if (!TestRight(rights::StockDistribution)) return;
    // The grid is passed along with the data set because each query also decides which columns it
    // has.
    inventory::queryCrossTable(ComboBox3, Edit3, CDS3, DBGrid3);
}

void TF_KC_Stock::categoryChosen(inventory::CategoryBox* box)
{
    // On the stock tab the cursor goes on to the search text, hence the early return; on the other
    // tabs it goes back to the category box. The query runs before the focus moves, and a right it
    // needs is tested inside it.
    if (box == ComboBox_Type1) {
        queryStock();
        Edit1->setFocus();
        return;
    }
    if (box == ComboBox_Type2) queryMovements();
    if (box == ComboBox_Type5) queryCategories();
    if (box == ComboBox_Type6) querySerialStock();
    box->setFocus();
}

bool TF_KC_Stock::currentGoods(RowGoods& goods)
{
    // Brings three differently named rows into one form. The quantity is zsl on the stock tab, sl
    // in the distribution and qmsl in the movements, where id and name are spid and spmc as well.
    // RowGoods is filled by position: id, name, quantity, warehouse box. On false, which also
    // covers the remaining tabs, goods is left unfilled and must not be used.
    switch (RzPageControl1->currentIndex()) {
    case StockTab:
        if (!inventory::hasCurrentRow(DBGrid1)) return false;
        goods = {CDS1.fieldByName("P_ID").asString(), CDS1.fieldByName("P_Name").asString(),
                 CDS1.fieldByName("zsl").asFloat(), ComboBox1};
        return true;
    case DistributionTab:
        if (!inventory::hasCurrentRow(DBGrid3)) return false;
        goods = {CDS3.fieldByName("P_ID").asString(), CDS3.fieldByName("P_Name").asString(),
                 CDS3.fieldByName("sl").asFloat(), ComboBox3};
        return true;
    case MovementTab:
        if (!inventory::hasCurrentRow(DBGrid2)) return false;
        goods = {CDS2.fieldByName("spid").asString(), CDS2.fieldByName("spmc").asString(),
                 CDS2.fieldByName("qmsl").asFloat(), ComboBox2};
        return true;
    default:
        return false;
    }
}

void TF_KC_Stock::showDetail()
{
    RowGoods goods;
    // The row is looked up first, so the right is tested only where there are goods to show. The
    // order also matters for what follows: goods.warehouses is set only when currentGoods returned
    // true.
    if (!currentGoods(goods) || !TestRight(rights::StockQueryDetails)) return;
    showGoodsLedger(goods.id, goods.name, goods.warehouses->currentIndex(), goods.quantity, this);
}

void TF_KC_Stock::showSerials()
{
    RowGoods goods;
    if (!currentGoods(goods) || !TestRight(rights::StockQuerySerials)) return;
    // The dialog gets the warehouse twice, as the text of the box and as a filter made from it.
    // Both come from the box of the current tab, so the serials follow the same warehouse choice
    // as the row.
    TF_Batch batch(goods.warehouses->currentText(), goods.id, goods.name, inventory::warehouseFilter(goods.warehouses),
                   this);
    batch.exec();
}

void TF_KC_Stock::showDistribution()
{
    RowGoods goods;
    if (!currentGoods(goods)) return;
    TF_KC_FB distribution(goods.id, goods.name, this);
    distribution.exec();
}

bool TF_KC_Stock::onF5()
{
    showSerials();
    return true;
}

void TF_KC_Stock::buildMenus()
{
    const auto menuFor = [this](DataGrid* g, const char* name) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        inventory::gridMenu(g, menu);
        return menu;
    };
    // The action is copied into the connection and runs long after buildMenus has returned.
    // Whatever it captures must therefore be held by value or belong to the form.
    const auto item = [this](QMenu* menu, const char* caption, auto&& action) {
        connect(menu->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, action);
    };
    // item is captured by reference, which works because common is only called inside buildMenus;
    // the actions it creates capture the grid pointer by value.
    const auto common = [this, &item](QMenu* menu, DataGrid* g) {
        menu->addSeparator();
        item(menu, "设置显示列", [g] { SeTtitle(g); });
        item(menu, "导    出", [this] { exportGrid(); });
        item(menu, "打    印", [this] { printGrid(); });
    };
    // Returns the action instead of running it. The field name is kept as a bare pointer, so it
    // must be a string literal or something else that lives as long as the menu.
    const auto copySerial = [](DataGrid* g, const char* field) {
        return [g, field] {
            if (inventory::hasCurrentRow(g))
                QApplication::clipboard()->setText(inventory::currentText(g, QString::fromLatin1(field)));
        };
    };

    PopupMenu1 = menuFor(DBGrid1, "PopupMenu1");
    item(PopupMenu1, "序列号查询", [this] { showSerials(); });
    item(PopupMenu1, "查看明细", [this] { showDetail(); });
    item(PopupMenu1, "商品分布", [this] { showDistribution(); });
    item(PopupMenu1, "修复库存", [] {});   // what a repair would do is not settled: the item stays inert
    item(PopupMenu1, "复制编号", [this] { copyField("P_ID"); });
    item(PopupMenu1, "复制名称", [this] { copyField("P_Name"); });
    item(PopupMenu1, "禁用该商品", [this] { disableGoods(); });
    item(PopupMenu1, "查看商品图片", [this] {
        // The id is taken from CDS1 and not from the grid, so the current row is tested first.
        if (inventory::hasCurrentRow(DBGrid1)) Open_Image(CDS1.fieldByName("P_ID").asString());
    });
    common(PopupMenu1, DBGrid1);
    // These two grids share one set of items because currentGoods picks the data set by the
    // current tab, not by the menu.
    for (const auto& [g, name] : {std::pair{DBGrid3, "PopupMenu3"}, std::pair{DBGrid2, "PopupMenu2"}}) {
        QMenu* menu = menuFor(g, name);
        item(menu, "批次查询", [this] { showSerials(); });
        item(menu, "查看明细", [this] { showDetail(); });
        item(menu, "商品分布", [this] { showDistribution(); });
        common(menu, g);
    }
    common(menuFor(DBGrid4, "PopupMenu4"), DBGrid4);
    common(menuFor(DBGrid5, "PopupMenu5"), DBGrid5);
    // On the serial tabs the goods commands find no goods row and do nothing.
    for (const auto& [g, name] : {std::pair{DBGrid6, "PopupMenu6"}, std::pair{DBGrid7, "PopupMenu7"}}) {
        QMenu* menu = menuFor(g, name);
        item(menu, "序列号查询", [this] { showSerials(); });
        item(menu, "查看明细", [this] { showDetail(); });
        item(menu, "商品分布", [this] { showDistribution(); });
        // The field is spelled as in the column lists of buildSerialPages: CH for the serials in
        // stock, ch for the movements.
        item(menu, "复制序列号", copySerial(g, g == DBGrid6 ? "CH" : "ch"));
        // Only the serials in stock can be edited; the movements offer the serial for copying
        // alone.
        if (g == DBGrid6)
            item(menu, "修改信息", [this] {
                editSerialInfo(
                    CDS6, [this] { querySerialStock(); }, this);
            });
        common(menu, g);
    }
}

}   // namespace qm
