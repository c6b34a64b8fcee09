/*
 * Shows the records of a data set in a Qt table and keeps the table's current row and the data
 * set's cursor on the same record. The model reads cells straight from the data set, turns its
 * change notices into Qt resets, insertions and updates, and then calls back into the grid, which
 * re-selects the cursor's row, restores the column layout and marks the footer stale. The footer,
 * the filter row and the frozen columns take their places from the grid's horizontal header, so a
 * moved, resized or hidden column has to be passed on to them. Two flags break the loops this
 * could cause: m_syncing while the cursor drives the selection, and m_placing while the extra
 * widgets are laid out.
 */
#include "core/forms/DataGrid.h"

#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/ValueFormat.h"
#include "platform/ini/IniFile.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <vector>

namespace qm {

namespace {

// The frozen columns' view: a drag begun there is the grid's own drag.
class FrozenView : public QTableView {
public:
    FrozenView(DataGrid* grid) : QTableView(grid), m_grid(grid) {}

protected:
    // Qt's own drag would take its data from the model; this one carries the grid's list of
    // selected rows instead. The drag object takes over the mime data it is given.
    void startDrag(Qt::DropActions) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(m_grid->rowDragData());
        drag->exec(Qt::MoveAction);
    }

private:
    DataGrid* m_grid;
};

// Titles written "group|title" get two rows: the group spans its neighbours of the same group,
// the title sits below. A grid without such titles keeps the one-row header.
class BandedHeader : public QHeaderView {
public:
    // A bare QHeaderView does not report clicks until this is set, and the grid's
    // titleSectionClicked depends on its sectionClicked signal.
    explicit BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }

    // The reserve is added on top of the larger of hint and minimum height, so a minimum height
    // cannot swallow it. With a hint of 20, a minimum of 30 and a reserve of 24 the header asks
    // for 54, not 44; with banded titles the 20 first becomes 40 and the result is 64.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (banded()) s.setHeight(s.height() * 2);
        if (m_reserve > 0) s.setHeight(std::max(s.height(), minimumHeight()) + m_reserve);
        return s;
    }

    // A strip under the titles that the grid's filter row covers: the table then leaves room
    // for it wherever it places the header, and the titles are painted above it.
    void setBottomReserve(int pixels)
    {
        // syncFrozenColumns sets this value again on each of its runs, so an unchanged one must
        // not start another layout pass.
        if (pixels == m_reserve) return;
        m_reserve = pixels;
        updateGeometry();
        viewport()->update();
    }
    int bottomReserve() const { return m_reserve; }

protected:
    void paintSection(QPainter* painter, const QRect& whole, int logical) const override
    {
        const QRect rect = whole.adjusted(0, 0, 0, -m_reserve);
        if (!banded()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const QString title = titleOf(logical);
        const int bar = title.indexOf(QLatin1Char('|'));
        // Beside banded titles, a title without a bar fills the height of both rows.
        if (bar < 0) {
            paintCell(painter, rect, title, logical);
            return;
        }
        const QString group = title.left(bar);
        const QRect top(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        // An odd height gives its spare pixel to the lower row: of 41 pixels the top takes 0 to
        // 19, and the bottom starts at 20 with 40 - 19 = 21.
        const QRect bottom(rect.left(), top.bottom() + 1, rect.width(), rect.bottom() - top.bottom());
        // The group's cell is painted whole under a clip, so its caption is centred over the
        // run of sections however many of them are repainted.
        int first = visualIndex(logical);
        // Neighbours are looked up in shown order, because the operator can move columns. A group
        // split by a column from elsewhere therefore gets two captions, one over each run.
        int last = first;
        while (first > 0 && groupOf(logicalIndex(first - 1)) == group) --first;
        while (last + 1 < count() && groupOf(logicalIndex(last + 1)) == group) ++last;
        const int left = sectionViewportPosition(logicalIndex(first));
        const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        painter->save();
        painter->setClipRect(top);
        // Section -1 keeps the sort arrow off the group's caption; the title cell painted below
        // carries it.
        paintCell(painter, QRect(left, top.top(), right - left, top.height()), group, -1);
        painter->restore();
        paintCell(painter, bottom, title.mid(bar + 1), logical);
    }

private:
    int m_reserve = 0;
    QString titleOf(int logical) const
    {
        return model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    }
    // A title without a bar yields "\x01" and not an empty string, so it does not join the run of
    // a title such as "|Price", whose group is empty.
    QString groupOf(int logical) const
    {
        const QString t = titleOf(logical);
        const int bar = t.indexOf(QLatin1Char('|'));
        return bar < 0 ? QStringLiteral("\x01") : t.left(bar);
    }
    // Hidden sections do not count: once the last column with a banded title is hidden, the size
    // hint falls back to one row.
    bool banded() const
    {
        for (int i = 0; i < count(); ++i)
            if (!isSectionHidden(i) && titleOf(i).contains(QLatin1Char('|'))) return true;
        return false;
    }
    void paintCell(QPainter* painter, const QRect& rect, const QString& text, int logical) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.text = text;
        opt.section = logical < 0 ? 0 : logical;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        // Ascending order is drawn as the down arrow, which matches showMarkers, where
        // SortMarker::Down becomes Qt::AscendingOrder.
        if (logical >= 0 && isSortIndicatorShown() && sortIndicatorSection() == logical)
            opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                           : QStyleOptionHeader::SortUp;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
};

// Decides which columns are right-aligned, both in the cells and in the footer. Field types not
// listed here keep the default alignment.
bool isNumeric(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::AutoInc:
        return true;
    default:
        return false;
    }
}

// Shared by the cells and the footer's sums, so both follow the column's display format in the
// same way. A null is shown as blank, not as zero.
QString shownText(const Value& v, const QString& format)
{
    if (v.isNull()) return {};
    if (format.isEmpty()) return v.toString();
    return formattedValue(v, format);
}

// A quote inside the text is doubled so that it does not end the literal: O'Brien becomes
// 'O''Brien'. The copy is needed because replace() changes the string it is called on.
QString quotedFilterLiteral(const QString& text)
{
    QString out = text;
    return QLatin1Char('\'') + out.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// One box of the filter row as a condition on its field; "" for an empty box.
QString columnCondition(const QString& field, FieldType type, const QString& typed)
{
    // For a text field Name, "ann" gives [Name] like '%ann%'; for a number field Qty, "5" gives
    // [Qty]='5' and ">= 10" gives [Qty]>='10'. The value is quoted whatever the field's type. A
    // box holding nothing but blanks counts as empty.
    QString text = typed.trimmed();
    if (text.isEmpty()) return {};
    // The two-character operators must come first: with "<" tried before "<=", the entry "<=5"
    // would be split into "<" and the value "=5".
    static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
    QString op;
    for (const char* o : ops)
        if (text.startsWith(QLatin1String(o))) {
            op = QLatin1String(o);
            text = text.mid(op.size()).trimmed();
            break;
        }
    const QString name = QLatin1Char('[') + field + QLatin1Char(']');
    if (op.isEmpty()) {
        const bool textual = type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo;
        if (!textual) return name + QLatin1Char('=') + quotedFilterLiteral(text);
        QString pattern;
        // Wildcards the operator types are meant as plain characters, so they and the backslash
        // itself get a backslash in front: 50% becomes the pattern %50\%%, where the outer two
        // signs are the ones added here.
        for (QChar c : text) {
            if (c == u'%' || c == u'_' || c == u'\\') pattern += u'\\';
            pattern += c;
        }
        return name + QStringLiteral(" like ") + quotedFilterLiteral(QLatin1Char('%') + pattern + QLatin1Char('%'));
    }
    return name + op + quotedFilterLiteral(text);
}

}   // namespace

