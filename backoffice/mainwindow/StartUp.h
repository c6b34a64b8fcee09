#pragma once
// What the back office does before and around its main window: the single-instance guard,
// the per-run chart colours and date formats, and the exception filter of the application.
#include <QApplication>
#include <QChar>
#include <QColor>
#include <QString>
#include <array>

namespace qm {

class SingleInstance;

// The guard of process start: false when another instance holds "Quilmar_Vamo1"; the
// operator has then been told "程序已经运行！" (caption "提示信息") and nothing else may be
// created.
inline const QString kInstanceName = QStringLiteral("Quilmar_Vamo1");
bool passSingleInstanceGuard(const SingleInstance& guard);

// ys: the colours that bar and line charts give series i (i cycling 0..8), as the platform's
// blue-green-red integers: element 0 is red, element 5 blue.
std::array<int, 9>& ys();
void Set_Ys();
// Element i % 9 of ys as a colour.
QColor ysColor(int i);

// The date and time texts every form produces and parses.
struct DateTimeFormats {
    QString shortDate;
    QString longDate;
    QString time;
    QChar dateSeparator;
    QChar timeSeparator;
};
DateTimeFormats& dateTimeFormats();
void SetDateFormat();
// The warehouse list empty again (filled at sign-in), then SetDateFormat. Widgets are double
// buffered in Qt already.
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
};

} // namespace qm
