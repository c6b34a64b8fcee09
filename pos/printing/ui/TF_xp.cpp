/*
 * Builds the workstation settings dialog and applies the saved colour and window mode to the main
 * window. Controls are created and connected first, then loaded from SysSetup.ini: section F_xp
 * holds the receipt mode and display port, section POS the look of the main window. A click on a
 * receipt mode is stored immediately, while the port and the window settings wait for their save
 * buttons or F4 and F6. m_displayOpen records whether this dialog has opened the customer display,
 * and every path that closes the port tests it. showMainWindow reads the same POS keys with the
 * same defaults as the dialog.
 */
#include "pos/printing/ui/TF_xp.h"

#include "pos/data/PosState.h"
#include "pos/display/COM_KX.h"
#include "pos/printing/PosReceipts.h"
#include "pos/printing/tr/TRControls.h"
#include "pos/printing/ui/PaymentSetup.h"
#include "pos/printing/ui/TF_PrintStyle.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/report/widgets/ReportDesigner.h"
#include "platform/types/Format.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::pos {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
// Serves both as the dialog's name and as its ini section, so changing it would lose the stored
// receipt mode and port.
const QString kSection = QStringLiteral("F_xp");
const QString kPos = QStringLiteral("POS");

TTRLabel* link(QWidget* parent, const QString& name, const char* text)
{
    auto* l = new TTRLabel(u8(text), parent);
    l->setObjectName(name);
    l->HotLink = true;
    l->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    return l;
}

}   // namespace

TF_xp::TF_xp(QWidget* parent) : PosDialog(kSection, u8("小票或其它设置"), parent)
{
    build();
    load();
}

// Covers a dialog destroyed without passing through done(). After done() the flag is already
// false, so the port is not closed twice.
TF_xp::~TF_xp()
{
    if (m_displayOpen) COM_Close();
}

