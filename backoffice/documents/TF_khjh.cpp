/*
 * Runs the lending window: an entry page where goods are put on a new lending document, and two
 * query pages for goods still out and goods given back. The entry widgets live in the form's outer
 * layout, not on the first tab, and are shown or hidden as the tab changes. Goods come from the
 * stock picker or a scanned serial, and both ways end in insertCurrent, which writes the line. The
 * query pages come from one builder and fill CDS_Jhcx and CDS_Hhcx. From the current row of the
 * first, openFollowUp starts the return or the sale dialog and queries again once it was accepted.
 */
#include "backoffice/documents/TF_khjh.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/OrderPages.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/SalesQueries.h"
#include "backoffice/documents/TF_jzxs.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerLogic.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

// Used both as the first text of the type filter and as the node text chooseType compares with.
// The tree's node for all customers has to carry exactly this text, or choosing it would filter by
// that node's number instead of clearing the filter.
const QString kAllCustomers = QStringLiteral("所有客户");

QString U(const char* s) { return QString::fromUtf8(s); }

}   // namespace

TF_khjh::TF_khjh(QWidget* parent)
    : DocumentForm(QStringLiteral("F_khjh"), QStringLiteral("客户借货管理"), docs::FormKind::Lending,
                   docs::PacketLayout::LendLines, parent,
                   {.serialName = QStringLiteral("AdvEdit_ch"), .discountShown = false})
{
    setAmounts(documents::DocumentAmounts::Mode::None);
    // The cast is static, so the base form has to have a QVBoxLayout as its layout.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // The entry's widgets, those the page control shows and hides.
    m_entry = documents::entryWidgets(outer);

    // ---- the entry page's head
    QWidget* head = headPanel();
    auto* g = new QGridLayout(head);
    auto select = [this](const QString& id) { SelectKH(id); };
    const sales::CustomerRow customer = sales::makeCustomerRow(head, QStringLiteral("查找客户"), select);
    // Points the form's members at the boxes the helper made. This has to come before the event
    // filter and SelectKH, which use them.
    customer.into(AdvEdit_khmc, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk);
    Button_khmc = customer.find;
    AdvEdit_khmc->installEventFilter(this);   // a double click finds the customer too
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"), {}, true);
    AdvComboBox_ck = makeComboBox(head, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_ck->addItems(pub().Ware_Name);
    AdvComboBox_jbr = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    Load_Ygxx(AdvComboBox_jbr, 0);
    DateTimePicker_djrq = makeDateEdit(head, QStringLiteral("DateTimePicker_djrq"));
    AdvEdit_bz = makeEdit(head, QStringLiteral("AdvEdit_bz"));
    Button_Print = makeButton(head, "Button_Print", QStringLiteral("打印单据"));
    // The remark stretches with the window; the print button keeps to its right edge.
    forms::addRows(g, head,
                   {customer.cells(),
                    {{"联系地址：", AdvEdit_lxdz, 2},
                     {"借出仓库：", AdvComboBox_ck},
                     {"经办人：", documents::employeeBox(head, AdvComboBox_jbr)}},
                    {{"单据日期：", DateTimePicker_djrq}, forms::Cell::gap(), {"备注：", AdvEdit_bz, 4}}});
    g->addWidget(Button_Print, 2, 8, Qt::AlignRight);
    for (int c : {1, 4, 6}) g->setColumnStretch(c, 1);
    // The header carries one warehouse for all lines, and goods are picked from its stock, so the
    // choice must not change under existing lines.
    lockWarehouseWhileLines(AdvComboBox_ck);

    // ---- the lines
    setLineColumns({{"P_id", "商品编码", 90, true, {}, FooterKind::Text, "记录数：", false, true},
                    {"p_name", "商品名称", 180, true, {}, FooterKind::Count, {}, false, true},
                    {"ys", "颜色", 60, true, {}, FooterKind::None, {}, false, true},
                    {"ch", "序列号", 130, true, {}, FooterKind::None, {}, false, true},
                    {"P_Unit", "单位", 50, true, {}, FooterKind::None, {}, false, true},
                    {"sl", "数量", 60, true, {}, FooterKind::Sum},
                    {"bz", "备注", 150},
                    {"xg", "修改", 40, true, {}, FooterKind::None, {}, false, true},
                    {"sc", "删除", 40, true, {}, FooterKind::None, {}, false, true}});
    grid()->setEditable(true);
    documents::roundLineEdits(grid(), lines());
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int r) {
        // changeLine works on the grid's current row, so the clicked row is selected first; the
        // delete button does the same.
        grid()->selectRow(r);
        changeLine();
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int r) {
        grid()->selectRow(r);
        // The qualified call runs the base class's version directly, without virtual dispatch.
        DocumentForm::onF10();
    });
    // A double click on quantity or remark is left to editing in the grid; on another column it
    // opens the line dialog.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.column() != grid()->columnOf(QStringLiteral("sl"))
            && at.column() != grid()->columnOf(QStringLiteral("bz")))
            changeLine();
    });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("添加商品"), this, [this] { addLine(); });
    PopupMenu1->addAction(QStringLiteral("修改商品"), this, [this] { changeLine(); });
    PopupMenu1->addAction(QStringLiteral("删除商品"), this, [this] { DocumentForm::onF10(); });
    PopupMenu1->addAction(QStringLiteral("打印单据"));
    PopupMenu1->addAction(QStringLiteral("导出Excel"), this, [this] { SaveExcel(grid()); });
    PopupMenu1->addAction(QStringLiteral("保存"), this, [this] { save(); });
    Button_Other = makeButton(this, "Button_Other", QStringLiteral("其它操作"));
    Button_Other->setMenu(PopupMenu1);
    toolRow()->addWidget(Button_Other);
    m_entry << Button_Other;
    // One menu serves both the button and the right click, so a command added to it appears in
    // both places.
    documents::useAsContextMenu(grid(), PopupMenu1);

    // ---- the two query pages
    RzPageControl1 = makePageControl(this, QStringLiteral("RzPageControl1"));
    // An empty page that only gives the entry its tab, since the entry widgets stay in the outer
    // layout.
    RzPageControl1->addTab(new QWidget, QStringLiteral("客户借货"));
    auto* lentPage = new QWidget;
    // The order of the addTab calls fixes the page numbers used in entryShown and chooseType: 0
    // for the entry, 1 for lent goods, 2 for returned goods.
    RzPageControl1->addTab(lentPage, QStringLiteral("借货查询"));
    auto* returnedPage = new QWidget;
    RzPageControl1->addTab(returnedPage, QStringLiteral("还货查询"));
    // The result has to go into the member that belongs to the flag, Lent for true and Returned
    // for false, because the page's own handlers refer to that member.
    Lent = buildQueryPage(lentPage, true, &CDS_Jhcx);
    Returned = buildQueryPage(returnedPage, false, &CDS_Hhcx);
    outer->insertWidget(0, RzPageControl1);
    // Connected after the tabs were added, so the signal sent while building them does not reach
    // the handler; the call near the end of the constructor sets the first state instead.
    connect(RzPageControl1, &QTabWidget::currentChanged, this,
            [this](int page) { documents::showEntryPage(RzPageControl1, m_entry, page); });

    connect(Button_Print, &QPushButton::clicked, this, [this] { previewEntry(); });
    setEnterChain({AdvComboBox_ck, AdvComboBox_jbr, AdvEdit_bz});
    if (AdvComboBox_ck->count()) AdvComboBox_ck->setCurrentIndex(0);
    if (AdvComboBox_jbr->count()) AdvComboBox_jbr->setCurrentIndex(0);
    // The head starts in the state nextSheet brings it back to. The employee box has its first
    // entry by now; the order matters because SelectKH hands that box to showCustomer.
    SelectKH(QString());
    documents::showEntryPage(RzPageControl1, m_entry, 0);
    resize(1040, 620);
}

