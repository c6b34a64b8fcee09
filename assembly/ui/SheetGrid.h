#pragma once
// The configuration sheet's grid, shared by the sheet window and the template line editor: the
// eight columns over a ConfigSheet (a header row, the part rows, the footer "记录数：" n with the
// quantity and amount sums), the type column red bold on light green, the amount blue bold,
// decimals for price and quantity, the warranty notes' editable drop-down, the name with an
// ellipsis; Enter moves to the next cell, the design widths stretch to the width there is.
// Every edit goes back into the sheet; a price or quantity edit renews the amount and footer.
#include "assembly/sheet/ConfigSheet.h"
#include <QStringList>
#include <QTableWidget>
#include <functional>

namespace qm::desk {

class SheetGrid : public QTableWidget {
    Q_OBJECT
public:
    // The sheet must outlive the grid; notes gives the drop-down's texts when it opens.
    SheetGrid(ConfigSheet* sheet, std::function<QStringList()> notes, QWidget* parent = nullptr);

    bool editing() const { return state() == EditingState; }
    // The part rows from the sheet, then the footer.
    void showSheet();
    void showFooter();
    // The current part row; -1 on the footer or with none.
    int currentSheetRow() const;
    // The selected part rows, the current one when none is selected.
    QList<int> selectedSheetRows() const;
    // An open cell editor closed without taking its text (the picked part wins over it).
    void dropEditor();
    // "导出Excel": the file asked for, then the grid as it stands (headers, part rows, the
    // footer) as a workbook; false when cancelled or not written (told).
    bool exportExcel(QWidget* parent);
    QStringList warrantyNotes() const { return m_notes ? m_notes() : QStringList(); }

signals:
    // The part picker asked for a part row: its name's ellipsis, a double-click on it.
    void pickRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cellEdited(int row, int column);
    ConfigSheet* m_sheet;
    std::function<QStringList()> m_notes;
    bool m_filling = false;
};

}   // namespace qm::desk
