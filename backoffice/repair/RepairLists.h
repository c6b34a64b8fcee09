#pragma once
// The one shape of every repair list: a page with its toolbar (the step's commands, then 导出,
// 打印 and 退出), for the order lists the filter bar ("登记日期：" … "至" on today, "更多查询",
// "查询条件：" with its hint, "查询", the list's state filter), a grid with two-level titles and
// "记录数：" in its footer, and the context menu ("设置显示列", the commands, "导    出",
// "打    印"); the form that holds one page (or two, as tabs) is docked as a tab of the main
// window, keeps its grids' layouts in Grid.ini under its name and closes on Esc. Nothing is
// queried until the operator asks.
#include "backoffice/repair/RepairOrders.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QWidget>
#include <functional>

class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QComboBox;
class QVBoxLayout;

namespace qm {
class NumericEdit;
}

namespace qm::repair {

// How a list shows a modal editor; tests answer in place of the operator.
using ModalRunner = std::function<int(FormBase&)>;
int runModal(FormBase& form);

// Grid columns: plain, money ("0.00", optionally summed), and the band "group|title".
GridColumn col(const char* field, const char* title, int width = 90);
GridColumn money(const char* field, const char* title, int width = 80, bool sum = false);
// "记录数：" under the first column, the row count under the second.
QList<GridColumn> counted(QList<GridColumn> columns);
// The bands every order list shows after its step's: customer, unit and intake (the intake
// list's titles), and the order band in front.
QList<GridColumn> orderBand(const char* addedTitle = "添加日期");
QList<GridColumn> customerBands(const char* brandTitle = "配件品牌", const char* serialTitle = "配件序列号");
QList<GridColumn> intakeBand();
// The step bands of the later lists: the estimate (its items after the figures, or before them
// as the completion and pick-up lists show them), the dispatch, the completion.
QList<GridColumn> estimateBand(bool itemsBeforeFigures);
QList<GridColumn> dispatchBand();
QList<GridColumn> completionBand();

// A line edit of a form that takes at most `width` characters (its column's).
QLineEdit* textEdit(QWidget* parent, const char* name, int width);
// An amount box: two decimals, no sign, "0.00" at first and when emptied.
NumericEdit* amountEdit(QWidget* parent, const char* name);
// A caption and its field in a grid of captions and fields (two pairs a row in the editors).
void addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field, int span = 1);
// The date of a stored "yyyy-mm-dd[ hh:mm:ss]" text into the picker; anything else leaves it.
void showStoredDate(QDateEdit* picker, const QString& text);
// The amount typed into a box (blank is 0); told as "<caption>不正确，请重新输入！" with the box
// focused when it is no amount, negative or too large.
std::optional<Currency> amountIn(QLineEdit* box, const QString& caption);

class ListPage : public QWidget {
    Q_OBJECT
public:
    // gridName: the grid's objectName, its key in Grid.ini.
    ListPage(QWidget* parent, const QString& gridName, const QList<GridColumn>& columns);
    ~ListPage() override;

    DataSet CDS;
    QHBoxLayout* Toolbar;
    QVBoxLayout* Body;
    DataGrid* Grid;
    QMenu* PopupMenu1;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;

    // A toolbar command (before 导出) and, when `inMenu`, the same in the context menu.
    QPushButton* addCommand(const QString& name, const QString& caption, std::function<void()> run, bool inMenu = true);
    // The print title, and the context menu's closing entries: "导    出", then "打    印" (the
    // given menu as its submenu, when there is one).
    void finishMenu(const QString& printTitle, QMenu* printMenu = nullptr);
    void setPrintTitle(const QString& title) { m_printTitle = title; }
    QString printTitle() const { return m_printTitle; }

    bool hasRow() const { return CDS.active() && !CDS.isEmpty(); }
    QString current(const char* field) const;
    int currentInt(const char* field) const;
    // After a re-query: the row of that field's value, else the last row.
    void moveTo(const char* field, const QString& value);

private:
    QString m_printTitle;
    int m_commands = 0;
};

// A page over repair orders: the filter bar and the list's query.
class OrderListPage : public ListPage {
    Q_OBJECT
public:
    OrderListPage(QWidget* parent, ListKind kind, const QString& gridName, const QList<GridColumn>& columns);

    ListKind kind() const { return m_kind; }
    const ListSpec& listDef() const { return listSpec(m_kind); }

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button_More;
    QLineEdit* Edit_Search;
    QPushButton* Button_Query;
    QHBoxLayout* FilterBar;

    // The list's state filter, when it has one.
    std::function<std::optional<int>()> stateFilter;
    // The state filter as radio buttons in the filter bar (RadioButton1, …), the first chosen;
    // a click runs the query.
    QList<QRadioButton*> addStateRadios(const QList<QPair<QString, std::optional<int>>>& states);
    // The state filter as a drop-down "维修状态：" (a change runs the query); `chosen` at first.
    QComboBox* addStateCombo(const QList<QPair<QString, std::optional<int>>>& states, int chosen);
    ListFilter filter() const;
    // Runs the query; a failed one leaves the rows as they were.
    bool query();
    // After an editor's OK: the query again, then the order.
    void requeryAt(const QString& orderId);
    QString orderId() const { return current("Wxjl_ID"); }
    int state() const { return currentInt("Wxjl_Khwxzt"); }

private:
    ListKind m_kind;
};

// A docked list form: Esc and 退出 close it; the grids' layouts come from Grid.ini.
class RepairListForm : public FormBase {
    Q_OBJECT
public:
    RepairListForm(const QString& formName, const QString& caption, QWidget* parent = nullptr);

    ModalRunner showModal = runModal;

protected:
    // Call once the pages are built: the common grid look, the Grid.ini layouts, 退出.
    void finishPages(const QList<ListPage*>& pages);
    void closeForm();
};

}   // namespace qm::repair
