#include "core/forms/DataGrid.h"

#include "platform/dataset/DataSet.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <algorithm>
#include <functional>
#include <vector>

namespace qm {

namespace {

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

} // namespace

// The data set offers its values through the cursor only, so the model keeps the shown
// texts of every row. They are read again when rows come or go, and for the current
// record alone when only that record changed.
class DataGrid::Model : public QAbstractTableModel {
public:
    explicit Model(QObject* parent) : QAbstractTableModel(parent) {}
    ~Model() override { detach(); }

    void setDataSet(DataSet* ds, const QList<GridColumn>& columns)
    {
        beginResetModel();
        detach();
        m_ds = ds;
        m_requested = columns;
        if (m_ds)
            m_listenerId = m_ds->addListener([this](DataSet::Change c) { onChange(c); });
        resolveColumns();
        readAll();
        endResetModel();
    }

    void setColumns(const QList<GridColumn>& columns)
    {
        beginResetModel();
        m_requested = columns;
        resolveColumns();
        readAll();
        endResetModel();
    }

    DataSet* dataSet() const { return m_ds; }
    const QList<GridColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()))
            return {};
        if (role == Qt::DisplayRole)
            return m_rows[size_t(index.row())][size_t(index.column())];
        if (role == Qt::TextAlignmentRole && m_numeric.value(index.column()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (orientation == Qt::Horizontal)
            return section < m_columns.size() ? m_columns[section].title : QVariant();
        return section + 1;   // the record number
    }

    QString text(int row, int column) const
    {
        if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns.size())
            return {};
        return m_rows[size_t(row)][size_t(column)];
    }

    std::function<void()> cursorMoved;   // the view re-selects the cursor's row
    std::function<void()> structureChanged;

