/*
 * Lets the cashier gather goods to take back and hands them to the checkout's current sale. A
 * search by goods text or by sale number fills a pick list; a single hit is taken at once, several
 * open a panel laid over the return list. The choice goes into list.ClientDataSet1, where lines
 * can be edited or deleted. Only save writes to the checkout, so leaving with Esc drops what was
 * gathered. The line dialog works on copies of a line's values and the window writes them back
 * after it is accepted. Keys arrive through the PosDialog hooks and the event filter.
 */
#include "pos/checkout/ui/TF_POS_th.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/PosState.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace qm::pos {

namespace {

QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toString(); }

QString amountText(Currency c) { return fmt::fixed(c.toDouble(), 2); }

}   // namespace

// ---- the line edit

TF_POS_th_xg::TF_POS_th_xg(const LineHead& head, Currency dj, double dzl, double sl, double ktsl, QWidget* parent)
    : LineDialog(QStringLiteral("F_POS_th_xg"), QStringLiteral("修改退货信息"), head, QStringLiteral("零 售 价："),
                 parent),
      m_open(ktsl)
{
    Edit_dj = addLineInput(body(), this, QStringLiteral("Edit_dj"), QStringLiteral("单价："), 2,
                           fmt::fixed2(dj.toDouble()));
    Edit_dzl = addLineInput(body(), this, QStringLiteral("Edit_dzl"), QStringLiteral("折扣："), 2, fmt::general(dzl));
    Edit_sl = addLineInput(body(), this, QStringLiteral("Edit_sl"), QStringLiteral("数量："), 3, fmt::general(sl));
    for (NumericEdit* e : {Edit_dj, Edit_dzl, Edit_sl}) {
        // With no minus sign accepted, the quantity needs checking only against its upper limit in
        // confirm.
        e->numericValidator()->setAllowSign(false);
        // Connected after addLineInput has put in the starting values, so those raise no
        // recompute; the explicit call further down fills the total the first time, once Edit_zje
        // exists.
        connect(e, &QLineEdit::textChanged, this, &TF_POS_th_xg::recompute);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("总金额："), this));
    Edit_zje = makeEdit(this, QStringLiteral("Edit_zje"));
    Edit_zje->setReadOnly(true);
    // Keeps Tab and mouse clicks from stopping at the total, which is computed and not typed.
    Edit_zje->setFocusPolicy(Qt::NoFocus);
    row->addWidget(Edit_zje, 1);
    body()->addLayout(row);
    Button_OK->setText(QStringLiteral("确定(F5)"));
    recompute();
    Edit_dj->selectAll();
    Edit_dj->setFocus();
}

Currency TF_POS_th_xg::price() const { return Edit_dj->money(); }
// Rounded to four decimals, so 0.33333 becomes 3333.3, then 3333, then 0.3333. The total and the
// value handed back both come from this function and therefore agree.
double TF_POS_th_xg::factor() const { return std::round(Edit_dzl->value() * 10000.0) / 10000.0; }
double TF_POS_th_xg::quantity() const { return std::round(Edit_sl->value() * 10000.0) / 10000.0; }
// The same three rounded values the caller reads after accept, so the total on screen matches the
// line that will be written.
Currency TF_POS_th_xg::amount() const { return returnAmount(price(), factor(), quantity()); }

void TF_POS_th_xg::recompute() { Edit_zje->setText(amountText(amount())); }

// More than the sale still has open is refused with the dialog kept open.
void TF_POS_th_xg::confirm()
{
    // The small allowance absorbs binary rounding: an open quantity computed as 1 - 0.9 is held as
    // 0.0999..., and a typed 0.1 must still pass, while 0.101 is refused.
    if (quantity() > m_open + 1e-9) {
        ui::info(QStringLiteral("退货数量不能大于可退数量！"));
        Edit_sl->setFocus();
        Edit_sl->selectAll();
        return;
    }
    accept();
}

bool TF_POS_th_xg::onF5()
{
    confirm();
    return true;
}

bool TF_POS_th_xg::onEnter(QWidget* focused)
{
    // Enter walks price, discount, quantity and then confirms, so a line can be changed from the
    // keyboard alone. Each step selects the old value so that typing replaces it.
    if (focused == Edit_dj) {
        Edit_dzl->setFocus();
        Edit_dzl->selectAll();
        return true;
    }
    if (focused == Edit_dzl) {
        Edit_sl->setFocus();
        Edit_sl->selectAll();
        return true;
    }
    if (focused == Edit_sl) {
        confirm();
        return true;
    }
    return LineDialog::onEnter(focused);
}