void TF_xp::build()
{
    auto* outer = new QVBoxLayout(this);

    // Receipt modes and the designers beside them
    auto* receipts = new QGroupBox(u8("小票设置"), this);
    auto* rg = new QGridLayout(receipts);
    const char* const captions[] = {"不打印小票", "使用76小票样式", "使用票据样式", "使用POS58小票"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* r = makeRadioButton(this, QStringLiteral("RadioButton%1").arg(i + 1), u8(captions[i]));
        // The group id, 0 to 3, is the value stored in the ini file, while the object names run
        // from 1 to 4: the 58 mm mode is RadioButton4 but is stored as 3. Reordering the captions
        // would change the meaning of saved settings.
        group->addButton(r, i);
        m_modes << r;
        rg->addWidget(r, i, 0);
    }
    // idClicked comes from clicks and not from setChecked, so load() can select the stored mode
    // without writing it back. All modes share the one key RadioButton1.
    connect(group, &QButtonGroup::idClicked, this, [](int mode) {
        IniFile ini = IniFile::sysSetup();
        ini.writeInteger(kSection, QStringLiteral("RadioButton1"), mode);
    });
    auto* design76 = link(this, QStringLiteral("Label_Design76"), "设计小票样式");
    auto* designBill = link(this, QStringLiteral("Label_DesignBill"), "设计票据样式");
    auto* design58 = link(this, QStringLiteral("Label_Design58"), "设计小票样式");
    rg->addWidget(design76, 1, 1);
    rg->addWidget(designBill, 2, 1);
    rg->addWidget(design58, 3, 1);
    rg->setColumnStretch(2, 1);
    connect(design76, &TTRLabel::clicked, this, [this] { openTemplateDesigner(1); });
    connect(designBill, &TTRLabel::clicked, this, [this] { openTemplateDesigner(2); });
    connect(design58, &TTRLabel::clicked, this, &TF_xp::openTextDesigner);
    outer->addWidget(receipts);

    // Customer display
    auto* display = new QGroupBox(u8("客显设置"), this);
    auto* dg = new QGridLayout(display);
    m_port = makeComboBox(this, QStringLiteral("COM_KX"));
    m_port->addItem(u8("不使用客显"));
    // The list index doubles as the port number: index 0 is no display and index 3 is COM3. The
    // same index is saved and handed to COM_Open, so no entry may be inserted or moved.
    for (int i = 1; i <= 9; ++i) m_port->addItem(QStringLiteral("COM%1").arg(i));
    m_port->addItem(QStringLiteral("CM10"));
    dg->addWidget(new QLabel(u8("客显端口："), this), 0, 0);
    dg->addWidget(m_port, 0, 1, 1, 2);
    const char* const rows[] = {"单    价：", "总    计：", "收    款：", "找    零："};
    for (int i = 0; i < 4; ++i) {
        auto* amount = makeNumericEdit(this, QStringLiteral("Edit_KX%1").arg(i + 1), 2, true);
        amount->setText(QStringLiteral("0.00"));
        m_amounts << amount;
        auto* test = new QPushButton(u8("测试"), this);
        test->setObjectName(QStringLiteral("Button_KX%1").arg(i + 1));
        // Push buttons in a dialog are auto-default in Qt, so without this Enter in an amount box
        // could press one of them.
        test->setAutoDefault(false);
        dg->addWidget(new QLabel(u8(rows[i]), this), i + 1, 0);
        dg->addWidget(amount, i + 1, 1);
        dg->addWidget(test, i + 1, 2);
        // States count from 1 and m_amounts from 0; testDisplay subtracts the one again.
        connect(test, &QPushButton::clicked, this, [this, i] { testDisplay(i + 1); });
    }
    auto* saveF4 = new QPushButton(u8("保存(F4)"), this);
    saveF4->setObjectName(QStringLiteral("Button_F4"));
    saveF4->setAutoDefault(false);
    dg->addWidget(saveF4, 5, 2);
    connect(saveF4, &QPushButton::clicked, this, &TF_xp::saveDisplay);
    // Connected after the entries are added, because the first addItem makes index 0 current and
    // would already call portChanged.
    connect(m_port, &QComboBox::currentIndexChanged, this, &TF_xp::portChanged);
    outer->addWidget(display);

    // Main window
    auto* other = new QGroupBox(u8("其它设置(以下设置重启后后效)"), this);
    auto* og = new QGridLayout(other);
    // The four radio buttons share one box, where Qt would let just one of them be checked. Two
    // groups make colour and mode independent choices.
    auto* colours = new QButtonGroup(this);
    auto* modes = new QButtonGroup(this);
    m_blackWhite = makeRadioButton(this, QStringLiteral("RadioButton_hb"), u8("黑白"));
    m_colour = makeRadioButton(this, QStringLiteral("RadioButton_cs"), u8("彩色"));
    m_window = makeRadioButton(this, QStringLiteral("RadioButton_ck"), u8("窗口模式"));
    m_fullScreen = makeRadioButton(this, QStringLiteral("RadioButton_qp"), u8("全屏模式"));
    colours->addButton(m_blackWhite);
    colours->addButton(m_colour);
    modes->addButton(m_window);
    modes->addButton(m_fullScreen);
    og->addWidget(new QLabel(u8("主窗口颜色："), this), 0, 0);
    og->addWidget(m_blackWhite, 0, 1);
    og->addWidget(m_colour, 0, 2);
    og->addWidget(new QLabel(u8("主窗口模式："), this), 1, 0);
    og->addWidget(m_window, 1, 1);
    og->addWidget(m_fullScreen, 1, 2);
    auto* saveF6 = new QPushButton(u8("保存(F6)"), this);
    saveF6->setObjectName(QStringLiteral("Button_F6"));
    saveF6->setAutoDefault(false);
    og->addWidget(saveF6, 1, 3);
    og->setColumnStretch(3, 1);
    connect(saveF6, &QPushButton::clicked, this, &TF_xp::saveWindow);
    outer->addWidget(other);

    // Payments
    auto* payments = new QGroupBox(u8("在线支付"), this);
    auto* pl = new QHBoxLayout(payments);
    auto* pay = new QPushButton(u8("在线支付设置"), this);
    pay->setObjectName(QStringLiteral("Button_PaySetup"));
    pay->setAutoDefault(false);
    pl->addWidget(pay);
    pl->addStretch();
    connect(pay, &QPushButton::clicked, this, &TF_xp::paymentSetup);
    outer->addWidget(payments);
}

