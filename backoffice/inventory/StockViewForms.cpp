/*
 * Implements the stock view windows: the goods ledger, the movement summary, the distribution by
 * warehouse with its chart and cross table, the serial list, the goods distribution with sales
 * figures, and the serial trace. Each form builds its widgets in the constructor and binds its
 * grids to DataSet members, which Select_SQL or a loader then fills. Actions read the current row
 * of that DataSet, so the queries must also return fields no column shows, such as zt. Destructors
 * detach the grids before the DataSets go. The ledger is opened from the movement summary through
 * showGoodsLedger, and the cross table page is built by functions outside the forms.
 */
#include "backoffice/inventory/StockViewForms.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/inventory/MovementSummary.h"
#include "backoffice/inventory/StockViews.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/settings/ListForm.h"
#include "core/docs/StockStatement.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <cmath>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

using namespace inventory;

namespace {

// In this form the order of the texts is the order of the dates, so a period can be compared as
// strings.
QString dateText(const QDateEdit* d) { return d->date().toString(QStringLiteral("yyyy-MM-dd")); }

// Start of the default period: on 17 May it gives 1 May. The date comes from the clock of this
// computer.
QDate firstOfMonth()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

// The stretch at the end keeps the buttons at the left at their natural width. The caller must put
// the returned row into a layout, which then owns it.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch();
    return row;
}

}   // namespace

void inventory::queryCrossTable(const QComboBox* warehouses, QLineEdit* search, DataSet& cds, DataGrid* grid)
{
    // The first entry stands for all warehouses, so a count of 1 means that there is no warehouse
    // to make a column of.
    if (warehouses->count() <= 1) return;
    StockFilter f = warehouseFilter(warehouses);
    f.text = search->text();
    // The query goes into a separate DataSet because its rows are rearranged into cds, the one the
    // grid shows.
    DataSet source;
    {
        // The block ends the busy cursor before the focus moves. If the query fails, the return
        // leaves the former rows and columns in place.
        ui::BusyCursor busy;
        if (!Select_SQL(crossTableSql(f), source)) return;
        fillCrossTable(source, cds, f.warehouseItems);
        // The columns follow the warehouses and the chosen index, so they are rebuilt on each
        // query. They are built from the same item list that fillCrossTable used, which keeps
        // columns and data in step.
        grid->setColumns(crossTableColumns(f.warehouseItems, f.warehouseIndex, crossTableShowsCost()));
        grid->setFrozenColumns(3);
    }
    // Selecting the text lets the next search be typed straight over the last one.
    search->selectAll();
    search->setFocus();
}

// Builds the tab and returns its widgets without connecting anything; the calling form wires them
// to its own query slot. The number n goes into the object names, so it must differ between pages
// of one form. The grid keeps a pointer to cds, which therefore has to outlive it or be detached
// first.
CrossTablePage inventory::addCrossTablePage(QTabWidget* tabs, const QString& caption, int n, DataSet& cds)
{
    auto* page = new QWidget(tabs);
    CrossTablePage p;
    // The Latin-1 bytes exist just until the end of this statement, so the name pointer is valid
    // during the call and no longer.
    p.warehouses = warehouseBox(page, QStringLiteral("ComboBox%1").arg(n).toLatin1().constData());
    p.search = makeEdit(page, QStringLiteral("Edit%1").arg(n));
    p.query = makeButton(page, QStringLiteral("Button%1").arg(n), QStringLiteral("查询"));
    // One is subtracted for the entry that stands for all warehouses. The layout is given to cds
    // before the grid is bound to it.
    crossTableLayout(cds, p.warehouses->count() - 1);
    // These columns are provisional, without warehouses or cost; queryCrossTable replaces them
    // once a query has succeeded.
    p.grid = listGrid(page, QStringLiteral("DBGrid%1").arg(n).toLatin1().constData(), &cds,
                      crossTableColumns({}, 0, false), 3);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    bar->addWidget(p.warehouses);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), page));
    bar->addWidget(p.search, 1);
    bar->addWidget(p.query);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(p.grid, 1);
    tabs->addTab(page, caption);
    return p;
}

// ---- TF_KC_MX ------------------------------------------------------------------------------

