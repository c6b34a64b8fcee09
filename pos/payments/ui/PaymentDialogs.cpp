#include "pos/payments/ui/PaymentDialogs.h"

#include "pos/payments/PaySettings.h"
#include "pos/payments/PaymentJournal.h"
#include "pos/payments/PaymentLibrary.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::pos {
namespace {

int s_closeMs = 2000;

const QString kAmountRefusal = QStringLiteral("付款金额必须大于0，且最多两位小数！");

QFont amountFont(QFont font)
{
    font.setPointSize(font.pointSize() + 8);
    font.setBold(true);
    return font;
}

bool digitsOnly(const QString& code)
{
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// What every code entry refuses before anything is charged; empty when the code will do.
QString codeRefusal(const QString& code, const QString& emptyText)
{
    if (code.isEmpty()) return emptyText;
    if (!digitsOnly(code) || code.size() > 32) return QStringLiteral("付款码只能是32位以内的数字！");
    return {};
}

QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

}   // namespace

QPushButton* makeDialogButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter belongs to the field chains, not to a default button.
    b->setAutoDefault(false);
    return b;
}

// ---- TF_Sbzf ----

void TF_Sbzf::setCloseDelayForTesting(int ms) { s_closeMs = ms; }

TF_Sbzf::TF_Sbzf(QWidget* parent)
    : PosDialog(QStringLiteral("F_Sbzf"), QStringLiteral("扫呗支付"), parent), m_attempt(new ScanPayAttempt(this))
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label_je = makeLabel(this, QStringLiteral("Label_je"), QStringLiteral("0.00"));
    Label_je->setFont(amountFont(Label_je->font()));
    form->addRow(QStringLiteral("支付金额："), Label_je);
    Edit_Code = makeEdit(this, QStringLiteral("Edit_Code"));
    Edit_Code->setMaxLength(32);
    form->addRow(QStringLiteral("扫付款码："), Edit_Code);
    layout->addLayout(form);
    RadioButton1 = makeRadioButton(this, QStringLiteral("RadioButton1"), QStringLiteral("支付宝扫码(F1)"));
    RadioButton2 = makeRadioButton(this, QStringLiteral("RadioButton2"), QStringLiteral("微信扫码(F2)"));
    RadioButton1->setChecked(true);
    RadioButton1->hide();
    RadioButton2->hide();
    Label_zt = makeLabel(this, QStringLiteral("Label_zt"), QStringLiteral("请扫码支付"));
    Label_zt->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label_zt);
    Button_Pay = makeDialogButton(this, QStringLiteral("Button_Pay"), QStringLiteral("付款"));
    Button_Exit = makeDialogButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    layout->addLayout(buttonRow(Button_Pay, Button_Exit));
    connect(Button_Pay, &QPushButton::clicked, this, &TF_Sbzf::pay);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_attempt, &ScanPayAttempt::paid, this, &TF_Sbzf::paid);
    connect(m_attempt, &ScanPayAttempt::stillPaying, this,
            [this] { Label_zt->setText(QStringLiteral("支付中，请稍等")); });
    connect(m_attempt, &ScanPayAttempt::refused, this, [this] { Label_zt->setText(QStringLiteral("请扫码支付")); });
    // No leaves without a result; the journal keeps the trace.
    connect(m_attempt, &ScanPayAttempt::abandoned, this, &QDialog::reject);
    // Leaving stops the poll: nothing is asked of the service after the dialog is gone.
    connect(this, &QDialog::finished, m_attempt, &ScanPayAttempt::stop);
    setMinimumWidth(380);
}

void TF_Sbzf::setXfje(Currency amount)
{
    m_xfje = amount;
    Label_je->setText(amount.toFixed(2));
}

void TF_Sbzf::showEvent(QShowEvent* event)
{
    PosDialog::showEvent(event);
    const QmPaySettings settings = readPaySettings();
    merchant_no = settings.Sb_Shh;
    terminal_id = settings.Sb_Zdh;
    key_sign = settings.Sb_Lp;
    Edit_Code->setFocus();
}

bool TF_Sbzf::functionKey(int key)
{
    if (key == Qt::Key_F1) {
        RadioButton1->setChecked(true);
        return true;
    }
    if (key == Qt::Key_F2) {
        RadioButton2->setChecked(true);
        return true;
    }
    return false;
}

