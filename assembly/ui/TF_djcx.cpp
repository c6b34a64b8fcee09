/*
 * Runs a two-page dialog for looking up sales documents, one page for stored sales and one for
 * temporarily kept sheets, each with a grid of heads above a grid of lines. A query fills the
 * page's head data set, goes to its first row and loads that row's lines; clicking another head
 * loads its lines the same way. Viewing, changing, deleting and submitting work on the current
 * head row and stop when there is none. Submitting posts a temporary sheet as a sale, prints it if
 * wanted and only then takes the row off the list. Grids and actions share the four member data
 * sets.
 */
#include "assembly/ui/TF_djcx.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/ui/DeskCheckout.h"
#include "assembly/ui/DeskColumns.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/GridVariants.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/system/Processes.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::desk {

namespace {

// The date edits are turned into text of this form for the query builders, so a day is passed
// without a time.
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kExported = QStringLiteral("导出成功！");

// Amounts carry a footer sum and two decimals, the text columns neither. The id field shown here
// is also what showSavedLines and viewSaved read to find the sheet.
QList<GridColumn> savedHeadColumns()
{
    const FooterKind S = FooterKind::Sum;
    return withRecordCount(
        {deskColumn("id", "单据号", 130), deskColumn("Date_Time", "销售日期", 130), deskColumn("C_Name", "客户", 140),
         deskColumn("W_Name", "仓库名称", 80), deskColumn("Personnel_Name", "装机顾问", 80),
         deskColumn("YS_je", "应收金额", 80, S, "0.00"), deskColumn("SS_je", "实收金额", 80, S, "0.00"),
         deskColumn("YH_je", "优惠金额", 80, S, "0.00"), deskColumn("yfk_je", "预付款扣除", 80, S, "0.00"),
         deskColumn("qk", "欠款金额", 80, S, "0.00"), deskColumn("FK_Xj", "现金", 70, S, "0.00"),
         deskColumn("FK_Czk", "储值卡", 70, S, "0.00"), deskColumn("FK_Xyk", "信用卡", 70, S, "0.00"),
         deskColumn("FK_Djq", "代金券", 70, S, "0.00"), deskColumn("Settlement", "付款方式", 80),
         deskColumn("bz", "备注", 160)});
}

// The amount field is zje, which submitTemporary also hands to the checkout as the receivable, so
// grid and checkout take it from the same loaded row.
QList<GridColumn> temporaryHeadColumns()
{
    return withRecordCount({deskColumn("id", "单据号", 130), deskColumn("Date_Time", "销售日期", 100),
                            deskColumn("Provide_Name", "客户", 140), deskColumn("invoiceNO", "联系电话", 110),
                            deskColumn("Personnel_Name", "装机顾问", 80),
                            deskColumn("zje", "应收金额", 90, FooterKind::Sum, "0.00"),
                            deskColumn("u_name", "操作员", 80), deskColumn("bz", "备注", 200)});
}

// Shared by both line grids, so a change here shows on both pages. The unit price has no footer
// because a sum of prices means nothing: 2 pieces at 300 and 1 at 500 come to 1100, while the
// prices alone would add up to 800.
QList<GridColumn> lineColumns()
{
    return withRecordCount({deskColumn("id", "单据号", 130), deskColumn("Date_Time", "日期", 100),
                            deskColumn("Useful_Life", "配件类型", 90), deskColumn("P_ID", "商品编码", 100),
                            deskColumn("P_Name", "商品名称", 200),
                            deskColumn("Dj", "单价", 80, FooterKind::None, "0.00"),
                            deskColumn("sl", "销售数量", 70, FooterKind::Sum, "0.##"),
                            deskColumn("zje", "总金额", 90, FooterKind::Sum, "0.00"), deskColumn("bz", "备注", 150)});
}

// Asks active() first, so a set not yet queried, or closed when its page had no head, counts as
// having no current row.
bool hasCurrent(const DataSet& ds) { return ds.active() && !ds.isEmpty(); }

// Reads a field of the current row, so callers check hasCurrent first. A value that is an invalid
// QVariant comes out as an empty string.
QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QLatin1String(field)).toString(); }

}   // namespace

