/*
 * Lists the stock of a chosen warehouse and lets the opening quantity and cost of one goods be
 * entered, with or without serial numbers. TF_PartBegin keeps the list in CDS_Begin, refilled by
 * query; openEntry checks the current row, hands its figures to a local TF_PartBeginAdd and
 * queries again once that dialog is accepted. In the dialog CheckBox_Ch switches between typed
 * figures, totalled by recomputeTotal, and a serial list in CDS_CH, from which fromSerials derives
 * quantity, cost and total. Both ways meet in save, which sends one goods row and a serial packet
 * to the server in a single call.
 */
#include "backoffice/goods/TF_PartBegin.h"

#include "backoffice/goods/OpeningStock.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/forms/CheckListCombo.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerLogic.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

QString money2(Currency c) { return fmt::fixed2(c.toDouble()); }

// The field names must match those that listQuery selects, and openEntry reads several of them
// from the same data set. In the footer the label under P_ID and the count under P_Name read as
// one phrase; quantity and total are summed, while the unit cost has no footer.
QList<GridColumn> beginColumns()
{
    return {
        {QStringLiteral("P_ID"),
         QStringLiteral("商品编码"),
         100,
         true,
         {},
         FooterKind::Text,
         QStringLiteral("记录数：")},
        {QStringLiteral("P_Name"), QStringLiteral("商品名称"), 200, true, {}, FooterKind::Count},
        {QStringLiteral("P_Unit"), QStringLiteral("单位"), 50},
        {QStringLiteral("cx"), QStringLiteral("商品类型"), 100},
        {QStringLiteral("P_Brand"), QStringLiteral("型号"), 120},
        {QStringLiteral("Part_SL"), QStringLiteral("库存数量"), 80, true, QStringLiteral("0.##"), FooterKind::Sum},
        {QStringLiteral("Part_CB"), QStringLiteral("成本价"), 80, true, QStringLiteral("0.00")},
        {QStringLiteral("Part_ZJE"), QStringLiteral("库存总额"), 100, true, QStringLiteral("0.00"), FooterKind::Sum},
    };
}

}   // namespace

// ---- TF_PartBeginAdd ---------------------------------------------------------------------

