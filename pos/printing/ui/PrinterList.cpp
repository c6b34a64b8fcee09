#include "pos/printing/ui/PrinterList.h"

#include "core/ui/UiService.h"
#include "platform/rawprint/RawPrinter.h"

#include <QLineEdit>

namespace qm::pos {

QStringList installedReceiptPrinters()
{
    return rawprint::RawPrinter().installedPrinters();
}

PrinterList::PrinterList(const QStringList& installed, QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(installed);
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
    const auto typed = rawprint::Target::parse(text, nullptr);
    setEditText(typed && typed->kind != rawprint::Target::Kind::Queue ? text : QString());
}

std::optional<QString> PrinterList::chosenPrinter(QString* why) const
{
    const QString text = currentText().trimmed();
    const auto refuse = [why](const QString& message) -> std::optional<QString> {
        if (why) *why = message;
        return std::nullopt;
    };
    if (text.isEmpty()) return refuse(QStringLiteral("请选择打印机！"));
    if (findText(text) >= 0) return text;
    QString error;
    const auto target = rawprint::Target::parse(text, &error);
    if (!target) return refuse(error + QStringLiteral("，请重新输入！"));
    if (target->kind == rawprint::Target::Kind::Queue)
        return refuse(QStringLiteral("本机没有打印机“%1”：请选择打印机，或输入网络打印机的“地址:端口”或设备路径！").arg(text));
    return text;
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

} // namespace qm::pos
