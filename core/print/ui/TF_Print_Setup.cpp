/*
 * Builds the receipt settings dialog, fills it from SysSetup.ini and writes it back on save. The
 * printer box serves both for picking an installed queue and for typing an address or device path,
 * so its text is interpreted twice: load() decides whether a stored name can still be shown, and
 * chosenPrinter() decides whether the current text may be stored. save() asks chosenPrinter()
 * first and writes nothing when it refuses.
 */
#include "core/print/ui/TF_Print_Setup.h"

#include "core/forms/Widgets.h"
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/rawprint/RawPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm {

// Asks the machine for its queues, then leaves the work to the constructor below.
TF_Print_Setup::TF_Print_Setup(QWidget* parent) : TF_Print_Setup(rawprint::RawPrinter().installedPrinters(), parent) {}

TF_Print_Setup::TF_Print_Setup(const QStringList& printers, QWidget* parent)
    : FormBase(print::kReceiptSection, QStringLiteral("小票设置"), parent)
{
    // build() must run before load(), which writes into widgets that are null pointers until then.
    build(printers);
    load();
}

void TF_Print_Setup::build(const QStringList& printers)
{
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const auto label = [this](const QString& text) { return new QLabel(text, this); };

    // The queues of this machine to pick from; a network printer or a device is typed.
    m_printer = makeComboBox(this, QStringLiteral("Print_Name"), ComboStyle::DropDown);
    m_printer->addItems(printers);
    m_printer->setMinimumWidth(260);
    m_printer->lineEdit()->setPlaceholderText(QStringLiteral("选择打印机，或输入 IP:端口 / 设备路径"));
    m_printer->setToolTip(QStringLiteral("网络打印机输入“地址:端口”，如 192.168.1.50:9100；\n"
                                         "直接连接的打印机输入设备路径，如 /dev/usb/lp0"));
    grid->addWidget(label(QStringLiteral("选择打印机：")), 0, 0);
    grid->addWidget(m_printer, 0, 1, 1, 2);

    m_qx = makeCheckBox(this, QStringLiteral("qx"), QStringLiteral("打印小票时打开钱箱"));
    grid->addWidget(m_qx, 1, 1, 1, 2);

    m_kh = makeNumericEdit(this, QStringLiteral("kh"), 0, false);
    m_fs = makeNumericEdit(this, QStringLiteral("fs"), 0, false);
    m_kh->setMaximumWidth(48);
    m_fs->setMaximumWidth(48);
    auto* counts = new QHBoxLayout;
    counts->addWidget(label(QStringLiteral("小票结尾空")));
    counts->addWidget(m_kh);
    counts->addWidget(label(QStringLiteral("行")));
    counts->addSpacing(16);
    counts->addWidget(label(QStringLiteral("小票打印")));
    counts->addWidget(m_fs);
    counts->addWidget(label(QStringLiteral("份")));
    counts->addStretch();
    // The grid takes over the row layout, which was created without a parent; the same holds for
    // the buttons row below.
    grid->addLayout(counts, 2, 1, 1, 2);

    m_bt1 = makeEdit(this, QStringLiteral("bt1"));
    m_bt2 = makeEdit(this, QStringLiteral("bt2"));
    m_jz1 = makeEdit(this, QStringLiteral("jz1"));
    m_jz2 = makeEdit(this, QStringLiteral("jz2"));
    grid->addWidget(label(QStringLiteral("小票标题1：")), 3, 0);
    grid->addWidget(m_bt1, 3, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("小票标题2：")), 4, 0);
    grid->addWidget(m_bt2, 4, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("小票脚注1：")), 5, 0);
    grid->addWidget(m_jz1, 5, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("小票脚注2：")), 6, 0);
    grid->addWidget(m_jz2, 6, 1, 1, 2);

    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    // In a dialog push buttons are auto-default, so Enter in an edit could click one. Switching
    // that off on both buttons leaves Enter to the chain set at the end.
    m_save->setAutoDefault(false);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_exit);
    grid->addLayout(buttons, 7, 0, 1, 3);

    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // The order here is the path of the Enter key, ending on the save button; a new input has to
    // be added to the list to be part of it.
    setEnterChain({m_printer, m_qx, m_kh, m_fs, m_bt1, m_bt2, m_jz1, m_jz2}, m_save);
}

void TF_Print_Setup::load()
{
    const print::ReceiptSettings s = print::readReceiptSettings(IniFile::sysSetup());
    // A queue that is no longer installed is not chosen: the operator picks one again. A
    // network printer or a device was typed, and is shown as typed.
    const int index = s.Print_Name.isEmpty() ? -1 : m_printer->findText(s.Print_Name);
    // Index -1 selects nothing and clears the edit text, so no queue is picked by default.
    m_printer->setCurrentIndex(index);
    const auto typed = rawprint::Target::parse(s.Print_Name, nullptr);
    m_printer->setEditText(index < 0 && typed && typed->kind != rawprint::Target::Kind::Queue
                               ? s.Print_Name.trimmed()
                               : m_printer->currentText());
    m_bt1->setText(s.bt1);
    m_bt2->setText(s.bt2);
    m_jz1->setText(s.jz1);
    m_jz2->setText(s.jz2);
    m_qx->setChecked(s.qx);
    m_kh->setText(QString::number(s.kh));
    m_fs->setText(QString::number(s.fs));
}

std::optional<QString> TF_Print_Setup::chosenPrinter() const
{
    const QString text = m_printer->currentText().trimmed();
    // Text that matches a list entry is translated by printerOfEntry. Empty text skips this branch
    // and goes to the check below, which supplies the message for a refusal.
    if (!text.isEmpty() && m_printer->findText(text) >= 0) return print::printerOfEntry(text);
    QString why;
    const auto chosen = rawprint::checkedPrinterChoice(text, {}, &why);
    if (!chosen) {
        ui::messageBox(why, ui::kCaptionInfo, ui::Icon::Information);
        // After a refusal the text is selected, so the operator can type over it at once.
        m_printer->setFocus();
        m_printer->lineEdit()->selectAll();
    }
    return chosen;
}

bool TF_Print_Setup::save()
{
    // Resolved before the settings are collected, so a refusal leaves the ini file untouched and
    // the dialog open.
    const std::optional<QString> printer = chosenPrinter();
    if (!printer) return false;
    print::ReceiptSettings s;
    s.Print_Name = *printer;
    s.bt1 = m_bt1->text();
    s.bt2 = m_bt2->text();
    s.jz1 = m_jz1->text();
    s.jz2 = m_jz2->text();
    s.qx = m_qx->isChecked();
    s.kh = int(m_kh->value());
    s.fs = int(m_fs->value());
    // The ini is fetched anew here, and the settings are written as one set, not just the changed
    // fields.
    IniFile ini = IniFile::sysSetup();
    print::writeReceiptSettings(ini, s);
    ui::messageBox(QStringLiteral("保存成功！"), ui::kCaptionInfo, ui::Icon::Information);
    accept();
    return true;
}

}   // namespace qm