TF_KC_MX::TF_KC_MX(QWidget* parent) : FormBase(QStringLiteral("F_KC_MX"), QStringLiteral("商品明细"), parent)
{
    // The labels stay empty until setGoods fills them.
    Label_Name = new QLabel(this);
    Label_Name->setObjectName(QStringLiteral("Label_Name"));
    Label_Sl = new QLabel(this);
    Label_Sl->setObjectName(QStringLiteral("Label_Sl"));
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), firstOfMonth());
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    ComboBox1 = warehouseBox(this, "ComboBox1");
    ComboBox2 = makeComboBox(this, QStringLiteral("ComboBox2"));
    // query passes the chosen position as the document type, so the order of these items is part
    // of the filter's meaning.
    ComboBox2->addItems(documentTypeItems());
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    // The preset button is given both date edits and the query button, so those must exist before
    // it.
    QPushButton* more = periodPresetButton(this, DateTimePicker1, DateTimePicker2, Button_Query);
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出(F2)"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印(F3)"));
    Button_View = makeButton(this, QStringLiteral("Button_View"), QStringLiteral("查看单据(F4)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    DBGrid1 = listGrid(
        this, "DBGrid1", &CDS,
        {countColumn("id", "单据号", 130), textColumn("Date_Time", "日期", 130), textColumn("W_Name", "仓库名称", 80),
         textColumn("ztsm", "单据说明", 80), textColumn("P_ID", "商品编码", 90, false),
         textColumn("p_name", "商品名称", 180), textColumn("P_Unit", "单位", 45), textColumn("ch", "序列号", 130),
         sumColumn("rsl", "入库数量", 70, "0.##"), sumColumn("csl", "出库数量", 70, "0.##"),
         numberColumn("sj", "单价", 80, "0.00"), sumColumn("zje", "总金额", 90), textColumn("U_Name", "操作员", 60),
         textColumn("Personnel_Name", "经办人", 60), textColumn("bz", "备注", 120, false)},
        2);

    auto* goods = new QHBoxLayout;
    goods->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    goods->addWidget(Label_Name, 1);
    goods->addWidget(new QLabel(QStringLiteral("库存数量："), this));
    goods->addWidget(Label_Sl);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(more);
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    bar->addWidget(ComboBox1);
    bar->addWidget(new QLabel(QStringLiteral("单据类型："), this));
    bar->addWidget(ComboBox2);
    bar->addWidget(Button_Query);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({Button_Export, Button_Print, Button_View, Button_Exit}));
    layout->addLayout(goods);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);

    // The menu is a child of the form and is deleted with it.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this,
            [this] { SeTtitle(DBGrid1); });
    // The menu entry presses the button instead of calling the export itself, so both take the
    // same path, and a disabled button also blocks the entry.
    connect(PopupMenu1->addAction(QStringLiteral("导    出")), &QAction::triggered, Button_Export, &QPushButton::click);
    connect(PopupMenu1->addAction(QStringLiteral("打    印")), &QAction::triggered, Button_Print, &QPushButton::click);
    connect(PopupMenu1->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TF_KC_MX::viewDocument);
    connect(PopupMenu1->addAction(QStringLiteral("复制序列号")), &QAction::triggered, this, [this] {
        // Without a current row the clipboard keeps what it had.
        if (hasCurrentRow(DBGrid1)) QApplication::clipboard()->setText(currentText(DBGrid1, QStringLiteral("ch")));
    });
    gridMenu(DBGrid1, PopupMenu1);

    connect(Button_Query, &QPushButton::clicked, this, &TF_KC_MX::query);
    // activated fires when the user picks an entry, not on setCurrentIndex. So setGoods can preset
    // the warehouse without starting a query.
    connect(ComboBox1, &QComboBox::activated, this, &TF_KC_MX::query);
    connect(ComboBox2, &QComboBox::activated, this, &TF_KC_MX::query);
    connect(Button_View, &QPushButton::clicked, this, &TF_KC_MX::viewDocument);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_KC_MX::viewDocument);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    // Export and print have no connection in this constructor; the buttons are handed over here
    // with the grid and the title.
    finishListForm(this, DBGrid1, Button_Export, Button_Print, QStringLiteral("商品明细"));
    resize(1000, 560);
}

// CDS is destroyed before the QWidget base deletes its child widgets. Without this line the grid
// would for that time hold a pointer to a DataSet that no longer exists.
TF_KC_MX::~TF_KC_MX() { DBGrid1->setDataSet(nullptr); }

// Sets the goods for later queries but runs none. The quantity is for display and does not enter
// the filter.
void TF_KC_MX::setGoods(const QString& goodsId, const QString& goodsName, int warehouseIndex, double quantity)
{
    m_goodsId = goodsId;
    Label_Name->setText(goodsName);
    // Up to 15 significant digits without trailing zeros: 12.50 shows as 12.5 and 3.0 as 3.
    Label_Sl->setText(QString::number(quantity, 'g', 15));
    // The index comes from the box of the calling form, so it fits as long as both boxes list the
    // same warehouses in the same order. An index outside the range leaves the selection alone.
    if (warehouseIndex >= 0 && warehouseIndex < ComboBox1->count()) ComboBox1->setCurrentIndex(warehouseIndex);
}

