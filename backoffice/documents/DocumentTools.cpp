/*
 * Gives document forms their "+" buttons beside combo boxes, their buttons inside grid cells and
 * the arithmetic for a line typed into its grid. The grid features rest on two kinds of object
 * owned by the grid: a LineCellDelegate per column, made on first use by delegateOf, and one
 * CellButtons filter on the viewport that holds the actions. The delegate paints a button and the
 * filter tests a click against the same rectangle, so both go through cellButtonRect. Columns are
 * kept by index, so a grid needs its final columns before addCellButton or roundLineEdits is
 * called.
 */
#include "backoffice/documents/DocumentTools.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "backoffice/settings/SettlementForms.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/ListFillers.h"
#include "platform/dataset/DataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <cmath>

namespace qm::documents {

namespace {

QPushButton* plusButton(QWidget* parent, const QString& name, const QString& hint)
{
    auto* b = new QPushButton(QStringLiteral("+"), parent);
    b->setObjectName(name);
    // Inside a dialog a push button is auto-default unless told otherwise, and Enter in a head box
    // could then press "+".
    b->setAutoDefault(false);
    b->setToolTip(hint);
    b->setFixedWidth(26);
    return b;
}

// The button is as wide as its text needs (a lone "…" gets a usable 20 pixels), never wider
// than the cell.
QRect cellButtonRect(const QRect& cell, const QFontMetrics& metrics, const QString& text)
{
    // In a cell 100 wide, a text of 6 pixels gives 16, raised to 20, and one of 40 gives 50. In a
    // cell 15 wide both are cut to 15.
    const int width = std::min(cell.width(), std::max(20, metrics.horizontalAdvance(text) + 10));
    // QRect::right() is left + width - 1, hence the + 1: a cell from 0 to 99 with a button of 20
    // starts it at 80 and ends it at 99.
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

// One delegate per column: it paints the cell's button when the column has one and takes an
// edited value through the line rule when the column follows it.
class LineCellDelegate : public QStyledItemDelegate {
public:
    LineCellDelegate(QString field, QObject* parent) : QStyledItemDelegate(parent), m_field(std::move(field)) {}
    QString buttonText;
    // Null on a column that has only a button; its edits then take the default path. The set is
    // not owned and has to outlive editing in the grid.
    DataSet* lines = nullptr;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (buttonText.isEmpty()) return;
        QStyleOptionButton button;
        button.rect = cellButtonRect(option.rect, option.fontMetrics, buttonText);
        button.text = buttonText;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }

    // Stores a typed number by way of the data set instead of the model. In row 4, 12.34567 typed
    // as price goes to record 5 as 12.3457, the amount follows from it and the record is posted.
    // An emptied editor counts as 0.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QMetaProperty user = editor->metaObject()->userProperty();
        const QString text = user.isValid() ? user.read(editor).toString().trimmed() : QString();
        bool ok = text.isEmpty();
        const double typed = ok ? 0 : text.toDouble(&ok);
        // Not a number: the data set refuses it with its own message.
        if (!lines || !ok) return QStyledItemDelegate::setModelData(editor, model, index);
        DataSet& d = *lines;
        // Model rows count from 0 and records from 1.
        if (d.recNo() != index.row() + 1) d.setRecNo(index.row() + 1);
        // Leaves before edit(), so a line with a serial number is not even put into edit state by
        // a typed quantity.
        if (m_field.compare(QStringLiteral("sl"), Qt::CaseInsensitive) == 0
            && !d.value(QStringLiteral("ch")).toString().trimmed().isEmpty())
            return;
        d.edit();
        // The rounded value has to be in the record before setLineAmount works out the amount from
        // it.
        d.setValue(m_field, round4(typed));
        // The return of lent goods carries no amount.
        if (d.hasField(QStringLiteral("zje"))) docs::setLineAmount(d);
        d.post();
    }

private:
    QString m_field;
};

LineCellDelegate* delegateOf(DataGrid* grid, int column)
{
    // One delegate serves both the button and the line rule, so an existing one is reused; a
    // delegate of another class is replaced. The view does not take ownership of a delegate, which
    // is why the grid is made its parent.
    if (auto* d = dynamic_cast<LineCellDelegate*>(grid->itemDelegateForColumn(column))) return d;
    auto* d = new LineCellDelegate(grid->columns().value(column).fieldName, grid);
    grid->setItemDelegateForColumn(column, d);
    return d;
}

// A click on a cell button runs its column's action; other clicks go on to the grid.
class CellButtons : public QObject {
public:
    explicit CellButtons(DataGrid* grid) : QObject(grid), m_grid(grid)
    {
        // addCellButton finds the filter by this name and casts it without a check, so no other
        // direct child of the grid may carry it.
        setObjectName(QStringLiteral("qm_cellButtons"));
        grid->viewport()->installEventFilter(this);
    }
    struct Button {
        QString text;
        std::function<void(int)> action;
    };
    QHash<int, Button> buttons;

protected:
    // Presses pass through, so the grid still handles the row under the mouse. A release on a
    // button is consumed, and the view emits no clicked signal for it. Qt sends a double click as
    // press, release, double click, release, so two quick clicks run the action twice.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick) return false;
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) return false;
        const QPoint pos = e->position().toPoint();
        const QModelIndex i = m_grid->indexAt(pos);
        if (!i.isValid() || !buttons.contains(i.column())) return false;
        // A copy keeps the action alive even if running it changes the hash.
        const Button b = buttons.value(i.column());
        if (!cellButtonRect(m_grid->visualRect(i), m_grid->fontMetrics(), b.text).contains(pos)) return false;
        // A double click on a button is a second click, never the start of an edit.
        if (event->type() == QEvent::MouseButtonRelease) b.action(i.row());
        return true;
    }

