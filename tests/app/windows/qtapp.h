#pragma once

#include <QApplication>

namespace apptest {

/// The one QApplication of the test program, made on first use.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "app_windows_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace apptest