void TF_KC_MX::query()
{
    LedgerFilter f;
    // The goods come from setGoods, which has to run before the first query.
    f.goodsId = m_goodsId;
    f.from = dateText(DateTimePicker1);
    f.to = dateText(DateTimePicker2);
    f.warehouses = warehouseFilter(ComboBox1);
    f.documentType = ComboBox2->currentIndex();
    // The wait cursor lasts until the function returns, covering the whole query.
    ui::BusyCursor busy;
    Select_SQL(goodsLedgerSql(f), CDS);
}

void TF_KC_MX::viewDocument()
{
    // Double click, menu and F4 can all arrive on an empty grid, where there is no record to read.
    if (!hasCurrentRow(DBGrid1)) return;
    // zt tells previewDocument the kind of document and id its number. zt has no column in the
    // grid, so the ledger query must keep returning it.
    previewDocument(int(CDS.fieldByName(QStringLiteral("zt")).asInteger()),
                    CDS.fieldByName(QStringLiteral("id")).asString());
}

void TF_KC_MX::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        // F2 and F3 go through the buttons and so behave like a mouse click. Keys not listed here,
        // Esc among them, go on to FormBase.
        Button_Export->click();
        return;
    case Qt::Key_F3:
        Button_Print->click();
        return;
    case Qt::Key_F4:
        viewDocument();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

// The dialog lives on the stack, so exec must block until it is closed and setGoods has to come
// before it.
void showGoodsLedger(const QString& goodsId, const QString& goodsName, int warehouseIndex, double quantity,
                     QWidget* parent)
{
    TF_KC_MX ledger(parent);
    // Rounding to four decimals removes the residue of floating-point sums: 2.99999999997 × 10000
    // rounds to 30000 and shows as 3.
    ledger.setGoods(goodsId, goodsName, warehouseIndex, std::round(quantity * 10000) / 10000);
    ledger.exec();
}

// ---- TF_kc_jxcbdqk -------------------------------------------------------------------------

TF_kc_jxcbdqk::TF_kc_jxcbdqk(QWidget* parent)
    : FormBase(QStringLiteral("F_kc_jxcbdqk"), QStringLiteral("进销存变动情况"), parent)
{
    // The period starts on the first of the current month until the user changes it.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), firstOfMonth());
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    ComboBox1 = warehouseBox(this, "ComboBox1");
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    ComboBox_Type = new CategoryBox(this, QStringLiteral("ComboBox_Type"));
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    QPushButton* more = periodPresetButton(this, DateTimePicker1, DateTimePicker2, Button_Query);
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Mx = makeButton(this, QStringLiteral("Button_Mx"), QStringLiteral("查看明细"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    // CDS gets its fields before the grid is bound to it, so the columns have fields to refer to
    // even before the first query.
    movementLayout(CDS);
    DBGrid1 = listGrid(this, "DBGrid1", &CDS, movementColumns(), 3);

    auto* bar = new QHBoxLayout;
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(more);
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    bar->addWidget(ComboBox1);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), this));
    bar->addWidget(Edit1, 1);
    bar->addWidget(new QLabel(QStringLiteral("商品类型："), this));
    bar->addWidget(ComboBox_Type);
    bar->addWidget(Button_Query);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({Button_Export, Button_Print, Button_Mx, Button_Exit}));
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);
    // The tree is in no layout. It is a child of the form itself and is opened for the category
    // box through the connection below.
    Panel_Tree = new CategoryTree(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this,
            [this] { SeTtitle(DBGrid1); });
    connect(PopupMenu1->addAction(QStringLiteral("导出")), &QAction::triggered, Button_Export, &QPushButton::click);
    connect(PopupMenu1->addAction(QStringLiteral("打印")), &QAction::triggered, Button_Print, &QPushButton::click);
    connect(PopupMenu1->addAction(QStringLiteral("查看明细")), &QAction::triggered, this, &TF_kc_jxcbdqk::showDetail);
    gridMenu(DBGrid1, PopupMenu1);

    connect(Button_Query, &QPushButton::clicked, this, &TF_kc_jxcbdqk::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_kc_jxcbdqk::query);
    connect(ComboBox1, &QComboBox::activated, this, &TF_kc_jxcbdqk::query);
    // The box's opened signal calls openFor on the tree, and the tree's chosen signal reports back
    // with the box it served.
    connect(ComboBox_Type, &CategoryBox::opened, Panel_Tree, &CategoryTree::openFor);
    // A choice queries at once, and the focus then returns to the box the tree was opened for.
    connect(Panel_Tree, &CategoryTree::chosen, this, [this](CategoryBox* box) {
        query();
        box->setFocus();
    });
    // Button, menu and double click share showDetail, which does its own check for a current row.
    connect(Button_Mx, &QPushButton::clicked, this, &TF_kc_jxcbdqk::showDetail);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_kc_jxcbdqk::showDetail);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    finishListForm(this, DBGrid1, Button_Export, Button_Print, QStringLiteral("进销存变动情况"));
    resize(1100, 600);
}

