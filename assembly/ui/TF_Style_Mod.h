#pragma once
// The template line editor "编辑模板配件" (TF_Style_Mod): a template's lines on the sheet's own
// grid and rules, the part picker at the sheet customer's price level, types added, removed
// and moved, the preview on the configuration-sheet print and the export. It saves nothing:
// its creator fills it, shows it and, after "保存修改" (OK), reads the rows back.
#include "assembly/sheet/ConfigSheet.h"
#include "assembly/ui/DeskPickers.h"
#include "core/forms/FormBase.h"
#include <QStringList>

class QLabel;
class QMenu;
class QPushButton;

namespace qm::desk {

class SheetGrid;

class TF_Style_Mod : public FormBase {
    Q_OBJECT
public:
    // pricing: what a part picked here is priced by; notes: the warranty notes offered.
    TF_Style_Mod(const PartPricing& pricing, const QStringList& notes, QWidget* parent = nullptr);

    // The number, name and total shown ("模板编号：", "模板名称：", "总金额："; the total stays as
    // given) and the remark kept for the preview. The rows go into `sheet`, then showSheet().
    void setTemplate(const QString& id, const QString& name, const QString& total, const QString& remark);
    void showSheet();

    // "增加类型": the add-part-type dialog on this grid; the only empty row is reused.
    void addType();
    // "删除类型": the only row emptied, otherwise the selected rows removed.
    void deleteType();
    // "位置上移" (-1), "位置下移" (+1): the current row, kept current.
    void moveType(int step);
    // The part picker for a row.
    bool pickPart(int row);
    // "模板预览": the rows with a type on the configuration-sheet print.
    void preview();
    // "模板导出".
    void exportGrid();

    QString styleId, styleName, total, remark;
    ConfigSheet sheet;
    SheetGrid* AdvStringGrid1;
    QLabel* Label_StyleID;
    QLabel* Label_StyleName;
    QLabel* Label_Total;
    QPushButton* Button_AddType;   // 增加类型
    QPushButton* Button_DelType;   // 删除类型
    QPushButton* Button_Up;        // 位置上移
    QPushButton* Button_Down;      // 位置下移
    QPushButton* Button_Preview;   // 模板预览
    QPushButton* Button_Export;    // 模板导出
    QPushButton* Button_Save;      // 保存修改
    QPushButton* Button_Exit;      // 退出
    QMenu* PopupMenu1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PartPricing m_pricing;
    QStringList m_notes;
    bool m_shown = false;
};

}   // namespace qm::desk