private:
    DataGrid* m_grid;
};

}   // namespace

// 1.23456 becomes 12345.6, then 12346, then 1.2346; -1.23456 gives -1.2346.
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

QWidget* withButton(QWidget* box, QPushButton* button)
{
    // The box's parent is read here, before setParent below moves the box into the new cell.
    auto* cell = new QWidget(box->parentWidget());
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    box->setParent(cell);
    box->setMinimumWidth(100);
    button->setParent(cell);
    row->addWidget(box, 1);
    row->addWidget(button);
    return cell;
}

namespace {

QWidget* withNamedButton(QComboBox* box, QPushButton* button, const QString& name)
{
    // An empty name keeps the one plusButton was given.
    if (!name.isEmpty()) button->setObjectName(name);
    return withButton(box, button);
}

}   // namespace

QWidget* employeeBox(QWidget* head, QComboBox* employees, const QString& buttonName)
{
    return withNamedButton(employees, makeAddEmployeeButton(head, employees), buttonName);
}

QWidget* paymentBox(QWidget* head, QComboBox* methods, QList<bool>* onCredit, CreditSide side,
                    const QString& buttonName)
{
    return withNamedButton(methods, makeAddPaymentMethodButton(head, methods, onCredit, side), buttonName);
}

void stretchHeadColumns(QGridLayout* head)
{
    head->setColumnStretch(1, 2);
    for (int column : {4, 6, 8}) head->setColumnStretch(column, 1);
}

QPushButton* makeAddEmployeeButton(QWidget* parent, QComboBox* employees)
{
    QPushButton* b = plusButton(parent, QStringLiteral("SpeedButton_jbr"), QStringLiteral("添加员工"));
    // The connection ends with parent; the box is captured as a bare pointer and has to live as
    // long.
    QObject::connect(b, &QPushButton::clicked, parent,
                     [parent, employees] { addSalesperson(employees, parent->window()); });
    return b;
}

QPushButton* makeAddPaymentMethodButton(QWidget* parent, QComboBox* methods, QList<bool>* onCredit, CreditSide side)
{
    QPushButton* b = plusButton(parent, QStringLiteral("SpeedButton_fkfs"), QStringLiteral("添加付款方式"));
    QObject::connect(b, &QPushButton::clicked, parent, [parent, methods, onCredit, side] {
        TF_Set_SettlementAdd editor(parent->window());
        editor.zt = 1;
        if (editor.exec() != QDialog::Accepted) return;
        const QString name = editor.Edit1->text().trimmed();
        // An existing entry with the same text is reused, so saving a known name adds no
        // duplicate.
        int at = methods->findText(name);
        if (at < 0) {
            methods->addItem(name);
            at = methods->count() - 1;
        }
        if (onCredit) {
            // With 51 flags and the new method at position 51, the list grows to 52 and the gap is
            // filled with false.
            if (onCredit->size() <= at) onCredit->resize(at + 1, false);
            (*onCredit)[at] = (side == CreditSide::Sale ? editor.CheckBox2 : editor.CheckBox1)->isChecked();
        }
        // Chosen after its flag is in place: the box's change runs the payment rule with it, also
        // when the same entry was already chosen.
        if (methods->currentIndex() == at) methods->setCurrentIndex(-1);
        methods->setCurrentIndex(at);
    });
    return b;
}

void loadPaymentMethods(QComboBox* methods, QList<bool>& onCredit, CreditSide side)
{
    // Positions start as not on credit, so a flag from an earlier load cannot linger.
    onCredit = QList<bool>(51, false);
    Load_Settlement(methods, onCredit, side == CreditSide::Sale ? 1 : 0);
}

bool creditMethodChosen(const QComboBox* methods, const QList<bool>& onCredit)
{
    const int i = methods->currentIndex();
    // No choice (-1) and a position beyond the list both count as not on credit.
    return i >= 0 && i < onCredit.size() && onCredit[i];
}

void addCellButton(DataGrid* grid, const QString& fieldName, const QString& text, std::function<void(int row)> action)
{
    const int column = grid->columnOf(fieldName);
    // A field the grid does not show is skipped quietly.
    if (column < 0) return;
    auto* buttons = static_cast<CellButtons*>(
        grid->findChild<QObject*>(QStringLiteral("qm_cellButtons"), Qt::FindDirectChildrenOnly));
    if (!buttons) buttons = new CellButtons(grid);
    // A second call for the same column replaces its text and action.
    buttons->buttons.insert(column, {text, std::move(action)});
    // The delegate needs the same text as the filter, because the button's width comes from it.
    delegateOf(grid, column)->buttonText = text;
}

void useAsContextMenu(DataGrid* grid, QMenu* menu)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport does the
    // mapping.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

void roundLineEdits(DataGrid* grid, DataSet& lines)
{
    for (const char* f : {"dj", "sl", "dzl"}) {
        const int column = grid->columnOf(QString::fromLatin1(f));
        if (column >= 0) delegateOf(grid, column)->lines = &lines;
    }
}

}   // namespace qm::documents
