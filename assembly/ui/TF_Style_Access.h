#pragma once
// The part-type order "编辑模板中的配件" (TF_Style_Access: the shop's part types in the order a
// blank sheet shows them, never fewer than one row, saved whole through Update_Style_Access)
// and the add-part-type dialog "增加配件类型" (TF_Style_Access_Add: a part type for a row of the
// sheet or of a template, asking before one its target already has).
#include "core/forms/FormBase.h"
#include <QStringList>

class QComboBox;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace qm::desk {

class ConfigSheet;

class TF_Style_Access : public FormBase {
    Q_OBJECT
public:
    // categories: the tree the ellipsis picks from (the main window's).
    explicit TF_Style_Access(const QTreeWidget* categories, QWidget* parent = nullptr);

    // The part types as the grid shows them, in order.
    QStringList types() const;
    void setTypes(const QStringList& types);
    // "新增": an empty row at the end, its type cell current.
    void addRow();
    // "删除": the only row is emptied, otherwise the selected rows go.
    void deleteRows();
    // "上移" / "下移": the current row one place, kept current.
    void moveRow(int step);
    // The category picker for a row: its name into the type cell.
    bool chooseCategory(int row);
    // "保存": a blank type stops it (that row selected, told, nothing sent); otherwise the
    // whole list numbered 1…n by Update_Style_Access, and OK. False, the window as it was,
    // after a refusal.
    bool save();

    QTableWidget* AdvStringGrid1;   // 序号, 配件类型
    QPushButton* Button_Add;        // 新增
    QPushButton* Button_Delete;     // 删除
    QPushButton* Button_Up;         // 上移
    QPushButton* Button_Down;       // 下移
    QPushButton* Button_Save;       // 保存
    QPushButton* Button_Exit;       // 退出

protected:
    void showEvent(QShowEvent* event) override;

private:
    void renumber();
    void commitEdit();
    const QTreeWidget* m_categories;
};

class TF_Style_Access_Add : public FormBase {
    Q_OBJECT
public:
    // tag 1: for the sheet, 0: for the template line editor; target: that grid's rows, where a
    // type already there is asked about.
    TF_Style_Access_Add(int tag, const ConfigSheet& target, QWidget* parent = nullptr);

    // "确定" (Enter in the box): a blank type is told; one the target has asks (default No);
    // otherwise OK.
    void confirm();
    // The type accepted: the box's text, trimmed.
    QString partType() const;

    int Tag;
    QComboBox* AdvComboBox1;    // the part types in the server's order; free text
    QPushButton* Button_OK;     // 确定
    QPushButton* Button_Exit;   // 退出

protected:
    bool onEnter(QWidget* focused) override;

private:
    const ConfigSheet& m_target;
};

}   // namespace qm::desk
