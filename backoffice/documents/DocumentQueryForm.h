#pragma once
// What the sales and the purchase document queries share: the posted documents of a period
// with the lines of the current one, and three views of their ledger rows (per goods, line by
// line, per category); view, reverse and delete a document; in picking mode the return form
// chooses the document it takes back. The side's statements, texts and calls come from the
// subclass.
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/documents/SalesQuery.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace qm::documents {

// The columns of the query grids: plain, summed ("0.00"), a summed quantity ("0.##"), and
// "记录数：" under the first column with the row count under the second.
namespace querycolumns {
GridColumn col(const char* field, const char* title, int width = 80, bool visible = true);
GridColumn sum(const char* field, const char* title, int width = 80, bool visible = true, const char* format = "0.00");
GridColumn quantity(const char* field, const char* title, int width = 70);
QList<GridColumn> counted(QList<GridColumn> columns);
}   // namespace querycolumns

// The grid of a query page (footer shown, whole rows selected) and its popup-menu commands.
namespace querywidgets {
DataGrid* grid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns);
void addCommand(QMenu* menu, const QString& text, const std::function<void()>& run);
void popupOn(DataGrid* g, QMenu* menu);
// The popup of a category tree (Panel_lx with RzTreeView_lx, 确定 and 取消): a copy of the
// main window's tree `source`, or the tree read by `load` without a main window; `chosen` runs
// on 确定 or a double click on a node, 取消 hides the panel.
QFrame* treePanel(QWidget* form, const QTreeWidget* source, void (*load)(QTreeWidget*), QTreeWidget** tree,
                  const std::function<void()>& chosen);
// The panel opened just under the box.
void showPanelUnder(QFrame* panel, QWidget* box);
}   // namespace querywidgets

// What a side shows: the names, captions and columns the form is built with.
struct DocumentQueryLayout {
    QString formName;
    QString caption;
    QString dateCaption;      // "查询日期：", "单据日期："
    QString partnerCaption;   // "客户/会员：", "供货商名称："
    QString partnerHint;
    PartnerPopup::Partners partners;
    QString partnerBoxName;     // objectName of the partner box
    QString textBoxName;        // objectName of the 单据号/商品 box
    QString categoryBoxName;    // objectName of the goods-category box
    QStringList pageCaptions;   // the four pages
    QList<GridColumn> documents, lines, summary, flow, categories;
    std::function<void(DataSet&)> createCategories;   // page 4's empty table
};

class DocumentQueryForm : public FormBase {
    Q_OBJECT
public:
    ~DocumentQueryForm() override;

    // Picking mode: pages 2-4 hidden, 选中 in place of 删除单据; OK only through 选中.
    Q_INVOKABLE void setPickingMode();

    void query();               // the active page
    void loadLines();           // page 1: the lines of the current document
    void viewDocument();        // 查看单据
    void reverse();             // 反结账
    void deleteDocument();      // 删除单据
    void pick();                // 选中
    void showDocumentLines();   // 查看本单明细
    void showGoodsLines();      // 查看该商品明细, a double-click on page 2
    void chooseCategory();
    SalesQueryFilter filter() const;

    int TH_ZT = 0;
    QString SelectID;
    QStringList FD_id;

    DataSet documentsSet;   // page 1
    DataSet linesSet;       // page 1, lines of the current document
    DataSet summarySet;     // page 2
    DataSet flowSet;        // page 3
    DataSet categorySet;    // page 4, built on the client
    DataSet CDS_Fjz;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox_fd;
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QLineEdit* categoryBox;
    QToolButton* categoryButton;
    QLineEdit* partnerBox;
    QToolButton* partnerButton;
    QLineEdit* textBox;
    QPushButton* Button_More;
    QMenu* PopupMenu_Date;
    QPushButton* Button_Query;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Fjz;
    QPushButton* Button_Delete;
    QPushButton* Button_Select;
    QPushButton* Button_Exit;
    QTabWidget* RzPageControl1;
    DataGrid* DBGridEh1;   // page 1, documents
    DataGrid* DBGridEh2;   // page 1, lines
    QLabel* Label_djh;
    DataGrid* DBGridEh3;      // page 2
    DataGrid* DBGridEh4;      // page 3
    DataGrid* DBGridEh5;      // page 4
    QMenu* PopupMenu1;        // page 1's popup menu
    PartnerPopup* Panel_kh;   // partner popup
    QFrame* Panel_lx;         // category popup
    QTreeWidget* RzTreeView_lx;
    QLabel* StatusBar1;

protected:
    DocumentQueryForm(const DocumentQueryLayout& layout, QWidget* parent);

    // ---- the side ----
    virtual std::optional<QString> pageSql(SalesPage page, const SalesQueryFilter& f) const = 0;
    virtual QString linesSql(const QString& number, int djZt) const = 0;
    virtual void addCategories(const DataSet& grouped, DataSet& totals) const = 0;
    // Page 1's Dj_zt or page 3's Zt of the document.
    virtual void printDocument(SalesPage page, int kind, const QString& number) const = 0;
    virtual bool mayReverse() const = 0;   // TestRight
    virtual bool mayDelete() const = 0;
    // A document the side never deletes here, told to the operator.
    virtual bool refusesDeletion(const QString& number) const
    {
        (void)number;
        return false;
    }
    virtual int callUndo(bool deletion, const rpc::Variant& packet) const = 0;
    // Whether 反结账 and 删除单据 follow the page (enabled on page 1 only).
    virtual bool undoOnDocumentPageOnly() const = 0;
    // The fields of page 1 the commands read, and the texts of picking.
    virtual QString partnerField() const = 0;    // C_Name, Provide_Name
    virtual QString dueField() const = 0;        // YS_je, YF_je
    virtual QString returnedField() const = 0;   // th_zt, TH_Zt
    virtual QString notPickable() const = 0;
    virtual QString pickedBefore() const = 0;
    virtual QString undoPartnerCaption() const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFilterRow(QVBoxLayout* layout, const DocumentQueryLayout& l);
    void buildPages(const DocumentQueryLayout& l);
    void buildPopups(const DocumentQueryLayout& l);
    void pageChanged(int index);
    DataGrid* activeGrid() const;
    void undo(bool deletion);
};

}   // namespace qm::documents
