// Test helper: one start of the single-instance guard.
// vn_core_guard_helper NAME GOFIFO
// Opens the fifo GOFIFO, prints "ready" and waits for one byte from it, so that a test can
// release many copies with one write; then asks the guard and prints "first" or "running".
// A running copy exits 0 at once. The first copy prints "knocked" for each later start and
// ends when a line "quit" arrives on its input or the input closes, or after a while on its
// own so that no test leaves it behind.
#include "SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kProbeTimeoutMs = 500;
constexpr int kLifetimeMs = 60000;

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    // Read and write: the open neither waits for a writer nor sees an end while the test has
    // not opened its end yet.
    const int go = ::open(argv[2], O_RDWR | O_CLOEXEC);
    if (go < 0) {
        return 2;
    }
    say("ready");
    // Waiting in poll wakes every copy at once when the byte arrives; a blocking read would
    // wake them one after the other.
    pollfd ready{go, POLLIN, 0};
    while (::poll(&ready, 1, -1) < 0) {
    }
    char byte = 0;
    if (::read(go, &byte, 1) != 1) {
        return 2;
    }
    ::close(go);

    SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    if (!guard.acquire(kProbeTimeoutMs)) {
        say("running");
        return 0;
    }
    say(guard.isListening() ? "first" : "first-unreachable");
    QObject::connect(&guard, &SingleInstanceGuard::anotherStartKnocked, [] { say("knocked"); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0 || QByteArray(buffer, static_cast<int>(n)).contains("quit")) {
            input.setEnabled(false);
            app.quit();
        }
    });
    QTimer::singleShot(kLifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
