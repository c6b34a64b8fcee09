/*
 * Lets the operator add, rename and delete goods categories in a tree through its context menu,
 * storing each change in the category table. Adding and renaming only open the caption editor; the
 * edit then comes back through itemChanged to storeCaption(), which saves it. Signals are blocked
 * around changes made by the code, so that they are not taken for an edit.
 */
#include "backoffice/goods/GoodsCategories.h"

#include "backoffice/goods/GoodsPacket.h"
#include "backoffice/goods/GoodsQueries.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"

#include <QMenu>
#include <QTreeWidget>

namespace qm::goods {

namespace {
const QString kTable = QStringLiteral("Part_Class");
const QString kCaption = QStringLiteral("信息提示");
}   // namespace

// The tree is parent of both this object and the menu, so Qt destroys them with it.
GoodsCategories::GoodsCategories(QTreeWidget* tree) : QObject(tree), m_tree(tree), m_menu(new QMenu(tree))
{
    m_menu->setObjectName(QStringLiteral("PopupMenu_Type"));
    m_menu->addAction(QStringLiteral("增加子类型"), this, &GoodsCategories::addChild);
    m_menu->addAction(QStringLiteral("修改类型"), this, &GoodsCategories::rename);
    m_menu->addAction(QStringLiteral("删除类型"), this, &GoodsCategories::remove);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_tree->viewport()->mapToGlobal(at)); });
    // A click or key cannot start an edit, so captions change only through the commands, which
    // call editItem().
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(tree, &QTreeWidget::itemChanged, this, &GoodsCategories::storeCaption);
}

void GoodsCategories::addChild()
{
    QTreeWidgetItem* parent = m_tree->currentItem();
    if (m_tree->topLevelItemCount() == 0 || !parent) {
        ui::messageBox(QStringLiteral("请先添加根类型!"), kCaption, ui::Icon::Error);
        return;
    }
    QTreeWidgetItem* node = nullptr;
    {
        // Creating the node and setting its flags would emit itemChanged and start a save before
        // anything was typed.
        const QSignalBlocker block(m_tree);
        if (!Add_Tree_Child_Node(kTable, nodeDate(parent).Num, parent, m_tree, node) || !node) {
            ui::messageBox(QStringLiteral("添加类型失败!"), kCaption, ui::Icon::Error);
            return;
        }
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    parent->setExpanded(true);
    m_tree->setCurrentItem(node);
    m_tree->editItem(node, 0);
}

void GoodsCategories::rename()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || nodeDate(node).Num == QLatin1String(kRootCategory)) return;
    {
        const QSignalBlocker block(m_tree);
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    m_tree->editItem(node, 0);
}

void GoodsCategories::storeCaption(QTreeWidgetItem* item, int column)
{
    // Putting back the old caption emits itemChanged again, and m_storing stops that nested call.
    if (m_storing || column != 0 || !item) return;
    const QString caption = item->text(0);
    const TTree_NodeDate data = nodeDate(item);
    // An unchanged caption costs no update.
    if (caption == data.Caption) return;
    m_storing = true;
    if (!Update_NodeName(item, m_tree, caption, kTable)) {
        item->setText(0, data.Caption);
        ui::messageBox(QStringLiteral("修改类型失败!"), kCaption, ui::Icon::Error);
    }
    m_storing = false;
}

void GoodsCategories::remove()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node) return;
    if (!ui::confirm(QStringLiteral("是否要删除该类型?"))) return;
    if (node->childCount() > 0) {
        ui::messageBox(QStringLiteral("该类型下有子类型不能删除!"), kCaption);
        return;
    }
    // Copied while the node exists, since its record is deleted by Auto_ID afterwards.
    const TTree_NodeDate data = nodeDate(node);
    if (data.Num == QLatin1String(kRootCategory)) {
        ui::messageBox(QStringLiteral("该类型不能删除!"), kCaption);
        return;
    }
    DataSet count;
    // If the goods cannot be counted, the category stays.
    if (!Select_SQL(categoryGoodsCountQuery(data.Num), count)) return;
    if (count.recordCount() > 0 && count.value(0).toInt() > 0) {
        ui::info(QStringLiteral("该类型下有商品，不能删除！"));
        return;
    }
    Del_Tree_Node(kTable, node);
    Del_Tree_Record(kTable, data.Auto_ID);
    delete node;
}

}   // namespace qm::goods
