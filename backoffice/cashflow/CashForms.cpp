/*
 * Runs the cash and bank window and its entry dialogs: the window shows a summary per account and
 * a ledger of single movements, and the dialogs record a deposit, a withdrawal or a transfer. A
 * dialog gathers its boxes into an input struct, checks it, packs it and sends it with one server
 * call, and closes as accepted only after that call succeeds. The window then runs query() again,
 * so both grids are read back from the database instead of being patched. To change a row, the
 * window fills the same dialog from the ledger's current record and sets Hint to its t_id before
 * showing it.
 */
#include "backoffice/cashflow/CashForms.h"
#include "backoffice/cashflow/MoneyLogic.h"
#include "backoffice/settings/ListForm.h"
#include "backoffice/settings/SettlementForms.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::cashflow {

namespace {

// The flag list is local and dropped on return; the dialogs work with the entries of the box
// alone.
void fillAccounts(QComboBox* box)
{
    QList<bool> flags;
    Load_Settlement(box, flags, -1);
}

// Each dialog has a single amount box, so the object name can be fixed here. It opens at 0.00, and
// an emptied box shows the same text.
NumericEdit* amountBox(QWidget* parent)
{
    NumericEdit* e = makeNumericEdit(parent, QStringLiteral("AdvEdit1"), 2);
    e->setEmptyText(QStringLiteral("0.00"));
    e->setText(QStringLiteral("0.00"));
    return e;
}

// Saves with the one server call; the focus goes to the refused box.
bool refused(const QString& refusal, int field, const QList<QWidget*>& boxes)
{
    if (refusal.isEmpty()) return false;
    ui::info(refusal);
    // field counts from 1 while the list counts from 0: field 2 focuses boxes[1]. A field of 0 or
    // one past the list moves no focus.
    if (field >= 1 && field <= boxes.size()) boxes[field - 1]->setFocus();
    return true;
}

bool amountRefused(NumericEdit* box)
{
    // Reads the text again instead of using the input struct, because input() has already turned
    // an unreadable amount into zero and the difference is lost there.
    if (amountOf(box->text())) return false;
    ui::info(QStringLiteral("金额不正确，请重新输入！"));
    box->setFocus();
    return true;
}

}   // namespace

// ---- TF_Money_Yh_Crk

TF_Money_Yh_Crk::TF_Money_Yh_Crk(QWidget* parent)
    : FormBase(QStringLiteral("F_Money_Yh_Crk"), QStringLiteral("出款"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    EntryRows rows(this, QStringLiteral("出款金额"));
    // The entry widgets below take this box as their parent, so it has to be fetched first.
    GroupBox1 = rows.box();
    AdvComboBox1 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(200);
    SpeedButton1 = makePictureButton(GroupBox1, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                     QStringLiteral("付款方式(现金银行)设置"));
    AdvEdit1 = amountBox(GroupBox1);
    AdvComboBox2 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox2"));
    AdvEdit2 = remarkEdit(GroupBox1, "AdvEdit2", 100);
    DateTimePicker1 = makeDateEdit(GroupBox1, QStringLiteral("DateTimePicker1"));
    rows.add(QStringLiteral("账户名称："), AdvComboBox1, SpeedButton1);
    Label_je = rows.add(QStringLiteral("出款金额："), AdvEdit1);
    Label_je->setObjectName(QStringLiteral("Label_je"));
    rows.add(QStringLiteral("经办人："), AdvComboBox2);
    rows.add(QStringLiteral("备注信息："), AdvEdit2);
    rows.add(QStringLiteral("日    期："), DateTimePicker1);
    // Button1 and Button2 receive their values here; connecting them or putting them in the Enter
    // chain has to come later.
    rows.finish(Button1, Button2);

    fillAccounts(AdvComboBox1);
    Load_Ygxx(AdvComboBox2, 0);
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2}) {
        // Qt makes the first added item current. Clearing that leaves an empty text when no choice
        // is remembered, and movementRefusal then asks for one instead of the first account being
        // booked unnoticed.
        box->setCurrentIndex(-1);
        // activated fires when the user picks an entry, not on setCurrentIndex, so clearing,
        // restoring or prefilling a box from code does not overwrite the remembered choice. The
        // lambda holds box by value, since the loop variable is gone when it runs.
        connect(box, &QComboBox::activated, this, [this, box] { saveLastChoices({box}); });
    }
    // Comes after the lists are filled and cleared. When a row is being changed, changeRow() later
    // puts that row's account and employee over these choices.
    loadLastChoices({AdvComboBox1, AdvComboBox2});
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Money_Yh_Crk::openAccounts);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The date box is left out of the chain, which leads from the remark straight to Button1.
    setEnterChain({AdvComboBox1, AdvEdit1, AdvComboBox2, AdvEdit2, Button1});
}