// Builds either query page; lent selects the captions, object names, extra commands and the query
// to run. The widget pointers are returned by value, and the data set stays with the caller, so it
// must outlive the page's grid.
TF_khjh::QueryPage TF_khjh::buildQueryPage(QWidget* page, bool lent, DataSet* data)
{
    QueryPage p;
    auto* v = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    const char* n = lent ? "1" : "2";
    // Gives DateTimePicker_from1 on the lent page and DateTimePicker_from2 on the returned page,
    // which keeps the object names apart within the window.
    auto name = [n](const char* stem) { return QString::fromLatin1(stem) + QString::fromLatin1(n); };
    p.from = makeDateEdit(page, name("DateTimePicker_from"));
    p.to = makeDateEdit(page, name("DateTimePicker_to"));
    p.type = makeEdit(page, name("Edit_khlx"), {}, true);
    // The text that chooseType treats as no filter by type.
    p.type->setText(kAllCustomers);
    p.typeButton = new QPushButton(QStringLiteral("…"), page);
    p.typeButton->setObjectName(name("Button_khlx"));
    // In a dialog an auto-default button can answer the Enter key, which in the name box already
    // starts the query.
    p.typeButton->setAutoDefault(false);
    p.typeButton->setFixedWidth(26);
    p.text = makeEdit(page, name("Edit_khmc"));
    p.query = new QPushButton(QStringLiteral("查询"), page);
    p.query->setObjectName(name("Button_Query"));
    p.query->setAutoDefault(false);
    QPushButton* more = documents::makePeriodButton(page, lent ? "Button_More1" : "Button_More2", p.from, p.to,
                                                    p.query);
    bar->addWidget(new QLabel(QStringLiteral("日期："), page));
    bar->addWidget(p.from);
    bar->addWidget(new QLabel(QStringLiteral("至"), page));
    bar->addWidget(p.to);
    bar->addWidget(new QLabel(QStringLiteral("客户类型："), page));
    bar->addWidget(documents::withButton(p.type, p.typeButton));
    bar->addWidget(new QLabel(QStringLiteral("客户名称或电话："), page));
    bar->addWidget(p.text, 1);
    bar->addWidget(p.query);
    bar->addWidget(more);
    v->addLayout(bar);

    // The customer types as the main window holds them, its first node open.
    p.typePanel = new QWidget(page);
    p.typePanel->setObjectName(name("Panel_khlx"));
    auto* pl = new QVBoxLayout(p.typePanel);
    p.typeTree = new QTreeWidget(p.typePanel);
    p.typeTree->setObjectName(name("TreeView_khlx"));
    p.typeTree->setHeaderHidden(true);
    pl->addWidget(p.typeTree);
    auto* pb = new QHBoxLayout;
    QPushButton* ok = makeButton(p.typePanel, lent ? "Button_khlxOK1" : "Button_khlxOK2", QStringLiteral("确定"));
    QPushButton* cancel = makeButton(p.typePanel, lent ? "Button_khlxCancel1" : "Button_khlxCancel2",
                                     QStringLiteral("取消"));
    pb->addStretch(1);
    pb->addWidget(ok);
    pb->addWidget(cancel);
    pl->addLayout(pb);
    p.typePanel->setMaximumHeight(240);
    // The panel is part of the page's layout and not a popup, so the grid below gives way while it
    // is open.
    p.typePanel->hide();
    v->addWidget(p.typePanel);

    auto* commands = new QHBoxLayout;
    if (lent) {
        auto* note = new QLabel(
            QStringLiteral("说明：本列表只显示还在借出的商品，已还或已销售的商品请在还货查询或销售查询中查看。"), page);
        note->setObjectName(QStringLiteral("Label_Note"));
        note->setStyleSheet(QStringLiteral("color: #b03000;"));
        commands->addWidget(note, 1);
    } else {
        commands->addStretch(1);
    }
    QPushButton* view = nullptr;
    // Only goods still out can be returned or sold, so ReturnMenu and SaleMenu are created in the
    // lent call alone.
    if (lent) {
        view = makeButton(page, "Button_View", QStringLiteral("查看单据"));
        QPushButton* back = makeButton(page, "Button_Return", QStringLiteral("客户还货"));
        QPushButton* sell = makeButton(page, "Button_Sell", QStringLiteral("借转销售"));
        ReturnMenu = new QMenu(back);
        ReturnMenu->setObjectName(QStringLiteral("ReturnMenu"));
        SaleMenu = new QMenu(sell);
        SaleMenu->setObjectName(QStringLiteral("SaleMenu"));
        // Three scopes in two menus make six commands; the first entry, for example, becomes
        // 还选中的商品 in one menu and 销售选中的商品 in the other.
        const std::pair<const char*, lending::Scope> scopes[] = {{"选中的商品", lending::Scope::Line},
                                                                 {"该单据所有商品", lending::Scope::Document},
                                                                 {"该客户所有商品", lending::Scope::Customer}};
        for (const auto& [what, scope] : scopes) {
            // The handler keeps its own copy, because scope refers into the local array, which is
            // gone when the menu is used.
            const lending::Scope sc = scope;
            ReturnMenu->addAction(QStringLiteral("还") + U(what), this, [this, sc] { Open_khhh(sc); });
            SaleMenu->addAction(QStringLiteral("销售") + U(what), this, [this, sc] { Open_khjzxs(sc); });
        }
        back->setMenu(ReturnMenu);
        sell->setMenu(SaleMenu);
        for (QPushButton* b : {view, back, sell}) commands->addWidget(b);
    }
    QPushButton* exportList = makeButton(page, lent ? "Button_Export1" : "Button_Export2", QStringLiteral("导出"));
    QPushButton* print = makeButton(page, lent ? "Button_PrintList1" : "Button_PrintList2", QStringLiteral("打印"));
    QPushButton* quit = makeButton(page, lent ? "Button_Exit1" : "Button_Exit2", QStringLiteral("退出"));
    for (QPushButton* b : {exportList, print, quit}) commands->addWidget(b);
    v->addLayout(commands);

    p.grid = new DataGrid(page);
    p.grid->setObjectName(lent ? QStringLiteral("DBGridEh2") : QStringLiteral("DBGridEh3"));
    p.grid->setDataSet(data);
    p.grid->setFooterVisible(true);
    QList<GridColumn> columns = {{"id", "单据号", 130, true, {}, FooterKind::Text, "记录数："},
                                 {"Date_Time", "单据日期", 90, true, {}, FooterKind::Count},
                                 {"DW_Name", "客户名称", 140},
                                 {"W_Name", "仓库名称", 80},
                                 {"p_id", "商品编码", 90},
                                 {"p_name", "商品名称", 160},
                                 {"P_Unit", "单位", 40},
                                 {"sl", lent ? "借出数量" : "还入数量", 60, true, {}, FooterKind::Sum}};
    // 总金额 only for an operator who may see the lent goods' value.
    if (lent) columns << GridColumn{"zje", "总金额", 80, HasRight(rights::LoanQueryAmounts), "0.00", FooterKind::Sum};
    columns << GridColumn{"Personnel_Name", "经办人", 60} << GridColumn{"ch", "序列号", 130}
            << GridColumn{"ys", "颜色", 50} << GridColumn{"pz", "配置", 120} << GridColumn{"jrrq", "制单日期", 130}
            << GridColumn{"bz", "备注", 120};
    p.grid->setColumns(columns);
    v->addWidget(p.grid, 1);

    auto* menu = new QMenu(p.grid);
    menu->setObjectName(lent ? QStringLiteral("PopupMenu2") : QStringLiteral("PopupMenu3"));
    // From here on grid means this page's grid and hides the form's grid() method. The handlers
    // capture the pointer, since p itself does not outlive the function.
    DataGrid* grid = p.grid;
    menu->addAction(QStringLiteral("复制序列号"), this, [grid] {
        DataSet* d = grid->dataSet();
        // Covers a list that has not been queried yet, an empty result and a grid without a
        // current row.
        if (!d || !d->active() || d->isEmpty() || grid->currentRow() < 0) return;
        QApplication::clipboard()->setText(
            d->valueAt(grid->currentRow(), d->fieldIndex(QStringLiteral("ch"))).toString());
    });
    if (lent) {
        menu->addSeparator();
        // addMenu does not take ownership, so the menus go on belonging to their buttons and can
        // hang in both places.
        menu->addMenu(ReturnMenu)->setText(QStringLiteral("客户还货"));
        menu->addMenu(SaleMenu)->setText(QStringLiteral("借转销售"));
    }
    documents::useAsContextMenu(p.grid, menu);

    auto run = [this, lent] { lent ? queryLent() : queryReturned(); };
    // Passes on only the document number and leaves the reading of the document to Print_Khjh_Cx,
    // so the columns of the list do not limit what is printed.
    auto viewRow = [grid] {
        DataSet* d = grid->dataSet();
        if (!d || !d->active() || d->isEmpty() || grid->currentRow() < 0) return;
        Print_Khjh_Cx(d->valueAt(grid->currentRow(), d->fieldIndex(QStringLiteral("id"))).toString(), true);
    };
    connect(p.query, &QPushButton::clicked, this, run);
    connect(p.text, &QLineEdit::returnPressed, this, run);
    connect(p.grid, &QAbstractItemView::doubleClicked, this, viewRow);
    if (view) connect(view, &QPushButton::clicked, this, viewRow);
    connect(exportList, &QPushButton::clicked, this, [grid] { SaveExcel(grid); });
    connect(print, &QPushButton::clicked, this,
            [grid, lent] { PrintGrid(grid, lent ? QStringLiteral("客户借货记录") : QStringLiteral("客户还货记录")); });
    connect(quit, &QPushButton::clicked, this, [this] { onEscape(); });
    // Refers to the member and not to p: the handlers run after this function has returned, and
    // chooseType must store typeCodes where the queries read it.
    QueryPage& self = lent ? Lent : Returned;
    connect(p.typeButton, &QPushButton::clicked, this, [this, &self] {
        // The tree is filled when it is first opened and then kept with its selection; if it is
        // still empty, the next click tries again. Without a main window to copy from, the types
        // are loaded directly.
        if (self.typeTree->topLevelItemCount() == 0) {
            if (Form1()) CopyTree(Form1()->RzTreeView2, self.typeTree);
            else LoadTree_Khlx(self.typeTree);
            if (self.typeTree->topLevelItemCount()) self.typeTree->topLevelItem(0)->setExpanded(true);
        }
        self.typePanel->show();
        self.typeTree->setFocus();
    });
    connect(ok, &QPushButton::clicked, this, [this, &self] { chooseType(self); });
    connect(p.typeTree, &QTreeWidget::itemDoubleClicked, this, [this, &self] { chooseType(self); });
    connect(cancel, &QPushButton::clicked, p.typePanel, &QWidget::hide);
    return p;
}