// ---- the return window

TF_POS_th::TF_POS_th(TForm1& checkout)
    : PosDialog(QStringLiteral("F_POS_th"), QStringLiteral("选择退货商品"), &checkout), m_checkout(checkout)
{
    // Taken once, when the window opens: the sale's own warehouse, or the one shown in the
    // checkout's box while the sale has none. The goods and serial searches both use it.
    list.warehouse = checkout.sale.warehouse.isEmpty() ? checkout.AdvComboBox_ck->currentText()
                                                       : checkout.sale.warehouse;
    resize(900, 560);
    auto* page = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("选择商品退货(F1)"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("选择整单退货(F2)"));
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addSpacing(24);
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("编号\\名称\\序号\\简码："));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(240);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("输入销售单据号："));
    Edit2 = makeEdit(this, QStringLiteral("Edit2"));
    Edit2->setMinimumWidth(240);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Edit1, Label2, Edit2}) modes->addWidget(w);
    modes->addStretch();
    page->addLayout(modes);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(
        &list.ClientDataSet1,
        {gridColumn("spid", "商品编码", 100, "", FooterKind::Text, "合计："), gridColumn("spmc", "商品名称", 180),
         gridColumn("dw", "单位", 50), gridColumn("ch", "序列号", 130), gridColumn("dj", "零售价", 80, "0.00"),
         gridColumn("dzl", "折扣率", 60), gridColumn("sl", "退货数量", 75, "", FooterKind::Sum),
         gridColumn("ktsl", "可退数量", 75), gridColumn("zje", "总金额", 90, "0.00", FooterKind::Sum)});
    page->addWidget(DBGridEh1, 1);

    auto* buttons = new QHBoxLayout;
    Button_Edit = makeButton(this, QStringLiteral("Button_Edit"), QStringLiteral("修改(F4)"));
    Button_Delete = makeButton(this, QStringLiteral("Button_Delete"), QStringLiteral("删除(Del)"));
    Button_Save = makeButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存(F5)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    buttons->addStretch();
    for (QPushButton* b : {Button_Edit, Button_Delete, Button_Save, Button_Exit}) buttons->addWidget(b);
    page->addLayout(buttons);

    // The two pick panels lie over the return list while they are used.
    auto panel = [this](const char* name, DataGrid** grid, DataSet* ds, const QList<GridColumn>& columns) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QString::fromLatin1(name));
        frame->setFrameShape(QFrame::Box);
        // A child frame paints no background of its own by default, so the return list beneath
        // would show through.
        frame->setAutoFillBackground(true);
        auto* l = new QVBoxLayout(frame);
        l->setContentsMargins(2, 2, 2, 2);
        *grid = new DataGrid(frame);
        (*grid)->setDataSet(ds, columns);
        l->addWidget(*grid);
        // The frame is in no layout; showPanel places it by hand each time it is opened.
        frame->hide();
        return frame;
    };
    Panel_sp = panel("Panel_sp", &DBGridEh2, &list.CDS_MX,
                     {gridColumn("P_ID", "商品编码", 100, "", FooterKind::Text, "记录数："),
                      gridColumn("P_Name", "商品名称", 200, "", FooterKind::Count), gridColumn("P_Unit", "单位", 50),
                      gridColumn("P_Type", "规格", 100), gridColumn("cx", "商品类型", 100),
                      gridColumn("P_RetailPrice", "零售价", 80, "0.00"), gridColumn("Part_SL", "库存数量", 80)});
    // The helper names only the frame, so each grid gets its object name after the call.
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    Panel_dj = panel("Panel_dj", &DBGridEh3, &list.CDS_DJ,
                     {gridColumn("id", "单据号", 150, "", FooterKind::Text, "记录数："),
                      gridColumn("Date_Time", "销售日期", 140, "", FooterKind::Count),
                      gridColumn("C_Name", "会员姓名", 90), gridColumn("W_Name", "仓库名称", 90),
                      gridColumn("Personnel_Name", "经办人", 70),
                      gridColumn("YS_je", "应收金额", 80, "0.00", FooterKind::Sum),
                      gridColumn("SS_je", "实收金额", 80, "0.00", FooterKind::Sum),
                      gridColumn("YH_je", "优惠金额", 80, "0.00", FooterKind::Sum),
                      gridColumn("FK_Xj", "现金", 70, "0.00", FooterKind::Sum),
                      gridColumn("FK_Czk", "储值卡", 70, "0.00", FooterKind::Sum),
                      gridColumn("FK_Xyk", "信用卡", 70, "0.00", FooterKind::Sum),
                      gridColumn("FK_Djq", "代金券", 70, "0.00", FooterKind::Sum),
                      gridColumn("fk_jf", "积分消费", 70, "0.00", FooterKind::Sum), gridColumn("bz", "备注", 120)});
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));

    SetDBGrid(this);
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3}) g->setFooterVisible(true);

    // Uses clicked and not toggled: setMode calls setChecked itself, which emits no clicked, so it
    // is not entered again.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { setMode(1); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { setMode(2); });
    connect(Button_Edit, &QPushButton::clicked, this, &TF_POS_th::editLine);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_POS_th::deleteLine);
    connect(Button_Save, &QPushButton::clicked, this, &TF_POS_th::save);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_POS_th::editLine);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TF_POS_th::chooseGoods);
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_POS_th::chooseSale);

    // Sets up goods mode directly, with the same inputs visible as setMode(1) would leave.
    RadioButton1->setChecked(true);
    Label2->hide();
    Edit2->hide();
    Edit1->setFocus();
}