// The grid is a child widget and outlives CDS during destruction, so it has to let go of it here.
TF_kc_jxcbdqk::~TF_kc_jxcbdqk() { DBGrid1->setDataSet(nullptr); }

// Every warehouse counts under "所有仓库", not only the operator's.
void TF_kc_jxcbdqk::query()
{
    // The selection is read from the box at query time, so the query button and Enter respect it
    // as well as the tree does.
    const QString categories = ComboBox_Type->selection();
    // The values follow the member order of TStockBD: from, to, warehouse, text, categories. The
    // warehouse goes by name here, and position 0 becomes an empty name. A category list gets a
    // comma in front, so '01','02' is passed as ,'01','02'; without a selection the string stays
    // empty, with no lone comma.
    const TStockBD criteria{dateText(DateTimePicker1), dateText(DateTimePicker2),
                            ComboBox1->currentIndex() > 0 ? ComboBox1->currentText() : QString(), Edit1->text(),
                            categories.isEmpty() ? QString() : ',' + categories};
    ui::BusyCursor busy;
    Load_StockBD(CDS, criteria);
}

void TF_kc_jxcbdqk::showDetail()
{
    // No current row means no goods to open the ledger for.
    if (!hasCurrentRow(DBGrid1)) return;
    // The closing quantity of the row becomes the figure shown in the ledger, and the warehouse is
    // carried over by position. The dates are not passed on: the ledger starts with its own
    // period.
    showGoodsLedger(CDS.fieldByName(QStringLiteral("spid")).asString(),
                    CDS.fieldByName(QStringLiteral("spmc")).asString(), ComboBox1->currentIndex(),
                    CDS.fieldByName(QStringLiteral("qmsl")).asFloat(), this);
}

// ---- TF_kc_kcfbqk --------------------------------------------------------------------------

