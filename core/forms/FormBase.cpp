#include "core/forms/FormBase.h"

#include "core/forms/Widgets.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <optional>

namespace qm {

namespace {

bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Keys the form looks at before the focused control does.
bool isPreviewKey(int key)
{
    return key == Qt::Key_Escape || isEnterKey(key) || key == Qt::Key_F5 || key == Qt::Key_F8 || key == Qt::Key_F9
        || key == Qt::Key_F10;
}

// The form a key belongs to is the nearest FormBase above the focused control within its
// window: a docked list form inside another form answers its own keys.
FormBase* owningForm(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<FormBase*>(w)) return f;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

// Enter breaks the line in a multi-line text; Enter and Esc in a grid's cell editor end or
// cancel the cell's edit. Everywhere else they are the form's.
bool keyBelongsToControl(QWidget* receiver, const QWidget* form, int key)
{
    if (isEnterKey(key)) {
        if (auto* te = qobject_cast<QTextEdit*>(receiver); te && !te->isReadOnly()) return true;
        if (auto* pe = qobject_cast<QPlainTextEdit*>(receiver); pe && !pe->isReadOnly()) return true;
    }
    if (isEnterKey(key) || key == Qt::Key_Escape)
        for (QWidget* w = receiver->parentWidget(); w && w != form; w = w->parentWidget())
            if (qobject_cast<QAbstractItemView*>(w)) return true;
    return false;
}

bool isPushLikeButton(QWidget* w)
{
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w);
}

std::optional<bool> parseIniBool(const QString& text)
{
    // As the Windows profile functions read a Boolean: a number, non-zero = true.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok) return n != 0;
    if (text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

}   // namespace

FormBase::FormBase(const QString& formName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(formName);
    if (!caption.isEmpty()) setWindowTitle(caption);
    qApp->installEventFilter(this);
}

FormBase::~FormBase() { qApp->removeEventFilter(this); }

void FormBase::setDocked(bool docked)
{
    if (docked == m_docked) return;
    m_docked = docked;
    setWindowFlags(docked ? Qt::Widget : Qt::Dialog);
}

void FormBase::setEnterChain(const QList<QWidget*>& chain, QAbstractButton* finalButton)
{
    m_chain.clear();
    for (QWidget* w : chain) m_chain << QPointer<QWidget>(w);
    m_finalButton = finalButton;
}

QList<QWidget*> FormBase::enterChain() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_chain)
        if (w) out << w.data();
    return out;
}

void FormBase::setVisible(bool visible)
{
    // No push button turns into an implicit default: Enter means what the form says.
    if (visible && !m_docked)
        for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    QDialog::setVisible(visible);
}

bool FormBase::onEscape()
{
    if (m_docked) emit closeRequested();
    else reject();
    return true;
}

bool FormBase::onF5() { return false; }
bool FormBase::onF8() { return false; }
bool FormBase::onF9() { return false; }
bool FormBase::onF10() { return false; }

bool FormBase::onEnter(QWidget* focused)
{
    if (isPushLikeButton(focused)) {
        auto* b = static_cast<QAbstractButton*>(focused);
        if (b->isEnabled()) b->click();
        return true;
    }
    return walkChain(focused);
}

bool FormBase::walkChain(QWidget* from)
{
    int at = -1;
    for (int i = 0; i < m_chain.size() && at < 0; ++i) {
        QWidget* w = m_chain[i];
        if (w && (w == from || w->isAncestorOf(from))) at = i;
    }
    if (at < 0) return false;
    for (int i = at + 1; i < m_chain.size(); ++i) {
        QWidget* w = m_chain[i];
        if (w && w->isEnabled() && w->isVisibleTo(this) && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::TabFocusReason);   // tab reason: an edit's text comes up selected
            return true;
        }
    }
    if (m_finalButton && m_finalButton->isEnabled() && m_finalButton->isVisibleTo(this)) m_finalButton->click();
    return true;
}

bool FormBase::previewKey(QWidget* receiver, QKeyEvent* event)
{
    const int key = event->key();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (keyBelongsToControl(receiver, this, key)) return false;
    switch (key) {
    case Qt::Key_Escape:
        return onEscape();
    case Qt::Key_F5:
        return onF5();
    case Qt::Key_F8:
        return onF8();
    case Qt::Key_F9:
        return onF9();
    case Qt::Key_F10:
        return onF10();
    default:
        return isEnterKey(key) && onEnter(receiver);
    }
}

bool FormBase::forwardKey(QKeyEvent* event)
{
    QWidget* target = focusWidget() ? focusWidget() : this;
    if (isPreviewKey(event->key()) && previewKey(target, event)) return true;
    event->ignore();
    QCoreApplication::sendEvent(this, event);
    return event->isAccepted();
}

