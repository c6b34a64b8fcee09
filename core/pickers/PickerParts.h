#pragma once
// What every list picker (partner pickers, goods pickers) does the same way: the bar's picture
// buttons, the category filter of a tree node, what Enter in the search box does once the
// query has run, and the arrows in the search box moving the list.
#include <QString>
#include <QStyle>
#include <functional>
#include <initializer_list>

class QKeyEvent;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;
class QWidget;

namespace qm {

class DataSet;

namespace pickers {

QToolButton* barButton(QWidget* parent, const QString& name, QStyle::StandardPixmap pixmap, const QString& caption,
                       const QString& hint);
// SelectID for a chosen node: the codes below it, then its own, each quoted and after a comma;
// empty for the root "00000001" (no filter).
QString categoryFilter(const QTreeWidgetItem* node);
// After the query of an Enter in the search box: no row selects the text again, one row is
// chosen at once, more move the focus to the list.
void afterSearch(int rows, QLineEdit* searchBox, QWidget* list, const std::function<void()>& chooseOne);
// Enter in the search box runs the query; Enter on one of the lists (or a cell editor inside it)
// chooses. True when the key was taken.
bool enterInPicker(QWidget* focused, QLineEdit* searchBox, std::initializer_list<QWidget*> lists,
                   const std::function<void()>& search, const std::function<void()>& choose);
// F2 puts the cursor in the search box with its text selected, F3 runs the query. True when the
// key was taken.
bool searchKeys(int key, QLineEdit* searchBox, const std::function<void()>& query);
// Up or Down pressed in the search box moves the list's cursor one row; true when it did.
bool moveByArrows(const QKeyEvent* key, DataSet& list);

}   // namespace pickers
}   // namespace qm
