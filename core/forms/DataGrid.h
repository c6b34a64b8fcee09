#pragma once
// A read-only, row-select grid over a client data set: the columns the form names, the
// current row following the data set's cursor and the cursor following a click.
#include <QList>
#include <QString>
#include <QTableView>
#include <memory>

namespace qm {

class DataSet;

struct GridColumn {
    QString fieldName;
    QString title;      // empty: the field name
    int width = 80;     // pixels
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // No columns: every field, titled by its name. The data set must outlive the grid or be
    // taken away first (setDataSet(nullptr)).
    void setDataSet(DataSet* dataSet, const QList<GridColumn>& columns = {});
    DataSet* dataSet() const;
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;   // as shown, field-name columns filled in

    // 0-based row of the data set's cursor as the grid shows it; -1 when there is none.
    int currentRow() const;
    // The text shown in a cell.
    QString cellText(int row, int column) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class Model;
    void followCursor();
    void applyColumnWidths();

    Model* m_model;
    bool m_syncing = false;
};

} // namespace qm