TF_djcx::TF_djcx(const QStringList& salespeople, QWidget* parent)
    : FormBase(QStringLiteral("F_djcx"), QStringLiteral("单据查询"), parent)
{
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    // Both pages must be built before the code below, because buildPage assigns the grid, button
    // and edit pointers that it uses. The saved page goes in first and is therefore tab 0; the
    // print titles taken from tabText(0) and tabText(1) rely on this order.
    PageControl1->addTab(buildPage(false, salespeople), QStringLiteral("已保存单据查询"));
    PageControl1->addTab(buildPage(true, salespeople), QStringLiteral("临时保存单据查询"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(PageControl1);
    PageControl1->setCurrentIndex(0);

    // The grids are bound once to the member data sets. Later queries refill the same sets, so no
    // query method has to touch the binding.
    DBGridEh1->setDataSet(&CDS_DJ, savedHeadColumns());
    DBGridEh2->setDataSet(&CDS_Mx, lineColumns());
    DBGridEh3->setDataSet(&CDS_Temp_DJ, temporaryHeadColumns());
    DBGridEh4->setDataSet(&CDS_Temp_Mx, lineColumns());
    SetDBGridSortingAll(this);
    for (DataGrid* g : {DBGridEh1, DBGridEh2, DBGridEh3, DBGridEh4}) {
        g->setFooterVisible(true);
        g->setRowSelect(true);
        // Qt emits customContextMenuRequested only under this policy; without it the menus
        // attached below would not open.
        g->setContextMenuPolicy(Qt::CustomContextMenu);
    }

    // The context menus: the column chooser of the grid (a line grid's of its page), and on
    // the saved heads the toolbar's export, print and view.
    const auto menuOn = [this](DataGrid* grid, DataGrid* chooserOf, bool savedHeads) {
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("设置显示列"), this, [chooserOf] { SeTtitle(chooserOf); });
        if (savedHeads) {
            menu->addAction(QStringLiteral("导    出"), this, [this] { SaveExcel(DBGridEh1, kExported); });
            menu->addAction(QStringLiteral("打    印"), this,
                            [this] { PrintGrid(DBGridEh1, PageControl1->tabText(0)); });
            menu->addAction(QStringLiteral("查看单据"), this, &TF_djcx::viewSaved);
        }
        // For a scroll area such as a grid, the signal's point is in viewport coordinates. Mapping
        // it through the grid itself would shift the menu by the size of the headers. The menu and
        // grid pointers are captured by value because the handler outlives this constructor.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [menu, grid](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    };
    menuOn(DBGridEh1, DBGridEh1, true);
    menuOn(DBGridEh2, DBGridEh2, false);
    menuOn(DBGridEh3, DBGridEh3, false);
    menuOn(DBGridEh4, DBGridEh4, false);

    connect(DBGridEh1, &QAbstractItemView::clicked, this, &TF_djcx::showSavedLines);
    connect(DBGridEh3, &QAbstractItemView::clicked, this, &TF_djcx::showTemporaryLines);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_djcx::viewSaved);
    // A double click differs by page: a saved head is viewed, while a temporary one starts the
    // change, with the same right check and question as the button.
    connect(DBGridEh3, &QAbstractItemView::doubleClicked, this, &TF_djcx::changeTemporary);
    connect(Button_Export1, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1, kExported); });
    // Export and print take the heads grid of their page, not the lines below it.
    connect(Button_Export2, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh3, kExported); });
    connect(Button_Print1, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh1, PageControl1->tabText(0)); });
    connect(Button_Print2, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh3, PageControl1->tabText(1)); });
    connect(Button_View1, &QPushButton::clicked, this, &TF_djcx::viewSaved);
    connect(Button_View2, &QPushButton::clicked, this, &TF_djcx::viewTemporary);
    connect(Button_Submit, &QPushButton::clicked, this, &TF_djcx::submitTemporary);
    connect(Button_Change, &QPushButton::clicked, this, &TF_djcx::changeTemporary);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_djcx::deleteTemporary);
    // The exit buttons end the dialog as rejected, whereas changeTemporary ends it with accept(),
    // so the caller can tell leaving from taking a sheet back.
    connect(Button_Exit1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Exit2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Query1, &QPushButton::clicked, this, &TF_djcx::querySaved);
    connect(Button_Query2, &QPushButton::clicked, this, &TF_djcx::queryTemporary);
    // activated comes only from the user's choice, also when the same entry is picked again, so
    // setting the index in code starts no query.
    connect(AdvComboBox1, &QComboBox::activated, this, &TF_djcx::querySaved);
    connect(AdvComboBox2, &QComboBox::activated, this, &TF_djcx::queryTemporary);
    KeepGridLayouts(this);
    resize(1100, 680);
}

