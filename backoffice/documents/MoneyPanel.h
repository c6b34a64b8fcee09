#pragma once
// The money panel of the sale, exchange, return and purchase forms as data: each place says
// what is made there (an amount box, a text box, a tick box, a caption the form changes, a
// group of the form's own) and under which of the form's members; one builder makes them in
// table order, so that the tab order follows the table, and lays them out with the row builder.
#include "core/forms/FormRows.h"
#include "platform/types/Currency.h"
#include <QList>
#include <QString>
#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace qm {
class NumericEdit;
}

namespace qm::documents {
class DocumentAmounts;
}

namespace qm::documents::money {

struct Place {
    std::function<forms::Cell(QWidget* panel)> make;
};

// Whether the operator types the amount or the form only shows it.
enum class Entry { Typed, Shown };

// The amount boxes of the document forms: two decimals, no sign, "0.00" to start.
NumericEdit* amountBox(QWidget* parent, const char* name, Entry entry);

Place amount(const QString& caption, NumericEdit*& box, const char* name, Entry entry, int span = 1);
Place text(const QString& caption, QLineEdit*& box, const char* name, int span = 1);
Place check(QCheckBox*& box, const char* name, const QString& text);
// A caption the form changes at run time, before its box.
Place label(QLabel*& label, const QString& text);
// A control the form made already.
Place control(const QString& caption, QWidget* made);
// A group the form builds itself on the panel.
Place group(const std::function<QWidget*(QWidget* panel)>& build, int span = 1);
Place gap(int columns = 1);

// The places made on `panel` and laid out in `grid` from `firstRow`.
void addRows(QWidget* panel, QGridLayout* grid, const QList<QList<Place>>& rows, int firstRow = 0);

// An amount shown in its box; the box the operator is typing in keeps his text while it holds
// that amount.
void showAmount(NumericEdit* box, Currency amount);

// The due, received, discount and owing boxes from the amounts.
struct Boxes {
    NumericEdit* due;
    NumericEdit* received;
    NumericEdit* discount;
    NumericEdit* owing;
};
void show(const DocumentAmounts& a, const Boxes& boxes);
// The prepayment's tick and box: the amount deducted, ticked and offered as the amounts say.
void showPrepayment(const DocumentAmounts& a, QCheckBox* ticked, NumericEdit* box);

}   // namespace qm::documents::money