// The rows are read straight from the data set (valueAt, without moving its cursor); the
// model only keeps the row count Qt was last told, so that rows coming and going reach the
// view as the notices Qt expects.
class DataGrid::Model : public QAbstractTableModel {
public:
    explicit Model(DataGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}
    // The listener captures this model, so it has to be removed before the model is gone.
    ~Model() override { detach(); }

    // A null data set is accepted and leaves the grid without columns and rows. The requested
    // columns are remembered as given, since resolveColumns works them out anew whenever the data
    // set's structure changes.
    void setDataSet(DataSet* ds, const QList<GridColumn>& columns)
    {
        beginResetModel();
        // Must run before m_ds is replaced: it needs the old pointer and listener id to take the
        // old listener off.
        detach();
        m_ds = ds;
        m_requested = columns;
        if (m_ds) {
            m_listenerId = m_ds->addListener([this](DataSet::Change c) { onChange(c); });
            // Held weakly, so that it expires together with the data set; detach() asks it whether
            // the pointer may still be used.
            m_dsAlive = m_ds->lifetime();
        }
        resolveColumns();
        recount();
        endResetModel();
    }

    // The data set and its listener stay. A full reset is needed because the number of columns,
    // and the field behind each index, may be different afterwards.
    void setColumns(const QList<GridColumn>& columns)
    {
        beginResetModel();
        m_requested = columns;
        resolveColumns();
        recount();
        endResetModel();
    }

    DataSet* dataSet() const { return m_ds; }
    const QList<GridColumn>& columns() const { return m_columns; }
    // Gives -1 both for a column whose field the data set lacks and for an index outside the
    // columns.
    int fieldIndexOf(int column) const { return m_fieldIndex.value(column, -1); }
    bool numeric(int column) const { return m_numeric.value(column); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_count) return {};
        const int c = index.column();
        const GridColumn& col = m_columns[c];
        // The edit role gives the value's plain text and not the formatted one, because setData
        // hands the edited text back to the field. A check-box column has no display text, so that
        // the box stands alone in its cell.
        switch (role) {
        case Qt::DisplayRole:
            return col.checkBox ? QVariant() : QVariant(text(index.row(), c));
        case Qt::EditRole:
            return col.checkBox ? QVariant(value(index.row(), c).toBool()) : QVariant(value(index.row(), c).toString());
        case Qt::CheckStateRole:
            if (!col.checkBox) return {};
            return value(index.row(), c).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (m_numeric.value(c)) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case Qt::BackgroundRole: {
            // An invalid colour means the row has none of its own, and the view's normal
            // background is used.
            const QColor colour = m_grid->rowColour(index.row());
            return colour.isValid() ? QVariant(colour) : QVariant();
        }
        // The grid shows its hints in viewportEvent; the frozen view is a plain table view in this
        // respect and gets the same hints through this role.
        case Qt::ToolTipRole: {
            const QString hint = m_grid->hintAt(index.row(), c);
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        default:
            return {};
        }
    }