// Builds either page from the same code and stores the widgets in that page's members at the end.
// The caller adds the returned page to the tabs. The submit, change and delete buttons exist only
// on the temporary page, so their pointers are set only by the call with temporary true.
QWidget* TF_djcx::buildPage(bool temporary, const QStringList& salespeople)
{
    auto* page = new QWidget(this);
    page->setObjectName(temporary ? QStringLiteral("TabSheet2") : QStringLiteral("TabSheet1"));
    // This suffix names most controls, as in Button_Query1 and Button_Query2. The date edits and
    // grids come in pairs on each page, so they are numbered 1 and 2, then 3 and 4, and are named
    // separately.
    const QString n = temporary ? QStringLiteral("2") : QStringLiteral("1");
    auto* tools = new QHBoxLayout;
    QPushButton* exportButton = makeButton(page, QStringLiteral("Button_Export") + n, QStringLiteral("导出"));
    QPushButton* printButton = makeButton(page, QStringLiteral("Button_Print") + n, QStringLiteral("打印"));
    QPushButton* viewButton = makeButton(page, QStringLiteral("Button_View") + n, QStringLiteral("查看单据"));
    QPushButton* exitButton = makeButton(page, QStringLiteral("Button_Exit") + n, QStringLiteral("退出"));
    for (QPushButton* b : {exportButton, printButton, viewButton}) tools->addWidget(b);
    if (temporary) {
        Button_Submit = makeButton(page, QStringLiteral("Button_Submit"), QStringLiteral("装机提交"));
        Button_Change = makeButton(page, QStringLiteral("Button_Change"), QStringLiteral("修改单据"));
        Button_Delete = makeButton(page, QStringLiteral("Button_Delete"), QStringLiteral("删除单据"));
        for (QPushButton* b : {Button_Submit, Button_Change, Button_Delete}) tools->addWidget(b);
    }
    tools->addWidget(exitButton);
    tools->addStretch();

    const QDate today = QDate::currentDate();
    // The period starts as the current month so far: opened on the 17th, it runs from the 1st to
    // the 17th.
    QDateEdit* from = makeDateEdit(page,
                                   temporary ? QStringLiteral("DateTimePicker3") : QStringLiteral("DateTimePicker1"),
                                   QDate(today.year(), today.month(), 1));
    QDateEdit* to = makeDateEdit(
        page, temporary ? QStringLiteral("DateTimePicker4") : QStringLiteral("DateTimePicker2"), today);
    QComboBox* staff = makeComboBox(page, QStringLiteral("AdvComboBox") + n);
    // The entry for all staff comes first and is preselected, so a query covers everyone until a
    // name is chosen. Its text goes to the query builder like a name.
    staff->addItem(kAllStaff);
    staff->addItems(salespeople);
    staff->setCurrentIndex(0);
    QLineEdit* searchBox = makeEdit(page, QStringLiteral("AdvEdit") + n);
    searchBox->setPlaceholderText(QStringLiteral("也可以输入其它的相关信息进行查询"));
    searchBox->setToolTip(searchBox->placeholderText());
    QPushButton* query = makeButton(page, QStringLiteral("Button_Query") + n, QStringLiteral("查询"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), page));
    bar->addWidget(from);
    bar->addWidget(new QLabel(QStringLiteral("至"), page));
    bar->addWidget(to);
    bar->addWidget(makePeriodPresetButton(page, QStringLiteral("Button_Period") + n, from, to, query));
    bar->addWidget(new QLabel(QStringLiteral("装机顾问："), page));
    bar->addWidget(staff);
    bar->addWidget(searchBox, 1);
    bar->addWidget(query);

    auto* heads = new DataGrid(page);
    heads->setObjectName(temporary ? QStringLiteral("DBGridEh3") : QStringLiteral("DBGridEh1"));
    auto* lines = new DataGrid(page);
    lines->setObjectName(temporary ? QStringLiteral("DBGridEh4") : QStringLiteral("DBGridEh2"));
    auto* numberBar = new QHBoxLayout;
    numberBar->addWidget(new QLabel(QStringLiteral("该单据商品明细"), page));
    numberBar->addSpacing(30);
    QLabel* number = makeLabel(page, QStringLiteral("Label_Number") + n, QStringLiteral("单据号码："));
    numberBar->addWidget(number);
    numberBar->addStretch();

    auto* l = new QVBoxLayout(page);
    l->addLayout(tools);
    l->addLayout(bar);
    l->addWidget(heads, 3);
    l->addLayout(numberBar);
    l->addWidget(lines, 2);

    if (temporary) {
        DateTimePicker3 = from, DateTimePicker4 = to, AdvComboBox2 = staff, AdvEdit2 = searchBox, Button_Query2 = query;
        Button_Export2 = exportButton, Button_Print2 = printButton, Button_View2 = viewButton,
        Button_Exit2 = exitButton;
        DBGridEh3 = heads, DBGridEh4 = lines, Label_Number2 = number;
    } else {
        DateTimePicker1 = from, DateTimePicker2 = to, AdvComboBox1 = staff, AdvEdit1 = searchBox, Button_Query1 = query;
        Button_Export1 = exportButton, Button_Print1 = printButton, Button_View1 = viewButton,
        Button_Exit1 = exitButton;
        DBGridEh1 = heads, DBGridEh2 = lines, Label_Number1 = number;
    }
    return page;
}

