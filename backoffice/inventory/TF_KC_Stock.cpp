#include "backoffice/inventory/TF_KC_Stock.h"
#include "backoffice/inventory/CostChange.h"
#include "backoffice/inventory/MovementSummary.h"
#include "backoffice/inventory/SerialQueries.h"
#include "backoffice/inventory/SerialStockForms.h"
#include "core/docs/StockStatement.h"
#include "core/lists/ui/ListFillers.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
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

DataGrid* grid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, int frozen = 0)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(data, columns);
    g->setFooterVisible(true);
    if (frozen) g->setFrozenColumns(frozen);
    return g;
}

inventory::StockFilter filterOf(const QComboBox* warehouses)
{
    inventory::StockFilter f;
    for (int i = 0; i < warehouses->count(); ++i) f.warehouseItems << warehouses->itemText(i);
    f.warehouseIndex = warehouses->currentIndex();
    return f;
}

GridColumn count(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {}, FooterKind::Count, {}};
}

GridColumn text(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width};
}

GridColumn sum(const char* field, const char* title, int width, const char* format = "0.00")
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, QString::fromLatin1(format), FooterKind::Sum, {}};
}

GridColumn number(const char* field, const char* title, int width, const char* format)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, QString::fromLatin1(format)};
}

QString currentText(const DataSet& data, const DataGrid* g, const QString& field)
{
    const int column = g->columnOf(field);
    if (!data.active() || data.isEmpty() || column < 0) return {};
    return g->cellText(g->currentRow(), column);
}

} // namespace

// ---- TF_ChangeCB ---------------------------------------------------------------------------

TF_ChangeCB::TF_ChangeCB(const QString& goodsId, const QString& goodsName, const QString& warehouse, double cost,
                         QWidget* parent)
    : FormBase(QStringLiteral("F_ChangeCB"), QStringLiteral("调整均价"), parent)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品编码："), new QLabel(goodsId, this));
    form->addRow(QStringLiteral("商品名称："), new QLabel(goodsName, this));
    form->addRow(QStringLiteral("所在仓库："), new QLabel(warehouse, this));
    form->addRow(QStringLiteral("成本均价："), new QLabel(QString::number(cost, 'f', 4) + QStringLiteral("元"), this));
    Edit1 = makeNumericEdit(this, QStringLiteral("Edit1"), 2, false);
    Edit1->setText(QString::number(cost, 'f', 2));
    form->addRow(QStringLiteral("输入新的成本均价："), Edit1);
    QHBoxLayout* buttons = inventory::dialogButtons(this, Button1, Button2, QStringLiteral("确定"), QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit1}, Button1);
    Edit1->selectAll();
}

double TF_ChangeCB::newCost() const { return Edit1->value(); }

// ---- TF_KC_Stock ---------------------------------------------------------------------------