    // Rows can be dragged from a grid that is not editable, so the drag flag is settled before the
    // editing test. A check-box column gets the checkable flag in place of the editable one, which
    // keeps a text editor from opening over the box. A column without a field stays read-only.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && m_grid->rowDrag()) f |= Qt::ItemIsDragEnabled;
        if (!index.isValid() || !m_grid->isEditable()) return f;
        const GridColumn& col = m_columns[index.column()];
        if (col.readOnly || m_fieldIndex.value(index.column(), -1) < 0) return f;
        return col.checkBox ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
    }

    // An edited cell is posted at once: the cursor moves to its row, the value goes in, and a
    // value the field refuses is reported and leaves the record as it was.
    bool setData(const QModelIndex& index, const QVariant& v, int role) override
    {
        // Qt asks for the flags before it opens an editor, but setData can also be called
        // directly, so they are tested again here.
        if (!index.isValid() || !m_ds || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
        const int fi = m_fieldIndex[index.column()];
        Value nv;
        if (role == Qt::CheckStateRole) nv = Value(v.toInt() == Qt::Checked);
        else if (role == Qt::EditRole) nv = Value(v.toString());
        else return false;
        try {
            // Rows count from 0 and records from 1: row 4 is record 5. The move stands inside the
            // try because it can fail too, when the record being left cannot be posted.
            if (m_ds->recNo() != index.row() + 1) m_ds->setRecNo(index.row() + 1);
            m_ds->edit();
            m_ds->field(fi).setValue(nv);
            m_ds->post();
        } catch (const DataSetError& e) {
            // The pending edit is given up before the message is shown, since the box runs an
            // event loop in which the grid may be repainted and would still show the refused
            // value.
            if (m_ds->state() != DataSet::State::Browse) m_ds->cancel();
            ui::showMessage(QString::fromUtf8(e.what()));
            return false;
        }
        // No dataChanged is emitted here: the data set's own notices reach onChange, and that
        // updates the row and the footer.
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
        // The title goes out with its "|" still in it; BandedHeader does the splitting.
        if (orientation == Qt::Horizontal) return section < m_columns.size() ? m_columns[section].title : QVariant();
        return section + 1;   // the record number
    }

    // The record in edit shows what is being typed; every other row its posted values. A new
    // record joins the rows only when it is posted.
    Value value(int row, int column) const
    {
        // A place outside the grid, or a column without a field, gives a null value. That shows as
        // blank and adds nothing to a sum.
        if (!m_ds || row < 0 || row >= m_count || column < 0 || column >= m_columns.size()) return {};
        const int fi = m_fieldIndex[column];
        if (fi < 0) return {};
        if (m_ds->state() == DataSet::State::Edit && row == m_ds->recNo() - 1) return m_ds->value(fi);
        return m_ds->valueAt(row, fi);
    }

    QString text(int row, int column) const
    {
        if (column < 0 || column >= m_columns.size() || m_columns[column].checkBox) return {};
        return shownText(value(row, column), m_columns[column].displayFormat);
    }

    std::function<void()> cursorMoved;   // the view re-selects the cursor's row
    // Runs while the old columns are still in place, so their layout can be read. structureChanged
    // runs after the reset, when the new columns can be given widths.
    std::function<void()> structureAboutToChange;
    std::function<void()> structureChanged;
    // This may be called in the middle of a model reset, from recount(), so its handler should do
    // no more than mark things stale, as Footer::invalidate does.
    std::function<void()> contentChanged;   // the footer recounts

private:
    void detach()
    {
        // A form's data-set members die before its child grids: a data set already gone has
        // no listener left to remove.
        if (m_ds && m_listenerId >= 0 && !m_dsAlive.expired()) m_ds->removeListener(m_listenerId);
        // With these cleared, a second call finds nothing to remove. That happens in the ordinary
        // course of things, as setDataSet calls this even when no data set was attached.
        m_listenerId = -1;
        m_ds = nullptr;
        m_dsAlive.reset();
    }

    // Builds three lists that share one index, the logical column: the columns, their field
    // numbers and whether they are numeric. They must be filled together, or cells would read the
    // wrong field. When no columns were requested, the data set's fields each get one, 80 pixels
    // wide and titled with the field's name.
    void resolveColumns()
    {
        m_columns.clear();
        m_fieldIndex.clear();
        m_numeric.clear();
        if (!m_ds) return;
        const QList<FieldDef>& defs = m_ds->fieldDefs();
        if (m_requested.isEmpty()) {
            for (const FieldDef& d : defs) m_columns << GridColumn{d.name, d.name, 80};
        } else {
            m_columns = m_requested;
        }
        for (GridColumn& c : m_columns) {
            if (c.title.isEmpty()) c.title = c.fieldName;
            const int fi = m_ds->fieldIndex(c.fieldName);   // -1: the column stays blank
            m_fieldIndex << fi;
            m_numeric << (fi >= 0 && isNumeric(defs[fi].type));
        }
    }

    // A closed data set counts as having no rows, while its columns stay in the grid.
    int actualCount() const { return m_ds && m_ds->active() ? m_ds->recordCount() : 0; }

    // Call this between beginResetModel and endResetModel: it may change the row count, and Qt
    // keeps its own record of rows that would otherwise no longer match.
    void recount()
    {
        m_count = actualCount();
        changed();
    }

    void changed()
    {
        if (contentChanged) contentChanged();
    }

    // A reset makes the view forget its current cell and selection, which is one reason why
    // onChange ends by calling cursorMoved.
    void reset()
    {
        beginResetModel();
        recount();
        endResetModel();
    }

    void onChange(DataSet::Change change)
    {
        // The flag lives from one notice to the next. Opening a new record sends Record, which
        // sets it; posting sends Data, which finds it set and can add a single row instead of
        // resetting the whole view. A notice of another kind in between clears it.
        const bool wasInserting = m_inserting;
        m_inserting = false;
        switch (change) {
        case DataSet::Change::Structure:
            if (structureAboutToChange) structureAboutToChange();
            beginResetModel();
            resolveColumns();
            recount();
            endResetModel();
            if (structureChanged) structureChanged();
            break;
        case DataSet::Change::Data:
            // If the new record cannot be matched to exactly one added row, insertPostedRow
            // changes nothing and the rows are reread from scratch.
            if (!(wasInserting && insertPostedRow())) reset();
            break;
        case DataSet::Change::Index:
            reset();
            break;
        case DataSet::Change::Record:
            recordChanged();
            break;
        case DataSet::Change::Scroll:
            // Moving the cursor leaves the rows as they are, so a reset here would be wasted work.
            // A differing count shows that rows came or went as well.
            if (actualCount() != m_count) reset();
            break;
        }
        // Comes last because followCursor looks the row up in the model, whose count must already
        // be up to date.
        if (cursorMoved) cursorMoved();
    }

    // The current record changed: opened for insert or edit, a field set, an edit posted
    // or cancelled.
    void recordChanged()
    {
        if (m_ds->state() == DataSet::State::Insert) {
            // The new record joins the rows when it is posted; until then nothing moves.
            m_inserting = true;
            return;
        }
        const int r = m_ds->recNo() - 1;
        // There may be no current record (r is -1), or the row count may have changed too; a
        // notice for a single row would not cover either case.
        if (actualCount() != m_count || r < 0) {
            reset();
            return;
        }
        changed();
        // The whole row is reported, as the notice does not say which field was changed.
        emit dataChanged(index(r, 0), index(r, int(m_columns.size()) - 1));
    }

    // The post of an appended or inserted record: one row more, where the cursor now stands.
    bool insertPostedRow()
    {
        // With 10 rows, r may be anything from 0 to 10, where 10 appends after the last row. The
        // count must have grown by exactly one and the post must be finished; otherwise the caller
        // falls back to a reset.
        const int r = m_ds->recNo() - 1;
        if (m_ds->state() != DataSet::State::Browse || actualCount() != m_count + 1 || r < 0 || r > m_count)
            return false;
        // Qt requires the count to change between these two calls: views may ask for it on either
        // side.
        beginInsertRows({}, r, r);
        m_count += 1;
        endInsertRows();
        changed();
        return true;
    }

    DataGrid* m_grid;
    DataSet* m_ds = nullptr;
    std::weak_ptr<const void> m_dsAlive;
    int m_listenerId = -1;
    // The columns as the caller gave them, possibly empty; m_columns below holds what was made of
    // them for the present data set.
    QList<GridColumn> m_requested;
    QList<GridColumn> m_columns;
    // Runs parallel to m_columns, with -1 for a column whose field the data set lacks.
    QList<int> m_fieldIndex;
    QList<bool> m_numeric;
    int m_count = 0;
    bool m_inserting = false;   // the last notice opened a new record
};

// The cell editor's delegate, but Enter is the grid's: the grid ends the edit in its own key
// handling (see keyPressEvent) instead of the delegate ending it later from the event queue,
// when the grid may have closed the editor already. A multi-line editor keeps its Enter.
namespace {
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !qobject_cast<QTextEdit*>(object)
            && !qobject_cast<QPlainTextEdit*>(object)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning false lets the key reach the editor itself. A line edit leaves Enter
            // unused, so the key goes on up through the viewport to the grid's keyPressEvent.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};
}   // namespace

// The footer row: one cell under each shown column, aligned with the header's sections and
// scrolled with them. Sums are exact for money (Currency adds exactly), counts are rows.
class DataGrid::Footer : public QWidget {
public:
    explicit Footer(DataGrid* grid) : QWidget(grid), m_grid(grid) {}

    // Marks the figures stale without adding anything up. The sums are made when a value is next
    // asked for, so a burst of changes costs one pass over the rows.
    void invalidate()
    {
        m_dirty = true;
        update();
    }

    Value valueOf(int column)
    {
        recount();
        return m_values.value(column);
    }

