/*
 * Builds the four settings tabs, fills them from the stored settings and writes them back once
 * they pass validation. Saving and both kinds of test payment go through validateAndWrite, which
 * gathers the widgets with typed, so a test first stores what is on the screen. A library test
 * finishes inside its call, while a scan test is handed to the window's one ScanPayAttempt, whose
 * paid signal brings the success message and which is stopped when the dialog finishes. The
 * numbers 0, 1 and 2 tie a channel tab to its amount box, code box and test button.
 */
#include "pos/payments/ui/TF_PaySetup.h"

#include "pos/payments/PaymentJournal.h"
#include "pos/payments/PaymentLibrary.h"
#include "pos/payments/ScanPayAttempt.h"
#include "pos/payments/ui/PaymentDialogs.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "core/util/DES.h"
#include "pos/printing/ui/PrinterList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::pos {
namespace {

// One source shared by all windows. It is a static inside a function, so it exists from the first
// call on, whoever makes it. The constructor reads it once, so a source set later affects only
// windows opened afterwards.
std::function<QStringList()>& printerSource()
{
    static std::function<QStringList()> source;
    return source;
}

const QString kDefaultTitle = QStringLiteral("云岚软件消费");

struct PayKind {
    const char* name;
    const char* code;
};
// The code travels as the combo box item's data and becomes pay_type in testScanPay; the name is
// only shown. The order here is the order in the list, and the first entry is preselected.
constexpr PayKind kPayKinds[] = {
    {"微信", "010"}, {"支付宝", "020"}, {"qq钱包", "060"}, {"京东钱包", "080"}, {"口碑", "090"}, {"银联二维码", "110"},
};

// The limit also holds for setText: Qt cuts a longer value, so text filled in by load is bound by
// it just like typed text.
QLineEdit* scrambledEdit(QWidget* parent, const QString& name, bool masked = false)
{
    QLineEdit* e = masked ? makePasswordEdit(parent, name) : makeEdit(parent, name);
    e->setMaxLength(int(kQmPayScrambledLength));
    return e;
}

}   // namespace

void TF_PaySetup::setPrinterListSource(std::function<QStringList()> source) { printerSource() = std::move(source); }

