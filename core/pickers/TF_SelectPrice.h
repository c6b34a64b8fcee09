#pragma once
// The price chooser "选择价格": a two-column grid the caller sizes and fills (row 0 the titles);
// "确定" or a double click closes with OK, "取消" or Esc cancels; the caller reads the row.
#include "core/forms/FormBase.h"
#include "core/pickers/PickerLogic.h"
#include <vector>

class QPushButton;
class QTableWidget;

namespace qm {

class TF_SelectPrice : public FormBase {
    Q_OBJECT
public:
    explicit TF_SelectPrice(QWidget* parent = nullptr);

    // The grid as the callers fill it: the row count (header included) and every cell.
    void setRowCount(int rows);
    void setCell(int column, int row, const QString& text);
    // The header "价格类型"/"价格" and one row per price, shown "0.00"; the first price chosen.
    void setPrices(const std::vector<pickers::PriceRow>& rows);
    // The selected row; 0 is the header.
    int selectedRow() const;
    void selectRow(int row);

    QTableWidget* AdvStringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;   // 确定
    QPushButton* Button2 = nullptr;   // 取消
};

}   // namespace qm