TF_kc_kcfbqk::TF_kc_kcfbqk(QWidget* parent)
    : FormBase(QStringLiteral("F_kc_kcfbqk"), QStringLiteral("库存分布情况"), parent)
{
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));

    auto* page = new QWidget(RzPageControl1);
    ComboBox1 = warehouseBox(page, "ComboBox1");
    Button1 = makeButton(page, QStringLiteral("Button1"), QStringLiteral("查询"));
    // The object names differ from the member names: this button is called RadioButton1 in the
    // widget tree. Anything that looks widgets up by name depends on these strings.
    RadioButton_Table = makeRadioButton(page, QStringLiteral("RadioButton1"), QStringLiteral("表格显示"));
    RadioButton_Chart = makeRadioButton(page, QStringLiteral("RadioButton2"), QStringLiteral("图表显示"));
    // Set before the signals are connected, so no slot runs while the page is half built.
    RadioButton_Table->setChecked(true);
    DBGrid1 = listGrid(page, "DBGrid1", &CDS1,
                       {countColumn("w_name", "仓库名称", 160), sumColumn("zsl", "库存数量", 100, "0.##"),
                        sumColumn("zcb", "库存总成本", 120), sumColumn("zje", "库存销售总值", 120)});
    // Table and chart panel share one place in the page layout; just one of them is visible at a
    // time.
    Panel_Chart = new QWidget(page);
    Panel_Chart->setObjectName(QStringLiteral("Panel_Chart"));
    // Radio buttons exclude each other among siblings of one parent. The measures need this widget
    // of their own; placed directly on the page, choosing one would uncheck the table or chart
    // button.
    auto* measures = new QWidget(Panel_Chart);
    RadioButton_Sl = makeRadioButton(measures, QStringLiteral("RadioButton3"), QStringLiteral("按库存数量显示"));
    RadioButton_Cb = makeRadioButton(measures, QStringLiteral("RadioButton4"), QStringLiteral("按成本总值显示"));
    RadioButton_Je = makeRadioButton(measures, QStringLiteral("RadioButton5"), QStringLiteral("按销售总值显示"));
    RadioButton_Sl->setChecked(true);
    auto* mr = new QHBoxLayout(measures);
    for (QRadioButton* r : {RadioButton_Sl, RadioButton_Cb, RadioButton_Je}) mr->addWidget(r);
    mr->addStretch();
    // The series is created without a parent: addSeries hands it to the chart, and the chart view
    // takes over the chart. m_series therefore stays valid as long as the view does and must not
    // be deleted here.
    m_series = new QPieSeries;
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("库存分布图表"));
    chart->addSeries(m_series);
    chart->legend()->setAlignment(Qt::AlignRight);
    ChartView1 = new QChartView(chart, Panel_Chart);
    ChartView1->setObjectName(QStringLiteral("Chart1"));
    ChartView1->setRenderHint(QPainter::Antialiasing);
    auto* cl = new QVBoxLayout(Panel_Chart);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(measures);
    cl->addWidget(ChartView1, 1);
    // Hidden at the start to agree with the checked table button.
    Panel_Chart->hide();
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    bar->addWidget(ComboBox1);
    bar->addWidget(Button1);
    bar->addWidget(RadioButton_Table);
    bar->addWidget(RadioButton_Chart);
    bar->addStretch();
    auto* pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid1, 1);
    pl->addWidget(Panel_Chart, 1);
    RzPageControl1->addTab(page, QStringLiteral("库存分布情况"));

    // The 2 makes the page's widgets ComboBox2, Edit2, Button2 and DBGrid2, next to the 1 names of
    // the first tab. The struct is a temporary carrier: its pointers are copied into the members
    // for the connections below.
    const CrossTablePage cross = addCrossTablePage(RzPageControl1, QStringLiteral("库存分布明细"), 2, CDS2);
    ComboBox2 = cross.warehouses;
    Edit2 = cross.search;
    Button2 = cross.query;
    DBGrid2 = cross.grid;

    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({Button_Export, Button_Print, Button_Exit}));
    layout->addWidget(RzPageControl1, 1);

    connect(Button1, &QPushButton::clicked, this, &TF_kc_kcfbqk::queryTotals);
    connect(ComboBox1, &QComboBox::activated, this, &TF_kc_kcfbqk::queryTotals);
    // One connection is enough, because the two buttons exclude each other and toggled reports
    // both directions: true shows the chart, false brings back the table.
    connect(RadioButton_Chart, &QRadioButton::toggled, this, [this](bool showChart) {
        DBGrid1->setVisible(!showChart);
        Panel_Chart->setVisible(showChart);
    });
    for (QRadioButton* r : {RadioButton_Sl, RadioButton_Cb, RadioButton_Je})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the measure makes two buttons toggle, one off and one on. The check
            // rebuilds the chart once instead of twice.
            if (on) rebuildChart();
        });
    connect(Button2, &QPushButton::clicked, this, &TF_kc_kcfbqk::queryCrossTable);
    connect(Edit2, &QLineEdit::returnPressed, this, &TF_kc_kcfbqk::queryCrossTable);
    connect(ComboBox2, &QComboBox::activated, this, &TF_kc_kcfbqk::queryCrossTable);
    connect(Button_Export, &QPushButton::clicked, this, &TF_kc_kcfbqk::exportGrid);
    connect(Button_Print, &QPushButton::clicked, this, &TF_kc_kcfbqk::printGrid);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    SetDBGrid(this);
    resize(1000, 600);
}

// Both grids are children of the page control and still exist when CDS1 and CDS2 are destroyed, so
// both are detached.
TF_kc_kcfbqk::~TF_kc_kcfbqk()
{
    DBGrid1->setDataSet(nullptr);
    DBGrid2->setDataSet(nullptr);
}

// Fills the table and then the chart from the same rows, also while the chart is hidden, so
// switching the view needs no new query.
void TF_kc_kcfbqk::queryTotals()
{
    {
        ui::BusyCursor busy;
        // A failed query returns before rebuildChart, so the slices drawn earlier stay.
        if (!Select_SQL(stockByWarehouseSql(warehouseFilter(ComboBox1)), CDS1)) return;
    }
    rebuildChart();
}

// The qualifier is needed: inside the class the plain name finds this member, which hides the free
// function.
void TF_kc_kcfbqk::queryCrossTable() { inventory::queryCrossTable(ComboBox2, Edit2, CDS2, DBGrid2); }

