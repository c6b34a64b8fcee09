#pragma once
// What the money windows share on screen: the period bar over a filter box, their toolbar
// buttons, the summary/detail page pair, the choice boxes with "所有" first, and the modal
// loop tests answer in place of the operator.
#include "core/forms/DataGrid.h"
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qm {
class FormBase;
}

namespace qm::cashflow {

inline const QString kAll = QStringLiteral("所有");

using ModalRunner = std::function<int(FormBase&)>;
int runModal(FormBase& form);   // exec()

// "查询日期：" from "至" to, the box's caption and box, "查询", "更多查询" with the presets.
struct PeriodBar {
    QDateEdit* from;
    QDateEdit* to;
    QComboBox* box;
    QPushButton* query;
    QPushButton* more;
};
// from = the first of this month, to = today.
PeriodBar addPeriodBar(QWidget* form, QBoxLayout* layout, const QString& boxCaption, const QString& boxName);

QPushButton* commandButton(QWidget* parent, const char* name, const QString& text);
// A row of command buttons at the left.
QHBoxLayout* commandRow(const QList<QPushButton*>& buttons);

// A read-only list grid with footers and its own (empty) context menu.
DataGrid* moneyGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, QMenu** menu);
GridColumn textColumn(const char* field, const QString& title, int width = 90);
GridColumn moneyColumn(const char* field, const QString& title, int width = 90, bool sum = true);
// "记录数：" under the first column, the row count under the second.
QList<GridColumn> counted(QList<GridColumn> columns);
// A page holding one grid.
void addGridPage(QTabWidget* pages, DataGrid* grid, const QString& caption);

// The box refilled with "所有" first and `items`, then `previous` chosen again ("所有" when it
// is gone). A failed fill (nullopt) keeps the box as it was.
void refillFilter(QComboBox* box, const std::optional<QStringList>& items, const QString& previous);
// The box is on its first entry, "所有".
bool onAll(const QComboBox* box);
// The filter's text, empty for "所有".
QString filterText(const QComboBox* box);
// The entry of a pick-only box showing `text`, none when it is not listed.
void chooseListed(QComboBox* box, const QString& text);
// An entry dialog's layout: its rows of caption and box inside a group box, under it "保存"
// and "退出".
class EntryRows {
public:
    EntryRows(QWidget* dialog, const QString& title);
    QGroupBox* box() const { return m_box; }
    // The caption's label; `beside` (a button) to the right of the box.
    QLabel* add(const QString& caption, QWidget* field, QWidget* beside = nullptr);
    void finish(QPushButton*& save, QPushButton*& exit);

private:
    QWidget* m_dialog;
    QVBoxLayout* m_outer;
    QGroupBox* m_box;
    QGridLayout* m_grid;
    int m_row = 0;
};

// The texts of a box's entries.
QStringList itemsOf(const QComboBox* box);
// The current row's value of a field; empty / 0 when the field is absent.
QString fieldText(DataSet& ds, const char* field);
Currency fieldMoney(DataSet& ds, const char* field);
// A record's date text into the picker; a text that is no date leaves the picker as it is.
void showDate(QDateEdit* picker, const QString& text);
// A line edit for text that goes into a packet field of `size` characters.
QLineEdit* remarkEdit(QWidget* parent, const char* name, int size);

}   // namespace qm::cashflow
