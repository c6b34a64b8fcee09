/*
 * Builds shared pieces of the money windows: a period bar with a filter box, list grids with
 * footers and menus, and the body of an entry dialog. The filter functions agree on one
 * convention, that entry 0 stands for "no filter", so refillFilter puts it there and onAll and
 * filterText test the position, not the text. The field readers answer with an empty value for an
 * absent field instead of failing. Only EntryRows keeps state, the number of its next row.
 */
#include "backoffice/cashflow/MoneyParts.h"
#include "backoffice/members/MemberListParts.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "platform/dataset/DataSet.h"
#include "core/lists/ui/ListFillers.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace qm::cashflow {

int runModal(FormBase& form) { return form.exec(); }

PeriodBar addPeriodBar(QWidget* form, QBoxLayout* layout, const QString& boxCaption, const QString& boxName)
{
    // Read once, so both pickers start from the same day even when midnight passes in between; on
    // the 17th they show the 1st and the 17th.
    const QDate today = QDate::currentDate();
    PeriodBar b{};
    b.from = makeDateEdit(form, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    b.to = makeDateEdit(form, QStringLiteral("DateTimePicker2"), today);
    b.box = makeComboBox(form, boxName);
    b.box->setMinimumWidth(160);
    b.query = commandButton(form, "Button_Query", QStringLiteral("查询"));
    // Made last because it is given both pickers and the query button, which must exist by then.
    b.more = makePeriodPresetButton(form, QStringLiteral("Button_More"), b.from, b.to, b.query);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), form));
    row->addWidget(b.from);
    row->addWidget(new QLabel(QStringLiteral("至"), form));
    row->addWidget(b.to);
    row->addSpacing(12);
    row->addWidget(new QLabel(boxCaption, form));
    row->addWidget(b.box);
    row->addWidget(b.query);
    row->addWidget(b.more);
    row->addStretch(1);
    layout->addLayout(row);
    return b;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is auto-default unless told otherwise, and Enter in an edit box
    // could then press it.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* commandRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch(1);
    return row;
}

// `menu` must not be null: the grid's own menu is handed back through it for the caller to fill.
DataGrid* moneyGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, QMenu** menu)
{
    QMenu* m = nullptr;
    DataGrid* g = members::listGrid(parent, name, data, columns, &m);
    m->clear();   // each window lists its own commands, the column chooser where it offers one
    m->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Menu"));
    *menu = m;
    return g;
}

GridColumn textColumn(const char* field, const QString& title, int width)
{
    return {QString::fromLatin1(field), title, width, true, {}, FooterKind::None, {}};
}

GridColumn moneyColumn(const char* field, const QString& title, int width, bool sum)
{
    return {QString::fromLatin1(field),
            title,
            width,
            true,
            QStringLiteral("0.00"),
            sum ? FooterKind::Sum : FooterKind::None,
            {}};
}

// Works on its own copy and overwrites the footers of the first two columns, so a sum asked for in
// the second gives way to the count. A list of fewer than two columns comes back unchanged.
QList<GridColumn> counted(QList<GridColumn> columns)
{
    if (columns.size() >= 2) {
        columns[0].footer = FooterKind::Text;
        columns[0].footerText = QStringLiteral("记录数：");
        columns[1].footer = FooterKind::Count;
    }
    return columns;
}

void addGridPage(QTabWidget* pages, DataGrid* grid, const QString& caption)
{
    auto* page = new QWidget(pages);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    grid->setParent(page);
    l->addWidget(grid);
    pages->addTab(page, caption);
}

void refillFilter(QComboBox* box, const std::optional<QStringList>& items, const QString& previous)
{
    if (!items) return;
    // Clearing, adding and choosing could each announce a changed index, and a connected slot
    // would run on a half-filled box. The final choice is silent too, so a caller that needs a new
    // query starts it itself.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(kAll);
    box->addItems(*items);
    const int at = box->findText(previous);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

bool onAll(const QComboBox* box) { return box->currentIndex() == 0; }

QString filterText(const QComboBox* box) { return onAll(box) ? QString() : box->currentText(); }

// findText gives -1 for an unlisted text, and index -1 clears the choice.
void chooseListed(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

EntryRows::EntryRows(QWidget* dialog, const QString& title)
    : m_dialog(dialog), m_outer(new QVBoxLayout(dialog)), m_box(new QGroupBox(title, dialog)),
      m_grid(new QGridLayout(m_box))
{
    m_box->setObjectName(QStringLiteral("GroupBox1"));
    m_outer->addWidget(m_box);
}

QLabel* EntryRows::add(const QString& caption, QWidget* field, QWidget* beside)
{
    auto* label = new QLabel(caption, m_box);
    m_grid->addWidget(label, m_row, 0, Qt::AlignRight);
    // Without a `beside` widget the field takes columns 1 and 2, so its right edge lines up with
    // rows that have a button.
    m_grid->addWidget(field, m_row, 1, 1, beside ? 1 : 2);
    if (beside) m_grid->addWidget(beside, m_row, 2);
    ++m_row;
    return label;
}

void EntryRows::finish(QPushButton*& save, QPushButton*& exit)
{
    // saveExitRow fills in both pointers; the captions can be set only after it.
    m_outer->addLayout(saveExitRow(m_dialog, save, exit));
    save->setText(QStringLiteral("保存"));
    exit->setText(QStringLiteral("退出"));
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
    return list;
}

QString fieldText(DataSet& ds, const char* field)
{
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? QString() : ds.value(i).toString();
}

Currency fieldMoney(DataSet& ds, const char* field)
{
    const int i = ds.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? Currency() : ds.value(i).toCurrency();
}

void showDate(QDateEdit* picker, const QString& text)
{
    try {
        picker->setDate(ChangeDateTime(text).date());
    } catch (const ConvertError&) {
        // Not a date: the picker keeps what it shows.
    }
}

QLineEdit* remarkEdit(QWidget* parent, const char* name, int size)
{
    QLineEdit* e = makeEdit(parent, QString::fromLatin1(name));
    e->setMaxLength(size);
    return e;
}

}   // namespace qm::cashflow
