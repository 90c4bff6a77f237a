// Test helper: one start of the client's single-instance guard.
// vn_app_single_helper [--uid N]
// Prints "running" and exits 0 when another copy answered; otherwise prints "listening",
// shows a minimised window and prints "raised X Y normal|minimised" whenever the guard
// brings it forward, where X Y is the window's position and the centre it should have.
// Ends on its own after a while so that no test leaves it behind.
#include "SingleApp.h"

#include <QDesktopWidget>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLifetimeMs = 30000;

class Window : public QWidget
{
public:
    void report()
    {
        const QRect desktop = QApplication::desktop()->geometry();
        std::printf("raised %d %d %d %d %s\n", x(), y(), (desktop.width() - width()) / 2,
                    (desktop.height() - height()) / 2,
                    (windowState() & Qt::WindowMinimized) ? "minimised" : "normal");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--uid") == 0) {
            CSingleApp::setUserId(static_cast<unsigned int>(std::strtoul(argv[i + 1], nullptr, 10)));
        }
    }
    CSingleApp app(argc, argv);
    if (app.runningFlag()) {
        std::printf("running\n");
        std::fflush(stdout);
        return 0;
    }
    Window window;
    window.setGeometry(0, 0, 200, 100);
    window.showMinimized();
    app.setMainWindow(&window);
    std::printf("listening %s\n", qPrintable(app.serverName()));
    std::fflush(stdout);
    // The guard answers a start inside the event loop; report after it has run.
    QTimer poll;
    QPoint last = window.pos();
    Qt::WindowStates lastState = window.windowState();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.pos() != last || window.windowState() != lastState) {
            last = window.pos();
            lastState = window.windowState();
            window.report();
        }
    });
    poll.start(10);
    QTimer::singleShot(kLifetimeMs, &app, &QApplication::quit);
    return app.exec();
}