void TF_xp::load()
{
    const IniFile ini = IniFile::sysSetup();
    const int mode = ini.readInteger(kSection, QStringLiteral("RadioButton1"), 0);
    // A stored number outside 0 to 3 leaves all modes unchecked.
    if (mode >= 0 && mode < m_modes.size()) m_modes[mode]->setChecked(true);
    const int port = ini.readInteger(kSection, QStringLiteral("COM_KX"), 0);
    // A stored port beyond the list falls back to 0, no display.
    const int index = port >= 0 && port < m_port->count() ? port : 0;
    {
        // The signal is blocked and portChanged called by hand, so it runs exactly once: for a
        // stored port of 0 the index would not change and no signal would come, for another port
        // it would run twice.
        const QSignalBlocker quiet(m_port);
        m_port->setCurrentIndex(index);
    }
    portChanged(index);
    (ini.readInteger(kPos, QStringLiteral("ys"), 0) == 1 ? m_blackWhite : m_colour)->setChecked(true);
    (ini.readInteger(kPos, QStringLiteral("ms"), 1) != 0 ? m_fullScreen : m_window)->setChecked(true);
}

void TF_xp::openTextDesigner()
{
    TF_PrintStyle designer(this);
    designer.exec();
}

void TF_xp::openTemplateDesigner(int zt)
{
    if (!TestPosRight(rights::PosReceiptSettings)) return;
    report::ReportDesigner designer(receiptTemplatePath(zt), this);
    // A template that failed to load is reported with its own error text and the designer is never
    // opened on it.
    if (!designer.isLoaded()) {
        ui::info(designer.loadError());
        return;
    }
    designer.exec();
}

void TF_xp::portChanged(int index)
{
    // The old port is released before the new one is opened. The flag becomes true only when a
    // port is chosen and COM_Open succeeds, so a failed open is not followed by a close.
    if (m_displayOpen) COM_Close();
    m_displayOpen = index > 0 && COM_Open(index, kDisplayBaud);
}

void TF_xp::testDisplay(int state)
{
    // state is 1 to 4, the row of the test button. With no display chosen the test does nothing,
    // and text that is not a number is sent as 0.
    if (m_port->currentIndex() <= 0) return;
    const double amount = fmt::parseNumber(m_amounts[state - 1]->text()).value_or(0);
    COM_Data(state, amount);
}

void TF_xp::saveDisplay()
{
    IniFile ini = IniFile::sysSetup();
    // Stores the choice itself, whether or not the port could be opened.
    ini.writeInteger(kSection, QStringLiteral("COM_KX"), m_port->currentIndex());
    ui::info(QStringLiteral("保存成功！"));
}

void TF_xp::saveWindow()
{
    IniFile ini = IniFile::sysSetup();
    // ys is 1 for black and white and 0 for colour; ms is 0 for a window and 1 for full screen.
    // load() and showMainWindow rely on the same coding.
    ini.writeInteger(kPos, QStringLiteral("ys"), m_blackWhite->isChecked() ? 1 : 0);
    ini.writeInteger(kPos, QStringLiteral("ms"), m_window->isChecked() ? 0 : 1);
    ui::info(QStringLiteral("保存成功！"));
}

void TF_xp::paymentSetup()
{
    if (pub().U_Name != kAdminName) {
        ui::info(QStringLiteral("只能“admin”用户才有权限设置该功能！"));
        return;
    }
    openPaymentSetup(this);
}

bool TF_xp::functionKey(int key)
{
    // True tells the caller that the key is used up; other keys are reported as not handled.
    if (key == Qt::Key_F4) {
        saveDisplay();
        return true;
    }
    if (key == Qt::Key_F6) {
        saveWindow();
        return true;
    }
    return false;
}

void TF_xp::done(int result)
{
    // The port is released before the base class ends the dialog, and the flag is cleared so the
    // destructor leaves the port alone.
    if (m_displayOpen) COM_Close();
    m_displayOpen = false;
    PosDialog::done(result);
}

void showMainWindow(QWidget& window)
{
    const IniFile ini = IniFile::sysSetup();
    // The palette is set for the whole application before the window is first shown, so later
    // dialogs take the same look. Any value other than 1 leaves the default palette.
    if (ini.readInteger(kPos, QStringLiteral("ys"), 0) == 1) {
        // Black on white, black selections: for monochrome and low-contrast counter screens.
        QPalette p;
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
            p.setColor(role, Qt::white);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, Qt::black);
        p.setColor(QPalette::Highlight, Qt::black);
        p.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(p);
    }
    // Window mode still fills the desktop: the window is maximized but keeps its frame.
    if (ini.readInteger(kPos, QStringLiteral("ms"), 1) != 0) window.showFullScreen();
    else window.showMaximized();
}

}   // namespace qm::pos
