/*
 * Shows a ConfigSheet as an editable table and carries each edit back into it. showSheet() builds
 * a cell item for every part row and showFooter() adds the totals as one more table row, so the
 * table has one row more than the sheet. SheetDelegate supplies the cell editors; what they commit
 * arrives in cellEdited(), which updates the sheet and redraws the figures that depend on it.
 * m_filling marks the grid's own writes so that they are not taken for edits. The export reads the
 * sheet, not the table items.
 */
#include "assembly/ui/SheetGrid.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/GridTools.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace qm::desk {

namespace {

// RGB 199, 237, 204: the light green of the type column.
const QColor kTypeBackground(199, 237, 204);

// The editors of the sheet's cells: decimals for price and quantity, an editable drop-down of
// the warranty notes, the name with an ellipsis that asks for the part picker.
class SheetDelegate : public QStyledItemDelegate {
public:
    explicit SheetDelegate(SheetGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // The editor is chosen by column. setEditorData() and setModelData() must recognise the same
    // editors again: the combo box by its class, the name editor by its column and the object name
    // of its inner line edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        switch (index.column()) {
        case ColPrice:
        case ColQty: {
            auto* e = new QLineEdit(parent);
            auto* v = new QDoubleValidator(e);
            // Standard notation rules out exponents such as 1e3, and the C locale makes the point
            // the decimal sign whatever the system's settings.
            v->setNotation(QDoubleValidator::StandardNotation);
            v->setLocale(QLocale::c());
            e->setValidator(v);
            return e;
        }
        case ColNote: {
            auto* c = new QComboBox(parent);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            // lineEdit() is null until the combo box is editable, so the length limit has to
            // follow setEditable(). With NoInsert a typed note goes to the cell without joining
            // the drop-down.
            c->lineEdit()->setMaxLength(100);
            c->addItems(m_grid->warrantyNotes());
            // A choice goes into the cell at once.
            QObject::connect(c, &QComboBox::activated, c, [this, c] {
                // commitData is a non-const signal and createEditor() is const, hence the cast.
                // The editor stays open after this commit.
                auto* self = const_cast<SheetDelegate*>(this);
                emit self->commitData(c);
            });
            return c;
        }
        case ColName: {
            auto* host = new QWidget(parent);
            auto* l = new QHBoxLayout(host);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            auto* e = new QLineEdit(host);
            e->setObjectName(QStringLiteral("NameEditor"));
            auto* b = new QToolButton(host);
            b->setText(QStringLiteral("..."));
            b->setObjectName(QStringLiteral("NameEllipsis"));
            l->addWidget(e, 1);
            l->addWidget(b);
            // The view gives focus to the host widget; the proxy hands it on to the line edit so
            // that typing lands there.
            host->setFocusProxy(e);
            // The lambda takes the row number and the grid by value, not the index or the
            // delegate. With host as the context object the connection ends together with the
            // editor.
            const int row = index.row();
            SheetGrid* grid = m_grid;
            QObject::connect(b, &QToolButton::clicked, host, [grid, row] { emit grid->pickRequested(row); });
            return host;
        }
        default:
            break;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            c->setEditText(text);
            return;
        }
        // The host is a plain QWidget without a user property, so the base class would have
        // nothing to fill; the inner line edit is found by name instead.
        if (index.column() == ColName) {
            if (auto* e = editor->findChild<QLineEdit*>(QStringLiteral("NameEditor"))) e->setText(text);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, c->currentText());
            return;
        }
        if (index.column() == ColName) {
            if (auto* e = editor->findChild<QLineEdit*>(QStringLiteral("NameEditor"))) model->setData(index, e->text());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    SheetGrid* m_grid;
};

}   // namespace

