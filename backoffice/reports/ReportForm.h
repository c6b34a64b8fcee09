#pragma once
// The frame every analysis report of the back office stands on. A report is a read-only
// docked form: its filter bar becomes SQL conditions, the active tab's statement runs through
// Select_SQL, the grouped rows are folded into the tab's summary, ordered by net amount, drawn
// as a bar chart and drilled down to the ledger lines of the current row. A report derives
// from ReportForm, describes its filter bar and tabs in a ReportLayout and gives each tab's
// statement, fold and drill-down key; docs/REPORTS.md tells how.
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/reports/ReportChart.h"
#include "backoffice/reports/ReportQuery.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace qm::reports {

class ReportChart;

// The partner box of the filter bar and the drop-down under it.
enum class PartnerBox {
    None,
    Suppliers,             // supplier-type tree and the active suppliers
    CustomersAndMembers,   // customer-type tree; members listed by the button and the search
    Customers,             // customer-type tree and the active customers
    CustomersWithoutTree,
    Everyone,   // suppliers, customers and members in one list, no tree
};

struct ReportTab {
    QString caption;   // "按商品汇总"
    // The summary's declared fields; empty: the statement's rows are the summary as they come
    // (a list report without a fold).
    QList<FieldDef> fields;
    QString summaryName;   // "ClientDataSet1"
    QString gridName;      // "DBGridEh1"
    QList<GridColumn> columns;
    QString keyField;            // the summary's key ("spid")
    bool keepLayout = true;      // the grid's layout kept in Grid.ini
    bool orderByAmount = true;   // index "px" on zje descending after each query
    // Detail panel under the grid; no key caption: none.
    QString keyCaption;   // "商品编号："
    QString shownField;   // what the caption row shows of the row ("spid", "splx")
    QString detailName;   // "CDS_Sphz_mx"
    QString detailGridName;
    QString detailText = QStringLiteral("该商品进退明细");
    QList<GridColumn> detailColumns;
    // Chart page; no title: none.
    QString chartTitle;
    QString chartLabel;            // the field that names a bar
    ChartStyle chartStyle;         // bars by zje / zsl unless the report draws otherwise
    bool drillAfterQuery = true;   // false: only a click loads the detail (an empty summary clears it)
};

struct ReportLayout {
    QString formName;   // "F_P_cghz": tab name, ini section
    QString caption;    // "采购汇总报表"
    bool period = true;
    QString dateCaption = QStringLiteral("查询日期：");
    QStringList kindItems;   // "所有单据", ...; empty: no document-kind list
    QString kindCaption = QStringLiteral("单据类型：");
    QList<int> kinds;   // the movement kind of each item after the first
    bool warehouses = false;
    bool staff = false;
    QString goodsTypeText;   // the goods-type box's first text; empty: no box
    PartnerBox partner = PartnerBox::None;
    QString partnerCaption;
    QString partnerHint;
    QString partnerBoxName = QStringLiteral("AdvEditBtn_ghs");
    bool freeText = false;
    QString textCaption = QStringLiteral("查询条件：");
    QString textHint = QStringLiteral("也可以输入相关信息进行查询");
    bool documentPreview = false;                    // "查看单据" (documents listed by Dj_zt and id)
    QString previewKind = QStringLiteral("Dj_zt");   // the field that tells preview() the document's kind
    QList<ReportTab> tabs;
    QString staffCaption = QStringLiteral("经办人：");
};

class ReportForm : public FormBase {
    Q_OBJECT
public:
    ~ReportForm() override;

    // The active tab's query: statement, fold, order, chart, drill-down. A report that runs
    // more than one statement per query gives its own.
    virtual void query();
    // The detail of the tab's current summary row (a click in its grid, the end of a query).
    void drillDown(int tab);
    ReportFilter filter() const;
    int activeTab() const;

    void exportGrid();              // "导出"
    void printGrid();               // "打印"
    void chooseColumns();           // "设置显示列"
    void exportDetail(int tab);     // "导出数据"
    void previewDocument();         // "查看单据"
    void chooseGoodsType();         // "确定" in the goods-type drop-down
    void showCharts(bool charts);   // "图表显示" / "表格显示"

    int tabCount() const { return int(m_pages.size()); }
    const ReportTab& tab(int i) const { return m_layout.tabs[i]; }
    DataSet& summary(int tab);
    DataSet& detail(int tab);
    DataGrid* grid(int tab) const;
    DataGrid* detailGrid(int tab) const;
    QLabel* keyLabel(int tab) const;
    ReportChart* chart(int tab) const;
    QStackedWidget* notebook(int tab) const;

    QString SelectID;   // goods types ",'a','b'"; empty: all

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QComboBox* AdvComboBox_djzt = nullptr;
    QComboBox* AdvComboBox_ck = nullptr;
    QComboBox* AdvComboBox_jbr = nullptr;
    QLineEdit* AdvEditBtn_splx = nullptr;
    QToolButton* AdvEditBtn_splx_Button = nullptr;
    QLineEdit* partnerBox = nullptr;
    QToolButton* partnerButton = nullptr;
    QLineEdit* AdvEdit_cx = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button_Export = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_View = nullptr;
    QPushButton* Button_Exit = nullptr;
    QRadioButton* RadioButton_Table = nullptr;
    QRadioButton* RadioButton_Chart = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QFrame* Panel_lx = nullptr;
    QTreeWidget* RzTreeView_lx = nullptr;
    documents::PartnerPopup* Panel_kh = nullptr;
    QHBoxLayout* FilterRow = nullptr;   // the filter bar's second row, "查询" in it: a report's own boxes go before it

protected:
    ReportForm(ReportLayout layout, QWidget* parent = nullptr);

    // ---- the report
    // The tab's statement for the filter; nullopt when the filter is refused (the goods-type
    // choice), which the frame tells the operator.
    virtual std::optional<QString> summarySql(int tab, const ReportFilter& f) const = 0;
    // What the operator is told when summarySql refuses the filter.
    virtual QString refusal(int tab, const ReportFilter& f) const;
    // Fills the tab's freshly declared summary from the server's groups.
    virtual void fold(int tab, const DataSet& groups, DataSet& summary) const;
    // The ledger lines behind the tab's current summary row; empty: no drill-down.
    virtual QString detailQuery(int tab, const ReportFilter& f, const DataSet& summary) const;
    // The preview of a listed document of kind Dj_zt: purchase receipts, returns and payments.
    virtual void preview(int djZt, const QString& number) const;
    // Where the focus goes after a goods type was chosen.
    virtual QWidget* afterGoodsType() const;
    // The rows of the form's top: 0 and 1 the filter bar, 2 the toolbar; a report puts its own
    // boxes and buttons there.
    QHBoxLayout* barRow(int row) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- what a report adds to the frame's bars
    void addTool(QWidget* tool);        // on the toolbar, before "退出"
    void addFilter(QWidget* control);   // on the filter bar's second row, before "查询"
    QMenu* gridMenuOf(int tab) const;   // the summary grid's menu, for a report's own commands

private:
    struct Page;
    void buildFilterBar(QVBoxLayout* layout);
    void buildTabs();
    void buildDropDowns();
    QMenu* gridMenu(DataGrid* grid);
    void restoreLayouts();
    void saveLayouts() const;

    ReportLayout m_layout;
    std::vector<std::unique_ptr<Page>> m_pages;
    QHBoxLayout* m_tools = nullptr;
    QHBoxLayout* m_filterRow = nullptr;
};

}   // namespace qm::reports
