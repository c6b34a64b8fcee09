/*
 * Builds the common frame of the settings lists: a grid over CDS with a row of buttons below. A
 * subclass sets its columns and buttons and then calls load, which binds the grid at the first
 * successful read. addButton files each action under its function key, where the double click,
 * keyPressEvent and onF5 look it up.
 */
#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

QHBoxLayout* saveExitRow(QWidget* parent, QPushButton*& save, QPushButton*& exit, QWidget* left)
{
    auto* row = new QHBoxLayout;
    if (left) row->addWidget(left);
    row->addStretch(1);
    save = makeButton(parent, QStringLiteral("Button1"), QStringLiteral("保存(F5)"));
    exit = makeButton(parent, QStringLiteral("Button2"), QStringLiteral("退出(Esc)"));
    row->addWidget(save);
    row->addWidget(exit);
    return row;
}

ListForm::ListForm(const QString& formName, const QString& caption, QWidget* parent)
    : FormBase(formName, caption, parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    m_body = new QVBoxLayout(this);
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_body->addWidget(DBGrid1, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_body->addLayout(m_buttons);
    // F3 is looked up at the click, so a subclass can add that button later; without one a double
    // click does nothing.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (const auto f = m_keys.constFind(Qt::Key_F3); f != m_keys.cend()) (*f)();
    });
}

// The grid lets go of the rows before they go: the children outlive the members.
ListForm::~ListForm() { DBGrid1->setDataSet(nullptr); }

bool ListForm::load(const QString& sql)
{
    if (!Select_SQL(sql, CDS)) return false;
    // Bound once: later reads refill CDS under the same grid and leave its columns alone.
    if (!DBGrid1->dataSet()) {
        DBGrid1->setDataSet(&CDS, m_columns);
        SetDBGrid(DBGrid1);
    }
    return true;
}

QString ListForm::current(const QString& field) const
{
    if (!hasRows()) return {};
    const int i = CDS.fieldIndex(field);
    return i < 0 ? QString() : CDS.value(i).toString();
}

QPushButton* ListForm::addButton(const QString& name, const QString& caption, int key, std::function<void()> action)
{
    QPushButton* b = makeButton(this, name, caption);
    b->setMinimumWidth(90);
    m_buttons->addWidget(b);
    // The connection copies the action before the table takes it by move; the other way round the
    // button could get an empty function.
    connect(b, &QPushButton::clicked, this, action);
    if (key) m_keys.insert(key, std::move(action));
    return b;
}

bool ListForm::onF5()
{
    const auto f = m_keys.constFind(Qt::Key_F5);
    if (f == m_keys.cend()) return FormBase::onF5();
    (*f)();
    return true;
}

void ListForm::keyPressEvent(QKeyEvent* event)
{
    // A key with Shift, Ctrl or Alt held goes to the base class, as does one without an entry.
    if (event->modifiers() == Qt::NoModifier)
        if (const auto f = m_keys.constFind(event->key()); f != m_keys.cend()) {
            event->accept();
            (*f)();
            return;
        }
    FormBase::keyPressEvent(event);
}

}   // namespace qm
