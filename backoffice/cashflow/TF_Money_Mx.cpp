/*
 * Lists the single lines behind one statement row on one day and opens the document of the current
 * line. The caller sets the day and the subject first and then calls OpenData, which builds its
 * query from the row index and the text of the date label and fills CDS_Mx, the set the grid
 * shows. Export and print work on the grid, while openDocument reads the current record of the
 * set. Buttons, function keys and the grid's double-click lead to the same commands.
 */
#include "backoffice/cashflow/TF_Money_Mx.h"
#include "backoffice/members/MemberListParts.h"
#include "backoffice/cashflow/ProfitStatement.h"
#include "core/forms/DataGrid.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

using members::sumColumn;
using members::textColumn;

TF_Money_Mx::TF_Money_Mx(QWidget* parent)
    : FormBase(QStringLiteral("F_Money_Mx"), QStringLiteral("经营情况明细"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_View = makeButton(this, QStringLiteral("Button_View"), QStringLiteral("查看单据"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {Button_Export, Button_Print, Button_View, Button_Exit}) tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    auto* head = new QHBoxLayout;
    Label_Date = makeLabel(this, QStringLiteral("Label_Date"));
    Label_Subject = makeLabel(this, QStringLiteral("Label_Subject"));
    head->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    head->addWidget(Label_Date);
    head->addSpacing(24);
    head->addWidget(new QLabel(QStringLiteral("科目名称："), this));
    head->addWidget(Label_Subject);
    head->addStretch();
    layout->addLayout(head);

    // Prepared before the grid is bound to it below.
    cashflow::createDetailSet(CDS_Mx);
    QList<GridColumn> columns = {textColumn("id", "单据号", 150),   textColumn("Date_Time", "日期", 140),
                                 textColumn("sm", "科目名称", 100), textColumn("Personnel_Name", "经办人", 80),
                                 sumColumn("je", "发生金额", 100),  textColumn("bz", "备注", 200)};
    // The two footers are read together: the caption stands under the first column and the number
    // of lines under the second. Both columns are frozen, so the pair stays in view when the grid
    // scrolls sideways.
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("记录数：");
    columns[1].footer = FooterKind::Count;
    DBGridEh1 = members::listGrid(this, "DBGridEh1", &CDS_Mx, columns);
    DBGridEh1->setFrozenColumns(2);
    layout->addWidget(DBGridEh1, 1);

    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPane(400, QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"));
    layout->addWidget(StatusBar1);

    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1); });
    connect(Button_Print, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    connect(Button_View, &QPushButton::clicked, this, &TF_Money_Mx::openDocument);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    // The signal's index is dropped: openDocument works on the set's current record.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Money_Mx::openDocument);
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(860, 480);
}

// CDS_Mx is a member and is destroyed before the QWidget base deletes the child widgets. Without
// this call the grid would still point at a destroyed set while it is being torn down.
TF_Money_Mx::~TF_Money_Mx() { DBGridEh1->setDataSet(nullptr); }

// The label is the only place the day is kept, so its text is also the value OpenData queries
// with.
void TF_Money_Mx::setDay(const QDate& day) { Label_Date->setText(fmt::date(day)); }

// For display only; the lines are chosen by the row index given to OpenData.
void TF_Money_Mx::setSubject(const QString& subject) { Label_Subject->setText(subject); }

void TF_Money_Mx::OpenData(int row)
{
    const QString sql = cashflow::detailSql(row, Label_Date->text());
    // A row without a detail query shows an empty list rather than the lines of an earlier call.
    if (sql.isEmpty()) {
        CDS_Mx.emptyDataSet();
        return;
    }
    ui::BusyCursor busy;
    Select_SQL(sql, CDS_Mx);
}

bool TF_Money_Mx::openDocument()
{
    // There has to be a current record before its id is read: an unopened set, an empty one and a
    // cursor past the end all give false.
    if (!CDS_Mx.active() || CDS_Mx.recordCount() == 0 || CDS_Mx.eof()) return false;
    return cashflow::previewDetailDocument(CDS_Mx.fieldByName(QStringLiteral("id")).asString());
}

void TF_Money_Mx::keyPressEvent(QKeyEvent* event)
{
    // The three keys are used up here; all others, Esc included, go on to FormBase.
    switch (event->key()) {
    case Qt::Key_F2:
        SaveExcel(DBGridEh1);
        return;
    case Qt::Key_F3:
        PrintGrid(DBGridEh1, windowTitle());
        return;
    case Qt::Key_F4:
        openDocument();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

}   // namespace qm
