/*
 * Shows the goods list with its category tree and stock details, and carries out the commands on
 * it. Choosing a category sets SelectID, and query() joins it with the search text and the
 * stopped-goods box into one SQL text that refills CDS_Spxx, the data behind DBGrid1. Commands
 * read the grid's row, call the server or open a dialog, and then either patch the local record or
 * run query() again. Grid rows double as record positions in CDS_Spxx, so the two must stay in the
 * same order. The category tree is copied from the main window on opening and back to it on
 * closing.
 */
#include "backoffice/goods/TF_Part.h"

#include "backoffice/goods/GoodsCategories.h"
#include "backoffice/goods/GoodsPacket.h"
#include "backoffice/goods/GoodsQueries.h"
#include "backoffice/goods/TF_M_Input_new.h"
#include "backoffice/goods/TF_PartBasic.h"
#include "backoffice/goods/TF_PartBegin.h"
#include "backoffice/goods/TF_Part_ChangeSpid.h"
#include "backoffice/goods/TF_SetPrice.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/session/Rights.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

const QString kStatusText = QStringLiteral(
    "  F2-隐藏类型 F3-添加商品 F4-修改商品 F5-删除商品 F6-批量调价 F7-导出商品 F8-导入商品 F9-打印 Esc-退出");

QList<GridColumn> goodsColumns()
{
    QList<GridColumn> c;
    auto add = [&](const char* field, const char* title, int width = 80) {
        GridColumn col;
        col.fieldName = QString::fromLatin1(field);
        col.title = QString::fromUtf8(title);
        col.width = width;
        c << col;
        // The pointer refers to the list's last element and holds until the next add, which may
        // move the list's storage. Callers therefore finish with one column before they add
        // another.
        return &c.last();
    };
    GridColumn* code = add("P_ID", "商品编码", 90);
    code->footer = FooterKind::Text;
    code->footerText = QStringLiteral("记录数：");
    add("P_Name", "商品名称", 180)->footer = FooterKind::Count;
    add("P_NameShort", "名称简码");
    add("P_Unit", "单位", 50);
    add("cx", "商品类型");
    add("P_Pz", "基本配置", 120);
    add("P_Brand", "规格型号", 100);
    add("P_Tm", "条码", 110);
    GridColumn* stop = add("P_StopUse", "是否禁用", 60);
    stop->checkBox = true;
    stop->readOnly = true;
    const char* titles[] = {"计划进价1", "计划进价2", "计划进价3", "批发价格1", "批发价格2",
                            "批发价格3", "零售价格",  "最低售价",  "会员售价"};
    // titles is read with the same index as goods::kPriceFields, so the two must keep the same
    // order and titles needs at least kPriceCount entries. A column moved in one alone would show
    // a price under the wrong heading.
    for (int i = 0; i < goods::kPriceCount; ++i)
        add(goods::kPriceFields[std::size_t(i)], titles[i])->displayFormat = QStringLiteral("0.00");
    add("Lately_PurchasePrice", "最近进价")->displayFormat = QStringLiteral("0.00");
    add("P_Address", "生产厂商", 100);
    add("P_StockUp", "库存上限", 60);
    add("P_StockDown", "库存下限", 60);
    add("P_BZ", "备注", 120);
    return c;
}

QList<GridColumn> stockColumns()
{
    // The field names have to match the ones the constructor defines in CDS_Kcmx. Quantity and
    // total value are summed in the footer; the cost price is a unit price, so a sum of it would
    // mean nothing.
    QList<GridColumn> c = {
        {QStringLiteral("P_ID"),
         QStringLiteral("商品编号"),
         100,
         true,
         {},
         FooterKind::Text,
         QStringLiteral("记录数：")},
        {QStringLiteral("W_Name"), QStringLiteral("所在仓库"), 120},
        {QStringLiteral("Part_SL"), QStringLiteral("库存数量"), 80, true, QStringLiteral("0.##"), FooterKind::Sum},
        {QStringLiteral("Part_CB"), QStringLiteral("成本价"), 80, true, QStringLiteral("0.00")},
        {QStringLiteral("Part_ZJE"), QStringLiteral("库存总价"), 100, true, QStringLiteral("0.00"), FooterKind::Sum},
    };
    return c;
}

