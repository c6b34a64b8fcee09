#pragma once
// What the stock views' forms share: the warehouse drop-down and the preset-period button.
class QAbstractButton;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QString;
class QPushButton;
class QWidget;

namespace qm::inventory {

// "所有仓库" first and current, then the operator's warehouses.
QComboBox* warehouseBox(QWidget* parent, const char* name);
// "更多查询" with the preset menu 今天 … 所有: sets both dates and clicks query.
// The dialogs' row: Button1 (accepting) and Button2 (cancelling) at the right.
QHBoxLayout* dialogButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                           const QString& cancelText);
QPushButton* periodPresetButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* query);

} // namespace qm::inventory
