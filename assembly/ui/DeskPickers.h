#pragma once
// The front desk's part picker "选择配件" (TF_SelectSP: the parts of the desk's warehouse and
// those not kept in stock, by category and search, reloaded on every change) and the
// part-category picker "选择配件类别" (TF_SelectSPLX).
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QString>

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {
class DataGrid;
}

namespace qm::desk {

class ConfigSheet;

class TF_SelectSP : public FormBase {
    Q_OBJECT
public:
    // categories: the tree to copy (the main window's); warehouse: the one whose stock is listed.
    TF_SelectSP(const QTreeWidget* categories, const QString& warehouse, QWidget* parent = nullptr);

    // The first node, in tree order, whose text is the part type; none: the list stays empty.
    void selectType(const QString& partType);
    // A node chosen in the tree: the root lists everything, another node it and all below it.
    void chooseCategory(QTreeWidgetItem* node);
    // The search box's text over the list, the category kept.
    void search(const QString& text);
    // OK when the list has a current part.
    void choose();
    void showPicture();

    QString T_SQL_Str;
    QString SelectID;
    DataSet CDS_Spxx;
    QTreeWidget* RzTreeView1;
    QLineEdit* AdvEdit1;   // 输入配件名称或简码查询：
    DataGrid* DBGridEh1;
    QPushButton* Button_Choose;   // 选中
    QPushButton* Button_Exit;     // 退出
    QMenu* PopupMenu1;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const QString& sqlText);
    QString m_warehouse;
};

class TF_SelectSPLX : public FormBase {
    Q_OBJECT
public:
    explicit TF_SelectSPLX(const QTreeWidget* categories, QWidget* parent = nullptr);
    // OK when a node is selected.
    void choose();
    QString chosenName() const;

    QTreeWidget* RzTreeView1;
    QPushButton* Button_Choose;   // 选中(F5)
    QPushButton* Button_Exit;     // 退出(Esc)

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

// What a picked part is priced by: the sheet window's category tree and warehouse, its
// customer's price level (khmrsj) and id (KhID), also when the row belongs to a template.
struct PartPricing {
    const QTreeWidget* categories = nullptr;
    QString warehouse;
    int level = 0;
    QString customerId;
};
// The picker for a row (its type chosen in the tree); on OK the row takes id, name, model, the
// price by the level, the warranty note and quantity 1. False, the row as it was, on cancel.
bool pickPart(ConfigSheet& sheet, int row, const PartPricing& pricing, QWidget* parent);

}   // namespace qm::desk