void TF_kc_kcfbqk::rebuildChart()
{
    // Clearing deletes the old slices, so pointers to them must not be kept across a rebuild.
    m_series->clear();
    // The measure buttons can be used before the first query, when there are no fields to look up.
    // The chart is then left empty.
    if (!CDS1.active()) return;
    // The measures are columns CDS1 already holds, so changing between them reads the database no
    // further.
    const QString measure = RadioButton_Cb->isChecked() ? QStringLiteral("zcb")
        : RadioButton_Je->isChecked()                   ? QStringLiteral("zje")
                                                        : QStringLiteral("zsl");
    // The field positions are looked up once, as they are the same for each row.
    const int name = CDS1.fieldIndex(QStringLiteral("w_name"));
    const int value = CDS1.fieldIndex(measure);
    for (int row = 0; row < CDS1.recordCount(); ++row) {
        // The slice starts with the plain warehouse name as its label; the percentage is added
        // further down. The colour follows the row number, so a warehouse keeps its colour when
        // the measure changes.
        QPieSlice* slice = m_series->append(CDS1.valueAt(row, name).toString(), CDS1.valueAt(row, value).toDouble());
        slice->setColor(ysColor(row));
    }
    // A second pass is needed because a slice's share depends on the sum of all slices, known when
    // the last one is in. Values of 30 and 10 give 75.0% and 25.0%.
    for (QPieSlice* slice : m_series->slices()) {
        // percentage returns a fraction from 0 to 1, hence the factor 100. The last percent sign
        // has no digit after it and stays as text.
        slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
        slice->setLabelVisible(true);
    }
}

// Returns the finished labels, name and percentage together, in the row order of CDS1. The list is
// empty until queryTotals has filled the chart.
QStringList TF_kc_kcfbqk::sliceLabels() const
{
    QStringList out;
    for (const QPieSlice* slice : m_series->slices()) out << slice->label();
    return out;
}

// The first tab's table is what is exported and printed, also while the chart shows.
DataGrid* TF_kc_kcfbqk::activeGrid() const { return RzPageControl1->currentIndex() == 0 ? DBGrid1 : DBGrid2; }

void TF_kc_kcfbqk::exportGrid() { SaveExcel(activeGrid()); }

// The printed title is the caption of the open tab, so it matches the grid chosen by activeGrid.
void TF_kc_kcfbqk::printGrid() { PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); }

// ---- TF_Batch ------------------------------------------------------------------------------

TF_Batch::TF_Batch(const QString& warehouseText, const QString& goodsId, const QString& goodsName,
                   const StockFilter& warehouses, QWidget* parent)
    : FormBase(QStringLiteral("F_Batch"), QStringLiteral("商品序列号查询"), parent)
{
    // The warehouse text is just shown; the rows are selected by the filter passed as warehouses,
    // so the caller must keep the two in agreement.
    Label_Ck = new QLabel(warehouseText, this);
    Label_Ck->setObjectName(QStringLiteral("Label_Ck"));
    Label_Id = new QLabel(goodsId, this);
    Label_Id->setObjectName(QStringLiteral("Label_Id"));
    Label_Name = new QLabel(goodsName, this);
    Label_Name->setObjectName(QStringLiteral("Label_Name"));
    DBGrid1 = listGrid(this, "DBGrid1", &CDS,
                       {countColumn("id", "单据号", 130), textColumn("Date_Time", "日期", 130),
                        textColumn("W_Name", "仓库名称", 80), textColumn("T_P_Unit", "单位", 45),
                        numberColumn("Dj", "单价", 80, "0.00"), sumColumn("sl", "数量", 60, "0.##"),
                        sumColumn("zje", "总金额", 90), textColumn("ch", "序列号", 140), textColumn("ys", "颜色", 50),
                        textColumn("pz", "配置", 120, false)});
    auto* labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    labels->addWidget(Label_Ck);
    labels->addWidget(new QLabel(QStringLiteral("商品编码："), this));
    labels->addWidget(Label_Id);
    labels->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    labels->addWidget(Label_Name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(DBGrid1, 1);
    // The form has no buttons, so this line is where the user learns the keys handled in
    // keyPressEvent.
    layout->addWidget(new QLabel(QStringLiteral("F2 导出    F3 打印    F4 查看单据    Esc 退出"), this));

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu needs no member, since nothing outside the constructor uses it; the form owns it as
    // its parent.
    connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGrid1); });
    connect(menu->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, &TF_Batch::viewDocument);
    gridMenu(DBGrid1, menu);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_Batch::viewDocument);
    SetDBGrid(this);
    KeepGridLayouts(this);
    // Without the cost right, unit price and amount are hidden. This comes after SetDBGrid and
    // KeepGridLayouts, so the hiding is the last word the constructor has on these columns.
    if (!HasRight(rights::StockQueryCost))
        for (const char* f : {"Dj", "zje"}) DBGrid1->setColumnVisible(DBGrid1->columnOf(QString::fromLatin1(f)), false);
    resize(860, 460);
    ui::BusyCursor busy;
    // The list is read once, here in the constructor; the form has no query of its own to repeat
    // it.
    Select_SQL(goodsSerialsSql(goodsId, warehouses), CDS);
}

// Detaches the grid, which as a child widget is deleted later than CDS.
TF_Batch::~TF_Batch() { DBGrid1->setDataSet(nullptr); }