// Takes over the selected type and queries at once. Without a current node the filter stays as it
// was, but the panel still closes and the query still runs.
void TF_khjh::chooseType(QueryPage& page)
{
    if (QTreeWidgetItem* node = page.typeTree->currentItem()) {
        if (node->text(0) == kAllCustomers) {
            page.typeCodes.clear();
        } else {
            // The node's own number comes first, quoted, and the text from GetString follows
            // directly. No separator is added here, so a needed one has to come from GetString.
            page.typeCodes = sql::quote(nodeDate(node).Num) + GetString(node);
        }
        page.type->setText(node->text(0));
    }
    page.typePanel->hide();
    // The type panel exists on pages 1 and 2 only, so an index other than 2 means the lent list.
    if (RzPageControl1->currentIndex() == 2) queryReturned();
    else queryLent();
    page.text->setFocus();
}

// Runs for the query button, Enter in the name box, a chosen type and an accepted follow-up. Dates
// and text are read from the boxes at each run, the type from typeCodes as chooseType last left
// it.
void TF_khjh::queryLent()
{
    ui::BusyCursor busy;
    Select_SQL(lending::lentGoodsSql({Lent.from->date(), Lent.to->date(), Lent.typeCodes, Lent.text->text()}),
               CDS_Jhcx);
}