bool TF_Sbzf::onEnter(QWidget* focused)
{
    if (focused == Edit_Code) {
        pay();
        return true;
    }
    return PosDialog::onEnter(focused);
}

QString TF_Sbzf::payType() const { return RadioButton2->isChecked() ? QStringLiteral("010") : QStringLiteral("020"); }

void TF_Sbzf::pay()
{
    if (m_done) return;
    const QString code = Edit_Code->text().trimmed();
    if (const QString refusal = codeRefusal(code, QStringLiteral("支付码不能为空！")); !refusal.isEmpty()) {
        ui::info(refusal);
        Edit_Code->setFocus();
        return;
    }
    const auto fee = totalFee(m_xfje);
    if (!fee) {
        ui::info(kAmountRefusal);
        return;
    }
    if (merchant_no.isEmpty() || terminal_id.isEmpty() || key_sign.isEmpty()) {
        ui::info(QStringLiteral("扫呗支付的商户号、终端号或令牌未设置，请在支付设置中设置！"));
        return;
    }
    if (code.startsWith(QLatin1Char('1'))) RadioButton2->setChecked(true);
    else if (code.startsWith(QLatin1Char('2'))) RadioButton1->setChecked(true);

    TsbPay p;
    p.pay_type = payType();
    p.terminal_trace = newTerminalTrace();
    p.auth_no = code;
    p.total_fee = *fee;
    p.merchant_no = merchant_no;
    p.terminal_id = terminal_id;
    p.key_sign = key_sign;
    if (Sb_Union(p).isEmpty()) {
        ui::info(QStringLiteral("整合数据出错！"));
        return;
    }
    switch (m_attempt->start(p, m_xfje, pub().U_Name)) {
    case kSbPaying:
        Label_zt->setText(QStringLiteral("支付中，请稍等"));
        break;
    case kSbUnknown:
        Label_zt->setText(QStringLiteral("支付结果未确认，正在查询，请稍等"));
        break;
    case kSbFailed:
        Label_zt->setText(QStringLiteral("请扫码支付"));
        break;
    default:
        break;
    }
}

void TF_Sbzf::paid(const QString& orderNumber)
{
    m_done = true;
    m_orderNumber = orderNumber;
    Label_zt->setText(QStringLiteral("支付成功！"));
    Button_Pay->setEnabled(false);
    Edit_Code->setEnabled(false);
    QTimer::singleShot(s_closeMs, this, &QDialog::accept);
}

// ---- TF_ZfbFk / TF_WxFk ----

LibraryPayDialog::LibraryPayDialog(Wallet wallet, QWidget* parent)
    : FormBase(wallet == Wallet::Alipay ? QStringLiteral("F_ZfbFk") : QStringLiteral("F_WxFk"),
               wallet == Wallet::Alipay ? QStringLiteral("支付宝付款") : QStringLiteral("微信付款"), parent),
      m_wallet(wallet)
{
    m_orderNumber = (wallet == Wallet::Alipay ? QStringLiteral("ZFK") : QStringLiteral("WFK"))
        + payNow().toString(QStringLiteral("yyyyMMddHHmmss"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label_je = makeLabel(this, QStringLiteral("Label_je"));
    Label_je->setFont(amountFont(Label_je->font()));
    form->addRow(QStringLiteral("付款金额："), Label_je);
    Label_ddh = makeLabel(this, QStringLiteral("Label_ddh"), m_orderNumber);
    form->addRow(QStringLiteral("订 单 号："), Label_ddh);
    Label_Code = makeLabel(this, QStringLiteral("Label_Code"), QStringLiteral("扫付款码："));
    Edit_Code = makeEdit(this, QStringLiteral("Edit_Code"));
    Edit_Code->setMaxLength(32);
    form->addRow(Label_Code, Edit_Code);
    layout->addLayout(form);
    Label_ts = makeLabel(this, QStringLiteral("Label_ts"),
                         wallet == Wallet::Alipay ? QStringLiteral("未启动支付宝扫码功能，请直接保存。")
                                                  : QStringLiteral("未启动微信扫码功能，请直接保存。"));
    layout->addWidget(Label_ts);
    Button_Save = makeDialogButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeDialogButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    layout->addLayout(buttonRow(Button_Save, Button_Exit));
    connect(Button_Save, &QPushButton::clicked, this, &LibraryPayDialog::save);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);

    const QmPaySettings settings = readPaySettings();
    m_notice = wallet == Wallet::Alipay ? settings.Zfbzf : settings.WxZf;
    Label_ts->setVisible(m_notice);
    Label_Code->setVisible(!m_notice);
    Edit_Code->setVisible(!m_notice);
    setMinimumWidth(380);
    setSsje({});
}

void LibraryPayDialog::setSsje(Currency amount)
{
    m_ssje = amount;
    Label_je->setText(amount.toFixed(2) + (m_wallet == Wallet::WeChat ? QStringLiteral("元") : QString()));
}

void LibraryPayDialog::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    if (!m_notice) Edit_Code->setFocus();
}