TF_KC_Stock::TF_KC_Stock(QWidget* parent) : FormBase(QStringLiteral("F_KC_Stock"), QStringLiteral("库存综合查询"), parent)
{
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));

    // 库存情况
    auto* page = new QWidget(RzPageControl1);
    ComboBox1 = inventory::warehouseBox(page, "ComboBox1");
    Edit1 = makeEdit(page, QStringLiteral("Edit1"));
    CheckBox1 = makeCheckBox(page, QStringLiteral("CheckBox1"), QStringLiteral("隐藏0库存商品"));
    CheckBox1->setChecked(true);
    Button1 = makeButton(page, QStringLiteral("Button1"), QStringLiteral("查询"));
    DBGrid1 = grid(page, "DBGrid1", &CDS1,
                   {count("P_ID", "商品编码", 90), text("P_Name", "商品名称", 200), text("P_Unit", "单位", 45),
                    text("NoteName", "商品类型", 90), text("P_Brand", "规格型号", 110), text("P_Tm", "条码", 100),
                    sum("xssl", "销售数量", 70, "0.##"), sum("zsl", "库存数量", 70, "0.##"),
                    number("cb", "成本均价", 80, "0.0000"), sum("zje", "成本总值", 90), number("P_RetailPrice", "销售价", 80, "0.00"),
                    sum("xsze", "售价总值", 90)},
                   2);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    bar->addWidget(ComboBox1);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), page));
    bar->addWidget(Edit1, 1);
    bar->addWidget(CheckBox1);
    bar->addWidget(Button1);
    auto* pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid1, 1);
    RzPageControl1->addTab(page, QStringLiteral("库存情况"));

    // 进销存变动情况
    page = new QWidget(RzPageControl1);
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(page, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(page, QStringLiteral("DateTimePicker2"), today);
    ComboBox2 = inventory::warehouseBox(page, "ComboBox2");
    Edit2 = makeEdit(page, QStringLiteral("Edit2"));
    Button2 = makeButton(page, QStringLiteral("Button2"), QStringLiteral("查询"));
    QPushButton* more = inventory::periodPresetButton(page, DateTimePicker1, DateTimePicker2, Button2);
    inventory::movementLayout(CDS2);
    DBGrid2 = grid(page, "DBGrid2", &CDS2, inventory::movementColumns(), 3);
    bar = new QHBoxLayout;
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), page));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(more);
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    bar->addWidget(ComboBox2);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或名称："), page));
    bar->addWidget(Edit2, 1);
    bar->addWidget(Button2);
    pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid2, 1);
    RzPageControl1->addTab(page, QStringLiteral("进销存变动情况"));

    // 仓库分类汇总
    page = new QWidget(RzPageControl1);
    ComboBox4 = inventory::warehouseBox(page, "ComboBox4");
    Button4 = makeButton(page, QStringLiteral("Button4"), QStringLiteral("查询"));
    DBGrid4 = grid(page, "DBGrid4", &CDS4,
                   {count("w_name", "仓库名称", 160), sum("zsl", "库存数量", 90, "0.##"), sum("zcb", "库存成本", 110),
                    sum("zje", "库存总值", 110)});
    bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    bar->addWidget(ComboBox4);
    bar->addWidget(Button4);
    bar->addStretch();
    pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid4, 1);
    RzPageControl1->addTab(page, QStringLiteral("仓库分类汇总"));

    // 商品分类汇总
    page = new QWidget(RzPageControl1);
    Button5 = makeButton(page, QStringLiteral("Button5"), QStringLiteral("查询"));
    DBGrid5 = grid(page, "DBGrid5", &CDS5,
                   {count("P_Specifications", "类别编号", 90), text("NoteName", "类别名称", 160), sum("zsl", "库存数量", 90, "0.##"),
                    sum("zcb", "库存成本", 110), sum("zje", "库存总值", 110)});
    bar = new QHBoxLayout;
    bar->addWidget(Button5);
    bar->addStretch();
    pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid5, 1);
    RzPageControl1->addTab(page, QStringLiteral("商品分类汇总"));

    // 序列号库存情况
    page = new QWidget(RzPageControl1);
    ComboBox6 = inventory::warehouseBox(page, "ComboBox6");
    Edit6 = makeEdit(page, QStringLiteral("Edit6"));
    Button6 = makeButton(page, QStringLiteral("Button6"), QStringLiteral("查询"));
    DBGrid6 = grid(page, "DBGrid6", &CDS6,
                   {count("id", "单据号", 130), text("Date_Time", "入库日期", 130), text("zl", "账龄(天)", 60),
                    text("ztsm", "单据说明", 70), text("p_name", "商品名称", 180), text("P_Unit", "单位", 45),
                    text("W_Name", "仓库名称", 80), text("CH", "序列号", 130), text("YS", "颜色", 50), text("PZ", "配置", 120),
                    sum("sl", "入库数量", 60, "0.##"), number("dj", "单价", 80, "0.00"), sum("zje", "总金额", 90),
                    text("U_Name", "操作员", 60)},
                   2);
    bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("仓库名称："), page));
    bar->addWidget(ComboBox6);
    bar->addWidget(new QLabel(QStringLiteral("商品编码或序列号："), page));
    bar->addWidget(Edit6, 1);
    bar->addWidget(Button6);
    pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid6, 1);
    RzPageControl1->addTab(page, QStringLiteral("序列号库存情况"));

    // 序列号变动情况
    page = new QWidget(RzPageControl1);
    Edit7 = makeEdit(page, QStringLiteral("Edit7"));
    Button7 = makeButton(page, QStringLiteral("Button7"), QStringLiteral("查询"));
    DBGrid7 = grid(page, "DBGrid7", &CDS7,
                   {count("id", "单据号", 130), text("Date_Time", "单据日期", 130), text("ztsm", "单据说明", 70),
                    text("dw_name", "往来单位", 140), text("p_id", "商品编码", 90), text("p_name", "商品名称", 180),
                    text("P_Unit", "单位", 45), text("w_name", "仓库名称", 80), text("ch", "序列号", 130), text("ys", "颜色", 50),
                    text("pz", "配置", 100), number("dj", "单价", 80, "0.00"), text("U_Name", "操作员", 60),
                    text("Personnel_Name", "经办人", 60), GridColumn{QStringLiteral("bz"), QStringLiteral("备注"), 120, false}});
    bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("输入序列号信息："), page));
    bar->addWidget(Edit7, 1);
    bar->addWidget(Button7);
    pl = new QVBoxLayout(page);
    pl->addLayout(bar);
    pl->addWidget(DBGrid7, 1);
    RzPageControl1->addTab(page, QStringLiteral("序列号变动情况"));

    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出(F2)"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印(F3)"));
    Button_Cb = makeButton(this, QStringLiteral("Button_Cb"), QStringLiteral("调整均价(F7)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {Button_Export, Button_Print, Button_Cb, Button_Exit}) tools->addWidget(b);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(RzPageControl1, 1);

    restoreLayouts();
    // Cost figures are for those who may see them, whatever a layout kept.
    if (!HasRight(rights::StockQueryCost)) {
        for (const auto& [g, field] : std::initializer_list<std::pair<DataGrid*, const char*>>{
                 {DBGrid1, "cb"}, {DBGrid1, "zje"}, {DBGrid4, "zcb"}, {DBGrid4, "zje"}, {DBGrid5, "zcb"}, {DBGrid5, "zje"},
                 {DBGrid6, "dj"}, {DBGrid6, "zje"}, {DBGrid7, "dj"}})
            g->setColumnVisible(g->columnOf(QString::fromLatin1(field)), false);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1->addAction(QStringLiteral("复制编号")), &QAction::triggered, this, [this] { copyField("P_ID"); });
    connect(PopupMenu1->addAction(QStringLiteral("复制名称")), &QAction::triggered, this, [this] { copyField("P_Name"); });
    connect(PopupMenu1->addAction(QStringLiteral("禁用该商品")), &QAction::triggered, this, &TF_KC_Stock::disableGoods);
    connect(PopupMenu1->addAction(QStringLiteral("设置显示列")), &QAction::triggered, this, [this] { SeTtitle(DBGrid1); });
    connect(PopupMenu1->addAction(QStringLiteral("导    出")), &QAction::triggered, this, &TF_KC_Stock::exportGrid);
    connect(PopupMenu1->addAction(QStringLiteral("打    印")), &QAction::triggered, this, &TF_KC_Stock::printGrid);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    connect(Button1, &QPushButton::clicked, this, &TF_KC_Stock::queryStock);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_KC_Stock::queryStock);
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_KC_Stock::queryStock);
    connect(ComboBox1, &QComboBox::activated, this, &TF_KC_Stock::queryStock);
    connect(Button2, &QPushButton::clicked, this, &TF_KC_Stock::queryMovements);
    connect(Edit2, &QLineEdit::returnPressed, this, &TF_KC_Stock::queryMovements);
    connect(ComboBox2, &QComboBox::activated, this, &TF_KC_Stock::queryMovements);
    connect(Button6, &QPushButton::clicked, this, &TF_KC_Stock::querySerialStock);
    connect(Edit6, &QLineEdit::returnPressed, this, &TF_KC_Stock::querySerialStock);
    connect(ComboBox6, &QComboBox::activated, this, &TF_KC_Stock::querySerialStock);
    connect(DBGrid6, &QAbstractItemView::doubleClicked, this, [this] {
        editSerialInfo(CDS6, [this] { querySerialStock(); }, this);
    });
    connect(Button4, &QPushButton::clicked, this, &TF_KC_Stock::queryWarehouses);
    connect(ComboBox4, &QComboBox::activated, this, &TF_KC_Stock::queryWarehouses);
    connect(Button5, &QPushButton::clicked, this, &TF_KC_Stock::queryCategories);
    connect(Button7, &QPushButton::clicked, this, &TF_KC_Stock::querySerials);
    connect(Edit7, &QLineEdit::returnPressed, this, &TF_KC_Stock::querySerials);
    connect(Button_Export, &QPushButton::clicked, this, &TF_KC_Stock::exportGrid);
    connect(Button_Print, &QPushButton::clicked, this, &TF_KC_Stock::printGrid);
    connect(Button_Cb, &QPushButton::clicked, this, &TF_KC_Stock::changeCost);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TF_KC_Stock::tabChanged);
    SetDBGrid(this);
    resize(1100, 640);
}