// Works like queryLent but with the filter of its own page; the two pages share no filter values.
void TF_khjh::queryReturned()
{
    ui::BusyCursor busy;
    Select_SQL(lending::returnedGoodsSql(
                   {Returned.from->date(), Returned.to->date(), Returned.typeCodes, Returned.text->text()}),
               CDS_Hhcx);
}

// KhID takes the id of the loaded customer and not the argument, so the id that is saved belongs
// to the data on screen. An empty id is allowed and serves to begin a sheet. The address is set
// separately, because showCustomer is given no box for it.
void TF_khjh::SelectKH(const QString& customerId)
{
    const sales::Customer c = sales::loadCustomer(customerId);
    KhID = c.id;
    sales::showCustomer({AdvEdit_khmc, Button_khmc, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk}, c,
                        AdvComboBox_jbr);
    AdvEdit_lxdz->setText(c.address);
}

// Holds as long as the entry remains the first tab added in the constructor.
bool TF_khjh::entryShown() const { return RzPageControl1->currentIndex() == 0; }

// Turns a double click in the customer name into a press of the find button. Returning true keeps
// the box from handling the click itself, which would select a word; other events go on to the
// base class.
bool TF_khjh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvEdit_khmc && event->type() == QEvent::MouseButtonDblClick) {
        Button_khmc->click();
        return true;
    }
    return DocumentForm::eventFilter(watched, event);
}

