#pragma once
// What the sales and the purchase order forms share: the two-page frame over the document
// form (the entry's widgets shown on the first page only) and the query page's controls (the
// period bar with its presets, the commands, the order list and the lines of the current
// order). The names come from each form.
#include "core/forms/DataGrid.h"
#include <QList>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace qm {
class DataSet;
}

namespace qm::documents {

struct OrderQueryNames {
    QString entryCaption, dateCaption, textCaption, receivedCaption, postCaption;
    const char* from;
    const char* to;
    const char* text;
    const char* query;
    const char* received;
    const char* more;
    const char* exportList;
    const char* print;
    const char* quit;
    const char* view;
    const char* change;
    const char* remove;
    const char* post;
    const char* label;
    const char* exportLines;   // nullptr: no export button under the lines
    int frozenColumns = 0;
};

struct OrderQueryPage {
    QTabWidget* pages;
    QDateEdit* from;
    QDateEdit* to;
    QLineEdit* text;
    QPushButton* query;
    QCheckBox* received;
    QPushButton* exportList;
    QPushButton* print;
    QPushButton* quit;
    QPushButton* view;
    QPushButton* change;
    QPushButton* remove;
    QPushButton* post;
    QPushButton* exportLines = nullptr;
    DataGrid* orders;
    QLabel* label;
    DataGrid* lines;
};

// The widgets of the document form's own layout (and of its rows), which the entry page shows;
// those the form hid for good (a tool it has not) are left out.
QList<QWidget*> entryWidgets(QVBoxLayout* outer);

// "更多查询" with its presets 今天 … 所有: each sets the two dates and clicks `query`.
QPushButton* makePeriodButton(QWidget* parent, const char* name, QDateEdit* from, QDateEdit* to, QPushButton* query);

// The entry's widgets shown on page 0 only, where the page control shrinks to its tabs.
void showEntryPage(QTabWidget* pages, const QList<QWidget*>& entry, int page);

// The page control put at the top of `outer` with the entry tab and the query page.
OrderQueryPage buildOrderQueryPage(QWidget* form, QVBoxLayout* outer, const OrderQueryNames& n, DataSet* orders,
                                   const QList<GridColumn>& orderColumns, DataSet* lines,
                                   const QList<GridColumn>& lineColumns);

}   // namespace qm::documents
