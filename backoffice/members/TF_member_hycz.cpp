/*
 * Books money onto member cards and edits the bonus tiers that go with it. The window lists
 * members on one tab and past top-ups on the other; topUp() copies the current row into a
 * TF_M_Money dialog and reloads the list once that is accepted. In the dialog, leaving the
 * received amount looks up a bonus, the total follows both boxes, and confirm() checks, asks,
 * books, then prints and messages. TF_hyczyh stores one bonus tier, parsing amounts with the same
 * helpers. Both dialogs call accept() after their server call succeeded, so Accepted means the
 * change was taken.
 */
#include "backoffice/members/TF_member_hycz.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/MemberValueLogic.h"
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/print/ui/TF_Print_Setup.h"
#include "core/session/Session.h"
#include "core/sms/SmsService.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// The amount boxes: digits, a leading minus, one point, two decimals; "0" when left empty.
NumericEdit* moneyBox(QWidget* parent, const QString& name)
{
    NumericEdit* e = makeAmountEdit(parent, name);
    e->setEmptyText(QStringLiteral("0"));
    return e;
}

// Gives 0 for text that is no number, so callers that must refuse bad input test amountEntry()
// themselves first. The result is rounded to two decimals: 12.346 becomes 12.35.
Currency amountOf(const QString& text)
{
    return Currency::fromDouble(members::amountEntry(text).value_or(0)).rounded(2);
}

}   // namespace

// ---- the top-up dialog

TF_M_Money::TF_M_Money(QWidget* parent) : FormBase(QStringLiteral("F_M_Money"), QStringLiteral("会员交费"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    int r = 0;
    // Adds one row of caption and value label. It advances r itself and writes the new label
    // through the reference into the member, so the rows come out in the order of the calls.
    const auto shown = [&](const QString& caption, QLabel*& value, const char* name) {
        grid->addWidget(new QLabel(caption, this), r, 0, Qt::AlignRight);
        value = makeLabel(this, QString::fromLatin1(name));
        grid->addWidget(value, r++, 1, 1, 2);
    };
    shown(QStringLiteral("会员编号："), Label_ID, "Label_ID");
    shown(QStringLiteral("会员姓名："), Label_Name, "Label_Name");
    shown(QStringLiteral("会员类型："), Label_Type, "Label_Type");
    shown(QStringLiteral("卡内金额："), Label_Money, "Label_Money");
    grid->addWidget(new QLabel(QStringLiteral("实收金额："), this), r, 0, Qt::AlignRight);
    Edit1 = moneyBox(this, QStringLiteral("Edit1"));
    grid->addWidget(Edit1, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("赠送金额："), this), r, 0, Qt::AlignRight);
    Edit2 = moneyBox(this, QStringLiteral("Edit2"));
    grid->addWidget(Edit2, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("实际存入："), this), r, 0, Qt::AlignRight);
    Label_Total = makeLabel(this, QStringLiteral("Label_Total"), QStringLiteral("0.00"));
    Label_Total->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    grid->addWidget(Label_Total, r++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("收款账户："), this), r, 0, Qt::AlignRight);
    AdvComboBox1 = makeComboBox(this, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setMinimumWidth(160);
    grid->addWidget(AdvComboBox1, r, 1);
    SpeedButton1 = makePictureButton(this, QStringLiteral("SpeedButton1"),
                                     style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                     QStringLiteral("添加收款账户"));
    grid->addWidget(SpeedButton1, r++, 2);
    grid->addWidget(new QLabel(QStringLiteral("交费备注："), this), r, 0, Qt::AlignRight);
    Edit3 = makeEdit(this, QStringLiteral("Edit3"));
    Edit3->setMaxLength(100);
    grid->addWidget(Edit3, r++, 1, 1, 2);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("保存后打印小票"));
    grid->addWidget(CheckBox1, r, 0, 1, 2);
    Label_PrintSetup = makeLabel(this, QStringLiteral("Label_PrintSetup"),
                                 QStringLiteral("<a href=\"#\">打印设置</a>"));
    grid->addWidget(Label_PrintSetup, r++, 2);
    grid->addLayout(saveExitRow(this, Button1, Button2), r, 0, 1, 3);
    Button1->setText(QStringLiteral("确定(F5)"));

    keepAccountChoice(this, AdvComboBox1);
    // The remembered tick is restored before toggled is connected, so loading it does not write it
    // straight back.
    loadLastChoices({CheckBox1});
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { saveLastChoices({CheckBox1}); });
    connect(Edit1, &QLineEdit::textChanged, this, &TF_M_Money::showTotal);
    connect(Edit2, &QLineEdit::textChanged, this, &TF_M_Money::showTotal);
    // The lambda reads showAccountEditor at the click, so a replacement set after construction is
    // used.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { addAccount(this, AdvComboBox1, showAccountEditor); });
    connect(Label_PrintSetup, &QLabel::linkActivated, this, [this] {
        TF_Print_Setup setup(this);
        showPrintSetup(setup);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit1, Edit2, AdvComboBox1, Edit3, Button1});
}