TF_POS_th::~TF_POS_th()
{
    // The grids are child widgets, destroyed by the base class after this class's members,
    // including the data sets in list. Detaching them here keeps a grid from reaching a data set
    // that is already gone.
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
    DBGridEh3->setDataSet(nullptr);
}

// Also clears what was gathered, so lines from the two modes do not mix. That holds for choosing
// the present mode again: F1 in goods mode starts over.
void TF_POS_th::setMode(int mode)
{
    hidePanels();
    list.clear();
    RadioButton1->setChecked(mode == 1);
    RadioButton2->setChecked(mode == 2);
    Label1->setVisible(mode == 1);
    Edit1->setVisible(mode == 1);
    Label2->setVisible(mode == 2);
    Edit2->setVisible(mode == 2);
    backTo(mode == 1 ? Edit1 : Edit2);
}

void TF_POS_th::backTo(QLineEdit* input)
{
    input->setFocus();
    input->selectAll();
}

void TF_POS_th::showPanel(QWidget* panel, QWidget* grid)
{
    // Takes the return list's exact place. The panel is its sibling, so it must also be raised to
    // lie on top.
    panel->setGeometry(DBGridEh1->geometry());
    panel->raise();
    panel->show();
    // With the focus in the grid, Enter chooses the current row; left in the input it would search
    // again.
    grid->setFocus();
}

void TF_POS_th::hidePanels()
{
    Panel_sp->hide();
    Panel_dj->hide();
}

// A panel opened before the window was first laid out follows the list once it is.
void TF_POS_th::resizeEvent(QResizeEvent* event)
{
    PosDialog::resizeEvent(event);
    // Asks isHidden and not isVisible: a panel shown while the window itself is not yet on screen
    // is not hidden, but not visible either, and would be missed.
    for (QWidget* p : {Panel_sp, Panel_dj})
        if (!p->isHidden()) p->setGeometry(DBGridEh1->geometry());
}

void TF_POS_th::showEvent(QShowEvent* event)
{
    // Repeats the placing when the window appears, for a panel opened earlier, when the list may
    // not yet have had its final geometry.
    PosDialog::showEvent(event);
    for (QWidget* p : {Panel_sp, Panel_dj})
        if (!p->isHidden()) p->setGeometry(DBGridEh1->geometry());
}

