#pragma once
// What the counter's list windows share beyond the core's widgets: the date-and-time picker
// and the period menu "今天" … "所有" that opens below its button.
#include "pos/checkout/HeldSales.h"
#include <QString>
#include <functional>

class QDateTimeEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace qm::pos {

// "yyyy-mm-dd hh:mm:ss", with a calendar; wall-clock values as every date of the system.
QDateTimeEdit* makeTimePicker(QWidget* parent, const QString& name);

// The menu (named `name`) of the six presets in HeldPreset's order; the button's click opens
// it below the button. Extra entries may be added by the caller.
QMenu* makePeriodMenu(QPushButton* button, const QString& name, std::function<void(HeldPreset)> chosen);

} // namespace qm::pos