    // A count is written after the footer text: "Rows: " with 12 rows gives "Rows: 12". A sum uses
    // the column's display format, or "0.00" where the column has none.
    QString textOf(int column)
    {
        const QList<GridColumn>& cols = m_grid->m_model->columns();
        if (column < 0 || column >= cols.size()) return {};
        const GridColumn& c = cols[column];
        if (c.footer == FooterKind::Text) return c.footerText;
        if (c.footer == FooterKind::Count) return c.footerText + valueOf(column).toString();
        if (c.footer == FooterKind::Sum)
            return shownText(valueOf(column), c.displayFormat.isEmpty() ? QStringLiteral("0.00") : c.displayFormat);
        return {};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        const QFontMetrics fm(font());
        for (const auto& [logical, cell] : cells()) {
            // drawRect paints its outline one pixel wider and taller than the rectangle it is
            // given; the adjustment keeps the right and bottom edges inside the cell.
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            const QString t = textOf(logical);
            if (t.isEmpty()) continue;
            // A figure wider than its column widens it, once for each new figure; narrowed
            // again by hand, the column shows the figure cut with "…" and whole as its hint.
            const int need = fm.horizontalAdvance(t) + 2 * kTextMargin;
            // A figure 60 pixels wide needs 60 + 2 * 3 = 66, so in a column of 50 it asks for
            // widening. Remembering the text stops the next paint from undoing a width the
            // operator has set by hand.
            if (need > cell.width() && m_widenedFor.value(logical) != t) {
                m_widenedFor.insert(logical, t);
                // Resizing a section moves the very cells being painted, so it waits for the event
                // loop. By then the grid may be gone or the column wide enough already, hence both
                // tests.
                QTimer::singleShot(0, this, [grid = QPointer<DataGrid>(m_grid), logical, need] {
                    if (grid && grid->horizontalHeader()->sectionSize(logical) < need)
                        grid->horizontalHeader()->resizeSection(logical, need);
                });
            }
            p.setPen(palette().color(QPalette::ButtonText));
            // Figures line up with the numbers above them. A fixed text stays on the left even
            // under a numeric column.
            const bool right = m_grid->m_model->numeric(logical)
                && m_grid->m_model->columns()[logical].footer != FooterKind::Text;
            const QRect inner = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
            p.drawText(inner, int(Qt::AlignVCenter) | (right ? Qt::AlignRight : Qt::AlignLeft),
                       fm.elidedText(t, Qt::ElideRight, inner.width()));
            p.setPen(palette().color(QPalette::Mid));
        }
    }

    bool event(QEvent* e) override
    {
        // A hint appears just where paintEvent has cut the text short, so the width test here must
        // stay the same as the one used for painting.
        if (e->type() != QEvent::ToolTip) return QWidget::event(e);
        auto* he = static_cast<QHelpEvent*>(e);
        const QFontMetrics fm(font());
        for (const auto& [logical, cell] : cells()) {
            if (!cell.contains(he->pos())) continue;
            const QString t = textOf(logical);
            if (!t.isEmpty() && fm.horizontalAdvance(t) + 2 * kTextMargin > cell.width()) {
                QToolTip::showText(he->globalPos(), t, this, cell);
                return true;
            }
            break;
        }
        QToolTip::hideText();
        // An ignored help event is offered by Qt to the parent widget.
        e->ignore();
        return true;
    }

private:
    static constexpr int kTextMargin = 3;

    // The footer cells of the shown columns (logical column, place), as the header lays them.
    QList<std::pair<int, QRect>> cells() const
    {
        QList<std::pair<int, QRect>> out;
        const QHeaderView* h = m_grid->horizontalHeader();
        const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        const int frozenWidth = m_grid->frozenWidth();
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (h->isSectionHidden(logical)) continue;
            // The header reports places with scrolling taken into account; frozen columns use the
            // unscrolled place instead. With widths 100, 80 and 120, the first column frozen and
            // the grid scrolled by 50, the second would start at 50, which is under the frozen
            // 100, and is left out whole; the third is placed at 130. FilterRow::place follows the
            // same rule.
            int x = h->sectionViewportPosition(logical);
            if (visual < m_grid->m_frozenCount) x = h->sectionPosition(logical);   // frozen columns do not scroll
            else if (x < frozenWidth) continue;                                    // scrolled under the frozen part
            out.append({logical, QRect(offset + x, 0, h->sectionSize(logical), height())});
        }
        return out;
    }

    void recount()
    {
        if (!m_dirty) return;
        m_dirty = false;
        const Model* m = m_grid->m_model;
        const QList<GridColumn>& cols = m->columns();
        // The branches below must append one value per column, a null one if need be, because
        // valueOf finds its value by the logical column.
        m_values.clear();
        const int rows = m->rowCount();
        for (int c = 0; c < cols.size(); ++c) {
            if (cols[c].footer == FooterKind::Count) {
                m_values << Value(rows);
                continue;
            }
            if (cols[c].footer != FooterKind::Sum) {
                m_values << Value();
                continue;
            }
            // Whole numbers, money and reals are added up apart, so that one kind does not cost
            // another its exactness. Nulls are passed over.
            Currency money;
            double real = 0;
            qint64 whole = 0;
            bool anyReal = false, anyMoney = false;
            for (int r = 0; r < rows; ++r) {
                const Value v = m->value(r, c);
                if (const auto* i = v.getIf<qint64>()) whole += *i;
                else if (const auto* cu = v.getIf<Currency>()) {
                    money += *cu;
                    anyMoney = true;
                } else if (!v.isNull()) {
                    real += v.toDouble();
                    anyReal = true;
                }
            }
            // The result is as exact as its parts allow: money 1.10 and a whole 2 give the
            // Currency 3.10, while a single real among them makes the total a double. A column
            // with nothing but nulls sums to the whole number 0.
            if (anyReal) m_values << Value(real + money.toDouble() + double(whole));
            else if (anyMoney) m_values << Value(money + Currency::fromInt(whole));
            else m_values << Value(whole);
        }
    }

    DataGrid* m_grid;
    QList<Value> m_values;
    bool m_dirty = true;
    QHash<int, QString> m_widenedFor;   // logical column -> the figure it was last widened for
};

// The filter row: a strip under the titles with one box per column, placed like the footer's
// cells and scrolled with them.
class DataGrid::FilterRow : public QWidget {
public:
    // A child widget paints no background of its own by default, so the header would show through
    // between the boxes.
    explicit FilterRow(DataGrid* grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

    // Boxes are made anew for the present columns, and what was typed comes back from
    // m_columnFilters, which is kept by lower-case field name and so outlives a change of columns.
    // Filling a box with setText emits no textEdited and therefore applies no filter; callers that
    // may bring old texts back call applyColumnFilters themselves.
    void rebuild()
    {
        qDeleteAll(m_edits);
        m_edits.clear();
        const QList<GridColumn>& cols = m_grid->m_model->columns();
        for (int c = 0; c < cols.size(); ++c) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(m_grid->objectName() + QStringLiteral("_filter_") + cols[c].fieldName);
            edit->setText(m_grid->m_columnFilters.value(cols[c].fieldName.toLower()));
            const QString field = cols[c].fieldName;
            // The field's name is captured rather than its column number, as the filters are
            // stored by name. An emptied box stores an empty text, which columnCondition turns
            // into no condition at all.
            connect(edit, &QLineEdit::textEdited, m_grid, [this, field](const QString& text) {
                m_grid->m_columnFilters.insert(field.toLower(), text);
                m_grid->applyColumnFilters();
            });
            m_edits << edit;
        }
        place();
    }

