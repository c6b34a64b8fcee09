#pragma once
// What the counter's list windows share (the recall of held sales, the receipt reprint, the
// shift's handover and records): the date-and-time picker, the period menu that opens below
// its button, and the filter row of the sale lists.
#include "pos/checkout/HeldSales.h"
#include <QString>
#include <functional>

namespace qm {
class DataSet;
}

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

// A preset's period put into the two pickers (自定义 keeps what they hold).
void applyPeriod(QDateTimeEdit* from, QDateTimeEdit* to, HeldPreset preset);

// The lines of a list's current document, read again only when the document changes.
class LinesOfCurrent {
public:
    LinesOfCurrent(DataSet& lines, std::function<QString(const QString&)> linesSql)
        : m_lines(lines), m_sql(std::move(linesSql))
    {}
    // An empty `number` (no current row) closes the lines; a failed read too.
    void show(const QString& number);

private:
    DataSet& m_lines;
    std::function<QString(const QString&)> m_sql;
    QString m_of;
};

}   // namespace qm::pos