// Only the receipts a unit can come back from: purchases and sales returns.
void TF_Batch::viewDocument()
{
    if (!hasCurrentRow(DBGrid1)) return;
    // zt is not among the columns, so goodsSerialsSql has to supply it for this test.
    const int zt = int(CDS.fieldByName(QStringLiteral("zt")).asInteger());
    // Other kinds are passed over silently: a double click on a row with zt 7 does nothing.
    if (zt == 2 || zt == 5) previewDocument(zt, CDS.fieldByName(QStringLiteral("id")).asString());
}

void TF_Batch::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        // With no buttons to press, export and print are called directly on the grid.
        SaveExcel(DBGrid1);
        return;
    case Qt::Key_F3:
        PrintGrid(DBGrid1, QStringLiteral("商品序列号查询"));
        return;
    case Qt::Key_F4:
        viewDocument();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

// ---- TF_KC_FB ------------------------------------------------------------------------------

namespace {

// One line of the sales table: its caption, the field of the goodsSalesSql result it reads, and
// whether it is shown as money.
struct Statistic {
    const char* caption;
    const char* field;
    bool money;
};

// The order matters: three lines each for day, month and year. The row colours in TF_KC_FB count
// on these groups of three, so a line added here shifts the limits there.
constexpr Statistic kStatistics[] = {
    {"本日销售数量：", "rsl", false}, {"本日销售总额：", "rje", true}, {"本日销售利润：", "rlr", true},
    {"本月销售数量：", "ysl", false}, {"本月销售总额：", "yje", true}, {"本月销售利润：", "ylr", true},
    {"本年销售数量：", "nsl", false}, {"本年销售总额：", "nje", true}, {"本年销售利润：", "nlr", true},
};

QString statisticText(double value, bool money)
{
    return money ? QStringLiteral("￥") + QString::number(value, 'f', 2) : QString::number(value, 'g', 15);
}

}   // namespace

TF_KC_FB::TF_KC_FB(const QString& goodsId, const QString& goodsName, QWidget* parent)
    : FormBase(QStringLiteral("F_KC_FB"), QStringLiteral("商品分布"), parent)
{
    Label_Name = new QLabel(goodsName, this);
    Label_Name->setObjectName(QStringLiteral("Label_Name"));
    DBGrid1 = listGrid(this, "DBGrid1", &CDS1,
                       {countColumn("w_name", "库存名称", 140), sumColumn("Part_SL", "库存数量", 80, "0.##"),
                        numberColumn("Part_CB", "成本价", 90, "0.00"), sumColumn("zje", "库存总额", 110)});
    // CDS2 is filled by hand and not by a query. Its value field is text because money and
    // quantities with different formats share the column.
    CDS2.addFieldDef(QStringLiteral("xm"), FieldType::String, 50);
    CDS2.addFieldDef(QStringLiteral("sz"), FieldType::String, 50);
    CDS2.createDataSet();
    DBGrid2 = new DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSet(
        &CDS2,
        {{QStringLiteral("xm"), QStringLiteral("统计项目"), 130}, {QStringLiteral("sz"), QStringLiteral("数值"), 130}});
    const QColor month(0xFF, 0xEF, 0xDF);
    // Rows 0 to 2 are the day, 3 to 5 the month, 6 to 8 the year, and the two stock totals after
    // them get the last colour. The limits follow the length and order of kStatistics.
    DBGrid2->setRowColour([this, month](int row) {
        if (row < 3) return palette().color(QPalette::ToolTipBase);
        if (row < 6) return month;
        if (row < 9) return QColor(0xD4, 0xD0, 0xC8);   // the inactive caption's grey
        return QColor(0xC0, 0xDC, 0xC0);                // money green
    });
    auto* grids = new QHBoxLayout;
    grids->addWidget(DBGrid1, 3);
    grids->addWidget(DBGrid2, 2);
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("商品名称："), this));
    name->addWidget(Label_Name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addLayout(grids, 1);
    SetDBGrid(this);
    resize(760, 400);

    ui::BusyCursor busy;
    StockFilter own;
    // The list is built like the items of a warehouse box, with the entry for all warehouses
    // first, because the rules over warehouseItems expect it in that place.
    own.warehouseItems = QStringList{QStringLiteral("所有仓库")} + pub().Ware_Name;
    // CDS1 has to be loaded before the totals below, which are read from the footer of its grid.
    Select_SQL(goodsDistributionSql(goodsId, own.warehouseItems), CDS1);
    DataSet sales;
    // The outcome is kept so that a failed or empty sales query shows zeros in the nine lines
    // instead of reading a missing record.
    const bool read = Select_SQL(goodsSalesSql(goodsId, QDate::currentDate()), sales);
    sales.first();
    // The grid is held still while eleven rows are appended; enableControls at the end must match
    // this call.
    CDS2.disableControls();
    const auto add = [this](const QString& caption, const QString& value) {
        CDS2.append();
        CDS2.setValue(QStringLiteral("xm"), caption);
        CDS2.setValue(QStringLiteral("sz"), value);
        CDS2.post();
    };
    // Captions are narrow strings and are decoded as UTF-8, so this source has to be compiled with
    // that encoding.
    for (const Statistic& s : kStatistics)
        add(QString::fromUtf8(s.caption),
            statisticText(read && !sales.isEmpty() ? sales.fieldByName(QString::fromLatin1(s.field)).asFloat() : 0,
                          s.money));
    // The footer is addressed by column position: 1 is the quantity and 3 the amount in the list
    // given to DBGrid1 above. Reordering those columns would put wrong figures here.
    add(QStringLiteral("库存总数量："), statisticText(DBGrid1->footerValue(1).toDouble(), false));
    add(QStringLiteral("库存总金额："), statisticText(DBGrid1->footerValue(3).toDouble(), true));
    // Appending left the cursor on the last row; this puts it back on the first before the grid
    // updates again.
    CDS2.first();
    CDS2.enableControls();
}

