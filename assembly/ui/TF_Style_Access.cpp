/*
 * Two dialogs about part types: one edits the whole ordered list in a two-column grid, the other
 * asks for a single type to add elsewhere. In the first the grid itself holds the list: types()
 * reads the type column, setTypes() rebuilds the rows from a list, and save() checks that list and
 * sends it as one packet. The numbers are derived from row positions, so a change to the rows has
 * to end in renumber(). The second dialog changes nothing itself: it checks the entry against the
 * target's rows, accepts, and leaves the caller to read partType().
 */
#include "assembly/ui/TF_Style_Access.h"
#include "assembly/sheet/ConfigSheet.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskTemplates.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/ui/DeskPickers.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace qm::desk {

namespace {

constexpr int kNumberColumn = 0;
constexpr int kTypeColumn = 1;
const QString kBlankType = QStringLiteral("配件类型不能为空，请重新输入！");

// The type cell: typed text (at most the column's 50 characters) with an ellipsis that opens
// the category picker.
class TypeDelegate : public QStyledItemDelegate {
public:
    // The form is also the QObject parent, because setItemDelegateForColumn does not take
    // ownership; the delegate thus lives as long as the form its editors call back.
    explicit TypeDelegate(TF_Style_Access* form) : QStyledItemDelegate(form), m_form(form) {}

    // The view handles only the host widget, so setEditorData and setModelData find the text field
    // again by its object name. A renamed field would not be found and text would silently stop
    // passing between cell and editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* host = new QWidget(parent);
        auto* l = new QHBoxLayout(host);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* e = new QLineEdit(host);
        e->setObjectName(QStringLiteral("TypeEditor"));
        e->setMaxLength(50);
        auto* b = new QToolButton(host);
        b->setObjectName(QStringLiteral("TypeEllipsis"));
        b->setText(QStringLiteral("..."));
        l->addWidget(e, 1);
        l->addWidget(b);
        // Focus given to the host by the view lands in the text field, so typing can start at
        // once.
        host->setFocusProxy(e);
        // The row is kept as a plain number from the moment the editor opens; chooseCategory
        // checks it against the row count before using it.
        const int row = index.row();
        TF_Style_Access* form = m_form;
        QObject::connect(b, &QToolButton::clicked, host, [form, row] { form->chooseCategory(row); });
        return host;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* e = editor->findChild<QLineEdit*>(QStringLiteral("TypeEditor"))) e->setText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* e = editor->findChild<QLineEdit*>(QStringLiteral("TypeEditor"))) model->setData(index, e->text());
    }

private:
    TF_Style_Access* m_form;
};

// The grid owns an item once it is set and deletes the one it replaces, so each cell needs a new
// item and none may be kept or shared.
QTableWidgetItem* typeItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

}   // namespace

// ---- the part-type order

TF_Style_Access::TF_Style_Access(const QTreeWidget* categories, QWidget* parent)
    : FormBase(QStringLiteral("F_Style_Access"), QStringLiteral("编辑模板中的配件"), parent), m_categories(categories)
{
    // The category tree is held only as a pointer for the picker, so it has to outlive this
    // dialog.
    AdvStringGrid1 = new QTableWidget(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setColumnCount(2);
    AdvStringGrid1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("配件类型")});
    AdvStringGrid1->verticalHeader()->setVisible(false);
    AdvStringGrid1->horizontalHeader()->setStretchLastSection(true);
    AdvStringGrid1->setColumnWidth(kNumberColumn, 60);
    AdvStringGrid1->setItemDelegateForColumn(kTypeColumn, new TypeDelegate(this));
    // These triggers apply to the whole grid; the number column stays read-only because renumber()
    // gives its items no editable flag.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);

    Button_Add = makeButton(this, QStringLiteral("Button_Add"), QStringLiteral("新增"));
    Button_Delete = makeButton(this, QStringLiteral("Button_Delete"), QStringLiteral("删除"));
    Button_Up = makeButton(this, QStringLiteral("Button_Up"), QStringLiteral("上移"));
    Button_Down = makeButton(this, QStringLiteral("Button_Down"), QStringLiteral("下移"));
    Button_Save = makeButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Button_Add, Button_Delete, Button_Up, Button_Down}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    auto* l = new QHBoxLayout(this);
    l->addWidget(AdvStringGrid1, 1);
    l->addLayout(buttons);
    setFixedSize(420, 460);

    connect(Button_Add, &QPushButton::clicked, this, &TF_Style_Access::addRow);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_Style_Access::deleteRows);
    connect(Button_Up, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(Button_Down, &QPushButton::clicked, this, [this] { moveRow(1); });
    connect(Button_Save, &QPushButton::clicked, this, &TF_Style_Access::save);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);

    // Without a stored order to start from, the fallback is an empty list, which setTypes() turns
    // into one blank row.
    setTypes(blankTemplate().value_or(QStringList()));
}