// Looks for goods first and for a sold serial number only when no goods match. An empty input does
// nothing, and a failed query leaves the input and the list as they are.
void TF_POS_th::searchGoods()
{
    const QString t = Edit1->text().trimmed();
    if (t.isEmpty()) return;
    ui::BusyCursor busy;
    if (!Select_SQL(returnGoodsSql(list.warehouse, t, !offline()), list.CDS_MX)) return;
    // A single hit skips the panel and goes on as if it had been picked there, including the
    // choice of a serial unit.
    if (list.CDS_MX.recordCount() == 1) {
        chooseGoods();
        return;
    }
    if (list.CDS_MX.recordCount() > 1) {
        list.CDS_MX.first();
        showPanel(Panel_sp, DBGridEh2);
        return;
    }
    // No goods by that text: a sold unit whose serial holds it.
    DataSet unit;
    // The row found serves twice: as the goods to insert and as the source of the sold unit's
    // serial, price, discount and sale number.
    if (findSoldSerial(list.warehouse, t, unit) && !unit.isEmpty()) {
        unit.first();
        list.Insert_Data(unit,
                         SoldUnit{text(unit, "ch"), text(unit, "ys"), text(unit, "pz"),
                                  unit.value(QStringLiteral("dj")).toCurrency(),
                                  unit.value(QStringLiteral("dzl")).toDouble(), text(unit, "th_id"), 1});
    }
    // Reached with or without a find; the text is selected so that the next scan or entry replaces
    // it.
    backTo(Edit1);
}

// Reached from a single search hit, from Enter in the panel and from a double click. Goods with
// sold serial units need one of them picked before the line is inserted.
void TF_POS_th::chooseGoods()
{
    DataSet& goods = list.CDS_MX;
    if (!goods.active() || goods.isEmpty()) return;
    DataSet& units = list.CDS_ch;
    // Stops on a failed read, since goods with serial units would otherwise be taken for goods
    // without them.
    if (!Select_SQL(soldUnitsSql(text(goods, "P_ID")), units)) {
        backTo(Edit1);
        return;
    }
    // Stays empty when the goods have no sold units; Insert_Data then gets the goods row alone.
    std::optional<SoldUnit> unit;
    if (!units.isEmpty()) {
        TF_XSCH pick(this);
        pick.setWindowTitle(QStringLiteral("选择要退货的串号"));
        pick.Label1->setText(QStringLiteral("在上边表格中双击选中要退货的序列号"));
        pick.setUnits(units);
        // Leaving the picker inserts nothing. An open goods panel stays open, so another row can
        // be chosen.
        if (pick.exec() != QDialog::Accepted || pick.chosenRow() < 0) {
            backTo(Edit1);
            return;
        }
        // The picker counts rows from 0 and the data set counts records from 1: row 0 is record 1.
        // The reads below depend on this position.
        units.setRecNo(pick.chosenRow() + 1);
        unit = SoldUnit{text(units, "ch"),
                        text(units, "ys"),
                        text(units, "pz"),
                        units.value(QStringLiteral("dj")).toCurrency(),
                        units.value(QStringLiteral("dzl")).toDouble(),
                        text(units, "th_id"),
                        1};
    }
    list.Insert_Data(goods, unit);
    hidePanels();
    backTo(Edit1);
}

// Same course as searchGoods, for whole sales: one hit is taken at once, several open the panel,
// and none returns to the input with its text selected.
void TF_POS_th::searchSales()
{
    const QString t = Edit2->text().trimmed();
    if (t.isEmpty()) return;
    ui::BusyCursor busy;
    if (!Select_SQL(returnSalesSql(t), list.CDS_DJ)) return;
    if (list.CDS_DJ.recordCount() == 1) {
        chooseSale();
        return;
    }
    if (list.CDS_DJ.recordCount() > 1) {
        list.CDS_DJ.first();
        showPanel(Panel_dj, DBGridEh3);
        return;
    }
    backTo(Edit2);
}

void TF_POS_th::chooseSale()
{
    if (!list.CDS_DJ.active() || list.CDS_DJ.isEmpty()) return;
    // The choice is not passed along; it lies in the state of list, whose CDS_DJ was left on the
    // chosen record by the search or the grid.
    list.takeSale();
    hidePanels();
    backTo(Edit2);
}

// The dialog gets the line's open quantity as its limit. The line is changed only after an
// accepted dialog, so a cancelled one leaves it untouched.
void TF_POS_th::editLine()
{
    DataSet& ds = list.ClientDataSet1;
    if (ds.isEmpty()) return;
    const Currency dj = ds.value(QStringLiteral("dj")).toCurrency();
    TF_POS_th_xg edit({text(ds, "spid"), text(ds, "spmc"), text(ds, "dw"), fmt::fixed2(dj.toDouble())}, dj,
                      ds.value(QStringLiteral("dzl")).toDouble(), ds.value(QStringLiteral("sl")).toDouble(),
                      ds.value(QStringLiteral("ktsl")).toDouble(), this);
    if (edit.exec() == QDialog::Accepted) list.changeLine(edit.price(), edit.factor(), edit.quantity());
    DBGridEh1->setFocus();
}

