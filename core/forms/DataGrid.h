#pragma once
// The one data grid of the system: every list and document line grid is this class over a
// client data set. The current row follows the data set's cursor and the cursor follows a
// click. On top of that: title clicks with sort markers, a footer row with sums and counts,
// frozen columns on the left, multi-row select, check-box columns, cell and row hints, hidden
// and moved columns, the column layout as text for Grid.ini, and an opt-in filter row under
// the titles.
#include "platform/dataset/Value.h"
#include <QColor>
#include <QHash>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <functional>
#include <memory>

class QHeaderView;
class QLineEdit;

namespace qm {

class DataSet;
class IniFile;

enum class FooterKind { None, Sum, Count, Text };

class DataGrid;

// What a row drag out of a data grid carries: the grid it came from and its selected rows
// (0-based, ascending) at the moment the drag started. Drop targets accept only this, so
// nothing dragged in from another program or widget is taken for goods rows.
class GridRowsMimeData : public QMimeData {
    Q_OBJECT
public:
    static const QString kMimeType;
    GridRowsMimeData(DataGrid* grid, const QList<int>& rows);
    DataGrid* grid() const { return m_grid; }
    QList<int> rows() const { return m_rows; }
    // The grid rows a drop carries; null when it comes from anywhere else.
    static const GridRowsMimeData* from(const QMimeData* data);

private:
    QPointer<DataGrid> m_grid;
    QList<int> m_rows;
};

// A title on one line, for print, export and the column chooser: "group|title" as "group title".
QString oneLineTitle(const QString& title);

// The marker a title shows. Down sorts ascending (smallest first), Up descending.
enum class SortMarker { None, Down, Up };

struct GridColumn {
    QString fieldName{};
    QString title{};   // empty: the field name; "group|title": two header rows, the group
                       // spanning its neighbours of the same group
    int width = 80;    // pixels
    bool visible = true;
    QString displayFormat{};   // numbers: "0.00", "#,##0.00", "0.##"; empty: the value's own text
    FooterKind footer = FooterKind::None;
    QString footerText{};    // FooterKind::Text: the text shown; Count: the text before the number
    bool checkBox = false;   // shown as a check box; toggled by a click in an editable grid
    bool readOnly = false;   // never edited, even in an editable grid
};

class DataGrid : public QTableView {
    Q_OBJECT
    // The grid's Tag decides its standard options when the form is set up (see SetDBGrid).
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // No columns: every field, titled by its name. The data set must outlive the grid or be
    // taken away first (setDataSet(nullptr)).
    void setDataSet(DataSet* dataSet, const QList<GridColumn>& columns = {});
    DataSet* dataSet() const;
    void setColumns(const QList<GridColumn>& columns);
    // As shown: field-name titles filled in, widths and visibility as the view has them, in
    // the order they were given (logical order; visualColumns() gives the shown order).
    QList<GridColumn> columns() const;
    int columnOf(const QString& fieldName) const;   // logical column, -1 when absent

    // 0-based row of the data set's cursor as the grid shows it; -1 when there is none.
    int currentRow() const;
    // The text shown in a cell (empty for a check-box column) and the value behind it.
    QString cellText(int row, int column) const;
    Value cellValue(int row, int column) const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Editable: cells open an editor (or toggle a check box) and the value is posted to the
    // data set at once. Read-only by default.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Enter moves to the next cell as Tab does.
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }
    void setRowSelect(bool rowSelect);
    bool rowSelect() const { return m_rowSelect; }
    // Several rows chosen with Ctrl and Shift; the cursor stays on the current one.
    void setMultiSelect(bool multi);
    QList<int> selectedRows() const;   // 0-based, ascending; the current row when none chosen

    // Titles acting as buttons: a click emits titleClicked. With auto sort marking the click
    // first moves the column's marker on (None/Up -> Down -> Up) and clears the others.
    void setTitleButtons(bool on);
    bool titleButtons() const { return m_titleButtons; }
    void setAutoSortMarking(bool on) { m_autoSortMarking = on; }
    bool autoSortMarking() const { return m_autoSortMarking; }
    SortMarker sortMarker(int column) const;
    void setSortMarker(int column, SortMarker marker);   // clears the other columns' markers
    // Simulates the operator's click on a title.
    void clickTitle(int column);