// The codes of the given rows as the one-column packet the server methods take.
OleVariant codesPacket(const DataSet& list, const QList<int>& rows, const QString& field)
{
    // The caller names the packet's column because the spelling differs by server method: p_id for
    // the batch deletion, P_ID for the category move. The values come from the list's P_ID in both
    // cases. Row numbers count from 0, as valueAt takes them.
    DataSet codes;
    codes.addFieldDef(field, FieldType::String, 50);
    codes.createDataSet();
    const int fi = list.fieldIndex(QStringLiteral("P_ID"));
    for (int r : rows) {
        codes.append();
        codes.setValue(field, list.valueAt(r, fi));
        codes.post();
    }
    return rpc::Variant::fromDataSet(codes);
}

}   // namespace

TF_Part::TF_Part(QWidget* parent) : FormBase(QStringLiteral("F_Part"), QStringLiteral("商品信息"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (TF_Part::*slot)();
    } commands[] = {
        {"Btn_Type", "隐藏类型", &TF_Part::toggleCategories}, {"Btn_Add", "添加商品", &TF_Part::addGoods},
        {"Btn_Change", "修改商品", &TF_Part::changeGoods},    {"Btn_Delete", "删除商品", &TF_Part::deleteGoods},
        {"Btn_Price", "批量调价", &TF_Part::changePrices},    {"Btn_Export", "导出商品", &TF_Part::exportGoods},
        {"Btn_Import", "导入商品", &TF_Part::importGoods},    {"Btn_Print", "打印", &TF_Part::printGoods},
    };
    for (const auto& c : commands) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QString::fromLatin1(c.name));
        connect(b, &QPushButton::clicked, this, c.slot);
        bar->addWidget(b);
        // The toggle button is kept because toggleCategories changes its caption along with the
        // panel's state.
        if (c.slot == &TF_Part::toggleCategories) Btn_Categories = b;
    }
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    connect(exit, &QPushButton::clicked, this, [this] { onEscape(); });
    bar->addWidget(exit);
    bar->addStretch();
    layout->addLayout(bar);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入商品编码或名称："), this));
    Edit_Search = makeEdit(this, QStringLiteral("Edit_Search"));
    search->addWidget(Edit_Search, 1);
    auto* find = new QPushButton(QStringLiteral("查询"), this);
    find->setObjectName(QStringLiteral("Btn_Query"));
    search->addWidget(find);
    CheckBox_Stop = makeCheckBox(this, QStringLiteral("CheckBox_Stop"), QStringLiteral("显示禁用商品"));
    search->addWidget(CheckBox_Stop);
    layout->addLayout(search);
    connect(find, &QPushButton::clicked, this, &TF_Part::query);
    connect(Edit_Search, &QLineEdit::returnPressed, this, &TF_Part::query);
    // clicked is sent for a user's click and not for setChecked, so setting the box from code
    // doesn't start a query.
    connect(CheckBox_Stop, &QCheckBox::clicked, this, &TF_Part::query);

    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    Panel_Tree = new QWidget(splitter);
    Panel_Tree->setObjectName(QStringLiteral("Panel_Tree"));
    auto* tl = new QVBoxLayout(Panel_Tree);
    tl->setContentsMargins(0, 0, 0, 0);
    RzTreeView1 = new QTreeWidget(Panel_Tree);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    RzTreeView1->setHeaderHidden(true);
    tl->addWidget(RzTreeView1, 1);
    m_categories = new goods::GoodsCategories(RzTreeView1);
    auto* tb = new QHBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (goods::GoodsCategories::*slot)();
    } categoryCommands[] = {{"Btn_TypeAdd", "增加", &goods::GoodsCategories::addChild},
                            {"Btn_TypeChange", "修改", &goods::GoodsCategories::rename},
                            {"Btn_TypeDelete", "删除", &goods::GoodsCategories::remove}};
    for (const auto& c : categoryCommands) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), Panel_Tree);
        b->setObjectName(QString::fromLatin1(c.name));
        connect(b, &QPushButton::clicked, m_categories, c.slot);
        tb->addWidget(b);
    }
    tl->addLayout(tb);
    auto* right = new QSplitter(Qt::Vertical, splitter);
    DBGrid1 = new DataGrid(right);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTag(2);
    DBGrid2 = new DataGrid(right);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The stock grid starts hidden, and while it is hidden no stock query runs: both query() and
    // the row change handler test its visibility first.
    DBGrid2->hide();
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});
    layout->addWidget(splitter, 1);
    StatusBar1 = new StatusPanes(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addPane(600, kStatusText);
    layout->addWidget(StatusBar1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char*, void (TF_Part::*)()> entries[] = {
        {"添加商品", &TF_Part::addGoods},     {"修改商品", &TF_Part::changeGoods}, {"删除商品", &TF_Part::deleteGoods},
        {"批量调价", &TF_Part::changePrices}, {"导出商品", &TF_Part::exportGoods}, {"导入商品", &TF_Part::importGoods},
        {"打印", &TF_Part::printGoods}};
    for (const auto& [caption, slot] : entries) m_menu->addAction(QString::fromUtf8(caption), this, slot);
    m_menu->addSeparator();
    Action_StopUse = m_menu->addAction(QStringLiteral("禁用商品"), this, &TF_Part::toggleStopUse);
    Action_StopUse->setCheckable(true);
    m_menu->addAction(QStringLiteral("更换商品编号"), this, &TF_Part::changeCode);
    Action_StockDetail = m_menu->addAction(QStringLiteral("显示库存明细"), this, &TF_Part::toggleStockDetail);
    Action_StockDetail->setCheckable(true);
    m_menu->addAction(QStringLiteral("禁用0库存商品"), this, &TF_Part::stopZeroStock);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid1); });
    auto* stockMenu = new QMenu(this);
    stockMenu->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGrid2); });
    // Qt flips a checkable action by itself when it is clicked, even if the server call behind it
    // then fails. Reading P_StopUse of the current row before the menu opens makes the mark show
    // that row's state again.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const int r = DBGrid1->currentRow();
        const int fi = CDS_Spxx.fieldIndex(QStringLiteral("P_StopUse"));
        Action_StopUse->setChecked(r >= 0 && fi >= 0 && CDS_Spxx.valueAt(r, fi).toBool());
    });
    for (DataGrid* g : {DBGrid1, DBGrid2}) g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this, stockMenu](const QPoint& at) { stockMenu->popup(DBGrid2->viewport()->mapToGlobal(at)); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_Part::changeGoods);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TF_Part::changeGoods);

    // Opening.
    T_SQL_Str = goods::baseQuery();
    // Both datasets get their fields and are created empty before the grids are attached, so the
    // column definitions and the lookups by field name have something to refer to before the first
    // query has returned rows.
    for (const FieldDef& f : goods::goodsPacketFields()) CDS_Spxx.addFieldDef(f.name, f.type, f.size);
    CDS_Spxx.createDataSet();
    CDS_Kcmx.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 50);
    CDS_Kcmx.addFieldDef(QStringLiteral("W_Name"), FieldType::String, 50);
    CDS_Kcmx.addFieldDef(QStringLiteral("Part_SL"), FieldType::Float);
    CDS_Kcmx.addFieldDef(QStringLiteral("Part_CB"), FieldType::Currency);
    CDS_Kcmx.addFieldDef(QStringLiteral("Part_ZJE"), FieldType::Currency);
    CDS_Kcmx.createDataSet();
    DBGrid1->setDataSet(&CDS_Spxx, goodsColumns());
    DBGrid2->setDataSet(&CDS_Kcmx, stockColumns());
    SetDBGrid(this);
    DBGrid1->setMultiSelect(true);
    DBGrid1->setFrozenColumns(2);
    DBGrid1->setFooterVisible(true);
    DBGrid1->setRowDrag(true);
    DBGrid2->setFooterVisible(true);
    // A Qt view gets a new selection model when its model is set, so this connection is made after
    // setDataSet; one made to an earlier selection model would not see the later row changes.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (DBGrid2->isVisible()) loadStockDetail();
    });
    // The dropped row numbers are positions in CDS_Spxx, so rows are taken from DBGrid1 alone;
    // numbers from the stock grid would point at unrelated goods.
    acceptGridRowDrops(RzTreeView1, [this](QTreeWidgetItem* node, DataGrid* grid, const QList<int>& rows) {
        if (grid == DBGrid1) moveToCategory(node, rows);
    });
    if (TForm1* main = Form1()) CopyTree(main->RzTreeView1, RzTreeView1);
    else LoadTree_Splx(RzTreeView1);   // opened on its own, without the window's cached tree
    SelectID.clear();
    // The saved layouts go on after the columns have been set up, and the destructor stores them
    // again.
    RestoreGridLayouts(this);
    // Connected after the tree has been filled, so filling it starts no query. Making the first
    // node current below then runs chooseCategory, which does the first query; an empty tree has
    // no node to choose, so query() is called directly.
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { chooseCategory(node); });
    if (RzTreeView1->topLevelItemCount() > 0) {
        RzTreeView1->topLevelItem(0)->setExpanded(true);
        RzTreeView1->setCurrentItem(RzTreeView1->topLevelItem(0));   // all goods from the start
    } else {
        query();
    }
}

