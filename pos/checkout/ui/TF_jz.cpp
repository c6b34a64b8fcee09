/*
 * Lets the cashier split the amount to collect over the payment fields and take channel payments
 * before the sale is settled. The figures live in the amounts object: typing goes through typed()
 * into it, and showAmounts() writes its results back to the fields and total labels. start() must
 * run before the window is used, since it opens amounts and restores payments kept from an earlier
 * opening. A channel payment is made only while Fkfs_Zt is kMixedPayment; one that covers the rest
 * changes that state and so shuts out further charges, while a partial one only locks its own
 * field. confirm() is the way to acceptance, and it closes the window only when amounts.check()
 * has no refusal.
 */
#include "pos/checkout/ui/TF_jz.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/data/PosState.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace qm::pos {

namespace {

using Wallet = PaymentChannels::Wallet;

QString money(Currency c) { return c.toFixed(2); }

// Text that does not parse counts as zero, so a half-typed entry such as a lone sign never stops
// the calculation.
Currency amountOf(const NumericEdit* e) { return Currency::parse(e->text()).value_or(Currency()); }

QLabel* bigLabel(QWidget* parent, const QString& name)
{
    QLabel* l = makeLabel(parent, name, QStringLiteral("0.00"));
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(150);
    return l;
}

// Up and Down walk these; the stored value is left out while it is disabled.
constexpr PayField kUpDownOrder[] = {PayField::Cash,   PayField::StoredValue, PayField::BankCard,
                                     PayField::Alipay, PayField::WeChat,      PayField::Discount};

}   // namespace

