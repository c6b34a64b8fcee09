#pragma once
// What the three goods pickers share: the bar with the search box, the goods category tree,
// the two pages of goods, the chosen-lines grid DBGridEh3 over CDS_Select, the keys and the
// closing rules. The caller creates a picker, sets Tag and its public fields, may change
// columns of DBGridEh3 and run SpeedButton6Click, shows it modally and on OK (1) walks
// CDS_Select; any other result adds nothing.
#include "backoffice/pickers/GoodsPickerLogic.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QHash>
#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class StatusPanes;

// The main window's cached goods category tree that a picker copies at creation; without one
// the picker reads the categories itself.
using GoodsTreeSource = std::function<const QTreeWidget*()>;
void setGoodsTreeSource(GoodsTreeSource source);

class GoodsPicker : public FormBase {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    ~GoodsPicker() override;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    DataSet CDS_Spxx;     // "所有商品"
    DataSet CDS_Select;   // the chosen lines

    // "查询" (F3, Enter in the search box, a category chosen): the page shown, under the
    // hourglass; a failed query is told by the gateway and leaves the list as it was.
    void SpeedButton6Click();
    // "选中" (F8, Enter or double click on a list): the line dialog for the row under the
    // cursor of the page shown; nothing for an empty list.
    void SpeedButton1Click();
    void SpeedButton7Click();   // "保存" (F5)
    void SpeedButton3Click();   // "退出" (Esc): asks first when lines are chosen
    void N1Click();             // exit without asking
    void N4Click();             // "删除该商品" and the "删除" button of a line
    // Enter in the search box: query, then no row -> the text selected, one row -> chosen,
    // more -> the list.
    void searchEnter();
    // Choosing a node of the category tree (root clears the filter); the query runs at once.
    void chooseCategory(QTreeWidgetItem* node);
    // The price chooser of the current chosen line; only while "单价" is editable.
    void choosePrice();
    // An edit typed into a cell of DBGridEh3, as the grid's editor hands it over.
    bool editCell(const QString& field, const QString& text);

    // The caller's column changes on DBGridEh3, by title ("单价", "颜色", ...). Hiding takes the
    // column out for this use; the layout kept in Grid.ini is not changed by it.
    void setChosenColumnReadOnly(const QString& title, bool readOnly);
    void setChosenColumnVisible(const QString& title, bool visible);
    bool chosenColumnReadOnly(const QString& title) const;
    // A column whose cell, while edited, drops down a list to pick from (the stock pickers'
    // colour column offers the system's colours); the column becomes editable. Typing stays
    // possible, as in the other text cells.
    void setChosenColumnPickList(const QString& title, const QStringList& items);
    QStringList chosenColumnPickList(const QString& title) const { return m_pickLists.value(title); }
    // The goods lists' columns, by title ("库存数量"), taken out in the same way.
    void setGoodsColumnVisible(const QString& title, bool visible);
    // The second page ("该供货商供过货的商品" / "该客户销售过的商品").
    void setPartnerPageVisible(bool visible);
    void showPage(int page);
    DataSet& pageData(int page);
    DataSet& shownData();
    QString selectID() const { return SelectID; }
    QString lastStatement() const { return SQL_Str; }

    QToolButton* SpeedButton6 = nullptr;   // 查询
    QToolButton* SpeedButton1 = nullptr;   // 选中
    QToolButton* SpeedButton2 = nullptr;   // 新增 (purchase side only)
    QToolButton* SpeedButton3 = nullptr;   // 退出
    QToolButton* SpeedButton7 = nullptr;   // 保存
    QLabel* Label1 = nullptr;              // the arrows hint
    QLabel* Label2 = nullptr;              // 商品编码或名称：
    QLineEdit* AdvEdit1 = nullptr;         // search box
    QCheckBox* CheckBox1 = nullptr;        // 隐藏0库存商品 (stock and sales pickers)
    QTreeWidget* RzTreeView1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;   // 所有商品
    QWidget* TabSheet2 = nullptr;   // the partner page
    DataGrid* DBGridEh1 = nullptr;
    DataGrid* DBGridEh2 = nullptr;
    QLabel* Label3 = nullptr;
    DataGrid* DBGridEh3 = nullptr;
    StatusPanes* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;   // the goods lists
    QMenu* PopupMenu2 = nullptr;   // the chosen lines

protected:
    struct Layout {
        QString searchHint;
        QString status;
        QString partnerPageTitle;
        QString partnerPageName;
        QList<GridColumn> goodsColumns;
        QList<GridColumn> partnerColumns;
        QList<GridColumn> chosenColumns;
        QStringList hints;   // 查询, 选中, 新增, 退出, 保存
        bool addButton = false;
        bool hideZeroBox = false;
    };
    GoodsPicker(const QString& formName, QWidget* parent);
    // The texts and the two lists' columns every goods picker names; the rest is set after.
    static Layout listLayout(const QString& searchHint, const QString& status, const QString& partnerPageTitle,
                             const QString& partnerPageName, const QList<GridColumn>& goodsColumns,
                             const QList<GridColumn>& partnerColumns);
    void build(const Layout& layout);

    virtual QString statement(int page) const = 0;
    // Opens the line dialog for the goods row and appends its result.
    virtual void chooseGoods(DataSet& goods) = 0;
    virtual std::optional<std::vector<pickers::PriceRow>> chosenPrices(const QString& goodsCode) const = 0;
    virtual goodspickers::Amount amountKind() const { return goodspickers::Amount::Plain; }
    virtual void addGoods() {}

    bool onEscape() override;
    bool onF5() override;
    bool onF8() override;
    bool onF9() override;
    bool onEnter(QWidget* focused) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // An item of a pop-up menu running fn.
    QAction* addMenuItem(QMenu* menu, const QString& text, std::function<void()> fn);
    DataGrid* shownGrid() const;

    DataSet m_partnerGoods;
    QString SQL_Str;
    QString SelectID;
    int m_tag = 0;

private:
    int chosenColumn(const QString& title) const;
    QHash<QString, QStringList> m_pickLists;   // chosen-lines column title -> items
};

}   // namespace qm
