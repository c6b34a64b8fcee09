/*
 * Lets the user pick a part or a part category, and writes a picked part into a row of the
 * configuration sheet. In the part picker a category click or typed text becomes a filter, the
 * filter a statement, and load() puts its rows into the dataset the grid is bound to. The
 * dataset's current row is the choice, which pickPart() reads after the dialog is accepted. The
 * category picker is simpler: it accepts the tree's current node and hands out its name.
 */
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/sheet/ConfigSheet.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/ui/DeskColumns.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/GridVariants.h"
#include "core/lists/ui/ListFillers.h"
#include "core/lists/ui/TF_Image.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace qm::desk {

namespace {

const QString kRootCode = QStringLiteral("00000001");

// The caller creates the tree and keeps the pointer; adding it to the layout makes the group its
// parent. The nodes must be copied before the first one can be expanded.
QGroupBox* categoryGroup(QWidget* parent, QTreeWidget* tree, const QTreeWidget* source)
{
    auto* group = new QGroupBox(QStringLiteral("配件类型"), parent);
    auto* l = new QVBoxLayout(group);
    l->setContentsMargins(2, 2, 2, 2);
    tree->setHeaderHidden(true);
    l->addWidget(tree);
    if (source) CopyTree(source, tree);
    if (tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setExpanded(true);
    return group;
}

// Depth first, with the node itself before its children, so the first match in display order wins
// when names repeat. Returns null if the branch has no such name.
QTreeWidgetItem* firstNamed(QTreeWidgetItem* node, const QString& text)
{
    if (node->text(0) == text) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QTreeWidgetItem* hit = firstNamed(node->child(i), text)) return hit;
    return nullptr;
}

// Code and name must stay in front: withRecordCount() puts its footer on the first two columns,
// and the picker freezes two. Columns passed with false are part of the grid but start hidden.
QList<GridColumn> partColumns()
{
    const auto col = [](const char* field, const char* title, int width, bool visible = true, const char* format = "") {
        return GridColumn{.fieldName = QLatin1String(field),
                          .title = QString::fromUtf8(title),
                          .width = width,
                          .visible = visible,
                          .displayFormat = QLatin1String(format)};
    };
    QList<GridColumn> c{col("P_ID", "商品编码", 90),
                        col("P_Name", "商品名称", 200),
                        col("P_NameShort", "名称简码", 80, false),
                        col("P_Unit", "单位", 50),
                        col("cx", "配件类型", 90),
                        col("P_Type", "规格", 90, false),
                        col("P_Brand", "型号", 120),
                        col("P_StopUse", "是否禁用", 60, false),
                        col("P_TM", "条码", 100, false),
                        col("P_A_Unit", "辅助单位", 60, false),
                        col("part_sl", "库存数量", 70, true, "0.##"),
                        col("Unit_Connec_BZ", "单位关系", 80, false),
                        col("P_TM1", "辅助条码", 100, false),
                        col("P_bxsm", "保修期", 90),
                        col("P_TradePrice1", "批发价格1", 80, false, "0.00"),
                        col("P_TradePrice2", "批发价格2", 80, false, "0.00"),
                        col("P_TradePrice3", "批发价格3", 80, false, "0.00"),
                        col("P_RetailPrice", "零售价格", 80, true, "0.00"),
                        col("P_MinimumPrice", "最低售价", 80, false, "0.00"),
                        col("P_Member_Price", "会员售价", 80, false, "0.00"),
                        col("P_Address", "产地", 90, false),
                        col("P_StockUp", "库存上限", 70, false),
                        col("P_StockDown", "库存下限", 70, false),
                        col("P_BZ", "备注", 150)};
    return withRecordCount(c);
}

}   // namespace

// ---- the part picker

