/*
 * Implements small Qt edit controls that bring their own caption label, share a flat style and can
 * move the focus on when Enter is pressed. The caption is a sibling of its control, not a child,
 * and keeps up with it through an event filter that calls place() again after moves and resizes. A
 * form that lays the label out itself switches this off with setManaged(true). The integer edit
 * keeps its number as plain text: Value() parses it, setValue() clamps it, and typed text meets
 * the limits when the focus leaves.
 */
#include "pos/printing/tr/TRControls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>

namespace qm::pos {

namespace {

// Accepts Enter on the main keys and on the number pad, which adds KeypadModifier. With Ctrl,
// Shift or Alt held it is not a plain Enter and goes the normal way.
bool isEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier);
}

QString rgb(QRgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

}   // namespace

// ---- the bound label

TTRBoundLabel::TTRBoundLabel(QWidget* owner, int topOffset)
    : QLabel(owner->parentWidget()), m_owner(owner), m_topOffset(topOffset)
{
    // The label stands on the owner's parent, so that parent's background has to show through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The filter is the label's source of news about its owner; without it the caption would stay
    // where it was first placed.
    owner->installEventFilter(this);
    setBuddy(owner);
}

void TTRBoundLabel::setPosition(TLabelPosition p)
{
    m_position = p;
    place();
}

void TTRBoundLabel::setManaged(bool managed)
{
    m_managed = managed;
    place();
}

// Example for an owner at (100, 40), 60 high, and a label of 40 x 16. lpTop puts it at (100, 20),
// since 40 - 16 - 4 = 20. lpLeft puts it at x = 100 - 40 - 8 = 52, with y = 40 + (60 - 16) / 2 =
// 62 when centred, or y = 44 with a top offset of 4.
void TTRBoundLabel::place()
{
    // m_owner is a QPointer and turns null when the owner is destroyed, so a late call does
    // nothing.
    if (m_managed || !m_owner) return;
    // The size must fit the current text first, because both positions are worked out from the
    // label's own width or height.
    adjustSize();
    const QRect r = m_owner->geometry();
    if (m_position == lpTop) move(r.left(), r.top() - height() - 4);
    else move(r.left() - width() - 8, m_topOffset >= 0 ? r.top() + m_topOffset : r.top() + (r.height() - height()) / 2);
}

bool TTRBoundLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Polish:
            place();
            break;
        case QEvent::Show:
            // A managed label is left alone here, so one that a form has hidden stays hidden when
            // its owner appears.
            if (!m_managed) setVisible(true);
            place();
            break;
        case QEvent::Hide:
            if (!m_managed) setVisible(false);
            break;
        case QEvent::EnabledChange:
            setEnabled(m_owner->isEnabled());
            break;
        case QEvent::ParentChange:
            if (!m_managed) {
                // setParent() hides a widget, so the visibility has to be set again afterwards.
                setParent(m_owner->parentWidget());
                setVisible(m_owner->isVisible());
            }
            place();
            break;
        case QEvent::LayoutDirectionChange:
            setLayoutDirection(m_owner->layoutDirection());
            break;
        default:
            break;
        }
    }
    // The base filter lets the event through, so the owner still handles it.
    return QLabel::eventFilter(watched, event);
}