    QLineEdit* edit(int column) const { return m_edits.value(column); }

    void place()
    {
        const QHeaderView* h = m_grid->horizontalHeader();
        const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        const int frozenWidth = m_grid->frozenWidth();
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            QLineEdit* e = m_edits.value(logical);
            // The header can have sections before rebuild() has made their boxes: setDataSet sets
            // the column widths first, and that already places this row.
            if (!e) continue;
            int x = h->sectionViewportPosition(logical);
            if (visual < m_grid->m_frozenCount) x = h->sectionPosition(logical);
            if (h->isSectionHidden(logical) || (visual >= m_grid->m_frozenCount && x < frozenWidth)) {
                // Unlike the footer's painted cells, a box is a widget that stays where it was
                // last put, so it has to be hidden explicitly.
                e->hide();
                continue;
            }
            e->setGeometry(offset + x, 0, h->sectionSize(logical), height());
            e->show();
        }
    }

private:
    DataGrid* m_grid;
    QList<QLineEdit*> m_edits;
};

// Flattens a banded title for places with a single line: "Price|Net" becomes "Price Net".
QString oneLineTitle(const QString& title)
{
    QString out = title;
    return out.replace(QLatin1Char('|'), QLatin1Char(' '));
}

// The model and the footer are made first because setting the header and the model can bring about
// updateGeometries, which asks the model for its columns and places the footer.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(new Model(this))
{
    m_footer = new Footer(this);
    m_footer->setObjectName(QStringLiteral("GridFooter"));
    m_footer->hide();
    setHorizontalHeader(new BandedHeader(this));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_model->cursorMoved = [this] { followCursor(); };
    // New content from a query keeps what the operator did to the columns (order, widths,
    // hidden ones) for the fields it still has; the order it had is gone, and so is its marker.
    m_model->structureAboutToChange = [this] {
        // Without columns there is no layout to keep, and an empty text tells structureChanged to
        // leave the defaults alone.
        m_layoutBeforeReload = m_model->columnCount() > 0 ? layoutText() : QString();
    };
    // The columns' own widths go on first, so fields new in this content have one; the remembered
    // layout then overrides those it still knows. The filter row comes after that, and its
    // conditions are applied again to the new content.
    m_model->structureChanged = [this] {
        m_markerColumn = -1;
        m_marker = SortMarker::None;
        applyColumnWidths();
        if (!m_layoutBeforeReload.isEmpty()) applyLayoutText(m_layoutBeforeReload);
        m_layoutBeforeReload.clear();
        showMarkers();
        if (m_filterRow) {
            m_filterRow->rebuild();
            applyColumnFilters();
        }
    };
    m_model->contentChanged = [this] { m_footer->invalidate(); };
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleSectionClicked);
    // The grid's header leads and the frozen view follows. Nothing passes widths back the other
    // way, so this cannot loop.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_frozen) m_frozen->setColumnWidth(logical, size);
        placeFrozen();
        m_footer->update();
        placeFilterRow();
    });
    // Columns are frozen by their shown place, so moving one can change which columns belong to
    // the frozen part.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        syncFrozenColumns();
        m_footer->update();
        placeFilterRow();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFilterRow(); });
}

DataGrid::~DataGrid() = default;

// The steps depend on each other: the model needs its columns before widths can be set, and the
// cursor is followed last because applying the filters may change the rows and the record it
// stands on.
void DataGrid::setDataSet(DataSet* dataSet, const QList<GridColumn>& columns)
{
    m_model->setDataSet(dataSet, columns);
    m_markerColumn = -1;
    m_marker = SortMarker::None;
    applyColumnWidths();
    if (m_filterRow) {
        m_filterRow->rebuild();
        applyColumnFilters();
    }
    followCursor();
}

DataSet* DataGrid::dataSet() const { return m_model->dataSet(); }

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    m_markerColumn = -1;
    m_marker = SortMarker::None;
    applyColumnWidths();
    if (m_filterRow) {
        m_filterRow->rebuild();
        applyColumnFilters();
    }
    followCursor();
}

// Returns the columns in logical order, not in the order shown, with the widths and visibility the
// operator has given them by now.
QList<GridColumn> DataGrid::columns() const
{
    QList<GridColumn> out = m_model->columns();
    for (int c = 0; c < out.size(); ++c) {
        out[c].width = shownWidth(c);
        out[c].visible = !isColumnHidden(c);
    }
    return out;
}

// The case of the field name does not matter. If two columns show the same field, the first one is
// found; -1 means there is none.
int DataGrid::columnOf(const QString& fieldName) const
{
    const QList<GridColumn>& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int DataGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString DataGrid::cellText(int row, int column) const { return m_model->text(row, column); }

Value DataGrid::cellValue(int row, int column) const { return m_model->value(row, column); }

// The triggers decide how a text editor opens. Check boxes need no trigger, so they are ruled by
// the model's flags, which ask isEditable().
void DataGrid::setEditable(bool editable)
{
    m_editable = editable;
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
}

// The frozen view shares the grid's selection, so both have to select in the same unit, rows or
// cells.
void DataGrid::setRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    if (m_frozen) m_frozen->setSelectionBehavior(selectionBehavior());
}

void DataGrid::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (m_frozen) m_frozen->setSelectionMode(selectionMode());
}

// The selection lists cells, so a row can turn up several times: cells in rows 3, 3 and 1 give 1,
// 3. With nothing selected the current row stands in, and the list is empty only if there is none
// either.
QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        if (!rows.contains(i.row())) rows << i.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && currentRow() >= 0) rows << currentRow();
    return rows;
}

void DataGrid::setTitleButtons(bool on)
{
    m_titleButtons = on;
    horizontalHeader()->setSectionsClickable(on);
}

SortMarker DataGrid::sortMarker(int column) const { return column == m_markerColumn ? m_marker : SortMarker::None; }

void DataGrid::setSortMarker(int column, SortMarker marker)
{
    // Without a marker the column is forgotten too, so showMarkers needs to look at the column
    // alone.
    m_markerColumn = marker == SortMarker::None ? -1 : column;
    m_marker = marker;
    showMarkers();
}