TF_KC_Stock::~TF_KC_Stock()
{
    saveLayouts();
    for (DataGrid* g : {DBGrid1, DBGrid2, DBGrid4, DBGrid5, DBGrid6, DBGrid7}) g->setDataSet(nullptr);
}

void TF_KC_Stock::restoreLayouts()
{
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
    inventory::StockFilter f = filterOf(ComboBox1);
    f.text = Edit1->text();
    f.hideZero = CheckBox1->isChecked();
    const std::optional<QString> sql = inventory::stockByGoodsSql(f);
    if (!sql) {
        ui::messageBox(inventory::kCategoryRefused, ui::kCaptionInfo);
        return;
    }
    ui::BusyCursor busy;
    Select_SQL(*sql, CDS1);
}

// Every warehouse counts under "所有仓库", not only the operator's.
void TF_KC_Stock::queryMovements()
{
    if (!TestRight(rights::StockMovement)) return;
    const TStockBD criteria{DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                            DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")),
                            ComboBox2->currentIndex() > 0 ? ComboBox2->currentText() : QString(), Edit2->text(), QString()};
    ui::BusyCursor busy;
    Load_StockBD(CDS2, criteria);
}

void TF_KC_Stock::querySerialStock()
{
    if (!TestRight(rights::SerialStock)) return;
    inventory::StockFilter f = filterOf(ComboBox6);
    f.text = Edit6->text();
    ui::BusyCursor busy;
    Select_SQL(*inventory::inStockSerialsSql(f, true), CDS6);
}