TF_PaySetup::TF_PaySetup(QWidget* parent)
    : FormBase(QStringLiteral("F_PaySetup"), QStringLiteral("支付设置"), parent), m_attempt(new ScanPayAttempt(this))
{
    auto* layout = new QVBoxLayout(this);
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // Adds the same amount and code rows to each channel page and fills slot i of the three
    // arrays, so it must run once for each of 0, 1 and 2 before the test buttons are connected
    // below. Object names count from one: slot 0 holds Edit_Je1, Edit_Code1 and Button_Test1.
    const auto testRow = [this](QWidget* page, QFormLayout* form, int i) {
        Edit_Je[i] = makeAmountEdit(page, QStringLiteral("Edit_Je%1").arg(i + 1));
        Edit_Je[i]->numericValidator()->setAllowSign(false);
        Edit_Je[i]->setText(QStringLiteral("0.01"));
        form->addRow(QStringLiteral("付款金额："), Edit_Je[i]);
        Edit_Code[i] = makeEdit(page, QStringLiteral("Edit_Code%1").arg(i + 1));
        Edit_Code[i]->setMaxLength(32);
        Button_Test[i] = makeDialogButton(page, QStringLiteral("Button_Test%1").arg(i + 1), QStringLiteral("测试支付"));
        auto* row = new QHBoxLayout;
        row->addWidget(Edit_Code[i], 1);
        row->addWidget(Button_Test[i]);
        form->addRow(QStringLiteral("扫描或输入付款码："), row);
    };

    // Alipay
    auto* alipay = new QWidget;
    auto* f1 = new QFormLayout(alipay);
    Zfb = makeCheckBox(alipay, QStringLiteral("Zfb"), QStringLiteral("启动支付宝支付功能"));
    Zfbzf = makeCheckBox(alipay, QStringLiteral("Zfbzf"), QStringLiteral("只使用支付宝结账功能，不启用扫码支付"));
    f1->addRow(Zfb);
    f1->addRow(Zfbzf);
    Zfb_Appid = scrambledEdit(alipay, QStringLiteral("Zfb_Appid"));
    f1->addRow(QStringLiteral("App ID："), Zfb_Appid);
    Zfb_subject = makeEdit(alipay, QStringLiteral("Zfb_subject"));
    Zfb_subject->setText(kDefaultTitle);
    f1->addRow(QStringLiteral("商品标题："), Zfb_subject);
    Zfb_private = makeEdit(alipay, QStringLiteral("Zfb_private"), {}, true);
    Button_Key = makeDialogButton(alipay, QStringLiteral("Button_Key"), QStringLiteral("选择..."));
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(Zfb_private, 1);
    keyRow->addWidget(Button_Key);
    f1->addRow(QStringLiteral("私钥文件："), keyRow);
    testRow(alipay, f1, 0);
    PageControl1->addTab(alipay, QStringLiteral("支付宝授权及配置"));

    // WeChat
    auto* wechat = new QWidget;
    auto* f2 = new QFormLayout(wechat);
    Wx = makeCheckBox(wechat, QStringLiteral("Wx"), QStringLiteral("启动微信支付功能"));
    WxZf = makeCheckBox(wechat, QStringLiteral("WxZf"), QStringLiteral("只使用微信结账功能，不启用扫码支付"));
    f2->addRow(Wx);
    f2->addRow(WxZf);
    Wx_APP_ID = scrambledEdit(wechat, QStringLiteral("Wx_APP_ID"));
    f2->addRow(QStringLiteral("公众号ID："), Wx_APP_ID);
    Wx_MCH_ID = scrambledEdit(wechat, QStringLiteral("Wx_MCH_ID"));
    f2->addRow(QStringLiteral("商 户 号："), Wx_MCH_ID);
    Wx_body = makeEdit(wechat, QStringLiteral("Wx_body"));
    Wx_body->setText(kDefaultTitle);
    f2->addRow(QStringLiteral("商品标题："), Wx_body);
    Wx_KEYID = scrambledEdit(wechat, QStringLiteral("Wx_KEYID"), true);
    f2->addRow(QStringLiteral("密钥(Key)："), Wx_KEYID);
    testRow(wechat, f2, 1);
    PageControl1->addTab(wechat, QStringLiteral("微信授权及配置"));

    // Scan-pay
    auto* scan = new QWidget;
    auto* f3 = new QFormLayout(scan);
    Sb = makeCheckBox(scan, QStringLiteral("Sb"), QStringLiteral("启动扫呗扫码支付"));
    f3->addRow(Sb);
    Sb_Shh = scrambledEdit(scan, QStringLiteral("Sb_Shh"));
    f3->addRow(QStringLiteral("商户号："), Sb_Shh);
    Sb_Zdh = scrambledEdit(scan, QStringLiteral("Sb_Zdh"));
    f3->addRow(QStringLiteral("终端号："), Sb_Zdh);
    Sb_Lp = scrambledEdit(scan, QStringLiteral("Sb_Lp"), true);
    f3->addRow(QStringLiteral("令  牌："), Sb_Lp);
    Sb_Spbt = makeEdit(scan, QStringLiteral("Sb_Spbt"));
    Sb_Spbt->setText(kDefaultTitle);
    f3->addRow(QStringLiteral("商品标题："), Sb_Spbt);
    ComboBox_Fkfs = makeComboBox(scan, QStringLiteral("ComboBox_Fkfs"));
    for (const PayKind& k : kPayKinds) ComboBox_Fkfs->addItem(QString::fromUtf8(k.name), QString::fromLatin1(k.code));
    f3->addRow(QStringLiteral("付款方式："), ComboBox_Fkfs);
    testRow(scan, f3, 2);
    auto* about = makeLabel(scan, QStringLiteral("Label_Sbsm"),
                            QStringLiteral("扫呗扫码支付需先开通扫呗商户账号。\n"
                                           "商户号、终端号和令牌由软件供应商提供。\n"
                                           "开通后请将三项参数填入上方并测试支付。\n"
                                           "如需开通请联系您的软件供应商。"));
    f3->addRow(about);
    PageControl1->addTab(scan, QStringLiteral("扫呗支付配置"));

    // Payment receipt
    auto* print = new QWidget;
    auto* f4 = new QFormLayout(print);
    Xp = makeCheckBox(print, QStringLiteral("Xp"), QStringLiteral("支付成功后打印小票"));
    f4->addRow(Xp);
    // An empty std::function must not be called, as that throws, so it is tested first and the
    // installed printers are used instead.
    const auto& source = printerSource();
    Print_Name = new PrinterList(source ? source() : installedReceiptPrinters(), print);
    Print_Name->setObjectName(QStringLiteral("Print_Name"));
    f4->addRow(QStringLiteral("选择打印机："), Print_Name);
    Qz = makeCheckBox(print, QStringLiteral("Qz"), QStringLiteral("自动切纸"));
    f4->addRow(Qz);
    Mdid = makeEdit(print, QStringLiteral("Mdid"));
    f4->addRow(QStringLiteral("门店代码："), Mdid);
    Mdmc = makeEdit(print, QStringLiteral("Mdmc"));
    f4->addRow(QStringLiteral("门店名称："), Mdmc);
    fs = new QSpinBox(print);
    fs->setObjectName(QStringLiteral("fs"));
    // The spin box clamps what load sets: a stored 0 shows as 1 and a stored 12 as 9, and typed
    // then returns the clamped number.
    fs->setRange(1, 9);
    auto* fsRow = new QHBoxLayout;
    fsRow->addWidget(new QLabel(QStringLiteral("打印"), print));
    fsRow->addWidget(fs);
    fsRow->addWidget(new QLabel(QStringLiteral("张小票"), print));
    fsRow->addStretch();
    f4->addRow(fsRow);
    kh = new QSpinBox(print);
    kh->setObjectName(QStringLiteral("kh"));
    kh->setRange(0, 50);
    auto* khRow = new QHBoxLayout;
    khRow->addWidget(new QLabel(QStringLiteral("小票结尾留"), print));
    khRow->addWidget(kh);
    khRow->addWidget(new QLabel(QStringLiteral("行空行"), print));
    khRow->addStretch();
    f4->addRow(khRow);
    PageControl1->addTab(print, QStringLiteral("打印设置"));

    Button_Save = makeDialogButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeDialogButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    layout->addLayout(buttons);

    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Test[0], &QPushButton::clicked, this, [this] { testLibrary(0); });
    connect(Button_Test[1], &QPushButton::clicked, this, [this] { testLibrary(1); });
    connect(Button_Test[2], &QPushButton::clicked, this, &TF_PaySetup::testScanPay);
    connect(Button_Key, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择私钥文件"), {},
                                                          QStringLiteral("SSL证书 (*.pem)"));
        // A cancelled file dialog returns an empty string, and the path chosen earlier then stays.
        if (!file.isEmpty()) Zfb_private->setText(file);
    });
    // The success of a scan test is reported here because it comes as a signal; testScanPay itself
    // only announces that the payment is under way.
    connect(m_attempt, &ScanPayAttempt::paid, this, [] { ui::info(QStringLiteral("支付成功！")); });
    // Saving and leaving both end in finished, so an attempt that is still running does not go on
    // behind a closed window.
    connect(this, &QDialog::finished, m_attempt, &ScanPayAttempt::stop);

    setMinimumWidth(520);
    // Comes last because it writes into widgets on all four pages, which must exist by then.
    load();
}

