/*
 * Runs the sales counter: goods lines are built from the scan box, changed by keyboard commands,
 * settled, saved and then cleared for the next customer. Sale data lives in `sale`, whose CDS_Ls
 * listener calls linesChanged to refresh the totals and lock the warehouse box while lines exist.
 * Key presses from the watched controls pass through eventFilter, and command keys end in the
 * table that buildKeyTable fills. Settlement goes from jz through SaveXS or SaveXS_Client to
 * afterSave, which ends in NextSheet. FormCreate must sign the operator in before prepareCheckout
 * fills the screen from the shared state.
 */
#include "pos/checkout/ui/TForm1.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/KeyCodes.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/CounterCommands.h"
#include "pos/checkout/ui/TF_jz.h"
#include "pos/printing/PosReceipts.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/ui/TF_Data_Update.h"
#include "pos/data/ui/TF_Net_ZT.h"
#include "pos/data/ui/TF_Update_Server.h"
#include "pos/display/COM_KX.h"
#include "pos/signin/ui/TF_dl_zt.h"
#include "core/docs/ui/CardReadingEdit.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace qm::pos {

namespace {

// One width per status pane, in pane order. The constructor adds a pane for each entry and then
// fills panes 1 to 5, so a change in the number of entries must be matched in that loop.
constexpr int kPaneWidths[] = {160, 200, 140, 200, 0};

// Text for the help panel only; the bindings themselves are in buildKeyTable, so a changed key has
// to be altered in both places. The first entry is the heading and must stay first, because
// buildScreen gives it the full width.
const char* const kKeyList[] = {
    "快捷键列表",         "结    帐：/(小键盘)", "修改单价：*(小键盘)", "修改数量：-(小键盘)", "修改折扣：+(小键盘)",
    "删除记录：Delete",   "全部删除：Insert",    "会员刷卡：Home",      "挂单取单：End",       "销售方式：PageUp",
    "打开钱箱：PageDown", "补打小票：F2",        "修改备注：F3",        "经 办 人：F4",        "当班销售：F5",
    "小票设置：F6",       "锁定屏幕：F7",        "开始交班：F8",        "清除会员：F9",        "=(大健盘)",
    "[(大健盘)",          "](大健盘)",           "\\(大健盘)",          "商品退货：Ctrl+F2",
};

// Passes the keypad flag along with the key, so that keypad and main-keyboard keys sharing a Qt
// key value can get different codes. The table in buildKeyTable is matched against these codes.
int codeOf(const QKeyEvent* e) { return keyCode(e->key(), e->modifiers().testFlag(Qt::KeypadModifier)); }

// The command keys the other controls pass on to the scan box.
bool isCommandKey(const QKeyEvent* e) { return isCommandKeyCode(codeOf(e)); }

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

QLabel* valueLabel(QWidget* parent, const QString& name)
{
    QLabel* l = makeLabel(parent, name);
    l->setMinimumWidth(120);
    return l;
}

QString moneyText(Currency c) { return fmt::fixed2(c.toDouble()); }

}   // namespace

// The widgets come first, because the line listener and the closing linesChanged call write to the
// edits, and showPane needs the status bar. Listener and status sink both capture this window and
// are taken back in the destructor.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    resize(1024, 700);
    buildScreen();
    buildKeyTable();
    RzStatusBar1 = new StatusPanes(this);
    RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
    for (int w : kPaneWidths) RzStatusBar1->addPane(w);
    setStatusBar(RzStatusBar1);
    // Picks up the texts already held by the shared status state; the sink installed next forwards
    // later changes.
    for (int pane = 1; pane <= 5; ++pane) showPane(pane, statusPaneText(StatusPane(pane)));
    setStatusPaneSink([this](StatusPane pane, const QString& text) { showPane(int(pane), text); });
    m_linesListener = sale.CDS_Ls.addListener([this](DataSet::Change c) {
        if (c == DataSet::Change::Data || c == DataSet::Change::Record || c == DataSet::Change::Structure)
            linesChanged();
    });
    // The sale asks its questions through these hooks and so needs no knowledge of the dialogs. An
    // empty optional means the operator cancelled or no row was chosen. Focus returns to the scan
    // box in either case, ready for the next scan.
    sale.choices.chooseSerial = [this](DataSet& serials) -> std::optional<int> {
        TF_XSCH dialog(this);
        dialog.setUnits(serials);
        const bool ok = dialog.exec() == QDialog::Accepted && dialog.chosenRow() >= 0;
        focusScanBox();
        if (!ok) return std::nullopt;
        return dialog.chosenRow();
    };
    // recNo counts from 1 while the sale expects a row index from 0: with the third unit current,
    // recNo is 3 and the answer is 2. A recNo of 0 means no current row and counts as a cancel.
    sale.choices.chooseUnit = [this](DataSet& units, const QString& id, const QString& name) -> std::optional<int> {
        TF_Select_Unit dialog(units, id, name, this);
        const bool ok = dialog.exec() == QDialog::Accepted && units.recNo() > 0;
        focusScanBox();
        if (!ok) return std::nullopt;
        return units.recNo() - 1;
    };
    // The list has to be shown before it can take the focus, and it needs the focus to stay open:
    // eventFilter hides it as soon as the focus leaves.
    sale.choices.showPickList = [this] {
        DBGridEh2->show();
        DBGridEh2->setFocus();
    };
    linesChanged();
}

