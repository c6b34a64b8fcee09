/*
 * Holds the chart colours and the application object that sees each event first. notify offers key
 * presses to the installed preview before normal delivery, and turns exceptions from either into a
 * message.
 */
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/system/SingleInstance.h"
#include <QDebug>
#include <QKeyEvent>
#include <QWidget>
#include <exception>

namespace qm {

std::array<int, 9>& ys()
{
    static std::array<int, 9> colours{};
    return colours;
}

void Set_Ys() { ys() = {0x0000FF, 0x000080, 0x008000, 0xFF00FF, 0x800080, 0xFF0000, 0x00FF00, 0x00FFFF, 0xFFFF00}; }

QColor ysColor(int i)
{
    // Adding 9 keeps negative indexes in range: -1 gives 8, and 10 gives 1. The low byte is red,
    // so 0xFFFF00 becomes cyan. Before Set_Ys has run, each element is black.
    const int bgr = ys()[static_cast<std::size_t>(((i % 9) + 9) % 9)];
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void Set_Initialization() { pub().Ware_Name.clear(); }

namespace {
BackOfficeApplication::KeyPreview& keyPreview()
{
    static BackOfficeApplication::KeyPreview preview;
    return preview;
}
}   // namespace

BackOfficeApplication::BackOfficeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void BackOfficeApplication::setKeyPreview(KeyPreview preview) { keyPreview() = std::move(preview); }

bool BackOfficeApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // The preview may be empty, so it is tested before the call.
        if (event->type() == QEvent::KeyPress && receiver && receiver->isWidgetType() && keyPreview()
            && keyPreview()(static_cast<QWidget*>(receiver), static_cast<QKeyEvent*>(event)))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        ApplicationEvents1Exception(QString());
    }
    return false;
}

}   // namespace qm
