#pragma once
// The pages the stored-value window, the points window and the member centre share: the list
// of usable members, the top-up history and the points history. Each page is a plain widget
// over its query builder in MemberValueLogic; its commands that need a window's own dialog are
// the owner's (it connects to the buttons).
#include "core/forms/DataGrid.h"
#include "platform/dataset/DataSet.h"
#include <QWidget>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qm {

// Usable members: "会员编号或姓名：" over code, name, initials and phone, the type list with
// "所有类型" first; "查询", Enter in the box or another type runs the query. Starts empty.
class MemberListPage : public QWidget {
    Q_OBJECT
public:
    // printTitle: what "打印" prints above the grid.
    MemberListPage(QWidget* parent, const QString& printTitle);
    ~MemberListPage() override;

    // false when the query failed (the gateway has told; the grid stays as it was).
    bool query();
    // Runs the query again and puts the cursor back on the same row number.
    void refresh();
    bool hasRow() const { return CDS.active() && !CDS.isEmpty(); }

    QLineEdit* Edit_Search;
    QComboBox* ComboBox_Type;
    QPushButton* Button_Query;
    DataGrid* DBGridEh1;
    QHBoxLayout* Commands;   // the owner's buttons go here, before print and export
    QPushButton* Button_Print;
    QPushButton* Button_Export;
    QPushButton* Button_Columns;   // "设置显示列"
    QPushButton* Button_Exit;
    QMenu* PopupMenu1;   // the grid's context menu; the owner adds its commands
    DataSet CDS;

signals:
    void exitRequested();
};

// A period with its presets, a search text and a grid: what both histories are.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    ~HistoryPage() override;

    bool query();

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QLineEdit* Edit_Search;
    QPushButton* Button_Query;
    QPushButton* Button_More;   // "更多查询"
    QPushButton* Button_Print;
    QPushButton* Button_Export;
    QPushButton* Button_Columns;   // "设置显示列"
    QHBoxLayout* Commands;         // the page's own buttons
    DataGrid* DBGridEh2;
    DataSet CDS;

protected:
    HistoryPage(QWidget* parent, const QString& printTitle, const QList<GridColumn>& columns, int frozen);
    virtual QString sql() const = 0;
};

// Top-ups of the period ("会员储值查询"): the first two columns stay in place, count and the
// three amounts summed; "补打小票" prints the row's receipt with today's balance.
class TopUpHistoryPage : public HistoryPage {
    Q_OBJECT
public:
    explicit TopUpHistoryPage(QWidget* parent = nullptr);
    // false without a row or when the member cannot be read.
    bool reprint();
    QPushButton* Button_Reprint;

protected:
    QString sql() const override;
};

// Manual changes, points earned and points spent ("会员积分查询"), the change summed.
class PointsHistoryPage : public HistoryPage {
    Q_OBJECT
public:
    explicit PointsHistoryPage(QWidget* parent = nullptr);

protected:
    QString sql() const override;
};

}   // namespace qm
