#pragma once
// What the settings lists share: one grid over one data set, a row of buttons each with its
// function key, a double click that changes the row, and the standard grid look.
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "platform/dataset/DataSet.h"
#include <QHash>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace qm {

// "保存(F5)" as Button1 and "退出(Esc)" as Button2 at the right of a row; left (if any) at its left.
QHBoxLayout* saveExitRow(QWidget* parent, QPushButton*& save, QPushButton*& exit, QWidget* left = nullptr);

class ListForm : public FormBase {
    Q_OBJECT
public:
    ListForm(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    ~ListForm() override;

    DataSet CDS;
    DataGrid* DBGrid1;

    // The grid's columns, shown once the list is read.
    void setGridColumns(const QList<GridColumn>& columns) { m_columns = columns; }
    // Reads the list; false when the query failed (the gateway has told).
    bool load(const QString& sql);
    // The selected row's text of a field; empty on an empty list.
    QString current(const QString& field) const;
    bool hasRows() const { return CDS.active() && !CDS.isEmpty(); }

protected:
    // A button at the bottom, its function key (0: none) running the same action.
    QPushButton* addButton(const QString& name, const QString& caption, int key, std::function<void()> action);
    void keyPressEvent(QKeyEvent* event) override;
    bool onF5() override;
    QVBoxLayout* body() const { return m_body; }
    QHBoxLayout* buttonRow() const { return m_buttons; }

private:
    QVBoxLayout* m_body;
    QHBoxLayout* m_buttons;
    QHash<int, std::function<void()>> m_keys;
    QList<GridColumn> m_columns;
};

}   // namespace qm
