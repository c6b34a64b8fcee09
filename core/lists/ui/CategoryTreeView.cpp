/*
 * Shows category tables as tree widgets and writes changes made in the tree back to the table.
 * Rows pass through category::build into nested nodes, and each node becomes an item that carries
 * its record in a data role; renaming and deleting later read the row id from there. Changes go to
 * the table first and reach the tree only if that worked. Grid rows dropped on a tree are caught
 * by an event filter on its viewport and handed to a callback.
 */
#include "core/lists/ui/CategoryTreeView.h"

#include "core/forms/DataGrid.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QDropEvent>
#include <QStyle>
#include <QTreeWidget>

namespace qm {

namespace {

// Column 0 holds the record under this role. nodeDate and setNodeDate have to agree on both, or
// nodes lose their row ids.
constexpr int kDataRole = Qt::UserRole + 1;

// The item belongs to nobody yet; the caller has to add it to a parent or a tree. The rate goes
// right-aligned into column 1, so the tree needs two columns when withRate is set.
QTreeWidgetItem* makeItem(const TTree_NodeDate& data, bool withRate)
{
    auto* item = new QTreeWidgetItem;
    if (withRate) {
        item->setText(0, data.splx);
        item->setText(1, data.jf.toFixed(2));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    } else {
        item->setText(0, data.Caption);
    }
    item->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    setNodeDate(item, data);
    return item;
}

// Walks depth first and attaches each item before its children, keeping the order of the nodes. A
// null parent means the top level, which only the first call can have.
void addNodes(const std::vector<category::Node>& nodes, QTreeWidgetItem* parent, QTreeWidget* tree, bool withRate)
{
    for (const category::Node& n : nodes) {
        QTreeWidgetItem* item = makeItem(n.data, withRate);
        if (parent) parent->addChild(item);
        else tree->addTopLevelItem(item);
        addNodes(n.children, item, tree, withRate);
    }
}

// Appends without clearing: filling the same tree twice shows the nodes twice.
void fill(const QString& parentCode, QTreeWidgetItem* parent, const DataSet& source, QTreeWidget* tree, bool withRate)
{
    if (!tree) return;
    const std::vector<category::Node> nodes = category::build(source, parentCode, withRate);
    // Repainting is held back until all items are in, so a large tree is not redrawn for each of
    // them.
    tree->setUpdatesEnabled(false);
    addNodes(nodes, parent, tree, withRate);
    tree->setUpdatesEnabled(true);
}

// Watches the tree's viewport for drags: accepted while over a node, taken on the drop.
class GridRowsDropFilter : public QObject {
public:
    // The tree is the QObject parent, so the filter and the stored handler are released with it
    // and m_tree cannot outlive its widget.
    GridRowsDropFilter(QTreeWidget* tree, GridRowsDrop onDrop)
        : QObject(tree), m_tree(tree), m_onDrop(std::move(onDrop))
    {}

protected:
    // Returning true ends the event here, which keeps the tree widget's own drag handling from
    // overriding the decision. Other events pass through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_tree->viewport()) return false;
        switch (event->type()) {
        case QEvent::DragEnter: {
            // The position is not checked yet: Qt sends move events only after the enter was
            // accepted, and the drag may enter beside the nodes and reach one later.
            auto* e = static_cast<QDragEnterEvent*>(event);
            if (GridRowsMimeData::from(e->mimeData())) e->acceptProposedAction();
            else e->ignore();
            return true;
        }
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            // itemAt expects viewport coordinates, which is what the event delivers, because the
            // filter sits on the viewport.
            if (GridRowsMimeData::from(e->mimeData()) && m_tree->itemAt(e->position().toPoint()))
                e->acceptProposedAction();
            else e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const GridRowsMimeData* rows = GridRowsMimeData::from(e->mimeData());
            QTreeWidgetItem* node = m_tree->itemAt(e->position().toPoint());
            if (!rows || !node) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            m_onDrop(node, rows->grid(), rows->rows());
            return true;
        }
        default:
            return false;
        }
    }

private:
    QTreeWidget* m_tree;
    GridRowsDrop m_onDrop;
};

}   // namespace