// Dropping to zero rows first deletes the old items and loses the current cell. A caller that
// wants to keep its place must read it before this call and set it again afterwards, as moveRow()
// does.
void TF_Style_Access::setTypes(const QStringList& types)
{
    AdvStringGrid1->setRowCount(0);
    // Never fewer than one row: an empty order shows one empty row.
    const QStringList rows = types.isEmpty() ? QStringList{QString()} : types;
    AdvStringGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) AdvStringGrid1->setItem(r, kTypeColumn, typeItem(rows.at(r)));
    renumber();
}

// A cell without an item counts as an empty type instead of being skipped, so list index and grid
// row stay equal; save() relies on that to select the blank row.
QStringList TF_Style_Access::types() const
{
    QStringList out;
    for (int r = 0; r < AdvStringGrid1->rowCount(); ++r) {
        const QTableWidgetItem* item = AdvStringGrid1->item(r, kTypeColumn);
        out << (item ? item->text() : QString());
    }
    return out;
}

// Numbers are rebuilt from the row index, starting at 1: after the second of three rows is
// removed, the old third row shows 2.
void TF_Style_Access::renumber()
{
    for (int r = 0; r < AdvStringGrid1->rowCount(); ++r) {
        auto* item = new QTableWidgetItem(QString::number(r + 1));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(Qt::AlignCenter);
        AdvStringGrid1->setItem(r, kNumberColumn, item);
    }
}

void TF_Style_Access::commitEdit()
{
    // An open cell editor hands its text over before the rows are read or moved.
    AdvStringGrid1->setFocus();
}

void TF_Style_Access::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // Runs at each show, so the dialog starts on the first type whatever cell was current before.
    AdvStringGrid1->setCurrentCell(0, kTypeColumn);
}

void TF_Style_Access::addRow()
{
    commitEdit();
    // The old row count is the index of the new row: with three rows the new one has index 3 and
    // is numbered 4.
    const int r = AdvStringGrid1->rowCount();
    AdvStringGrid1->setRowCount(r + 1);
    AdvStringGrid1->setItem(r, kTypeColumn, typeItem(QString()));
    renumber();
    AdvStringGrid1->setCurrentCell(r, kTypeColumn);
    AdvStringGrid1->setFocus();
}

void TF_Style_Access::deleteRows()
{
    commitEdit();
    // The last remaining row is emptied whether or not it is selected, and the method ends before
    // anything is removed.
    if (AdvStringGrid1->rowCount() <= 1) {
        AdvStringGrid1->setItem(0, kTypeColumn, typeItem(QString()));
        renumber();
        return;
    }
    QList<int> rows;
    // The selection lists cells, not rows, so a row selected in both columns would turn up twice
    // and the second removal would take a neighbour.
    for (const QModelIndex& i : AdvStringGrid1->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row())) rows << i.row();
    if (rows.isEmpty() && AdvStringGrid1->currentRow() >= 0) rows << AdvStringGrid1->currentRow();
    // Rows go from the bottom up, so the indexes still to come stay valid. For rows 1 and 3,
    // removing 1 first would shift the other to 2, and removing 3 would hit the wrong row.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int r : rows) AdvStringGrid1->removeRow(r);
    // Never fewer than one row: all of them removed leaves one empty.
    if (AdvStringGrid1->rowCount() == 0) {
        AdvStringGrid1->setRowCount(1);
        AdvStringGrid1->setItem(0, kTypeColumn, typeItem(QString()));
    }
    renumber();
}

// Swaps two entries in a copy of the list and rebuilds the grid from it. Moving row 2 with step -1
// swaps it with row 1; the first row up gives -1 and the last row down gives the row count, and
// both are ignored.
void TF_Style_Access::moveRow(int step)
{
    commitEdit();
    const int r = AdvStringGrid1->currentRow();
    const int to = r + step;
    if (r < 0 || to < 0 || to >= AdvStringGrid1->rowCount()) return;
    QStringList rows = types();
    rows.swapItemsAt(r, to);
    // Read before setTypes(), which clears the current cell.
    const int column = AdvStringGrid1->currentColumn() < 0 ? kTypeColumn : AdvStringGrid1->currentColumn();
    setTypes(rows);
    AdvStringGrid1->setCurrentCell(to, column);
}

