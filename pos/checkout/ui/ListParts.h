#pragma once
// What the counter's list windows share (the recall of held sales, the receipt reprint, the
// shift's handover and records): the date-and-time picker, the period menu that opens below
// its button, and the filter row of the sale lists.
#include "pos/checkout/HeldSales.h"
#include <QString>
#include <functional>

class QBoxLayout;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace qm::pos {

// "yyyy-mm-dd hh:mm:ss", with a calendar; wall-clock values as every date of the system.
QDateTimeEdit* makeTimePicker(QWidget* parent, const QString& name);

// The menu (named `name`) of the six presets in HeldPreset's order; the button's click opens
// it below the button. The caller may add entries.
QMenu* makePeriodMenu(QPushButton* button, const QString& name, std::function<void(HeldPreset)> chosen);

// "查询日期：" from "至" to, "单据号码：", "经办人：" and "更多查询", added to `page` as one row.
struct SaleListFilters {
    QDateTimeEdit* DateTimePicker1;
    QDateTimeEdit* DateTimePicker2;
    QLineEdit* Edit_id;
    QComboBox* ComboBox_yg;
    QPushButton* Button_More;
};
SaleListFilters makeSaleListFilters(QWidget* parent, QBoxLayout* page);
// The salesperson filter from the checkout screen's list, its first entry shown as "所有员工"
// and chosen.
void fillSalespersonFilter(QComboBox* filter, QStringList salespeople);

} // namespace qm::pos