// The sink and the listener would otherwise call into a destroyed window. The grids are child
// widgets, deleted by the base class after this class's own members are gone, so they are detached
// from their data sets here.
TForm1::~TForm1()
{
    setStatusPaneSink({});
    sale.CDS_Ls.removeListener(m_linesListener);
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

// Builds the left column (scan box and totals, pick list, sale lines) and the right one
// (warehouse, salesperson, member, last sale, key help), then wires the signals. The event filter
// goes on last, when the widgets it compares against exist.
void TForm1::buildScreen()
{
    auto* centre = new QWidget(this);
    auto* columns = new QHBoxLayout(centre);
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("商品编号或名称："), centre));
    AdvEdit1 = makeEdit(centre, QStringLiteral("AdvEdit1"));
    AdvEdit1->setMinimumWidth(260);
    top->addWidget(AdvEdit1, 2);
    top->addWidget(new QLabel(QStringLiteral("总数量："), centre));
    AdvEdit2 = makeEdit(centre, QStringLiteral("AdvEdit2"), {}, true);
    top->addWidget(AdvEdit2, 1);
    top->addWidget(new QLabel(QStringLiteral("总金额："), centre));
    AdvEdit3 = makeEdit(centre, QStringLiteral("AdvEdit3"), {}, true);
    top->addWidget(AdvEdit3, 1);
    for (QLineEdit* e : {AdvEdit1, AdvEdit2, AdvEdit3}) {
        QFont f = e->font();
        f.setPointSize(f.pointSize() + 6);
        e->setFont(f);
    }
    left->addLayout(top);

    DBGridEh2 = new DataGrid(centre);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&sale.CDS_Temp);
    DBGridEh2->setFixedHeight(220);
    DBGridEh2->hide();
    left->addWidget(DBGridEh2);

    DBGridEh1 = new DataGrid(centre);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(
        &sale.CDS_Ls,
        {gridColumn("bz", "状态", 50), gridColumn("P_id", "商品编号", 90, "", FooterKind::Text, "记录数"),
         gridColumn("p_name", "商品名称", 200, "", FooterKind::Count), gridColumn("T_P_Unit", "单位", 50),
         gridColumn("P_Brand", "型号", 100), gridColumn("dj", "原价", 80, "0.00"), gridColumn("DZL", "折扣率", 60),
         gridColumn("zhj", "售价", 80, "0.00"), gridColumn("sl", "数量", 60, "", FooterKind::Sum),
         gridColumn("zje", "总金额", 90, "0.00", FooterKind::Sum), gridColumn("Part_SL", "库存数量", 70),
         gridColumn("ch", "序列号", 120), gridColumn("spbz", "备注", 120)});
    DBGridEh1->setFooterVisible(true);
    // Tints a line when its sptj flag is set or its bz text is the gift mode; an invalid QColor
    // leaves the row with its normal background. Values are read by row index, so painting does
    // not move the current record.
    DBGridEh1->setRowColour([this](int row) {
        const DataSet& ls = sale.CDS_Ls;
        const bool red = ls.valueAt(row, ls.fieldIndex(QStringLiteral("sptj"))).toBool()
            || ls.valueAt(row, ls.fieldIndex(QStringLiteral("bz"))).toString() == kModeGift;
        return red ? QColor(255, 220, 220) : QColor();
    });
    left->addWidget(DBGridEh1, 1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("当前仓库："), centre), 0, 0);
    AdvComboBox_ck = makeComboBox(centre, QStringLiteral("AdvComboBox_ck"));
    boxes->addWidget(AdvComboBox_ck, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("经办人："), centre), 1, 0);
    AdvComboBox_yg = makeComboBox(centre, QStringLiteral("AdvComboBox_yg"));
    AdvComboBox_yg->setToolTip(QStringLiteral("Ctrl+1、2、3...可以快速度选择员工"));
    boxes->addWidget(AdvComboBox_yg, 1, 1);
    right->addLayout(boxes);

    auto* memberBox = new QGroupBox(centre);
    auto* mg = new QGridLayout(memberBox);
    Label23 = makeLabel(memberBox, QStringLiteral("Label23"), QStringLiteral("会员信息"));
    mg->addWidget(Label23, 0, 0, 1, 2);
    AdvEdit4 = makeEdit(memberBox, QStringLiteral("AdvEdit4"));
    AdvEdit4->setToolTip(QStringLiteral("请输入会员卡号"));
    mg->addWidget(AdvEdit4, 1, 0, 1, 2);
    // Holds the address of the label member, so the loop below can both create the label and store
    // it in the member that showMember later writes to.
    struct Row {
        const char* caption;
        QLabel** value;
        const char* name;
    };
    const Row rows[] = {{"会员卡号：", &Label25, "Label25"}, {"会员姓名：", &Label27, "Label27"},
                        {"会员类型：", &Label29, "Label29"}, {"会员折扣：", &Label31, "Label31"},
                        {"会员积分：", &Label33, "Label33"}, {"卡内金额：", &Label35, "Label35"},
                        {"累计消费：", &Label37, "Label37"}};
    int r = 2;
    for (const Row& row : rows) {
        mg->addWidget(new QLabel(QString::fromUtf8(row.caption), memberBox), r, 0);
        *row.value = valueLabel(memberBox, QString::fromLatin1(row.name));
        mg->addWidget(*row.value, r++, 1);
    }
    mg->addWidget(new QLabel(QStringLiteral("客户姓名："), memberBox), r, 0);
    Edit_name = makeEdit(memberBox, QStringLiteral("Edit_name"));
    mg->addWidget(Edit_name, r++, 1);
    mg->addWidget(new QLabel(QStringLiteral("联系电话："), memberBox), r, 0);
    Edit_tel = makeEdit(memberBox, QStringLiteral("Edit_tel"));
    mg->addWidget(Edit_tel, r++, 1);
    right->addWidget(memberBox);

    auto* last = new QGridLayout;
    last->addWidget(new QLabel(QStringLiteral("上单消费："), centre), 0, 0);
    Label2 = makeLabel(centre, QStringLiteral("Label2"), QStringLiteral("0.00元"));
    last->addWidget(Label2, 0, 1);
    last->addWidget(new QLabel(QStringLiteral("上单找零："), centre), 1, 0);
    Label4 = makeLabel(centre, QStringLiteral("Label4"), QStringLiteral("0.00元"));
    last->addWidget(Label4, 1, 1);
    right->addLayout(last);

    auto* panel5 = new QGroupBox(centre);
    panel5->setObjectName(QStringLiteral("Panel5"));
    auto* kg = new QGridLayout(panel5);
    kg->setVerticalSpacing(1);
    // Entry 0 spans both columns of row 0; the rest fill two columns from row 1. Entry 1 lands at
    // row 1, column 0, entry 2 at row 1, column 1, and entry 3 at row 2, column 0.
    int i = 0;
    for (const char* text : kKeyList) {
        QLabel* l = new QLabel(QString::fromUtf8(text), panel5);
        if (i == 0) kg->addWidget(l, 0, 0, 1, 2);
        else kg->addWidget(l, 1 + (i - 1) / 2, (i - 1) % 2);
        ++i;
    }
    right->addWidget(panel5);
    right->addStretch();
    auto* rightHolder = new QWidget(centre);
    rightHolder->setLayout(right);
    rightHolder->setFixedWidth(320);
    columns->addWidget(rightHolder);
    setCentralWidget(centre);

    // A control has to be listed here for eventFilter to see its keys and focus changes; a branch
    // added there for another widget has no effect without this.
    for (QWidget* w : std::initializer_list<QWidget*>{AdvEdit1, AdvEdit2, AdvEdit3, DBGridEh1, DBGridEh2,
                                                      AdvComboBox_ck, AdvComboBox_yg, AdvEdit4, Edit_name, Edit_tel})
        w->installEventFilter(this);
    // textChanged fires only when the shown total differs, so refreshes that leave the amount
    // alone do not resend it to the customer display. The amount is taken from the lines, not
    // parsed back from the text.
    connect(AdvEdit3, &QLineEdit::textChanged, this, [this] {
        if (posState().KX_Open) COM_Data(TotalLamp, saleTotals(sale.CDS_Ls).amount.toDouble());
    });
    // The sale and the shared state follow every signalled change, but the ini file is written
    // only while the box has the focus, that is, when the operator is choosing. An index of -1, as
    // after clearing the box, is never stored.
    connect(AdvComboBox_ck, &QComboBox::currentIndexChanged, this, [this](int index) {
        sale.warehouse = AdvComboBox_ck->currentText();
        posState().warehouseIndex = index;   // the handover keeps what is shown
        if (index >= 0 && AdvComboBox_ck->hasFocus()) {
            IniFile ini = IniFile::sysSetup();
            ini.writeInteger(QStringLiteral("Form1"), QStringLiteral("AdvComboBox_ck"), index);
        }
    });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TForm1::takePickedGoods);

    // Escape steps back one level: an open pick list is put away first, and only without one does
    // the window start closing, which asks for confirmation in closeEvent.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        if (DBGridEh2->isVisible()) {
            DBGridEh2->hide();
            focusScanBox();
        } else {
            close();
        }
    });
}

