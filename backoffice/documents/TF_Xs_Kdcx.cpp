/*
 * Searches sales and returns by date, customer and courier, and opens the document, its courier
 * data or its waybill for the row chosen. query() passes the controls to waybillQuerySql() and
 * fills CDS_XSTHD, which the grid shows and the row commands read at its current record. Those
 * commands do nothing until a query has opened the data set and returned rows. Changing a courier
 * runs the query again, while viewing and printing leave the list as it is.
 */
#include "backoffice/documents/TF_Xs_Kdcx.h"
#include "backoffice/documents/PartnerPopup.h"
#include "backoffice/documents/TF_PrintKd.h"
#include "backoffice/documents/TF_Xs_Kdxx.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::documents {

namespace {

// Field names are plain ASCII, whereas the titles are Chinese and have to be decoded as UTF-8. The
// initialiser follows the member order of GridColumn: the empty braces are the display format and
// the footer text.
GridColumn col(const char* field, const char* title, int width = 80, bool visible = true)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, visible, {}, FooterKind::None, {}};
}
// A money column: two decimals and a total in the footer.
GridColumn sum(const char* field, const char* title, int width = 80)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true,
            QStringLiteral("0.00"),     FooterKind::Sum,          {}};
}

}   // namespace

TF_Xs_Kdcx::TF_Xs_Kdcx(QWidget* parent) : FormBase(QStringLiteral("F_Xs_Kdcx"), QStringLiteral("快递单查询"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    Button_More = makeButton(this, "Button_More", QStringLiteral("更多查询"));
    Button_Query = makeButton(this, "Button_Query", QStringLiteral("查询"));
    auto* presets = new QMenu(this);
    const char* names[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // The position in names is what Set_Select_Date receives, 0 for 今天 to 7 for 所有, so texts must
    // not be reordered on their own.
    for (int i = 0; i < 8; ++i)
        connect(presets->addAction(QString::fromUtf8(names[i])), &QAction::triggered, this,
                [this, i] { Set_Select_Date(DateTimePicker1, DateTimePicker2, Button_Query, i); });
    Button_More->setMenu(presets);
    AdvComboBox_kd = makeComboBox(this, QStringLiteral("AdvComboBox_kd"), ComboStyle::DropDown);
    Load_Kdxx(AdvComboBox_kd);
    if (AdvComboBox_kd->count()) AdvComboBox_kd->removeItem(0);   // no "不用快递" here
    // Removing the first entry can leave the next courier selected. Index and text are both
    // cleared so that the first query is not limited to that courier by accident.
    AdvComboBox_kd->setCurrentIndex(-1);
    AdvComboBox_kd->setEditText(QString());
    AdvComboBox_kd->setMinimumWidth(140);
    AdvComboBox_kd->installEventFilter(this);
    AdvEditBtn2 = makeEdit(this, QStringLiteral("AdvEditBtn2"));
    AdvEditBtn2->setToolTip(QStringLiteral("可以输入客户或会员编号、名称、简码查询"));
    // The filter is active before Panel_kh exists. That holds because eventFilter() touches the
    // popup only for key presses, and none are delivered while the constructor runs.
    AdvEditBtn2->installEventFilter(this);
    AdvEditBtn2_Button = new QToolButton(this);
    AdvEditBtn2_Button->setObjectName(QStringLiteral("AdvEditBtn2_Button"));
    AdvEditBtn2_Button->setText(QStringLiteral("…"));
    row->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    row->addWidget(DateTimePicker1);
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(DateTimePicker2);
    row->addWidget(Button_More);
    row->addWidget(new QLabel(QStringLiteral("快递信息："), this));
    row->addWidget(AdvComboBox_kd);
    row->addWidget(new QLabel(QStringLiteral("客户信息："), this));
    row->addWidget(AdvEditBtn2);
    row->addWidget(AdvEditBtn2_Button);
    row->addWidget(Button_Query);
    row->addStretch();
    layout->addLayout(row);
    auto* tools = new QHBoxLayout;
    Button_Export = makeButton(this, "Button_Export", QStringLiteral("导出"));
    Button_Print = makeButton(this, "Button_Print", QStringLiteral("打印"));
    Button_View = makeButton(this, "Button_View", QStringLiteral("查看单据"));
    Button_Kd = makeButton(this, "Button_Kd", QStringLiteral("修改快递单"));
    Button_PrintKd = makeButton(this, "Button_PrintKd", QStringLiteral("打印快递单"));
    Button_Exit = makeButton(this, "Button_Exit", QStringLiteral("退出"));
    for (QPushButton* b : {Button_Export, Button_Print, Button_View, Button_Kd, Button_PrintKd, Button_Exit})
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    QList<GridColumn> columns = {col("id", "单据号", 130),        col("Date_Time", "单据日期", 130),
                                 col("C_Name", "客户名称", 140),  col("W_Name", "仓库名称"),
                                 col("Kdmc", "快递名称"),         sum("Kdje", "快递费用"),
                                 col("Personnel_Name", "经办人"), sum("YS_je", "应收金额"),
                                 sum("SS_je", "实收金额"),        sum("YH_je", "优惠金额"),
                                 sum("yfk_je", "预付款扣除"),     sum("qk", "欠款金额"),
                                 col("Settlement", "付款方式"),   col("InvoiceNO", "发票号", 80, false),
                                 col("ck_jrrq", "制单日期", 130), col("u_name", "操作员", 80, false),
                                 col("bz", "备注", 150)};
    // Set by position: the caption goes under the document number and the count under the date,
    // reading as one text. A column inserted in front of these two would shift both. The list has
    // to be complete before setDataSet() takes it.
    columns[0].footer = FooterKind::Text;
    columns[0].footerText = QStringLiteral("记录数：");
    columns[1].footer = FooterKind::Count;
    DBGridEh1->setDataSet(&CDS_XSTHD, columns);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setRowSelect(true);
    layout->addWidget(DBGridEh1, 1);
    // The popup works on the customer box and gets query() as its callback. It needs AdvEditBtn2
    // to be created already.
    Panel_kh = new PartnerPopup(this, AdvEditBtn2, PartnerPopup::Partners::Customers, [this] { query(); });

    connect(Button_Query, &QPushButton::clicked, this, &TF_Xs_Kdcx::query);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1); });
    connect(Button_Print, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    connect(Button_View, &QPushButton::clicked, this, &TF_Xs_Kdcx::viewDocument);
    connect(Button_Kd, &QPushButton::clicked, this, &TF_Xs_Kdcx::editCourier);
    connect(Button_PrintKd, &QPushButton::clicked, this, &TF_Xs_Kdcx::printWaybill);
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(AdvEditBtn2_Button, &QToolButton::clicked, this, [this] { Panel_kh->listAll(); });
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1000, 560);
}