// Shows the stored settings. The check boxes of the channels are set in every case, but the fields
// of a channel are filled only while it is in use; otherwise they keep what the constructor gave
// them, such as the default title.
void TF_PaySetup::load()
{
    const QmPaySettings s = readPaySettings();
    Zfb->setChecked(s.Zfb);
    Zfbzf->setChecked(s.Zfbzf);
    // Both switches decide: with Zfb on and Zfbzf also on, the account fields are not filled,
    // since scanning is not used then.
    if (s.Zfb && !s.Zfbzf) {
        Zfb_Appid->setText(s.Zfb_Appid);
        Zfb_subject->setText(s.Zfb_subject);
        Zfb_private->setText(s.Zfb_private);
    }
    Wx->setChecked(s.Wx);
    WxZf->setChecked(s.WxZf);
    if (s.Wx && !s.WxZf) {
        Wx_APP_ID->setText(s.Wx_APP_ID);
        Wx_MCH_ID->setText(s.Wx_MCH_ID);
        Wx_body->setText(s.Wx_body);
        Wx_KEYID->setText(s.Wx_KEYID);
    }
    Sb->setChecked(s.Sb);
    if (s.Sb) {
        Sb_Shh->setText(s.Sb_Shh);
        Sb_Zdh->setText(s.Sb_Zdh);
        Sb_Lp->setText(s.Sb_Lp);
        Sb_Spbt->setText(s.Sb_Spbt);
    }
    Xp->setChecked(s.Xp);
    if (s.Xp) {
        Print_Name->setStoredPrinter(s.Print_Name);
        Qz->setChecked(s.Qz);
        Mdid->setText(s.Mdid);
        Mdmc->setText(s.Mdmc);
        fs->setValue(s.fs);
        kh->setValue(s.kh);
    } else {
        // With receipts switched off, the stored counts are passed over and the page offers one
        // copy and ten blank lines.
        fs->setValue(1);
        kh->setValue(10);
    }
    PageControl1->setCurrentIndex(0);
}