void DataGrid::showMarkers()
{
    QHeaderView* h = horizontalHeader();
    if (m_markerColumn < 0) {
        h->setSortIndicatorShown(false);
        return;
    }
    h->setSortIndicatorShown(true);
    h->setSortIndicator(m_markerColumn, m_marker == SortMarker::Down ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DataGrid::clickTitle(int column) { titleSectionClicked(column); }

void DataGrid::titleSectionClicked(int logical)
{
    // clickTitle comes here without going through the header, so the title-button setting is
    // tested again and not left to the header's clickable state.
    if (!m_titleButtons || logical < 0 || logical >= m_model->columnCount()) return;
    // Clicks on one title alternate Down, Up, Down; another column starts at Down again. Only the
    // marker is set here: the sorting is left to whoever receives titleClicked.
    if (m_autoSortMarking)
        setSortMarker(logical, sortMarker(logical) == SortMarker::Down ? SortMarker::Up : SortMarker::Down);
    else showMarkers();   // the header's own click handling must not move the marker
    emit titleClicked(logical);
}

void DataGrid::setRowHint(std::function<QString(int)> hint) { m_rowHint = std::move(hint); }

// A hint given for the row goes before the cell's own text, which is used when there is no row
// hint and cell hints are switched on.
QString DataGrid::hintAt(int row, int column) const
{
    if (m_rowHint) {
        const QString h = m_rowHint(row);
        if (!h.isEmpty()) return h;
    }
    return m_cellHints ? m_model->text(row, column) : QString();
}

void DataGrid::setFooterVisible(bool on)
{
    m_footerVisible = on;
    updateGeometries();
}

QString DataGrid::footerText(int column) const { return m_footer->textOf(column); }

Value DataGrid::footerValue(int column) const { return m_footer->valueOf(column); }

// ---- filter row

void DataGrid::setFilterRowVisible(bool on)
{
    // Without this test, a second call with true would create another filter row over the first.
    if (on == m_filterRowVisible) return;
    m_filterRowVisible = on;
    // The strip has to be reserved first: its height decides the header's size hint, and
    // placeFilterRow reads the row's height back from it.
    static_cast<BandedHeader*>(horizontalHeader())->setBottomReserve(on ? fontMetrics().height() + 8 : 0);
    if (on) {
        m_filterRow = new FilterRow(this);
        m_filterRow->rebuild();
        m_filterRow->show();
    } else {
        // The pointer must be null before the filters are applied: filterExpression then returns
        // an empty text, and that lifts the filter from the data set.
        delete m_filterRow;
        m_filterRow = nullptr;
        m_columnFilters.clear();
        applyColumnFilters();
    }
    updateGeometries();
    syncFrozenColumns();
}

void DataGrid::setColumnFilter(int column, const QString& text)
{
    const QList<GridColumn>& cols = m_model->columns();
    if (!m_filterRow || column < 0 || column >= cols.size()) return;
    m_columnFilters.insert(cols[column].fieldName.toLower(), text);
    // setText emits no textEdited, so the filter is stored and applied here directly. An equal
    // text is left alone, as setting it again would move the typing position to the end.
    if (QLineEdit* e = m_filterRow->edit(column); e && e->text() != text) e->setText(text);
    applyColumnFilters();
}

QLineEdit* DataGrid::filterEditor(int column) const { return m_filterRow ? m_filterRow->edit(column) : nullptr; }

// Boxes "ann" on the text field Name and ">5" on Qty give [Name] like '%ann%' and [Qty]>'5'.
// Columns without a field are passed over, and without a filter row the result is empty.
QString DataGrid::filterExpression() const
{
    const DataSet* ds = m_model->dataSet();
    if (!m_filterRow || !ds) return {};
    QStringList parts;
    const QList<GridColumn>& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        const int fi = m_model->fieldIndexOf(c);
        if (fi < 0) continue;
        const QString cond = columnCondition(ds->fieldDefs().at(fi).name, ds->fieldDefs().at(fi).type,
                                             m_columnFilters.value(cols[c].fieldName.toLower()));
        if (!cond.isEmpty()) parts << cond;
    }
    return parts.join(QStringLiteral(" and "));
}

void DataGrid::applyColumnFilters()
{
    DataSet* ds = m_model->dataSet();
    // A closed data set is not filtered. The typed texts remain in m_columnFilters and are used
    // the next time this runs with the data set open.
    if (!ds || !ds->active()) {
        emit columnFiltersChanged();
        return;
    }
    const QString expr = filterExpression();
    // Both the text and the on/off state are compared, so a call that changes nothing does not
    // make the data set filter its rows again.
    if (expr != ds->filter() || ds->filtered() != !expr.isEmpty()) {
        try {
            if (expr.isEmpty()) {
                ds->setFiltered(false);
                ds->setFilter(QString());
            } else {
                ds->setFilter(expr);
                ds->setFiltered(true);
            }
        } catch (const DataSetError&) {
            // Every box makes a quoted literal, so this is a field the data set lost: show all.
            ds->setFiltered(false);
        }
    }
    emit columnFiltersChanged();
}

int DataGrid::filterRowHeight() const { return static_cast<const BandedHeader*>(horizontalHeader())->bottomReserve(); }

// The row covers the strip at the foot of the header. A header at y 1 with height 64 has its last
// pixel at 64, so a strip of 24 starts at 64 + 1 - 24 = 41. It is raised because the header and
// the frozen view occupy the same place.
void DataGrid::placeFilterRow()
{
    if (!m_filterRow) return;
    const QHeaderView* h = horizontalHeader();
    const int top = h->isHidden() ? frameWidth() : h->geometry().bottom() + 1 - filterRowHeight();
    m_filterRow->setGeometry(frameWidth(), top, width() - 2 * frameWidth(), filterRowHeight());
    m_filterRow->place();
    m_filterRow->raise();
}

// A footer that is switched on still takes no space while no column has anything to put in it. The
// bottom margin and the footer's visibility both follow from this value.
int DataGrid::footerHeight() const
{
    if (!m_footerVisible) return 0;
    const QList<GridColumn>& cols = m_model->columns();
    const bool any = std::any_of(cols.begin(), cols.end(),
                                 [](const GridColumn& c) { return c.footer != FooterKind::None; });
    return any ? fontMetrics().height() + 8 : 0;
}

int DataGrid::shownWidth(int column) const
{
    // A hidden section reports no width; it keeps the one it had for when it comes back.
    if (!isColumnHidden(column)) return columnWidth(column);
    // A column hidden by other means than hideColumn has no remembered width, and the one from its
    // definition is used.
    return m_hiddenWidths.value(column, m_model->columns().value(column).width);
}

// The width must be read before the section is hidden, as it reads 0 afterwards. Hiding a column
// that is hidden already must not replace the remembered width with that 0.
void DataGrid::hideColumn(int column, bool hidden)
{
    if (hidden && !isColumnHidden(column)) m_hiddenWidths.insert(column, columnWidth(column));
    setColumnHidden(column, hidden);
    if (!hidden && m_hiddenWidths.contains(column)) setColumnWidth(column, m_hiddenWidths.take(column));
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    hideColumn(column, !visible);
    syncFrozenColumns();
    m_footer->update();
    placeFilterRow();
}

bool DataGrid::isColumnVisible(int column) const { return !isColumnHidden(column); }

// Logical columns from left to right, hidden ones included; layoutText needs those too, or their
// place would be lost.
QList<int> DataGrid::visualOrder() const
{
    QList<int> out;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) out << h->logicalIndex(v);
    return out;
}

