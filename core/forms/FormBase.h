#pragma once
// The base of every dialog and document form. Key preview in one place: Esc cancels, F5
// saves or confirms, Enter walks the field chain the form declares, F8/F9/F10 reach document
// forms. A list form docked in the main window's tabs uses the same class as a plain child
// widget (setDocked(true)).
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace qm {

class FormBase : public QDialog {
    Q_OBJECT
public:
    // formName becomes the objectName (F_Account, F_Login, ...): ini sections and tests find
    // the form by it. caption is the window title the operator sees.
    explicit FormBase(const QString& formName, const QString& caption = {}, QWidget* parent = nullptr);
    ~FormBase() override;

    QString formName() const { return objectName(); }

    // Docked: an ordinary child widget inside a tab. Esc then asks the tab's owner to close
    // it (closeRequested) instead of ending a modal loop.
    void setDocked(bool docked);
    bool isDocked() const { return m_docked; }

    // Enter on an item of the chain moves focus to the next enabled, visible item; Enter on
    // a focused button clicks it. Enter on the last item clicks finalButton when one is given
    // (the sign-in's password box signs in); otherwise focus stays there.
    void setEnterChain(const QList<QWidget*>& chain, QAbstractButton* finalButton = nullptr);
    QList<QWidget*> enterChain() const;

    // Last choices in SysSetup.ini: section = form name, key = control objectName, value as
    // controlState() gives it. A control without a stored value keeps what it shows.
    void loadLastChoices(const QList<QWidget*>& controls) const;
    void saveLastChoices(const QList<QWidget*>& controls) const;

    // The main window hands the keys of its active tab to the docked form here, whatever has
    // the focus: the preview first, then the form's own keyPressEvent. True when used.
    bool forwardKey(QKeyEvent* event);

    void setVisible(bool visible) override;

signals:
    void closeRequested();

protected:
    // Key hooks; return true when the key was used (it then goes no further).
    // onEscape(): reject() in a dialog, closeRequested() when docked.
    virtual bool onEscape();
    virtual bool onF5();
    virtual bool onF8();
    virtual bool onF9();
    virtual bool onF10();
    // Enter/Return outside a multi-line editor or a grid's cell editor; the default clicks
    // a focused button or walks the enter chain.
    virtual bool onEnter(QWidget* focused);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QWidget* receiver, QKeyEvent* event);
    bool walkChain(QWidget* from);

    // The key event last seen and where: tells its first stop from its way up the parents.
    const QKeyEvent* m_keySeen = nullptr;
    quint64 m_keySeenAt = 0;
    QPointer<QWidget> m_keyStop;

    QList<QPointer<QWidget>> m_chain;
    QPointer<QAbstractButton> m_finalButton;
    bool m_docked = false;
};

// The one reader/writer of a control's "shown text or state" for the ini: combo box text,
// check box and radio button "1"/"0", radio group index, date "yyyy-mm-dd", edit text.
// setControlState returns false (and changes nothing) when the value does not fit.
QString controlState(const QWidget* control);
bool setControlState(QWidget* control, const QString& value);

}   // namespace qm