// Takes the texts exactly as typed, without trimming, and includes channels that are switched off.
// It checks nothing; validateAndWrite passes the result to validatePaySettings before writing it.
QmPaySettings TF_PaySetup::typed() const
{
    QmPaySettings s;
    s.Zfb = Zfb->isChecked();
    s.Zfbzf = Zfbzf->isChecked();
    s.Zfb_Appid = Zfb_Appid->text();
    s.Zfb_subject = Zfb_subject->text();
    s.Zfb_private = Zfb_private->text();
    s.Wx = Wx->isChecked();
    s.WxZf = WxZf->isChecked();
    s.Wx_APP_ID = Wx_APP_ID->text();
    s.Wx_MCH_ID = Wx_MCH_ID->text();
    s.Wx_body = Wx_body->text();
    s.Wx_KEYID = Wx_KEYID->text();
    s.Sb = Sb->isChecked();
    s.Sb_Shh = Sb_Shh->text();
    s.Sb_Zdh = Sb_Zdh->text();
    s.Sb_Lp = Sb_Lp->text();
    s.Sb_Spbt = Sb_Spbt->text();
    s.Xp = Xp->isChecked();
    // When the chooser yields no printer, the name becomes an empty string, so the validation
    // works on a plain string.
    s.Print_Name = Print_Name->chosenPrinter(nullptr).value_or(QString());
    s.Qz = Qz->isChecked();
    s.Mdid = Mdid->text();
    s.Mdmc = Mdmc->text();
    s.fs = fs->value();
    s.kh = kh->value();
    return s;
}

// The gate for save and both tests. A refusal returns before anything is written; true means that
// the settings on the screen have been stored.
bool TF_PaySetup::validateAndWrite()
{
    const QmPaySettings s = typed();
    if (const auto refusal = validatePaySettings(s)) {
        // The page is turned first, so that the field named in the message is visible and can take
        // the focus. The enum value is used directly as the tab index, so the order of the addTab
        // calls in the constructor must match PayPage.
        PageControl1->setCurrentIndex(int(refusal->page));
        // The chooser says why a typed printer cannot be used.
        if (refusal->field == Print_Name->objectName() && Print_Name->refuseChoice()) return false;
        ui::info(refusal->message);
        // The refusal names the widget by its object name, so renaming a widget in the constructor
        // without changing the validation would lose the focus step; the message would still
        // appear.
        if (auto* field = findChild<QWidget*>(refusal->field)) field->setFocus();
        return false;
    }
    const QString error = writePaySettings(s);
    if (!error.isEmpty()) {
        ui::info(error);
        // Any write error leads to the key file button on the first page, whatever page the user
        // was on.
        PageControl1->setCurrentIndex(int(PayPage::Alipay));
        Button_Key->setFocus();
        return false;
    }
    return true;
}

// The window closes only after a successful write. accept makes exec return Accepted, which
// openPaySetup reports as true.
bool TF_PaySetup::save()
{
    if (!validateAndWrite()) return false;
    ui::info(QStringLiteral("保存完成！"));
    accept();
    return true;
}

// Gives an amount only if the text parses and totalFee accepts it. Callers rely on the second
// check: testScanPay dereferences totalFee of this amount without asking again.
std::optional<Currency> TF_PaySetup::testAmount(int page) const
{
    const auto amount = Currency::parse(Edit_Je[page]->text().trimmed());
    if (!amount || !totalFee(*amount)) return std::nullopt;
    return amount;
}

