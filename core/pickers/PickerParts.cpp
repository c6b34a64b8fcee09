/*
 * Holds the behaviour that list pickers share, with no state of its own. The picker passes in its
 * widgets and its query and choose steps as callbacks, and the key helpers report whether they
 * took the key, so the caller can handle the rest.
 */
#include "core/pickers/PickerParts.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/ListFillers.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace qm::pickers {

QToolButton* barButton(QWidget* parent, const QString& name, QStyle::StandardPixmap pixmap, const QString& caption,
                       const QString& hint)
{
    QToolButton* b = makePictureButton(parent, name, parent->style()->standardIcon(pixmap), hint, caption);
    b->setIconSize(QSize(24, 24));
    b->setMinimumWidth(56);
    return b;
}

QString categoryFilter(const QTreeWidgetItem* node)
{
    const TTree_NodeDate data = nodeDate(node);
    if (data.Num == category::kRootCode) return {};
    // The result starts with a comma, which typeClause removes. The root gives an empty text
    // instead, which the statements take as no type filter.
    return GetString(node) + QLatin1Char(',') + sql::quote(data.Num);
}

void afterSearch(int rows, QLineEdit* searchBox, QWidget* list, const std::function<void()>& chooseOne)
{
    if (rows == 0) {
        searchBox->setFocus();
        searchBox->selectAll();
    } else if (rows == 1) {
        chooseOne();
    } else {
        list->setFocus();
    }
}

bool enterInPicker(QWidget* focused, QLineEdit* searchBox, std::initializer_list<QWidget*> lists,
                   const std::function<void()>& search, const std::function<void()>& choose)
{
    if (focused == searchBox) {
        search();
        return true;
    }
    for (QWidget* list : lists)
        if (focused == list || (focused && list->isAncestorOf(focused))) {
            choose();
            return true;
        }
    return false;
}

bool searchKeys(int key, QLineEdit* searchBox, const std::function<void()>& query)
{
    if (key == Qt::Key_F2) {
        searchBox->setFocus();
        searchBox->selectAll();
        return true;
    }
    if (key == Qt::Key_F3) {
        query();
        return true;
    }
    return false;
}

bool moveByArrows(const QKeyEvent* key, DataSet& list)
{
    // Other keys and a closed or empty list are refused, leaving the key to the caller. At the
    // first or last row the key still counts as taken.
    if ((key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) || !list.active() || list.isEmpty()) return false;
    if (key->key() == Qt::Key_Up) list.prior();
    else list.next();
    return true;
}

}   // namespace qm::pickers
