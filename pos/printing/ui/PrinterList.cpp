/*
 * Implements an editable combo box whose text is either a listed print queue or a typed target.
 * Parsing and checking are left to the rawprint functions; the box decides what to show and when
 * to send the operator back.
 */
#include "pos/printing/ui/PrinterList.h"

#include "core/ui/UiService.h"
#include "platform/rawprint/RawPrinter.h"

#include <QLineEdit>

namespace qm::pos {

QStringList installedReceiptPrinters() { return rawprint::RawPrinter().installedPrinters(); }

PrinterList::PrinterList(const QStringList& installed, QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(installed);
    // Filling an empty combo box selects its first entry, which would look like a choice nobody
    // made.
    setCurrentIndex(-1);
    lineEdit()->setPlaceholderText(QStringLiteral("选择打印机，或输入 IP:端口 / 设备路径"));
    setToolTip(QStringLiteral("网络打印机输入“地址:端口”，如 192.168.1.50:9100；\n"
                              "直接连接的打印机输入设备路径，如 /dev/usb/lp0"));
}

void PrinterList::setStoredPrinter(const QString& stored)
{
    const QString text = stored.trimmed();
    const int index = text.isEmpty() ? -1 : findText(text);
    setCurrentIndex(index);
    if (index >= 0) return;
    // A name that parses as a queue but is not in the list is dropped here.
    const auto typed = rawprint::Target::parse(text, nullptr);
    setEditText(typed && typed->kind != rawprint::Target::Kind::Queue ? text : QString());
}

std::optional<QString> PrinterList::chosenPrinter(QString* why) const
{
    QStringList installed;
    // NoInsert keeps typed text out of the items, so they are still the installed queues.
    for (int i = 0; i < count(); ++i) installed << itemText(i);
    return rawprint::checkedPrinterChoice(currentText(), installed, why);
}

bool PrinterList::refuseChoice()
{
    QString why;
    if (chosenPrinter(&why)) return false;
    ui::messageBox(why, ui::kCaptionInfo, ui::Icon::Information);
    setFocus();
    lineEdit()->selectAll();
    return true;
}

}   // namespace qm::pos
