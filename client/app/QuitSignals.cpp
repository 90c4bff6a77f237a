#include "QuitSignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read on the GUI thread. The write end is set before the handlers
// are installed and never changes afterwards.
int s_pipe[2] = {-1, -1};
std::atomic<int> s_requests{0};
std::atomic<int> s_requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

// Only async-signal-safe calls: an atomic count, write, signal and raise.
extern "C" void onQuitSignal(int signal)
{
    const int saved = errno;
    if (s_requests.fetch_add(1) == 0) {
        s_requested.store(signal);
        const unsigned char byte = static_cast<unsigned char>(signal);
        // A full pipe cannot happen (one byte, once); a failed write leaves the request to
        // the next signal, which then ends the process.
        ssize_t written = ::write(s_pipe[1], &byte, 1);
        (void)written;
    } else {
        // The first request is being served and the sender insists: the default action
        // ends the process now.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0) {
        qWarning() << "no pipe for the quit signals; they end the process at once";
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readRequest);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals) ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (m_notifier == nullptr) return;
    // Without its reader a request would be lost: from here on the default action serves it.
    for (int signal : kQuitSignals) ::signal(signal, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    // A request that came in between is served by the process's end, which is under way.
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

int QuitSignals::requested()
{
    return s_requested.load();
}

void QuitSignals::readRequest()
{
    unsigned char byte = 0;
    if (::read(s_pipe[0], &byte, 1) != 1) return;
    m_notifier->setEnabled(false);
    qDebug() << "quit requested by signal" << int(byte);
    if (m_quit) m_quit(int(byte));
}
