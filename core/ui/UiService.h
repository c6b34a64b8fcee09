#pragma once
// The one way client code tells the operator something or asks a question, and the
// hourglass cursor around server calls. Tests install a scripted sink that records what
// was shown and answers questions; the program installs the widget one.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qm::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Cancel, Yes, No };

// Captions the system uses everywhere.
inline const QString kCaptionInfo = QStringLiteral("系统信息");      // validation messages and results
inline const QString kCaptionConfirm = QStringLiteral("系统提示");   // Yes/No questions, default No

struct Shown {
    enum class Kind { Message, Box } kind = Kind::Message;
    QString text;
    QString caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer answer = Answer::Ok;
};

class Sink {
public:
    virtual ~Sink() = default;
    virtual void showMessage(const QString& text) = 0;   // plain message dialog
    virtual Answer messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                              Answer defaultAnswer) = 0;
    virtual void setBusy(bool busy) = 0;   // hourglass on/off
};

// The plain message dialog (ShowMessage).
void showMessage(const QString& text);
// A message box with caption and icon; returns the answer.
Answer messageBox(const QString& text, const QString& caption, Icon icon = Icon::Information,
                  Buttons buttons = Buttons::Ok, Answer defaultAnswer = Answer::Ok);
// "系统信息" information box.
void info(const QString& text);
// "系统提示" Yes/No question with No as default; true when the operator answers Yes.
bool confirm(const QString& text);

// Installs a sink and returns the previous one (nullptr = the default, which writes to stderr
// and answers the default). Not owned.
Sink* setSink(Sink* sink);
Sink* sink();

// Shows the hourglass for the lifetime of the guard, restored on every path; nests.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_active;   // false on a background thread: the hourglass is the window thread's
};
// Open guards on the application's thread.
int busyDepth();

// A sink for tests: records everything; questions get scripted answers in order, then the default.
class RecordingSink : public Sink {
public:
    std::vector<Shown> shown;
    std::vector<Answer> scripted;
    int busyOnCount = 0;
    bool busy = false;
    void showMessage(const QString& text) override;
    Answer messageBox(const QString& text, const QString& caption, Icon icon, Buttons buttons,
                      Answer defaultAnswer) override;
    void setBusy(bool b) override;
    QStringList texts() const;
};

}   // namespace qm::ui