TF_SelectSP::TF_SelectSP(const QTreeWidget* categories, const QString& warehouse, QWidget* parent)
    : FormBase(QStringLiteral("F_SelectSP"), QStringLiteral("选择配件"), parent)
{
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    AdvEdit1 = makeEdit(this, QStringLiteral("AdvEdit1"));
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    Button_Choose = makeButton(this, "Button_Choose", QStringLiteral("选中"), QStringLiteral("按F5选中"));
    Button_Exit = makeButton(this, "Button_Exit", QStringLiteral("退出"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入配件名称或简码查询："), this));
    top->addWidget(AdvEdit1, 1);
    top->addWidget(Button_Choose);
    top->addWidget(Button_Exit);
    auto* split = new QSplitter(this);
    split->addWidget(categoryGroup(split, RzTreeView1, categories));
    split->addWidget(DBGridEh1);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(split, 1);

    // The grid is bound once, while the dataset is still empty; load() later exchanges the data
    // inside the same dataset, so the binding holds.
    DBGridEh1->setDataSet(&CDS_Spxx, partColumns());
    SetDBGridSortingAll(this);
    DBGridEh1->setFrozenColumns(2);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("设置显示列"), this, [this] { SeTtitle(DBGridEh1); });
    PopupMenu1->addAction(QStringLiteral("查看配件图片"), this, &TF_SelectSP::showPicture);

    m_warehouse = warehouse;
    // Kept as text and not run here. The list stays empty until a category is selected or
    // something is typed.
    T_SQL_Str = partListSql(warehouse);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_SelectSP::choose);
    // Connected after the tree was filled, so copying the nodes starts no query. The node is null
    // when the tree loses its current item, and then the list stays as it is.
    connect(RzTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node) chooseCategory(node);
    });
    // textEdited reports typing by the user and not setText() from code.
    connect(AdvEdit1, &QLineEdit::textEdited, this, &TF_SelectSP::search);
    connect(Button_Choose, &QPushButton::clicked, this, &TF_SelectSP::choose);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    AdvEdit1->installEventFilter(this);
    DBGridEh1->installEventFilter(this);
    KeepGridLayouts(this);
    resize(1000, 600);
    // The search box has the focus when the picker opens: a tree taking it would choose its
    // first node by itself and list every part, where a type without a category lists none.
    AdvEdit1->setFocus();
}

// Reads into a separate dataset first, so a failed query leaves the previous list and its current
// row in place. The busy cursor lasts until the method returns.
void TF_SelectSP::load(const QString& sqlText)
{
    ui::BusyCursor busy;
    DataSet fresh;
    if (!Select_SQL(sqlText, fresh)) return;
    CDS_Spxx.setData(fresh.data());
    CDS_Spxx.first();
}

// Selecting the node is enough to fill the list: currentItemChanged leads to chooseCategory(),
// which runs the query. If no node has this name, nothing is selected and the list stays as it
// was.
void TF_SelectSP::selectType(const QString& partType)
{
    for (int i = 0; i < RzTreeView1->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* hit = firstNamed(RzTreeView1->topLevelItem(i), partType)) {
            RzTreeView1->setCurrentItem(hit);
            return;
        }
}

// Builds SelectID from what GetString() returns for the node plus the node's own code in quotes:
// code 00000012 adds ,'00000012'. The root leaves it empty, which lists every part. The typed text
// is not applied here, but SelectID is kept so that search() can combine it with later typing.
void TF_SelectSP::chooseCategory(QTreeWidgetItem* node)
{
    const QString code = nodeDate(node).Num;
    SelectID = code == kRootCode ? QString() : GetString(node) + QStringLiteral(",'%1'").arg(code);
    load(partListSql(m_warehouse, partFilter(QString(), SelectID)));
}

void TF_SelectSP::search(const QString& text) { load(partListSql(m_warehouse, partFilter(text, SelectID))); }

// Without a current part there is nothing to hand over, so the dialog stays open. Button,
// double-click, F5 and Enter all come through here, which lets pickPart() rely on a row after
// acceptance.
void TF_SelectSP::choose()
{
    if (CDS_Spxx.active() && !CDS_Spxx.isEmpty()) accept();
}

void TF_SelectSP::showPicture()
{
    if (!CDS_Spxx.active() || CDS_Spxx.isEmpty()) return;
    showPartPicture(partImageSql(CDS_Spxx.valueIfAny(QStringLiteral("P_ID")).toString()), this);
}

bool TF_SelectSP::onF5()
{
    choose();
    return true;
}

// Enter in the search box or the grid takes the current part at once; elsewhere the form's usual
// Enter handling applies.
bool TF_SelectSP::onEnter(QWidget* focused)
{
    if (focused == AdvEdit1 || focused == DBGridEh1) {
        choose();
        return true;
    }
    return FormBase::onEnter(focused);
}