// Enter in a search box runs the query of its own page; with the focus anywhere else the key is
// left to FormBase.
bool TF_djcx::onEnter(QWidget* focused)
{
    if (focused == AdvEdit1) {
        querySaved();
        return true;
    }
    if (focused == AdvEdit2) {
        queryTemporary();
        return true;
    }
    return FormBase::onEnter(focused);
}

void TF_djcx::querySaved()
{
    {
        // The inner block ends the busy cursor before showSavedLines starts its own for the second
        // query.
        ui::BusyCursor busy;
        Select_SQL(savedHeadsSql({DateTimePicker1->date().toString(kDate), DateTimePicker2->date().toString(kDate),
                                  AdvComboBox1->currentText(), AdvEdit1->text()}),
                   CDS_DJ);
    }
    // first() is called only on an open set. showSavedLines copes with a closed or empty one by
    // clearing the number and closing the lines.
    if (CDS_DJ.active()) CDS_DJ.first();
    showSavedLines();
}

// The counterpart of querySaved on the other page's controls and sets; a change to the order of
// steps in one usually belongs in both.
void TF_djcx::queryTemporary()
{
    {
        ui::BusyCursor busy;
        Select_SQL(temporaryHeadsSql({DateTimePicker3->date().toString(kDate), DateTimePicker4->date().toString(kDate),
                                      AdvComboBox2->currentText(), AdvEdit2->text()}),
                   CDS_Temp_DJ);
    }
    if (CDS_Temp_DJ.active()) CDS_Temp_DJ.first();
    showTemporaryLines();
}

void TF_djcx::showSavedLines()
{
    if (!hasCurrent(CDS_DJ)) {
        Label_Number1->setText(QStringLiteral("单据号码："));
        // Closing the set keeps the lines of an earlier sheet from staying on screen under an
        // empty number.
        CDS_Mx.close();
        return;
    }
    const QString id = text(CDS_DJ, "id");
    Label_Number1->setText(QStringLiteral("单据号码：") + id);
    ui::BusyCursor busy;
    Select_SQL(savedLinesSql(id), CDS_Mx);
}

// Besides clicks and queries, changeTemporary and dropCurrentSheet call this to bring the lines
// back in step with the current head.
void TF_djcx::showTemporaryLines()
{
    if (!hasCurrent(CDS_Temp_DJ)) {
        Label_Number2->setText(QStringLiteral("单据号码："));
        CDS_Temp_Mx.close();
        return;
    }
    const QString id = text(CDS_Temp_DJ, "id");
    Label_Number2->setText(QStringLiteral("单据号码：") + id);
    ui::BusyCursor busy;
    Select_SQL(temporaryLinesSql(id), CDS_Temp_Mx);
}

