#pragma once
#include <QApplication>

namespace qm::test {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "qm_dochelpers_ui_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the static destructors takes Qt's own
    // globals with it in the wrong order.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

}   // namespace qm::test