// The picker works on the stock of one warehouse, so without one the method stops and sends the
// user to the box. The callback adds one line per call, from the row chosen stands on at that
// moment.
void TF_khjh::addLine()
{
    if (AdvComboBox_ck->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        AdvComboBox_ck->setFocus();
        return;
    }
    sales::PickerCall call;
    call.warehouse = AdvComboBox_ck->currentText();
    call.customerName = AdvEdit_khmc->text();
    call.customerId = KhID;
    call.mode = 4;
    // The lines of a lending show no prices in this window, and the picker leaves them out
    // likewise.
    call.hiddenColumns = {QStringLiteral("单价"), QStringLiteral("折扣率"), QStringLiteral("总金额")};
    sales::pickGoodsInStock(this, call, [this](DataSet& chosen) { insertCurrent(chosen); });
}

// A serial that is not found ends here without a new line. Otherwise the box gets the focus with
// its text selected, so the next scan replaces it; this also happens when the serial was already
// on a line and nothing was added.
void TF_khjh::serialEntered(const QString& serial)
{
    DataSet found;
    if (!sales::findSerialInStock(AdvComboBox_ck, serialBox(), serial, &found)) return;
    InsertSpxx(found);
    serialBox()->setFocus();
    serialBox()->selectAll();
}

// insertCurrent reads the record the cursor stands on, so the loop has to move through the set
// itself. An empty set adds nothing.
void TF_khjh::InsertSpxx(DataSet& rows)
{
    ControlsDisabled quiet(rows);
    for (rows.first(); !rows.eof(); rows.next()) insertCurrent(rows);
}

