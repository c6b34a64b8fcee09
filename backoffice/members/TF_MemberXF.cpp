/*
 * Shows member purchases for a date range in two tabs, fed by two datasets from one set of filter
 * inputs. The constructor builds the filter row, binds each dataset to its grid and ends by
 * running query(), so the window opens with the current month's figures. The query button and
 * Enter in a search box lead to the same query(), which fills the detail first and the summary
 * second. Export and print load no data of their own: they work on whichever grid the selected tab
 * shows.
 */
#include "backoffice/members/TF_MemberXF.h"
#include "backoffice/members/MemberListParts.h"
#include "backoffice/members/MemberQueries.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

using members::numberColumn;
using members::sumColumn;
using members::textColumn;

TF_MemberXF::TF_MemberXF(QWidget* parent)
    : FormBase(QStringLiteral("F_MemberXF"), QStringLiteral("会员消费统计"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // The default period runs from the first of the current month to today, so on 17 May it is 1
    // to 17 May, and on the first of a month both ends are the same day.
    const QDate today = QDate::currentDate();
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    Edit_Hy = makeEdit(this, QStringLiteral("Edit_Hy"));
    Edit_Hy->setToolTip(QStringLiteral("可以输入会员编号、姓名查询"));
    Edit_Sp = makeEdit(this, QStringLiteral("Edit_Sp"));
    Edit_Sp->setToolTip(QStringLiteral("可以输入商品编码、名称查询"));
    row->addWidget(new QLabel(QStringLiteral("统计日期："), this));
    row->addWidget(DateTimePicker1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(DateTimePicker2);
    row->addWidget(
        makePeriodPresetButton(this, QStringLiteral("Button_More"), DateTimePicker1, DateTimePicker2, Button_Query));
    row->addWidget(new QLabel(QStringLiteral("会员编号："), this));
    row->addWidget(Edit_Hy);
    row->addWidget(new QLabel(QStringLiteral("商品编码："), this));
    row->addWidget(Edit_Sp);
    row->addWidget(Button_Query);
    row->addStretch();
    layout->addLayout(row);
    auto* tools = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出(F2)"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印(F3)"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {Button_Export, Button_Print, Button_Exit}) tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    QList<GridColumn> detail = {textColumn("id", "单据号", 140),
                                textColumn("Date_Time", "消费日期", 140),
                                textColumn("DW_ID", "会员编号", 100),
                                textColumn("DW_Name", "会员姓名", 90),
                                textColumn("InvoiceNO", "联系电话", 100),
                                textColumn("P_ID", "商品编码", 90),
                                textColumn("P_Name", "商品名称", 180),
                                textColumn("T_P_Unit", "单位", 50),
                                numberColumn("Dj", "单价"),
                                numberColumn("dzl", "折扣率", 60, "0.00"),
                                numberColumn("zhj", "售价"),
                                sumColumn("sl", "数量", 60, "0.##"),
                                sumColumn("zje", "总金额", 90)};
    // The count sits under the second column, so the first column's footer carries its caption as
    // fixed text. The two footers read together as one phrase, and the indexes 0 and 1 follow the
    // order of the list above.
    detail[0].footer = FooterKind::Text;
    detail[0].footerText = QStringLiteral("记录数：");
    detail[1].footer = FooterKind::Count;
    DBGridEh1 = members::listGrid(this, "DBGridEh1", &CDS_Mx, detail);
    DBGridEh2 = members::listGrid(this, "DBGridEh2", &CDS_Hz,
                                  {textColumn("DW_ID", "会员编号", 100), textColumn("DW_Name", "会员姓名", 100),
                                   sumColumn("xssl", "销售数量", 80, "0.##"), sumColumn("xsje", "销售总额", 100),
                                   sumColumn("xscb", "销售成本", 100), sumColumn("lr", "利润", 100)});
    // shownGrid() relies on this order: the summary has to stay the tab with index 1.
    PageControl1->addTab(DBGridEh1, QStringLiteral("会员消费明细"));
    PageControl1->addTab(DBGridEh2, QStringLiteral("会员消费汇总"));
    layout->addWidget(PageControl1, 1);

    connect(Button_Query, &QPushButton::clicked, this, &TF_MemberXF::query);
    connect(Button_Export, &QPushButton::clicked, this, &TF_MemberXF::exportPage);
    connect(Button_Print, &QPushButton::clicked, this, &TF_MemberXF::printPage);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1100, 600);
    query();
}

TF_MemberXF::~TF_MemberXF()
{
    // The datasets are members, destroyed before the QWidget base deletes the child grids, so the
    // grids are detached here while both sides still exist.
    DBGridEh1->setDataSet(nullptr);
    DBGridEh2->setDataSet(nullptr);
}

void TF_MemberXF::query()
{
    members::SpendingFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.member = Edit_Hy->text().trimmed();
    f.goods = Edit_Sp->text().trimmed();
    ui::BusyCursor busy;
    // A failed detail statement ends the query here, so the summary is not replaced by figures for
    // a different filter than the detail beside it.
    if (!Select_SQL(members::spendingDetailSql(f), CDS_Mx)) return;
    Select_SQL(members::spendingSummarySql(f), CDS_Hz);
}

// Index 1 is the summary; every other value, including -1 for no current tab, falls back to the
// detail grid, so callers get a grid in each case.
DataGrid* TF_MemberXF::shownGrid() const { return PageControl1->currentIndex() == 1 ? DBGridEh2 : DBGridEh1; }

void TF_MemberXF::exportPage() { SaveExcel(shownGrid()); }

void TF_MemberXF::printPage() { PrintGrid(shownGrid(), PageControl1->tabText(PageControl1->currentIndex())); }

// Enter in either search box starts the query and is reported as handled; with the focus elsewhere
// the base form decides.
bool TF_MemberXF::onEnter(QWidget* focused)
{
    if (focused == Edit_Hy || focused == Edit_Sp) {
        query();
        return true;
    }
    return FormBase::onEnter(focused);
}

void TF_MemberXF::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) return exportPage();
    if (event->key() == Qt::Key_F3) return printPage();
    FormBase::keyPressEvent(event);
}

}   // namespace qm