void TF_KC_Stock::queryWarehouses()
{
    ui::BusyCursor busy;
    Select_SQL(inventory::stockByWarehouseSql(filterOf(ComboBox4)), CDS4);
}

void TF_KC_Stock::queryCategories()
{
    ui::BusyCursor busy;
    Select_SQL(*inventory::stockByCategorySql({}), CDS5);
}

// An empty text would send the whole ledger: ask for a serial instead.
void TF_KC_Stock::querySerials()
{
    if (!TestRight(rights::SerialChangeQuery)) return;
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
    switch (RzPageControl1->currentIndex()) {
    case StockTab: return DBGrid1;
    case MovementTab: return DBGrid2;
    case WarehouseTab: return DBGrid4;
    case CategoryTab: return DBGrid5;
    case SerialStockTab: return DBGrid6;
    default: return DBGrid7;
    }
}

void TF_KC_Stock::exportGrid()
{
    if (TestRight(rights::ExportPrintStock)) SaveExcel(activeGrid());
}

void TF_KC_Stock::printGrid()
{
    if (TestRight(rights::ExportPrintStock)) PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex()));
}

void TF_KC_Stock::changeCost()
{
    if (RzPageControl1->currentIndex() != StockTab || !TestRight(rights::AdjustAverageCost)) return;
    if (ComboBox1->currentIndex() <= 0) {
        ui::messageBox(QStringLiteral("请先选择仓库名称！"), ui::kCaptionInfo);
        ComboBox1->setFocus();
        return;
    }
    if (!CDS1.active() || CDS1.isEmpty()) return;
    inventory::CostChange change;
    change.goodsId = CDS1.fieldByName("P_ID").asString();
    change.warehouse = ComboBox1->currentText();
    change.costBefore = Currency::fromDouble(CDS1.fieldByName("cb").asFloat());
    change.quantity = CDS1.fieldByName("zsl").asFloat();
    TF_ChangeCB dialog(change.goodsId, CDS1.fieldByName("P_Name").asString(), change.warehouse, change.costBefore.toDouble(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    change.cost = Currency::fromDouble(dialog.newCost());
    if (!inventory::sendCostChange(change)) return;
    const int row = DBGrid1->currentRow();
    queryStock();
    if (CDS1.active() && row >= 0 && row < CDS1.recordCount()) CDS1.setRecNo(row + 1);
}

void TF_KC_Stock::copyField(const QString& field)
{
    const QString value = currentText(CDS1, DBGrid1, field);
    if (CDS1.active() && !CDS1.isEmpty()) QApplication::clipboard()->setText(value);
}

void TF_KC_Stock::disableGoods()
{
    if (!CDS1.active() || CDS1.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("是否要禁用该商品信息?\n禁用后的商品可以在商品设置中修改。"))) return;
    Exec_SQL(QStringLiteral("update PartBasic set P_StopUse = 1 where P_ID = ") + sql::quote(CDS1.fieldByName("P_ID").asString()));
}

void TF_KC_Stock::tabChanged(int index)
{
    Button_Cb->setEnabled(index == StockTab);
    if (index == StockTab) Edit1->setFocus();
    if (index == MovementTab) Edit2->setFocus();
    if (index == SerialStockTab) Edit6->setFocus();
    if (index == SerialTab) Edit7->setFocus();
}

void TF_KC_Stock::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: exportGrid(); return;
    case Qt::Key_F3: printGrid(); return;
    case Qt::Key_F7:
        if (Button_Cb->isEnabled()) changeCost();
        return;
    default: FormBase::keyPressEvent(event);
    }
}

} // namespace qm
