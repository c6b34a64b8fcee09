/*
 * Builds the date-and-time picker and the preset menu; Qt parents own both, so callers hold plain
 * pointers.
 */
#include "pos/shift/ui/ShiftWidgets.h"
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>

namespace qm::pos {

QDateTimeEdit* makeTimePicker(QWidget* parent, const QString& name)
{
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    e->setCalendarPopup(true);
    // UTC has no daylight-saving gaps, so a wall-clock time that is entered comes back unchanged.
    e->setTimeSpec(Qt::UTC);
    return e;
}

QMenu* makePeriodMenu(QPushButton* button, const QString& name, std::function<void(HeldPreset)> chosen)
{
    auto* menu = new QMenu(button);
    menu->setObjectName(name);
    const std::pair<const char*, HeldPreset> presets[] = {
        {"今天", HeldPreset::Today},     {"昨天", HeldPreset::Yesterday}, {"本周", HeldPreset::ThisWeek},
        {"本月", HeldPreset::ThisMonth}, {"本年", HeldPreset::ThisYear},  {"所有", HeldPreset::All},
    };
    for (const auto& [caption, preset] : presets) {
        const HeldPreset p = preset;
        // Each action holds its own copy of the callback and lives as long as the menu, so
        // whatever the callback captures must live that long too.
        menu->addAction(QString::fromUtf8(caption), button, [chosen, p] { chosen(p); });
    }
    QObject::connect(button, &QPushButton::clicked, menu,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return menu;
}

} // namespace qm::pos