TF_jz::TF_jz(QWidget* parent)
    : PosDialog(QStringLiteral("F_jz"), QStringLiteral("结帐窗口(结账快捷键：F5或小键盘+)"), parent)
{
    // edit points at the named member, so one pass of the loop sets both that member and the
    // m_edits slot to the same widget.
    struct FieldRow {
        PayField field;
        const char* name;
        const char* caption;
        NumericEdit** edit;
    };
    // The order of these rows is the order on the screen only. m_edits is indexed by the field
    // value, so rows can be moved here without upsetting the lookups.
    const FieldRow rows[] = {
        {PayField::Cash, "AdvEdit_xj", "现金付款", &AdvEdit_xj},
        {PayField::StoredValue, "AdvEdit_czk", "储值卡付款", &AdvEdit_czk},
        {PayField::BankCard, "AdvEdit_xyk", "信用卡付款", &AdvEdit_xyk},
        {PayField::Discount, "AdvEdit_yh", "优惠金额", &AdvEdit_yh},
        {PayField::Alipay, "AdvEdit_zfb", "支付宝付款", &AdvEdit_zfb},
        {PayField::WeChat, "AdvEdit_wx", "微信付款", &AdvEdit_wx},
        {PayField::Voucher, "AdvEdit_djq", "代金券付", &AdvEdit_djq},
        {PayField::Points, "AdvEdit_jf", "积分付款", &AdvEdit_jf},
        {PayField::ScanPay, "AdvEdit_Sb", "扫呗支付", &AdvEdit_Sb},
    };
    auto* page = new QVBoxLayout(this);

    auto* shown = new QGridLayout;
    const struct {
        const char* caption;
        QLabel** label;
        const char* name;
    } totals[] = {{"应收金额：", &Label_ys, "Label_ys"},
                  {"实收金额：", &Label_ss, "Label_ss"},
                  {"优惠金额：", &Label_yh, "Label_yh"},
                  {"找零金额：", &Label_zl, "Label_zl"}};
    int t = 0;
    for (const auto& row : totals) {
        // Two caption and value pairs go on each grid row: t = 1 gives row 0, columns 2 and 3, and
        // t = 2 gives row 1, columns 0 and 1.
        shown->addWidget(new QLabel(QString::fromUtf8(row.caption), this), t / 2, (t % 2) * 2);
        *row.label = bigLabel(this, QString::fromLatin1(row.name));
        shown->addWidget(*row.label, t / 2, (t % 2) * 2 + 1);
        ++t;
    }
    page->addLayout(shown);

    auto* fields = new QGridLayout;
    auto* other = new QGroupBox(QStringLiteral("其它支付"), this);
    other->setObjectName(QStringLiteral("GroupBox_qt"));
    auto* otherGrid = new QGridLayout(other);
    // r counts the rows of the main grid and o those of the group box, so each grid fills without
    // gaps although the table mixes the two.
    int r = 0, o = 0;
    for (const FieldRow& row : rows) {
        NumericEdit* e = makeAmountEdit(this, QString::fromLatin1(row.name));
        e->setEmptyText(QStringLiteral("0.00"));
        e->setText(QStringLiteral("0.00"));
        e->setMinimumWidth(160);
        e->installEventFilter(this);
        *row.edit = e;
        // The slot must be filled for fieldOf() to recognise the widget; an edit missing from
        // m_edits would get neither hints nor Enter and arrow handling.
        m_edits[std::size_t(row.field)] = e;
        const PayField f = row.field;
        // textEdited is emitted for the user's typing but not for setText(), so showAmounts() can
        // rewrite the fields without coming back into typed(). f is captured by value because the
        // lambda outlives the loop.
        connect(e, &QLineEdit::textEdited, this, [this, f] { typed(f); });
        auto* caption = new QLabel(QString::fromUtf8(row.caption), this);
        auto* line = new QHBoxLayout;
        line->addWidget(e, 1);
        const bool groupedOther = f == PayField::Voucher || f == PayField::Points || f == PayField::ScanPay;
        if (f == PayField::Alipay)
            line->addWidget(Button_zfb = makeButton(this, QStringLiteral("Button_zfb"), QStringLiteral("扫码")));
        if (f == PayField::WeChat)
            line->addWidget(Button_wx = makeButton(this, QStringLiteral("Button_wx"), QStringLiteral("扫码")));
        if (f == PayField::ScanPay)
            line->addWidget(Button_Sb = makeButton(other, QStringLiteral("Button_Sb"), QStringLiteral("扫码(F8)")));
        if (groupedOther) {
            // Both were created as children of the window and have to move into the group box,
            // whose layout places them. The event filter and the signal connection survive the
            // change of parent.
            caption->setParent(other);
            e->setParent(other);
            otherGrid->addWidget(caption, o, 0);
            otherGrid->addLayout(line, o++, 1);
        } else {
            fields->addWidget(caption, r, 0);
            fields->addLayout(line, r++, 1);
        }
    }
    AdvEdit_jf->setToolTip(QStringLiteral("直接输入消费金额，系统会扣除该会员相应的积分。"));
    page->addLayout(fields);
    page->addWidget(other);

    Label_ts = makeLabel(this, QStringLiteral("Label_ts"));
    Label_ts->setWordWrap(true);
    Label_ts->setStyleSheet(QStringLiteral("color: #b00000"));
    // Room for two wrapped lines is set aside, and kept while the label is hidden, so the buttons
    // below do not jump as hints come and go with the focus.
    Label_ts->setMinimumHeight(Label_ts->fontMetrics().lineSpacing() * 2 + 4);
    Label_ts->setText(QString());
    QSizePolicy keepRoom = Label_ts->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    Label_ts->setSizePolicy(keepRoom);
    Label_ts->hide();
    page->addWidget(Label_ts);

    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("保存后打印小票"), true);
    loadLastChoices({CheckBox1});
    // clicked comes from the user's own action and not from setChecked(), so restoring the stored
    // choice does not cause it to be saved again.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox1}); });
    page->addWidget(CheckBox1);

    Button_qt1 = makeButton(this, QStringLiteral("Button_qt1"), QStringLiteral("其它支付1(F8)"));
    Button_qt2 = makeButton(this, QStringLiteral("Button_qt2"), QStringLiteral("其它支付(F9)"));
    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定(F5)"));
    Button_Cancel = makeButton(this, QStringLiteral("Button_Cancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_qt1);
    buttons->addWidget(Button_qt2);
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    page->addLayout(buttons);

    connect(Button_OK, &QPushButton::clicked, this, &TF_jz::confirm);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_zfb, &QPushButton::clicked, this, [this] { payByLibrary(Wallet::Alipay); });
    connect(Button_wx, &QPushButton::clicked, this, [this] { payByLibrary(Wallet::WeChat); });
    connect(Button_Sb, &QPushButton::clicked, this, &TF_jz::scanPay);
    connect(Button_qt1, &QPushButton::clicked, this, [this] { payOther(1); });
    connect(Button_qt2, &QPushButton::clicked, this, [this] { payOther(2); });

    // Without an installed payments module the channel buttons are hidden and scan-pay is off;
    // a hidden scan button leaves its field the whole row.
    const PaymentChannels* channels = paymentChannels();
    Button_zfb->setVisible(channels && channels->walletScanShown(Wallet::Alipay));
    Button_wx->setVisible(channels && channels->walletScanShown(Wallet::WeChat));
    const bool scan = channels && channels->scanPayEnabled();
    AdvEdit_Sb->setEnabled(scan);
    Button_Sb->setEnabled(scan);
    Button_qt1->hide();
    Button_qt2->setVisible(channels != nullptr);
    // Without the discount right the field still takes focus and keeps its place in the keyboard
    // order, but it accepts no typing.
    AdvEdit_yh->setReadOnly(!posRightAllowed(posState().Posqx, rights::PosDiscountAmount.position));
}

