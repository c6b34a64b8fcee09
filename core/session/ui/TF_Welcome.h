#pragma once
// The splash window of the back office and the front desk. Shown modally while the main
// window is created; its timer fires once after the splash has been painted and runs the
// start-up sequence, each step announced by a status line at the bottom.
#include "core/forms/FormBase.h"
#include <QApplication>
#include <QColor>
#include <QPixmap>
#include <functional>

class QLabel;
class QTimer;

namespace qm {

// The steps of the sequence; the main window fills them with the real calls. A step that
// fails reports in its own words and the sequence goes on; only linkData does not return
// before a connection stands or the program has ended.
struct StartUpSteps {
    std::function<void()> initialize;               // the program's own settings (colours, formats)
    std::function<void()> openServer;               // start the local application server when configured
    std::function<void()> linkData;                 // connect, asking for host and port
    std::function<void()> selectAccount;            // the account set
    std::function<void()> loadSetup;                // system parameters, then company data
    std::function<void()> loadTrees;                // the cached category trees
    std::function<void()> loadSms;                  // SMS settings and gateway sign-in (back office)
    int pauseMs = 1500;                             // after starting the local server
    std::function<QPixmap(const QSize&)> picture;   // the program's splash picture
};

// The programs' exception filter: every error that reaches the event loop (or a start-up
// step) is shown with the error icon and written to the log; none is dropped.
void ApplicationEvents1Exception(const QString& message);

// A program's application object whose notify hands every escaped error to
// ApplicationEvents1Exception instead of ending the program.
class ProgramApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// A splash picture drawn at run time: a diagonal gradient, the program's title and a line
// under it, and the darker band the status line sits on. The program may draw its own motif
// on top.
QPixmap splashPicture(const QSize& size, const QColor& from, const QColor& to, const QString& title,
                      const QString& subtitle);

class TF_Welcome : public FormBase {
    Q_OBJECT
public:
    explicit TF_Welcome(StartUpSteps steps, QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;   // the status line
    QTimer* Timer1;

    void Timer1Timer();

signals:
    // Each new text of the status line, in order.
    void statusChanged(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    bool onEscape() override;   // the sequence cannot be left half-way

private:
    void setStatus(const QString& text);
    StartUpSteps m_steps;
};

}   // namespace qm
