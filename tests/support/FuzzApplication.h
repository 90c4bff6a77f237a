#pragma once

#include <QApplication>
#include <cstdlib>

namespace vntest {

// The one widget application of a fuzz program that builds widgets, on the offscreen
// platform unless the environment names another; made at the first call.
inline QApplication& FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

}  // namespace vntest
