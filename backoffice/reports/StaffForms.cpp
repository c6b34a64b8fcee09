/*
 * Analyses staff sales on three tabs: a summary per person, the lines, and the commission. The
 * first two use the base form's query, for which this class supplies the statements and the
 * summary's fold. The commission tab takes its own path: queryCommission combines four reads into
 * one list, and a click on a row of that list loads the goods lines behind it into ClientDataSet3,
 * shown in a second grid below.
 */
#include "backoffice/reports/StaffForms.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "backoffice/reports/ReportColumns.h"
#include "backoffice/reports/SalesSummary.h"
#include "backoffice/reports/StaffReports.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::quantity;
using documents::querycolumns::sum;

// The tabs are reached elsewhere by staff::Summary, staff::Lines and staff::Commission, so their
// order here must agree with those values. The summary tab borrows its fields from the sales
// summary because fold hands its groups to sales::fold, which writes to those names.
ReportLayout staffLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("F_s_ygxsfx");
    l.caption = QStringLiteral("员工销售能力分析");
    l.goodsTypeText = QStringLiteral("所有类型");
    l.staff = true;
    l.staffCaption = QStringLiteral("员工名称：");
    ReportTab summary = listTab("员工销售汇总", "ClientDataSet4",
                                {col("ygmc", "员工名称", 120), quantity("xssl", "销售数量"), sum("xsje", "销售总额"),
                                 quantity("thsl", "退货数量"), sum("thje", "退货总额"), quantity("zsl", "数量合计"),
                                 sum("zje", "金额合计"), sum("cb", "销售成本"), sum("lr", "销售利润")},
                                sales::summaryFields(sales::ByStaff));
    summary.keyField = QStringLiteral("ygmc");
    summary.orderByAmount = true;
    l.tabs = {summary,
              listTab("员工销售明细", "ClientDataSet2",
                      counted({col("id", "单据号", 160), col("Date_Time", "日期", 150), col("DW_Name", "客户名称", 140),
                               col("Personnel_Name", "员工名称"), col("W_Name", "仓库名称"), col("P_ID", "商品编码"),
                               col("P_Name", "商品名称", 140), col("T_P_Unit", "单位", 50), priceColumn("dj", "单价"),
                               col("dzl", "折扣率", 60), quantity("sl", "销售数量"), sum("zje", "总金额", 90),
                               sum("lr", "利润", 90), col("bz", "备注", 120)})),
              listTab("员工销售提成", "ClientDataSet1",
                      {col("ygmc", "员工名称", 120), sum("xsje", "销售总额", 90), sum("xslr", "销售利润", 90),
                       col("tcms", "提成模式", 170), sum("tcje", "提成金额", 90), col("bz", "说明", 220)},
                      staff::commissionFields())};
    return l;
}

}   // namespace

TF_s_ygxsfx::TF_s_ygxsfx(QWidget* parent) : ReportForm(staffLayout(), parent)
{
    DateTimePicker1->setDate(QDate::currentDate());
    // The commission detail under the commission grid, its caption row first.
    auto* split = qobject_cast<QSplitter*>(grid(staff::Commission)->parentWidget());
    // A widget created with the splitter as parent becomes a pane of it by itself, so no addWidget
    // call follows. The panel comes after the commission grid, which is why the stretch factors
    // below use 0 for the grid and 1 for the panel.
    auto* panel = new QWidget(split);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("员工提成明细(只显示按商品销售提成明细)"), panel));
    head->addWidget(new QLabel(QStringLiteral("员工名称："), panel));
    Label_ygmc = makeLabel(panel, QStringLiteral("Label_ygmc"));
    head->addWidget(Label_ygmc);
    head->addStretch();
    DBGridEh_tcmx = documents::querywidgets::grid(
        panel, "DBGridEh_tcmx", &ClientDataSet3,
        counted({col("P_ID", "商品编号"), col("P_Name", "商品名称", 160), col("P_Unit", "单位", 50),
                 priceColumn("dj", "单价"), quantity("sl", "数量"), sum("zje", "总金额", 90),
                 sum("tcje", "提成金额", 90)}));
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addLayout(head);
    pl->addWidget(DBGridEh_tcmx, 1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // clicked comes from the mouse only; moving through the rows with the arrow keys does not
    // reload the detail.
    connect(grid(staff::Commission), &QAbstractItemView::clicked, this, &TF_s_ygxsfx::commissionDetail);
    // The goods type does not bear on commissions.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int t) {
        AdvEditBtn_splx->setEnabled(t != staff::Commission);
        AdvEditBtn_splx_Button->setEnabled(t != staff::Commission);
    });
}

// ClientDataSet3 is a member and is destroyed before the base class deletes the child widgets. The
// grid must let go of it here, or it would outlive the data it points to.
TF_s_ygxsfx::~TF_s_ygxsfx() { DBGridEh_tcmx->setDataSet(nullptr); }

std::optional<QString> TF_s_ygxsfx::summarySql(int t, const ReportFilter& f) const
{
    switch (t) {
    case staff::Summary:
        return staff::summarySql(f);
    case staff::Lines:
        return staff::linesSql(f);
    // Serves the commission tab with the staff list, the same statement queryCommission reads
    // first.
    default:
        return staff::staffSql(f);
    }
}

void TF_s_ygxsfx::fold(int t, const DataSet& groups, DataSet& s) const
{
    if (t == staff::Summary) sales::fold(sales::ByStaff, groups, s);
    else ReportForm::fold(t, groups, s);
}

QWidget* TF_s_ygxsfx::afterGoodsType() const { return AdvComboBox_jbr; }

void TF_s_ygxsfx::query()
{
    if (activeTab() == staff::Commission) queryCommission();
    else ReportForm::query();
}

void TF_s_ygxsfx::queryCommission()
{
    // One copy of the filter serves the three filtered reads, so people, totals and line
    // commissions cover the same selection. The chain stops at the first failure, and the list is
    // then declared with its columns but no rows.
    ui::BusyCursor busy;
    const ReportFilter f = filter();
    DataSet people, totals, lines, brackets;
    // The list stays empty when any of the four reads fails.
    const bool ok = Select_SQL(staff::staffSql(f), people) && Select_SQL(staff::totalsSql(f), totals)
        && Select_SQL(staff::lineCommissionsSql(f), lines) && Select_SQL(staff::bracketsSql(), brackets);
    DataSet& list = summary(staff::Commission);
    // Stays in force until the function returns, so the refill and the move to the first row both
    // happen under it.
    ControlsDisabled quiet(list);
    if (ok) staff::foldCommission(people, totals, lines, brackets, list);
    else declare(list, staff::commissionFields());
    list.first();
}

void TF_s_ygxsfx::commissionDetail()
{
    DataSet& list = summary(staff::Commission);
    // The tests run in this order so that a value is read only from an open list with a row in it.
    // For a mode other than 1 the detail is closed and the name cleared, so nothing of an earlier
    // click remains.
    if (!list.active() || list.isEmpty() || list.value(QStringLiteral("tczt")).toInt() != 1) {
        ClientDataSet3.close();
        Label_ygmc->clear();
        return;
    }
    ui::BusyCursor busy;
    const QString name = list.value(QStringLiteral("ygmc")).toString();
    Label_ygmc->setText(name);
    // A failed read closes the detail, so lines of the previously clicked person cannot stand
    // under the new name.
    if (!Select_SQL(staff::commissionLinesSql(filter(), name), ClientDataSet3)) ClientDataSet3.close();
}

}   // namespace qm::reports