SheetGrid::SheetGrid(ConfigSheet* sheet, std::function<QStringList()> notes, QWidget* parent)
    : QTableWidget(parent), m_sheet(sheet), m_notes(std::move(notes))
{
    setColumnCount(kColumnCount);
    setHorizontalHeaderLabels(columnTitles());
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Double-click is left out of the edit triggers because it asks for the part picker, in the
    // connection below.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A view does not own its delegate; the grid passed to the constructor becomes its parent and
    // deletes it.
    setItemDelegate(new SheetDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    for (int c = 0; c < kColumnCount; ++c) setColumnWidth(c, designWidths()[std::size_t(c)]);
    connect(this, &QTableWidget::cellChanged, this, &SheetGrid::cellEdited);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The footer is the row just past the sheet's last one, so this test keeps a double-click
        // on it from asking for a part.
        if (row >= 0 && row < m_sheet->rowCount()) emit pickRequested(row);
    });
}

void SheetGrid::keyPressEvent(QKeyEvent* event)
{
    // Only for a cell that is not being edited; Enter inside an editor ends up in closeEditor().
    // rowCount() includes the footer, so with 3 part rows Enter in the last column of row 2 goes
    // to row 3, the footer, where currentSheetRow() gives -1.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const int r = currentRow();
        const int c = currentColumn();
        if (r < 0) return;
        if (c + 1 < columnCount()) setCurrentCell(r, c + 1);
        else if (r + 1 < rowCount()) setCurrentCell(r + 1, 0);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void SheetGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell editor commits and moves on, as it does outside one.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        // The styled delegate sends this hint after committing on Enter. The editor is closed with
        // no hint first, and only then does the current cell move.
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const int r = currentRow();
        const int c = currentColumn();
        if (c + 1 < columnCount()) setCurrentCell(r, c + 1);
        else if (r + 1 < rowCount() - 1) setCurrentCell(r + 1, 0);
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}

void SheetGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    // The design widths stretched to the width there is.
    const auto& widths = designWidths();
    int total = 0;
    for (int w : widths) total += w;
    const int room = viewport()->width();
    if (room <= 0 || total <= 0) return;
    // Multiplied before dividing, since the integer quotient of width by total would be 0. A
    // design width of 100 in a total of 800 becomes 125 in a room of 1000. Rounding is downwards,
    // so the columns together never exceed the room.
    for (int c = 0; c < kColumnCount; ++c) setColumnWidth(c, widths[std::size_t(c)] * room / total);
}

void SheetGrid::showSheet()
{
    // Setting items raises cellChanged, which would send each freshly drawn text back to the sheet
    // through cellEdited().
    m_filling = true;
    setRowCount(m_sheet->rowCount() + 1);
    QFont bold = font();
    bold.setBold(true);
    for (int r = 0; r < m_sheet->rowCount(); ++r) {
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(m_sheet->cell(r, c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // The type, model and amount stay read-only to typing; the amount is worked out by the
            // sheet.
            if (c == ColName || c == ColPrice || c == ColQty || c == ColNote) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == ColPrice || c == ColQty || c == ColAmount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == ColType) {
                item->setForeground(Qt::red);
                item->setBackground(kTypeBackground);
                item->setFont(bold);
            }
            if (c == ColAmount) {
                item->setForeground(Qt::blue);
                item->setFont(bold);
            }
            if (c == ColName) item->setToolTip(QStringLiteral("请选择配件"));
            if (c == ColNote) item->setToolTip(QStringLiteral("请选择保修说明"));
            setItem(r, c, item);
        }
    }
    // Lowered before the footer is drawn, as showFooter() raises and lowers the flag itself.
    // Calling it in the middle of a longer fill would end that fill's protection early.
    m_filling = false;
    showFooter();
}

void SheetGrid::showFooter()
{
    m_filling = true;
    const int r = m_sheet->rowCount();
    if (rowCount() != r + 1) setRowCount(r + 1);
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < kColumnCount; ++c) {
        QString text;
        if (c == ColType) text = m_sheet->footerCount();
        if (c == ColQty) text = m_sheet->footerQuantity();
        if (c == ColAmount) text = m_sheet->footerAmount();
        auto* item = new QTableWidgetItem(text);
        // Enabled but neither selectable nor editable, so the totals cannot be typed over.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().window());
        if (c == ColQty || c == ColAmount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c == ColAmount) {
            item->setForeground(Qt::blue);
            item->setFont(bold);
        }
        setItem(r, c, item);
    }
    m_filling = false;
}