// Each row joins a key code, a modifier rule and a command. Several keys may share a command, as
// keypad * and [ do for the price. One code may also appear twice if the modifier rules exclude
// each other: 113 reprints a receipt when plain and starts a return with Ctrl.
void TForm1::buildKeyTable()
{
    using M = Modifiers;
    const auto row = [this](int code, M modifiers, std::function<void()> command) {
        addKeyRow({code, modifiers, std::move(command)});
    };
    row(114, M::None, [this] { Xgbz(); });                       // F3
    row(115, M::None, [this] { AdvComboBox_yg->setFocus(); });   // F4
    row(38, M::Any, [this] {                                     // Up
        if (!sale.CDS_Ls.isEmpty()) sale.CDS_Ls.prior();
    });
    row(40, M::Any, [this] {   // Down
        if (!sale.CDS_Ls.isEmpty()) sale.CDS_Ls.next();
    });
    row(46, M::Any, [this] { deleteCurrentLine(); });                                // Delete
    row(45, M::Any, [this] { clearAllLines(); });                                    // Insert
    row(33, M::Any, [this] { Xsms(); });                                             // Page Up
    row(106, M::Any, [this] { Xgdj(); });                                            // keypad *
    row(219, M::Any, [this] { Xgdj(); });                                            // [
    row(109, M::Any, [this] { Xgsl(); });                                            // keypad -
    row(221, M::Any, [this] { Xgsl(); });                                            // ]
    row(107, M::Any, [this] { Xgzk(); });                                            // keypad +
    row(220, M::Any, [this] { Xgzk(); });                                            // \ (backslash)
    row(36, M::Any, [this] { AdvEdit4->setFocus(); });                               // Home
    row(35, M::Any, [this] { Gd_Qd(); });                                            // End
    row(111, M::Any, [this] { jz(); });                                              // keypad /
    row(187, M::Any, [this] { jz(); });                                              // =
    row(117, M::None, [this] { runGuarded("Set_Xp", nullptr); });                    // F6
    row(113, M::None, [this] { runGuarded("bdxp", &rights::PosReprintReceipt); });   // F2
    row(116, M::None, [this] { runGuarded("Dbxs", &rights::PosShiftSales); });       // F5
    row(118, M::None, [this] { Sp(); });                                             // F7
    row(119, M::None, [this] { runGuarded("Czyjb", &rights::PosShiftHandover); });   // F8
    row(120, M::None, [this] { ClearMember(); });                                    // F9
    row(34, M::Any, [this] { runGuarded("OpenQX", nullptr); });                      // Page Down
    row(123, M::None, [this] { R_IC(); });                                           // F12
    row(113, M::CtrlOnly, [this] { spth(); });                                       // Ctrl+F2
    row('1', M::CtrlOnly, [this] { qhwl(); });                                       // Ctrl+1
    row('2', M::CtrlOnly, [this] { openDataUpdate(this); });                         // Ctrl+2
    row('3', M::CtrlOnly, [this] { xzsj(); });                                       // Ctrl+3
}

