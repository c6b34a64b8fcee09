#pragma once
// "选择账套": the account sets of the server, one to be chosen. Tag 0 = start-up (leaving the
// dialog ends the program), 1 = change from the main window (leaving keeps the current set).
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QLabel;
class QPushButton;

namespace qm {

class DataGrid;

class TF_Account : public FormBase {
    Q_OBJECT
public:
    explicit TF_Account(int tag, QWidget* parent = nullptr);
    ~TF_Account() override;

    // Shows a copy of the list, cursor on its first row.
    void setList(const DataSet& list);
    void done(int result) override;

    int Tag;
    QLabel* Label1;
    DataGrid* DBGridEh1;
    DataSet ClientDataSet1;
    QPushButton* Button1;   // "确定(F5)"
    QPushButton* Button2;   // "退出(Esc)"

    // "确定(F5)", F5, Enter in the grid and a double click: take the current row.
    void chooseCurrent();

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

}   // namespace qm
