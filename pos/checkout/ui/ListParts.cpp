/*
 * Builds the pieces the counter's list windows put together: time pickers, the period menu, the
 * filter row, and the reader that keeps a document's lines in step with the current row. A menu
 * choice reaches the window through its callback as a preset, which applyPeriod turns into the two
 * pickers' values. The widgets belong to their Qt parents; the returned struct only points at
 * them.
 */
#include "pos/checkout/ui/ListParts.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace qm::pos {

QDateTimeEdit* makeTimePicker(QWidget* parent, const QString& name)
{
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    e->setCalendarPopup(true);
    // UTC has no daylight saving, so a wall-clock time shown here is never shifted or skipped by
    // the local time zone.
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
        // Copied to a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const HeldPreset p = preset;
        menu->addAction(QString::fromUtf8(caption), button, [chosen, p] { chosen(p); });
    }
    // The popup point is the button's lower left corner in screen coordinates. The menu is the
    // connection's context, so the link ends if the menu is destroyed first.
    QObject::connect(button, &QPushButton::clicked, menu,
                     [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return menu;
}

SaleListFilters makeSaleListFilters(QWidget* parent, QBoxLayout* page)
{
    SaleListFilters f;
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), parent));
    f.DateTimePicker1 = makeTimePicker(parent, QStringLiteral("DateTimePicker1"));
    row->addWidget(f.DateTimePicker1);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    f.DateTimePicker2 = makeTimePicker(parent, QStringLiteral("DateTimePicker2"));
    row->addWidget(f.DateTimePicker2);
    row->addWidget(new QLabel(QStringLiteral("单据号码："), parent));
    f.Edit_id = makeEdit(parent, QStringLiteral("Edit_id"));
    row->addWidget(f.Edit_id);
    row->addWidget(new QLabel(QStringLiteral("经办人："), parent));
    f.ComboBox_yg = makeComboBox(parent, QStringLiteral("ComboBox_yg"));
    f.ComboBox_yg->setMinimumWidth(110);
    row->addWidget(f.ComboBox_yg);
    f.Button_More = makeButton(parent, QStringLiteral("Button_More"), QStringLiteral("更多查询"));
    row->addWidget(f.Button_More);
    row->addStretch();
    page->addLayout(row);
    return f;
}

void fillSalespersonFilter(QComboBox* filter, QStringList salespeople)
{
    // The next line overwrites entry 0 rather than inserting one, so an empty list first gets a
    // blank to overwrite: {"", "A"} becomes {"所有员工", "A"}, and {} becomes {"所有员工"}.
    if (salespeople.isEmpty()) salespeople << QString();
    salespeople[0] = QStringLiteral("所有员工");
    filter->addItems(salespeople);
    filter->setCurrentIndex(0);
}

void applyPeriod(QDateTimeEdit* from, QDateTimeEdit* to, HeldPreset preset)
{
    // The pickers' present values go in as well, so a preset that sets no period of its own can
    // hand them back.
    const HeldPeriod p = heldPeriod(preset, {from->dateTime(), to->dateTime()},
                                    fmt::wallClock(QDate::currentDate(), QTime::currentTime()));
    from->setDateTime(p.from);
    to->setDateTime(p.to);
}

void LinesOfCurrent::show(const QString& number)
{
    if (number.isEmpty()) {
        m_lines.close();
        m_of.clear();
        return;
    }
    // Both tests are needed: after a close the number may still match while the lines are gone.
    if (m_lines.active() && m_of == number) return;
    ui::BusyCursor busy;
    // Set before the read, yet a failed read is not remembered as done: it closes the lines, so
    // the next call with the same number finds them inactive and tries again.
    m_of = number;
    if (!Select_SQL(m_sql(number), m_lines)) m_lines.close();
}

}   // namespace qm::pos