bool TF_jz::printReceipt() const { return CheckBox1->isChecked(); }

// Order matters: open() sets the sale's figures, restore() applies the kept payments on top, and
// only then can showLocks() and showAmounts() read the result. keep may be null, in which case
// nothing is recorded; otherwise the pointer is held, not owned, and must stay valid as long as
// the window can take payments.
void TF_jz::start(const SettlementAmounts::Opening& opening, KeptPayments* keep)
{
    m_keep = keep;
    amounts.open(opening);
    if (keep) amounts.restore(*keep);
    showLocks();
    AdvEdit_czk->setEnabled(amounts.storedValueEnabled);
    AdvEdit_jf->setEnabled(amounts.pointsEnabled);
    Label_ys->setText(money(amounts.ysje));
    showAmounts();
    AdvEdit_xj->setFocus();
    AdvEdit_xj->selectAll();
}

// Gives the index of the payment field, or -1 for any other object. The callers use the sign to
// tell payment fields from the rest of the window.
int TF_jz::fieldOf(const QObject* o) const
{
    for (int i = 0; i < kPayFieldCount; ++i)
        if (m_edits[std::size_t(i)] == o) return i;
    return -1;
}

// Every keystroke recalculates. The field being typed in is left out of the refresh, or its text
// and cursor would be rewritten under the user; it gets its two decimals when the focus leaves it.
void TF_jz::typed(PayField f)
{
    amounts.set(f, amountOf(edit(f)));
    showAmounts(int(f));
}

// The default of -1 matches no index, so every field is rewritten. All three totals are read
// afresh from amounts, so none can lag behind a field.
void TF_jz::showAmounts(int except)
{
    for (int i = 0; i < kPayFieldCount; ++i)
        if (i != except) m_edits[std::size_t(i)]->setText(money(amounts.value(PayField(i))));
    Label_ss->setText(money(amounts.tendered()));
    Label_yh->setText(money(amounts.totalDiscount()));
    Label_zl->setText(money(amounts.change()));
}

// The record is made from the current state of amounts, so both callers set Fkfs_Zt and Fkbz
// before calling. Partial charges do not come through here; they push their own record with the
// part's amount and order.
void TF_jz::keepPayment(Currency charged)
{
    if (m_keep) m_keep->push_back(amounts.payment(charged));
}

// Returns true when there was a refusal, so a caller can stop at once. On the charging paths it
// runs before the channel is called, which means a refused amount never reaches the channel.
bool TF_jz::refuse(const std::optional<SettlementRefusal>& refusal)
{
    if (!refusal) return false;
    ui::info(refusal->message);
    edit(refusal->field)->setFocus();
    edit(refusal->field)->selectAll();
    return true;
}

void TF_jz::confirm()
{
    // The field being left is written back as "0.00" first.
    Button_OK->setFocus();
    if (refuse(amounts.check())) return;
    accept();
}