private:
    void detach()
    {
        if (m_ds && m_listenerId >= 0)
            m_ds->removeListener(m_listenerId);
        m_listenerId = -1;
        m_ds = nullptr;
    }

    void resolveColumns()
    {
        m_columns.clear();
        m_fieldIndex.clear();
        m_numeric.clear();
        if (!m_ds)
            return;
        const QList<FieldDef>& defs = m_ds->fieldDefs();
        if (m_requested.isEmpty()) {
            for (const FieldDef& d : defs)
                m_columns << GridColumn{d.name, d.name, 80};
        } else {
            m_columns = m_requested;
        }
        for (GridColumn& c : m_columns) {
            if (c.title.isEmpty())
                c.title = c.fieldName;
            const int fi = m_ds->fieldIndex(c.fieldName);   // -1: the column stays blank
            m_fieldIndex << fi;
            m_numeric << (fi >= 0 && isNumeric(defs[fi].type));
        }
    }

    std::vector<QString> currentTexts() const
    {
        std::vector<QString> row(size_t(m_columns.size()));
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_fieldIndex[c] >= 0)
                row[size_t(c)] = m_ds->value(m_fieldIndex[c]).toString();
        return row;
    }

    // Walks the rows with the data set's controls disabled and puts the cursor back.
    // Only possible while browsing: moving off a record in edit would post it.
    void readAll()
    {
        m_rows.clear();
        m_stale = false;
        if (!m_ds || !m_ds->active())
            return;
        if (m_ds->state() != DataSet::State::Browse) {
            m_stale = true;
            m_rows.resize(size_t(m_ds->recordCount()), std::vector<QString>(size_t(m_columns.size())));
            // In insert the current values are the new record's, not the row's under the cursor.
            if (const int r = m_ds->recNo() - 1;
                m_ds->state() == DataSet::State::Edit && r >= 0 && r < int(m_rows.size()))
                m_rows[size_t(r)] = currentTexts();
            return;
        }
        const int count = m_ds->recordCount();
        m_rows.reserve(size_t(count));
        const int saved = m_ds->recNo();
        m_walking = true;
        try {
            ControlsDisabled quiet(*m_ds);
            for (int r = 1; r <= count; ++r) {
                m_ds->setRecNo(r);
                m_rows.push_back(currentTexts());
            }
            if (saved > 0)
                m_ds->setRecNo(saved);
        } catch (...) {
            m_walking = false;
            throw;
        }
        m_walking = false;
    }

    void reset()
    {
        beginResetModel();
        readAll();
        endResetModel();
    }

    void onChange(DataSet::Change change)
    {
        if (m_walking)
            return;
        const bool wasInserting = m_inserting;
        m_inserting = false;
        switch (change) {
        case DataSet::Change::Structure:
            beginResetModel();
            resolveColumns();
            readAll();
            endResetModel();
            if (structureChanged)
                structureChanged();
            break;
        case DataSet::Change::Data:
            if (!(wasInserting && insertPostedRow()))
                reset();
            break;
        case DataSet::Change::Index:
            reset();
            break;
        case DataSet::Change::Record:
            recordChanged();
            break;
        case DataSet::Change::Scroll:
            if (m_stale || m_ds->recordCount() != int(m_rows.size()))
                reset();
            break;
        }
        if (cursorMoved)
            cursorMoved();
    }

    // The current record changed: opened for insert or edit, a field set, an edit posted
    // or cancelled.
    void recordChanged()
    {
        const DataSet::State st = m_ds->state();
        if (st == DataSet::State::Insert) {
            // The new record joins the rows when it is posted; until then nothing moves.
            m_inserting = true;
            return;
        }
        const int r = m_ds->recNo() - 1;
        if (m_ds->recordCount() != int(m_rows.size()) || r < 0
            || (m_stale && st == DataSet::State::Browse)) {
            reset();
            return;
        }
        m_rows[size_t(r)] = currentTexts();
        emit dataChanged(index(r, 0), index(r, int(m_columns.size()) - 1));
    }

    // The post of an appended or inserted record: one row more, where the cursor now stands.
    // Rows keep their order around it, so only that row is read.
    bool insertPostedRow()
    {
        const int r = m_ds->recNo() - 1;
        if (m_stale || m_ds->state() != DataSet::State::Browse
            || m_ds->recordCount() != int(m_rows.size()) + 1 || r < 0 || r > int(m_rows.size()))
            return false;
        beginInsertRows({}, r, r);
        m_rows.insert(m_rows.begin() + r, currentTexts());
        endInsertRows();
        return true;
    }

    DataSet* m_ds = nullptr;
    int m_listenerId = -1;
    QList<GridColumn> m_requested;
    QList<GridColumn> m_columns;
    QList<int> m_fieldIndex;
    QList<bool> m_numeric;
    std::vector<std::vector<QString>> m_rows;
    bool m_walking = false;
    bool m_stale = false;       // rows other than the current one are unknown (read during an edit)
    bool m_inserting = false;   // the last notice opened a new record
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), m_model(new Model(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_model->cursorMoved = [this] { followCursor(); };
    m_model->structureChanged = [this] { applyColumnWidths(); };
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet* dataSet, const QList<GridColumn>& columns)
{
    m_model->setDataSet(dataSet, columns);
    applyColumnWidths();
    followCursor();
}

DataSet* DataGrid::dataSet() const { return m_model->dataSet(); }

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
    applyColumnWidths();
    followCursor();
}

QList<GridColumn> DataGrid::columns() const { return m_model->columns(); }

int DataGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString DataGrid::cellText(int row, int column) const { return m_model->text(row, column); }

void DataGrid::applyColumnWidths()
{
    const QList<GridColumn>& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        setColumnWidth(c, cols[c].width);
}

void DataGrid::followCursor()
{
    DataSet* ds = m_model->dataSet();
    const int row = ds && ds->active() ? ds->recNo() - 1 : -1;
    if (row == currentRow())
        return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int col = std::max(0, currentIndex().column());
        const QModelIndex target = m_model->index(row, col);
        selectionModel()->setCurrentIndex(
            target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    if (m_syncing || !ds || !ds->active() || !current.isValid() || current.row() + 1 == ds->recNo())
        return;
    try {
        ds->setRecNo(current.row() + 1);
    } catch (const DataSetError&) {
        // The record in edit could not be left (a post refused): stay on it.
    }
    followCursor();
}

} // namespace qm