// Both grids are child widgets and outlive the two DataSets, so neither may keep its pointer.
TF_KC_FB::~TF_KC_FB()
{
    DBGrid1->setDataSet(nullptr);
    DBGrid2->setDataSet(nullptr);
}

// ---- TF_chcx -------------------------------------------------------------------------------

TF_chcx::TF_chcx(QWidget* parent) : FormBase(QStringLiteral("F_chcx"), QStringLiteral("序列号变动查询"), parent)
{
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_View = makeButton(this, QStringLiteral("Button_View"), QStringLiteral("查看单据"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    DBGrid1 = listGrid(this, "DBGrid1", &CDS,
                       {countColumn("id", "单据号", 130), textColumn("Date_Time", "日期", 130),
                        textColumn("ztsm", "单据说明", 80), textColumn("DW_Name", "往来单位名称", 150),
                        textColumn("P_ID", "商品编码", 90, false), textColumn("P_Name", "商品名称", 180),
                        textColumn("p_unit", "单位", 45), textColumn("CH", "序列号", 140), textColumn("YS", "颜色", 50),
                        textColumn("PZ", "配置", 120), sumColumn("sl", "数量", 60, "0.##"),
                        numberColumn("sj", "单价", 80, "0.00"), numberColumn("dzl", "折扣率", 60, "0.00"),
                        sumColumn("zje", "总金额", 90), textColumn("U_Name", "操作员", 60),
                        textColumn("Personnel_Name", "经办人", 60, false), textColumn("bz", "备注", 120, false)});
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("商品序列号："), this));
    bar->addWidget(Edit1, 1);
    bar->addWidget(Button_Query);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({Button_Export, Button_Print, Button_View, Button_Exit}));
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);

    // A local menu, owned by the form and reached through the grid alone.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(menu->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGrid1); });
    gridMenu(DBGrid1, menu);
    connect(Button_Query, &QPushButton::clicked, this, &TF_chcx::query);
    // Enter queries like the button, which suits a scanner that ends its input with a line break.
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_chcx::query);
    connect(Button_View, &QPushButton::clicked, this, &TF_chcx::viewDocument);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_chcx::viewDocument);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    finishListForm(this, DBGrid1, Button_Export, Button_Print, QStringLiteral("序列号变动查询"));
    resize(1000, 560);
}

// The grid lets go of CDS here because the base class deletes it after CDS is gone.
TF_chcx::~TF_chcx() { DBGrid1->setDataSet(nullptr); }

void TF_chcx::query()
{
    // A blank serial is turned away before any query, and the rows of the last trace stay on
    // screen.
    if (Edit1->text().trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("请输入商品序列号！"), ui::kCaptionInfo);
        Edit1->setFocus();
        return;
    }
    {
        // The block restores the normal cursor before the text is selected.
        ui::BusyCursor busy;
        Select_SQL(serialTraceSql(Edit1->text()), CDS);
    }
    // The next serial typed or scanned replaces this one without clearing the field first.
    Edit1->selectAll();
}

void TF_chcx::viewDocument()
{
    // The button works on an empty grid too, so the current row is checked before its fields are
    // read.
    if (!hasCurrentRow(DBGrid1)) return;
    // Unlike TF_Batch, the trace opens documents of whatever kind the row carries in zt, a field
    // the trace query must return although no column shows it.
    previewDocument(int(CDS.fieldByName(QStringLiteral("zt")).asInteger()),
                    CDS.fieldByName(QStringLiteral("id")).asString());
}

}   // namespace qm