void TTRBoundLabel::mousePressEvent(QMouseEvent* event)
{
    if (m_owner && m_owner->isEnabled()) m_owner->setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

// ---- the captioned base

TRCaptioned::TRCaptioned(QWidget* self, int topOffset) : m_label(new TTRBoundLabel(self, topOffset)) {}

QString TRCaptioned::Caption() const { return m_label->text(); }

void TRCaptioned::setCaption(const QString& caption)
{
    m_label->setText(caption);
    // A new text changes the label's width, and a caption on the left must keep its right edge 8
    // px from the control.
    m_label->place();
}

// className is the type selector of a Qt style sheet, where the :: of a namespace is written as
// --. A name that does not match the class exactly leaves the control without this style.
void TRCaptioned::applyFlat(QWidget* self, const char* className, bool flated)
{
    const QString cls = QString::fromLatin1(className);
    if (flated)
        self->setStyleSheet(QStringLiteral("%1 { border: 1px solid %2; background: white; padding: 1px; }"
                                           "%1:focus { background: %3; }"
                                           "%1:disabled { background: palette(window); }")
                                .arg(cls, rgb(kTRBorderColour), rgb(kTRFocusColour)));
    else self->setStyleSheet(QStringLiteral("%1 { border: none; background: %2; }").arg(cls, rgb(kTRFocusColour)));
}

// ---- the integer edit

TTRIntEdit::TTRIntEdit(QWidget* parent) : QLineEdit(parent), TRCaptioned(this)
{
    TabOnEnter = true;
    const auto button = [this](Qt::ArrowType arrow) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRaise(true);
        // Clicking a spin button must not take the focus from the edit, or focusOutEvent would run
        // between the clicks.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        // Holding a button down repeats its click after 400 ms and then every 100 ms.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
        return b;
    };
    m_up = button(Qt::UpArrow);
    m_down = button(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &TTRIntEdit::UpClick);
    connect(m_down, &QToolButton::clicked, this, &TTRIntEdit::DownClick);
    setFlated(true);
    setValue(0);
    // Needs both buttons to exist, since placeButtons() uses the pointers unchecked.
    placeButtons();
}

int TTRIntEdit::clamp(int v) const
{
    if (m_min == m_max) return v;
    // std::clamp requires low <= high, so the limits are sorted first and may be given in either
    // order. With 1 and 99, 0 becomes 1 and 120 becomes 99.
    return std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
}

// The parsed number is not clamped: with a maximum of 99, a typed 150 reads as 150 until the focus
// leaves. Text too large for an int counts as no number.
int TTRIntEdit::Value() const
{
    bool ok = false;
    const int v = text().trimmed().toInt(&ok);
    return ok ? v : m_min;
}

void TTRIntEdit::setValue(int v) { setText(QString::number(clamp(v))); }

// Steps from the parsed text and lets setValue() stop at the limit: at a maximum of 99, 99 + 1
// stays 99.
void TTRIntEdit::UpClick()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    setValue(Value() + Increment);
}

void TTRIntEdit::DownClick()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    setValue(Value() - Increment);
}

void TTRIntEdit::setShowButton(bool show)
{
    m_showButton = show;
    placeButtons();
}

void TTRIntEdit::setFlated(bool flated)
{
    m_flated = flated;
    applyFlat(this, "qm--pos--TTRIntEdit", flated);
    setMinimumHeight(fontMetrics().height() + 8);
}

void TTRIntEdit::placeButtons()
{
    m_up->setVisible(m_showButton);
    m_down->setVisible(m_showButton);
    const int w = m_showButton ? 17 : 0;
    // The right margin keeps the text from running under the buttons; without buttons it goes back
    // to 0.
    setTextMargins(0, 0, w, 0);
    if (!m_showButton) return;
    // At a height of 25 half is 12: the upper button covers y 1 to 11 and the lower one 12 to 23,
    // so the odd pixel goes to the lower one and a pixel stays free at both edges.
    const int half = height() / 2;
    m_up->setGeometry(width() - w - 1, 1, w, half - 1);
    m_down->setGeometry(width() - w - 1, half, w, height() - half - 1);
}

void TTRIntEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void TTRIntEdit::keyPressEvent(QKeyEvent* event)
{
    if (TabOnEnter && isEnter(event)) {
        // Returning here keeps the key from the line edit and from the dialog around it.
        focusNextChild();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Up) return UpClick();
        if (event->key() == Qt::Key_Down) return DownClick();
    }
    const QString t = event->text();
    // Filters single printable characters. Backspace, arrows and shortcuts carry no printable text
    // and pass on to QLineEdit.
    if (t.size() == 1 && t[0].isPrint()) {
        const QChar c = t[0];
        const QString decimal = QLocale().decimalPoint();
        if (!c.isDigit() && c != u'+' && c != u'-' && QString(c) != decimal) {
            QApplication::beep();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TTRIntEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (AutoSelect) selectAll();
}

void TTRIntEdit::focusOutEvent(QFocusEvent* event)
{
    if (text().trimmed().isEmpty()) {
        // Clamped like other values, so with limits of 1 to 99 an emptied field shows 1.
        setValue(0);
    } else {
        const int v = Value();
        // A limit of 0 counts as not set here. With limits of 1 and 99, a typed 150 becomes 99 on
        // leaving.
        if (m_max != 0 && v > m_max) setValue(m_max);
        else if (m_min != 0 && v < m_min) setValue(m_min);
    }
    QLineEdit::focusOutEvent(event);
}

// ---- the memo

TTRMemo::TTRMemo(QWidget* parent) : QPlainTextEdit(parent), TRCaptioned(this, 4)
{
    resize(336, 60);
    applyFlat(this, "qm--pos--TTRMemo", true);
}

// An empty memo gives a list with one empty string, not an empty list.
QStringList TTRMemo::Lines() const { return toPlainText().split(u'\n'); }

// ---- the drop-down list

TTRComboBox::TTRComboBox(QWidget* parent) : QComboBox(parent), TRCaptioned(this)
{
    resize(120, sizeHint().height());
    setStyleSheet(QStringLiteral("qm--pos--TTRComboBox { border: 1px solid %1; background: white; padding: 1px 4px; }"
                                 "qm--pos--TTRComboBox:focus { background: %2; }")
                      .arg(rgb(kTRBorderColour), rgb(kTRFocusColour)));
}

void TTRComboBox::Add(const QString& text)
{
    // Splits at the first "&": "A&B&C" shows A and keeps "B&C" as its code. The indexes of the
    // items and ItemsEx match as long as each entry added carries a code.
    const qsizetype amp = text.indexOf(u'&');
    if (amp < 0) {
        addItem(text);
        return;
    }
    addItem(text.left(amp));
    ItemsEx << text.mid(amp + 1);
}

// Use this instead of QComboBox::clear(), which would leave the old codes in ItemsEx.
void TTRComboBox::Clear()
{
    clear();
    ItemsEx.clear();
}

void TTRComboBox::FindItem(const QString& text) { setCurrentIndex(findText(text, Qt::MatchExactly)); }

void TTRComboBox::keyPressEvent(QKeyEvent* event)
{
    // While the list is open, Enter belongs to it and picks the entry.
    if (TabOnEnter && isEnter(event) && !view()->isVisible()) {
        focusNextChild();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// ---- the label

TTRLabel::TTRLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Hides QLabel::setText(), which is not virtual, so a call through a QLabel pointer emits no
// OnChange. Setting the same text again emits nothing either.
void TTRLabel::setText(const QString& text)
{
    if (text == QLabel::text()) return;
    QLabel::setText(text);
    emit OnChange();
}

void TTRLabel::enterEvent(QEnterEvent* event)
{
    if (HotLink) {
        // Kept for leaveEvent(), which puts it back; a style set while the mouse is over the label
        // is lost then.
        m_normalStyle = styleSheet();
        setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(HotColor.name()));
        setCursor(Qt::PointingHandCursor);
    }
    emit OnMouseEnter();
    QLabel::enterEvent(event);
}

void TTRLabel::leaveEvent(QEvent* event)
{
    if (HotLink) {
        setStyleSheet(m_normalStyle);
        unsetCursor();
    }
    emit OnMouseLeave();
    QLabel::leaveEvent(event);
}

void TTRLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts as a click if the button is released over the label; dragging off it first cancels
    // the click.
    if (rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}   // namespace qm::pos