QList<int> DataGrid::visualColumns() const
{
    QList<int> out;
    for (int logical : visualOrder())
        if (!isColumnHidden(logical)) out << logical;
    return out;
}

// "DB_Name,120,1;S_Name,90,0|18": fields in shown order with width and visibility, then the
// row height. Field names never hold ",", ";" or "|".
QString DataGrid::layoutText() const
{
    QStringList parts;
    const QList<GridColumn>& cols = m_model->columns();
    for (int logical : visualOrder())
        parts << QStringLiteral("%1,%2,%3")
                     .arg(cols[logical].fieldName)
                     .arg(shownWidth(logical))
                     .arg(isColumnHidden(logical) ? 0 : 1);
    return parts.join(';') + '|' + QString::number(verticalHeader()->defaultSectionSize());
}

// Reads what layoutText writes, and tolerates a text that no longer fits the grid: entries without
// exactly three parts and fields the grid does not have are skipped, and a row height outside 8 to
// 200 is ignored.
void DataGrid::applyLayoutText(const QString& text)
{
    const qsizetype bar = text.lastIndexOf('|');
    const QString cols = bar >= 0 ? text.left(bar) : text;
    if (bar >= 0) {
        bool ok = false;
        const int rowHeight = text.mid(bar + 1).toInt(&ok);
        if (ok && rowHeight >= 8 && rowHeight <= 200) {
            verticalHeader()->setDefaultSectionSize(rowHeight);
            if (m_frozen) m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
        }
    }
    QHeaderView* h = horizontalHeader();
    int target = 0;
    for (const QString& entry : cols.split(';', Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(',');
        if (f.size() != 3) continue;
        const int logical = columnOf(f[0]);
        if (logical < 0) continue;
        // The target advances only for fields that were found. With columns A, B, C, the text
        // "C,50,1;A,70,0" moves C to place 0 and A to place 1; B, which it does not mention, ends
        // up last and keeps its width.
        h->moveSection(h->visualIndex(logical), target++);
        bool ok = false;
        const int width = f[1].toInt(&ok);
        // The column is shown before its width is set, so that the width applies to a visible
        // section; hiding it again then remembers that new width for its return.
        hideColumn(logical, false);
        if (ok && width > 0 && width < 4000) setColumnWidth(logical, width);
        hideColumn(logical, f[2] == QLatin1String("0"));
    }
    syncFrozenColumns();
    m_footer->update();
    placeFilterRow();
}

void DataGrid::saveLayout(IniFile& ini, const QString& section) const
{
    // The grid's object name is the key, so grids that store their layout in the same section need
    // different names.
    ini.writeString(section, objectName(), layoutText());
}

void DataGrid::restoreLayout(const IniFile& ini, const QString& section)
{
    const QString text = ini.readString(section, objectName());
    if (!text.isEmpty()) applyLayoutText(text);
}

void DataGrid::applyColumnWidths()
{
    const QList<GridColumn>& cols = m_model->columns();
    // The remembered widths are kept by logical column, and after a change of columns the same
    // number may mean another field.
    m_hiddenWidths.clear();
    for (int c = 0; c < cols.size(); ++c) {
        setColumnHidden(c, false);
        setColumnWidth(c, cols[c].width);
        // Hidden last, so that hideColumn remembers the width just set.
        hideColumn(c, !cols[c].visible);
    }
    syncFrozenColumns();
    m_footer->invalidate();
    updateGeometries();
}

// Carries the data set's cursor over to the view; currentChanged goes the other way. When both
// agree already, nothing is touched, which also ends the exchange between the two.
void DataGrid::followCursor()
{
    DataSet* ds = m_model->dataSet();
    const int row = ds && ds->active() ? ds->recNo() - 1 : -1;
    if (row == currentRow()) return;
    // Selecting a cell calls currentChanged, which would otherwise send the move back to the data
    // set.
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        // The current column is kept while the row changes; with no current cell its column is -1,
        // and the first is taken.
        const int col = std::max(0, currentIndex().column());
        const QModelIndex target = m_model->index(row, col);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    DataSet* ds = m_model->dataSet();
    if (m_syncing || !ds || !ds->active() || !current.isValid() || current.row() + 1 == ds->recNo()) return;
    try {
        ds->setRecNo(current.row() + 1);
    } catch (const DataSetError&) {
        // The record in edit could not be left (a post refused): stay on it.
    }
    // Brings the view back to wherever the cursor really is. If the operator goes from row 2 to
    // row 5 and the post is refused, recNo() is still 3 and the selection returns to row 2.
    followCursor();
}

// ---- frozen columns: a second view over the same model and selection, laid over the left
// part of this one, showing only the frozen columns and scrolling only up and down.

int DataGrid::frozenWidth() const
{
    if (!m_frozen || m_frozenCount <= 0) return 0;
    int w = 0;
    const QHeaderView* h = horizontalHeader();
    // More columns may be asked for than exist, hence the limit. A hidden column uses up one of
    // the frozen places but adds no width.
    for (int v = 0; v < std::min(m_frozenCount, h->count()); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical)) w += h->sectionSize(logical);
    }
    return w;
}

void DataGrid::setFrozenColumns(int count)
{
    m_frozenCount = std::max(0, count);
    if (m_frozenCount == 0) {
        delete m_frozen;
        m_frozen = nullptr;
        return;
    }
    // The second view is made when first needed and starts with the settings the grid has at that
    // moment.
    if (!m_frozen) {
        m_frozen = new FrozenView(this);
        m_frozen->setHorizontalHeader(new BandedHeader(m_frozen));
        m_frozen->setDragEnabled(m_rowDrag);
        m_frozen->setDragDropMode(m_rowDrag ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
        m_frozen->setObjectName(objectName() + QStringLiteral("_frozen"));
        m_frozen->setModel(m_model);
        // Must follow setModel, which gives a view a new selection model of its own; the shared
        // one then replaces it.
        m_frozen->setSelectionModel(selectionModel());
        // Keys stay with the grid, whose keyPressEvent handles them for the frozen part as well.
        m_frozen->setFocusPolicy(Qt::NoFocus);
        m_frozen->verticalHeader()->hide();
        m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_frozen->horizontalHeader()->setHighlightSections(false);
        m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The two scroll bars exchange raw values, so both views must count in the same unit, rows
        // or pixels.
        m_frozen->setVerticalScrollMode(verticalScrollMode());
        m_frozen->setSelectionBehavior(selectionBehavior());
        m_frozen->setSelectionMode(selectionMode());
        m_frozen->setEditTriggers(editTriggers());
        m_frozen->setWordWrap(false);
        m_frozen->setStyleSheet(styleSheet());
        m_frozen->setPalette(palette());
        m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        // The bars drive each other without looping, because a scroll bar given the value it
        // already has emits no signal.
        connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleSectionClicked);
        m_frozen->show();
    }
    syncFrozenColumns();
}