void TF_djcx::viewSaved()
{
    if (!hasCurrent(CDS_DJ)) return;
    printStoredSheet(savedSheetVariables(CDS_DJ), savedSheetPrintSql(text(CDS_DJ, "id"), QString()));
}

void TF_djcx::viewTemporary()
{
    if (!hasCurrent(CDS_Temp_DJ)) return;
    const SheetHeader h = temporaryHeader(CDS_Temp_DJ);
    const QString id = text(CDS_Temp_DJ, "id");
    // The null pointer stands in the place of the checkout: a sheet that is only viewed has no
    // payment yet. submitTemporary passes its Checkout there instead.
    printStoredSheet(sheetVariables(text(CDS_Temp_DJ, "Date_Time"), id, h, text(CDS_Temp_DJ, "u_name"), nullptr),
                     temporarySheetPrintSql(id));
}

void TF_djcx::changeTemporary()
{
    // The right is tested before anything else, so an operator without it never gets the question.
    if (!TestDeskRight(rights::DeskChangeTemporary)) return;
    if (!hasCurrent(CDS_Temp_DJ)) return;
    if (!ui::confirm(QStringLiteral("是否确认要修改该配置单吗?"))) return;
    // Loads the lines of the current head again before the dialog closes, so CDS_Temp_DJ and
    // CDS_Temp_Mx describe the same sheet once accept() has ended it.
    showTemporaryLines();
    accept();
}

// Takes the current head out of the loaded list without running the heads query again, then shows
// the lines of whichever row is current now. After the last row is gone, this clears the number
// and closes the lines.
void TF_djcx::dropCurrentSheet()
{
    if (hasCurrent(CDS_Temp_DJ)) CDS_Temp_DJ.deleteRecord();
    showTemporaryLines();
}

void TF_djcx::deleteTemporary()
{
    if (!TestDeskRight(rights::DeskDeleteTemporary)) return;
    if (!hasCurrent(CDS_Temp_DJ)) return;
    if (!ui::confirm(QStringLiteral("是否要删除该配置单吗?"))) return;
    // The id is read from the current row, so the statement must run before dropCurrentSheet
    // removes that row.
    Exec_SQL(deleteTemporarySql(text(CDS_Temp_DJ, "id")));
    dropCurrentSheet();
}

// Works in a fixed order: question, checkout, stored lines, posting, print, list. Each return
// before a number is obtained leaves the sheet in the list, so it can be submitted again.
bool TF_djcx::submitTemporary()
{
    if (!hasCurrent(CDS_Temp_DJ)) return false;
    if (!ui::confirm(QStringLiteral("是否要提交该临时保存的配置单吗?"))) return false;
    const QString tempId = text(CDS_Temp_DJ, "id");
    Checkout money;
    {
        TF_Money dialog(this);
        // The checkout starts from the amount in the loaded head row, not from a sum over the
        // lines.
        dialog.setReceivable(CDS_Temp_DJ.valueIfAny(QStringLiteral("zje")).toCurrency());
        if (dialog.exec() != QDialog::Accepted) return false;
        // The result is copied out because the checkout dialog is destroyed at the end of this
        // block, while posting and printing still need the figures.
        money = dialog.result();
    }
    DataSet stored, lines, head;
    {
        ui::BusyCursor busy;
        // The lines are read afresh into a local set instead of taken from CDS_Temp_Mx, and a
        // failed read stops the submission before anything is posted.
        if (!Select_SQL(temporaryLinesSql(tempId), stored)) return false;
    }
    const SheetHeader h = temporaryHeader(CDS_Temp_DJ);
    fillSubmissionLines(lines, stored);
    // The sheet goes as the sale's source: it closes in the sale's transaction, and a second
    // submission of it (another window, a repeated click) is refused.
    fillSaleHead(head, h, money, tempId, newGuid());
    const std::optional<QString> number = postSheet(lines, head);
    // Without a number there is no sale to print, and the temporary sheet stays in the list.
    if (!number) return false;
    if (money.print)
        printStoredSheet(
            sheetVariables(text(CDS_Temp_DJ, "Date_Time"), *number, h, text(CDS_Temp_DJ, "u_name"), &money),
            savedSheetPrintSql(*number, pub().U_Name));
    // This must come after the print, which still reads Date_Time and u_name from the current head
    // row.
    dropCurrentSheet();
    return true;
}

}   // namespace qm::desk
