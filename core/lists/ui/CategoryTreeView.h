#pragma once
// Category trees on tree views: filling from a category table's rows, adding, renaming and
// deleting categories, and the copy the main window hands to each form. Every node carries
// its TTree_NodeDate by value (released with the node).
#include "core/lists/CategoryTree.h"
#include <QList>
#include <QString>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class DataGrid;
class DataSet;

TTree_NodeDate nodeDate(const QTreeWidgetItem* node);
void setNodeDate(QTreeWidgetItem* node, const TTree_NodeDate& data);

// Adds under parent (the tree's top level when null) the rows whose Father_Num is
// parentCode, and their children below them. "0" and null build the whole tree.
void Fill_Tree_View(const QString& parentCode, QTreeWidgetItem* parent, const DataSet& source, QTreeWidget* tree);
// The same for the points tree: caption in column 0, rate "0.00" in column 1; the node's
// Caption is "name;rate".
void Load_Tree(const QString& parentCode, QTreeWidgetItem* parent, const DataSet& source, QTreeWidget* tree);

// A child "新类型" under parent, stored in the table first; newNode is the node added. False
// (and no node) when it could not be stored.
bool Add_Tree_Child_Node(const QString& table, const QString& parentCode, QTreeWidgetItem* parent, QTreeWidget* tree,
                         QTreeWidgetItem*& newNode);
// Stores the node's new caption (any text: quotes are kept) and shows it.
bool Update_NodeName(QTreeWidgetItem* node, QTreeWidget* tree, const QString& name, const QString& table);
// Deletes the rows of every category below the node, not of the node itself.
void Del_Tree_Node(const QString& table, const QTreeWidgetItem* node);
void Del_Tree_Record(const QString& table, int id);

// The main window's cached tree into a form's tree: nodes, captions and records.
void CopyTree(const QTreeWidget* from, QTreeWidget* to);

// Rows dragged out of a data grid (DataGrid::setRowDrag) and dropped on a node of the tree:
// onDrop gets the node, the grid and its rows as they were when the drag started. A drop
// beside the nodes does nothing; a drag from anything but a data grid is refused. The tree
// keeps the handler until it is destroyed.
using GridRowsDrop = std::function<void(QTreeWidgetItem* node, DataGrid* grid, const QList<int>& rows)>;
void acceptGridRowDrops(QTreeWidget* tree, GridRowsDrop onDrop);

}   // namespace qm