QTableView* DataGrid::frozenView() const { return m_frozen; }

// ---- row drag

const QString GridRowsMimeData::kMimeType = QStringLiteral("application/x-qm-grid-rows");

GridRowsMimeData::GridRowsMimeData(DataGrid* grid, const QList<int>& rows) : m_grid(grid), m_rows(rows)
{
    // Rows 2, 5 and 7 are written as "2 5 7". A receiver with access to the object itself gets the
    // grid and the row list through from().
    QByteArray text;
    for (int r : rows) text += QByteArray::number(r) + ' ';
    setData(kMimeType, text.trimmed());
}

const GridRowsMimeData* GridRowsMimeData::from(const QMimeData* data)
{
    // Gives null for data from elsewhere and for data without a grid, so a caller has one test to
    // make.
    const auto* rows = qobject_cast<const GridRowsMimeData*>(data);
    return rows && rows->grid() ? rows : nullptr;
}

void DataGrid::setRowDrag(bool on)
{
    m_rowDrag = on;
    // The frozen view may not exist yet; setFrozenColumns passes the setting on when it creates
    // one.
    for (QTableView* v : {static_cast<QTableView*>(this), m_frozen}) {
        if (!v) continue;
        v->setDragEnabled(on);
        v->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
    }
}

// The new object belongs to the caller; both startDrag methods hand it to their QDrag.
GridRowsMimeData* DataGrid::rowDragData() { return new GridRowsMimeData(this, selectedRows()); }

void DataGrid::startDrag(Qt::DropActions)
{
    if (!m_rowDrag) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(rowDragData());
    drag->exec(Qt::MoveAction);   // the target does the work; nothing moves here
}

void DataGrid::syncFrozenColumns()
{
    if (!m_frozen) return;
    const QHeaderView* h = horizontalHeader();
    for (int logical = 0; logical < m_model->columnCount(); ++logical) {
        const bool frozen = h->visualIndex(logical) < m_frozenCount && !h->isSectionHidden(logical);
        // The frozen view holds the same columns as the grid, and hiding is what limits it to its
        // part. This keeps logical column numbers alike in both, so titleSectionClicked can serve
        // either header.
        m_frozen->setColumnHidden(logical, !frozen);
        m_frozen->setColumnWidth(logical, h->sectionSize(logical));
        QHeaderView* fh = m_frozen->horizontalHeader();
        fh->moveSection(fh->visualIndex(logical), h->visualIndex(logical));
    }
    // Both headers need the same reserve and height, or the frozen titles and rows would not line
    // up with the others.
    static_cast<BandedHeader*>(m_frozen->horizontalHeader())->setBottomReserve(filterRowHeight());
    m_frozen->horizontalHeader()->setFixedHeight(h->height());
    m_frozen->horizontalHeader()->setSortIndicatorShown(h->isSortIndicatorShown());
    m_frozen->horizontalHeader()->setSortIndicator(h->sortIndicatorSection(), h->sortIndicatorOrder());
    placeFrozen();
}

void DataGrid::placeFrozen()
{
    if (!m_frozen) return;
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    // The height is set only when it differs, since setting it starts another layout.
    if (m_frozen->horizontalHeader()->height() != horizontalHeader()->height())
        m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->setGeometry(left, frameWidth(), frozenWidth(), viewport()->height() + horizontalHeader()->height());
    m_frozen->raise();
    // The frozen view has just been raised and covers its part of the filter row, so the row goes
    // back on top.
    if (m_filterRow) m_filterRow->raise();
}

void DataGrid::placeFooter()
{
    const int h = footerHeight();
    m_footer->setVisible(h > 0);
    if (h == 0) return;
    const QRect vp = viewport()->geometry();
    const int left = frameWidth();
    // The footer lies in the bottom margin that updateGeometries keeps free, just below the last
    // pixel of the viewport.
    m_footer->setGeometry(left, vp.bottom() + 1, width() - 2 * frameWidth(), h);
    m_footer->raise();
    m_footer->update();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Changing the viewport margins resizes the viewport, and that leads back here. The inner call
    // does the table's own work and leaves the placing to the outer one.
    if (m_placing) return;
    m_placing = true;
    // The table sets the header margins itself; the footer takes a strip below the rows.
    if (const QMargins m = viewportMargins(); m.bottom() != footerHeight())
        setViewportMargins(m.left(), m.top(), m.right(), footerHeight());
    placeFooter();
    placeFrozen();
    placeFilterRow();
    m_placing = false;
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
    placeFooter();
    placeFilterRow();
}

// The cell editor open in the grid: the focused widget's ancestor that sits on the viewport.
QWidget* DataGrid::openEditor() const
{
    // The focus may be on a part inside a compound editor, so the search climbs to the widget
    // placed directly on the viewport. It gives null when the focus lies elsewhere.
    if (state() != QAbstractItemView::EditingState) return nullptr;
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != viewport()) w = w->parentWidget();
    return w;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // A key the cell editor leaves to the grid (Enter, the arrows) ends the edit here, before
    // Qt moves the current cell. The editor is closed first and its value posted after: a
    // refusal box shown while the value is posted runs its own event loop, which deletes a
    // closed editor, and Qt's own commit would go on with the editor it holds, as would its
    // move give the focus back through it.
    if (const QPointer<QWidget> editor = openEditor()) {
        // Posting the value may show a message box, whose event loop can delete the grid; the
        // guard is tested before a member is used again. The persistent index follows its cell if
        // rows are added, and turns invalid if the model is reset.
        const QPointer<DataGrid> self(this);
        const QPersistentModelIndex at = currentIndex();
        QAbstractItemDelegate* delegate = itemDelegateForIndex(at);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        // closeEditor merely schedules the editor's deletion, so its value can still be read here.
        // The delegate passes it to the model's setData, which posts it.
        if (editor && delegate && at.isValid()) delegate->setModelData(editor, model(), at);
        if (!self) return;
        // A plain Enter only ended the edit; with Enter as Tab it goes on to the next cell.
        if (!m_enterAsTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            return;
        }
    }
    if (m_enterAsTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        // The base class sees a Tab and moves to the next cell by its own rules. It accepts only
        // that copy, so the real event is accepted separately.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QTableView::keyPressEvent(&tab);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer and the filter boxes follow sideways scrolling; moving up and down does not
    // concern them.
    if (dx) {
        m_footer->update();
        placeFilterRow();
    }
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(he->pos());
        const QString hint = i.isValid() ? hintAt(i.row(), i.column()) : QString();
        if (hint.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(he->globalPos(), hint, viewport());
        // The event is finished here even without a hint, so Qt's usual handling does not show a
        // second one through the tooltip role.
        return true;
    }
    return QTableView::viewportEvent(event);
}

}   // namespace qm