// The constructor's captions are those of a withdrawal and match the initial m_tag of 1. The tag
// also decides the sign of the booking, because input() copies deposit() and movementPacket()
// negates the amount of a withdrawal, so wording and sign change together.
void TF_Money_Yh_Crk::setTag(int tag)
{
    m_tag = tag;
    const QString kind = deposit() ? QStringLiteral("入款") : QStringLiteral("出款");
    setWindowTitle(kind);
    GroupBox1->setTitle(kind + QStringLiteral("金额"));
    Label_je->setText(kind + QStringLiteral("金额："));
}

MovementInput TF_Money_Yh_Crk::input() const
{
    MovementInput in;
    in.deposit = deposit();
    in.account = AdvComboBox1->currentText();
    in.employee = AdvComboBox2->currentText();
    in.remark = AdvEdit2->text();
    in.date = DateTimePicker1->date();
    // Unreadable text becomes zero here. That zero is not sent, since save() stops at
    // amountRefused() before it builds the packet.
    in.amount = amountOf(AdvEdit1->text()).value_or(Currency());
    in.tId = Hint;
    // Matters only together with a non-empty Hint; movementPacket() sends zero as the old amount
    // for a new movement.
    in.oldAmount = T_je;
    return in;
}

bool TF_Money_Yh_Crk::save()
{
    const MovementInput in = input();
    int field = 0;
    // The || stops at the first refusal, so the user gets one message at a time: first the account
    // and employee, then the amount.
    if (refused(movementRefusal(in, &field), field, {AdvComboBox1, AdvComboBox2}) || amountRefused(AdvEdit1))
        return false;
    PublicState& s = pub();
    const rpc::Variant packet = movementPacket(in, s.U_Name);
    // On failure the dialog stays open with its entries, so the user can try again without typing
    // them anew.
    if (!callServerChecked([&] { return s._Server->Update_Money_XjYh(s.Client_Database, s.Result_Str, packet); }))
        return false;
    accept();
    return true;
}

void TF_Money_Yh_Crk::openAccounts()
{
    if (!TestRight(rights::AccountListFromCash)) return;
    // The box is rebuilt below and would lose its selection. The name is kept instead of the index
    // because accounts may have been added or removed meanwhile.
    const QString chosen = AdvComboBox1->currentText();
    {
        // The inner scope destroys the account window before the list is loaded again.
        TF_Set_Settlement accounts(this);
        showAccounts(accounts);
    }
    fillAccounts(AdvComboBox1);
    chooseListed(AdvComboBox1, chosen);
}

// ---- TF_Money_Yh_Zz

