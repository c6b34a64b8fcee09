#pragma once
// "经营情况表(利润表)": the profit statement of a period as a two-column tree, computed by
// ProfitStatement through Select_SQL; a double-click on a row (the profit row aside) opens the
// day detail TF_Money_Mx for the start date. "导出" writes the rows to a workbook in the
// temporary folder and opens it.
#include "backoffice/cashflow/ProfitStatement.h"
#include "core/forms/FormBase.h"
#include <functional>

class QDateEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class TF_Money_Jyqk : public FormBase {
    Q_OBJECT
public:
    explicit TF_Money_Jyqk(QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_Query;
    QPushButton* Button_More;
    QPushButton* Button_Export;
    QPushButton* Button_Exit;
    QPushButton* Button_Detail;   // "查看明细", kept hidden: the rows open the detail themselves
    QTreeWidget* TreeList1;

    void LoadData();      // the rows as built, then LoadData_Mx
    void LoadData_Mx();   // every row computed for the chosen period
    bool saveToExcel();
    // The day detail of the current row; nothing for the profit row or without a row.
    void openDetail();
    // The row item by its index in display order.
    QTreeWidgetItem* rowItem(int index) const;

    // What opens the written workbook (openDocument); tests put their own.
    using WorkbookOpener = std::function<bool(const QString& path)>;
    static WorkbookOpener setWorkbookOpener(WorkbookOpener open);

private:
    void showRows(const cashflow::ProfitStatement& statement);
};

// The statement's sums through Select_SQL: the first column of the first row as money, 0 for
// no row or a null sum, nothing when the query failed (Select_SQL has told why).
cashflow::Sum selectSum(const QString& sql);

}   // namespace qm