// Both the picker and the serial search end here. A serial already on a line is passed over
// without a message, since one unit cannot be lent twice on the same document. Goods without a
// serial skip this check, so picking them twice calls appendLine twice.
void TF_khjh::insertCurrent(DataSet& row)
{
    const QString serial = row.fieldByName(QStringLiteral("ch")).asString();
    if (!serial.isEmpty()) {
        const int ch = lines().fieldIndex(QStringLiteral("ch"));
        // Reads by row number, which does not need the cursor of lines() to move.
        for (int r = 0; r < lines().recordCount(); ++r)
            if (lines().valueAt(r, ch).toString() == serial) return;
    }
    auto f = [&](const char* name) { return row.valueIfAny(QString::fromLatin1(name)); };
    // PZ, gn, Kc_SP, dj and dzl have no column in this window's grid but are kept in the line;
    // changeLine reads gn again for its dialog.
    appendLine({{QStringLiteral("P_id"), f("p_id")},
                {QStringLiteral("p_name"), f("p_name")},
                {QStringLiteral("P_Unit"), f("T_P_Unit")},
                {QStringLiteral("ys"), f("ys")},
                {QStringLiteral("ch"), serial},
                {QStringLiteral("sl"), f("sl")},
                {QStringLiteral("bz"), f("bz")},
                {QStringLiteral("PZ"), f("pz")},
                {QStringLiteral("gn"), f("p_gn")},
                {QStringLiteral("Kc_SP"), f("Kc_SP")},
                {QStringLiteral("dj"), f("dj").toCurrency()},
                {QStringLiteral("dzl"), 1.0}});
}