TF_Part::~TF_Part()
{
    // Category changes made here reach the main window's tree, from which the next goods list is
    // filled. The destructor body runs before Qt deletes the child widgets, so the tree and the
    // grids can still be read.
    if (TForm1* main = Form1()) CopyTree(RzTreeView1, main->RzTreeView1);
    SaveGridLayouts(this);
}

int TF_Part::runModal(QDialog* dialog) { return showModal ? showModal(dialog) : dialog->exec(); }

void TF_Part::query()
{
    ui::BusyCursor busy;
    const QString sql = goods::listQuery(T_SQL_Str, Edit_Search->text(), CheckBox_Stop->isChecked(), SelectID);
    if (!Select_SQL(sql, CDS_Spxx)) return;   // the failure has been shown; the list stays
    // The refill can put other goods under the current row, so the stock rows are fetched again to
    // match it.
    if (DBGrid2->isVisible()) loadStockDetail();
}

void TF_Part::chooseCategory(QTreeWidgetItem* node)
{
    // The tree reports a null node when it loses its current item, for instance on being cleared;
    // the last filter then stays in force.
    if (!node) return;
    ui::BusyCursor busy;
    const TTree_NodeDate data = nodeDate(node);
    // The root category gives an empty SelectID, which stands for no category filter. For other
    // nodes the node's own quoted number is put behind the text from GetString, so a node numbered
    // 0102 ends the list with its own number and its own goods are included.
    SelectID = data.Num == QLatin1String(goods::kRootCategory)
        ? QString()
        : GetString(node) + QLatin1Char(',') + sql::quote(data.Num);
    query();
}