// Up and Down in the search box move the current row of the list while the cursor stays in the
// box, so a part can be found and taken without leaving the keyboard. Returning true keeps the key
// from the edit. With an empty list the key passes on to the base class.
bool TF_SelectSP::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvEdit1 && event->type() == QEvent::KeyPress && CDS_Spxx.active() && !CDS_Spxx.isEmpty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) {
            CDS_Spxx.prior();
            return true;
        }
        if (key == Qt::Key_Down) {
            CDS_Spxx.next();
            return true;
        }
    }
    return FormBase::eventFilter(watched, event);
}

// Returns false for a row outside the sheet or a cancelled dialog, and the sheet is untouched in
// both cases because the writing starts after acceptance. The type cell is read to preselect the
// category and is not rewritten.
bool pickPart(ConfigSheet& sheet, int row, const PartPricing& pricing, QWidget* parent)
{
    if (row < 0 || row >= sheet.rowCount()) return false;
    std::unique_ptr<TF_SelectSP> picker;
    {
        // The busy cursor covers building the dialog and the first query. The block ends before
        // exec(), so the normal cursor is back while the user chooses.
        ui::BusyCursor busy;
        picker = std::make_unique<TF_SelectSP>(pricing.categories, pricing.warehouse, parent);
        picker->selectType(sheet.cell(row, ColType));
    }
    if (picker->exec() != QDialog::Accepted) return false;
    // A reference into the dialog's own dataset, valid because the picker lives until this
    // function returns.
    const DataSet& part = picker->CDS_Spxx;
    const auto text = [&](const char* f) { return part.valueIfAny(QLatin1String(f)).toString(); };
    sheet.setCell(row, ColId, text("P_ID"));
    sheet.setCell(row, ColName, text("P_Name"));
    sheet.setCell(row, ColModel, text("P_Brand"));
    // When the level yields no price, the row keeps the price it had; otherwise the price is
    // written with two decimals.
    if (const std::optional<Currency> price = levelPrice(pricing.level, part, pricing.customerId))
        sheet.setCell(row, ColPrice, price->toFixed(2));
    sheet.setCell(row, ColNote, text("P_bxsm"));
    // The quantity starts again at 1 for the picked part, whatever the row held before.
    sheet.setCell(row, ColQty, quantityText(1));
    return true;
}

// ---- the part-category picker

TF_SelectSPLX::TF_SelectSPLX(const QTreeWidget* categories, QWidget* parent)
    : FormBase(QStringLiteral("F_SelectSPLX"), QStringLiteral("选择配件类别"), parent)
{
    RzTreeView1 = new QTreeWidget(this);
    RzTreeView1->setObjectName(QStringLiteral("RzTreeView1"));
    Button_Choose = makeButton(this, "Button_Choose", QStringLiteral("选中(F5)"));
    Button_Exit = makeButton(this, "Button_Exit", QStringLiteral("退出(Esc)"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(categoryGroup(this, RzTreeView1, categories), 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Choose);
    buttons->addWidget(Button_Exit);
    l->addLayout(buttons);
    resize(320, 460);
    connect(Button_Choose, &QPushButton::clicked, this, &TF_SelectSPLX::choose);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzTreeView1, &QTreeWidget::itemDoubleClicked, this, &TF_SelectSPLX::choose);
}

// A current node is all that is needed, and the root counts as one. With none selected the dialog
// stays open.
void TF_SelectSPLX::choose()
{
    if (RzTreeView1->currentItem()) accept();
}

// Returns the caption, not the category code, and an empty string when nothing is selected.
// TF_SelectSP::selectType() looks nodes up by this same caption.
QString TF_SelectSPLX::chosenName() const
{
    return RzTreeView1->currentItem() ? RzTreeView1->currentItem()->text(0) : QString();
}

bool TF_SelectSPLX::onF5()
{
    choose();
    return true;
}

// Enter on the tree takes the node; on the buttons it is left to the base class.
bool TF_SelectSPLX::onEnter(QWidget* focused)
{
    if (focused == RzTreeView1) {
        choose();
        return true;
    }
    return FormBase::onEnter(focused);
}

}   // namespace qm::desk