void TF_PaySetup::testLibrary(int page)
{
    // The write comes before the other checks, so the settings stay stored even if the test stops
    // at a wrong amount or the user then leaves with Esc.
    if (!validateAndWrite()) return;
    const auto amount = testAmount(page);
    if (!amount) {
        ui::info(QStringLiteral("请输入正确的测试金额！"));
        Edit_Je[page]->setFocus();
        return;
    }
    const QString code = Edit_Code[page]->text().trimmed();
    if (code.isEmpty()) {
        ui::info(QStringLiteral("请输入或扫描支付码！"));
        Edit_Code[page]->setFocus();
        return;
    }
    PaymentLibrary* library = paymentLibrary();
    if (!library) {
        ui::info(kNoLibraryMessage);
        return;
    }
    // The order number is FB and the time to the second: 14:07:09 on 5 March 2024 gives
    // FB20240305140709, 16 characters.
    const QString order = QStringLiteral("FB") + payNow().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString operatorName = QStringLiteral("admin");
    const QString channel = page == 0 ? QStringLiteral("支付宝测试") : QStringLiteral("微信测试");
    // Journalled before the library is called, so a trace of the order remains even if the call
    // never returns. The second entry below carries the same order number and adds the outcome.
    journalPayment(channel, order, code, *amount, QStringLiteral("发起"), operatorName);
    int paid = 0;
    {
        // The block limits the busy cursor to the library call, so it is gone before the result
        // message opens. initialization_Pay and FreeDll bracket the one payment and must stay on
        // either side of it.
        const ui::BusyCursor busy;
        QString note;
        library->initialization_Pay();
        paid = page == 0 ? library->Zfb_Pay(code, order, operatorName, amount->toDouble(), &note)
                         : library->Wx_Pay(code, order, operatorName, amount->toDouble(), &note);
        library->FreeDll();
    }
    journalPayment(channel, order, code, *amount, paid ? QStringLiteral("成功") : QStringLiteral("失败"), operatorName);
    ui::info(paid ? QStringLiteral("支付成功！") : QStringLiteral("支付失败！"));
}

// Unlike testLibrary, this requires the channel's switch to be on and does not wait for the
// outcome: it assembles the request and leaves the rest to the attempt.
void TF_PaySetup::testScanPay()
{
    if (!validateAndWrite()) return;
    if (!Sb->isChecked()) {
        ui::info(QStringLiteral("请先启用扫呗扫码支付功能！"));
        return;
    }
    const auto amount = testAmount(2);
    if (!amount) {
        ui::info(QStringLiteral("请输入正确的测试金额！"));
        Edit_Je[2]->setFocus();
        return;
    }
    const QString code = Edit_Code[2]->text().trimmed();
    if (code.isEmpty()) {
        ui::info(QStringLiteral("请输入或扫描支付码！"));
        Edit_Code[2]->setFocus();
        return;
    }
    TsbPay p;
    p.pay_type = ComboBox_Fkfs->currentData().toString();
    p.terminal_trace = newTerminalTrace();
    p.auth_no = code;
    p.total_fee = *totalFee(*amount);
    p.merchant_no = Sb_Shh->text().trimmed();
    p.terminal_id = Sb_Zdh->text().trimmed();
    p.key_sign = Sb_Lp->text().trimmed();
    // An empty result means that no request could be put together from these values, so the
    // attempt is not started.
    if (Sb_Union(p).isEmpty()) {
        ui::info(QStringLiteral("整合数据出错！"));
        return;
    }
    // Only the waiting state is announced here; a message for success would double the one shown
    // by the paid signal.
    if (m_attempt->start(p, *amount, QStringLiteral("admin")) == kSbPaying)
        ui::info(QStringLiteral("支付中，请稍等！"));
}

bool TF_PaySetup::onEnter(QWidget* focused)
{
    // Enter in a code box starts that page's test at once, so a scanner that ends its code with
    // Enter needs no click. Returning true keeps the key from also moving the focus.
    for (int i = 0; i < 3; ++i) {
        if (focused == Edit_Code[i]) {
            if (i == 2) testScanPay();
            else testLibrary(i);
            return true;
        }
    }
    // Enter walks the fields of the page it is on.
    QWidget* page = PageControl1->currentWidget();
    // Rebuilt on each Enter because the user may have changed tabs since the last one. The fields
    // come in child order, which follows their creation in the constructor, so moving a creation
    // there also moves its place in the chain.
    QList<QWidget*> chain;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w)
             || qobject_cast<QSpinBox*>(w))
            && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !qobject_cast<QLineEdit*>(w->parentWidget()))
            chain.append(w);
    }
    // Has to be set before the base handler runs, or Enter would still follow the fields of the
    // page used before.
    setEnterChain(chain);
    return FormBase::onEnter(focused);
}

}   // namespace qm::pos