QString TF_Part::currentCode() const
{
    const int r = DBGrid1->currentRow();
    const int fi = CDS_Spxx.fieldIndex(QStringLiteral("P_ID"));
    // The result is an empty string when no row is current or the list has no P_ID column, so
    // callers that need real goods check the row first.
    return r >= 0 && fi >= 0 ? CDS_Spxx.valueAt(r, fi).toString() : QString();
}

void TF_Part::locateCode(const QString& code) { CDS_Spxx.locate(QStringLiteral("p_id"), code, true); }

void TF_Part::toggleCategories()
{
    // isHidden is the panel's own state and doesn't depend on whether the form's tab is showing,
    // so the toggle also works on a form that is not on screen.
    const bool show = Panel_Tree->isHidden();
    Panel_Tree->setVisible(show);
    Btn_Categories->setText(show ? QStringLiteral("隐藏类型") : QStringLiteral("显示类型"));
}

void TF_Part::copyTreeBack(const TF_PartBasic& editor)
{
    const QSignalBlocker block(RzTreeView1);   // no query for the copy
    // The category is remembered by its number, since an item pointer may not outlive the copy.
    // With the signals blocked, selecting it again doesn't run chooseCategory, so SelectID and the
    // list stay as they were. If the number is no longer in the copied tree, no node is selected
    // here.
    const QString current = nodeDate(RzTreeView1->currentItem()).Num;
    CopyTree(editor.TreeView, RzTreeView1);
    if (RzTreeView1->topLevelItemCount() > 0) RzTreeView1->topLevelItem(0)->setExpanded(true);
    for (QTreeWidgetItemIterator it(RzTreeView1); *it; ++it)
        if (nodeDate(*it).Num == current) RzTreeView1->setCurrentItem(*it);
}

void TF_Part::addGoods()
{
    if (!TestRight(rights::AddGoods)) return;
    TF_PartBasic editor(this);
    editor.Tag = 0;
    CopyTree(RzTreeView1, editor.TreeView);
    if (editor.TreeView->topLevelItemCount() > 0) editor.TreeView->topLevelItem(0)->setExpanded(true);
    // The category selected in the list becomes the new goods' preset, so goods added while
    // browsing a category start out in it.
    if (QTreeWidgetItem* node = RzTreeView1->currentItem()) {
        const TTree_NodeDate data = nodeDate(node);
        editor.presetCategory(data.Caption, data.Num);
    }
    const int result = runModal(&editor);
    // Done after a cancel as well, so category changes made in the editor's tree aren't lost with
    // the goods that were not saved.
    copyTreeBack(editor);
    if (result == QDialog::Accepted) {
        // The query has to come first, because the new goods are not in the list until it is
        // refilled. Goods outside the current search text, category or stop filter don't appear,
        // and there is then no row to locate.
        query();
        locateCode(editor.Edit_Spid->text().trimmed());
    }
}

