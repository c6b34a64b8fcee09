/*
 * Describes a form's money controls first and creates them later, then copies computed amounts
 * into the finished boxes. A function returning a Place only stores a closure; the widget comes
 * into being, and the form's pointer is set, when addRows runs that closure with the panel. The
 * show functions dereference those boxes, so they may only run after addRows.
 */
#include "backoffice/documents/MoneyPanel.h"
#include "backoffice/documents/DocumentAmounts.h"
#include "core/forms/Widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qm::documents::money {

NumericEdit* amountBox(QWidget* parent, const char* name, Entry entry)
{
    NumericEdit* e = makeNumericEdit(parent, QString::fromLatin1(name), 2, false);
    e->setReadOnly(entry == Entry::Shown);
    e->setText(QStringLiteral("0.00"));
    return e;
}

Place amount(const QString& caption, NumericEdit*& box, const char* name, Entry entry, int span)
{
    // The closure keeps a reference to the form's own pointer and the bare `name` pointer, so both
    // must still exist when addRows runs it. The caption is copied.
    return {[caption, &box, name, entry, span](QWidget* panel) {
        box = amountBox(panel, name, entry);
        return forms::Cell(caption, box, span);
    }};
}

Place text(const QString& caption, QLineEdit*& box, const char* name, int span)
{
    return {[caption, &box, name, span](QWidget* panel) {
        box = makeEdit(panel, QString::fromLatin1(name));
        return forms::Cell(caption, box, span);
    }};
}

Place check(QCheckBox*& box, const char* name, const QString& text)
{
    return {[&box, name, text](QWidget* panel) {
        box = makeCheckBox(panel, QString::fromLatin1(name), text);
        return forms::Cell(box);
    }};
}

Place label(QLabel*& label, const QString& text)
{
    return {[&label, text](QWidget* panel) {
        label = new QLabel(text, panel);
        return forms::Cell(label);
    }};
}

Place control(const QString& caption, QWidget* made)
{
    return {[caption, made](QWidget*) { return forms::Cell(caption, made); }};
}

Place group(const std::function<QWidget*(QWidget* panel)>& build, int span)
{
    return {[build, span](QWidget* panel) { return forms::Cell(build(panel), span); }};
}

Place gap(int columns)
{
    return {[columns](QWidget*) { return forms::Cell::gap(columns); }};
}

void addRows(QWidget* panel, QGridLayout* grid, const QList<QList<Place>>& rows, int firstRow)
{
    QList<forms::Row> cells;
    for (const QList<Place>& row : rows) {
        forms::Row& made = cells.emplace_back();
        // Running the closures here, row by row, fixes the creation order before forms::addRows
        // places a single cell.
        for (const Place& p : row) made << p.make(panel);
    }
    forms::addRows(grid, panel, cells, {.firstRow = firstRow});
}

void showAmount(NumericEdit* box, Currency amount)
{
    // With the focus in the box, a typed "12.5" stays for an amount of 12.50, but an amount of
    // 10.00 replaces it with "10.00". Without the focus the text is always rewritten to two
    // decimals.
    if (!box->hasFocus() || box->money() != amount) box->setText(amount.toFixed(2));
}

void show(const DocumentAmounts& a, const Boxes& boxes)
{
    // Due and owing are results, so they are overwritten even with the focus in them.
    boxes.due->setText(a.due().toFixed(2));
    showAmount(boxes.received, a.received());
    showAmount(boxes.discount, a.discount());
    boxes.owing->setText(a.owing().toFixed(2));
}

void showPrepayment(const DocumentAmounts& a, QCheckBox* ticked, NumericEdit* box)
{
    box->setText(a.deducted().toFixed(2));
    // setChecked emits toggled when the state changes but never clicked, so a handler on toggled
    // would also run from here.
    ticked->setChecked(a.prepaymentTicked());
    ticked->setEnabled(a.prepaymentEnabled());
    box->setEnabled(a.prepaymentEnabled());
}

}   // namespace qm::documents::money
