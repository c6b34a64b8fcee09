/*
 * Keeps the checked state in an item model and derives the combo box's text from it. Mouse clicks
 * and the space key arrive through eventFilter and go to setChecked; the changed item then makes
 * the model signal, which refreshes the text and emits checkedTextChanged. Bulk updates block the
 * model's signals and refresh once at the end. The checklist functions convert between a list of
 * options and the bracketed text.
 */
#include "core/forms/CheckListCombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace qm {

namespace checklist {

// Options A and B,C give [A,"B,C"], and an option 5" is written as "5""".
QString join(const QStringList& checked)
{
    if (checked.isEmpty()) return {};
    QStringList parts;
    parts.reserve(checked.size());
    for (const QString& entry : checked) {
        if (entry.contains(QLatin1Char(',')) || entry.contains(QLatin1Char('"'))) {
            QString quoted = entry;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << entry;
        }
    }
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QStringList split(const QString& text)
{
    QString inner = text.trimmed();
    if (inner.startsWith(QLatin1Char('['))) inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char(']'))) inner.chop(1);
    QStringList out;
    // Without this return the loop below would report one empty entry for an empty list.
    if (inner.isEmpty()) return out;
    QString entry;
    int i = 0;
    const int n = inner.size();
    // Running up to and including n yields the empty entry after a final comma: "[A,]" gives "A"
    // and "". For "[A]", i is already 2 after the first entry, past n = 1, and the loop ends.
    while (i <= n) {
        entry.clear();
        if (i < n && inner[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (inner[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one literal quote and reading goes on; a single
                    // one closes the quoted part.
                    if (i + 1 < n && inner[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += inner[i++];
            }
            // Anything between the closing quote and the next comma belongs to the entry.
            while (i < n && inner[i] != QLatin1Char(',')) entry += inner[i++];
        } else {
            while (i < n && inner[i] != QLatin1Char(',')) entry += inner[i++];
        }
        out << entry;
        ++i;   // past the comma (or the end)
    }
    return out;
}

}   // namespace checklist

CheckListCombo::CheckListCombo(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    // Being editable gives the combo a line edit that can show text matching no single item. The
    // line edit exists only after this call, and read-only then stops typing.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A click in the list ticks the option and leaves the list open for the next one.
    view()->viewport()->installEventFilter(this);
    // Key presses go to the view itself and mouse events to its viewport, so both need the filter.
    view()->installEventFilter(this);
    // A change of current item makes QComboBox show that item's text, so the checked text is put
    // back.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { showText(); });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this] {
        showText();
        emit checkedTextChanged(checkedText());
    });
}

// Checks carry over by exact option text; a checked option missing from the new list is dropped.
// Unlike setCheckedText, this does not emit checkedTextChanged.
void CheckListCombo::setOptions(const QStringList& options)
{
    // Has to be read before clear() discards the items.
    const QStringList checked = checkedOptions();
    const QSignalBlocker block(m_model);
    m_model->clear();
    for (const QString& option : options) {
        auto* item = new QStandardItem(option);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(option) ? Qt::Checked : Qt::Unchecked);
        m_model->appendRow(item);
    }
    setCurrentIndex(-1);
    showText();
}

QStringList CheckListCombo::options() const
{
    QStringList out;
    for (int i = 0; i < m_model->rowCount(); ++i) out << m_model->item(i)->text();
    return out;
}

// The result follows list order, not the order in the text: "[C,A]" on options A, B, C reads back
// as "[A,C]". Unknown entries go to the end of the list. checkedTextChanged is emitted once, even
// if nothing changed.
void CheckListCombo::setCheckedText(const QString& text)
{
    const QStringList wanted = checklist::split(text);
    {
        const QSignalBlocker block(m_model);
        for (int i = 0; i < m_model->rowCount(); ++i)
            m_model->item(i)->setCheckState(wanted.contains(m_model->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
        const QStringList offered = options();
        for (const QString& entry : wanted) {
            if (offered.contains(entry)) continue;
            auto* item = new QStandardItem(entry);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            m_model->appendRow(item);
        }
    }
    showText();
    emit checkedTextChanged(checkedText());
}

QString CheckListCombo::checkedText() const { return checklist::join(checkedOptions()); }

QStringList CheckListCombo::checkedOptions() const
{
    QStringList out;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->item(i)->checkState() == Qt::Checked) out << m_model->item(i)->text();
    return out;
}

bool CheckListCombo::isChecked(int index) const
{
    // item() returns null for an index outside the list, which counts as unchecked here and is
    // ignored in setChecked.
    const QStandardItem* item = m_model->item(index);
    return item && item->checkState() == Qt::Checked;
}

void CheckListCombo::setChecked(int index, bool checked)
{
    if (QStandardItem* item = m_model->item(index)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Signals are not blocked here, so clearing three checked options emits checkedTextChanged three
// times, with the shrinking text.
void CheckListCombo::clearChecks()
{
    for (int i = 0; i < m_model->rowCount(); ++i) setChecked(i, false);
}

bool CheckListCombo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const QModelIndex index = view()->indexAt(me->position().toPoint());
        if (index.isValid()) setChecked(index.row(), !isChecked(index.row()));
        // Consuming the release keeps QComboBox from selecting the row and closing the list, also
        // when the click hit no row.
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Space) {
            const QModelIndex index = view()->currentIndex();
            if (index.isValid()) setChecked(index.row(), !isChecked(index.row()));
            // Consumed so that the view cannot act on the same key press as well.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CheckListCombo::showText()
{
    const QString text = checkedText();
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    // Shows a long text from its beginning; the tooltip carries it in full.
    lineEdit()->setCursorPosition(0);
    setToolTip(text);
}

CheckListCombo* makeCheckListCombo(QWidget* parent, const QString& name)
{
    auto* combo = new CheckListCombo(parent);
    combo->setObjectName(name);
    return combo;
}

}   // namespace qm
