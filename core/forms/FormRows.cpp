/*
 * Turns lists of cells into grid rows or the contents of a box, and makes the push buttons such
 * lists can hold. What commands() returns can go straight into addBar() or serve as one row of
 * addRows().
 */
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace qm::forms {

int addRows(QGridLayout* grid, QWidget* owner, const QList<Row>& rows, const RowsPlace& place)
{
    int row = place.firstRow;
    for (const Row& cells : rows) {
        int column = 0;
        for (const Cell& c : cells) {
            if (!c.caption.isEmpty())
                grid->addWidget(new QLabel(c.caption, owner), row, column++, place.captionAlignment);
            if (c.control) grid->addWidget(c.control, row, column, 1, c.span);
            else if (c.layout) grid->addLayout(c.layout, row, column, 1, c.span);
            // The column is already past the caption here: a captioned control of span 3 puts its
            // label in 0, itself in 1 to 3 and the next cell in 4.
            if (c.stretch) grid->setColumnStretch(column, c.stretch);
            column += c.span;
        }
        ++row;
    }
    return row;
}

void addBar(QBoxLayout* bar, QWidget* owner, const Row& cells)
{
    for (const Cell& c : cells) {
        if (!c.caption.isEmpty()) bar->addWidget(new QLabel(c.caption, owner));
        if (c.control) bar->addWidget(c.control, c.stretch);
        else if (c.layout) bar->addLayout(c.layout, c.stretch);
        else if (c.caption.isEmpty()) bar->addStretch(c.stretch);
    }
}

Row commands(QWidget* owner, const QList<Command>& list)
{
    Row cells;
    for (const Command& c : list) {
        QPushButton* button = makeButton(owner, c.name, c.caption);
        // Each connection keeps its own copy of run and ends with the owner.
        QObject::connect(button, &QPushButton::clicked, owner, c.run);
        cells << Cell(button);
    }
    return cells;
}

}   // namespace qm::forms
