#pragma once
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace qm::test {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "qm_forms_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the static destructors takes Qt's own
    // globals with it in the wrong order.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Shows a top-level window and waits until it has the keyboard, as the operator's would.
inline bool showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w, 2000);
}

// Types a key where the operator would: into the focused control.
inline void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : QApplication::activeWindow(), key);
}

}   // namespace qm::test