void TF_jz::payByLibrary(PaymentChannels::Wallet wallet)
{
    PaymentChannels* channels = paymentChannels();
    const PayField f = wallet == Wallet::Alipay ? PayField::Alipay : PayField::WeChat;
    const NumericEdit* field = edit(f);
    const QPushButton* button = wallet == Wallet::Alipay ? Button_zfb : Button_wx;
    // These conditions stop a second charge: a locked field has been paid already, and a state
    // other than kMixedPayment means one channel has taken the rest. isVisible() also keeps the
    // keyboard path closed when the scan button is not offered.
    if (!channels || !button->isVisible() || amounts.locked(f) || amounts.Fkfs_Zt != kMixedPayment) return;
    const Currency amount = amountOf(field);
    if (refuse(amounts.beforeCharge(f, amount))) return;
    // A remark left by an earlier attempt must not stay with this one, which may fail and return
    // below.
    amounts.Fkbz.clear();
    QString order;
    if (!channels->payByLibrary(this, wallet, amount, &order)) return;
    const int state = wallet == Wallet::Alipay ? kAlipayLibrary : kWeChatLibrary;
    // Charged less than is left to collect: that part of a mixed payment, never the whole amount.
    if (amount != Currency() && amount < amounts.leftToCharge()) {
        amounts.lockPaid(f, amount, order);
        if (m_keep) m_keep->push_back({state, amount, amounts.ssje, order, true});
        showLocks();
        showAmounts();
        return;
    }
    amounts.Fkfs_Zt = state;
    amounts.Fkbz = order;
    // Unlike payOther(), this path does not confirm: the window stays open with the channel
    // buttons off until the cashier accepts.
    keepPayment(amount);
    showLocks();
}

void TF_jz::payOther(int slot)
{
    PaymentChannels* channels = paymentChannels();
    if (!channels || amounts.Fkfs_Zt != kMixedPayment) return;
    amounts.Fkbz.clear();
    // There is no amount to type for these kinds: the channel is asked for all that is left to
    // charge, which is why success goes straight on to confirm().
    const Currency amount = amounts.leftToCharge();
    QString remark;
    if (!channels->payOther(this, slot, amount, &remark)) return;
    amounts.Fkfs_Zt = slot == 1 ? kOtherPayment1 : kOtherPayment2;
    amounts.Fkbz = remark;
    // The payment is recorded before confirm(), which may still refuse and leave the window open.
    // The money has been taken by then, so the record must not depend on the window closing.
    keepPayment(amount);
    confirm();
}

void TF_jz::scanPay()
{
    PaymentChannels* channels = paymentChannels();
    if (!channels || !Button_Sb->isEnabled() || amounts.locked(PayField::ScanPay) || amounts.Fkfs_Zt != kMixedPayment)
        return;
    // Pressing F8 or the button with no amount entered fills in the proposal first; an amount
    // already there is charged as it stands.
    if (amounts.value(PayField::ScanPay) == Currency()) {
        proposeScanPay();
        showAmounts();
    }
    const Currency amount = amounts.value(PayField::ScanPay);
    if (refuse(amounts.beforeCharge(PayField::ScanPay, amount))) return;
    QString order;
    if (!channels->scanPay(this, amount, &order)) return;
    // Paid: the amount counts from now on and can no longer be changed.
    amounts.lockPaid(PayField::ScanPay, amount, order);
    if (m_keep) m_keep->push_back({kScanPayDone, amount, amounts.ssje, order});
    showLocks();
    showAmounts();
}

// Works from the state in amounts, so it serves restored payments and new ones alike. It only
// turns buttons off, which leaves a button that the constructor disabled as it was.
void TF_jz::showLocks()
{
    for (PayField f : {PayField::Alipay, PayField::WeChat, PayField::ScanPay}) edit(f)->setReadOnly(amounts.locked(f));
    // Once a channel has taken the rest, no other may charge the customer again.
    const bool whole = amounts.Fkfs_Zt != kMixedPayment;
    if (whole || amounts.locked(PayField::ScanPay)) Button_Sb->setEnabled(false);
    if (whole || amounts.locked(PayField::Alipay)) Button_zfb->setEnabled(false);
    if (whole || amounts.locked(PayField::WeChat)) Button_wx->setEnabled(false);
    if (whole) Button_qt2->setEnabled(false);
}

void TF_jz::proposeScanPay()
{
    // What the charged parts leave; nothing charged: the whole amount to collect.
    const Currency charged = amounts.chargedParts();
    amounts.set(PayField::ScanPay, charged == Currency() ? amounts.ssje : amounts.leftToCharge());
}