void SheetGrid::cellEdited(int row, int column)
{
    // Drops the grid's own writes and anything on the footer row, which has no row in the sheet.
    if (m_filling || row < 0 || row >= m_sheet->rowCount()) return;
    m_sheet->setCell(row, column, item(row, column)->text());
    if (column == ColPrice || column == ColQty) {
        m_filling = true;
        // The sheet has just taken the new price or quantity, so its amount is read back rather
        // than computed here. The flag keeps this write from coming in again as an edit.
        item(row, ColAmount)->setText(m_sheet->cell(row, ColAmount));
        m_filling = false;
        showFooter();
    }
}

int SheetGrid::currentSheetRow() const
{
    const int r = currentRow();
    return r >= 0 && r < m_sheet->rowCount() ? r : -1;
}

QList<int> SheetGrid::selectedSheetRows() const
{
    QList<int> rows;
    // Several selected cells of one row give that row once. The rows come in selection order, not
    // sorted, so a caller that removes rows by number must order them itself.
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (i.row() < m_sheet->rowCount() && !rows.contains(i.row())) rows << i.row();
    if (rows.isEmpty() && currentSheetRow() >= 0) rows << currentSheetRow();
    return rows;
}

bool SheetGrid::exportExcel(QWidget* parent)
{
    const QString chosen = askExcelFile(parent);
    if (chosen.trimmed().isEmpty()) return false;
    // Taking the focus back can end a cell edit still open, whose commit reaches the sheet through
    // cellEdited() before the rows are read.
    setFocus();
    // The grid as it stands, its footer the last row, through the shared workbook writer.
    DataSet rows;
    // The fields are named c0, c1 and so on by column number. The range test relies on the columns
    // from ColPrice to ColAmount all being numeric; a text column placed between them would go
    // through cellNumber().
    for (int c = 0; c < kColumnCount; ++c)
        rows.addFieldDef(QStringLiteral("c%1").arg(c),
                         c >= ColPrice && c <= ColAmount ? FieldType::Float : FieldType::String,
                         c >= ColPrice && c <= ColAmount ? 0 : 255);
    rows.createDataSet();
    const auto put = [&](int c, const QString& text) {
        if (c >= ColPrice && c <= ColAmount) {
            // A blank number is left unset instead of being converted.
            if (!text.trimmed().isEmpty()) rows.setValue(QStringLiteral("c%1").arg(c), Value(cellNumber(text)));
        } else {
            rows.setValue(QStringLiteral("c%1").arg(c), Value(text));
        }
    };
    for (int r = 0; r < m_sheet->rowCount(); ++r) {
        rows.append();
        for (int c = 0; c < kColumnCount; ++c) put(c, m_sheet->cell(r, c));
        rows.post();
    }
    rows.append();
    put(ColType, m_sheet->footerCount());
    put(ColQty, m_sheet->footerQuantity());
    put(ColAmount, m_sheet->footerAmount());
    rows.post();
    // Declared after rows, whose address it is given, so it is destroyed first.
    DataGrid grid;
    QList<GridColumn> columns;
    for (int c = 0; c < kColumnCount; ++c) {
        GridColumn column{
            .fieldName = QStringLiteral("c%1").arg(c), .title = columnTitles().at(c), .width = columnWidth(c)};
        if (c == ColPrice || c == ColAmount) column.displayFormat = QStringLiteral("0.00");
        columns << column;
    }
    grid.setDataSet(&rows, columns);
    QString error;
    if (writeGridWorkbook(grid, excelFileName(chosen), &error)) return true;
    ui::messageBox(error, ui::kCaptionInfo, ui::Icon::Error);
    return false;
}

void SheetGrid::dropEditor()
{
    // A view reset discards open editors without a commit. It also clears the current cell and the
    // selection, so a row needed afterwards must be read before the call.
    if (editing()) reset();
}

}   // namespace qm::desk