bool LibraryPayDialog::onEnter(QWidget* focused)
{
    if (focused == Edit_Code) {
        save();
        return true;
    }
    return FormBase::onEnter(focused);
}

bool LibraryPayDialog::onF5()
{
    save();
    return true;
}

void LibraryPayDialog::save()
{
    // Scanning not used: the customer paid outside the counter; the window books the amount.
    if (m_notice) {
        accept();
        return;
    }
    const QString code = Edit_Code->text().trimmed();
    if (const QString refusal = codeRefusal(code, QStringLiteral("付款码不能为空！")); !refusal.isEmpty()) {
        ui::info(refusal);
        Edit_Code->setFocus();
        return;
    }
    if (m_ssje.raw() == 0) {
        ui::info(QStringLiteral("付款金额不能为0！"));
        return;
    }
    if (!totalFee(m_ssje)) {
        ui::info(kAmountRefusal);
        return;
    }
    PaymentLibrary* library = paymentLibrary();
    if (!library) {
        ui::info(kNoLibraryMessage);
        return;
    }
    const QString channel = m_wallet == Wallet::Alipay ? QStringLiteral("支付宝") : QStringLiteral("微信");
    const QString operatorName = pub().U_Name;
    journalPayment(channel, m_orderNumber, code, m_ssje, QStringLiteral("发起"), operatorName);
    int paid = 0;
    {
        const ui::BusyCursor busy;
        QString note;
        library->initialization_Pay();
        paid = m_wallet == Wallet::Alipay
            ? library->Zfb_Pay(code, m_orderNumber, operatorName, m_ssje.toDouble(), &note)
            : library->Wx_Pay(code, m_orderNumber, operatorName, m_ssje.toDouble(), &note);
        library->FreeDll();
    }
    journalPayment(channel, m_orderNumber, code, m_ssje, paid ? QStringLiteral("成功") : QStringLiteral("失败"),
                   operatorName);
    if (paid) {
        ui::info(QStringLiteral("支付成功！"));
        accept();
        return;
    }
    ui::info(QStringLiteral("支付失败！"));
    Edit_Code->selectAll();
    Edit_Code->setFocus();
}

// ---- TF_Qtfk ----

TF_Qtfk::TF_Qtfk(QWidget* parent) : FormBase(QStringLiteral("F_Qtfk"), QStringLiteral("其它支付1"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label_fs = makeLabel(this, QStringLiteral("Label_fs"), QStringLiteral("其它支付1"));
    form->addRow(QStringLiteral("支付方式："), Label_fs);
    Label_je = makeLabel(this, QStringLiteral("Label_je"), QStringLiteral("0.00"));
    form->addRow(QStringLiteral("付款金额："), Label_je);
    Edit_bz = makeEdit(this, QStringLiteral("Edit_bz"));
    Edit_bz->setMaxLength(100);
    form->addRow(QStringLiteral("备注信息："), Edit_bz);
    layout->addLayout(form);
    Button_Save = makeDialogButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeDialogButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    layout->addLayout(buttonRow(Button_Save, Button_Exit));
    connect(Button_Save, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
    Edit_bz->setFocus();
}

void TF_Qtfk::setPayment(const QString& name, Currency amount)
{
    Label_fs->setText(name);
    Label_je->setText(amount.toFixed(2));
}

QString TF_Qtfk::remark() const { return Edit_bz->text(); }

bool TF_Qtfk::onEnter(QWidget* focused)
{
    if (focused == Edit_bz) {
        accept();
        return true;
    }
    return FormBase::onEnter(focused);
}

bool TF_Qtfk::onF5()
{
    accept();
    return true;
}

}   // namespace qm::pos