// Edits quantity and remark of the current line; price, discount and serial are locked in the
// dialog. If it is cancelled there is no result and the line stays untouched.
void TF_khjh::changeLine()
{
    const int row = grid()->currentRow();
    if (lines().isEmpty() || row < 0) return;
    // Grid rows count from 0 and record numbers from 1, so grid row 2 is record 3.
    lines().setRecNo(row + 1);
    LineEditInput in = LineEditInput::fromLine(lines());
    in.function = lines().fieldByName(QStringLiteral("gn")).asString();
    in.priceEnabled = false;
    in.discountEnabled = false;
    in.serialEnabled = false;
    const std::optional<LineEditResult> r = editLine(this, in);
    if (!r) return;
    ui::BusyCursor busy;
    // edit() and setValue work on the current record, which may have moved while the dialog was
    // open.
    lines().setRecNo(row + 1);
    // On a line with a serial, a quantity of 3 from the dialog is dropped and only the remark is
    // written.
    lines().edit();
    // A serial unit is lent one at a time.
    if (lines().fieldByName(QStringLiteral("ch")).asString().isEmpty()) lines().setValue(QStringLiteral("sl"), r->sl);
    lines().setValue(QStringLiteral("bz"), r->bz);
    lines().post();
}

// Lines can be entered before a customer or an employee is chosen; here both become compulsory.
// The warehouse is checked again although addLine asks for it, because lines can also come from a
// scanned serial.
QList<documents::DocumentForm::SaveCheck> TF_khjh::saveChecks()
{
    QList<SaveCheck> checks = DocumentForm::saveChecks();
    checks << SaveCheck{[this] { return !KhID.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc}
           << SaveCheck{[this] { return !AdvComboBox_ck->currentText().isEmpty(); }, QStringLiteral("请选择借货仓库！"),
                        AdvComboBox_ck}
           << SaveCheck{[this] { return !AdvComboBox_jbr->currentText().isEmpty(); }, QStringLiteral("请选择经办人！"),
                        AdvComboBox_jbr};
    return checks;
}

docs::PacketLayout TF_khjh::headerLayout(bool) const { return docs::PacketLayout::DocumentHeader; }

// lendingHead gives the part that is common with the return and sale dialogs; additions made here
// affect the lending only.
QHash<QString, Value> TF_khjh::headerValues(bool) const
{
    QHash<QString, Value> head = lending::lendingHead(KhID, AdvEdit_khmc->text(), DateTimePicker_djrq->date(),
                                                      AdvComboBox_ck->currentText(), AdvComboBox_jbr->currentText(),
                                                      AdvEdit_bz->text());
    // The reprint reads a stored lending's remark from InvoiceNO, so it travels there too.
    head.insert(QStringLiteral("InvoiceNO"), AdvEdit_bz->text());
    return head;
}

// number is written as a reference to an existing string, so the caller must not pass null; p must
// hold two packets.
int TF_khjh::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    return s._Server->Update_Khjh(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

// Prints by document number and so needs a posted document, unlike previewEntry, which prints what
// is on the screen.
void TF_khjh::printPosted(const QString& number) { Print_Khjh_Cx(number, false); }

// Runs after the base class's own step: date, remark and customer start afresh, while the
// warehouse box is not touched here.
void TF_khjh::nextSheet()
{
    DocumentForm::nextSheet();
    DateTimePicker_djrq->setDate(QDate::currentDate());
    AdvEdit_bz->clear();
    SelectKH(QString());
}

// Prints the entry as it stands, without saving it. The sheet therefore gets no document number
// here, and jrrq is the time of the preview. Without lines nothing happens.
void TF_khjh::previewEntry()
{
    if (lines().isEmpty()) return;
    TPrintck r;
    r.khid = KhID;
    r.khmc = AdvEdit_khmc->text();
    r.lxr = AdvEdit_lxr->text();
    r.lxdh = AdvEdit_lxdh->text();
    r.lxdz = AdvEdit_lxdz->text();
    r.djrq = DateTimePicker_djrq->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.ckmc = AdvComboBox_ck->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.jrrq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    r.bz = AdvEdit_bz->text();
    r.czy = pub().U_Name;
    Print_Khjh(r, lines(), true);
}

// Starts the return or the sale for the current row of the lent list; with no such row it does
// nothing. Customer, number and preselected names come from that row, while the lists of
// warehouses and employees are copied from the entry page's boxes, so the dialog need not load
// them.
void TF_khjh::openFollowUp(bool sale, lending::Scope scope)
{
    DataGrid* g = Lent.grid;
    if (!CDS_Jhcx.active() || CDS_Jhcx.isEmpty() || g->currentRow() < 0) return;
    const int r = g->currentRow();
    // valueAt takes the grid's row as it is, both counting from 0; the added 1 is needed for
    // setRecNo only.
    auto v = [&](const char* f) { return CDS_Jhcx.valueAt(r, CDS_Jhcx.fieldIndex(QString::fromLatin1(f))); };
    LendingStart s;
    s.customerId = v("DW_ID").toString();
    s.customerName = v("DW_Name").toString();
    s.linkman = v("C_Linkman").toString();
    s.phone = v("C_Tel").toString();
    s.address = v("C_Address").toString();
    s.warehouse = v("W_Name").toString();
    s.employee = v("Personnel_Name").toString();
    for (int i = 0; i < AdvComboBox_ck->count(); ++i) s.warehouses << AdvComboBox_ck->itemText(i);
    for (int i = 0; i < AdvComboBox_jbr->count(); ++i) s.employees << AdvComboBox_jbr->itemText(i);
    s.scope = scope;
    s.autoId = v("Auto_ID").toInt();
    s.number = v("id").toString();
    // This window is the dialog's parent, but the pointer owns it and deletes it on each way out;
    // a deleted Qt object removes itself from its parent.
    std::unique_ptr<LendingSettleForm> dialog;
    if (sale) dialog = std::make_unique<TF_jzxs>(this);
    else dialog = std::make_unique<TF_khhh>(this);
    // Set before the dialog is shown, since changing the flags of a visible widget hides it.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Dialog);
    // If loading failed, the dialog is dropped without having been seen.
    if (!dialog->start(s)) return;
    // Goods settled in the dialog are no longer on loan and must leave the list; after a cancel
    // the list stays as it was.
    if (dialog->exec() == QDialog::Accepted) queryLent();
}

void TF_khjh::Open_khhh(lending::Scope scope) { openFollowUp(false, scope); }
void TF_khjh::Open_khjzxs(lending::Scope scope) { openFollowUp(true, scope); }

}   // namespace qm