void TF_Part::changeGoods()
{
    if (!TestRight(rights::ChangeGoods)) return;
    if (CDS_Spxx.isEmpty() || DBGrid1->currentRow() < 0) return;
    // The pointer is declared outside the block so that the editor outlives it, while the busy
    // cursor ends with the block, before the dialog waits for the user.
    std::unique_ptr<TF_PartBasic> editor;
    {
        ui::BusyCursor busy;
        editor = std::make_unique<TF_PartBasic>(this);
        editor->Tag = 0;
        CopyTree(RzTreeView1, editor->TreeView);
        editor->loadFromList(CDS_Spxx);
        editor->setChangeMode();
    }
    // Read before the dialog runs, so it is the code the goods were opened with, and the row is
    // looked up by it after the refill.
    const QString code = editor->Edit_Spid->text().trimmed();
    const int result = runModal(editor.get());
    copyTreeBack(*editor);
    if (result == QDialog::Accepted) {
        query();
        locateCode(code);
    }
}

void TF_Part::deleteGoods()
{
    if (!TestRight(rights::DeleteGoods)) return;
    if (CDS_Spxx.isEmpty() || DBGrid1->currentRow() < 0) return;
    const QList<int> rows = DBGrid1->selectedRows();
    if (!ui::confirm(QStringLiteral("是否要删除选中的[%1]条商品信息?").arg(rows.size()))) return;
    ui::BusyCursor busy;
    PublicState& s = pub();
    // One row goes to the server as a plain code and is then dropped from the local list, which
    // saves a query. Several rows travel as a packet, and the whole list is read again, so no row
    // numbers have to be corrected as records disappear.
    if (rows.size() == 1) {
        const QString code = currentCode();
        if (!callServerChecked([&] { return s._Server->Delete_Spxx(s.Client_Database, s.Result_Str, code); })) return;
        // Grid rows count from 0 and record numbers from 1, so grid row 4 is record 5. The record
        // is removed after the server call has succeeded; on a failure the list keeps it.
        CDS_Spxx.setRecNo(DBGrid1->currentRow() + 1);
        CDS_Spxx.deleteRecord();
        return;
    }
    const OleVariant codes = codesPacket(CDS_Spxx, rows, QStringLiteral("p_id"));
    if (!callServerChecked([&] { return s._Server->Delete_Spxx_Pl(s.Client_Database, s.Result_Str, codes); })) return;
    query();
}

void TF_Part::changePrices()
{
    if (!TestRight(rights::BatchPriceChange)) return;
    if (CDS_Spxx.isEmpty()) return;
    // The dialog gets the whole list and not the selected rows, so the filters of the last query
    // decide which goods it works on. Accepting it leads to a new query, since the prices held
    // here are then out of date.
    TF_SetPrice dialog(&CDS_Spxx, this);
    if (runModal(&dialog) == QDialog::Accepted) query();
}

void TF_Part::exportGoods()
{
    // Export, import and print are guarded by this same right, so granting it opens all three
    // commands.
    if (!TestRight(rights::ExportPrintGoods)) return;
    SaveExcel(DBGrid1);
}

void TF_Part::importGoods()
{
    if (!TestRight(rights::ExportPrintGoods)) return;
    TF_M_Input_new dialog(this);
    runModal(&dialog);
}

void TF_Part::printGoods()
{
    if (!TestRight(rights::ExportPrintGoods)) return;
    PrintGrid(DBGrid1, windowTitle());
}

void TF_Part::toggleStopUse()
{
    const int r = DBGrid1->currentRow();
    if (r < 0) return;
    const QString code = currentCode();
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->jy_Spxx(s.Client_Database, s.Result_Str, code); })) return;
    // The server is sent the code but no wanted state. After a successful call the flag of the
    // local record is flipped, from true to false or back, and the goods stay listed until the
    // next query even if the stop filter would now leave them out.
    CDS_Spxx.setRecNo(r + 1);
    CDS_Spxx.edit();
    CDS_Spxx.setValue(QStringLiteral("P_StopUse"), !CDS_Spxx.value(QStringLiteral("P_StopUse")).toBool());
    CDS_Spxx.post();
}