// Must run before the dialog is shown: confirm() books to m_code, and the receipt is given m_name.
// The balance is for display and takes no part in the booking.
void TF_M_Money::setMember(const QString& code, const QString& name, const QString& type, Currency balance)
{
    m_code = code;
    m_name = name;
    Label_ID->setText(code);
    Label_Name->setText(name);
    Label_Type->setText(type);
    Label_Money->setText(balance.toFixed(2));
}

// Connected to both boxes, so it also runs when proposeBonus() writes Edit2. With 100 received and
// a bonus of 20 it shows 120.00; text that is no number counts as 0 while typing.
void TF_M_Money::showTotal() { Label_Total->setText((amountOf(Edit1->text()) + amountOf(Edit2->text())).toFixed(2)); }

void TF_M_Money::proposeBonus()
{
    // An empty or unreadable amount is turned into 0 first, so the lookup and the box agree on the
    // number used.
    if (!members::amountEntry(Edit1->text()) || Edit1->text().trimmed().isEmpty()) Edit1->setText(QStringLiteral("0"));
    DataSet answer;
    // A failed lookup keeps the bonus that is in Edit2; a successful one replaces it, even if it
    // was typed by hand.
    if (!Select_SQL(members::bonusSql(amountOf(Edit1->text())), answer)) return;
    Edit2->setText(members::bonusFrom(answer).toFixed(2));
}

bool TF_M_Money::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the amount proposes the bonus, whichever way the focus goes.
    // A message box or a menu taking the focus for a moment is no leaving.
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) proposeBonus();
    }
    return FormBase::eventFilter(watched, event);
}

// Runs in a fixed order: account, amounts, the operator's yes, the booking, then receipt and
// message. A stop up to and including the booking returns false with the dialog still open and the
// entries in place; after it the result is true whatever the later steps do.
bool TF_M_Money::confirm()
{
    if (AdvComboBox1->currentText().isEmpty()) {
        ui::info(QStringLiteral("请先选择收款账户！"));
        AdvComboBox1->setFocus();
        return false;
    }
    for (NumericEdit* box : {Edit1, Edit2}) {
        // An empty box counts as 0, and writing it back makes the question below show the same
        // figure that is booked.
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
        if (!members::amountEntry(box->text())) {
            ui::info(members::kBadAmount);
            box->setFocus();
            return false;
        }
    }
    PublicState& s = pub();
    members::TopUp t;
    t.memberId = m_code;
    t.received = amountOf(Edit1->text());
    t.bonus = amountOf(Edit2->text());
    t.operatorName = s.U_Name;
    t.remark = Edit3->text();
    t.account = AdvComboBox1->currentText();
    t.chainId = s.Chain_ID;
    if (!ui::confirm(members::topUpQuestion(m_code, Edit1->text(), Edit2->text(), t.account))) return false;
    const OleVariant packet = members::topUpPacket(t);
    QString number;
    if (!callServerChecked([&] { return s._Server->hyxx_hycz(s.Client_Database, s.Result_Str, number, packet); }))
        return false;
    // Booked: whatever befalls the receipt or the message now is told by them, and the dialog
    // closes all the same, so the operator never books the same money twice.
    if (CheckBox1->isChecked()) {
        // The balance is read back after the booking instead of being added up from the figure
        // shown at opening, which may be out of date by now. If the read fails, no receipt is
        // printed.
        DataSet balance;
        if (Select_SQL(members::balanceAfterTopUpSql(m_code), balance))
            Print_hycz(members::topUpReceipt(t, m_name, balance, QDateTime::currentDateTime()));
    }
    // The message depends on the session's hyjf_SMS switch and needs the member's row as it stands
    // after the booking. If the read fails or finds no row, no message is sent and the dialog
    // still closes.
    if (s.hyjf_SMS) {
        DataSet member;
        if (Select_SQL(members::memberAfterTopUpSql(m_code), member) && !member.isEmpty())
            SMS_Send_ts(members::topUpSms(t, member, s.hyjf_nr));
    }
    accept();
    return true;
}

bool TF_M_Money::onF5()
{
    // The result of confirm() is dropped: F5 counts as handled even when the top-up was refused or
    // declined.
    confirm();
    return true;
}

// ---- the bonus tier editor

