#pragma once
// Forms as data: a form declares its head rows (caption, control, how wide) and one builder lays
// them out, instead of placing every widget by grid coordinates. The builder makes only the
// caption labels, which take no focus, so the tab order stays the order the form made its
// controls in.
#include <QList>
#include <QString>
#include <Qt>
#include <functional>

class QBoxLayout;
class QGridLayout;
class QLayout;
class QWidget;

namespace qm::forms {

// One place of a row: a caption label in one column, then the control (or a sub-layout, a box
// with its button) over `span` columns. No caption: the control starts the place. Neither: the
// columns stay empty.
struct Cell {
    Cell(const QString& caption, QWidget* control, int span = 1) : caption(caption), control(control), span(span) {}
    Cell(const QString& caption, QLayout* layout, int span = 1) : caption(caption), layout(layout), span(span) {}
    Cell(QWidget* control, int span = 1) : control(control), span(span) {}
    // Empty columns in a grid; in a bar a stretch that takes the room left.
    static Cell gap(int columns = 1) { return Cell(QString(), static_cast<QWidget*>(nullptr), columns); }
    // The stretch of the control's first column in a grid, of the control itself in a bar.
    Cell stretched(int factor) const
    {
        Cell c = *this;
        c.stretch = factor;
        return c;
    }

    QString caption;
    QWidget* control = nullptr;
    QLayout* layout = nullptr;
    int span = 1;
    int stretch = 0;
};
using Row = QList<Cell>;

struct RowsPlace {
    int firstRow = 0;
    Qt::Alignment captionAlignment = {};
};

// Lays the rows out from `place.firstRow`, each row's cells left to right from column 0; the
// captions are labels of `owner`. Returns the row after the last.
int addRows(QGridLayout* grid, QWidget* owner, const QList<Row>& rows, const RowsPlace& place = {});

// The same cells one after the other in a box (a filter bar, a tool row).
void addBar(QBoxLayout* bar, QWidget* owner, const Row& cells);

// A button of a bar: its objectName, its caption and what a click runs.
struct Command {
    QString name;
    QString caption;
    std::function<void()> run;
};

// Makes the buttons of `owner` in this order, each running its command when clicked, as cells
// for a bar or a row.
Row commands(QWidget* owner, const QList<Command>& list);

}   // namespace qm::forms