TF_Money_Yh_Zz::TF_Money_Yh_Zz(QWidget* parent)
    : FormBase(QStringLiteral("F_Money_Yh_Zz"), QStringLiteral("转账"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    EntryRows rows(this, QStringLiteral("转账金额"));
    GroupBox1 = rows.box();
    AdvComboBox1 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(200);
    AdvComboBox3 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox3"));
    AdvEdit1 = amountBox(GroupBox1);
    AdvComboBox2 = makeComboBox(GroupBox1, QStringLiteral("AdvComboBox2"));
    AdvEdit2 = remarkEdit(GroupBox1, "AdvEdit2", 100);
    DateTimePicker1 = makeDateEdit(GroupBox1, QStringLiteral("DateTimePicker1"));
    rows.add(QStringLiteral("出款账户："), AdvComboBox1);
    rows.add(QStringLiteral("入款账户："), AdvComboBox3);
    rows.add(QStringLiteral("出款金额："), AdvEdit1);
    rows.add(QStringLiteral("经办人："), AdvComboBox2);
    rows.add(QStringLiteral("备注信息："), AdvEdit2);
    rows.add(QStringLiteral("日    期："), DateTimePicker1);
    rows.finish(Button1, Button2);

    fillAccounts(AdvComboBox1);
    // Copied from the first box, so the accounts are loaded once and both sides offer the same
    // list.
    AdvComboBox3->addItems(itemsOf(AdvComboBox1));
    Load_Ygxx(AdvComboBox2, 0);
    for (QComboBox* box : {AdvComboBox1, AdvComboBox2, AdvComboBox3}) box->setCurrentIndex(-1);
    // Only the employee is remembered. Both accounts start empty and have to be picked for each
    // new transfer.
    loadLastChoices({AdvComboBox2});
    connect(AdvComboBox2, &QComboBox::activated, this, [this] { saveLastChoices({AdvComboBox2}); });
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({AdvComboBox1, AdvComboBox3, AdvEdit1, AdvComboBox2, AdvEdit2, Button1});
}

TransferInput TF_Money_Yh_Zz::input() const
{
    TransferInput in;
    in.from = AdvComboBox1->currentText();
    in.to = AdvComboBox3->currentText();
    in.employee = AdvComboBox2->currentText();
    in.remark = AdvEdit2->text();
    in.date = DateTimePicker1->date();
    in.amount = amountOf(AdvEdit1->text()).value_or(Currency());
    in.tId = Hint;
    return in;
}

bool TF_Money_Yh_Zz::save()
{
    const TransferInput in = input();
    int field = 0;
    // The boxes stand in the order of transferRefusal's field numbers: 1 the paying account, 2 the
    // receiving one, 3 the employee. That is why AdvComboBox3 comes second.
    if (refused(transferRefusal(in, &field), field, {AdvComboBox1, AdvComboBox3, AdvComboBox2})
        || amountRefused(AdvEdit1))
        return false;
    PublicState& s = pub();
    const rpc::Variant packet = transferPacket(in, s.U_Name);
    // Both legs travel in one packet, so the dialog never sends one side of a transfer alone.
    if (!callServerChecked([&] { return s._Server->Update_Money_XjYh_zz(s.Client_Database, s.Result_Str, packet); }))
        return false;
    accept();
    return true;
}

// ---- TF_Money_Yh

TF_Money_Yh::TF_Money_Yh(QWidget* parent)
    : FormBase(QStringLiteral("F_Money_Yh"), QStringLiteral("现金银行"), parent), m_repairs(repairOrdersKept())
{
    // m_repairs was set before this body by asking the server once. filter() passes the same
    // answer to each query for as long as the window lives.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Button_In = commandButton(this, "Button_In", QStringLiteral("入款(F2)"));
    Button_Out = commandButton(this, "Button_Out", QStringLiteral("出款(F3)"));
    Button_Transfer = commandButton(this, "Button_Transfer", QStringLiteral("转账(F4)"));
    Button_Export = commandButton(this, "Button_Export", QStringLiteral("导出(F5)"));
    Button_Print = commandButton(this, "Button_Print", QStringLiteral("打印(F6)"));
    Button_Exit = commandButton(this, "Button_Exit", QStringLiteral("退出(Esc)"));
    layout->addLayout(commandRow({Button_In, Button_Out, Button_Transfer, Button_Export, Button_Print, Button_Exit}));
    const PeriodBar bar = addPeriodBar(this, layout, QStringLiteral("账户名称："), QStringLiteral("AdvComboBox1"));
    DateTimePicker1 = bar.from;
    DateTimePicker2 = bar.to;
    AdvComboBox1 = bar.box;
    Button_Query = bar.query;
    Button_More = bar.more;
    const std::optional<lists::Settlements> accounts = lists::settlements();
    // When the accounts cannot be loaded the filter gets std::nullopt, which is distinct from an
    // empty list of names. The selection asked for is the entry for all accounts.
    refillFilter(AdvComboBox1, accounts ? std::optional<QStringList>(accounts->names) : std::nullopt, kAll);

    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    // moneyGrid also sets PopupMenu1 through the pointer, so the grids must be made before the
    // menus are filled. The column names have to equal the aliases in accountSummarySql(), such as
    // je for the total.
    DBGridEh1 = moneyGrid(
        RzPageControl1, "DBGridEh1", &summarySet,
        {textColumn("Settlement", QStringLiteral("账户名称"), 200), moneyColumn("je", QStringLiteral("发生金额"), 120)},
        &PopupMenu1);
    // These names are the aliases of accountLedgerSql(). T_ID is loaded with them but has no
    // column here; the change and delete commands read it from the data set.
    DBGridEh2 = moneyGrid(
        RzPageControl1, "DBGridEh2", &ledgerSet,
        counted({textColumn("Settlement", QStringLiteral("账户名称"), 110),
                 textColumn("rq", QStringLiteral("单据日期"), 140), moneyColumn("zje", QStringLiteral("发生金额"), 90),
                 moneyColumn("dqje", QStringLiteral("当前余额"), 90, false),
                 textColumn("Personnel_Name", QStringLiteral("经办人"), 70),
                 textColumn("jrrq", QStringLiteral("发生日期"), 140), textColumn("sm", QStringLiteral("说明"), 160),
                 textColumn("bz", QStringLiteral("备注"), 160)}),
        &PopupMenu2);
    // The order of the pages matters: activeGrid() and viewAccount() take index 1 to be the
    // ledger.
    addGridPage(RzPageControl1, DBGridEh1, QStringLiteral("账户情况汇总"));
    addGridPage(RzPageControl1, DBGridEh2, QStringLiteral("账户情况明细"));
    layout->addWidget(RzPageControl1, 1);
    layout->addWidget(makeLabel(this, QStringLiteral("StatusBar1"),
                                QStringLiteral("  F2-入款 F3-出款 F4-转账 F5-导出 F6-打印 Esc-退出")));

    // Filled in three steps so that the shared commands frame the ones that belong to a single
    // grid. Merging the loops would change the order of the entries.
    for (QMenu* m : {PopupMenu1, PopupMenu2}) {
        m->addAction(QStringLiteral("入    款"), this, [this] { depositOrWithdraw(true); });
        m->addAction(QStringLiteral("出    款"), this, [this] { depositOrWithdraw(false); });
        m->addAction(QStringLiteral("转    账"), this, &TF_Money_Yh::transfer);
        m->addSeparator();
    }
    PopupMenu1->addAction(QStringLiteral("查看账户明细"), this, &TF_Money_Yh::viewAccount);
    PopupMenu2->addAction(QStringLiteral("修    改"), this, &TF_Money_Yh::changeRow);
    PopupMenu2->addAction(QStringLiteral("删    除"), this, &TF_Money_Yh::deleteRow);
    for (QMenu* m : {PopupMenu1, PopupMenu2}) {
        m->addSeparator();
        // activeGrid() is asked when the entry is chosen, so the export follows the page shown at
        // that moment.
        m->addAction(QStringLiteral("导    出"), this, [this] { SaveExcel(activeGrid()); });
        m->addAction(QStringLiteral("打    印"), this, &TF_Money_Yh::print);
    }
    PopupMenu2->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh2); });

    // The constructor itself loads no rows. Until the first query() the row commands meet inactive
    // data sets and return at their active() tests.
    connect(Button_Query, &QPushButton::clicked, this, &TF_Money_Yh::query);
    connect(AdvComboBox1, &QComboBox::activated, this, &TF_Money_Yh::query);
    connect(Button_In, &QPushButton::clicked, this, [this] { depositOrWithdraw(true); });
    connect(Button_Out, &QPushButton::clicked, this, [this] { depositOrWithdraw(false); });
    connect(Button_Transfer, &QPushButton::clicked, this, &TF_Money_Yh::transfer);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(activeGrid()); });
    connect(Button_Print, &QPushButton::clicked, this, &TF_Money_Yh::print);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Money_Yh::viewAccount);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TF_Money_Yh::changeRow);

    // Both calls take the whole window, so they follow the creation of the grids and their
    // columns.
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(960, 580);
}

