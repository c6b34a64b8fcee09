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
class QWidget;

namespace qm {

class FormBase : public QDialog {
    Q_OBJECT
public:
    // formName becomes the objectName (F_Account, F_Login, ...): ini sections and tests find
    // the form by it. caption is the window title the operator sees.
    explicit FormBase(const QString& formName, const QString& caption = {},
                      QWidget* parent = nullptr);
    ~FormBase() override;

    QString formName() const { return objectName(); }

    // Docked: an ordinary child widget inside a tab; Esc then does nothing by itself
    // (the tab's owner decides), the other keys work as in a dialog.
    void setDocked(bool docked);
    bool isDocked() const { return m_docked; }

    // Enter on an item of the chain moves focus to the next enabled, visible item.
    // When the focused item is a button, Enter clicks it. Enter on the last item clicks
    // finalButton when one is given (e.g. "确定"); otherwise it stays on the last item.
    void setEnterChain(const QList<QWidget*>& chain, QAbstractButton* finalButton = nullptr);
    QList<QWidget*> enterChain() const;

    // Last choices in SysSetup.ini: section = form name, key = control objectName.
    // Combo: shown text; check box: "1"/"0"; radio group: index; edit/date: text.
    // A control with no stored value keeps what it has.
    void loadLastChoices(const QList<QWidget*>& controls) const;
    void saveLastChoices(const QList<QWidget*>& controls) const;

    // Whether the key the form saw last was handled by the key preview (for tests).
    bool lastKeyHandled() const { return m_lastKeyHandled; }

protected:
    // Key hooks; return true when the key was used. The defaults: onEscape() rejects
    // (undocked only), onF5() does nothing, F8/F9/F10 do nothing.
    virtual bool onEscape();
    virtual bool onF5();
    virtual bool onF8();
    virtual bool onF9();
    virtual bool onF10();
    // Enter/Return outside a multi-line editor; the default walks the enter chain.
    virtual bool onEnter(QWidget* focused);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool walkChain(QWidget* from);

    QList<QPointer<QWidget>> m_chain;
    QPointer<QAbstractButton> m_finalButton;
    bool m_docked = false;
    bool m_lastKeyHandled = false;
};

// The one reader/writer of a control's "shown text or state" for the ini.
QString controlState(const QWidget* control);
bool setControlState(QWidget* control, const QString& value);

} // namespace qm
