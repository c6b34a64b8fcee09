/*
 * Builds two read-only query windows over settled repair orders. The first only composes columns
 * and leaves loading to a list page set to the settled kind. The second runs its own queries: the
 * dates and the technician chosen go into two statements, whose rows fill two data sets, each
 * bound to the grid of one tab. Export and print then work on whichever grid is in front. Those
 * data sets are members of the form, so the grids must let go of them before the form is
 * destroyed.
 */
#include "backoffice/repair/SettledForms.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::repair {

namespace {

// Works on its own copy of the column, so a call can wrap a col() in the middle of a list. The
// column stays in the grid's definition and is just not visible at first.
GridColumn hidden(GridColumn c)
{
    c.visible = false;
    return c;
}

// A count summed in the footer, shown without decimals.
GridColumn summed(GridColumn c)
{
    c.footer = FooterKind::Sum;
    c.displayFormat = QStringLiteral("0");
    return c;
}

}   // namespace

// ---- TF_Wx_Wxjscx

TF_Wx_Wxjscx::TF_Wx_Wxjscx(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Wxjscx"), QStringLiteral("维修结算查询"), parent)
{
    // Titles with a bar, such as "维修完成信息|经办人", share the part before it with their neighbours, so
    // these columns must stay next to each other.
    QList<GridColumn> columns{col("Wxjl_ID", "维修单号", 130),
                              col("Wxjl_jrrq", "登记日期", 145),
                              hidden(col("Wxjl_Khwxztsm", "取机状态", 90)),
                              col("Wxjl_Qj_Qjrq", "结算日期", 90),
                              money("Wxjl_Wg_cb", "维修成本", 80, true),
                              money("Wxjl_Qj_je", "结算金额", 80, true),
                              col("Wxjl_Qj_jbr", "经办人", 60),
                              col("Wxjl_Qj_bz", "结算备注", 120),
                              hidden(col("Wxjl_Wg_Wgrq", "完成日期", 90)),
                              col("Wxjl_Wg_Wgjbr", "维修完成信息|经办人", 60),
                              money("Wxjl_Wg_je", "维修完成信息|维修金额"),
                              col("Wxjl_Wg_bz", "维修完成信息|备注信息", 120)};
    columns << dispatchBand() << estimateBand(true);
    // The bands are copied into a local list so that the row count can be put under the first
    // customer column; customerBands() must therefore give at least one column.
    QList<GridColumn> customer = customerBands();
    customer[0].footer = FooterKind::Count;
    columns << customer << intakeBand();
    Page = new OrderListPage(this, ListKind::Settled, QStringLiteral("DBGridEh1"), counted(columns));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Page);
    finishPages({Page});
}

// ---- TF_Wx_Ygwxtj