TF_PartBeginAdd::TF_PartBeginAdd(QWidget* parent)
    : FormBase(QStringLiteral("F_PartBeginAdd"), QStringLiteral("期初库存录入"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    Label_Code = new QLabel(this);
    Label_Code->setObjectName(QStringLiteral("Label_Code"));
    head->addWidget(Label_Code, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 2);
    Label_Name = new QLabel(this);
    Label_Name->setObjectName(QStringLiteral("Label_Name"));
    head->addWidget(Label_Name, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("期初数量："), this), 1, 0);
    Edit_Sl = makeNumericEdit(this, QStringLiteral("Edit_Sl"), 4, false);
    head->addWidget(Edit_Sl, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("成本价格："), this), 1, 2);
    Edit_Cb = makeNumericEdit(this, QStringLiteral("Edit_Cb"), 4, false);
    head->addWidget(Edit_Cb, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("库存总值："), this), 2, 0);
    Edit_Zje = makeNumericEdit(this, QStringLiteral("Edit_Zje"), 2, true);
    Edit_Zje->setReadOnly(true);
    head->addWidget(Edit_Zje, 2, 1);
    CheckBox_Ch = makeCheckBox(this, QStringLiteral("CheckBox_Ch"), QStringLiteral("输入序列号"));
    head->addWidget(CheckBox_Ch, 2, 3);
    layout->addLayout(head);

    GroupBox_Ch = new QGroupBox(QStringLiteral("序列号"), this);
    GroupBox_Ch->setObjectName(QStringLiteral("GroupBox_Ch"));
    auto* g = new QGridLayout(GroupBox_Ch);
    g->addWidget(new QLabel(QStringLiteral("序列号："), GroupBox_Ch), 0, 0);
    Edit_Ch = makeEdit(GroupBox_Ch, QStringLiteral("Edit_Ch"));
    g->addWidget(Edit_Ch, 0, 1);
    CheckBox_Lock = makeCheckBox(GroupBox_Ch, QStringLiteral("CheckBox_Lock"), QStringLiteral("锁定下列内容"));
    g->addWidget(CheckBox_Lock, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("成本："), GroupBox_Ch), 1, 0);
    Edit_Dj = makeNumericEdit(GroupBox_Ch, QStringLiteral("Edit_Dj"), 4, false);
    Edit_Dj->setText(QStringLiteral("0.00"));
    g->addWidget(Edit_Dj, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("颜色："), GroupBox_Ch), 2, 0);
    ComboBox_Ys = makeComboBox(GroupBox_Ch, QStringLiteral("ComboBox_Ys"), ComboStyle::DropDown);
    g->addWidget(ComboBox_Ys, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("配置："), GroupBox_Ch), 3, 0);
    ComboBox_Pz = new CheckListCombo(GroupBox_Ch);
    ComboBox_Pz->setObjectName(QStringLiteral("ComboBox_Pz"));
    g->addWidget(ComboBox_Pz, 3, 1);
    Btn_Add = makeButton(GroupBox_Ch, QStringLiteral("Btn_Add"), QStringLiteral("添加"));
    Btn_Add->setToolTip(QStringLiteral("添加串号"));
    g->addWidget(Btn_Add, 3, 2);
    DBGrid1 = new DataGrid(GroupBox_Ch);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    g->addWidget(DBGrid1, 4, 0, 1, 3);
    layout->addWidget(GroupBox_Ch, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Btn_Save = makeButton(this, QStringLiteral("Btn_Save"), QStringLiteral("保存"));
    Btn_Exit = makeButton(this, QStringLiteral("Btn_Exit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Exit);
    layout->addLayout(buttons);

    // Both data sets get their fields before use: the grid columns below refer to ch, dj, ys and
    // pz by name, and save fills CDS_Spxx by field name.
    opening::createSerialPacket(CDS_CH);
    opening::createGoodsPacket(CDS_Spxx);
    DBGrid1->setDataSet(
        &CDS_CH,
        {
            {QStringLiteral("ch"),
             QStringLiteral("序列号"),
             130,
             true,
             {},
             FooterKind::Text,
             QStringLiteral("记录数：")},
            {QStringLiteral("dj"), QStringLiteral("成本"), 70, true, QStringLiteral("0.00"), FooterKind::Count},
            {QStringLiteral("ys"), QStringLiteral("颜色"), 55},
            {QStringLiteral("pz"), QStringLiteral("配置"), 95},
        });
    SetDBGrid(DBGrid1);
    DBGrid1->setFooterVisible(true);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(QStringLiteral("删除"), this, [this] {
        // The menu also opens on an empty list, so a record and a current row are required first.
        // Deleting leaves Edit_Sl as it was; save counts the rows again through fromSerials.
        if (CDS_CH.recordCount() > 0 && DBGrid1->currentRow() >= 0) CDS_CH.deleteRecord();
    });
    menu->addAction(QStringLiteral("删除所有"), this, [this] { CDS_CH.emptyDataSet(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt reports this position in viewport coordinates, so the viewport does
    // the mapping, not the grid itself.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    // A failed read leaves both lists empty; the gateway has told.
    if (const std::optional<pickers::SetupLists> lists = pickers::readSetupLists()) {
        ComboBox_Ys->addItems(lists->colours);
        ComboBox_Pz->setOptions(lists->configurations);
    }
    // Qt selects the first item when an empty combo box is filled. Resetting to -1 keeps a colour
    // from being recorded that nobody picked.
    ComboBox_Ys->setCurrentIndex(-1);

    connect(CheckBox_Ch, &QCheckBox::toggled, this, &TF_PartBeginAdd::setSerialEntry);
    // Locking disables the three inputs but keeps their values, so a run of serials can share
    // cost, colour and configuration; onEnter then adds straight from Edit_Ch.
    connect(CheckBox_Lock, &QCheckBox::toggled, this, [this](bool locked) {
        for (QWidget* w : std::initializer_list<QWidget*>{Edit_Dj, ComboBox_Ys, ComboBox_Pz}) w->setEnabled(!locked);
    });
    // textChanged also fires for setText from code. That is why recomputeTotal has guards and why
    // openEntry writes the stored total after quantity and cost.
    connect(Edit_Sl, &QLineEdit::textChanged, this, &TF_PartBeginAdd::recomputeTotal);
    connect(Edit_Cb, &QLineEdit::textChanged, this, &TF_PartBeginAdd::recomputeTotal);
    connect(Btn_Add, &QPushButton::clicked, this, &TF_PartBeginAdd::addSerial);
    connect(Btn_Save, &QPushButton::clicked, this, &TF_PartBeginAdd::save);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Each call puts its second widget right after its first, so the pairs have to stay in chain
    // order.
    setTabOrder(Edit_Sl, Edit_Cb);
    setTabOrder(Edit_Cb, CheckBox_Ch);
    setTabOrder(CheckBox_Ch, Edit_Ch);
    setTabOrder(Edit_Ch, Edit_Dj);
    setTabOrder(Edit_Dj, ComboBox_Ys);
    setTabOrder(ComboBox_Ys, ComboBox_Pz);
    setTabOrder(ComboBox_Pz, Btn_Add);
    setTabOrder(Btn_Add, Btn_Save);
    // Comes last because it needs the widgets and connections above. The check box starts
    // unchecked, so the call passes the first test and sets up the plain layout directly.
    setSerialEntry(false);
}

// Switches between typed figures and the serial list. A call that disagrees with CheckBox_Ch only
// sets the box; the toggled signal then calls again with both in agreement, and that second pass
// does the work. Code and user clicks thus take the same path.
void TF_PartBeginAdd::setSerialEntry(bool on)
{
    if (CheckBox_Ch->isChecked() != on) {
        CheckBox_Ch->setChecked(on);   // comes back here through toggled
        return;
    }
    Edit_Sl->setEnabled(!on);
    Edit_Cb->setEnabled(!on);
    GroupBox_Ch->setVisible(on);
    // Edit_Cb has been enabled just above, so a change of text here passes the guard in
    // recomputeTotal and the total drops to zero with the cost.
    if (!on) Edit_Cb->setText(QStringLiteral("0.00"));
    // Clearing the minimum size lets the window shrink again after the serial box is hidden.
    setMinimumSize(0, 0);
    resize(on ? QSize(560, 520) : QSize(560, 170));
    adjustSize();
}

// Total of the typed figures: cost 12.50 and quantity 3 give 37.50. A disabled Edit_Cb means
// serial entry, where fromSerials owns the total, and m_filling marks its writes in progress; in
// both cases the total is left alone.
void TF_PartBeginAdd::recomputeTotal()
{
    if (!Edit_Cb->isEnabled() || m_filling) return;
    Edit_Zje->setText(money2(Edit_Cb->money() * Edit_Sl->value()));
}

// Derives the three figures from the serial list: the quantity is the number of rows and the cost
// is what Edit_Dj holds now. With 3 rows and 10.50 in Edit_Dj the boxes show 3, 10.50 and 31.50.
void TF_PartBeginAdd::fromSerials()
{
    const Currency cost = Edit_Dj->money();
    const int count = CDS_CH.recordCount();
    // The flag spans both setText calls, whose signals would otherwise ask for a total while just
    // one of the two boxes is up to date.
    m_filling = true;
    Edit_Sl->setText(QString::number(count));
    Edit_Cb->setText(money2(cost));
    m_filling = false;
    Edit_Zje->setText(money2(cost * std::int64_t(count)));
}

// Adds the typed serial to CDS_CH, or shows the reason when opening::addSerial returns a text; an
// empty text means it was added. On refusal the input stays for correction. On success just the
// serial is cleared, so the next can be typed with the same cost, colour and configuration.
void TF_PartBeginAdd::addSerial()
{
    const QString refused = opening::addSerial(CDS_CH, Edit_Ch->text(), Edit_Dj->money(), ComboBox_Ys->currentText(),
                                               ComboBox_Pz->checkedText());
    if (!refused.isEmpty()) {
        ui::info(refused);
        Edit_Ch->setFocus();
        return;
    }
    fromSerials();
    Edit_Ch->clear();
    Edit_Ch->setFocus();
}

// Moves Enter through the inputs; true means the key was used up here, and other widgets fall back
// to FormBase. The serial path runs Edit_Ch, Edit_Dj, ComboBox_Ys, ComboBox_Pz and then adds.
bool TF_PartBeginAdd::onEnter(QWidget* focused)
{
    if (focused == Edit_Ch) {
        // With the lock on, the next inputs are disabled and could not take the focus, so the
        // serial is added at once.
        if (CheckBox_Lock->isChecked()) addSerial();
        else Edit_Dj->setFocus();
        return true;
    }
    if (focused == Edit_Dj) {
        ComboBox_Ys->setFocus();
        return true;
    }
    if (focused == ComboBox_Ys) {
        ComboBox_Pz->setFocus();
        return true;
    }
    if (focused == ComboBox_Pz) {
        ComboBox_Pz->hidePopup();
        addSerial();
        return true;
    }
    if (focused == Edit_Sl) {
        save();
        return true;
    }
    if (focused == Edit_Zje || focused == Edit_Cb) {
        Btn_Save->setFocus();
        return true;
    }
    return FormBase::onEnter(focused);
}

// Checks the figures, packs them and sends them. The dialog is accepted after a successful call; a
// rejected figure or failed call leaves it open with the input in place.
void TF_PartBeginAdd::save()
{
    const bool serialEntry = CheckBox_Ch->isChecked();
    // Rows may have been deleted since the last addSerial, so the figures are derived again before
    // the size checks, which then test what will be sent.
    if (serialEntry) fromSerials();
    if (pickers::tooLarge(Edit_Sl->value())) {
        ui::info(pickers::kQuantityTooLarge);
        Edit_Sl->setFocus();
        return;
    }
    if (pickers::tooLarge(Edit_Cb->value()) || pickers::tooLarge(Edit_Dj->value())) {
        ui::info(pickers::kPriceTooLarge);
        (serialEntry ? static_cast<QWidget*>(Edit_Dj) : Edit_Cb)->setFocus();
        return;
    }
    ui::BusyCursor busy;
    PublicState& s = pub();
    // Without emptying, a second try after a refused save would send two goods rows.
    CDS_Spxx.emptyDataSet();
    CDS_Spxx.append();
    CDS_Spxx.setValue(QStringLiteral("p_id"), goodsId);
    CDS_Spxx.setValue(QStringLiteral("w_name"), warehouse);
    CDS_Spxx.setValue(QStringLiteral("Part_SL"), Currency::fromDouble(Edit_Sl->value()));
    CDS_Spxx.setValue(QStringLiteral("Part_CB"), Edit_Cb->money());
    CDS_Spxx.setValue(QStringLiteral("P_Unit"), unit);
    CDS_Spxx.setValue(QStringLiteral("u_name"), s.U_Name);
    CDS_Spxx.setValue(QStringLiteral("Chain_ID"), s.Chain_ID);
    CDS_Spxx.post();
    // The list stays as typed when the save is refused; what goes out is a copy.
    DataSet serials;
    opening::serialPacket(CDS_CH, serialEntry, serials);
    if (!callServerChecked([&] {
            return s._Server->Spxx_Qcjz(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(CDS_Spxx),
                                        rpc::Variant::fromDataSet(serials));
        }))
        return;
    accept();
}

// ---- TF_PartBegin ------------------------------------------------------------------------

TF_PartBegin::TF_PartBegin(QWidget* parent)
    : FormBase(QStringLiteral("F_PartBegin"), QStringLiteral("商品期初建账"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("选择建账仓库："), this));
    ComboBox_Ware = makeComboBox(this, QStringLiteral("ComboBox_Ware"));
    ComboBox_Ware->setMinimumWidth(140);
    bar->addWidget(ComboBox_Ware);
    bar->addWidget(new QLabel(QStringLiteral("请输入商品编码或名称："), this));
    Edit_Search = makeEdit(this, QStringLiteral("Edit_Search"));
    Edit_Search->setMinimumWidth(200);
    bar->addWidget(Edit_Search, 1);
    auto* find = makeButton(this, QStringLiteral("Btn_Query"), QStringLiteral("查询"));
    bar->addWidget(find);
    auto* entry = makeButton(this, QStringLiteral("Btn_Begin"), QStringLiteral("期初建账"));
    auto* exportButton = makeButton(this, QStringLiteral("Btn_Export"), QStringLiteral("导出"));
    auto* print = makeButton(this, QStringLiteral("Btn_Print"), QStringLiteral("打印"));
    auto* exit = makeButton(this, QStringLiteral("Btn_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {entry, exportButton, print, exit}) bar->addWidget(b);
    layout->addLayout(bar);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);
    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPane(600, QStringLiteral("  F2-期初建账 F3-导出 F4-打印 Esc-退出"));
    layout->addWidget(StatusBar1);
    resize(900, 560);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(QStringLiteral("期初建账"), this, &TF_PartBegin::openEntry);
    menu->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(DBGrid1); });
    menu->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGrid1, QStringLiteral("商品期初建账")); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid1); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PartBegin::openEntry);
    connect(find, &QPushButton::clicked, this, &TF_PartBegin::query);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_PartBegin::query);
    connect(entry, &QPushButton::clicked, this, &TF_PartBegin::openEntry);
    connect(exportButton, &QPushButton::clicked, this, [this] { SaveExcel(DBGrid1); });
    connect(print, &QPushButton::clicked, this, [this] { PrintGrid(DBGrid1, QStringLiteral("商品期初建账")); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    // The order matters here: columns are defined first, then the stored layouts are applied to
    // them.
    DBGrid1->setDataSet(&CDS_Begin, beginColumns());
    SetDBGrid(this);
    DBGrid1->setFooterVisible(true);
    ComboBox_Ware->addItems(pub().Ware_Name);
    RestoreGridLayouts(this);
    // Connected after addItems, so filling the box runs no query. Qt has then already selected the
    // first item and setCurrentIndex(0) emits nothing, hence the direct query. With no warehouses
    // the list stays unfilled.
    connect(ComboBox_Ware, &QComboBox::currentIndexChanged, this, &TF_PartBegin::query);
    if (ComboBox_Ware->count() > 0) {
        ComboBox_Ware->setCurrentIndex(0);
        query();
    }
}

// Child widgets are deleted later, by the base class destructor, so the grid still exists when its
// layout is saved.
TF_PartBegin::~TF_PartBegin() { SaveGridLayouts(this); }

// Refills CDS_Begin for the present warehouse and search text. The grid is bound to that data set,
// so row numbers taken before a call may mean other goods afterwards.
void TF_PartBegin::query()
{
    ui::BusyCursor busy;
    Select_SQL(opening::listQuery(ComboBox_Ware->currentText(), Edit_Search->text()), CDS_Begin);
}

// Opens the entry dialog for the current row. It stops early without a warehouse, without a row,
// when a read fails, or when the goods can no longer be given opening stock.
void TF_PartBegin::openEntry()
{
    const QString warehouse = ComboBox_Ware->currentText();
    if (warehouse.isEmpty()) {
        ui::info(QStringLiteral("请先选择期初建账的仓库！"));
        ComboBox_Ware->setFocus();
        return;
    }
    const int row = DBGrid1->currentRow();
    if (!CDS_Begin.active() || CDS_Begin.isEmpty() || row < 0) return;
    auto field = [&](const char* name) {
        return CDS_Begin.valueAt(row, CDS_Begin.fieldIndex(QString::fromLatin1(name)));
    };
    const QString code = field("P_ID").toString();
    DataSet check;
    // A failed check ends the attempt, so the dialog does not open on an unanswered question. An
    // empty result counts as no objection; a first column of 1 or more refuses.
    if (!Select_SQL(opening::movementCheckQuery(code, warehouse), check)) return;
    check.first();
    if (!check.isEmpty() && check.value(0).toDouble() >= 1) {
        ui::info(opening::kAlreadyMoved);
        return;
    }
    TF_PartBeginAdd dialog(this);
    dialog.goodsId = code;
    dialog.warehouse = warehouse;
    dialog.unit = field("P_Unit").toString();
    dialog.Label_Code->setText(code);
    dialog.Label_Name->setText(field("P_Name").toString());
    const double quantity = field("Part_SL").toDouble();
    // The quantity and cost writes each trigger recomputeTotal, so the stored total has to be
    // written after them or it would be replaced by their product.
    dialog.Edit_Sl->setText(fmt::general(quantity));
    dialog.Edit_Cb->setText(money2(field("Part_CB").toCurrency()));
    dialog.Edit_Zje->setText(money2(field("Part_ZJE").toCurrency()));
    // Serials are looked up just for goods with stock. No rows, or a first row with an empty ch,
    // leaves the dialog in plain entry.
    if (quantity != 0) {
        DataSet stored;
        if (!Select_SQL(opening::storedSerialsQuery(code, warehouse), stored)) return;
        stored.first();
        if (!stored.isEmpty() && !stored.value(QStringLiteral("ch")).toString().isEmpty()) {
            dialog.setSerialEntry(true);
            for (; !stored.eof(); stored.next()) {
                dialog.CDS_CH.append();
                dialog.CDS_CH.setValue(QStringLiteral("ch"), stored.value(QStringLiteral("ch")).toString());
                dialog.CDS_CH.setValue(QStringLiteral("dj"), stored.value(QStringLiteral("dj")).toCurrency());
                dialog.CDS_CH.setValue(QStringLiteral("ys"), stored.value(QStringLiteral("ys")).toString());
                dialog.CDS_CH.setValue(QStringLiteral("pz"), stored.value(QStringLiteral("pz")).toString());
                dialog.CDS_CH.post();
            }
            dialog.CDS_CH.first();
            // The dialog starts from the stored figures, not from the serial count.
            dialog.Edit_Sl->setText(fmt::general(quantity));
            // Serial entry has disabled Edit_Cb, so these writes no longer reach the total and the
            // stored one stays in the box.
            dialog.Edit_Cb->setText(money2(field("Part_CB").toCurrency()));
        }
    }
    const int result = showEntry ? showEntry(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    query();
    // The row is zero-based and setRecNo counts from 1. If row 4 was open and 3 records remain,
    // min(4, 2) + 1 selects record 3, the last; with 10 records it is record 5, the same position
    // as before.
    if (CDS_Begin.recordCount() > 0) CDS_Begin.setRecNo(std::min(row, CDS_Begin.recordCount() - 1) + 1);
}

// Handles the function keys named in the status bar and passes the rest, Esc included, to
// FormBase.
void TF_PartBegin::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        openEntry();
        return;
    case Qt::Key_F3:
        SaveExcel(DBGrid1);
        return;
    case Qt::Key_F4:
        PrintGrid(DBGrid1, QStringLiteral("商品期初建账"));
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

// Makes the list available by class name, with a new form for each request. The entry dialog is
// not registered, as openEntry builds it and fills in its goods.
void registerOpeningStockForms()
{
    registerFormClass(QStringLiteral("TF_PartBegin"), [] { return new TF_PartBegin; });
}

}   // namespace qm
