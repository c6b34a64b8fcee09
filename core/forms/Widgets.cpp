/*
 * Implements the form controls that need behaviour of their own, and the factories that configure
 * them and the plain Qt ones. A numeric box filters each edit through its validator, may replace
 * an unfinished text when it loses focus, and converts the text only when value() or money() is
 * asked. Radio options and status panes are both addressed by index through one lookup that yields
 * null outside the range, and their other methods build on that.
 */
#include "core/forms/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QPointer>
#include <algorithm>

namespace qm {

namespace {

// QChar::isDigit() would also accept full-width and other Unicode digits.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Qt draws a platform bullet for hidden characters; the shops' screens show "*".
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* starPasswordStyle()
{
    // The QPointer turns null when the application object deletes the style, so a later call makes
    // a new one instead of returning a dangling pointer.
    static QPointer<QStyle> style;
    if (!style) {
        style = new StarPasswordStyle;
        style->setParent(qApp);   // lives as long as the application
    }
    return style;
}

}   // namespace

NumericValidator::NumericValidator(int decimals, bool allowSign, QObject* parent)
    : QValidator(parent), m_decimals(decimals), m_allowSign(allowSign)
{}

// Scans once from left to right: sign, integer digits, point, fraction digits. Whatever is left
// unread makes the text Invalid, which blocks the keystroke. With 2 decimals "-12.50" counts 2 and
// 2 digits and is Acceptable, "1.234" fails on its third decimal, and "1-" stops at the sign with
// i = 1 of 2. "5." and ".5" both pass, since one digit on either side is enough.
QValidator::State NumericValidator::validate(QString& input, int&) const
{
    int i = 0;
    const int n = int(input.size());
    if (i < n && (input[i] == u'-' || input[i] == u'+')) {
        if (!m_allowSign) return Invalid;
        ++i;
    }
    int intDigits = 0;
    while (i < n && isAsciiDigit(input[i])) {
        ++i;
        ++intDigits;
    }
    int fracDigits = 0;
    if (i < n && input[i] == u'.') {
        // For whole numbers the point itself is refused, not just the digits after it.
        if (m_decimals == 0) return Invalid;
        ++i;
        while (i < n && isAsciiDigit(input[i])) {
            ++i;
            ++fracDigits;
        }
    }
    if (i != n) return Invalid;
    if (m_decimals > 0 && fracDigits > m_decimals) return Invalid;
    if (intDigits + fracDigits == 0) return Intermediate;
    return Acceptable;
}

NumericEdit::NumericEdit(QWidget* parent, int decimals, bool allowSign)
    : QLineEdit(parent), m_validator(new NumericValidator(decimals, allowSign, this))
{
    setValidator(m_validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double NumericEdit::value() const
{
    bool ok = false;
    const double v = text().toDouble(&ok);   // QString::toDouble is locale-independent
    return ok ? v : 0.0;
}

Currency NumericEdit::money() const { return Currency::parse(text()).value_or(Currency()); }

void NumericEdit::focusOutEvent(QFocusEvent* event)
{
    // Runs before the base handler, because QLineEdit emits editingFinished there only for
    // acceptable text. Slots on that signal thus see the replacement, not the leftover "-" or
    // empty text.
    if (!m_emptyText.isEmpty() && !hasAcceptableInput()) setText(m_emptyText);
    QLineEdit::focusOutEvent(event);
}

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    // Moving from one option to another toggles two buttons, one off and one on. Only the "on"
    // half is passed along, so listeners hear of a change once, with the new index.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) emit itemIndexChanged(id);
    });
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
}

void RadioGroup::setItems(const QStringList& items, int columns)
{
    // buttons() returns a list of its own, so removing from the group inside the loop does not
    // disturb it. Deleting a button also takes it out of the grid layout.
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    columns = std::max(1, columns);
    // Columns filled top to bottom, as the shops' radio groups lay out their items.
    const int rows = (int(items.size()) + columns - 1) / columns;
    // The row count is rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, so items 0
    // to 2 fill the first column and items 3 and 4 the second.
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // The button id is the item's index; button(), itemIndex() and the change signal all rely
        // on this.
        m_group->addButton(b, i);
        grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
}

QStringList RadioGroup::items() const
{
    QStringList out;
    // Ids run from 0 without gaps, so the first missing button marks the end.
    for (int i = 0; QRadioButton* b = button(i); ++i) out << b->text();
    return out;
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }

void RadioGroup::setItemIndex(int index)
{
    if (QRadioButton* b = button(index)) {
        // Choosing the option that is already checked toggles nothing and so emits nothing.
        b->setChecked(true);
        return;
    }
    // Unchecking the checked button of an exclusive group needs exclusivity off for a moment.
    if (QAbstractButton* checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
        // The uncheck above arrives as an "off" toggle, which the constructor's lambda drops, so
        // -1 has to be announced here. With nothing checked beforehand there is no signal.
        emit itemIndexChanged(-1);
    }
}

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(m_group->button(index)); }

StatusPanes::StatusPanes(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

int StatusPanes::addPane(int width, const QString& text)
{
    if (!m_panes.isEmpty()) {
        // Only the last pane stretches; the earlier ones keep the width they were given.
        QLabel* prev = m_panes.last();
        // removeWidget() hides the label without deleting it, hence the show() after it is added
        // again. Being the last pane, it returns to the same position, now with stretch 0.
        removeWidget(prev);
        addWidget(prev, 0);
        prev->show();
    }
    auto* label = new QLabel(text, this);
    label->setMinimumWidth(width);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(4, 0, 4, 0);
    // The width is a minimum, so a longer text can still widen the pane.
    addWidget(label, 1);
    m_panes << label;
    return int(m_panes.size()) - 1;
}

int StatusPanes::paneCount() const { return int(m_panes.size()); }

void StatusPanes::setPaneText(int index, const QString& text)
{
    // An index outside the panes is ignored here and reads back as an empty string in paneText().
    if (QLabel* l = pane(index)) l->setText(text);
}

QString StatusPanes::paneText(int index) const
{
    const QLabel* l = pane(index);
    return l ? l->text() : QString();
}

QLabel* StatusPanes::pane(int index) const { return index >= 0 && index < m_panes.size() ? m_panes[index] : nullptr; }

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& inputMask, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (!inputMask.isEmpty()) e->setInputMask(inputMask);
    e->setReadOnly(readOnly);
    return e;
}

QLineEdit* makePasswordEdit(QWidget* parent, const QString& name)
{
    QLineEdit* e = makeEdit(parent, name);
    e->setEchoMode(QLineEdit::Password);
    // setStyle() does not take ownership, which is why one application-owned style can serve all
    // password boxes.
    e->setStyle(starPasswordStyle());
    return e;
}

NumericEdit* makeNumericEdit(QWidget* parent, const QString& name, int decimals, bool allowSign)
{
    auto* e = new NumericEdit(parent, decimals, allowSign);
    e->setObjectName(name);
    return e;
}

NumericEdit* makeAmountEdit(QWidget* parent, const QString& name)
{
    NumericEdit* e = makeNumericEdit(parent, name, 2, true);
    e->setEmptyText(QStringLiteral("0.00"));
    // "0" is already an acceptable number, so leaving the untouched box keeps it; "0.00" appears
    // only once the text has been cleared or left incomplete.
    e->setText(QStringLiteral("0"));
    return e;
}

QComboBox* makeComboBox(QWidget* parent, const QString& name, ComboStyle style)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    if (style == ComboStyle::DropDown) {
        // Must come first: completer() is null until the combo is editable, and the two completer
        // lines below dereference it.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->completer()->setCaseSensitivity(Qt::CaseSensitive);
        c->completer()->setCompletionMode(QCompleter::InlineCompletion);
    }
    return c;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text, bool checked)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(checked);
    return c;
}

QRadioButton* makeRadioButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    return r;
}

RadioGroup* makeRadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                           int columns)
{
    auto* g = new RadioGroup(title, parent);
    g->setObjectName(name);
    g->setItems(items, columns);
    return g;
}

QDateEdit* makeDateEdit(QWidget* parent, const QString& name, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(name);
    // Capital MM is the month; in Qt's formats a lower-case mm means minutes.
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QString& hint)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // click one instead of reaching the form's own Enter handling.
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QToolButton* makePictureButton(QWidget* parent, const QString& name, const QIcon& icon, const QString& hint,
                               const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    if (!caption.isEmpty()) {
        b->setText(caption);
        // A tool button shows only its icon by default, so the caption needs this style to appear.
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return b;
}

QTabWidget* makePageControl(QWidget* parent, const QString& name)
{
    auto* t = new QTabWidget(parent);
    t->setObjectName(name);
    return t;
}

}   // namespace qm