bool TF_jz::functionKey(int) { return false; }

bool TF_jz::onF5()
{
    confirm();
    return true;
}

bool TF_jz::onF8()
{
    // The key counts as handled even when scan-pay is off, so it does not go on to do something
    // else.
    if (Button_Sb->isEnabled()) scanPay();
    return true;
}

bool TF_jz::onF9()
{
    if (Button_qt2->isVisible() && Button_qt2->isEnabled()) payOther(2);
    return true;
}

// Enter leads from cash through stored value, bank card, Alipay and WeChat to the discount and
// then the OK button. Where a wallet's scan button is shown, Enter in its field starts the charge
// instead of moving on. In voucher and points it is taken without effect.
bool TF_jz::onEnter(QWidget* focused)
{
    const int f = fieldOf(focused);
    if (f < 0) return PosDialog::onEnter(focused);
    auto go = [](QWidget* w) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    };
    switch (PayField(f)) {
    case PayField::Cash:
        go(AdvEdit_czk->isEnabled() ? AdvEdit_czk : AdvEdit_xyk);
        break;
    case PayField::StoredValue:
        go(AdvEdit_xyk);
        break;
    case PayField::BankCard:
        go(AdvEdit_zfb);
        break;
    case PayField::Alipay:
        if (Button_zfb->isVisible()) payByLibrary(Wallet::Alipay);
        else go(AdvEdit_wx);
        break;
    case PayField::WeChat:
        if (Button_wx->isVisible()) payByLibrary(Wallet::WeChat);
        else go(AdvEdit_yh);
        break;
    case PayField::Discount:
        go(Button_OK);
        break;
    case PayField::ScanPay:
        scanPay();
        break;
    case PayField::Voucher:
    case PayField::Points:
        break;
    }
    return true;
}

// The list is built at each key press because the stored value may be disabled. Without it, Down
// from cash (index 0) lands on the bank card at index 1. A step past either end, or from a field
// not in the list, leaves the focus where it is.
void TF_jz::moveUpDown(PayField from, int step)
{
    std::vector<PayField> order;
    for (PayField f : kUpDownOrder)
        if (f != PayField::StoredValue || AdvEdit_czk->isEnabled()) order.push_back(f);
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end()) return;
    const long next = long(at - order.begin()) + step;
    if (next < 0 || next >= long(order.size())) return;
    edit(order[std::size_t(next)])->setFocus();
    edit(order[std::size_t(next)])->selectAll();
}

bool TF_jz::eventFilter(QObject* watched, QEvent* event)
{
    const int f = fieldOf(watched);
    if (f >= 0 && event->type() == QEvent::FocusIn) {
        QString hint;
        switch (PayField(f)) {
        case PayField::StoredValue:
            hint = storedValueHint(amounts.knje);
            break;
        case PayField::Points:
            hint = pointsHint(amounts.hyjf, amounts.xfjf);
            break;
        case PayField::Discount:
            hint = discountHint(amounts.u_yhje, pub().U_Name);
            break;
        case PayField::ScanPay:
            // The proposal is made on entry, so it takes account of parts charged since the field
            // was last visited.
            proposeScanPay();
            showAmounts();
            break;
        default:
            break;
        }
        Label_ts->setText(hint);
        Label_ts->setVisible(!hint.isEmpty());
    } else if (f >= 0 && event->type() == QEvent::FocusOut) {
        Label_ts->hide();
        // Shows what amounts holds rather than what was typed: 12.5 held there appears as 12.50,
        // and unreadable text as the value it was taken for.
        edit(PayField(f))->setText(money(amounts.value(PayField(f))));
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isVisible()
               && (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // The keypad's plus confirms; the main keyboard's is a sign in an amount.
        if (ke->key() == Qt::Key_Plus && ke->modifiers().testFlag(Qt::KeypadModifier)) {
            confirm();
            return true;
        }
        // The arrows are consumed even when moveUpDown() finds nowhere to go, so they never reach
        // the edit itself.
        if (f >= 0 && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
            moveUpDown(PayField(f), ke->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return PosDialog::eventFilter(watched, event);
}

}   // namespace qm::pos