// CDS_XSTHD is a member and is destroyed before the QWidget base deletes its children, so the grid
// outlives it for a moment. Detaching it here keeps the grid from using a data set that is gone.
TF_Xs_Kdcx::~TF_Xs_Kdcx() { DBGridEh1->setDataSet(nullptr); }

// Takes the customer and courier texts just as they stand in the boxes, so a typed name works like
// a chosen one. The busy cursor lasts until the function returns, which covers the whole request.
void TF_Xs_Kdcx::query()
{
    WaybillFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.customer = AdvEditBtn2->text();
    f.courier = AdvComboBox_kd->currentText();
    ui::BusyCursor busy;
    Select_SQL(waybillQuerySql(f), CDS_XSTHD);
}

void TF_Xs_Kdcx::viewDocument()
{
    if (!CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) return;
    const QString number = CDS_XSTHD.value(QStringLiteral("id")).toString();
    // Dj_zt tells the two kinds of row apart: 1 opens the sale, any other value is shown as a
    // return.
    if (CDS_XSTHD.value(QStringLiteral("Dj_zt")).toInt() == 1) Print_Xsck_Cx(number, true);
    else Print_Xsth_Cx(number, true);
}

void TF_Xs_Kdcx::editCourier()
{
    // editListedCourier() checks for an empty list itself, and calls this query only after the
    // dialog was saved. It then goes back to the same row number.
    editListedCourier(this, CDS_XSTHD, [this] { query(); });
}

void TF_Xs_Kdcx::printWaybill()
{
    if (!CDS_XSTHD.active() || CDS_XSTHD.isEmpty()) return;
    TF_PrintKd dialog(this);
    // The dialog gets copies of the document's number, date, courier and customer number from the
    // current record, and has to have them before exec() shows it. The list is not queried again
    // afterwards, whatever the dialog returns.
    dialog.setDocument(
        CDS_XSTHD.value(QStringLiteral("id")).toString(), CDS_XSTHD.value(QStringLiteral("Date_Time")).toString(),
        CDS_XSTHD.value(QStringLiteral("Kdmc")).toString(), CDS_XSTHD.value(QStringLiteral("C_id")).toString());
    dialog.exec();
}

// Lets the keyboard drive the search from the courier and customer boxes; events other than key
// presses go straight to the base class.
bool TF_Xs_Kdcx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == AdvComboBox_kd && enter) {
            query();
            // Returning true ends the key here; passed on, Enter would also reach the combo box
            // and the dialog's own key handling.
            return true;
        }
        if (watched == AdvEditBtn2) {
            // The popup sees each key of the customer box first. Only those it does not take carry
            // on to the box, so ordinary typing still works.
            if (Panel_kh->boxKey(key, [this] { query(); })) return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::documents