// Runs every row that fits the key and reports whether there was one; the caller uses that to
// decide whether the character may be typed. The mask drops the keypad flag, so a keypad key still
// counts as having no modifier.
bool TForm1::AdvEdit1KeyDown(QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int code = codeOf(event);
    bool matched = false;
    // A command may end this window's part in the key (a dialog, the closing); the rows are
    // read from a copy.
    const std::vector<KeyRow> rows = m_keys;
    for (const KeyRow& row : rows) {
        if (row.code != code) continue;
        // None demands no Shift, Ctrl or Alt, and CtrlOnly demands exactly Ctrl. Shift+F3
        // therefore matches nothing, and Ctrl+Shift+F2 fits neither of the two F2 rows. Rows
        // marked Any skip both tests.
        if (row.modifiers == Modifiers::None && m != Qt::NoModifier) continue;
        if (row.modifiers == Modifiers::CtrlOnly && m != Qt::ControlModifier) continue;
        matched = true;
        row.command();
    }
    return matched;
}

// A null right means the command is open to every operator. When the right is refused, the command
// is not run and the focus goes back to the scan box.
void TForm1::runGuarded(const char* name, const rights::ProgramRight* right)
{
    if (right && !TestPosRight(*right)) {
        focusScanBox();
        return;
    }
    runCounterCommand(QString::fromLatin1(name), *this);
}

// A return needs a warehouse in the list and an empty sheet, so that returned goods are not mixed
// with a sale in progress.
void TForm1::spth()
{
    if (AdvComboBox_ck->count() == 0) {
        ui::info(QStringLiteral("请先选择退货的仓库！"));
        return;
    }
    if (!sale.CDS_Ls.isEmpty()) {
        ui::info(QStringLiteral("有商品正在销售不能退货！"));
        return;
    }
    runCounterCommand(QStringLiteral("spth"), *this);
}

// Handles keys pressed in controls other than the scan box. The focus moves before the command
// runs, because commands such as Home and F4 set a focus of their own, which would be lost the
// other way round. Other keys pull the focus back too, except arrows and typing in a line edit.
void TForm1::KeyDown(QWidget* from, QKeyEvent* event)
{
    if (isCommandKey(event)) {
        focusScanBox();
        AdvEdit1KeyDown(event);
        return;
    }
    if (!isArrow(event->key()) && !qobject_cast<QLineEdit*>(from)) focusScanBox();
}