    // Hints: the cell's own text (for cut-off texts), or a text per row from the form.
    void setCellHints(bool on) { m_cellHints = on; }
    bool cellHints() const { return m_cellHints; }
    void setRowHint(std::function<QString(int row)> hint);
    QString hintAt(int row, int column) const;
    // A background per row from the form (an invalid colour: the grid's own).
    void setRowColour(std::function<QColor(int row)> colour) { m_rowColour = std::move(colour); }
    QColor rowColour(int row) const { return m_rowColour ? m_rowColour(row) : QColor(); }

    // The first `count` shown columns stay put while the others scroll sideways.
    void setFrozenColumns(int count);
    int frozenColumns() const { return m_frozenCount; }
    QTableView* frozenView() const;

    // The footer row under the rows: per column a sum, a count of rows or a text. Shown when
    // on and some column has a footer.
    void setFooterVisible(bool on);
    bool footerVisible() const { return m_footerVisible; }
    QString footerText(int column) const;
    Value footerValue(int column) const;   // the sum or the count; null for none and text

    // Row drag: pressing on a selected row and moving drags the selected rows (also from the
    // frozen columns). The drop target reads them from GridRowsMimeData.
    void setRowDrag(bool on);
    bool rowDrag() const { return m_rowDrag; }
    // What a drag started now would carry; the caller owns it.
    GridRowsMimeData* rowDragData();

    // The filter row: a box under each title; what is typed narrows the rows at once through
    // the data set's filter, so counts, sums, export and print see the same rows. A text column
    // keeps the rows whose text contains the typed text (letter case aside); a number or date
    // column the rows equal to it. A leading "=", "<>", "<", "<=", ">" or ">=" compares
    // instead. Off by default; while on, the grid owns its data set's filter. The texts stay
    // with their fields across a new query; switching the row off clears them.
    void setFilterRowVisible(bool on);
    bool filterRowVisible() const { return m_filterRowVisible; }
    void setColumnFilter(int column, const QString& text);   // as if typed into the box
    QLineEdit* filterEditor(int column) const;               // null when the row is off
    // The data-set filter the boxes make ("" when all are empty).
    QString filterExpression() const;

    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // Logical columns in shown order, hidden ones included at their place.
    QList<int> visualOrder() const;
    // Logical columns in shown order, visible ones only: what print and export take.
    QList<int> visualColumns() const;

    // Column order, widths and visibility, and the row height, as one text; applying it back
    // matches columns by field name and leaves columns it does not name as they are.
    QString layoutText() const;
    void applyLayoutText(const QString& text);
    // Under the grid's objectName in the given section of an ini file (Grid.ini).
    void saveLayout(IniFile& ini, const QString& section) const;
    void restoreLayout(const IniFile& ini, const QString& section);

signals:
    void titleClicked(int column);
    void columnFiltersChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    class Model;
    class Footer;
    class FilterRow;
    void followCursor();
    QWidget* openEditor() const;
    void applyColumnWidths();
    void titleSectionClicked(int logical);
    void showMarkers();
    void placeFrozen();
    void syncFrozenColumns();
    void placeFooter();
    int footerHeight() const;
    int filterRowHeight() const;
    void placeFilterRow();
    void applyColumnFilters();
    int frozenWidth() const;
    int shownWidth(int column) const;
    void hideColumn(int column, bool hidden);

    Model* m_model;
    Footer* m_footer = nullptr;
    FilterRow* m_filterRow = nullptr;
    bool m_filterRowVisible = false;
    QHash<QString, QString> m_columnFilters;   // lower-case field name -> typed text
    QTableView* m_frozen = nullptr;
    bool m_syncing = false;
    bool m_placing = false;
    int m_tag = 0;
    bool m_editable = false;
    bool m_enterAsTab = false;
    bool m_rowSelect = true;
    bool m_titleButtons = false;
    bool m_autoSortMarking = true;
    bool m_cellHints = false;
    bool m_footerVisible = false;
    bool m_rowDrag = false;
    int m_frozenCount = 0;
    int m_markerColumn = -1;
    SortMarker m_marker = SortMarker::None;
    std::function<QString(int)> m_rowHint;
    std::function<QColor(int)> m_rowColour;
    QString m_layoutBeforeReload;
    QHash<int, int> m_hiddenWidths;   // logical column -> width it had when it was hidden
};

}   // namespace qm