TF_hyczyh::TF_hyczyh(QWidget* parent, qint64 tag)
    : FormBase(QStringLiteral("F_hyczyh"), QStringLiteral("储值优惠"), parent), m_tag(tag)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("优惠名称："), this), 0, 0, Qt::AlignRight);
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("储值金额："), this), 1, 0, Qt::AlignRight);
    Edit2 = moneyBox(this, QStringLiteral("Edit2"));
    // Starting at 0.00 gives both amounts a valid number, so a tier can be saved with one of them
    // untouched.
    Edit2->setText(QStringLiteral("0.00"));
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("赠送金额："), this), 2, 0, Qt::AlignRight);
    Edit3 = moneyBox(this, QStringLiteral("Edit3"));
    Edit3->setText(QStringLiteral("0.00"));
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 2, 2);
    Label_Note = makeLabel(this, QStringLiteral("Label_Note"),
                           QStringLiteral("提示：在会员储值时，系统会自动计算出赠送\r\n金额。"));
    Label_Note->setStyleSheet(QStringLiteral("color: #c00000;"));
    grid->addWidget(Label_Note, 3, 0, 1, 3);
    auto* row = new QHBoxLayout;
    row->addStretch();
    Button1 = makeButton(this, QStringLiteral("Button1"), QStringLiteral("保存"));
    Button2 = makeButton(this, QStringLiteral("Button2"), QStringLiteral("退出"));
    row->addWidget(Button1);
    row->addWidget(Button2);
    grid->addLayout(row, 4, 0, 1, 3);
    setEnterChain({Edit1, Edit2, Edit3}, Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { save(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks the name and then both amounts before the statement is built, and the first box that
// fails gets the focus. m_tag reaches tierSaveSql() unchanged from the constructor, so the
// caller's value goes into the statement.
bool TF_hyczyh::save()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::info(QStringLiteral("优惠名称不能为空！"));
        Edit1->setFocus();
        return false;
    }
    // amountOf() would turn unreadable text into 0, so both boxes are tested before it supplies
    // the amounts for the statement.
    for (NumericEdit* box : {Edit2, Edit3})
        if (!members::amountEntry(box->text())) {
            ui::info(members::kBadAmount);
            box->setFocus();
            return false;
        }
    const QString description = members::tierDescription(Edit2->text(), Edit3->text());
    // A refused statement (told by the gateway) keeps the editor open with what was typed.
    if (!Exec_SQL(members::tierSaveSql(m_tag, name, amountOf(Edit2->text()), amountOf(Edit3->text()), description)))
        return false;
    accept();
    return true;
}

// ---- the window

TF_member_hycz::TF_member_hycz(QWidget* parent)
    : FormBase(QStringLiteral("F_member_hycz"), QStringLiteral("会员储值管理"), parent)
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    TabSheet1 = new MemberListPage(PageControl1, QStringLiteral("会员储值"));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new TopUpHistoryPage(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("会员储值"));
    PageControl1->addTab(TabSheet2, QStringLiteral("会员储值查询"));
    Button_TopUp = makeButton(TabSheet1, QStringLiteral("Button_TopUp"), QStringLiteral("会员储值"));
    TabSheet1->Commands->addWidget(Button_TopUp);
    // Menu, button and double click share topUp(), so the row and rights checks hold for all three
    // ways in.
    TabSheet1->PopupMenu1->addAction(QStringLiteral("会员储值"), this, [this] { topUp(); });
    connect(Button_TopUp, &QPushButton::clicked, this, [this] { topUp(); });
    // The clicked index is ignored: topUp() works on the dataset's current row.
    connect(TabSheet1->DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { topUp(); });
    connect(TabSheet1, &MemberListPage::exitRequested, this, [this] { onEscape(); });
    resize(1000, 600);
    SetDBGrid(this);
    KeepGridLayouts(this);
}

bool TF_member_hycz::topUp()
{
    if (!TabSheet1->hasRow()) return false;
    if (!TestRight(rights::MemberStoredValue)) return false;
    // A reference, not a copy: the values are read from the current row before the dialog opens,
    // and refresh() runs after the last use.
    const DataSet& row = TabSheet1->CDS;
    TF_M_Money dialog(this);
    dialog.setMember(row.value(QStringLiteral("M_ID")).toString(), row.value(QStringLiteral("M_Name")).toString(),
                     row.value(QStringLiteral("M_Type")).toString(), row.value(QStringLiteral("M_Money")).toCurrency());
    if (showTopUp(dialog) != QDialog::Accepted) return false;
    // Reloads the list so that the new balance can appear; a cancelled dialog has returned above
    // and skips this.
    TabSheet1->refresh();
    return true;
}

}   // namespace qm