void TF_Part::changeCode()
{
    const int r = DBGrid1->currentRow();
    if (r < 0) return;
    // The text helper reads the dataset's current record, so that record is first set to the
    // grid's row.
    CDS_Spxx.setRecNo(r + 1);
    auto text = [&](const char* f) { return CDS_Spxx.value(QString::fromLatin1(f)).toString(); };
    TF_Part_ChangeSpid dialog(this);
    dialog.setGoods(text("P_ID"), text("P_Name"), text("cx"), text("P_Unit"),
                    fmt::general(CDS_Spxx.value(QStringLiteral("P_RetailPrice")).toDouble()), text("P_Address"));
    if (runModal(&dialog) != QDialog::Accepted) return;
    // The dialog ran its own event loop, in which the current record may have moved, so it is set
    // again before the edit. The new code is patched into this one record, which keeps the list
    // and its scroll position without a query.
    CDS_Spxx.setRecNo(r + 1);
    CDS_Spxx.edit();
    CDS_Spxx.setValue(QStringLiteral("P_ID"), dialog.newCode());
    CDS_Spxx.post();
}

void TF_Part::toggleStockDetail()
{
    const bool show = DBGrid2->isHidden();
    DBGrid2->setVisible(show);
    Action_StockDetail->setChecked(show);
    // Nothing is loaded while the grid is hidden, so its rows may belong to goods chosen earlier;
    // they are fetched anew whenever it is shown.
    if (show) loadStockDetail();
}

void TF_Part::loadStockDetail()
{
    ui::BusyCursor busy;
    // While the stock grid is visible this runs on each change of the current row, so stepping
    // through the list costs one query per row.
    Select_SQL(goods::stockDetailQuery(currentCode()), CDS_Kcmx);
}

void TF_Part::stopZeroStock()
{
    if (!ui::confirm(QStringLiteral("是否要禁用所有0库存的商品?") + QChar(13)
                     + QStringLiteral("禁用后的商品可以在商品设置中修改。")))
        return;
    // The statement takes neither the list nor its filters, so it isn't limited to the goods on
    // screen; the query afterwards brings the changed stop flags into the list.
    if (!Exec_SQL(goods::zeroStockStopStatement())) return;
    ui::info(QStringLiteral("操作完成！"));
    query();
}

void TF_Part::moveToCategory(QTreeWidgetItem* node, const QList<int>& rows)
{
    if (!node || rows.isEmpty()) return;
    const TTree_NodeDate data = nodeDate(node);
    const OleVariant codes = codesPacket(CDS_Spxx, rows, QStringLiteral("P_ID"));
    PublicState& s = pub();
    if (!callServerChecked([&] { return s._Server->Update_Spxx_lb(s.Client_Database, s.Result_Str, data.Num, codes); }))
        return;
    // The category's caption sits in cx and its number in P_Specifications, so both are patched to
    // keep the record consistent. Rows 0 and 2 become records 1 and 3. Records are edited and not
    // removed, so the remaining row numbers stay valid, and moved goods remain listed until the
    // next query even if SelectID no longer covers them.
    for (int r : rows) {
        CDS_Spxx.setRecNo(r + 1);
        CDS_Spxx.edit();
        CDS_Spxx.setValue(QStringLiteral("cx"), data.Caption);
        CDS_Spxx.setValue(QStringLiteral("P_Specifications"), data.Num);
        CDS_Spxx.post();
    }
}

bool TF_Part::onF5()
{
    deleteGoods();
    return true;
}

bool TF_Part::onF8()
{
    importGoods();
    return true;
}

bool TF_Part::onF9()
{
    printGoods();
    return true;
}

void TF_Part::keyPressEvent(QKeyEvent* event)
{
    // F5, F8 and F9 are missing here because they arrive through the onF5, onF8 and onF9
    // overrides. Other keys must go on to FormBase, or its own key handling would stop working in
    // this form.
    switch (event->key()) {
    case Qt::Key_F2:
        toggleCategories();
        return;
    case Qt::Key_F3:
        addGoods();
        return;
    case Qt::Key_F4:
        changeGoods();
        return;
    case Qt::Key_F6:
        changePrices();
        return;
    case Qt::Key_F7:
        exportGoods();
        return;
    default:
        FormBase::keyPressEvent(event);
    }
}

void registerGoodsForms()
{
    // The factories return new forms without a parent, so whoever opens one by name has to take
    // ownership. The strings are the lookup keys and must match the names used for opening.
    registerFormClass(QStringLiteral("TF_Part"), [] { return new TF_Part; });
    registerFormClass(QStringLiteral("TF_PartBasic"), [] { return new TF_PartBasic; });
    registerOpeningStockForms();
}

}   // namespace qm
