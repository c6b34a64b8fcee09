/*
 * Turns sink calls into QMessageBox dialogs and override cursors. A message or question is moved
 * to the application's thread if it comes from another one; there a box is built, run, and its
 * clicked button turned back into an Answer. Both directions use kButtons: building goes from
 * Answer to Qt button and text, reading goes from Qt button to Answer. setBusy makes no such move
 * and has to be called on the application's thread.
 */
#include "core/ui/widgets/WidgetSink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QThread>

namespace qm::ui {

namespace {

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    Answer answer;
    QMessageBox::StandardButton standard;
    const char* text;
};

// Ok has to stay first, as buttonOf falls back to the first row.
const ButtonSpec kButtons[] = {
    {Answer::Ok, QMessageBox::Ok, "确定"},
    {Answer::Yes, QMessageBox::Yes, "是(&Y)"},
    {Answer::No, QMessageBox::No, "否(&N)"},
    {Answer::Cancel, QMessageBox::Cancel, "取消"},
};

// The order matters: the first answer becomes the default when the requested one is not offered.
QList<Answer> answersFor(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return {Answer::Ok};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    }
    return {Answer::Ok};
}

const ButtonSpec& buttonOf(Answer a)
{
    for (const ButtonSpec& s : kButtons)
        if (s.answer == a) return s;
    return kButtons[0];
}

QWidget* dialogParent()
{
    // A new box has to belong to the modal dialog already open, so that it stacks above it. With
    // no active window either, the result is null and the box has no parent.
    QWidget* w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

// A box shown while the hourglass is up still gets the arrow over it.
Answer run(QMessageBox& box)
{
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
    return answerOf(box, box.clickedButton());
}

// Background threads (SMS sending) report through the window thread.
template <typename F> auto onGuiThread(F f) -> decltype(f())
{
    // More than a shortcut: a blocking queued call to the caller's own thread would deadlock.
    if (QThread::currentThread() == qApp->thread()) return f();
    // Needs a result type that is not void, which is why showMessage's lambda returns an Answer
    // nobody reads.
    decltype(f()) result{};
    // f and result can be captured by reference because this thread waits until the lambda has
    // run. The wait ends only if the application's thread is processing events.
    QMetaObject::invokeMethod(
        qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

class WidgetSink final : public Sink {
public:
    void showMessage(const QString& text) override
    {
        onGuiThread([&] {
            auto box = makePlainMessage(text, dialogParent());
            return run(*box);
        });
    }

    Answer messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                      Answer defaultAnswer) override
    {
        return onGuiThread([&] {
            auto box = makeMessageBox(text, caption, icon, buttons, defaultAnswer, dialogParent());
            return run(*box);
        });
    }

    void setBusy(bool busy) override
    {
        // Shares the cursor stack with run, so each on needs exactly one off; an extra off would
        // pop a cursor set elsewhere.
        if (busy) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else QGuiApplication::restoreOverrideCursor();
    }
};

// Static, because setSink keeps the pointer without owning it.
WidgetSink g_widgetSink;

}   // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                            Answer defaultAnswer, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setIcon(toQt(icon));
    box->setTextFormat(Qt::PlainText);
    const QList<Answer> answers = answersFor(buttons);
    for (Answer a : answers) {
        const ButtonSpec& button = buttonOf(a);
        // The standard button is what answerOf recognises later; only Qt's text on it is replaced.
        QPushButton* b = box->addButton(button.standard);
        b->setText(QString::fromUtf8(button.text));
    }
    // For example, YesNo with messageBox's default argument Ok does not offer Ok, so Yes becomes
    // the default button.
    const Answer def = answers.contains(defaultAnswer) ? defaultAnswer : answers.front();
    box->setDefaultButton(buttonOf(def).standard);
    return box;
}

std::unique_ptr<QMessageBox> makePlainMessage(const QString& text, QWidget* parent)
{
    return makeMessageBox(text, QGuiApplication::applicationDisplayName(), Icon::None, Buttons::Ok, Answer::Ok, parent);
}

Answer answerOf(const QMessageBox& box, const QAbstractButton* clicked)
{
    auto lookup = [&](const QAbstractButton* b, Answer* out) {
        // A button that is not one of the box's standard ones gives NoButton, which has no row in
        // the table, so the lookup fails.
        const QMessageBox::StandardButton sb = box.standardButton(const_cast<QAbstractButton*>(b));
        for (const ButtonSpec& s : kButtons)
            if (s.standard == sb) {
                *out = s.answer;
                return true;
            }
        return false;
    };
    Answer a = Answer::Ok;
    if (clicked && lookup(clicked, &a)) return a;
    // Closed by the title bar: the escape button's answer, else the safest one offered.
    if (box.escapeButton() && lookup(box.escapeButton(), &a)) return a;
    // With no button to go by, a YesNoCancel box gives Cancel, a YesNo box No and an Ok box Ok.
    if (box.button(QMessageBox::Cancel)) return Answer::Cancel;
    if (box.button(QMessageBox::No)) return Answer::No;
    return Answer::Ok;
}

Sink* installWidgetSink() { return setSink(&g_widgetSink); }

}   // namespace qm::ui