bool FormBase::eventFilter(QObject* watched, QEvent* event)
{
    // Seen at the application, so the form looks first, whatever control has the key.
    // A key its control leaves alone travels up the parents and passes here again at each;
    // only its first stop counts.
    // A new key announces itself (shortcut check) or ends the last one (release) first, so
    // the same event object seen again without either is the last key on its way up.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease) m_keySeen = nullptr;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* ke = static_cast<QKeyEvent*>(event);
        auto* receiver = static_cast<QWidget*>(watched);
        const bool travelling = ke == m_keySeen && ke->timestamp() == m_keySeenAt && m_keyStop && receiver != m_keyStop
            && receiver->isAncestorOf(m_keyStop);
        m_keySeen = ke;
        m_keySeenAt = ke->timestamp();
        m_keyStop = receiver;
        if (!travelling && isPreviewKey(ke->key()) && owningForm(receiver) == this && previewKey(receiver, ke))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormBase::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Esc and click an implicit default on Enter; both are the
    // preview's business here.
    if (event->key() == Qt::Key_Escape || isEnterKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBase::loadLastChoices(const QList<QWidget*>& controls) const
{
    const IniFile ini = IniFile::sysSetup();
    for (QWidget* c : controls) {
        if (!c || c->objectName().isEmpty()) continue;
        if (ini.valueExists(formName(), c->objectName()))
            setControlState(c, ini.readString(formName(), c->objectName()));
    }
}

void FormBase::saveLastChoices(const QList<QWidget*>& controls) const
{
    IniFile ini = IniFile::sysSetup();
    for (QWidget* c : controls) {
        if (!c || c->objectName().isEmpty()) {
            qWarning("FormBase %s: a last-choice control has no objectName", qPrintable(formName()));
            continue;
        }
        const QString state = controlState(c);
        if (!state.isNull()) ini.writeString(formName(), c->objectName(), state);
    }
}

QString controlState(const QWidget* control)
{
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* c = qobject_cast<const QCheckBox*>(control))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* r = qobject_cast<const QRadioButton*>(control))
        return r->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* g = qobject_cast<const RadioGroup*>(control)) return QString::number(g->itemIndex());
    if (auto* d = qobject_cast<const QDateEdit*>(control)) return fmt::date(d->date());
    if (auto* t = qobject_cast<const QTimeEdit*>(control)) return fmt::time(t->time());
    if (auto* dt = qobject_cast<const QDateTimeEdit*>(control)) return fmt::dateTime(dt->dateTime());
    if (auto* s = qobject_cast<const QSpinBox*>(control)) return QString::number(s->value());
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text().isNull() ? QString(QLatin1String("")) : e->text();
    return {};
}

bool setControlState(QWidget* control, const QString& value)
{
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        const int i = c->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0) c->setCurrentIndex(i);
        else if (c->isEditable()) c->setEditText(value);
        else return false;   // a drop-down list shows only what its list holds
        return true;
    }
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        const std::optional<bool> on = parseIniBool(value);
        if (!on) return false;
        static_cast<QAbstractButton*>(control)->setChecked(*on);
        return true;
    }
    if (auto* g = qobject_cast<RadioGroup*>(control)) {
        bool ok = false;
        const int i = value.trimmed().toInt(&ok);
        if (!ok || i < -1 || i >= g->items().size()) return false;
        g->setItemIndex(i);
        return true;
    }
    if (auto* d = qobject_cast<QDateEdit*>(control)) {
        const std::optional<QDate> date = fmt::parseDate(value.trimmed());
        if (!date) return false;
        d->setDate(*date);
        return true;
    }
    if (auto* t = qobject_cast<QTimeEdit*>(control)) {
        const std::optional<QTime> time = fmt::parseTime(value.trimmed());
        if (!time) return false;
        t->setTime(*time);
        return true;
    }
    if (auto* dt = qobject_cast<QDateTimeEdit*>(control)) {
        const std::optional<QDateTime> v = fmt::parseDateTime(value.trimmed());
        if (!v) return false;
        dt->setDateTime(QDateTime(v->date(), v->time()));   // as shown, no zone shift
        return true;
    }
    if (auto* s = qobject_cast<QSpinBox*>(control)) {
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok) return false;
        s->setValue(n);
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        if (const QValidator* v = e->validator()) {
            QString text = value;
            int pos = 0;
            if (v->validate(text, pos) == QValidator::Invalid) return false;
        }
        e->setText(value);
        return true;
    }
    return false;
}

}   // namespace qm
