#pragma once
// What the back office does before and around its main window: the single-instance guard,
// the per-run chart colours and date formats, and the exception filter of the application.
#include "core/net/U_Public.h"
#include <QApplication>
#include <QColor>
#include <QString>
#include <array>
#include <functional>

class QKeyEvent;

namespace qm {

// The back office's single-instance name, for passSingleInstanceGuard (core/net/U_Public.h).
inline const QString kInstanceName = QStringLiteral("Quilmar_Vamo1");

// ys: the colours that bar and line charts give series i (i cycling 0..8), as the platform's
// blue-green-red integers: element 0 is red, element 5 blue.
std::array<int, 9>& ys();
void Set_Ys();
// Element i % 9 of ys as a colour.
QColor ysColor(int i);

// The warehouse list empty again (filled at sign-in). Widgets are double buffered in Qt
// already, and every date text goes through qm::fmt ("yyyy-mm-dd") whatever the locale, so
// there is no date format to set.
void Set_Initialization();

// The application's exception filter: every error that reaches the event loop is shown with
// the error icon and written to the log; none is dropped.
void ApplicationEvents1Exception(const QString& message);

// The back office's application object: an exception thrown from an event handler ends in
// ApplicationEvents1Exception instead of ending the program.
class BackOfficeApplication : public QApplication {
    Q_OBJECT
public:
    BackOfficeApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The main window's key preview. Called once for each key press, with the widget it is
    // delivered to first, before that widget or any event filter sees it (the same event
    // passed on to the parents of a control that left it alone comes here no second time);
    // true when the key was used up.
    using KeyPreview = std::function<bool(QWidget* receiver, QKeyEvent* key)>;
    static void setKeyPreview(KeyPreview preview);
};

}   // namespace qm