void TF_POS_th::deleteLine()
{
    DataSet& ds = list.ClientDataSet1;
    if (ds.isEmpty()) return;
    if (ui::confirm(QStringLiteral("是否要删除该商品?"))) ds.deleteRecord();
}

// Brings the returned goods' member, if there is one, to the checkout before adding the lines;
// with none, the checkout's member is left alone.
void TF_POS_th::save()
{
    {
        // The inner block ends the busy cursor before the window closes.
        ui::BusyCursor busy;
        const QString member = list.firstMember();
        if (!member.isEmpty()) m_checkout.OpenMember(member);
        list.appendTo(m_checkout.sale.CDS_Ls);
    }
    accept();
}

// Covers the plain function keys only: F5 and Esc have their own hooks below, and Delete is
// handled in the event filter because an input may need it.
bool TF_POS_th::functionKey(int key)
{
    switch (key) {
    case Qt::Key_F1:
        setMode(1);
        return true;
    case Qt::Key_F2:
        setMode(2);
        return true;
    case Qt::Key_F4:
        editLine();
        return true;
    default:
        return false;
    }
}

// Closes one layer at a time: an open panel goes first and the gathered lines stay; the next Esc
// reaches the base class and leaves the window.
bool TF_POS_th::onEscape()
{
    if (Panel_sp->isVisible()) {
        Panel_sp->hide();
        backTo(Edit1);
        return true;
    }
    if (Panel_dj->isVisible()) {
        Panel_dj->hide();
        backTo(Edit2);
        return true;
    }
    return PosDialog::onEscape();
}

bool TF_POS_th::onF5()
{
    save();
    return true;
}

bool TF_POS_th::onEnter(QWidget* focused)
{
    // The focus may sit on a child inside a grid, so descendants count as the grid itself.
    auto within = [focused](QWidget* w) { return focused == w || w->isAncestorOf(focused); };
    // An input searches even while its panel is open; choosing a row by Enter needs the focus in
    // the panel's grid.
    if (focused == Edit1) searchGoods();
    else if (focused == Edit2) searchSales();
    else if (within(DBGridEh2)) chooseGoods();
    else if (within(DBGridEh3)) chooseSale();
    else if (within(DBGridEh1)) editLine();
    else return PosDialog::onEnter(focused);
    return true;
}

bool TF_POS_th::stepPanel(QWidget* panel, DataSet& ds, DataSet& returns, int key)
{
    DataSet& target = panel->isVisible() ? ds : returns;
    // False leaves the key to its usual handling, as there is no record to move to.
    if (!target.active() || target.isEmpty()) return false;
    if (key == Qt::Key_Up) target.prior();
    else target.next();
    return true;
}

bool TF_POS_th::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        // Only the bare arrows are taken, so combinations such as Shift+Up keep their usual
        // meaning.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && ke->modifiers() == Qt::NoModifier) {
            if (watched == Edit1 && stepPanel(Panel_sp, list.CDS_MX, list.ClientDataSet1, key)) return true;
            if (watched == Edit2 && stepPanel(Panel_dj, list.CDS_DJ, list.ClientDataSet1, key)) return true;
        }
        // Delete is the list's, except while an input still has text to delete.
        if (key == Qt::Key_Delete && ke->modifiers() == Qt::NoModifier) {
            auto* input = qobject_cast<QLineEdit*>(watched);
            const bool ours = watched == DBGridEh1 || DBGridEh1->isAncestorOf(qobject_cast<QWidget*>(watched))
                || ((watched == Edit1 || watched == Edit2) && input && input->text().isEmpty());
            if (ours) {
                deleteLine();
                // Consumes the key, so the grid or input does not act on it as well.
                return true;
            }
        }
    }
    return PosDialog::eventFilter(watched, event);
}

// ---- the command

void registerReturnCommands()
{
    // The result of exec is not needed: by the time the window closes, save has already added the
    // lines to the sale.
    registerCounterCommand(QStringLiteral("spth"), [](TForm1& form) {
        {
            // The inner block destroys the window before the focus goes back to the checkout's
            // input.
            TF_POS_th window(form);
            window.exec();
        }
        form.AdvEdit1->setFocus();
    });
}

}   // namespace qm::pos