// Returning true swallows the event and false lets the control handle it as well. The order of the
// branches matters: the Enter cases stand before the general key forwarding, which would otherwise
// send Enter from the member card box to KeyDown.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The totals are display only and hand the focus on. The move is queued so that it happens
    // after the current focus change has finished, not in the middle of it.
    if (event->type() == QEvent::FocusIn && (watched == AdvEdit2 || watched == AdvEdit3)) {
        QMetaObject::invokeMethod(
            this, [this] { focusScanBox(); }, Qt::QueuedConnection);
        return false;
    }
    // The right is tested here with posRightAllowed, and TestPosRight, which tells the operator,
    // waits for the queued call.
    if (event->type() == QEvent::FocusIn && watched == AdvComboBox_ck
        && !posRightAllowed(posState().Posqx, rights::PosChooseWarehouse.position)) {
        // The focus leaves first, so that the box is not entered again when the message closes.
        QMetaObject::invokeMethod(
            this,
            [this] {
                focusScanBox();
                TestPosRight(rights::PosChooseWarehouse);
            },
            Qt::QueuedConnection);
        return false;
    }
    // The pick list is open only while it has the focus, so clicking elsewhere or a focusScanBox
    // call puts it away.
    if (event->type() == QEvent::FocusOut && watched == DBGridEh2) {
        DBGridEh2->hide();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // A command key that carries text is swallowed, so keypad + opens the discount dialog without
    // leaving a plus sign in the box. A key without text goes on to the edit even after its
    // command has run.
    if (watched == AdvEdit1) {
        if (enter) {
            AdvEdit1Enter();
            return true;
        }
        // The command characters are keys, never typed into the box; other characters type.
        return AdvEdit1KeyDown(ke) && !ke->text().isEmpty();
    }
    if (watched == AdvEdit4 && enter) {
        AdvEdit4KeyPress();
        return true;
    }
    if (watched == DBGridEh2) {
        if (enter) {
            takePickedGoods();
            return true;
        }
        // Escape skips KeyDown, which would move the focus to the scan box and so close the list
        // by another route.
        if (ke->key() == Qt::Key_Escape) return false;
        KeyDown(DBGridEh2, ke);
        return isCommandKey(ke);
    }
    if (enter && (watched == AdvComboBox_ck || watched == AdvComboBox_yg || watched == Edit_tel)) {
        focusScanBox();
        return true;
    }
    if (enter && watched == Edit_name) {
        Edit_tel->setFocus();
        return true;
    }
    // Edit_name and Edit_tel are left out on purpose of this test: their keys go to the base
    // class, so command characters can be typed into a name or telephone number.
    if (watched == DBGridEh1 || watched == AdvComboBox_ck || watched == AdvComboBox_yg || watched == AdvEdit4) {
        KeyDown(static_cast<QWidget*>(watched), ke);
        return isCommandKey(ke);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::focusScanBox()
{
    if (AdvEdit1->isEnabled()) AdvEdit1->setFocus();
}

// Panes are numbered from 1 here and from 0 in the status bar: pane 1 goes to index 0. Numbers
// outside the existing panes are ignored.
void TForm1::showPane(int pane, const QString& text)
{
    if (pane >= 1 && pane <= RzStatusBar1->paneCount()) RzStatusBar1->setPaneText(pane - 1, text);
}

// The inner block destroys the sign-in wizard before the checkout is prepared. False means sign-in
// was not completed and the screen has not been filled, so the caller must not go on to use it.
bool TForm1::FormCreate()
{
    {
        TF_dl_zt wizard(this);
        if (wizard.exec() != QDialog::Accepted) return false;
    }
    prepareCheckout();
    return true;
}

// Brings the screen to its starting state after sign-in. The saved grid layouts are restored after
// the general grid setup, so that the setup does not override them; closeEvent saves them again.
void TForm1::prepareCheckout()
{
    setWindowTitle(QStringLiteral("[云岚]") + QStringLiteral("电脑销售管理系统POS端"));
    QApplication::setApplicationDisplayName(QStringLiteral("[云岚]") + QStringLiteral("电脑销售管理POS端"));
    operatorChanged();
    ClearMember();
    SetDBGrid(this);
    DBGridEh1->setFooterVisible(true);
    RestoreGridLayouts(this);
    linesChanged();
}

// Refills both boxes from the shared state, for the first operator and again after a change of
// operator.
void TForm1::operatorChanged()
{
    {
        // Without the blocker the refill would overwrite the index it is about to restore. With
        // warehouseIndex at 2, clear would report -1 and addItems 0, the handler would store each,
        // and setCurrentIndex would then select 0. As the handler stays silent, sale.warehouse is
        // set by hand below.
        const QSignalBlocker quiet(AdvComboBox_ck);
        AdvComboBox_ck->clear();
        AdvComboBox_ck->addItems(pub().Ware_Name);
        AdvComboBox_ck->setCurrentIndex(posState().warehouseIndex);
    }
    sale.warehouse = AdvComboBox_ck->currentText();
    AdvComboBox_yg->clear();
    AdvComboBox_yg->addItems(posState().salespeople);
    AdvComboBox_yg->setCurrentIndex(posState().salespersonIndex);
}

// Brings the screen in line with the sheet. AdvEdit3 is more than a display: its text change
// drives the customer display, and jz reads the amount due from it. The warehouse can be changed
// only while the sheet is empty, so one sheet never mixes warehouses by way of this box.
void TForm1::linesChanged()
{
    const SaleTotals t = saleTotals(sale.CDS_Ls);
    AdvEdit2->setText(fmt::general(t.quantity));
    AdvEdit3->setText(moneyText(t.amount));
    const bool empty = sale.CDS_Ls.isEmpty();
    // The disabled box serves as the memory that there were lines before. Temp_id is therefore
    // dropped when the sheet goes from filled to empty, but not on refreshes of a sheet that was
    // already empty. This must run before setEnabled changes that state.
    if (empty && !AdvComboBox_ck->isEnabled()) sale.Temp_id.clear();
    AdvComboBox_ck->setEnabled(empty);
}

// Label25 also tells jz whether a member is attached. The name and telephone edits are
// overwritten, including anything typed by hand, and parties() reads them when the sale is saved.
void TForm1::showMember()
{
    const MemberOnSale& m = sale.member;
    Label25->setText(m.id);
    Label27->setText(m.name);
    Label29->setText(m.type);
    Label31->setText(m.discountText);
    Label33->setText(m.points);
    Label35->setText(m.money);
    Label37->setText(m.consume);
    Edit_name->setText(m.name);
    Edit_tel->setText(m.tel);
}

// Sends the typed text to the sale and places the focus by the outcome. The text is cleared only
// when goods were added; otherwise it stays for correction.
void TForm1::AdvEdit1Enter()
{
    const QString text = AdvEdit1->text();
    const CheckoutSale::Entry e = sale.lookup(text);
    switch (e) {
    case CheckoutSale::Entry::NoWarehouse:
        AdvComboBox_ck->setFocus();
        break;
    case CheckoutSale::Entry::Added:
        AdvEdit1->clear();
        focusScanBox();
        break;
    // The showPickList hook has already given the list the focus; moving it here would hide the
    // list at once.
    case CheckoutSale::Entry::PickList:
        break;
    default:
        if (!DBGridEh2->isVisible()) focusScanBox();
        break;
    }
}

// Reached by Enter or a double click in the pick list. Any outcome other than Refused closes the
// list and empties the scan box.
void TForm1::takePickedGoods()
{
    if (sale.CDS_Temp.isEmpty()) return;
    const CheckoutSale::Entry e = sale.pickGoods();
    if (e == CheckoutSale::Entry::Refused) return;   // the list stays for another choice
    DBGridEh2->hide();
    AdvEdit1->clear();
    focusScanBox();
}

// Asks only when the lookup found more than one member. Accepting leaves the chosen member as the
// current record of CDS_hy, which the caller reads next.
bool TForm1::memberChosen()
{
    if (sale.CDS_hy.recordCount() <= 1) return true;
    TF_selecthy picker(sale.CDS_hy, this);
    return picker.exec() == QDialog::Accepted;
}

// Looks up the typed card, settles on one member, asks for the password if there is one, and then
// attaches the member. Blank input detaches the present member instead. A lookup that fails, finds
// nobody or is cancelled leaves the attached member alone and returns the focus to the card box.
void TForm1::AdvEdit4KeyPress()
{
    const QString typed = AdvEdit4->text();
    if (typed.trimmed().isEmpty()) {
        ClearMember();
        return;
    }
    ui::BusyCursor busy;
    // A failed query has been shown; nothing is attached.
    if (!Select_SQL(memberLookupSql(posState().Hyxx_SQL, typed), sale.CDS_hy)) {
        AdvEdit4->setFocus();
        return;
    }
    if (sale.CDS_hy.isEmpty()) {
        ui::info(QStringLiteral("要查询的会员不存在！"));
        AdvEdit4->setFocus();
        return;
    }
    if (!memberChosen()) {
        AdvEdit4->setFocus();
        return;
    }
    // A member with a blank M_Pass is attached without the dialog. If the dialog is not accepted,
    // the card box is emptied and the member already on the sale stays.
    const QString stored = sale.CDS_hy.valueIfAny(QStringLiteral("M_Pass")).toString();
    if (!stored.isEmpty()) {
        TF_hymm dialog(sale.CDS_hy.valueIfAny(QStringLiteral("M_ID")).toString(),
                       sale.CDS_hy.valueIfAny(QStringLiteral("M_Name")).toString(),
                       sale.CDS_hy.valueIfAny(QStringLiteral("M_Type")).toString(),
                       sale.CDS_hy.valueIfAny(QStringLiteral("M_Tel")).toString(), this);
        dialog.MM = stored;
        if (dialog.exec() != QDialog::Accepted) {
            focusScanBox();
            AdvEdit4->clear();
            return;
        }
    }
    OpenMember(QString());
    AdvEdit4->clear();
    focusScanBox();
}

// Painting of the lines is held back while the sale works, so the grid is redrawn once at the end;
// the labels are filled afterwards from what the sale now holds.
void TForm1::OpenMember(const QString& memberId)
{
    DBGridEh1->setUpdatesEnabled(false);
    sale.OpenMember(memberId);
    DBGridEh1->setUpdatesEnabled(true);
    showMember();
}

void TForm1::ClearMember()
{
    AdvEdit4->clear();
    focusScanBox();
    DBGridEh1->setUpdatesEnabled(false);
    sale.ClearMember();
    DBGridEh1->setUpdatesEnabled(true);
    showMember();
}

// Empties payments, lines and member together. Leaving out the payments would carry one customer's
// payment into the next settlement, since jz hands the same object to the payment window.
void TForm1::NextSheet()
{
    sale.payments.clear();
    sale.clearLines();
    ClearMember();
    linesChanged();
}

// Clears the goods only: unlike NextSheet it calls nothing that resets the member or the payments.
void TForm1::clearAllLines()
{
    sale.clearLines();
    linesChanged();
}

void TForm1::deleteCurrentLine()
{
    if (sale.CDS_Ls.isEmpty()) return;
    sale.CDS_Ls.deleteRecord();
    linesChanged();
}

// ---- the line commands

namespace {

// Describes the current line for a dialog heading. The unit field is a parameter because the
// remark dialog shows T_P_Unit and the others P_Unit. The last member stays empty unless the
// caller fills it, as Xgbz does.
LineHead headOf(DataSet& ls, const char* unitField)
{
    return {ls.value(QStringLiteral("P_id")).toString(),
            ls.value(QStringLiteral("p_name")).toString(),
            ls.value(QString::fromLatin1(unitField)).toString(),
            {}};
}

}   // namespace

// The line commands share one pattern: leave on an empty sheet, check, ask in a dialog, change the
// current line only on OK, and return the focus to the scan box on every path after the empty
// test.
void TForm1::Xgdj()
{
    DataSet& ls = sale.CDS_Ls;
    if (ls.isEmpty()) return;
    if (!TestPosRight(rights::PosChangePrice)) {
        focusScanBox();
        return;
    }
    TF_xgdj dialog(headOf(ls, "P_Unit"), ls.value(QStringLiteral("dj")).toCurrency(), this);
    if (dialog.exec() == QDialog::Accepted) changeUnitPrice(ls, dialog.price());
    focusScanBox();
}

void TForm1::Xgsl()
{
    DataSet& ls = sale.CDS_Ls;
    if (ls.isEmpty()) return;
    // A serial number stands for one particular item, so a line that has one keeps its quantity.
    if (!ls.value(QStringLiteral("ch")).toString().isEmpty()) {
        ui::info(QStringLiteral("有序列号的商品不能修改数量！"));
        focusScanBox();
        return;
    }
    TF_xgsl dialog(headOf(ls, "P_Unit"), ls.value(QStringLiteral("sl")).toDouble(), this);
    if (dialog.exec() == QDialog::Accepted) {
        changeQuantity(ls, dialog.quantity());
        // A new quantity can change what the sale scheme gives, so cxfa runs for this goods number
        // after the change and not before it.
        sale.cxfa(ls.value(QStringLiteral("P_id")).toString());
    }
    focusScanBox();
}

void TForm1::Xgzk()
{
    DataSet& ls = sale.CDS_Ls;
    if (ls.isEmpty()) return;
    if (!TestPosRight(rights::PosChangeDiscount)) {
        focusScanBox();
        return;
    }
    TF_xgzk dialog(headOf(ls, "P_Unit"), ls.value(QStringLiteral("DZL")).toDouble(), this);
    if (dialog.exec() == QDialog::Accepted) {
        ui::BusyCursor busy;
        applyDiscount(ls, DiscountChoice(dialog.choice()), dialog.factor());
    }
    focusScanBox();
}

void TForm1::Xgbz()
{
    DataSet& ls = sale.CDS_Ls;
    if (ls.isEmpty()) return;
    LineHead head = headOf(ls, "T_P_Unit");
    // Shows the price beside the goods, so a dj of 12.5 reads 12.50元.
    head.before = fmt::fixed2(ls.value(QStringLiteral("dj")).toDouble()) + QStringLiteral("元");
    TF_xgbz dialog(head, this);
    if (dialog.exec() == QDialog::Accepted) {
        ls.edit();
        ls.setValue(QStringLiteral("spbz"), dialog.remark());
        ls.post();
    }
    focusScanBox();
}

// Unlike the other line commands, this one tells the operator when the sheet is empty. The dialog
// opens on the mode worked out from the line's bz text.
void TForm1::Xsms()
{
    DataSet& ls = sale.CDS_Ls;
    if (ls.isEmpty()) {
        ui::info(QStringLiteral("没有商品在销售，不能选择销售方式！"));
        focusScanBox();
        return;
    }
    if (!TestPosRight(rights::PosChangeSaleMode)) {
        focusScanBox();
        return;
    }
    TF_xsms dialog(int(saleModeOf(ls.value(QStringLiteral("bz")).toString())), this);
    if (dialog.exec() == QDialog::Accepted) applySaleMode(ls, SaleMode(dialog.mode()));
    focusScanBox();
}

void TForm1::Sp()
{
    TF_sdp lock(this);
    lock.exec();
    focusScanBox();
}

// Does nothing while the DataKeys pane is blank. A sheet in progress blocks the switch, because jz
// picks the online or offline save by the state at settlement. The hint is rewritten only after
// the switch dialog succeeds; Net_zt 2 reads as offline.
void TForm1::qhwl()
{
    if (statusPaneText(StatusPane::DataKeys).isEmpty()) return;
    if (!sale.CDS_Ls.isEmpty()) {
        ui::info(QStringLiteral("有商品正在销售，不能切换网络状态！"));
        return;
    }
    if (!openNetSwitch(this)) return;
    setStatusPane(StatusPane::Hints,
                  posState().Net_zt == 2 ? QStringLiteral("网络状态：断网") : QStringLiteral("网络状态：联网"));
}

void TForm1::xzsj() { openUpdateServer(this); }

// The card reader fills the same box as typing does, so a card that was read goes through the same
// lookup and password steps.
void TForm1::R_IC()
{
    if (!Read_IC(AdvEdit4)) return;
    AdvEdit4KeyPress();
    focusScanBox();
}

// ---- the checkout

void TForm1::jz()
{
    // Settles the sheet: the figures are gathered first, the payment window works on them, and the
    // result is saved by the online or offline route. Cancelling the window saves nothing and
    // leaves the lines on screen.
    if (sale.CDS_Ls.isEmpty()) return;
    const PosState& state = posState();
    SettlementAmounts::Opening opening;
    // The amount due is the total as shown, with two decimals, so the operator settles exactly the
    // figure on the screen. Text that cannot be parsed counts as zero.
    opening.ysje = Currency::parse(AdvEdit3->text()).value_or(Currency());
    opening.POSws = state.POSws;
    opening.POSws_zt = state.POSws_zt;
    // Without a member, balance and points are passed as zero, so figures left in the sale cannot
    // be used for payment.
    opening.memberAttached = !Label25->text().isEmpty();
    opening.knje = opening.memberAttached ? sale.knje : Currency();
    opening.hyjf = opening.memberAttached ? sale.hyjf : Currency();
    opening.xfjf = state.xfjf;
    opening.u_yhje = state.u_yhje;
    TF_jz window(this);
    window.start(opening, &sale.payments);
    if (window.exec() != QDialog::Accepted) {
        focusScanBox();
        return;
    }
    const TJZ settlement = window.amounts.settlement(window.printReceipt(), state.xjyh);
    // Both routes return false when nothing was saved. The sheet is then not cleared, and the
    // operator can settle again.
    if (offline()) SaveXS_Client(settlement);
    else SaveXS(settlement);
    focusScanBox();
}

// ---- saving a settled sale

SaleParties TForm1::parties() const { return {AdvComboBox_yg->currentText(), Edit_name->text(), Edit_tel->text()}; }

// A saved sale leaves the screen whatever the receipt or the message do: each tells its own
// failure, and the sale is never offered for saving again.
void TForm1::afterSave(const TJZ& settlement, const SaveResult& saved, bool online)
{
    // The printing and the message come before NextSheet, which clears the member and the name and
    // telephone boxes these values are taken from.
    const QString memberId = sale.member.id, telephone = Edit_tel->text(), name = Edit_name->text();
    try {
        if (settlement.prxp) PrintXP(saved.number, saved.change);
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("打印小票失败：") + QString::fromUtf8(e.what()));
    }
    try {
        // The message goes out for online sales only, and not when the save reports
        // earlierContent. It has its own try block, so a printer failure does not hold it back.
        if (online && !saved.earlierContent) Send_hySms(settlement, memberId, telephone, name, saved.number);
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("发送短信失败：") + QString::fromUtf8(e.what()));
    }
    Label2->setText(moneyText(settlement.ysje) + QStringLiteral("元"));
    Label4->setText(moneyText(saved.change) + QStringLiteral("元"));
    NextSheet();
}

