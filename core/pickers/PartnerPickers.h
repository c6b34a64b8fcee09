#pragma once
// The customer picker TF_SelectKh ("选择客户") and the supplier picker TF_SelectGhs
// ("选择供货商"). The caller creates one, may put a text into the search box, runs the query
// (SpeedButton6Click: nothing is queried before), shows it modally and on OK reads the row
// under the cursor of CDS_Kh / CDS_Ghs.
#include "core/forms/FormBase.h"
#include "core/pickers/Pickers.h"
#include "platform/dataset/DataSet.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class DataGrid;
class StatusPanes;

// What the two partner pickers share: the bar, the type tree, the grid and the keys.
class PartnerPicker : public FormBase {
    Q_OBJECT
public:
    // The query: the statement from the search box, the type filter and (customers) the
    // salesman; into the data set under the hourglass. A failure leaves the list as it was.
    ~PartnerPicker() override;
    void SpeedButton6Click();
    // "选中": closes with OK when the list has rows, does nothing otherwise.
    void choose();
    void add();      // "新增" (F5)
    void change();   // "修改" (F6)
    // Enter in the search box: query, then by the rows found: focus back with the text
    // selected (none), choose (one), the grid (more).
    void searchEnter();

    PartnerKind kind() const { return m_kind; }
    DataSet& partners() { return m_data; }
    QString selectID() const { return SelectID; }
    // Choosing a node of the type tree; the query runs at once.
    void chooseType(QTreeWidgetItem* node);

    QToolButton* SpeedButton6 = nullptr;   // 查询
    QToolButton* SpeedButton1 = nullptr;   // 选中
    QToolButton* SpeedButton2 = nullptr;   // 新增
    QToolButton* SpeedButton3 = nullptr;   // 退出
    QToolButton* SpeedButton4 = nullptr;   // 修改
    QLabel* Label1 = nullptr;
    QLineEdit* AdvEdit1 = nullptr;        // search box
    QTreeWidget* RzTreeView1 = nullptr;   // type tree
    DataGrid* DBGridEh1 = nullptr;
    StatusPanes* StatusBar1 = nullptr;

protected:
    PartnerPicker(PartnerKind kind, const QString& formName, const QString& caption, QWidget* parent);
    // The window is built by the derived class once its data set exists.
    void build(const QString& searchLabel, const QString& searchHint, const QString& status);
    virtual QString statement() const = 0;

    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString SQL_Str;
    QString SelectID;

private:
    void openEditor(bool changeMode);

    PartnerKind m_kind;
    DataSet m_data;
};

class TF_SelectKh : public PartnerPicker {
    Q_OBJECT
public:
    explicit TF_SelectKh(QWidget* parent = nullptr);
    DataSet& CDS_Kh;

protected:
    QString statement() const override;
};

class TF_SelectGhs : public PartnerPicker {
    Q_OBJECT
public:
    explicit TF_SelectGhs(QWidget* parent = nullptr);
    DataSet& CDS_Ghs;

protected:
    QString statement() const override;
};

}   // namespace qm