// Returns false with the grid unchanged when the row is out of range or the picker is cancelled.
// The reset on success closes the open editor without committing, so half-typed text cannot
// overwrite the chosen name.
bool TF_Style_Access::chooseCategory(int row)
{
    if (row < 0 || row >= AdvStringGrid1->rowCount()) return false;
    TF_SelectSPLX picker(m_categories, this);
    if (picker.exec() != QDialog::Accepted) return false;
    // The open editor gives way to the category chosen.
    AdvStringGrid1->reset();
    AdvStringGrid1->setItem(row, kTypeColumn, typeItem(picker.chosenName()));
    renumber();
    // The reset also cleared the current cell, so the row is made current again.
    AdvStringGrid1->setCurrentCell(row, kTypeColumn);
    return true;
}

bool TF_Style_Access::save()
{
    commitEdit();
    const QStringList rows = types();
    const int blank = firstBlankType(rows);
    // A negative index means that no type is blank; otherwise it is the grid row to show the user.
    if (blank >= 0) {
        AdvStringGrid1->setCurrentCell(blank, kTypeColumn);
        showLocalError(kBlankType);
        return false;
    }
    DataSet packet;
    fillPartTypeOrder(packet, rows);
    // When sending fails the dialog stays open with its rows intact, so the user can try again.
    if (!sendPartTypeOrder(packet)) return false;
    accept();
    return true;
}

// ---- the add-part-type dialog

TF_Style_Access_Add::TF_Style_Access_Add(int tag, const ConfigSheet& target, QWidget* parent)
    : FormBase(QStringLiteral("F_Style_Access_Add"), QStringLiteral("增加配件类型"), parent), Tag(tag), m_target(target)
{
    // The target is kept by reference and read when the user confirms, so it has to live as long
    // as the dialog. Typed text is allowed but is not added to the drop-down list.
    AdvComboBox1 = makeComboBox(this, QStringLiteral("AdvComboBox1"));
    AdvComboBox1->setEditable(true);
    AdvComboBox1->setInsertPolicy(QComboBox::NoInsert);
    AdvComboBox1->lineEdit()->setMaxLength(50);
    Button_OK = makeButton(this, QStringLiteral("Button_OK"), QStringLiteral("确定"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("配件类型："), this));
    row->addWidget(AdvComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Exit);
    auto* l = new QVBoxLayout(this);
    l->addLayout(row);
    l->addLayout(buttons);
    setFixedSize(360, 110);
    connect(Button_OK, &QPushButton::clicked, this, &TF_Style_Access_Add::confirm);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);

    // The types as the server returns them; after a failed read the box stays empty.
    if (const std::optional<QStringList> types = partTypes()) AdvComboBox1->addItems(*types);
    // Filling an empty combo box selects its first entry; without this reset, Enter would accept a
    // type the user never chose.
    AdvComboBox1->setCurrentIndex(-1);
    AdvComboBox1->setEditText(QString());
}

QString TF_Style_Access_Add::partType() const { return AdvComboBox1->currentText().trimmed(); }

// Works on the trimmed text, so spaces alone count as blank. Refusing the question about a
// duplicate returns to the box with the entry kept.
void TF_Style_Access_Add::confirm()
{
    const QString type = partType();
    if (type.isEmpty()) {
        ui::info(QStringLiteral("配件类型不能为空，请重新输入！"));
        AdvComboBox1->setFocus();
        return;
    }
    bool there = false;
    // The comparison is exact, including case, and stops at the first match.
    for (int r = 0; r < m_target.rowCount() && !there; ++r) there = m_target.cell(r, ColType) == type;
    if (there && !ui::confirm(QStringLiteral("[") + type + QStringLiteral("]配件已经添加过了，是否还要继续添加？"))) {
        AdvComboBox1->setFocus();
        return;
    }
    accept();
}

bool TF_Style_Access_Add::onEnter(QWidget* focused)
{
    // Focus may be on the box or on a widget inside it, and both count as the box. Returning true
    // marks the key as handled; elsewhere the base class decides.
    if (focused == AdvComboBox1 || AdvComboBox1->isAncestorOf(focused)) {
        confirm();
        return true;
    }
    return FormBase::onEnter(focused);
}

}   // namespace qm::desk
