/*
 * Passes messages, questions and the busy state to one replaceable sink. The free functions go
 * through current(), which picks the installed sink or, if there is none, a fallback that writes
 * to stderr. BusyCursor objects may be nested; a shared depth lets the outermost one switch the
 * state. RecordingSink keeps what would have been shown and can answer questions from a prepared
 * list.
 */
#include "core/ui/UiService.h"
#include "core/ui/FormMissing.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace qm::ui {

namespace {

// Without a window system (server-free logic, tools) what would have been shown goes to
// stderr and every question takes its default answer.
class StderrSink final : public Sink {
public:
    void showMessage(const QString& text) override { write(QString(), text); }
    // The default comes back unasked, so confirm(), which passes No, yields false when no sink is
    // installed.
    Answer messageBox(const QString& text, const QString& caption, Icon, Buttons, Answer defaultAnswer) override
    {
        write(caption, text);
        return defaultAnswer;
    }
    void setBusy(bool) override {}

private:
    static void write(const QString& caption, const QString& text)
    {
        QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        // The system's texts carry a bare carriage return between lines; make it readable.
        line.replace(QChar(13), QChar(10));
        // The text is passed as an argument, never as the format, so a percent sign in a message
        // is printed as it is.
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
};

StderrSink g_stderrSink;
// Atomic because background threads may show messages too. The sink is not owned: whoever installs
// it must keep it alive until it is replaced.
std::atomic<Sink*> g_sink{nullptr};
int g_busyDepth = 0;   // only touched on the application's thread

Sink& current()
{
    // Loaded once, so the test and the use see the same pointer even if setSink() runs in between.
    Sink* s = g_sink.load();
    return s ? *s : g_stderrSink;
}

// The hourglass belongs to the window thread; a background thread's server call shows none.
bool onApplicationThread()
{
    // Without an application object the caller is taken to be on the right thread.
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

}   // namespace

void showMessage(const QString& text) { current().showMessage(text); }

Answer messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons, Answer defaultAnswer)
{
    return current().messageBox(text, caption, icon, buttons, defaultAnswer);
}

void info(const QString& text) { messageBox(text, kCaptionInfo, Icon::Information, Buttons::Ok, Answer::Ok); }

void tellFormMissing(const QString& name)
{
    // Written to stderr whatever sink is installed, so the log line appears even where the message
    // goes to a window.
    std::fprintf(stderr, "Form class not installed: %s\n", name.toUtf8().constData());
    showMessage(QStringLiteral("本地提示：\r该功能模块未安装（%1）。").arg(name));
}

bool confirm(const QString& text)
{
    return messageBox(text, kCaptionConfirm, Icon::Question, Buttons::YesNo, Answer::No) == Answer::Yes;
}

// Returns the previous sink so that the caller can put it back; null brings back the stderr
// fallback.
Sink* setSink(Sink* s) { return g_sink.exchange(s); }

Sink* sink() { return g_sink.load(); }

// The thread test is made once and kept in m_active, so the destructor lowers the depth exactly
// when the constructor raised it. Two nested cursors take the depth through 1, 2, 1, 0 and give
// one setBusy(true) and one setBusy(false).
BusyCursor::BusyCursor() : m_active(onApplicationThread())
{
    if (m_active && g_busyDepth++ == 0) current().setBusy(true);
}

BusyCursor::~BusyCursor()
{
    if (m_active && --g_busyDepth == 0) current().setBusy(false);
}

int busyDepth() { return g_busyDepth; }

void RecordingSink::showMessage(const QString& text)
{
    Shown s;
    s.kind = Shown::Kind::Message;
    s.text = text;
    shown.push_back(s);
}

Answer RecordingSink::messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                                 Answer defaultAnswer)
{
    Shown s;
    s.kind = Shown::Kind::Box;
    s.text = text;
    s.caption = caption;
    s.icon = icon;
    s.buttons = buttons;
    // Prepared answers are used up from the front. With a single Yes in the list, the first box
    // gets Yes and the second its own default.
    if (!scripted.empty()) {
        s.answer = scripted.front();
        scripted.erase(scripted.begin());
    } else {
        s.answer = defaultAnswer;
    }
    shown.push_back(s);
    return s.answer;
}

void RecordingSink::setBusy(bool b)
{
    // Counts switches to busy, not back; nested cursors add one in total.
    if (b) ++busyOnCount;
    busy = b;
}

QStringList RecordingSink::texts() const
{
    QStringList out;
    for (const Shown& s : shown) out << s.text;
    return out;
}

}   // namespace qm::ui