// The screen is refreshed before the result is tested, so it matches the lines even when the save
// failed. True means the sheet has been saved and cleared.
bool TForm1::SaveXS(const TJZ& settlement)
{
    ui::BusyCursor busy;
    const SaveResult saved = saveOnline(sale, parties(), settlement);
    linesChanged();
    if (!saved.saved) return false;
    afterSave(settlement, saved, true);
    return true;
}

// The offline counterpart of SaveXS: same result rule, but afterSave is told the sale is offline
// and sends no message.
bool TForm1::SaveXS_Client(const TJZ& settlement)
{
    DBGridEh1->setUpdatesEnabled(false);
    const SaveResult saved = saveOffline(sale, parties(), settlement);
    DBGridEh1->setUpdatesEnabled(true);
    if (!saved.saved) return false;
    afterSave(settlement, saved, false);
    return true;
}

// ---- closing

bool TForm1::FormCloseQuery()
{
    // Only a refusal here keeps the window open; what follows is a reminder to upload local sales
    // and returns true on every path. Editions 0 and 1, with 0 also standing for a missing
    // setting, skip it.
    if (!ui::confirm(QStringLiteral("是否要退出POS销售?"))) return false;
    const int edition = IniFile::sysSetup().readInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), 0);
    if (edition == 0 || edition == 1) return true;
    QString why;
    if (!localDatabase() && !Conn_ClientADO(why)) return true;   // no reminder without the file
    DataSet count;
    // A failed or empty count does not hold up the closing. Rows with POSXS_ZT=0 are the ones
    // counted as waiting for upload.
    if (!localSelect(QStringLiteral("select count(*) from pj_ck where POSXS_ZT=0"), count, &why) || count.isEmpty())
        return true;
    if (count.value(0).toInt() > 0 && ui::confirm(QStringLiteral("本地数据库中有数据需要上传，现在需要上传吗?")))
        openDataUpdate(this);
    return true;
}

// The layouts are saved only once closing is certain, and while the grids still have their data
// sets, which the destructor takes away. The customer display is cleared only if it was opened.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    SaveGridLayouts(this);
    if (posState().KX_Open) COM_Clear();
    event->accept();
}

}   // namespace qm::pos
