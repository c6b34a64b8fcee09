/*
 * Builds a two-grid window for looking up saved stock documents, in one of two shapes chosen by
 * m_list. query() turns the controls into a filter, reads the matching documents into CDS_Dj and
 * selects the first row. loadLines() then reads the lines of the current document into CDS_MX, and
 * runs again when the current row changes. Both sets go through a data set's current record, so a
 * grid row must be turned into a record number before a field is read. The constructor creates and
 * connects the controls first and sets m_started last, because query() does nothing before that.
 */
#include "backoffice/inventory/StockDocumentLists.h"
#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

using inventory::StockDocumentList;

// Settles the form name, the title, the filters and the columns from the list kind, then runs the
// first query, so the window opens already filled. AdvComboBox_ck2 is made for transfers and
// AdvComboBox_zt for the other list; whichever is not made stays null and has to be tested before
// use.
StockDocumentListForm::StockDocumentListForm(StockDocumentList list, QWidget* parent)
    : FormBase(list == StockDocumentList::Transfers ? QStringLiteral("F_KC_ChangeCX") : QStringLiteral("F_BsByCX"),
               list == StockDocumentList::Transfers ? QStringLiteral("库存调拨查询") : QStringLiteral("报损报溢查询"),
               parent),
      m_list(list)
{
    const bool transfers = list == StockDocumentList::Transfers;
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    // The default range runs from the first of the current month to today: opened on 17 May, it
    // covers 1 May to 17 May.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    // Created here because the preset button below takes it as an argument; it joins the bar only
    // after the filters, which fixes its place on screen.
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    SpeedButton1 = inventory::periodPresetButton(this, DateTimePicker1, DateTimePicker2, BitBtn1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("更多查询"));
    bar->addWidget(SpeedButton1);
    warehouse = inventory::warehouseBox(this, transfers ? "AdvComboBox_ck1" : "AdvComboBox_ck");
    bar->addWidget(new QLabel(transfers ? QStringLiteral("调出仓库：") : QStringLiteral("仓库名称："), this));
    bar->addWidget(warehouse);
    if (transfers) {
        AdvComboBox_ck2 = inventory::warehouseBox(this, "AdvComboBox_ck2");
        bar->addWidget(new QLabel(QStringLiteral("调入仓库："), this));
        bar->addWidget(AdvComboBox_ck2);
    }
    AdvComboBox_jbr = makeComboBox(this, QStringLiteral("AdvComboBox_jbr"));
    Load_Ygxx(AdvComboBox_jbr, 1);
    // Inserted after the employees are loaded so that it takes index 0, which filter() reads as no
    // restriction by employee.
    AdvComboBox_jbr->insertItem(0, QStringLiteral("所有员工"));
    AdvComboBox_jbr->setCurrentIndex(0);
    bar->addWidget(new QLabel(QStringLiteral("经办人："), this));
    bar->addWidget(AdvComboBox_jbr);
    if (!transfers) {
        AdvComboBox_zt = makeComboBox(this, QStringLiteral("AdvComboBox_zt"));
        // The order matters: filter() passes the index itself as the kind, so 报损单 is 1 and 报溢单 is
        // 2. Moving an item changes what is queried.
        AdvComboBox_zt->addItems({QStringLiteral("所有"), QStringLiteral("报损单"), QStringLiteral("报溢单")});
        bar->addWidget(new QLabel(QStringLiteral("类型："), this));
        bar->addWidget(AdvComboBox_zt);
    }
    bar->addWidget(BitBtn1);
    bar->addStretch(1);
    QPushButton* exportButton = makeButton(this, QStringLiteral("SpeedButton10"), QStringLiteral("导出"));
    QPushButton* printButton = makeButton(this, QStringLiteral("SpeedButton12"), QStringLiteral("打印"));
    QPushButton* viewButton = makeButton(this, QStringLiteral("SpeedButton3"), QStringLiteral("查看单据"));
    QPushButton* exitButton = makeButton(this, QStringLiteral("SpeedButton13"), QStringLiteral("退出"));
    for (QPushButton* b : {exportButton, printButton, viewButton, exitButton}) bar->addWidget(b);
    layout->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The footer spreads one phrase over two columns: the label 记录数： stands under the document
    // number and the count under the date, so twelve documents read as 记录数： 12. Only losses and
    // overages carry an amount and the Ztsm text.
    if (transfers)
        DBGridEh1->setDataSet(&CDS_Dj,
                              {{"id", "单据号", 140, true, {}, FooterKind::Text, "记录数："},
                               {"Date_Time", "调拔日期", 130, true, {}, FooterKind::Count},
                               {"W_Name", "调出仓库", 90},
                               {"w_name_kcdb", "调入仓库", 90},
                               {"Personnel_Name", "经办人", 70},
                               {"zsl", "调拔数量", 70, true, {}, FooterKind::Sum},
                               {"InvoiceNO", "备注", 160}});
    else
        DBGridEh1->setDataSet(&CDS_Dj,
                              {{"id", "单据号", 140, true, {}, FooterKind::Text, "记录数："},
                               {"Date_Time", "日期", 130, true, {}, FooterKind::Count},
                               {"Ztsm", "说明", 70},
                               {"W_Name", "仓库名称", 90},
                               {"Personnel_Name", "经办人", 70},
                               {"zsl", "数量", 60, true, {}, FooterKind::Sum},
                               {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
                               {"InvoiceNO", "备注", 160}});
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setTitleButtons(true);
    layout->addWidget(DBGridEh1, 3);

    auto* lowerBar = new QHBoxLayout;
    Label_djh = new QLabel(this);
    Label_djh->setObjectName(QStringLiteral("Label_djh"));
    lowerBar->addWidget(Label_djh, 1);
    QPushButton* exportLinesButton = makeButton(this, QStringLiteral("SpeedButton18"), QStringLiteral("导出"));
    lowerBar->addWidget(exportLinesButton);
    layout->addLayout(lowerBar);

    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    QList<GridColumn> lineColumns = {{"P_ID", "商品编码", 90},
                                     {"P_Name", "商品名称", 200},
                                     {"T_P_Unit", "单位", 50},
                                     {"ch", "序列号", 120},
                                     {"ys", "颜色", 60}};
    // The price goes in before the quantity and the amount after it, so the columns are appended
    // one at a time; transfers show neither price nor amount.
    if (!transfers) lineColumns << GridColumn{"dj", "单价", 70, true, "0.00"};
    lineColumns << GridColumn{"sl", "数量", 60, true, {}, FooterKind::Sum};
    if (!transfers) lineColumns << GridColumn{"zje", "总金额", 80, true, "0.00", FooterKind::Sum};
    lineColumns << GridColumn{"bz", "备注", 160};
    DBGridEh2->setDataSet(&CDS_MX, lineColumns);
    DBGridEh2->setRowSelect(true);
    DBGridEh2->setFooterVisible(true);
    layout->addWidget(DBGridEh2, 2);

    StatusBar1 = new QLabel(QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    auto* popup = new QMenu(this);
    connect(popup->addAction(QStringLiteral("导    出")), &QAction::triggered, this, [this] { exportList(); });
    connect(popup->addAction(QStringLiteral("打    印")), &QAction::triggered, this, [this] { printList(); });
    connect(popup->addAction(QStringLiteral("查看单据")), &QAction::triggered, this, [this] { viewDocument(); });
    QAction* columns = popup->addAction(QStringLiteral("设置显示列"));
    columns->setObjectName(QStringLiteral("N7"));
    connect(columns, &QAction::triggered, this, [this] { SeTtitle(DBGridEh1); });
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in viewport coordinates, as Qt does for scroll areas, so it is
    // mapped through the viewport and not the grid itself. Otherwise the menu would be off by the
    // headers.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(DBGridEh1->viewport()->mapToGlobal(at)); });

    connect(BitBtn1, &QPushButton::clicked, this, [this] { query(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportList(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printList(); });
    connect(viewButton, &QPushButton::clicked, this, [this] { viewDocument(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(exportLinesButton, &QPushButton::clicked, this, [this] { exportLines(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { viewDocument(); });
    // The null test skips the box this list kind does not have. Connecting after the boxes are
    // filled keeps their setup from starting queries.
    for (QComboBox* c : {warehouse, AdvComboBox_ck2, AdvComboBox_jbr, AdvComboBox_zt})
        if (c) connect(c, &QComboBox::currentIndexChanged, this, [this] { query(); });
    // Moving through the upper grid by mouse or keyboard refills the lower one through this
    // connection.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { loadLines(); });
    SetDBGrid(DBGridEh1);
    SetDBGrid(DBGridEh2);
    DBGridEh1->setFilterRowVisible(true);
    resize(1000, 620);
    // Must come before the call below, which would otherwise return at once and leave the window
    // empty.
    m_started = true;
    query();
}

// Collects the controls into the value the SQL builder takes. The warehouse goes in as the full
// item list plus an index, while the receiving warehouse and the employee go in as text, and only
// when something past index 0 is chosen.
inventory::StockDocumentFilter StockDocumentListForm::filter() const
{
    inventory::StockDocumentFilter f;
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    for (int i = 0; i < warehouse->count(); ++i) f.warehouseItems << warehouse->itemText(i);
    // A combo box with nothing selected reports -1, which becomes 0 here, the same as its first
    // entry.
    f.warehouseIndex = std::max(0, warehouse->currentIndex());
    if (AdvComboBox_ck2 && AdvComboBox_ck2->currentIndex() > 0) f.receivingWarehouse = AdvComboBox_ck2->currentText();
    if (AdvComboBox_jbr->currentIndex() > 0) f.employee = AdvComboBox_jbr->currentText();
    if (AdvComboBox_zt) f.kind = std::max(0, AdvComboBox_zt->currentIndex());
    return f;
}

void StockDocumentListForm::query()
{
    if (!m_started) return;
    {
        // The inner block ends before the row is selected, so this busy cursor does not overlap
        // the one loadLines() makes.
        ui::BusyCursor busy;
        // A failed query leaves the list as it was.
        DataSet fresh;
        // Returning here also skips the selection and the line reload, so both grids keep showing
        // the previous result together.
        if (!Select_SQL(inventory::stockDocumentsSql(m_list, filter()), fresh)) return;
        CDS_Dj.setData(fresh.data());
    }
    if (!CDS_Dj.isEmpty()) DBGridEh1->selectRow(0);
    // Called directly as well as through the row signal, since the signal does not fire when the
    // current row stays the same, and an empty result still has to clear the lower half.
    loadLines();
}

// Shows the lines of the current upper row. Without a document or a current row it clears the
// caption and closes CDS_MX, so lines of an earlier document do not remain.
void StockDocumentListForm::loadLines()
{
    const int row = DBGridEh1->currentRow();
    if (CDS_Dj.isEmpty() || row < 0) {
        Label_djh->clear();
        CDS_MX.close();
        return;
    }
    // Grid rows count from 0 and records from 1, so row 4 is record 5. The field read below comes
    // from the record set here.
    CDS_Dj.setRecNo(row + 1);
    const QString number = CDS_Dj.fieldByName(QStringLiteral("id")).asString();
    Label_djh->setText((m_list == StockDocumentList::Transfers ? QStringLiteral("该调拨单的商品明细  单据号：")
                                                               : QStringLiteral("该单据的商品明细  单据号："))
                       + number);
    ui::BusyCursor busy;
    Select_SQL(inventory::stockDocumentLinesSql(m_list, number), CDS_MX);
}

void StockDocumentListForm::exportList()
{
    if (!CDS_Dj.isEmpty()) SaveExcel(DBGridEh1);
}

void StockDocumentListForm::printList()
{
    if (!CDS_Dj.isEmpty()) PrintGrid(DBGridEh1, windowTitle());
}

void StockDocumentListForm::exportLines()
{
    // active() is tested first because loadLines() closes this set when no document is current.
    if (CDS_MX.active() && !CDS_MX.isEmpty()) SaveExcel(DBGridEh2);
}

// Hands the current document's number to the print routine for its type. Transfers have one
// routine; in the other list a Zt of 9 goes to Print_Kcbs_Cx and any other value to Print_Kcby_Cx.
// Without a current row it does nothing.
void StockDocumentListForm::viewDocument()
{
    const int row = DBGridEh1->currentRow();
    if (CDS_Dj.isEmpty() || row < 0) return;
    CDS_Dj.setRecNo(row + 1);
    const QString number = CDS_Dj.fieldByName(QStringLiteral("id")).asString();
    if (m_list == StockDocumentList::Transfers) Print_Kcdb_Cx(number, true);
    else if (CDS_Dj.fieldByName(QStringLiteral("Zt")).asInteger() == 9) Print_Kcbs_Cx(number, true);
    else Print_Kcby_Cx(number, true);
}

void StockDocumentListForm::datePreset(int zt) { Set_Select_Date(DateTimePicker1, DateTimePicker2, BitBtn1, zt); }

void StockDocumentListForm::keyPressEvent(QKeyEvent* event)
{
    // Only the bare keys are taken; a combination such as Ctrl+F2, like any other key, goes on to
    // the base form.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F2:
            exportList();
            return;
        case Qt::Key_F3:
            printList();
            return;
        case Qt::Key_F4:
            viewDocument();
            return;
        default:
            break;
        }
    }
    FormBase::keyPressEvent(event);
}

// Also runs from the exit button. The layouts are saved before the base handles the escape, and
// its answer is passed back unchanged.
bool StockDocumentListForm::onEscape()
{
    SaveGridLayouts(this);
    return FormBase::onEscape();
}

void StockDocumentListForm::showEvent(QShowEvent* event)
{
    // Runs on every show event, not just the first, so column changes not yet saved give way to
    // the stored layout.
    RestoreGridLayouts(this);
    FormBase::showEvent(event);
}

void StockDocumentListForm::closeEvent(QCloseEvent* event)
{
    // Covers closing by the window frame, which does not pass through onEscape().
    SaveGridLayouts(this);
    FormBase::closeEvent(event);
}

}   // namespace qm
