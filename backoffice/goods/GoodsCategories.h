#pragma once
// The goods category commands the goods editor's drop-down and the goods list share:
// add a child category, rename, delete (refused while goods are in it). Messages and checks
// in one place, the table always "Part_Class".
#include <QObject>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm::goods {

class GoodsCategories : public QObject {
    Q_OBJECT
public:
    // Gives the tree its context menu ("增加子类型", "修改类型", "删除类型") and stores a
    // caption edited in place.
    explicit GoodsCategories(QTreeWidget* tree);

    QMenu* menu() const { return m_menu; }
    void addChild();
    void rename();
    void remove();

private:
    void storeCaption(QTreeWidgetItem* item, int column);
    QTreeWidget* m_tree;
    QMenu* m_menu;
    bool m_storing = false;
};

}   // namespace qm::goods