// A null node, or one that never got a record, yields a default record instead of failing.
TTree_NodeDate nodeDate(const QTreeWidgetItem* node)
{
    if (!node) return {};
    return node->data(0, kDataRole).value<TTree_NodeDate>();
}

void setNodeDate(QTreeWidgetItem* node, const TTree_NodeDate& data)
{
    if (node) node->setData(0, kDataRole, QVariant::fromValue(data));
}

void Fill_Tree_View(const QString& parentCode, QTreeWidgetItem* parent, const DataSet& source, QTreeWidget* tree)
{
    fill(parentCode, parent, source, tree, false);
}

void Load_Tree(const QString& parentCode, QTreeWidgetItem* parent, const DataSet& source, QTreeWidget* tree)
{
    // The rate needs column 1. A tree that already has more columns keeps them.
    if (tree && tree->columnCount() < 2) tree->setColumnCount(2);
    fill(parentCode, parent, source, tree, true);
}

bool Add_Tree_Child_Node(const QString& table, const QString& parentCode, QTreeWidgetItem* parent, QTreeWidget* tree,
                         QTreeWidgetItem*& newNode)
{
    // Cleared first, so that the caller finds null after a failure and not a stale pointer.
    newNode = nullptr;
    const std::optional<category::Added> added = category::addRow(table, parentCode);
    if (!added) return false;
    TTree_NodeDate data;
    // Id and code were assigned by the table; without the id a later rename or delete could not
    // find the row.
    data.Auto_ID = added->id;
    data.Num = added->code;
    data.Caption = category::kNewCaption;
    data.Folder_Type = true;
    QTreeWidgetItem* item = makeItem(data, false);
    if (parent) parent->addChild(item);
    else if (tree) tree->addTopLevelItem(item);
    newNode = item;
    return true;
}

bool Update_NodeName(QTreeWidgetItem* node, QTreeWidget* tree, const QString& name, const QString& table)
{
    Q_UNUSED(tree);
    if (!node) return false;
    TTree_NodeDate data = nodeDate(node);
    // The table decides: if it refuses, the record and the visible text both keep the old name.
    if (!category::renameRow(table, data.Auto_ID, name)) return false;
    data.Caption = name;
    setNodeDate(node, data);
    node->setText(0, name);
    return true;
}

// Deletes from the bottom up: with A above B above C, called for A, C's row goes first, then B's,
// and A's stays. Only rows are deleted; the items remain in the tree for the caller to remove.
void Del_Tree_Node(const QString& table, const QTreeWidgetItem* node)
{
    if (!node) return;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        Del_Tree_Node(table, child);
        Del_Tree_Record(table, nodeDate(child).Auto_ID);
    }
}

void Del_Tree_Record(const QString& table, int id)
{
    category::deleteRow(table, id);   // a failure has been shown; the caller goes on
}

void CopyTree(const QTreeWidget* from, QTreeWidget* to)
{
    if (!from || !to) return;
    // The target's old nodes go first. The clones are independent of the source, so a form may
    // change its tree without touching the cached one.
    to->clear();
    to->setColumnCount(from->columnCount());
    for (int i = 0; i < from->topLevelItemCount(); ++i)
        to->addTopLevelItem(from->topLevelItem(i)->clone());   // every role, children too
}

void acceptGridRowDrops(QTreeWidget* tree, GridRowsDrop onDrop)
{
    if (!tree || !onDrop) return;
    tree->setAcceptDrops(true);
    // Drag events arrive at the viewport, not at the tree itself, so that is where drops are
    // enabled and the filter is installed. On a second call the newer filter runs first and
    // consumes the drags.
    tree->viewport()->setAcceptDrops(true);
    tree->viewport()->installEventFilter(new GridRowsDropFilter(tree, std::move(onDrop)));
}

}   // namespace qm