TF_Wx_Ygwxtj::TF_Wx_Ygwxtj(QWidget* parent)
    : RepairListForm(QStringLiteral("F_Wx_Ygwxtj"), QStringLiteral("员工维修统计"), parent)
{
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {Button_Export, Button_Print, Button_Exit}) toolbar->addWidget(b);
    toolbar->addStretch();

    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), today);
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    // Made after the two date edits and Button_Query because it is handed all three pointers.
    Button_More = makePeriodPresetButton(this, QStringLiteral("Button_More"), DateTimePicker1, DateTimePicker2,
                                         Button_Query);
    AdvComboBox_yg = makeComboBox(this, QStringLiteral("AdvComboBox_yg"));
    Load_Ygxx(AdvComboBox_yg, 0);
    // The entry for all technicians goes in front of the loaded names. query() treats index 0 as
    // "no name", so nothing else may take the first place.
    AdvComboBox_yg->insertItem(0, QStringLiteral("所有员工"));
    AdvComboBox_yg->setCurrentIndex(0);
    AdvComboBox_yg->setMinimumWidth(120);
    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("结算日期："), this));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(QStringLiteral("至"), this));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(Button_More);
    filter->addSpacing(12);
    filter->addWidget(new QLabel(QStringLiteral("维修员工："), this));
    filter->addWidget(AdvComboBox_yg);
    filter->addWidget(Button_Query);
    filter->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGridEh1 = new DataGrid(PageControl1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The field names are those of the summary statement; "cs" is its alias for the number of
    // orders, not a column of Wxjl.
    DBGridEh1->setDataSet(&CDS_Hz,
                          {col("Wxjl_Pg_Yg", "维修员工", 90), summed(col("cs", "维修次数", 70)),
                           money("Wxjl_Wg_cb", "维修成本", 90, true), money("Wxjl_Wg_je", "维修金额", 90, true),
                           money("Wxjl_Qj_Ygtc", "提成金额", 90, true)});
    DBGridEh2 = new DataGrid(PageControl1);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // The detail shows the settled amount Wxjl_Qj_je, whereas the summary adds up the repair
    // amount Wxjl_Wg_je, so the amount totals of the two tabs need not agree.
    DBGridEh2->setDataSet(&CDS_Mx,
                          counted({col("Wxjl_ID", "维修单号", 130), col("Wxjl_jrrq", "登记日期", 145),
                                   col("Wxjl_Qj_Qjrq", "结算日期", 90), col("Wxjl_Pg_Yg", "维修员工", 70),
                                   money("Wxjl_Wg_cb", "维修成本", 80, true), money("Wxjl_Qj_je", "结算金额", 80, true),
                                   col("Wxjl_Gj_Wxxm", "维修项目", 180), col("Wxjl_Qj_bz", "结算备注", 140)}));
    for (DataGrid* g : {DBGridEh1, DBGridEh2}) g->setFooterVisible(true);
    PageControl1->addTab(DBGridEh1, QStringLiteral("员工维修汇总"));
    PageControl1->addTab(DBGridEh2, QStringLiteral("员工维修明细"));
    PageControl1->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(toolbar);
    layout->addLayout(filter);
    layout->addWidget(PageControl1, 1);

    connect(Button_Query, &QPushButton::clicked, this, [this] { query(); });
    // activated fires for a choice made by the user, not for setCurrentIndex, so preselecting the
    // first entry in code starts no query.
    connect(AdvComboBox_yg, &QComboBox::activated, this, [this] { query(); });
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(shownGrid()); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(shownGrid(), PageControl1->tabText(PageControl1->currentIndex())); });
    connect(Button_Exit, &QPushButton::clicked, this, &TF_Wx_Ygwxtj::closeForm);
    // Both calls get nothing but the form, so they stand after the grids have been created, named
    // and given their columns.
    SetDBGrid(this);
    KeepGridLayouts(this);
}

// The data sets are members and die before the base class deletes the child widgets. Without this
// the grids would for a moment point to destroyed data sets.
TF_Wx_Ygwxtj::~TF_Wx_Ygwxtj()
{
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

// Index 1 is the detail because of the order of the addTab calls; any other index, even -1, gives
// the summary.
DataGrid* TF_Wx_Ygwxtj::shownGrid() const { return PageControl1->currentIndex() == 1 ? DBGridEh2 : DBGridEh1; }

bool TF_Wx_Ygwxtj::query()
{
    ui::BusyCursor busy;
    // Index 0 and -1 (nothing selected) both become an empty name, which the statements take as
    // all technicians.
    const QString technician = AdvComboBox_yg->currentIndex() <= 0 ? QString() : AdvComboBox_yg->currentText();
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    // The results are kept in two variables so that the detail is queried even when the summary
    // failed. In that case false is returned although the detail grid already shows the new
    // period.
    const bool summary = Select_SQL(technicianSummarySql(from, to, technician), CDS_Hz);
    const bool detail = Select_SQL(technicianDetailSql(from, to, technician), CDS_Mx);
    return summary && detail;
}

}   // namespace qm::repair