TF_Money_Yh::~TF_Money_Yh()
{
    // The data sets are members and are destroyed before the base class deletes the child grids.
    // Detaching them first keeps a grid from pointing to a data set that no longer exists.
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

// Any index other than 1, including -1 for no page, falls back to the summary.
DataGrid* TF_Money_Yh::activeGrid() const { return RzPageControl1->currentIndex() == 1 ? DBGridEh2 : DBGridEh1; }

void TF_Money_Yh::print() { PrintGrid(activeGrid(), RzPageControl1->tabText(RzPageControl1->currentIndex())); }

AccountFilter TF_Money_Yh::filter() const
{
    // With all accounts chosen the account text is still the caption of that entry; accountIs()
    // ignores it because allAccounts is set.
    return {DateTimePicker1->date(), DateTimePicker2->date(), onAll(AdvComboBox1), AdvComboBox1->currentText(),
            m_repairs};
}

void TF_Money_Yh::query()
{
    // Read once, so both statements cover the same period and account even though they run one
    // after the other.
    const AccountFilter f = filter();
    ui::BusyCursor busy;
    if (!Select_SQL(accountSummarySql(f), summarySet)) return;
    if (!Select_SQL(accountLedgerSql(f), ledgerSet)) return;
    if (!ledgerSet.isEmpty()) {
        // Ascending by date as text: the opening rows, dated "", come first.
        ledgerSet.addIndex(QStringLiteral("px"), QStringLiteral("rq"));
        ledgerSet.setIndexName(QStringLiteral("px"));
        // Leaves the cursor on the earliest row. Callers that want another row, such as the one
        // just changed, have to move there after query().
        ledgerSet.first();
    }
}

void TF_Money_Yh::refillAccounts(const QComboBox* from)
{
    // The dialog's list may be newer than the filter's, since accounts can be edited from inside
    // the dialog. The current filter text is passed along so the choice survives the refill.
    refillFilter(AdvComboBox1, itemsOf(from), AdvComboBox1->currentText());
}

void TF_Money_Yh::depositOrWithdraw(bool deposit)
{
    TF_Money_Yh_Crk dialog(this);
    dialog.setTag(deposit ? 2 : 1);
    if (showDialog(dialog) != QDialog::Accepted) return;
    // A withdrawal shows in the figures at once, as a deposit does.
    query();
    // The id of a new movement is not known here, so the cursor goes to the end of the date order
    // instead of to a certain row.
    if (ledgerSet.active() && !ledgerSet.isEmpty()) ledgerSet.last();
    refillAccounts(dialog.AdvComboBox1);
}

void TF_Money_Yh::transfer() { openTransfer(QString()); }

// An empty tId enters a new transfer. Otherwise the ledger's current record must belong to tId,
// because amount, employee, date and remark are taken from it.
void TF_Money_Yh::openTransfer(const QString& tId)
{
    TF_Money_Yh_Zz dialog(this);
    if (!tId.isEmpty()) {
        DataSet legs;
        // The legs are read from the table because the ledger may be filtered to one account and
        // then shows just one of them. A separate data set leaves the ledger's cursor in place.
        if (!Select_SQL(transferLegsSql(tId), legs)) return;
        for (legs.first(); !legs.eof(); legs.next()) {
            // The sign tells the sides apart: for legs of -500 and 500, the account with -500 goes
            // into the paying box and the other into the receiving box.
            QComboBox* box = fieldMoney(legs, "je") < Currency() ? dialog.AdvComboBox1 : dialog.AdvComboBox3;
            chooseListed(box, fieldText(legs, "Settlement"));
        }
        Currency amount = fieldMoney(ledgerSet, "zje");
        // The current row may be either leg. The dialog takes the amount without a sign, so -500
        // is shown as 500.00 and transferPacket() sets both signs again.
        if (amount < Currency()) amount = -amount;
        dialog.AdvEdit1->setText(amount.toFixed(2));
        chooseListed(dialog.AdvComboBox2, fieldText(ledgerSet, "Personnel_Name"));
        showDate(dialog.DateTimePicker1, fieldText(ledgerSet, "rq"));
        dialog.AdvEdit2->setText(fieldText(ledgerSet, "bz"));
        dialog.Hint = tId;
    }
    if (showDialog(dialog) != QDialog::Accepted) return;
    query();
    // query() has put the cursor back on the first row. Both legs carry the same id, so either may
    // be the one found.
    if (!tId.isEmpty() && ledgerSet.active()) ledgerSet.locate(QStringLiteral("T_ID"), Value(tId));
}

void TF_Money_Yh::viewAccount()
{
    if (!summarySet.active() || summarySet.isEmpty()) return;
    const QString account = fieldText(summarySet, "Settlement");
    // findText gives -1 for an unknown name, and index 0 is the entry for all accounts, so a real
    // account is found at 1 or above.
    int at = AdvComboBox1->findText(account);
    // An account named only by its movements (a repair payment kind, say) joins the box, so
    // the ledger shows its rows and not those without an account.
    if (at <= 0) {
        AdvComboBox1->addItem(account);
        at = AdvComboBox1->count() - 1;
    }
    AdvComboBox1->setCurrentIndex(at);
    // Setting the index from code does not fire activated, so the query has to be started here.
    query();
    RzPageControl1->setCurrentIndex(1);
}

void TF_Money_Yh::changeRow()
{
    if (!TestRight(rights::ChangeCashMovement)) return;
    if (!ledgerSet.active() || ledgerSet.isEmpty()) return;
    const QString tId = fieldText(ledgerSet, "T_ID");
    // The id alone decides what can be edited. Opening balances, purchases, expenses and member
    // payments carry an empty T_ID and end in Other.
    switch (movementKind(tId)) {
    case MovementKind::Other:
        ui::info(kOnlyOwnMovements);
        return;
    case MovementKind::Transfer:
        openTransfer(tId);
        return;
    case MovementKind::DepositOrWithdrawal:
        break;
    }
    const Currency zje = fieldMoney(ledgerSet, "zje");
    TF_Money_Yh_Crk dialog(this);
    // The sign becomes the kind and the box gets the bare amount: -200 opens as a withdrawal of
    // 200.00, while zero counts as a deposit.
    dialog.setTag(zje < Currency() ? 1 : 2);
    dialog.AdvEdit1->setText((zje < Currency() ? -zje : zje).toFixed(2));
    chooseListed(dialog.AdvComboBox1, fieldText(ledgerSet, "Settlement"));
    chooseListed(dialog.AdvComboBox2, fieldText(ledgerSet, "Personnel_Name"));
    showDate(dialog.DateTimePicker1, fieldText(ledgerSet, "rq"));
    dialog.AdvEdit2->setText(fieldText(ledgerSet, "bz"));
    dialog.Hint = tId;
    // Keeps its sign, unlike the amount box, because the packet sends it as the old booking next
    // to the new signed amount.
    dialog.T_je = zje;
    if (showDialog(dialog) != QDialog::Accepted) return;
    query();
    // query() returned the cursor to the first row; this goes back to the changed one, if it still
    // lies within the filter.
    if (ledgerSet.active()) ledgerSet.locate(QStringLiteral("T_ID"), Value(tId));
    refillAccounts(dialog.AdvComboBox1);
}

void TF_Money_Yh::deleteRow()
{
    if (!TestRight(rights::DeleteCashMovement)) return;
    if (!ledgerSet.active() || ledgerSet.isEmpty()) return;
    const QString tId = fieldText(ledgerSet, "T_ID");
    // Transfers pass this test as well as deposits and withdrawals; just rows that come from other
    // documents are turned away.
    if (movementKind(tId) == MovementKind::Other) {
        ui::info(kOnlyOwnMovements);
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要删除该出入款记录?"))) return;
    // Taken before the record is deleted, because the log entry needs both texts.
    const QString account = fieldText(ledgerSet, "Settlement");
    const QString amount = fieldText(ledgerSet, "zje");
    if (!Exec_SQL(deleteMovementSql(tId))) return;
    // Reached only after the statement succeeded, so a failed deletion leaves no log entry.
    InsertLog(movementDeletedLog(account, amount));
    ledgerSet.deleteRecord();
}

// F5 has no case in keyPressEvent(); the export arrives through this override instead.
bool TF_Money_Yh::onF5()
{
    SaveExcel(activeGrid());
    return true;
}

void TF_Money_Yh::keyPressEvent(QKeyEvent* event)
{
    // Only plain keys count. Without this test Alt+F4 would open the transfer dialog instead of
    // reaching the base class.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            depositOrWithdraw(true);
            return;
        case Qt::Key_F3:
            depositOrWithdraw(false);
            return;
        case Qt::Key_F4:
            transfer();
            return;
        case Qt::Key_F6:
            print();
            return;
        default:
            break;
        }
    }
    FormBase::keyPressEvent(event);
}

}   // namespace qm::cashflow
